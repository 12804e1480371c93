// pages/article_page.cpp
//
// ReadArticlePage: which readers to ask, in what order, and how their
// values become fields. Each reader fills only the fields still empty, so
// the order below is the order of trust:
//  1. today's and the classic script variables ("var user_name = ...",
//     "window.alias = ...") - the page's own declarations, first one wins;
//     a "var" counts only at the top level of a script (not the "var idx"
//     of a loop or a function body);
//  2. window.cgiDataNew, the only source on picture and text shares;
//  3. the "d." objects of 2018-19 video and picture pages;
//  4. the classic publish-time statement (var t="...",n="...",s="...");
//  5. the document head and profile (og: meta tags, the js_name link).
// The four parts of the permanent link are the exception: where the page's
// data object (window.cgiDataNew, or a "d." object's msg_link) carries all
// four, they win over loose declarations.
// Then the kind: article data (1-4) makes an article whatever words the
// page also holds; else the words of a non-article state; else the
// article's body elements; else an account's own page.
#include <array>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "pages/article_page.h"
#include "pages/field_checks.h"
#include "pages/markup.h"
#include "pages/page_states.h"
#include "pages/script_scope.h"
#include "pages/script_values.h"
#include "pages/value_decoding.h"
#include "text/codepage.h"
#include "text/markers.h"
#include "text/primitives.h"

namespace gavrel {
namespace {

using pages::ReadValueExpression;

// The fields while they are being gathered, before the checks.
struct Gathered {
  ArticlePage page;
  Text bizuin;  // a share's account (window.cgiDataNew)
  Text cgiMid, cgiIdx, cgiSn;  // window.cgiDataNew's other parts of the link
  Text dotLink;                // a "d." object's msg_link
  Text ogUrl;
  Text cgiLink;
  Text cgiTimeStamp;  // from window.cgiDataNew's create_time text, to the minute
  Text removedId;    // the account a removed page still names (window.cgiData)
  Text removedName;
};

Text Clean(std::string_view name, std::string_view value);

// Fills an empty field with value made fit for the field named as.
void Fill(Text& field, const std::optional<Text>& value, std::string_view as) {
  if (field.empty() && value) field = Clean(as, *value);
}

// var user_name = "gh_fe02be2b2ff0";
// window.alias = "xuanyuancoding" || "";
// var nickname = htmlDecode("轩辕的编程宇宙");
// var msg_title = 'AI编程害死我了'.html(false);
// var msg_desc = htmlDecode("");
// var ct = "1762747210";
// var create_time = "1762747210" * 1;
// var msg_link = "https://mp.weixin.qq.com/s/KDWh_qGpFN5Vu1TR9t30Mw";
// var biz = "MzIyNjMxOTY0NA==" || "";
// var mid = "2247504179" || "" || "";
// var sn = "" || "d196d09c958a5d6997e17e43629a1025" || "";
// var item_show_type = "0";
// var transferTargetLink = 'https://mp.weixin.qq.com/s...';
// window.ct = '1574952848' || '';  window.msg_title = 'threadlocal' || '';
Text* ScriptField(Gathered& g, std::string_view name) {
  ArticlePage& p = g.page;
  if (name == "user_name") return &p.originalId;
  if (name == "alias") return &p.wechatNumber;
  if (name == "nickname") return &p.nickname;
  if (name == "msg_title") return &p.title;
  if (name == "msg_desc") return &p.summary;
  if (name == "ct" || name == "create_time") return &p.publishStamp;
  if (name == "msg_link") return &p.msgLink;
  if (name == "biz") return &p.biz;
  if (name == "mid") return &p.mid;
  if (name == "idx") return &p.idx;
  if (name == "sn") return &p.sn;
  if (name == "item_show_type") return &p.itemShowType;
  if (name == "transferTargetLink") return &p.migrationTarget;
  return nullptr;
}

constexpr std::array<std::string_view, 14> kVarNames = {
    "user_name", "alias", "nickname", "msg_title", "msg_desc", "ct", "create_time",
    "msg_link", "biz", "mid", "idx", "sn", "item_show_type", "transferTargetLink"};
constexpr std::array<std::string_view, 6> kWindowNames = {
    "alias", "ct", "msg_title", "user_name", "cgiDataNew", "cgiData"};

// text without the tabs and line breaks (and blanks among them) at its
// ends: a profile block pads the nickname with them.
std::string_view TrimLineBreaks(std::string_view text) {
  constexpr std::string_view kWhite = " \t\r\n\f";
  const std::size_t first = text.find_first_not_of(kWhite);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kWhite) - first + 1);
}

