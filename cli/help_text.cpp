// cli/help_text.cpp
#include "cli/help_text.h"

#include <string_view>

#include "cli/messages.h"
#include "history/data_folder.h"
#include "version/version.h"

namespace gavrel::cli {

namespace {

// Gives the short help of one command as a fixed raw string, so its quotes, pipes and redirections
// print exactly as written with nothing escaped. Each text names the record's fields in order,
// shows example command lines, and points back to the full help, which is the only place the
// options are described.
std::string EnglishCommandHelp(Command command) {
  switch (command) {
    // Article's inputs are the addresses found in the text, not its lines. A line with no address
    // that is a single ASCII word still becomes an input, as the input reader does for every
    // command other than latest.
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
    // Latest is the one command whose inputs are whole lines. The input reader trims each line and
    // keeps every non-empty one as a query, so an account name with spaces inside stays one query.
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
    // Resolve takes its inputs the way article does, but each record has only two fields: the
    // permanent link and the detail.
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
  // Reached only for a Command value that none of the three cases matches; HelpText then returns
  // this empty string for it.
  return {};
}

// The Chinese counterpart of the function above, case for case. Field names stay in English, each
// glossed in parentheses, because they are the same record field names the English text lists.
std::string ChineseCommandHelp(Command command) {
  switch (command) {
    case Command::kArticle:
      return R"(用法：gavrel-cli article [选项] [链接...]

查出每个文章链接背后的公众号，每个链接一条记录：original_id（原始ID）、
wechat_number（微信号）、nickname（昵称）、title（标题）、summary（摘要）、
publish_time（发布时间）、publish_time_iso、biz、mid、idx、sn、
item_show_type、permanent_link（永久链接）、detail（说明）。不给链接时，
从 -i 文件或标准输入的文本里取出每个链接。

示例：
  gavrel-cli article https://mp.weixin.qq.com/s/AbCdEf
  gavrel-cli article -i links.txt -o accounts.csv
  gavrel-cli article -i links.txt -o accounts.csv --resume
  gavrel-cli article --json < chat.txt | jq -r .original_id

选项见 gavrel-cli --help。
)";
    case Command::kLatest:
      return R"(用法：gavrel-cli latest [选项] [查询...]

通过搜狗的公众号搜索查出每个公众号的最新文章，每个查询一条记录：
nickname（昵称）、wechat_number（微信号）、original_id（原始ID）、
title（标题）、summary（摘要）、link（链接）、permanent_link（永久链接）、
detail（说明）。不给查询时，查询取自 -i 文件或标准输入，每行一个。

示例：
  gavrel-cli latest 青柳杂货铺
  gavrel-cli latest -i accounts.txt -o latest.jsonl
  gavrel-cli latest -i accounts.txt -o latest.csv --wait-on-block --max-wait 1h

选项见 gavrel-cli --help。
)";
    // Both languages use the same command lines in their examples; only the prose and the usage
    // placeholders are translated.
    case Command::kResolve:
      return R"(用法：gavrel-cli resolve [选项] [文本...]

查出文本中每个链接背后的永久链接，每个链接一条记录：permanent_link（永久
链接）、detail（说明）。不给文本时，文本取自 -i 文件或标准输入。

示例：
  gavrel-cli resolve https://mp.weixin.qq.com/s/AbCdEf
  gavrel-cli resolve --json < chat.txt
  gavrel-cli resolve -i chat.txt -o links.tsv

选项见 gavrel-cli --help。
)";
  }
  // As above, an unmatched Command gets the empty string.
  return {};
}

