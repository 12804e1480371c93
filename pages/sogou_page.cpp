// pages/sogou_page.cpp
//
// Sogou's WeChat search pages. Every search for a marker goes through
// FindText, so that a marker is only found where a character begins, never
// inside a double-byte character of the code page.
#include "pages/sogou_page.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "pages/article_page.h"
#include "pages/field_checks.h"
#include "pages/value_decoding.h"
#include "text/codepage.h"
#include "text/markers.h"
#include "text/primitives.h"

namespace gavrel {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

// 0-based index of the first needle at or after from (0-based), at a
// character start; kNone when there is none.
std::size_t Find(std::string_view text, std::string_view needle, std::size_t from = 0,
                 bool ignoreCase = false) {
  if (from >= text.size()) return kNone;
  const Pos found = FindText(text, needle, static_cast<Pos>(from) + 1, ignoreCase);
  return found < 0 ? kNone : static_cast<std::size_t>(found - 1);
}

// <a target="_blank" uigs="account_name_0" href="...">...</a>
constexpr std::string_view kFirstAccountName = "account_name_0";
// <p class="info">微信号：<label name="em_weixinhao">shouji27</label>
constexpr std::string_view kWechatNumberLeft = "weixinhao\">";
constexpr std::string_view kWechatNumberRight = "</label>";
// <dt>最近文章：</dt>
// <dd><a target="_blank" uigs="account_article_0" href="/link?url=...&amp;type=1">...</a>
constexpr std::u8string_view kLatestArticle = u8"最近文章";
// -1!==a&&-1===c&&(a=this.href.substr(a+4+parseInt("21")+b,1),this.href+="&k="+b+"&h="+a)
constexpr std::string_view kClickConstant = "parseInt(\"";

// https://weixin.sogou.com/antispider/?antip=wx_sh2
constexpr std::string_view kAntiSpiderAddress = "antispider";
// <script src="/static/js/antispider.min.js"></script>
// <input type="text" id="seccodeInput" ...>
// 用户您好，您的访问过于频繁，为确认本次访问为正常用户行为，需要您协助验证
constexpr std::array<std::u8string_view, 4> kAntiSpiderWords = {
    u8"antispider.min.js", u8"seccodeInput", u8"请输入验证码", u8"为确认本次访问为正常用户行为"};

constexpr std::string_view kSearchHost = "https://weixin.sogou.com";

// The text with every tag and comment ("<em>", "<!--red_beg-->") taken out.
Text WithoutTags(std::string_view text) {
  Text out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) >= 0x80 && i + 1 < text.size()) {
      out += c;
      out += text[++i];
      continue;
    }
    if (c == '<') {
      const std::size_t close = text.find('>', i);
      if (close == kNone) break;
      i = close;
      continue;
    }
    out += c;
  }
  return out;
}