// Every text field in the form the page shows: entity references undone
// (htmlDecode's work, and a browser's in attributes), tags taken out with
// their text kept ("<a class=...>图2</a>" is "图2"; "List<String>" is text),
// blanks at the ends trimmed, and dropped when an escape is still left.
Text Showable(std::string_view value) {
  Text decoded = TrimBothEnds(TrimLineBreaks(pages::StripTags(pages::DecodeHtmlEntities(value))));
  return IsShowableValue(decoded) ? decoded : Text();
}

// A candidate value made fit for the field it would fill, or "" when it
// cannot be that field. A declaration with no usable value ("var biz =
// null;" in library code, "var user_name = e.user_name") thus leaves the
// field open for a later source.
Text Clean(std::string_view name, std::string_view value) {
  if (value.empty()) return {};
  if (name == "user_name") return IsOriginalId(value) ? Text(value) : Text();
  if (name == "alias") return IsWechatNumber(value) ? Text(value) : Text();
  if (name == "ct" || name == "create_time" || name == "mid" || name == "idx" ||
      name == "item_show_type" || name == "ori_create_time") {
    return IsDigits(value) ? Text(value) : Text();
  }
  if (name == "biz" || name == "bizuin") return IsBiz(value) ? Text(value) : Text();
  if (name == "sn") return NormalSn(value);
  if (name == "msg_link" || name == "link" || name == "transferTargetLink") {
    Text link = Showable(pages::DecodeLink(value));
    return link.starts_with("http://") || link.starts_with("https://") ? link : Text();
  }
  return Showable(value);
}

// window.cgiDataNew = {
//   user_name: JsDecode('gh_fe02be2b2ff0'), nick_name: JsDecode('轩辕的编程宇宙'),
//   title: JsDecode('…'), desc: JsDecode(''), link: JsDecode('https://mp.weixin.qq.com/s/…'),
//   alias: JsDecode('xuanyuancoding'), ori_create_time: '1762747210' * 1,
//   bizuin: JsDecode('MzIyNjMxOTY0NA=='), mid: '2247504179' * 1, idx: '1' * 1,
//   sn: JsDecode('52c2c5acc9ff4567b10d1408a333693c'), item_show_type: '0' * 1, …
// Only top-level properties count: album entries further down repeat title
// and link.
constexpr std::array<std::string_view, 13> kCgiNames = {
    "user_name", "nick_name", "title",  "desc", "link",        "alias",         "ori_create_time",
    "bizuin",    "mid",       "idx",    "sn",   "create_time", "item_show_type"};

// create_time: JsDecode('2025-11-10 12:00') is the publish time as Beijing
// time (UTC+8) to the minute: its stamp in seconds, or "" when the text is
// not of that form.
Text BeijingTimeStamp(std::string_view text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0;
  char tail = 0;
  const std::string copy(text);
  if (std::sscanf(copy.c_str(), "%4d-%2d-%2d %2d:%2d%c", &y, &mo, &d, &h, &mi, &tail) != 5 ||
      y < 1970 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || h < 0 || mi < 0) {
    return {};
  }
  using namespace std::chrono;
  const year_month_day date{year{y}, month{static_cast<unsigned>(mo)},
                            day{static_cast<unsigned>(d)}};
  if (!date.ok()) return {};
  const long long seconds = sys_days{date}.time_since_epoch().count() * 86400LL + h * 3600LL +
                            mi * 60LL - 8 * 3600LL;
  return seconds > 0 ? std::to_string(seconds) : Text();
}

