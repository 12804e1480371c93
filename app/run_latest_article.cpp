/*
 * Reads the latest-article query box, empties and then fills its six result boxes, and words the
 * status line for one search. The caller runs these around the worker's search: input and clearing
 * first, then writing and status once the result is back.
 */
#include "app/run_latest_article.h"

#include "app/carry_out_outcome.h"
#include "app/query_hints.h"
#include "text/codepage.h"
#include "text/markers.h"

namespace gavrel {
namespace {

// The result boxes in the order they are written.
constexpr const char* kResultBoxes[] = {"编辑框2_微信昵称", "编辑框2_微信号",   "编辑框2_最新文章",
                                        "编辑框2_原始ID",   "编辑框2_图文标题", "编辑框2_图文简介"};

}  // namespace

std::optional<Text> LatestArticleInput(Controls& ui) {
  // Any colour other than black, not only the hint grey, counts as no input.
  if (ui.GetControlTextColor(kAccountQueryBox) != kColorBlack) return std::nullopt;
  Text query = TrimBlanks(ui.GetControlText(kAccountQueryBox));
  ui.SetControlText(kAccountQueryBox, query);
  return query;
}

void ClearLatestArticleResults(Controls& ui) {
  for (const char* box : kResultBoxes) ui.SetControlText(box, {});
}

Text WriteLatestArticle(Controls& ui, const LatestArticle& found) {
  // A cancelled search leaves the boxes as cleared and does not touch the clipboard.
  if (found.status == LookupStatus::kCancelled) return {};
  const Text* const values[] = {&found.nickname,   &found.wechatNumber, &found.link,
                                &found.originalId, &found.title,        &found.summary};
  for (std::size_t i = 0; i < std::size(values); ++i) ui.SetControlText(kResultBoxes[i], *values[i]);

  return CarryOutOutcome(ui, found.outcome);
}

Text LatestArticleStatus(const LatestArticle& found) {
  if (found.status == LookupStatus::kCancelled) return StatusNotice(found.status);
  if (found.outcome.kind == OutcomeKind::ShowNotice) return found.outcome.text;
  // An account without a latest article copies the empty link.
  Text status = Utf8ToText(found.outcome.text.empty() ? "已找到公众号，但没有最新文章链接"
                                                      : "已复制最新文章链接");
  // Why the article's own fields stayed empty, when they did.
  if (!found.outcome.notice.empty()) status += Utf8ToText("；") + found.outcome.notice;
  // Example: an empty link with notice N reads "已找到公众号，但没有最新文章链接；N".
  return status;
}

}  // namespace gavrel