// text without blanks, tabs and line breaks at either end.
Text Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == kNone) return {};
  return Text(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

// A value as the page shows it: tags out, character references decoded,
// blanks and line breaks around it dropped; "" when something unfit for a
// field is left.
Text ShownValue(std::string_view html) {
  Text value = Trimmed(pages::DecodeHtmlEntities(WithoutTags(html)));
  return IsShowableValue(value) ? value : Text();
}

// The part of the page that belongs to the first account: from its name
// anchor to the end of its list item (the next "</li>" or "<li"), or to the
// end of the page.
std::string_view FirstAccount(std::string_view page, std::size_t nameAt) {
  std::size_t end = page.size();
  for (std::string_view tag : {"<li", "</li"}) {
    // "<li" followed by a blank or ">", not "<link".
    for (std::size_t at = Find(page, tag, nameAt, true); at != kNone && at < end;
         at = Find(page, tag, at + tag.size(), true)) {
      const std::size_t next = at + tag.size();
      if (next >= page.size() || page[next] == '>' || page[next] == ' ' || page[next] == '\t' ||
          page[next] == '\r' || page[next] == '\n') {
        end = at;
        break;
      }
    }
  }
  return page.substr(nameAt, end - nameAt);
}

Text NicknameIn(std::string_view account) {
  const std::size_t open = account.find('>');
  if (open == kNone) return {};
  const std::size_t close = Find(account, "</a", open, true);
  if (close == kNone) return {};
  return ShownValue(account.substr(open + 1, close - open - 1));
}

Text WechatNumberIn(std::string_view account) {
  const Text number = ShownValue(TextBetween(account, kWechatNumberLeft, kWechatNumberRight));
  return IsWechatNumber(number) ? number : Text();
}

Text LatestArticleHrefIn(std::string_view account) {
  const Text label = Utf8ToText(kLatestArticle);
  const std::size_t at = Find(account, label);
  if (at == kNone) return {};
  const Text entry = TextBetween(account.substr(at + label.size()), "", "</a>");
  const Text href = TextBetween(entry, "href=\"", "\"");
  Text link = Trimmed(pages::DecodeHtmlEntities(href));
  // Only a link a click would follow to an article: an absolute http(s)
  // address or a path on the search's own site ("javascript:void(0);" and
  // the like are no link).
  const bool followed = link.starts_with("http://") || link.starts_with("https://") ||
                        link.starts_with("/");
  return followed ? link : Text();
}

int ClickConstantIn(std::string_view page) {
  for (std::size_t at = Find(page, kClickConstant); at != kNone;
       at = Find(page, kClickConstant, at + kClickConstant.size())) {
    const std::size_t digits = at + kClickConstant.size();
    std::size_t end = digits;
    while (end < page.size() && end - digits < 4 && page[end] >= '0' && page[end] <= '9') ++end;
    if (end > digits && end - digits < 4 && page.substr(end).starts_with("\")")) {
      return std::stoi(std::string(page.substr(digits, end - digits)));
    }
  }
  return kDefaultClickConstant;
}

// An address as a browser writes it out: characters outside ASCII as
// percent-encoded UTF-8, blanks as %20.
Text AsciiAddress(std::string_view address) {
  const bool plain = std::none_of(address.begin(), address.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x80 || c == ' ';
  });
  if (plain) return Text(address);
  static constexpr char kHex[] = "0123456789ABCDEF";
  Text out;
  for (const unsigned char c : TextToUtf8(address)) {
    if (c >= 0x80 || c == ' ') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

bool IsIdentChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$';
}

std::size_t SkipBlanks(std::string_view text, std::size_t i) {
  while (i < text.size() &&
         (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) {
    ++i;
  }
  return i;
}

}  // namespace

bool IsSogouAntiSpider(std::string_view page, std::string_view finalAddress) {
  if (Find(finalAddress, kAntiSpiderAddress, 0, true) != kNone) return true;
  return std::any_of(
      kAntiSpiderWords.begin(), kAntiSpiderWords.end(),
      [&](std::u8string_view word) { return Find(page, Utf8ToText(word)) != kNone; });
}

SogouResultPage ReadSogouResultPage(std::string_view page, std::string_view finalAddress) {
  SogouResultPage read;
  if (Find(finalAddress, kAntiSpiderAddress, 0, true) != kNone) {
    read.kind = SogouPageKind::kAntiSpider;
    return read;
  }
  const std::size_t nameAt = Find(page, kFirstAccountName);
  if (nameAt == kNone) {
    read.kind = IsSogouAntiSpider(page, finalAddress) ? SogouPageKind::kAntiSpider
                                                      : SogouPageKind::kNoAccount;
    return read;
  }
  read.kind = SogouPageKind::kResults;
  const std::string_view account = FirstAccount(page, nameAt + kFirstAccountName.size());
  read.nickname = NicknameIn(account);
  read.wechatNumber = WechatNumberIn(account);
  read.latestArticleHref = LatestArticleHrefIn(account);
  read.clickConstant = ClickConstantIn(page);
  return read;
}

bool IsSogouJumpLink(std::string_view href) {
  if (href.starts_with("/link?")) return true;
  for (std::string_view host : {"https://weixin.sogou.com/link?", "http://weixin.sogou.com/link?",
                                "//weixin.sogou.com/link?"}) {
    if (Find(href, host, 0, true) == 0) return true;
  }
  return false;
}

Text SogouJumpAddress(std::string_view href, int clickConstant, int b) {
  if (href.empty()) return {};
  Text address;
  if (href.starts_with("//")) {
    address = "https:";
  } else if (href.starts_with("/")) {
    address = kSearchHost;
  }
  address += AsciiAddress(href);
  const std::size_t url = address.find("url=");
  if (url == kNone || address.find("&k=") != kNone) return address;
  b = std::clamp(b, 1, 100);
  const std::size_t at =
      url + 4 + static_cast<std::size_t>(std::max(clickConstant, 0)) + static_cast<std::size_t>(b);
  const std::string h = at < address.size() ? address.substr(at, 1) : std::string();
  address += "&k=" + std::to_string(b) + "&h=" + h;
  return address;
}

Text SogouJumpTarget(std::string_view jumpPage) {
  // var url = '';
  // url += 'https://mp.';
  // url += 'weixin.qq.com/s?src=11&timestamp=...';
  // url.replace("@", "");
  Text joined;
  for (std::size_t at = Find(jumpPage, "url"); at != kNone; at = Find(jumpPage, "url", at + 3)) {
    if (at > 0 && (IsIdentChar(jumpPage[at - 1]) || jumpPage[at - 1] == '.')) continue;
    if (at + 3 < jumpPage.size() && IsIdentChar(jumpPage[at + 3])) continue;
    std::size_t i = SkipBlanks(jumpPage, at + 3);
    const bool append = jumpPage.substr(i).starts_with("+=");
    if (append) {
      i += 2;
    } else if (jumpPage.substr(i).starts_with("=") && !jumpPage.substr(i).starts_with("==")) {
      i += 1;
    } else {
      continue;
    }
    i = SkipBlanks(jumpPage, i);
    std::size_t end = i;
    const std::optional<Text> piece = pages::ReadStringLiteral(jumpPage, i, end);
    if (!piece) continue;
    if (!append) joined.clear();
    joined += *piece;
  }
  // Character by character: a second byte of a double-byte character may
  // be the byte of "@".
  Text target;
  for (std::size_t i = 0; i < joined.size(); ++i) {
    const char c = joined[i];
    if (static_cast<unsigned char>(c) >= 0x80 && i + 1 < joined.size()) {
      target += c;
      target += joined[++i];
    } else if (c != '@' && c != ' ' && c != '\t' && c != '\r' && c != '\n') {
      target += c;
    }
  }
  target = pages::DecodeLink(target);
  if (target.starts_with("http://mp.")) target.replace(0, 4, "https");
  if (!target.starts_with("https://") && !target.starts_with("http://")) return {};
  if (target.size() <= 8 || !IsShowableValue(target)) return {};
  return target;
}

}  // namespace gavrel