void ReadCgiDataNew(std::string_view text, std::size_t open, Gathered& g) {
  ArticlePage& p = g.page;
  pages::ScanObjectProperties(text, open, kCgiNames, [&](std::string_view name, std::size_t at) {
    const std::optional<Text> value = ReadValueExpression(text, at);
    Text* field = nullptr;
    if (name == "user_name") field = &p.originalId;
    if (name == "nick_name") field = &p.nickname;
    if (name == "title") field = &p.title;
    if (name == "desc") field = &p.summary;
    if (name == "link") field = &g.cgiLink;
    if (name == "alias") field = &p.wechatNumber;
    if (name == "ori_create_time") field = &p.publishStamp;
    if (name == "create_time") {
      if (g.cgiTimeStamp.empty() && value) g.cgiTimeStamp = BeijingTimeStamp(*value);
      return true;
    }
    if (name == "bizuin") field = &g.bizuin;
    if (name == "mid") field = &g.cgiMid;
    if (name == "idx") field = &g.cgiIdx;
    if (name == "sn") field = &g.cgiSn;
    if (name == "item_show_type") field = &p.itemShowType;
    if (field != nullptr) Fill(*field, value, name);
    return true;
  });
}

// window.cgiData = { del_reason_id: '10001', del_reason: '涉嫌过度营销、骚扰用户',
//                    user_name: 'gh_7aed10cde089', nick_name: '神光的编程秘籍' };
constexpr std::array<std::string_view, 3> kCgiDataNames = {"del_reason", "user_name",
                                                           "nick_name"};

void ReadCgiData(std::string_view text, std::size_t open, Gathered& g) {
  ArticlePage& p = g.page;  // the reason goes straight into the page
  pages::ScanObjectProperties(text, open, kCgiDataNames,
                              [&](std::string_view name, std::size_t at) {
                                const std::optional<Text> value =
                                    ReadValueExpression(text, at);
                                if (name == "del_reason") Fill(p.reason, value, name);
                                if (name == "user_name") Fill(g.removedId, value, name);
                                if (name == "nick_name") Fill(g.removedName, value, name);
                                return true;
                              });
}

std::size_t ObjectOpen(std::string_view text, std::size_t valueAt) {
  while (valueAt < text.size() && (text[valueAt] == ' ' || text[valueAt] == '\t' ||
                                   text[valueAt] == '\r' || text[valueAt] == '\n')) {
    ++valueAt;
  }
  return valueAt < text.size() && text[valueAt] == '{' ? valueAt : std::string_view::npos;
}

void ReadScriptVariables(std::string_view text, Gathered& g) {
  auto assign = [&](std::string_view name, std::size_t at) {
    Text* field = ScriptField(g, name);
    if (field == nullptr || !field->empty()) return true;
    Fill(*field, ReadValueExpression(text, at), name);
    return true;
  };
  // for (var idx = 0; idx < listLength; idx++)   (a picture share's swiper)
  // !function(){var biz = null; ...}();          (library code)
  // Neither is a value of the page.
  pages::ScriptScope scope(text);
  pages::ScanDeclarations(text, "var ", kVarNames, [&](std::string_view name, std::size_t at) {
    const Text* field = ScriptField(g, name);
    if (field == nullptr || !field->empty() || !scope.IsTopLevel(at)) return true;
    return assign(name, at);
  });
  bool cgiNewSeen = false, cgiSeen = false;
  pages::ScanDeclarations(text, "window.", kWindowNames, [&](std::string_view name, std::size_t at) {
    if (name == "cgiDataNew" || name == "cgiData") {
      bool& seen = name == "cgiDataNew" ? cgiNewSeen : cgiSeen;
      const std::size_t open = ObjectOpen(text, at);
      if (!seen && open != std::string_view::npos) {
        seen = true;
        if (name == "cgiDataNew") {
          ReadCgiDataNew(text, open, g);
        } else {
          ReadCgiData(text, open, g);
        }
      }
      return true;
    }
    return assign(name, at);
  });
}

