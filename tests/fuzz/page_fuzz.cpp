// The article page reader (pages/article_page.h), and the Sogou readers,
// over any bytes (the seeds
// are real layouts in the program's code page, GB18030): no crash,
// and every value it returns decoded and free of markup, each fit for its
// field (an original ID is an account's user name: letters, digits, "_" and
// "-", a letter first; numbers are digits, the permanent link is canonical).
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "pages/article_page.h"
#include "pages/markup.h"
#include "pages/sogou_page.h"
#include "tests/fuzz/fuzz_support.h"

namespace gavrel::fuzz {
namespace {

bool AllOf(std::string_view s, std::string_view allowed) {
  return s.find_first_not_of(allowed) == std::string_view::npos;
}

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// No markup tag and no escape, looked for at the characters of the text's
// double-byte walk (a backslash that is the second byte of a pair is part
// of a character): no tag (pages/markup.h; "List<String>" is text); no "&amp;",
// "&lt;", "&gt;", "&quot;" or "&#"; no "\x" with two hex digits or "\u" with
// four (what a script escape looks like; "\X" is no escape).
void CheckShowable(std::string_view field, std::string_view value) {
  const auto broken = [&](const char* what) {
    Broken(what, __FILE__, __LINE__, std::string(field) + " = " + Quoted(value));
  };
  for (std::size_t i = 0; i < value.size();
       i += static_cast<unsigned char>(value[i]) >= 0x80 && i + 1 < value.size() ? 2 : 1) {
    const std::string_view rest = value.substr(i);
    if (rest[0] == '<' && gavrel::pages::TagLength(value, i) > 0) broken("markup tag in a value");
    for (const std::string_view entity : {"&amp;", "&lt;", "&gt;", "&quot;", "&#"}) {
      if (rest.substr(0, entity.size()) == entity) broken("character reference in a value");
    }
    if (rest.size() >= 4 && rest.substr(0, 2) == "\\x" && IsHex(rest[2]) && IsHex(rest[3])) {
      broken("\\x escape in a value");
    }
    if (rest.size() >= 6 && rest.substr(0, 2) == "\\u" && IsHex(rest[2]) && IsHex(rest[3]) &&
        IsHex(rest[4]) && IsHex(rest[5])) {
      broken("\\u escape in a value");
    }
  }
  FUZZ_CHECK(gavrel::IsShowableValue(value), std::string(field) + " = " + Quoted(value));
}

void Check(std::string_view page, std::string_view address) {
  const gavrel::ArticlePage p = gavrel::ReadArticlePage(page, address);
  const std::pair<const char*, const gavrel::Text*> fields[] = {
      {"originalId", &p.originalId}, {"wechatNumber", &p.wechatNumber},
      {"nickname", &p.nickname},     {"title", &p.title},
      {"summary", &p.summary},       {"publishStamp", &p.publishStamp},
      {"biz", &p.biz},               {"mid", &p.mid},
      {"idx", &p.idx},               {"sn", &p.sn},
      {"itemShowType", &p.itemShowType}, {"msgLink", &p.msgLink},
      {"permanentLink", &p.permanentLink}, {"migrationTarget", &p.migrationTarget},
      {"reason", &p.reason}};
  for (const auto& [name, value] : fields) {
    CheckShowable(name, *value);
    FUZZ_CHECK(value->find('\0') == std::string::npos, name);
  }
  FUZZ_CHECK(p.originalId.empty() ||
                 (std::isalpha(static_cast<unsigned char>(p.originalId[0])) &&
                  AllOf(p.originalId,
                        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-")),
             Quoted(p.originalId));
  FUZZ_CHECK(AllOf(p.publishStamp, "0123456789"), Quoted(p.publishStamp));
  FUZZ_CHECK(AllOf(p.mid, "0123456789"), Quoted(p.mid));
  FUZZ_CHECK(AllOf(p.idx, "0123456789"), Quoted(p.idx));
  FUZZ_CHECK(AllOf(p.itemShowType, "0123456789"), Quoted(p.itemShowType));
  FUZZ_CHECK(AllOf(p.sn, "0123456789abcdef"), Quoted(p.sn));
  if (!p.permanentLink.empty()) {
    FUZZ_CHECK(p.permanentLink.rfind("https://mp.weixin.qq.com/s?__biz=", 0) == 0, Quoted(p.permanentLink));
    FUZZ_EXPECT_EQ(gavrel::CanonicalPermanentLink(p.permanentLink), p.permanentLink);
  }
  if (!p.biz.empty() && !p.mid.empty() && !p.idx.empty() && !p.sn.empty()) {
    FUZZ_EXPECT_EQ(p.permanentLink, gavrel::MakePermanentLink(p.biz, p.mid, p.idx, p.sn));
  }
  FUZZ_CHECK(!gavrel::PageKindName(p.kind).empty(), "kind without a name");
  // Pure: the same page reads the same.
  FUZZ_CHECK(gavrel::ReadArticlePage(page, address) == p, "a second reading differs");
}

// The Sogou readers (pages/sogou_page.h) over the same bytes: no crash, the
// first account's values showable, a jump target an http(s) address or
// nothing, the click parameters appended to what was made absolute.
void CheckSogou(std::string_view page, std::string_view address) {
  const gavrel::SogouResultPage r = gavrel::ReadSogouResultPage(page, address);
  CheckShowable("sogou nickname", r.nickname);
  CheckShowable("sogou wechatNumber", r.wechatNumber);
  FUZZ_CHECK(r.latestArticleHref.find("&amp;") == std::string::npos, Quoted(r.latestArticleHref));
  if (r.kind == gavrel::SogouPageKind::kAntiSpider) {
    FUZZ_CHECK(gavrel::IsSogouAntiSpider(page, address), "anti-spider kind without the page");
  }
  const gavrel::Text target = gavrel::SogouJumpTarget(page);
  FUZZ_CHECK(target.empty() || target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0,
             Quoted(target));
  // No "@" character is left (a double-byte character may end in the byte).
  for (std::size_t i = 0; i < target.size();
       i += static_cast<unsigned char>(target[i]) >= 0x80 && i + 1 < target.size() ? 2 : 1) {
    FUZZ_CHECK(target[i] != '@', Quoted(target));
  }
  if (!r.latestArticleHref.empty()) {
    const gavrel::Text jump = gavrel::SogouJumpAddress(r.latestArticleHref, r.clickConstant, 50);
    FUZZ_CHECK(jump.rfind("http", 0) == 0 || jump.empty(), Quoted(jump));
  }
}

}  // namespace
}  // namespace gavrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // A page reaches the reader as Text, which ends before any zero byte.
  bytes = bytes.substr(0, bytes.find('\0'));
  // Mostly the page alone; a first byte of 0x01 puts a verification address
  // in front of it.
  if (!bytes.empty() && bytes[0] == '\x01') {
    gavrel::fuzz::Check(bytes.substr(1), "https://mp.weixin.qq.com/mp/wappoc_appmsgcaptcha?x=1");
    gavrel::fuzz::CheckSogou(bytes.substr(1), "https://weixin.sogou.com/antispider/?from=x");
  } else {
    gavrel::fuzz::Check(bytes, {});
    gavrel::fuzz::CheckSogou(bytes, {});
  }
  return 0;
}
