/*
 * Builds the article-link lookup page from fixed layout tables and runs one lookup per request on
 * the window's tool runner. MakeControls places the controls, wires the copy buttons and the query
 * box's hint handling, and hands the run button to the runner. Start, reached from that button or
 * from Enter in the query box, checks the input, clears the old results and starts the runner
 * task. The task does the lookup and keeps it in history, then returns a step that fills the boxes
 * and picks the status and notice kind. Both methods read the same stored services_.
 */
#include "app/article_account_page.h"

#include <optional>
#include <utility>

#include <QAbstractButton>

#include "app/control_events.h"
#include "app/query_hints.h"
#include "app/run_article_lookup.h"
#include "app/lookup_history.h"
#include "app/tool_runner.h"
#include "app/widget_text.h"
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
    {K::TransparentLabel, "透明标签2", 16, 37, 64, 20, "微信链接：", kBlack},
    {K::SingleLineEdit, "编辑框_查询公众号id", 73, 37, 409, 21, "", kGrey},
    {K::StatusLine, "透明标签1", 16, 72, 256, 24, "*提取完成后，程序将自动复制微信号/原始ID", kGrey},
    {K::Button, "按钮_提取公众号ID", 302, 68, 180, 32, "提取", kBlack},
    {K::TransparentLabel, "透明标签3", 16, 112, 64, 20, "原始 ID ：", kBlack},
    {K::SingleLineEdit, "编辑框_原始ID", 73, 113, 353, 21, "", kBlack},
    {K::Button, "按钮1", 426, 111, 56, 24, "复制", kBlack},
    {K::TransparentLabel, "透明标签4", 16, 152, 64, 20, "微信号  ：", kBlack},
    {K::SingleLineEdit, "编辑框_微信号", 73, 153, 353, 21, "", kBlack},
    {K::Button, "按钮2", 426, 151, 56, 24, "复制", kBlack},
    {K::TransparentLabel, "透明标签5", 16, 192, 64, 20, "微信昵称：", kBlack},
    {K::SingleLineEdit, "编辑框_昵称", 73, 193, 353, 21, "", kBlack},
    {K::Button, "按钮3", 426, 191, 56, 24, "复制", kBlack},
    {K::TransparentLabel, "透明标签17", 16, 225, 64, 20, "发布时间：", kBlack},
    {K::SingleLineEdit, "编辑框_发布日期", 73, 226, 353, 21, "", kBlack},
    {K::Button, "按钮13", 426, 224, 56, 24, "复制", kBlack},
    {K::TransparentLabel, "透明标签6", 16, 261, 64, 20, "图文标题：", kBlack},
    {K::SingleLineEdit, "编辑框_图文标题", 73, 262, 353, 21, "", kBlack},
    {K::Button, "按钮4", 426, 260, 56, 24, "复制", kBlack},
    {K::TransparentLabel, "透明标签7", 16, 301, 64, 20, "图文简介：", kBlack},
    {K::SingleLineEdit, "编辑框_图文简介", 73, 302, 353, 21, "", kBlack},
    {K::Button, "按钮5", 426, 300, 56, 24, "复制", kBlack},
    {K::TransparentLabel, "透明标签8", 16, 337, 64, 20, "微信链接：", kBlack},
    {K::SingleLineEdit, "编辑框_微信链接1", 73, 337, 353, 21, "", kBlack},
    {K::Button, "按钮6", 426, 335, 56, 24, "复制", kBlack},
};

// Each entry joins a copy button to the edit box on the same row of kRows, plus a name that
// matches that row's label.
constexpr CopyPair kCopyPairs[] = {
    {"按钮1", "编辑框_原始ID", "原始ID"},        {"按钮2", "编辑框_微信号", "微信号"},
    {"按钮3", "编辑框_昵称", "微信昵称"},        {"按钮13", "编辑框_发布日期", "发布时间"},
    {"按钮4", "编辑框_图文标题", "图文标题"},    {"按钮5", "编辑框_图文简介", "图文简介"},
    {"按钮6", "编辑框_微信链接1", "微信链接"},
};

}  // namespace

