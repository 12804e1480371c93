// pages/markup.cpp
#include "pages/markup.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace gavrel::pages {
namespace {

// The most bytes a tag may span, "<" and ">" included. UpToClose stops looking at at + 2000, so an
// unclosed "<" in a long text costs a bounded scan.
constexpr std::size_t kLongestTag = 2000;

// The elements that article text and the pages' values use, in lower case.
constexpr std::string_view kElements[] = {
    "a",       "abbr",     "address", "article", "aside",    "audio",    "b",        "big",
    "blockquote", "body",  "br",      "button",  "canvas",   "caption",  "center",   "cite",
    "code",    "col",      "colgroup", "dd",     "del",      "details",  "dfn",      "div",
    "dl",      "dt",       "em",      "embed",   "figcaption", "figure", "font",     "footer",
    "form",    "h1",       "h2",      "h3",      "h4",       "h5",       "h6",       "head",
    "header",  "hr",       "html",    "i",       "iframe",   "img",      "input",    "ins",
    "kbd",     "label",    "legend",  "li",      "link",     "main",     "mark",     "meta",
    "mpprofile", "mpvoice", "nav",    "noscript", "object",  "ol",       "optgroup", "option",
    "p",       "param",    "picture", "pre",     "q",        "qqmusic",  "rp",       "rt",
    "ruby",    "s",        "samp",    "script",  "section",  "select",   "small",    "source",
    "span",    "strike",   "strong",  "style",   "sub",      "summary",  "sup",      "svg",
    "table",   "tbody",    "td",      "textarea", "tfoot",   "th",       "thead",    "title",
    "tr",      "u",        "ul",      "video",   "wbr",      "tt",       "var",      "time",
    "template",
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }
bool IsNameChar(char c) { return IsLetter(c) || (c >= '0' && c <= '9') || c == '-'; }

// A name holding "-" counts whatever it is, as custom elements do. Any other name is compared in
// lower case against kElements, so "<SPAN>" is an element and "<String>" is not.
bool IsElement(std::string_view name) {
  if (name.find('-') != std::string_view::npos) return true;
  std::string lower(name);
  for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return std::find(std::begin(kElements), std::end(kElements), lower) != std::end(kElements);
}

// The length up to and with the first ">" from `from`, counted from `at`;
// 0 when there is none within a tag's reach.
std::size_t UpToClose(std::string_view text, std::size_t at, std::size_t from) {
  // Scans from `from` up to at + kLongestTag. For "<br>" at 0, from is 3, the ">" is found there
  // and 4 is returned.
  const std::size_t limit = std::min(text.size(), at + kLongestTag);
  for (std::size_t i = from; i < limit; ++i) {
    if (text[i] == '>') return i + 1 - at;
  }
  return 0;
}

}  // namespace

std::size_t TagLength(std::string_view text, std::size_t at) {
  if (at + 1 >= text.size() || text[at] != '<') return 0;
  const std::string_view rest = text.substr(at);
  // A comment ends at the first "-->" found from offset 4, so the dashes of "<!--" itself never
  // close it: "<!---->" is 7 bytes long.
  if (rest.starts_with("<!--")) {
    const std::size_t close = rest.find("-->", 4);
    return close == std::string_view::npos || close + 3 > kLongestTag ? 0 : close + 3;
  }
  // "<!DOCTYPE ...>" and "<?xml ...>" run to the next ">", scanned from just after their second
  // byte.
  if ((rest[1] == '!' && rest.size() > 2 && IsLetter(rest[2])) || rest[1] == '?') {
    return UpToClose(text, at, at + 2);
  }
  std::size_t i = at + 1;
  if (text[i] == '/') ++i;
  if (i >= text.size() || !IsLetter(text[i])) return 0;
  const std::size_t nameStart = i;
  while (i < text.size() && IsNameChar(text[i])) ++i;
  const std::string_view name = text.substr(nameStart, i - nameStart);
  if (i >= text.size()) return 0;
  // Right after the name, only ">" or "/" following a known element makes a tag, so "List<String>"
  // keeps its "<String>".
  if (!IsBlank(text[i])) {
    return (text[i] == '>' || text[i] == '/') && IsElement(name) ? UpToClose(text, at, i) : 0;
  }
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i < text.size() && (text[i] == '>' || text[i] == '/')) {
    return IsElement(name) ? UpToClose(text, at, i) : 0;
  }
  // Any name: a tag when an attribute follows (name=), not words ("a<b and b>c").
  const std::size_t attribute = i;
  while (i < text.size() && (IsNameChar(text[i]) || text[i] == '_' || text[i] == ':')) ++i;
  // The attribute name must begin with a letter and be followed, blanks allowed, by "=". In "a<b
  // and b>c" the word "and" is followed by a blank and "b", so nothing is taken out.
  if (i == attribute || !IsLetter(text[attribute])) return 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i >= text.size() || text[i] != '=') return 0;
  return UpToClose(text, at, i);
}

Text StripTags(std::string_view text) {
  // With no "<" in it, the text is returned as it is, without a scan.
  if (text.find('<') == std::string_view::npos) return Text(text);
  Text out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // A byte of 0x80 or above opens a double-byte character. It is copied with the byte after it,
    // so that byte is never read as a "<". A lone such byte at the end is copied alone.
    if (static_cast<unsigned char>(c) >= 0x80) {
      const std::size_t n = i + 1 < text.size() ? 2 : 1;
      out.append(text.substr(i, n));
      i += n;
      continue;
    }
    if (c == '<') {
      if (const std::size_t tag = TagLength(text, i); tag > 0) {
        i += tag;
        continue;
      }
    }
    out += c;
    ++i;
  }
  return out;
}

}  // namespace gavrel::pages