// d.user_name = "gh_8210a5250940"; d.nick_name = "…"; d.title = "…";
// d.ct = "1524926195"; d.msg_link = "http://mp.weixin.qq.com/s?__biz=…\x26amp;mid=…";
constexpr std::array<std::string_view, 6> kDotNames = {"user_name", "nick_name", "title",
                                                       "ct",        "msg_link",  "desc"};

void ReadDotObject(std::string_view text, Gathered& g) {
  ArticlePage& p = g.page;
  pages::ScanDeclarations(text, "d.", kDotNames, [&](std::string_view name, std::size_t at) {
    const std::optional<Text> value = ReadValueExpression(text, at);
    if (name == "user_name") Fill(p.originalId, value, name);
    if (name == "nick_name") Fill(p.nickname, value, name);
    if (name == "title") Fill(p.title, value, name);
    if (name == "desc") Fill(p.summary, value, name);
    if (name == "ct") Fill(p.publishStamp, value, name);
    if (name == "msg_link") {
      Fill(p.msgLink, value, name);
      Fill(g.dotLink, value, name);
    }
    return true;
  });
}

// <meta property="og:title" content="AI编程害死我了" />
// The content attribute of the first tag carrying the property.
std::optional<Text> MetaContent(std::string_view text, std::string_view property) {
  Text marker = "property=\"";
  marker += property;
  marker += '"';
  const Pos at = FindText(text, marker);
  if (at < 0) return std::nullopt;
  const std::size_t from = static_cast<std::size_t>(at - 1);
  const std::size_t close = text.find('>', from);
  if (close == std::string_view::npos) return std::nullopt;
  const std::string_view tag = text.substr(from, close - from);
  const std::size_t content = tag.find("content=\"");
  if (content == std::string_view::npos) return std::nullopt;
  const std::size_t start = content + 9;
  const std::size_t end = tag.find('"', start);
  if (end == std::string_view::npos) return std::nullopt;
  // Attributes have been seen with "\x26quot;" inside, and a text share's
  // og:title with its line breaks as "\n": the script escapes are undone
  // here, entity references with every other field's at the end.
  return pages::DecodeScriptEscapes(tag.substr(start, end - start));
}

// <a … id="js_name"> 轩辕的编程宇宙 </a>
// <strong class="profile_nickname">共产党员</strong>   (classic)
std::optional<Text> ProfileName(std::string_view text) {
  Pos at = FindText(text, "id=\"js_name\"");
  if (at < 0) at = FindText(text, "class=\"profile_nickname\"");
  if (at < 0) return std::nullopt;
  const std::size_t gt = text.find('>', static_cast<std::size_t>(at));
  if (gt == std::string_view::npos) return std::nullopt;
  const std::size_t lt = text.find('<', gt);
  if (lt == std::string_view::npos || lt - gt > 400) return std::nullopt;
  return TrimBothEnds(text.substr(gt + 1, lt - gt - 1));
}

// <label class="profile_meta_label">微信号</label>
// <span class="profile_meta_value">gcdyweixin</span>
std::optional<Text> ProfileWechatNumber(std::string_view text) {
  static const Text label = Utf8ToText(u8"profile_meta_label\">微信号</label>");
  const Pos at = FindText(text, label);
  if (at < 0) return std::nullopt;
  const std::string_view rest = text.substr(static_cast<std::size_t>(at - 1));
  const std::size_t value = rest.find("profile_meta_value\">");
  if (value == std::string_view::npos || value > 200) return std::nullopt;
  const std::size_t start = value + 20;
  const std::size_t end = rest.find('<', start);
  if (end == std::string_view::npos) return std::nullopt;
  return TrimBothEnds(rest.substr(start, end - start));
}

