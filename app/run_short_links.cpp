#include "app/run_short_links.h"

#include <string>

#include "text/codepage.h"

namespace gavrel {
namespace {

Text Number(int n) { return Text(std::to_string(n)); }

// "已转换 998 个链接并复制" and, when some failed, "，2 个失败".
Text DoneText(const ShortLinkRun& run) {
  Text text = Utf8ToText("已转换 ") + Number(run.done) + Utf8ToText(" 个链接并复制");
  if (run.failed > 0) text += Utf8ToText("，") + Number(run.failed) + Utf8ToText(" 个失败");
  return text;
}

}  // namespace

Text ShortLinkProgress(int next, int total) {
  return Utf8ToText("正在转换 ") + Number(next) + "/" + Number(total) + Utf8ToText("…");
}

Text InputAfterRun(std::string_view started, std::string_view now, std::string_view remaining) {
  if (!now.starts_with(started)) return Text(now);
  Text after(remaining);
  after += now.substr(started.size());
  return after;
}

ShortLinkEnd FinishShortLinks(Controls& ui, std::string_view input, const ShortLinkRun& run) {
  const bool cancelled = run.stopped && run.stopReason == LookupStatus::kCancelled;
  if (!cancelled || run.done > 0) ui.SetClipboardText(run.list);
  const Text remaining = run.stopped ? run.remainingInput : Text();
  ui.SetControlText(kShortLinkInputBox,
                    InputAfterRun(input, ui.GetControlText(kShortLinkInputBox), remaining));

  if (!run.stopped) return {DoneText(run), {}};
  if (cancelled) {
    if (run.done == 0) return {StatusNotice(LookupStatus::kCancelled), {}};
    return {Utf8ToText("已取消：") + DoneText(run) + Utf8ToText("，未转换的链接留在输入框"), {}};
  }
  // A block: say how far the run got and why it stopped.
  Text said = DoneText(run) + Utf8ToText("后停止：") + StatusNotice(run.stopReason) +
              Utf8ToText("。未转换的链接留在输入框，稍后可再次转换");
  return {said, said};
}

}  // namespace gavrel