// The full help in Chinese. It holds the {history-file} slot once, and WithHistoryFile fills it.
// The exit statuses 4 and 5 it lists are kOutputError and kHistoryError in the history command.
std::string ChineseHelp() {
  return R"(用法：gavrel-cli 命令 [选项] [输入...]

命令：
  article [链接...]     每个文章链接背后的公众号：原始ID、微信号、昵称、
                        标题、摘要、发布时间、biz、mid、idx、sn、
                        item_show_type、永久链接
  latest [查询...]      每个公众号的最新文章，经搜狗搜索查出
  resolve [文本...]     文本中每个链接背后的永久链接
  history [筛选]        查过的记录，最新的在前（见下文“历史记录”）
  watch add|remove 名称...  关注公众号，或取消关注
  watch list            已关注的公众号
  watch run [--feed 文件]  在搜狗上把每个关注的公众号查一次，报告其新文章；
                        --feed 写出 Atom 订阅源

不给输入或用 -i 文件 时，输入从文件读取（- 表示标准输入）：article 和
resolve 取文本中的每个链接，latest 每行一个查询。同一输入只查询一次。

输出，每个输入一条记录，按输入顺序，每条一完成就写出：
      --json            JSON 行
      --csv             CSV（带字节顺序标记的 UTF-8，供电子表格使用）
      --no-bom          不带字节顺序标记的 CSV
      --no-csv-protect  CSV 里以 =、+、-、@、制表符或回车开头的值前不加 '
                        （电子表格会把这些值当公式执行）
      --tsv             制表符分隔的值
      --xlsx            Excel 工作簿（需配合 -o；发布时间为日期单元格）
  -o, --output 文件     写入文件（未指定格式时，由文件结尾 .csv、.tsv、
                        .json、.jsonl 或 .xlsx 决定格式；- 表示标准输出）；
                        不用 -o 时，终端上显示易读的表格，其他情况为 TSV
      --resume          配合 -o：保留文件中已完成的记录，其余重新查询，
                        最后文件中每个输入一条记录
  -i, --input 文件      从文件读取输入（- 表示标准输入）

历史记录（保存在本机 {history-file}）：
      --no-history      本次运行不留记录
      --skip-known 天数  article 和 resolve：输入的最终记录若不超过这些天，
                        就从历史记录中取用，不再查询
  history 筛选：--since 7d|12h|YYYY-MM-DD、--account 名称、--search 文本、
                --status 名称[,名称]、--tool article|latest|resolve|watch、
                --limit 数量；输出同上

节奏与进度：
      --interval 秒数   对同一主机两次请求之间的最短间隔，另加至多五分之一的
                        随机时长（默认 5；0 表示不等待）
      --retries 次数    网络故障后重试同一输入的次数（默认 2）
      --wait-on-block   遇到拦截时等待后重试，而不是停止：先等 15 分钟，
                        仍被拦截则加倍
      --max-wait 时长   上述等待的最长时间（默认 3h；也可写 90m、600）
  -q, --quiet           不显示进度行（进度行只在标准错误为终端时显示）
  -v, --verbose         在标准错误上显示每个请求、重定向和状态

网络（选项名同 curl）：
      --timeout 秒数    每次等待的上限（默认 30）
      --proxy [协议://][用户:密码@]主机:端口  代理：http、https、socks4、
                        socks4a、socks5 或 socks5h（默认取环境变量
                        https_proxy、http_proxy、ALL_PROXY）
      --noproxy 主机    不经代理的主机（逗号分隔，* 表示全部；默认取环境
                        变量 NO_PROXY）
      --cacert 文件     另外信任的根证书（PEM）
      --connect-to 主机1:端口1:主机2:端口2  改为连接到后者（可重复）
  -A, --user-agent 文本  发送的 User-Agent

  -h, --help            显示本说明；命令 --help：该命令的说明和示例
  -V, --version         显示版本

遇到验证页、“访问过于频繁”或搜狗的反爬虫页面时，批量查询停止（除非用了
--wait-on-block）：已完成的记录都会保留；请等一会儿，再用 --resume 继续。
Ctrl+C 立即停止，保留已完成的部分。

退出状态：0 全部输入成功，1 部分输入失败，2 用法错误或输入有误，3 因拦截
而停止（watch run：退避期间也是），4 无法写出输出，5 无法使用历史记录，
130 被中断（SIGTERM 时为 143）。见 gavrel-cli(1)。
)";
}

// The full help in English, laid out like the Chinese one: options grouped by what they affect,
// and one {history-file} slot for WithHistoryFile to fill.
std::string EnglishHelp() {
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

History (kept on this machine in {history-file}):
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
  -v, --verbose         each request, redirect and status on standard error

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

// The help names the history file as this system writes it.
std::string WithHistoryFile(std::string help) {
  // The placeholder as spelled in both full texts, fourteen characters long. A text that spelled
  // it differently would keep its slot as literal text, since nothing would match.
  constexpr std::string_view kSlot = "{history-file}";
  // find gives the first match only, so only one slot is filled; each full text holds exactly one.
  const std::size_t at = help.find(kSlot);
  // Replaces the 14 characters at the match with the history path pattern. For example, a slot at
  // offset 300 becomes the pattern starting at offset 300, and the rest of the text shifts by the
  // difference in length. With no match the text comes back unchanged.
  if (at != std::string::npos) help.replace(at, kSlot.size(), history::HistoryPathPattern());
  // help was taken by value, so the edit works on the caller's temporary, and returning the
  // parameter moves it out rather than copying it.
  return help;
}

}  // namespace

// Any language other than kChinese gets the English text. With a command, the short help is
// returned as it stands, since those texts hold no slot; without one, the full help has its slot
// filled first.
std::string HelpText(Language language, std::optional<Command> command) {
  if (language == Language::kChinese) {
    return command ? ChineseCommandHelp(*command) : WithHistoryFile(ChineseHelp());
  }
  return command ? EnglishCommandHelp(*command) : WithHistoryFile(EnglishHelp());
}

// The program name, a space, the version constant and a newline, so the text prints as one
// complete line.
std::string VersionText() { return std::string("gavrel-cli ") + gavrel::kVersion + "\n"; }

// The usage hint message in the given language, with the newline added here so the hint ends its
// own line after the error message.
std::string UsageHint(Language language) { return Say(language, Message::kUsageHint) + "\n"; }

}  // namespace gavrel::cli
