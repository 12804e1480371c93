// pages/value_decoding.cpp
#include "pages/value_decoding.h"

#include <array>
#include <string>

#include "text/codepage.h"
#include "text/primitives.h"

namespace gavrel::pages {
namespace {

bool IsHigh(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// Copies the double-byte character that begins with the high byte at i (a
// lead byte in the last position alone) and returns where the next begins.
// Its second byte may be any byte, a backslash or an ampersand included, so
// it is never read as the start of an escape.
std::size_t CopyDoubleByte(std::string_view text, std::size_t i, Text& out) {
  const std::size_t n = i + 1 < text.size() ? 2 : 1;
  out.append(text.substr(i, n));
  return i + n;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of count hex digits at text[at], or -1.
long HexValue(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return -1;
  long value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    int d = HexDigit(text[at + i]);
    if (d < 0) return -1;
    value = value * 16 + d;
  }
  return value;
}

// Collects UTF-16 units from \u escapes so that a surrogate pair written as
// two escapes becomes one character.
class Utf16Run {
 public:
  // A zero unit is left out: a zero byte never enters Text.
  void Add(char16_t unit) {
    if (unit != 0) units_.push_back(unit);
  }
  void FlushInto(Text& out) {
    if (units_.empty()) return;
    out += Utf16ToText(units_);
    units_.clear();
  }

 private:
  std::u16string units_;
};

}  // namespace

Text CodePointToText(char32_t cp) {
  if (cp == 0) return {};  // a zero byte never enters Text
  if (cp < 0x80) return Text(1, static_cast<char>(cp));
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return {};
  std::u16string units;
  if (cp >= 0x10000) {
    cp -= 0x10000;
    units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    units.push_back(static_cast<char16_t>(cp));
  }
  return Utf16ToText(units);
}

std::optional<Text> ReadStringLiteral(std::string_view text, std::size_t at, std::size_t& end) {
  if (at >= text.size() || (text[at] != '"' && text[at] != '\'')) return std::nullopt;
  const char quote = text[at];
  Text out;
  Utf16Run pending;
  std::size_t i = at + 1;
  while (i < text.size()) {
    const char c = text[i];
    if (IsHigh(c)) {
      pending.FlushInto(out);
      i = CopyDoubleByte(text, i, out);
      continue;
    }
    if (c == quote) {
      pending.FlushInto(out);
      end = i + 1;
      return out;
    }
    if (c == '\n' || c == '\r') return std::nullopt;
    if (c != '\\') {
      pending.FlushInto(out);
      out += c;
      ++i;
      continue;
    }
    // An escape.
    if (i + 1 >= text.size()) return std::nullopt;
    const char e = text[i + 1];
    if (e == 'u') {
      if (i + 2 < text.size() && text[i + 2] == '{') {
        std::size_t close = text.find('}', i + 3);
        if (close == std::string_view::npos || close - (i + 3) > 6 || close == i + 3) {
          return std::nullopt;
        }
        long cp = HexValue(text, i + 3, close - (i + 3));
        if (cp < 0) return std::nullopt;
        pending.FlushInto(out);
        out += CodePointToText(static_cast<char32_t>(cp));
        i = close + 1;
        continue;
      }
      long unit = HexValue(text, i + 2, 4);
      if (unit < 0) return std::nullopt;
      pending.Add(static_cast<char16_t>(unit));
      i += 6;
      continue;
    }
    pending.FlushInto(out);
    if (e == 'x') {
      long v = HexValue(text, i + 2, 2);
      if (v < 0) return std::nullopt;
      out += CodePointToText(static_cast<char32_t>(v));
      i += 4;
      continue;
    }
    if (IsHigh(e)) {  // a backslash before a double-byte character: the character
      const std::size_t n = i + 2 < text.size() ? 2 : 1;
      out.append(text.substr(i + 1, n));
      i += 1 + n;
      continue;
    }
    switch (e) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'v': out += '\v'; break;
      case '0': break;  // a zero byte never enters Text
      case '\n': break;  // a line continuation
      case '\r':
        if (i + 2 < text.size() && text[i + 2] == '\n') ++i;
        break;
      default: out += e; break;
    }
    i += 2;
  }
  return std::nullopt;
}

Text JsDecode(std::string_view text) {
  Text out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (IsHigh(c)) {
      i = CopyDoubleByte(text, i, out);
      continue;
    }
    if (c == '\\' && i + 3 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
      const long v = HexValue(text, i + 2, 2);
      if (v == 0x5c || v == 0x0d || v == 0x22 || v == 0x26 || v == 0x27 || v == 0x3c ||
          v == 0x3e || v == 0x0a) {
        out += static_cast<char>(v);
        i += 4;
        continue;
      }
    }
    out += c;
    ++i;
  }
  return out;
}

