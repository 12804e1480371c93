#include "app/run_article_lookup.h"

#include <vector>

#include "app/carry_out_outcome.h"
#include "app/query_hints.h"
#include "text/codepage.h"
#include "text/markers.h"

namespace gavrel {
namespace {

// The result boxes in the order they are written.
constexpr const char* kResultBoxes[] = {"编辑框_原始ID",   "编辑框_微信号",   "编辑框_昵称",
                                        "编辑框_图文标题", "编辑框_图文简介", "编辑框_发布日期",
                                        "编辑框_微信链接1"};

}  // namespace

std::optional<Text> ArticleLookupInput(Controls& ui) {
  if (ui.GetControlTextColor(kArticleQueryBox) != kColorBlack) return std::nullopt;
  Text address = TrimBlanks(ui.GetControlText(kArticleQueryBox));
  // A link pasted with text around it: the first address in it is looked
  // up, and the box shows it.
  if (const std::vector<Text> found = FindAddresses(address); !found.empty()) {
    address = found.front();
  }
  ui.SetControlText(kArticleQueryBox, address);
  return address;
}

void ClearArticleResults(Controls& ui) {
  for (const char* box : kResultBoxes) ui.SetControlText(box, {});
}

Text WriteArticleLookup(Controls& ui, const ArticleLookup& found) {
  if (found.details.status == LookupStatus::kCancelled) return {};

  const ArticleAccount& account = found.account;
  const Text* const values[] = {&account.originalId, &account.wechatNumber, &account.nickname,
                                &account.title,      &account.summary,      &account.publishTime};
  for (std::size_t i = 0; i < std::size(values); ++i) ui.SetControlText(kResultBoxes[i], *values[i]);
  // The article's permanent link where its page gives one; else the
  // address as the query box holds it now.
  ui.SetControlText("编辑框_微信链接1", found.details.permanentLink.empty()
                                            ? ui.GetControlText(kArticleQueryBox)
                                            : found.details.permanentLink);

  return CarryOutOutcome(ui, found.outcome);
}

Text ArticleLookupStatus(const ArticleLookup& found) {
  if (found.details.status == LookupStatus::kCancelled) return StatusNotice(found.details.status);
  if (found.outcome.kind == OutcomeKind::ShowNotice) return found.outcome.text;
  Text status =
      Utf8ToText(found.account.wechatNumber.empty() ? "已复制原始ID：" : "已复制微信号：");
  status += found.outcome.text;
  return status;
}

}  // namespace gavrel
