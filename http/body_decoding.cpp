// http/body_decoding.cpp
#include "http/body_decoding.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

#include "http/utf8_page.h"
#include "regex/regex.h"
#include "text/ascii.h"
#include "text/codepage.h"
#include "text/primitives.h"

namespace gavrel {
namespace {

constexpr std::string_view kMetaCharsetPattern = "<meta.+?charset=[^\\w]?([-\\w]+)";
constexpr Pos kSearchedBytes = 1024;

// The decoder for a declared name. A page that declares GB2312 (in any
// letter case) is read as GBK, the superset that such pages really use and
// that Windows itself reads under that name: iconv's strict GB2312 would
// turn every character outside GB2312 into a replacement character.
std::string_view DecoderName(std::string_view charset) {
  return CompareText(charset, "gb2312", false) == 0 ? std::string_view("GBK") : charset;
}

// The body up to its first zero byte, as BytesToText gives it, copied in one
// block: a page of several hundred KB is taken this way on every visit.
Text PlainText(const Bytes& body) {
  if (body.empty()) return {};
  const auto* data = reinterpret_cast<const char*>(body.data());
  const void* zero = std::memchr(data, 0, body.size());
  const std::size_t size =
      zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - data) : body.size();
  return Text(data, size);
}

// What the body's head declares. Only the head of the plain conversion is
// searched; the whole of it is made only when it is the result, so a large
// page is not copied twice.
Text HeadCharset(const Bytes& body) {
  const std::size_t head = std::min<std::size_t>(body.size(), kSearchedBytes);
  std::string_view subject(reinterpret_cast<const char*>(body.data()), head);
  return DeclaredCharset(subject.substr(0, subject.find('\0')));
}

bool IsWordByte(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// The meta-charset pattern's first match read byte by byte, trying its
// start positions and its lazy repeat in the order the pattern does, for a
// text that holds only ASCII wherever the reading goes. nullopt as soon as
// the reading meets a byte above 0x7F: a character beyond ASCII can fold to
// a letter of the pattern or be taken whole by [^\w], so such a text is
// left to the pattern itself. Finding the declaration this way costs a
// small part of what compiling and running the pattern costs on every page.
std::optional<Text> AsciiDeclaredCharset(std::string_view text) {
  const auto byteAt = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const auto wordOrDash = [](unsigned char c) { return IsWordByte(c) || c == '-'; };
  for (std::size_t start = 0; start < text.size(); ++start) {
    // No byte of a character beyond ASCII is '<', so only the pattern's
    // own first character needs looking at here.
    if (text[start] != '<' || !StartsWithAsciiWord(text, start, "<meta")) continue;
    // ".+?" takes at least one character, never a line break.
    for (std::size_t at = start + 5; at < text.size(); ++at) {
      const unsigned char c = byteAt(at);
      if (c >= 0x80) return std::nullopt;
      if (c == '\n' || c == '\r') break;
      const std::size_t name = at + 1;
      if (!StartsWithAsciiWord(text, name, "charset=")) continue;
      const std::size_t value = name + 8;
      // "[^\w]?" takes one non-word character when the capture can follow
      // it, otherwise none; "([-\w]+)" then takes all it can.
      std::size_t from = value;
      if (value < text.size()) {
        if (byteAt(value) >= 0x80) return std::nullopt;
        if (!IsWordByte(byteAt(value)) && value + 1 < text.size()) {
          if (byteAt(value + 1) >= 0x80) return std::nullopt;
          if (wordOrDash(byteAt(value + 1))) from = value + 1;
        }
      }
      std::size_t end = from;
      while (end < text.size() && wordOrDash(byteAt(end))) ++end;
      if (end > from) return Text(text.substr(from, end - from));
    }
  }
  return Text();
}

}  // namespace

Text DeclaredCharset(std::string_view plain) {
  // Every match begins at a "<meta" (no other character folds to these
  // letters), so the pattern is asked only from the first one on: most pages
  // have none, and the rest have it near the top.
  const Text head = TextLeft(plain, kSearchedBytes);
  const Pos meta = FindText(head, "<meta", 1, true);
  if (meta < 1) return {};
  const std::string_view fromMeta = std::string_view(head).substr(static_cast<std::size_t>(meta - 1));
  if (std::optional<Text> found = AsciiDeclaredCharset(fromMeta)) return std::move(*found);
  // Only the first match counts: the search stops there.
  RegexObject regex;
  if (!regex.Create(kMetaCharsetPattern, fromMeta, /*caseSensitive=*/false, /*multiline=*/true,
                    /*global=*/false))
    return {};
  return regex.SubMatchText(1, 1);
}

Text DecodeBody(const Bytes& body) { return DecodeBody(body, nullptr); }

Text DecodeBody(const Bytes& body, Text* declared) {
  const Text charset = HeadCharset(body);
  if (declared != nullptr) *declared = charset;
  if (!charset.empty()) {
    if (std::optional<Text> decoded = DecodeBodyAs(body, charset)) return std::move(*decoded);
  }
  return PlainText(body);
}

std::optional<Text> DecodeBodyAs(const Bytes& body, std::string_view charset) {
  if (charset.empty() || charset == "gbk" || charset == "gb2312") return std::nullopt;
  if (IsUtf8Name(charset)) {
    if (std::optional<Text> fast = DecodeUtf8Page(body)) return fast;
  }
  return DecodeCharset(body, DecoderName(charset));
}

void BodyDecoder::Take(const Bytes& body) {
  if (!decided_) {
    // The search reads the first 1024 bytes: until they are in, a shorter
    // body may still be the whole page, decoded at the end.
    if (body.size() < kSearchedBytes) return;
    decided_ = true;
    charset_ = HeadCharset(body);
    if (IsUtf8Name(charset_)) utf8_.emplace(body.capacity());
  }
  if (utf8_ && body.size() > taken_) {
    utf8_->Feed(std::span<const unsigned char>(body).subspan(taken_));
  }
  taken_ = body.size();
}

void BodyDecoder::Reset() {
  taken_ = 0;
  decided_ = false;
  charset_.clear();
  utf8_.reset();
}

Text BodyDecoder::Finish(const Bytes& body, Text* declared) {
  if (!utf8_) {
    Reset();
    return DecodeBody(body, declared);  // short, or not declared as UTF-8
  }
  Take(body);
  std::optional<Text> fast = std::move(*utf8_).Finish();
  if (fast && declared != nullptr) *declared = charset_;
  Reset();
  if (fast) return std::move(*fast);
  // A sequence the fast decoder leaves (rare): the whole body by the usual
  // rules, which hand it to iconv.
  return DecodeBody(body, declared);
}

}  // namespace gavrel
