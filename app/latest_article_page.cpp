/*
 * Builds page 2 from a fixed table of control places, wires its copy buttons and the query box's
 * hint handling, and runs the latest-article search. MakeControls creates the controls, gives the
 * query box its hint and hooks its focus and press events; the run button and Enter both lead to
 * Start through the window's tool runner. Start reads the query before the run begins. The run's
 * work finds the article and keeps it in the lookup history, then returns a finishing step that
 * writes the boxes and picks the status kind and the notice.
 */
#include "app/latest_article_page.h"

#include <optional>
#include <utility>

#include <QAbstractButton>

#include "app/control_events.h"
#include "app/query_hints.h"
#include "app/run_latest_article.h"
#include "app/lookup_history.h"
#include "app/tool_runner.h"
#include "app/widget_controls.h"
#include "lookups/batch_tool.h"
#include "text/codepage.h"

namespace gavrel {
namespace {

using K = ControlKind;
constexpr std::uint32_t kBlack = kColorBlack;
constexpr std::uint32_t kGrey = kColorHintGrey;

// Places from the tab control's top-left corner, row by row, left to right.
// The query box gets its hint text when the page is built.
constexpr ControlRow kRows[] = {
    {K::TransparentLabel, "透明标签9", 16, 36, 92, 20, "微信ID|昵称：", kBlack},
    {K::SingleLineEdit, "编辑框2_查询最新文章", 104, 36, 374, 21, "", kGrey},
    {K::StatusLine, "透明标签10", 16, 71, 256, 24, "*提取完成后，程序将自动复制最新文章链接", kGrey},
    {K::Button, "按钮_提取最新文章", 298, 67, 180, 32, "提取", kBlack},
    {K::TransparentLabel, "透明标签11", 16, 111, 64, 20, "微信昵称：", kBlack},
    {K::SingleLineEdit, "编辑框2_微信昵称", 71, 112, 353, 21, "", kBlack},
    {K::Button, "按钮7", 424, 110, 56, 24, "复制", kBlack},
    {K::TransparentLabel, "透明标签12", 16, 151, 64, 20, "微信号  ：", kBlack},
    {K::SingleLineEdit, "编辑框2_微信号", 71, 152, 353, 21, "", kBlack},
    {K::Button, "按钮8", 424, 150, 56, 24, "复制", kBlack},
    {K::TransparentLabel, "透明标签13", 16, 192, 64, 20, "最新文章：", kBlack},
    {K::SingleLineEdit, "编辑框2_最新文章", 71, 194, 353, 21, "", kBlack},
    {K::Button, "按钮9", 424, 192, 56, 24, "复制", kBlack},
    {K::TransparentLabel, "透明标签14", 16, 229, 64, 20, "图文标题：", kBlack},
    {K::SingleLineEdit, "编辑框2_图文标题", 72, 230, 353, 21, "", kBlack},
    {K::Button, "按钮10", 425, 228, 56, 24, "复制", kBlack},
    {K::TransparentLabel, "透明标签15", 16, 269, 64, 20, "图文简介：", kBlack},
    {K::SingleLineEdit, "编辑框2_图文简介", 72, 270, 353, 21, "", kBlack},
    {K::Button, "按钮11", 425, 268, 56, 24, "复制", kBlack},
    {K::TransparentLabel, "透明标签16", 16, 310, 64, 20, "原始 ID ：", kBlack},
    {K::SingleLineEdit, "编辑框2_原始ID", 72, 312, 353, 21, "", kBlack},
    {K::Button, "按钮12", 425, 310, 56, 24, "复制", kBlack},
};

// Each entry names a copy button, the box of its row and a name for what is copied; the names
// refer to controls made from kRows, since controls are looked up by name.
constexpr CopyPair kCopyPairs[] = {
    {"按钮7", "编辑框2_微信昵称", "微信昵称"},   {"按钮8", "编辑框2_微信号", "微信号"},
    {"按钮9", "编辑框2_最新文章", "最新文章链接"}, {"按钮10", "编辑框2_图文标题", "图文标题"},
    {"按钮11", "编辑框2_图文简介", "图文简介"},  {"按钮12", "编辑框2_原始ID", "原始ID"},
};

}  // namespace

LatestArticlePage::LatestArticlePage(QTabWidget* tabs, const PageServices& services)
    : TabPage(tabs), services_(services) {}

void LatestArticlePage::MakeControls() {
  const PageServices& services = services_;
  Controls& ui = services.ui;
  AddControls(kRows);
  // The hint is set after AddControls because the row leaves the box's text empty; it shows in
  // grey since kRows gives that box kGrey.
  ui.SetControlText(kAccountQueryBox, AccountQueryHint());
  WireCopyButtons(kCopyPairs, ui);

  QWidget* query = Control(kAccountQueryBox);
  WatchControlEvents(query,
                     {.gotFocus = [&ui] { ClearShowingHint(ui, kAccountQueryBox); },
                      .lostFocus = [&ui] { RestoreHint(ui, kAccountQueryBox, AccountQueryHint()); },
                      .leftPressed = [&ui] { ClearHint(ui, kAccountQueryBox); }});
  SetStatusLine("透明标签10", query, services.runner);

  auto* run = qobject_cast<QAbstractButton*>(Control("按钮_提取最新文章"));
  // The same run pointer is captured, so Start can hand it on to services_.runner.Start.
  services.runner.AddRunButton(run, [this, run] { Start(run); });
  RunOnEnter(query, run, services.runner);
}

void LatestArticlePage::Start(QAbstractButton* run) {
  Controls& ui = services_.ui;
  // With no query the run is not started: the error goes both to the status line and to a timed
  // notice, and the earlier results stay in the boxes because the clearing comes after this
  // return.
  const std::optional<Text> query = LatestArticleInput(ui);
  if (!query) {
    ShowStatus(QString::fromUtf8(kEnterAccountNotice), StatusKind::kError);
    ui.ShowTimedNotice(Utf8ToText(kEnterAccountNotice));
    return;
  }
  // Old results are cleared before the search starts, so a failed run leaves no values from an
  // earlier one.
  ClearLatestArticleResults(ui);
  ShowStatus(QStringLiteral("正在搜索…"));
  // fetch is copied so that the run owns its settings and can point cancel at this run's context
  // without changing services_.fetch.
  FetchSettings fetch = services_.fetch;
  services_.runner.Start(run, [this, fetch, query = *query](
                                  const ToolRunner::Context& context) mutable -> ToolRunner::Step {
    // This lets cancelling the run reach the fetch while it is still in progress.
    fetch.cancel = &context.cancel;
    LatestArticle found = FindLatestArticle(query, fetch);
    // The record is kept on the worker, before the finishing step, with the query as UTF-8.
    // problem is empty except the first time keeping fails for the current history path.
    const QString problem =
        services_.history.Keep(BatchTool::kLatest, LatestRecordOf(TextToUtf8(query), found));
    // found is moved into the step, so the step owns the result it writes into the boxes.
    return [this, found = std::move(found), problem] {
      Controls& ui = services_.ui;
      const Text notice = WriteLatestArticle(ui, found);
      const bool cancelled = found.status == LookupStatus::kCancelled;
      // A cancelled run counts as a note even when its outcome asks for a notice. Status kinds:
      // cancelled gives kNote, a ShowNotice outcome gives kError, anything else kSuccess.
      const bool failed = !cancelled && found.outcome.kind == OutcomeKind::ShowNotice;
      ShowStatus(TextToQString(LatestArticleStatus(found)) + HistoryProblemSuffix(problem),
                 cancelled ? StatusKind::kNote : failed ? StatusKind::kError : StatusKind::kSuccess);
      // An empty notice means nothing pops up; only the status line changes.
      if (notice.empty()) return;
      if (failed) {
        ui.ShowErrorNotice(notice);
      } else {
        ui.ShowTimedNotice(notice);
      }
    };
  });
}

}  // namespace gavrel