// services is stored by value in services_, so later calls read the page's own PageServices and
// not the caller's object.
ArticleAccountPage::ArticleAccountPage(QTabWidget* tabs, const PageServices& services)
    : TabPage(tabs), services_(services) {}

void ArticleAccountPage::MakeControls() {
  const PageServices& services = services_;
  Controls& ui = services.ui;
  // Controls must exist before the name lookups below: Control, SetWidgetText and WireCopyButtons
  // all find controls by the names given in kRows.
  AddControls(kRows);
  // The query box starts out holding the hint text, drawn in the grey that kRows gives it.
  SetWidgetText(Control(kArticleQueryBox), QString::fromStdString(ArticleLinkHintUtf8()));
  WireCopyButtons(kCopyPairs, ui);

  QWidget* query = Control(kArticleQueryBox);
  // Gaining focus clears the hint so the user types into an empty box; losing focus hands the box
  // back to RestoreHint with the hint text.
  WatchControlEvents(query,
                     {.gotFocus = [&ui] { ClearHint(ui, kArticleQueryBox); },
                      .lostFocus = [&ui] { RestoreHint(ui, kArticleQueryBox, ArticleLinkHint()); },
                      .leftPressed = {}});
  SetStatusLine("透明标签1", query, services.runner);

  // The runner then owns the button's click; the lambda passes the button to Start so the same
  // button is the one given to the runner's Start.
  auto* run = qobject_cast<QAbstractButton*>(Control("按钮_提取公众号ID"));
  services.runner.AddRunButton(run, [this, run] { Start(run); });
  RunOnEnter(query, run, services.runner);
}

void ArticleAccountPage::Start(QAbstractButton* run) {
  Controls& ui = services_.ui;
  // An empty result means the box holds no usable article address, for example when it still shows
  // the hint.
  const std::optional<Text> address = ArticleLookupInput(ui);
  if (!address) {
    // Returning here, before ClearArticleResults, leaves the previous lookup's results in the
    // boxes.
    ShowStatus(QString::fromUtf8(kEnterLinkNotice), StatusKind::kError);
    ui.ShowTimedNotice(Utf8ToText(kEnterLinkNotice));
    return;
  }
  ClearArticleResults(ui);
  ShowStatus(QStringLiteral("正在获取…"));
  // A per-run copy, so setting the cancel pointer below never changes services_.fetch.
  FetchSettings fetch = services_.fetch;
  // The lambda is mutable because it writes fetch.cancel on its own copy of fetch; the address is
  // copied in, so it does not depend on the local optional.
  services_.runner.Start(run, [this, fetch, address = *address](
                                  const ToolRunner::Context& context) mutable -> ToolRunner::Step {
    // Points the lookup at this run's cancel flag, so a cancelled run can end the fetch.
    fetch.cancel = &context.cancel;
    ArticleLookup found = LookupArticleAccount(address, fetch);
    // The history write's problem text is carried into the step and shown after the lookup status
    // through HistoryProblemSuffix.
    const QString problem =
        services_.history.Keep(BatchTool::kArticle, ArticleRecordOf(TextToUtf8(address), found));
    return [this, found = std::move(found), problem] {
      Controls& ui = services_.ui;
      const Text notice = WriteArticleLookup(ui, found);
      // Cancelled wins over failure: a cancelled lookup whose outcome is ShowNotice still gets
      // kNote and a timed notice, not the error notice.
      const bool cancelled = found.details.status == LookupStatus::kCancelled;
      const bool failed = !cancelled && found.outcome.kind == OutcomeKind::ShowNotice;
      ShowStatus(TextToQString(ArticleLookupStatus(found)) + HistoryProblemSuffix(problem),
                 cancelled ? StatusKind::kNote : failed ? StatusKind::kError : StatusKind::kSuccess);
      // With no notice text, only the status line changes.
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