void ReadDocumentHead(std::string_view text, Gathered& g) {
  ArticlePage& p = g.page;
  if (p.wechatNumber.empty()) {
    if (auto number = ProfileWechatNumber(text); number && IsWechatNumber(*number)) {
      p.wechatNumber = *number;
    }
  }
  if (p.title.empty()) Fill(p.title, MetaContent(text, "og:title"), "title");
  if (p.summary.empty()) Fill(p.summary, MetaContent(text, "og:description"), "desc");
  if (p.nickname.empty()) Fill(p.nickname, ProfileName(text), "nickname");
  Fill(g.ogUrl, MetaContent(text, "og:url"), "link");
}

// var t="1563516284",n="1563438309",s="2019-07-18";   (2018-19)
// var t="1609560848",n="1608818529",i="2020-12-24";   (late 2020)
// n is the publish stamp.
std::optional<Text> ClassicStamp(std::string_view text) {
  Pos from = 1;
  while (true) {
    const Pos at = FindText(text, "\",n=\"", from);
    if (at < 0) return std::nullopt;
    from = at + 5;
    const std::size_t start = static_cast<std::size_t>(at - 1) + 5;
    const std::size_t end = text.find('"', start);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view stamp = text.substr(start, end - start);
    const std::string_view after = text.substr(end);
    if (IsDigits(stamp) && (after.starts_with("\",s=\"") || after.starts_with("\",i=\""))) {
      return Text(stamp);
    }
  }
}

// The four parts of the permanent link, and the link.
void Finish(Gathered& g) {
  ArticlePage& p = g.page;
  const std::optional<PermanentLinkParts> fromDot =
      g.dotLink.empty() ? std::nullopt : SplitPermanentLink(g.dotLink);
  if (!MakePermanentLink(g.bizuin, g.cgiMid, g.cgiIdx, g.cgiSn).empty()) {
    p.biz = g.bizuin;
    p.mid = g.cgiMid;
    p.idx = g.cgiIdx;
    p.sn = g.cgiSn;
  } else if (fromDot) {
    p.biz = fromDot->biz;
    p.mid = fromDot->mid;
    p.idx = fromDot->idx;
    p.sn = fromDot->sn;
  } else {
    for (auto [field, data] : {std::pair{&p.biz, &g.bizuin}, std::pair{&p.mid, &g.cgiMid},
                               std::pair{&p.idx, &g.cgiIdx}, std::pair{&p.sn, &g.cgiSn}}) {
      if (field->empty()) *field = *data;
    }
  }
  if (p.msgLink.empty()) p.msgLink = g.cgiLink;
  p.permanentLink = MakePermanentLink(p.biz, p.mid, p.idx, p.sn);
  // Otherwise a link of the page in the permanent form gives all four.
  for (const Text* link : {&p.msgLink, &g.cgiLink, &g.ogUrl}) {
    if (!p.permanentLink.empty()) break;
    if (auto parts = SplitPermanentLink(*link)) {
      p.biz = parts->biz;
      p.mid = parts->mid;
      p.idx = parts->idx;
      p.sn = parts->sn;
      p.permanentLink = MakePermanentLink(p.biz, p.mid, p.idx, p.sn);
    }
  }
}

// Whether the page carries an article's own data: a title, a summary, a
// publish stamp, an item_show_type, a part of a permanent link or the page's link,
// from its script (not from the head, which an account's page has too).
bool HasArticleData(const Gathered& g) {
  const ArticlePage& p = g.page;
  for (const Text* value : {&p.title, &p.summary, &p.publishStamp, &p.itemShowType, &p.msgLink, &p.biz,
                            &p.mid, &p.idx, &p.sn, &g.bizuin, &g.cgiMid, &g.cgiIdx, &g.cgiSn,
                            &g.cgiLink, &g.cgiTimeStamp}) {
    if (!value->empty()) return true;
  }
  return false;
}

