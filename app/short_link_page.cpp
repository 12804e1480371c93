/*
 * Builds the short-link page from a fixed table of places and runs the conversion through the
 * window's tool runner. MakeControls creates the controls, makes the right-hand box a result box,
 * makes the label above the boxes the status line, and hands the convert button to the runner.
 * Start clears the result box and reads the input on the GUI thread. It then gives the runner a
 * step that finds the addresses and runs a resolve batch, sending each finished line and each
 * pacing wait to the window through context.post. The step returns a closure that fills the boxes
 * and sets the final status.
 */
#include "app/short_link_page.h"

#include <string>
#include <utility>
#include <vector>

#include <QAbstractButton>

#include "app/run_short_links.h"
#include "app/lookup_history.h"
#include "app/tool_runner.h"
#include "app/widget_controls.h"
#include "lookups/lookups.h"
#include "text/codepage.h"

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
    : TabPage(tabs), services_(services) {}

// AddControls must come first: Control finds names only among the controls it has made.
void ShortLinkPage::MakeControls() {
  const PageServices& services = services_;
  AddControls(kRows);
  AddResultBox(kShortLinkResultBox);
  // The label's text at this moment becomes the note that later edits of the input box bring back.
  SetStatusLine("透明标签18", Control(kShortLinkInputBox), services.runner);
  auto* run = qobject_cast<QAbstractButton*>(Control("按钮_短链接转长连接"));
  services.runner.AddRunButton(run, [this, run] { Start(run); });
}

void ShortLinkPage::Start(QAbstractButton* run) {
  Controls& ui = services_.ui;
  // The box is cleared before the run, so lines appended during the run start from an empty list.
  ui.SetControlText(kShortLinkResultBox, {});
  const Text input = ui.GetControlText(kShortLinkInputBox);
  ShowStatus(QStringLiteral("正在转换…"));
  // The batch waits services_.fetch.pacingSeconds between requests.
  BatchOptions options{.tool = BatchTool::kResolve,
                       .fetch = services_.fetch,
                       .intervalSeconds = services_.fetch.pacingSeconds};
  services_.runner.Start(run, [this, options = std::move(options), input](
                                  const ToolRunner::Context& context) mutable -> ToolRunner::Step {
    std::vector<std::string> addresses;
    for (const Text& address : FindAddresses(input)) addresses.push_back(TextToUtf8(address));
    const int total = static_cast<int>(addresses.size());
    // With no addresses, no count is shown and "正在转换…" stays until the end closure sets the final
    // status.
    if (total > 0) {
      context.post([this, total] { ShowStatus(TextToQString(ShortLinkProgress(1, total))); });
    }
    // Each line goes to the window as soon as it is done: the list grows.
    std::vector<BatchRecord> records;
    QString problem;
    BatchCallbacks callbacks;
    // Records and problem are captured by reference, so they are only touched while RunBatch runs;
    // a later non-empty history problem replaces an earlier one.
    callbacks.onRecord = [&](const BatchRecord& record) {
      records.push_back(record);
      if (const QString told = services_.history.Keep(BatchTool::kResolve, record);
          !told.isEmpty()) {
        problem = told;
      }
      // A failed record, or one without values, still gives a line (an empty one), so the result
      // list keeps one line per address.
      Text line = record.status == LookupStatus::kOk && !record.values.empty()
                      ? Utf8ToText(record.values[0])
                      : Text();
      line += "\r\n";
      // The first status shows 1 of total before any record arrives, so the record with index 0
      // moves it to 2. With total 3, the record with index 2 gives next 4, which is above total,
      // so no count is shown after the last line.
      const int next = static_cast<int>(record.index) + 2;
      context.post([this, line = std::move(line), next, total] {
        services_.ui.AppendControlText(kShortLinkResultBox, line);
        if (next <= total) ShowStatus(TextToQString(ShortLinkProgress(next, total)));
      });
      return true;
    };
    callbacks.onProgress = [&](const BatchProgress& progress) {
      // Only pacing waits reach the status line; other progress kinds are dropped.
      if (progress.kind != BatchProgress::Kind::kPacing) return;
      context.post([this, waiting = ShortLinkWaiting(progress.waitSeconds)] {
        ShowStatus(TextToQString(waiting));
      });
    };
    const BatchSummary summary = RunBatch(addresses, std::move(options), callbacks, context.cancel);
    // The closure captures everything by value, because records, problem and the callbacks die
    // when this step returns.
    return [this, input, end = EndOfShortLinks(addresses, records, summary), problem] {
      FinishShortLinks(services_.ui, input, end);
      ShowStatus(TextToQString(end.status) + HistoryProblemSuffix(problem));
      if (!end.notice.empty()) services_.ui.ShowTimedNotice(end.notice);
    };
  });
}

}  // namespace gavrel
