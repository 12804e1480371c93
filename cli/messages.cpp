// cli/messages.cpp
#include "cli/messages.h"

#include <array>
#include <cstddef>

namespace gavrel::cli {
namespace {

struct Entry {
  Message id;
  std::string_view english, chinese;
};

constexpr std::array kTable = {
    Entry{Message::kUsageHint, "Try 'gavrel-cli --help' for more information.",
          "运行 'gavrel-cli --help' 查看更多说明。"},
    Entry{Message::kCannotReadCaCert, "cannot read --cacert {1}: {2}",
          "无法读取 --cacert {1}：{2}"},
    Entry{Message::kArgumentsHoldNoInput, "the arguments hold no input", "参数里没有输入"},
    Entry{Message::kReadingFromTerminal,
          "reading the inputs from the terminal; end them with {1}",
          "正在从终端读取输入；输入完毕请按 {1}"},
    Entry{Message::kResumeNoWorkbook,
          "--resume cannot carry on an .xlsx workbook; write CSV or JSON lines to resume",
          "--resume 不能接着 .xlsx 工作簿继续；要续查请写 CSV 或 JSON 行"},
    Entry{Message::kOutputIsInput, "-o {1} is the input file itself; write the records elsewhere",
          "-o {1} 就是输入文件本身；请把记录写到别处"},
    Entry{Message::kNothingFetched, "{1}; nothing was fetched", "{1}；什么也没有查询"},
    Entry{Message::kAlreadyDone, "{1} of {2} inputs are already done in {3}",
          "{2} 个输入中已有 {1} 个在 {3} 里完成"},
    Entry{Message::kFromHistory, "{1} inputs are taken from the history",
          "{1} 个输入取自历史记录"},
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
};

static_assert(kTable.size() == static_cast<std::size_t>(Message::kLast) + 1,
              "one entry for every message");

constexpr bool InOrder() {
  for (std::size_t i = 0; i < kTable.size(); ++i) {
    if (static_cast<std::size_t>(kTable[i].id) != i) return false;
  }
  return true;
}
static_assert(InOrder(), "the entries stand in the order of Message");

}  // namespace

std::string_view MessageText(Language language, Message message) {
  const auto index = static_cast<std::size_t>(message);
  if (index >= kTable.size()) return {};
  return language == Language::kChinese ? kTable[index].chinese : kTable[index].english;
}

std::string Say(Language language, Message message,
                std::initializer_list<std::string_view> args) {
  const std::string_view text = MessageText(language, message);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{' && i + 2 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9' &&
        text[i + 2] == '}') {
      const auto n = static_cast<std::size_t>(text[i + 1] - '1');
      if (n < args.size()) out += *(args.begin() + n);
      i += 2;
      continue;
    }
    out += text[i];
  }
  return out;
}

}  // namespace gavrel::cli
