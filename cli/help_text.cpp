// cli/help_text.cpp
#include "cli/help_text.h"

#include "version/version.h"

namespace gavrel::cli {

namespace {

std::string CommandHelp(Command command) {
  switch (command) {
    case Command::kArticle:
      return R"(Usage: gavrel-cli article [OPTIONS] [ADDRESS...]

The account behind each article link, one record per link: original_id,
wechat_number, nickname, title, summary, publish_time, publish_time_iso, biz,
mid, idx, sn, item_show_type, permanent_link, detail. With no ADDRESS the
links are every address in the text of -i FILE or standard input.

Examples:
  gavrel-cli article https://mp.weixin.qq.com/s/AbCdEf
  gavrel-cli article -i links.txt -o accounts.csv
  gavrel-cli article -i links.txt -o accounts.csv --resume
  gavrel-cli article --json < chat.txt | jq -r .original_id

See gavrel-cli --help for the options.
)";
    case Command::kLatest:
      return R"(Usage: gavrel-cli latest [OPTIONS] [QUERY...]

Each account's latest article, found through Sogou's account search, one
record per query: nickname, wechat_number, original_id, title, summary, link,
permanent_link, detail. With no QUERY the queries are the lines of -i FILE or
standard input, one a line.

Examples:
  gavrel-cli latest 青柳杂货铺
  gavrel-cli latest -i accounts.txt -o latest.jsonl
  gavrel-cli latest -i accounts.txt -o latest.csv --wait-on-block --max-wait 1h

See gavrel-cli --help for the options.
)";
    case Command::kResolve:
      return R"(Usage: gavrel-cli resolve [OPTIONS] [TEXT...]

The permanent link behind each address in the text, one record per address:
permanent_link, detail. With no TEXT the text is read from -i FILE or
standard input.

Examples:
  gavrel-cli resolve https://mp.weixin.qq.com/s/AbCdEf
  gavrel-cli resolve --json < chat.txt
  gavrel-cli resolve -i chat.txt -o links.tsv

See gavrel-cli --help for the options.
)";
  }
  return {};
}

}  // namespace

std::string HelpText(std::optional<Command> command) {
  if (command) return CommandHelp(*command);
  return R"(Usage: gavrel-cli COMMAND [OPTIONS] [INPUT...]

Commands:
  article [ADDRESS...]  the account behind each article link: original ID,
                        WeChat number, nickname, title, summary, publish time,
                        biz, mid, idx, sn, item_show_type, permanent link
  latest [QUERY...]     each account's latest article, found by Sogou's search
  resolve [TEXT...]     the permanent link behind each address in the text
  history [FILTERS]     past lookups, newest first (see History below)
  watch add|remove NAME...  follow accounts, or stop following them
  watch list            the accounts followed
  watch run [--feed FILE]  check each followed account once on Sogou and
                        report its new article; --feed writes an Atom feed,
                        --feed-dir DIR one per account (DIR/ORIGINAL_ID.xml)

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
  -o, --output FILE     write to FILE (its ending .csv, .tsv, .json, .jsonl or
                        .xlsx chooses the format when none is given; - for
                        standard output); without -o a terminal gets a
                        readable table, anything else TSV
      --resume          with -o: keep FILE's done records, fetch the rest
                        again, and leave FILE with one record per input
  -i, --input FILE      read the inputs from FILE (- for standard input)

History (kept on this machine in $XDG_DATA_HOME/gavrel/history.sqlite3):
      --no-history      keep no record of this run
      --skip-known DAYS  article and resolve: take an input's final record
                        younger than DAYS from the history instead of fetching
  history filters: --since 7d|12h|YYYY-MM-DD, --account NAME, --search TEXT,
                   --status NAME[,NAME], --tool article|latest|resolve|watch,
                   --limit N; output as above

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
      --proxy [SCHEME://][USER:PASSWORD@]HOST:PORT  the proxy: http, https,
                        socks4, socks4a, socks5 or socks5h (default: the
                        environment's https_proxy, http_proxy, ALL_PROXY)
      --noproxy HOSTS   hosts (comma-separated, * for all) that go around the
                        proxy (default: the environment's NO_PROXY)
      --cacert FILE     extra trusted root certificates (PEM)
      --connect-to HOST1:PORT1:HOST2:PORT2  connect there instead (repeatable)
  -A, --user-agent TEXT  the User-Agent to send

  -h, --help            this text; COMMAND --help: that command's, with examples
  -V, --version         the version

A verification wall, "too frequent" or Sogou's anti-spider page stops the
batch (unless --wait-on-block): the records done are kept; wait, then carry
on with --resume. Ctrl+C stops at once, keeping what is done.

Exit status: 0 every input ok, 1 some input failed, 2 usage error or bad
input, 3 stopped by a block (watch run: also while backing off), 4 the
output could not be written, 5 the history cannot be used, 130 interrupted
(143 by SIGTERM). See gavrel-cli(1).
)";
}

std::string VersionText() { return std::string("gavrel-cli ") + gavrel::kVersion + "\n"; }

std::string UsageHint() { return "Try 'gavrel-cli --help' for more information.\n"; }

}  // namespace gavrel::cli