// The article's body elements, as attributes of a tag:
// <div class="rich_media_content" id="js_content">. A script that only
// names them (getElementById("js_content")) does not count.
bool HasArticleElements(std::string_view text) {
  for (std::string_view marker : {" id=\"js_content\"", " class=\"rich_media_content"}) {
    if (text.find(marker) != std::string_view::npos) return true;
  }
  return false;
}

PageKind KindOf(std::string_view text, std::string_view finalAddress, bool hasData,
                const ArticlePage& p) {
  // A verification address is a wall whatever the page holds.
  const PageKind byAddress = pages::DetectPageState({}, finalAddress);
  if (byAddress != PageKind::kNotArticle) return byAddress;
  if (hasData) return PageKind::kArticle;
  const PageKind state = pages::DetectPageState(text, finalAddress);
  if (state != PageKind::kNotArticle) return state;
  if (HasArticleElements(text)) return PageKind::kArticle;
  if (pages::IsAccountPageAddress(finalAddress) || !p.originalId.empty() ||
      !p.nickname.empty() || !p.wechatNumber.empty()) {
    return PageKind::kAccountPage;
  }
  return PageKind::kNotArticle;
}

}  // namespace

bool IsShowableValue(std::string_view value) {
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      ++i;
      continue;
    }
    if (c == '<' && pages::TagLength(value, i) > 0) return false;
    if (c == '&') {
      const std::string_view rest = value.substr(i + 1);
      for (std::string_view e : {"amp;", "lt;", "gt;", "quot;", "#"}) {
        if (rest.starts_with(e)) return false;
      }
    }
    if (c == '\\' && i + 1 < value.size() &&
        std::string_view("xunrt\"'/").find(value[i + 1]) != std::string_view::npos) {
      return false;
    }
  }
  return true;
}

ArticlePage ReadArticlePage(std::string_view text, std::string_view finalAddress) {
  Gathered g;
  ArticlePage& p = g.page;
  ReadScriptVariables(text, g);
  // The "d." objects, where the script variables leave the account or the
  // title open, or no data object gives the permanent link's parts.
  if (p.originalId.empty() || p.title.empty() ||
      MakePermanentLink(g.bizuin, g.cgiMid, g.cgiIdx, g.cgiSn).empty()) {
    ReadDotObject(text, g);
  }
  if (p.publishStamp.empty()) Fill(p.publishStamp, ClassicStamp(text), "ct");
  if (p.publishStamp.empty()) p.publishStamp = g.cgiTimeStamp;
  const bool hasData = HasArticleData(g);
  ReadDocumentHead(text, g);
  Finish(g);

  // A removed page names its account in window.cgiData instead.
  p.kind = KindOf(text, finalAddress, hasData, p);
  if (p.kind != PageKind::kMigrated) p.migrationTarget.clear();
  if (p.kind != PageKind::kViolation) p.reason.clear();
  if (p.kind != PageKind::kArticle) {
    if (p.originalId.empty() && IsOriginalId(g.removedId)) p.originalId = g.removedId;
    if (p.nickname.empty()) p.nickname = Showable(g.removedName);
  }
  return p;
}

std::string_view PageKindName(PageKind kind) {
  switch (kind) {
    case PageKind::kArticle: return "ok";
    case PageKind::kDeleted: return "deleted";
    case PageKind::kViolation: return "violation";
    case PageKind::kUnavailable: return "unavailable";
    case PageKind::kExpired: return "expired";
    case PageKind::kComplaint: return "complaint";
    case PageKind::kMigrated: return "migrated";
    case PageKind::kAccountBlocked: return "account_blocked";
    case PageKind::kSendFailed: return "send_failed";
    case PageKind::kSystemError: return "system_error";
    case PageKind::kTooFrequent: return "too_frequent";
    case PageKind::kVerificationWall: return "verification_wall";
    case PageKind::kAccountPage: return "account_page";
    case PageKind::kNotArticle: return "not_article";
  }
  return "not_article";
}

}  // namespace gavrel
