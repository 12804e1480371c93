/*
 * Builds the two query boxes' hint texts and hides or restores a hint. A box's colour alone
 * records whether its hint shows, so each step here sets or tests the colour together with the
 * text.
 */
#include "app/query_hints.h"

#include <string>

#include "app/project_links.h"
#include "text/codepage.h"

namespace gavrel {

std::string ArticleLinkHintUtf8() {
  return std::string("请输入微信文章链接，如：") + kExampleArticleAddress;
}

Text ArticleLinkHint() { return Utf8ToText(ArticleLinkHintUtf8()); }

Text AccountQueryHint() {
  return Utf8ToText("请选择输入微信号|原始ID|昵称，如：青禾札记、qinghenotes、gh_5a0e2d9b7c31");
}

void ClearHint(Controls& ui, std::string_view box) {
  ui.SetControlText(box, {});
  ui.SetControlTextColor(box, kColorBlack);
}

void ClearShowingHint(Controls& ui, std::string_view box) {
  if (ui.GetControlTextColor(box) != kColorBlack) ClearHint(ui, box);
}

void RestoreHint(Controls& ui, std::string_view box, std::string_view hint) {
  if (!ui.GetControlText(box).empty()) return;
  ui.SetControlTextColor(box, kColorHintGrey);
  ui.SetControlText(box, hint);
}

}  // namespace gavrel
