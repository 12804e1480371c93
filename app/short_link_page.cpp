#include "app/short_link_page.h"

#include <utility>

#include <QAbstractButton>

#include "app/run_short_links.h"
#include "app/tool_runner.h"
#include "app/widget_controls.h"

namespace gavrel {
namespace {

using K = ControlKind;

// Places from the tab control's top-left corner. The note above the boxes,
// in the strip between the tab bar and the boxes, is the page's status line,
// as the notes under the other pages' query boxes are.
constexpr ControlRow kRows[] = {
    {K::StatusLine, "透明标签18", 8, 29, 480, 18, "*转换完成后，程序将自动复制全部长链接",
     kColorHintGrey},
    {K::MultiLineEdit, "编辑框_短链接输入", 8, 50, 232, 270, "", kColorBlack},
    {K::MultiLineEdit, "编辑框_长链接结果", 256, 50, 232, 270, "", kColorBlack},
    {K::Button, "按钮_短链接转长连接", 136, 328, 216, 32, "转换", kColorBlack},
};

}  // namespace

ShortLinkPage::ShortLinkPage(QTabWidget* tabs, const PageServices& services)
    : TabPage(tabs), services_(services) {
  AddControls(kRows);
  SetStatusLine("透明标签18", Control(kShortLinkInputBox), services.runner);
  auto* run = qobject_cast<QAbstractButton*>(Control("按钮_短链接转长连接"));
  services.runner.AddRunButton(run, [this, run] { Start(run); });
}

void ShortLinkPage::Start(QAbstractButton* run) {
  Controls& ui = services_.ui;
  ui.SetControlText(kShortLinkResultBox, {});
  const Text input = ui.GetControlText(kShortLinkInputBox);
  ShowStatus(QStringLiteral("正在转换…"));
  FetchSettings fetch = services_.fetch;
  services_.runner.Start(run, [this, fetch, input](
                                  const ToolRunner::Context& context) mutable -> ToolRunner::Step {
    fetch.cancel = &context.cancel;
    const int total = static_cast<int>(FindAddresses(input).size());
    if (total > 0) {
      context.post([this, total] { ShowStatus(TextToQString(ShortLinkProgress(1, total))); });
    }
    // Each line goes to the window as soon as it is done: the list grows.
    const auto onLine = [this, &context](const ShortLinkResult& done) {
      context.post([this, line = done.link + "\r\n", next = done.index + 1, total = done.total] {
        services_.ui.AppendControlText(kShortLinkResultBox, line);
        if (next <= total) ShowStatus(TextToQString(ShortLinkProgress(next, total)));
      });
    };
    ShortLinkRun result = ResolveShortLinks(input, onLine, fetch);
    return [this, input, result = std::move(result)] {
      const ShortLinkEnd end = FinishShortLinks(services_.ui, input, result);
      ShowStatus(TextToQString(end.status));
      if (!end.notice.empty()) services_.ui.ShowTimedNotice(end.notice);
    };
  });
}

}  // namespace gavrel
