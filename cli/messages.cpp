// cli/messages.cpp
#include "cli/messages.h"

#include <array>
#include <cstddef>

namespace gavrel::cli {
namespace {

// One row of the message table: its id is kept beside the texts only so that the compile-time
// check below can prove that row i holds message i, since lookups go by position and never read
// the id.
struct Entry {
  Message id;
  // Both texts are views of string literals, so they live as long as the program and MessageText
  // can hand them out without copying. The two languages share the same places but may use them in
  // a different order: kAlreadyDone puts {2} before {1} in Chinese.
  std::string_view english, chinese;
};

// The element type and the size are deduced from the initializers. Rows must stand in the order of
// the Message enumerators, since a message's value is its index: kUsageHint is row 0,
// kCannotReadCaCert row 1, kFromHistory row 8. A new message needs its enumerator, a row at the
// same place and, if it comes last, kLast moved onto it.
constexpr std::array kTable = {
    Entry{Message::kUsageHint, "Try 'gavrel-cli --help' for more information.",
          "运行 'gavrel-cli --help' 查看更多说明。"},
    Entry{Message::kCannotReadCaCert, "cannot read --cacert {1}: {2}",
          "无法读取 --cacert {1}：{2}"},
    Entry{Message::kArgumentsHoldNoInput, "the arguments hold no input", "参数里没有输入"},
    Entry{Message::kReadingFromTerminal, "reading the inputs from the terminal; end them with {1}",
          "正在从终端读取输入；输入完毕请按 {1}"},
    Entry{Message::kResumeNoWorkbook,
          "--resume cannot carry on an .xlsx workbook; write CSV or JSON lines to resume",
          "--resume 不能接着 .xlsx 工作簿继续；要续查请写 CSV 或 JSON 行"},
    Entry{Message::kOutputIsInput, "-o {1} is the input file itself; write the records elsewhere",
          "-o {1} 就是输入文件本身；请把记录写到别处"},
    Entry{Message::kNothingFetched, "{1}; nothing was fetched", "{1}；什么也没有查询"},
    Entry{Message::kAlreadyDone, "{1} of {2} inputs are already done in {3}",
          "{2} 个输入中已有 {1} 个在 {3} 里完成"},
    Entry{Message::kFromHistory, "{1} inputs are taken from the history", "{1} 个输入取自历史记录"},
    Entry{Message::kWorkbookLost, "cannot write {1}: {2}; {3} records were lost",
          "无法写入 {1}：{2}；{3} 条记录丢失"},
    Entry{Message::kNotDone, "{1} of {2} inputs are not done", "{2} 个输入中有 {1} 个未完成"},
    Entry{Message::kWriteFailed, "{1}; {2} records were written before it, {3}.",
          "{1}；此前已写入 {2} 条记录，{3}。"},
    Entry{Message::kInterrupted, "interrupted; {1}{2}.", "已中断；{1}{2}。"},
    Entry{Message::kStoppedByBlock,
          "stopped: {1} met a block ({2}: {3}); {4}. Wait a while, then {5}.",
          "已停止：{1} 遇到拦截（{2}：{3}）；{4}。请等一会儿，然后{5}。"},
    Entry{Message::kSummaryTransient,
          "{1} records, {2} not ok; {3} failed for a reason that may pass (network, block); {4}.",
          "{1} 条记录，{2} 条未成功；其中 {3} 条的原因可能会过去（网络、拦截）；{4}。"},
    Entry{Message::kSummary, "{1} records, {2} not ok, in {3}.",
          "{1} 条记录，{2} 条未成功，用时 {3}。"},
    Entry{Message::kCarryOnWithFile, "carry on later with the same command and --resume -o {1}",
          "稍后用同一命令加 --resume -o {1} 继续"},
    Entry{Message::kCarryOnWithoutFile,
          "write the batch to a file with -o FILE to carry it on later with --resume",
          "用 -o 文件 把批量结果写入文件，稍后才能用 --resume 继续"},
    Entry{Message::kProgress, "{1}/{2} done, {3} failed, {4} spent",
          "已完成 {1}/{2}，失败 {3}，已用 {4}"},
    Entry{Message::kProgressLeft, ", about {1} left", "，预计还需 {1}"},
    Entry{Message::kNoCommand, "no command given (article, latest or resolve)",
          "没有给出命令（article、latest 或 resolve）"},
    Entry{Message::kUnknownCommand, "unknown command {1} (use article, latest or resolve)",
          "未知的命令 {1}（可用 article、latest 或 resolve）"},
    Entry{Message::kUnknownOption, "unknown option {1}", "未知的选项 {1}"},
    Entry{Message::kNeedsValue, "{1} needs a value", "{1} 需要一个值"},
    Entry{Message::kTakesNoValue, "{1} takes no value", "{1} 不带值"},
    Entry{Message::kInputNeedsFileName, "-i needs a file name, or - for standard input",
          "-i 需要一个文件名，或用 - 表示标准输入"},
    Entry{Message::kNeedsFileName, "{1} needs a file name", "{1} 需要一个文件名"},
    Entry{Message::kNeedsFolderName, "{1} needs a folder name", "{1} 需要一个文件夹名"},
    Entry{Message::kTwoFormats,
          "choose one output format (--json, --csv, --tsv or --xlsx), not {1} as well",
          "只能选一种输出格式（--json、--csv、--tsv 或 --xlsx），不能再加 {1}"},
    Entry{Message::kResumeWithoutOutput,
          "--resume needs -o FILE: the file whose records to carry on from",
          "--resume 需要 -o 文件：要接着续查的那个记录文件"},
    Entry{Message::kXlsxWithoutOutput,
          "--xlsx needs -o FILE: a workbook is not written to standard output",
          "--xlsx 需要 -o 文件：工作簿不能写到标准输出"},
    Entry{Message::kInputsTwice, "give the inputs as arguments or with -i, not both",
          "输入要么作为参数给出，要么用 -i 给出，不能两样都用"},
    Entry{Message::kUnknownFileEnding,
          "cannot tell the format of -o {1} from its name: end it in .csv, .tsv, .json, .jsonl or "
          ".xlsx, or give --csv, --tsv, --json or --xlsx",
          "无法从 -o {1} 的文件名看出格式：请让它以 .csv、.tsv、.json、.jsonl 或 .xlsx "
          "结尾，或给出 --csv、--tsv、--json 或 --xlsx"},
    Entry{Message::kSkipKnownForLatest,
          "--skip-known is for article and resolve: an account's latest article changes",
          "--skip-known 只用于 article 和 resolve：公众号的最新文章会变"},
    Entry{Message::kSkipKnownWithoutHistory,
          "--skip-known reads the history, which --no-history turns off",
          "--skip-known 要读取历史记录，而 --no-history 关掉了历史记录"},
    Entry{Message::kIntervalWanted,
          "--interval wants seconds (a number from 0 up, such as 5 or 0.5), not {1}",
          "--interval 需要秒数（0 或更大的数，如 5 或 0.5），不能是 {1}"},
    Entry{Message::kTimeoutWanted, "--timeout wants whole seconds from 1 to 86400, not {1}",
          "--timeout 需要 1 到 86400 之间的整秒数，不能是 {1}"},
    Entry{Message::kRetriesWanted, "--retries wants a whole number from 0 to 100, not {1}",
          "--retries 需要 0 到 100 之间的整数，不能是 {1}"},
    Entry{Message::kMaxWaitWanted,
          "--max-wait wants a length of time such as 3h, 90m or 600 (seconds), not {1}",
          "--max-wait 需要一段时长，如 3h、90m 或 600（秒），不能是 {1}"},
    Entry{Message::kProxyWanted,
          "--proxy wants [scheme://][user:password@]host:port with http, https, socks4, socks4a, "
          "socks5 or socks5h, not {1}",
          "--proxy 需要 [协议://][用户名:密码@]主机:端口，协议为 "
          "http、https、socks4、socks4a、socks5 或 socks5h，不能是 {1}"},
    Entry{Message::kConnectToWanted, "--connect-to wants HOST1:PORT1:HOST2:PORT2, not {1}",
          "--connect-to 需要 主机1:端口1:主机2:端口2，不能是 {1}"},
    Entry{Message::kSkipKnownWanted, "--skip-known wants whole days from 1 up, not {1}",
          "--skip-known 需要 1 或更大的整天数，不能是 {1}"},
    Entry{Message::kSinceWanted,
          "--since wants days or hours back (7d, 12h) or a day (2026-12-01), not {1}",
          "--since 需要往前的天数或小时数（7d、12h）或一个日期（2026-12-01），不能是 {1}"},
    Entry{Message::kToolWanted, "--tool wants article, latest, resolve or watch, not {1}",
          "--tool 需要 article、latest、resolve 或 watch，不能是 {1}"},
    Entry{Message::kLimitWanted, "--limit wants a whole number from 1 up",
          "--limit 需要 1 或更大的整数"},
    Entry{Message::kNotAnOptionOf, "{1} is not an option of {2}", "{1} 不是 {2} 的选项"},
    Entry{Message::kUnknownStatus, "--status: no status is named {1}",
          "--status：没有名为 {1} 的状态"},
    Entry{Message::kBatchInputOptions, "--resume and -i are for article, latest and resolve",
          "--resume 和 -i 只用于 article、latest 和 resolve"},
    Entry{Message::kBatchHistoryOptions,
          "--skip-known and --no-history are for article, latest and resolve",
          "--skip-known 和 --no-history 只用于 article、latest 和 resolve"},
    Entry{Message::kHistoryTakesNoWords,
          "history takes no words, only options (did you mean --search?)",
          "history 不接受词语，只接受选项（是不是想用 --search？）"},
    Entry{Message::kWatchWantsVerb, "watch wants add, remove, list or run",
          "watch 后面要跟 add、remove、list 或 run"},
    Entry{Message::kWatchWantsNames, "watch {1} wants account names or IDs",
          "watch {1} 需要公众号名称或 ID"},
    Entry{Message::kWatchTakesNoNames, "watch {1} takes no names", "watch {1} 不接受名称"},
    Entry{Message::kUnknownWatchVerb, "unknown watch command {1} (use add, remove, list or run)",
          "未知的 watch 命令 {1}（可用 add、remove、list 或 run）"},
    Entry{Message::kFeedWithoutRun, "--feed and --feed-dir go with watch run",
          "--feed 和 --feed-dir 只能与 watch run 一起用"},
    Entry{Message::kStandardInput, "standard input", "标准输入"},
    Entry{Message::kStandardOutput, "standard output", "标准输出"},
    Entry{Message::kCannotOpen, "cannot open {1}: {2}", "无法打开 {1}：{2}"},
    Entry{Message::kCannotReadInputs, "cannot read {1}: {2}; nothing was fetched",
          "无法读取 {1}：{2}；什么也没有查询"},
    Entry{Message::kBinaryData,
          "{1} holds binary data, not text (a zero byte at byte {2}); nothing was fetched",
          "{1}是二进制数据，不是文本（第 {2} 字节处是零字节，从 0 数起）；什么也没有查询"},
    Entry{Message::kNoQuery, "{1} holds no query (one a line)", "{1}里没有查询词（每行一个）"},
    Entry{Message::kNoAddress, "{1} holds no address (such as https://mp.weixin.qq.com/s/...)",
          "{1}里没有链接（如 https://mp.weixin.qq.com/s/...）"},
    Entry{Message::kCannotRead, "cannot read {1}: {2}", "无法读取 {1}：{2}"},
    Entry{Message::kResumeFromTable,
          "cannot resume from a table: write the batch with --csv, --tsv or --json",
          "不能从表格续查：请用 --csv、--tsv 或 --json 写出批量结果"},
    Entry{Message::kResumeMismatch,
          "cannot resume from {1}: {2}. Resume only from a file this command wrote in the same "
          "format.",
          "无法从 {1} 续查：{2}。只能从本命令以同一格式写出的文件续查。"},
    Entry{Message::kResumeNotJson, "its line {1} is no JSON object with \"input\" and \"status\"",
          "它的第 {1} 行不是含 \"input\" 和 \"status\" 的 JSON 对象"},
    Entry{Message::kResumeWrongHeader, "it does not start with the {1} header of \"{2}\"",
          "它的开头不是 \"{2}\" 的 {1} 表头"},
    Entry{Message::kResumeWrongFields, "its record {1} has {2} fields, not {3}",
          "它的第 {1} 条记录有 {2} 个字段，而不是 {3} 个"},
    Entry{Message::kJsonLines, "JSON lines", "JSON 行"},
    Entry{Message::kCannotWrite, "cannot write {1}: {2}", "无法写入 {1}：{2}"},
    Entry{Message::kWriteFailedNoReason, "the write failed", "写入失败"},
    Entry{Message::kCannotPutInPlace,
          "cannot put the new {1} in place ({2}); this run's file is {3}",
          "无法用新文件替换 {1}（{2}）；本次运行的文件是 {3}"},
    Entry{Message::kSystemError, "system error {1}", "系统错误 {1}"},
    Entry{Message::kHistoryNoFolder, "no folder for the history ({1} is not set)",
          "没有存放历史记录的文件夹（{1} 没有设置）"},
    Entry{Message::kHistoryNoFolderTwo, "no folder for the history (neither {1} nor {2} is set)",
          "没有存放历史记录的文件夹（{1} 和 {2} 都没有设置）"},
    Entry{Message::kHistoryFolder, "cannot make the folder of the history {1}",
          "无法建立历史记录 {1} 所在的文件夹"},
    Entry{Message::kHistoryNewerLayout, "the history file {1} was written by a newer Gavrel",
          "历史记录文件 {1} 是更新版本的 Gavrel 写的"},
    Entry{Message::kHistoryCannotOpen, "cannot open the history {1}: {2}",
          "无法打开历史记录 {1}：{2}"},
    Entry{Message::kHistoryCannotRead, "cannot read the history: {1}", "无法读取历史记录：{1}"},
    Entry{Message::kHistoryCannotWrite, "cannot write to the history: {1}",
          "无法写入历史记录：{1}"},
    Entry{Message::kHistoryNotKept, "{1}; this run is not kept in the history",
          "{1}；本次运行不会记入历史记录"},
    Entry{Message::kHistoryFailed, "the history failed: {1}", "历史记录出错：{1}"},
    Entry{Message::kDatabaseError, "SQLite error {1}", "SQLite 错误 {1}"},
    Entry{Message::kRecordsWritten, "{1} records written to {2}", "已把 {1} 条记录写入 {2}"},
    Entry{Message::kWorkbookNeedsFile,
          "a workbook needs -o FILE: it is not written to standard output",
          "工作簿需要 -o 文件：它不能写到标准输出"},
    Entry{Message::kNowWatched, "{1} is watched now", "已关注 {1}"},
    Entry{Message::kWatchedAlready, "{1} was watched already", "{1} 早已在关注列表里"},
    Entry{Message::kNoLongerWatched, "{1} is no longer watched", "已取消关注 {1}"},
    Entry{Message::kWasNotWatched, "{1} was not watched", "{1} 本来就不在关注列表里"},
    Entry{Message::kBackingOff,
          "Sogou blocked an earlier check; leaving it alone until {1} ({2} from now). Nothing was "
          "asked.",
          "搜狗拦截了之前的一次检查；{1}（{2}后）之前不再访问它。这次什么也没有查询。"},
    Entry{Message::kMinutes, "{1} min", "{1} 分钟"},
    Entry{Message::kNothingWatched,
          "no account is watched; add one with: gavrel-cli watch add NAME",
          "没有关注任何公众号；请用 gavrel-cli watch add 名称 添加"},
    Entry{Message::kNothingAsked, "{1}; nothing was asked", "{1}；什么也没有查询"},
    Entry{Message::kNoLatestArticle, "{1}: no latest article ({2})", "{1}：没有最新文章（{2}）"},
    Entry{Message::kBlockedNow,
          "Sogou asks for a verification (anti-spider page) at {1}; stopped. The next check goes "
          "out after {2} ({3}).",
          "搜狗在 {1} 处要求验证（反爬虫页面）；已停止。下一次检查在 {2}（{3}后）之后进行。"},
    Entry{Message::kWatchSummary, "{1} accounts checked, {2} new articles",
          "检查了 {1} 个公众号，{2} 篇新文章"},
    Entry{Message::kWatchSummaryNoArticle, ", {1} without an article", "，{1} 个没有文章"},
    Entry{Message::kFeedCannotWrite, "cannot write the feed {1}", "无法写入订阅源 {1}"},
    Entry{Message::kFolderCannotMake, "cannot make the folder {1}", "无法建立文件夹 {1}"},
    Entry{Message::kRedirectTo, "redirect to {1}", "重定向到 {1}"},
    Entry{Message::kBlockWait,
          "{1} met a block ({2}); trying again at {3} (in {4}), Ctrl+C to stop",
          "{1} 遇到拦截（{2}）；将在 {3}（{4} 后）重试，按 Ctrl+C 停止"},
    Entry{Message::kWorkbookCannotStart, "cannot start the workbook", "无法开始建立工作簿"},
    Entry{Message::kWorkbookCannotAddSheet, "cannot add the sheet", "无法在工作簿里加入工作表"},
    Entry{Message::kWorkbookTooManyRows,
          "more rows than a sheet holds (1,048,575 under the header)",
          "行数超出一张工作表能容纳的上限（表头下 1,048,575 行）"},
    Entry{Message::kWorkbookLibraryError, "the workbook library failed (libxlsxwriter error {1})",
          "Excel 工作簿库出错（libxlsxwriter 错误 {1}）"},
};

// kLast names the final enumerator, so the table needs kLast + 1 rows. A forgotten or extra row
// fails the build here instead of shifting every later text onto the wrong message.
static_assert(kTable.size() == static_cast<std::size_t>(Message::kLast) + 1,
              "one entry for every message");

// Evaluated at compile time: walks every row and fails on the first whose id differs from its
// position. Together with the size check, this makes each value from 0 to kLast have its own row,
// so the unchecked indexing in MessageText picks the right text.
constexpr bool InOrder() {
  for (std::size_t i = 0; i < kTable.size(); ++i) {
    if (static_cast<std::size_t>(kTable[i].id) != i) return false;
  }
  return true;
}
// A row out of place would otherwise compile and silently show the text of a neighbouring message.
static_assert(InOrder(), "the entries stand in the order of Message");

}  // namespace

// Gets the text by indexing straight into the table. This is a constant-time lookup that relies on
// the order the two static_asserts prove.
std::string_view MessageText(Language language, Message message) {
  const auto index = static_cast<std::size_t>(message);
  // Catches a value cast into Message from outside the range 0 to kLast: such a value yields an
  // empty view instead of reading past the array, so Say then returns "".
  if (index >= kTable.size()) return {};
  // Any language other than kChinese gets the English text.
  return language == Language::kChinese ? kTable[index].chinese : kTable[index].english;
}

// Fills the places in one pass over the text, copying everything else as it is. The reserve is
// only a starting guess: the string grows when the arguments are longer than the places they fill.
std::string Say(Language language, Message message, std::initializer_list<std::string_view> args) {
  const std::string_view text = MessageText(language, message);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A place is exactly three bytes: a "{", one digit from 1 to 9, and a "}". The check i + 2 <
    // text.size() keeps text[i + 2] inside the text, so a "{" near the end is copied as plain
    // text. Neither "{0}" nor "{10}" matches: for "{10}" the third byte is "0", not "}", so the
    // brace is copied and the scan goes on.
    if (text[i] == '{' && i + 2 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9' &&
        text[i + 2] == '}') {
      // Places count from 1, arguments from 0: {3} gives n = 2, the third argument. Example: the
      // Chinese kAlreadyDone with the arguments "5", "20" and "out.csv" becomes "20 个输入中已有 5 个在
      // out.csv 里完成".
      const auto n = static_cast<std::size_t>(text[i + 1] - '1');
      // A place with no matching argument adds nothing, and arguments beyond the highest place
      // used are ignored. Neither case is an error.
      if (n < args.size()) out += *(args.begin() + n);
      // Steps over the digit and the closing brace; the loop's own ++i then moves past the "}".
      i += 2;
      continue;
    }
    // Every other byte is copied singly. This leaves the Chinese texts whole, because in UTF-8 the
    // ASCII bytes "{" and "}" never occur inside a multi-byte character.
    out += text[i];
  }
  return out;
}

}  // namespace gavrel::cli