Text DecodeScriptEscapes(std::string_view text) {
  if (text.find('\\') == std::string_view::npos) return Text(text);
  Text out;
  out.reserve(text.size());
  Utf16Run pending;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (IsHigh(c)) {
      pending.FlushInto(out);
      i = CopyDoubleByte(text, i, out);
      continue;
    }
    const char e = c == '\\' && i + 1 < text.size() ? text[i + 1] : '\0';
    if (e == 'u') {
      const long unit = HexValue(text, i + 2, 4);
      if (unit >= 0) {
        pending.Add(static_cast<char16_t>(unit));
        i += 6;
        continue;
      }
    }
    pending.FlushInto(out);
    if (e == 'x') {
      const long v = HexValue(text, i + 2, 2);
      if (v >= 0) {
        out += CodePointToText(static_cast<char32_t>(v));
        i += 4;
        continue;
      }
    }
    const char plain = e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
    if (e == 'n' || e == 'r' || e == 't' || e == '\\' || e == '\'' || e == '"' || e == '/') {
      out += plain;
      i += 2;
      continue;
    }
    out += c;
    ++i;
  }
  pending.FlushInto(out);
  return out;
}

Text DecodeHtmlEntities(std::string_view text) {
  struct Named {
    std::string_view name;
    char32_t cp;
  };
  static constexpr std::array<Named, 8> kNamed = {{{"amp", '&'},
                                                   {"lt", '<'},
                                                   {"gt", '>'},
                                                   {"quot", '"'},
                                                   {"apos", '\''},
                                                   {"nbsp", ' '},
                                                   {"yen", 0xA5},
                                                   {"ensp", ' '}}};
  if (text.find('&') == std::string_view::npos) return Text(text);
  Text out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (IsHigh(c)) {
      i = CopyDoubleByte(text, i, out);
      continue;
    }
    if (c != '&') {
      out += c;
      ++i;
      continue;
    }
    const std::size_t semi = text.find(';', i + 1);
    if (semi == std::string_view::npos || semi - i > 12) {
      out += c;
      ++i;
      continue;
    }
    const std::string_view body = text.substr(i + 1, semi - i - 1);
    std::optional<char32_t> cp;
    if (body.size() >= 2 && body[0] == '#') {
      long v = -1;
      if (body[1] == 'x' || body[1] == 'X') {
        if (body.size() > 2 && body.size() <= 8) v = HexValue(body, 2, body.size() - 2);
      } else if (body.size() <= 8) {
        v = 0;
        for (char d : body.substr(1)) {
          if (d < '0' || d > '9') {
            v = -1;
            break;
          }
          v = v * 10 + (d - '0');
        }
      }
      if (v > 0 && v <= 0x10FFFF) cp = static_cast<char32_t>(v);
    } else {
      for (const Named& n : kNamed) {
        if (CompareText(body, n.name, false) == 0) cp = n.cp;
      }
    }
    if (!cp) {
      out += c;
      ++i;
      continue;
    }
    const Text decoded = CodePointToText(*cp);
    if (decoded.empty()) {
      out += c;
      ++i;
      continue;
    }
    out += decoded;
    i = semi + 1;
  }
  return out;
}

Text DecodeLink(std::string_view text) {
  Text out = ReplaceText(text, "\\x26amp;", "&", 1, std::nullopt, false);
  out = ReplaceText(out, "&amp;", "&", 1, std::nullopt, false);
  return ReplaceText(out, "\\x26", "&", 1, std::nullopt, false);
}

}  // namespace gavrel::pages
