// cli/help_text.cpp
#include "cli/help_text.h"

#include "version/version.h"

namespace gavrel::cli {

std::string HelpText() {
  return R"(Usage: gavrel-cli COMMAND [OPTIONS] [INPUT...]

Commands:
  article [ADDRESS...]  the account behind each article link: original ID,
                        WeChat number, nickname, title, summary, publish time,
                        biz, mid, idx, sn, item_show_type, permanent link
  latest [QUERY...]     each account's latest article, found by Sogou's search
  resolve [TEXT...]     the permanent link behind each address in the text

With no INPUT, or with -i FILE, the inputs are read from the file (- for
standard input): for article and resolve every address in the text, for
latest one query a line. The same input twice is fetched once.

Output, one record per input, in input order, as soon as each is done:
      --json            JSON lines
      --csv             CSV (UTF-8 with a byte order mark, for spreadsheets)
      --no-bom          CSV without the byte order mark
      --no-csv-protect  CSV without the ' put before values that start with
                        =, +, -, @, tab or CR (which spreadsheets run)
      --tsv             tab-separated values
      --xlsx            an Excel workbook (with -o; the publish time a date cell)
  -o, --output FILE     write to FILE (its ending .csv, .tsv, .json, .jsonl or .xlsx
                        chooses the format when none is given); without -o a
                        terminal gets a readable table, anything else TSV
      --resume          with -o: keep FILE's done records, fetch the rest
                        again, and leave FILE with one record per input
  -i, --input FILE      read the inputs from FILE (- for standard input)

Pacing and progress:
      --interval SECONDS  least pause between two requests to one host, plus
                        a random extra of up to a fifth (default 5; 0 for none)
      --retries N       try an input again N times after a network failure
                        (default 2)
      --wait-on-block   on a block, wait and try again instead of stopping:
                        15 minutes, doubling while still blocked
      --max-wait TIME   the longest of those waits (default 3h; 90m, 600)
  -q, --quiet           no progress line (shown only when standard error is
                        a terminal)

Network, as curl names them:
      --timeout SECONDS  limit of each wait (default 30)
      --proxy HOST:PORT  HTTP proxy
      --cacert FILE     extra trusted root certificates (PEM)
      --connect-to HOST1:PORT1:HOST2:PORT2  connect there instead (repeatable)
  -A, --user-agent TEXT  the User-Agent to send

  -h, --help            this text
  -V, --version         the version

A verification wall, "too frequent" or Sogou's anti-spider page stops the
batch (unless --wait-on-block): the records done are kept; wait, then carry
on with --resume. Ctrl+C stops at once, keeping what is done.

Exit status: 0 every input ok, 1 some input failed, 2 usage error or bad
input, 3 stopped by a block, 4 the output could not be written, 130
interrupted (143 by SIGTERM). See gavrel-cli(1).
)";
}

std::string VersionText() { return std::string("gavrel-cli ") + gavrel::kVersion + "\n"; }

std::string UsageHint() { return "Try 'gavrel-cli --help' for more information.\n"; }

}  // namespace gavrel::cli
