/*
 * Converts between Text, held as GB18030, and UTF-8, UTF-16 and any named charset. Each public
 * function sends its input through Convert, and so through ConvertCharset, with GB18030 on one
 * side. Every result that becomes Text passes through CutAtZero, so a zero byte produced by
 * decoding ends the Text there. DecodeCharset first tries the program's own forms and only then
 * the system's decoder.
 */
#include "text/codepage.h"

#include <string>
#include <utility>

#include "text/charset_convert.h"
#include "text/platform_charset.h"

namespace gavrel {
namespace {

using detail::Form;
using detail::Target;

std::string Convert(std::string_view input, Form from, Target target) {
  return detail::ConvertCharset(input, from, target);
}

// Text never holds a zero byte: a conversion result ends before its first one.
Text CutAtZero(std::string converted) {
  // For example, a converted "a\0b" becomes "a".
  const auto zero = converted.find('\0');
  if (zero != std::string::npos) converted.resize(zero);
  return converted;
}

std::string_view BeforeZero(std::string_view text) {
  // When there is no zero byte, find returns npos and substr keeps the whole view.
  return text.substr(0, text.find('\0'));
}

// Little-endian bytes of UTF-16 units, independent of the host's byte order.
std::string UnitsToLeBytes(std::u16string_view units) {
  std::string bytes;
  bytes.reserve(units.size() * 2);
  for (const char16_t u : units) {
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  return bytes;
}

}  // namespace

Bytes ToWideBytes(std::string_view text, bool dropTerminator) {
  const std::string_view content = BeforeZero(text);
  // Returns before conversion, so empty content gets no terminator, even when dropTerminator is
  // false.
  if (content.empty()) return {};
  const std::string wide = Convert(content, Form::kGb18030, Target::kUtf16Le);
  Bytes out(wide.begin(), wide.end());
  // The terminator is two zero bytes, which make one zero UTF-16 unit.
  if (!dropTerminator) {
    out.push_back(0);
    out.push_back(0);
  }
  return out;
}

Text WideToText(const Bytes& wide) {
  // Integer division drops an odd last byte.
  std::size_t units = wide.size() / 2;
  for (std::size_t i = 0; i < units; ++i) {
    // Only a zero unit on an even offset ends the text; a zero byte inside a nonzero unit, such as
    // 41 00, does not.
    if (wide[2 * i] == 0 && wide[2 * i + 1] == 0) {
      units = i;
      break;
    }
  }
  const std::string_view le(reinterpret_cast<const char*>(wide.data()), units * 2);
  return CutAtZero(Convert(le, Form::kUtf16Le, Target::kGb18030));
}

std::u16string TextToUtf16(std::string_view text) {
  const std::string le = Convert(text, Form::kGb18030, Target::kUtf16Le);
  std::u16string units(le.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    // Each unit is rebuilt from its low byte followed by its high byte, independent of the host's
    // byte order.
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(le[2 * i]) |
                                     (static_cast<unsigned char>(le[2 * i + 1]) << 8));
  }
  return units;
}

Text Utf16ToText(std::u16string_view units) {
  return CutAtZero(
      Convert(UnitsToLeBytes(units), Form::kUtf16Le, Target::kGb18030));
}

Text Utf8ToText(std::string_view utf8) {
  return CutAtZero(Convert(utf8, Form::kUtf8, Target::kGb18030));
}

Text Utf8ToText(std::u8string_view utf8) {
  return Utf8ToText(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}

std::string TextToUtf8(std::string_view text) {
  return CutAtZero(Convert(text, Form::kGb18030, Target::kUtf8));
}

std::optional<Text> DecodeCharset(const Bytes& bytes, std::string_view charset) {
  // An empty name would make iconv pick the locale's charset, and "//" suffixes
  // switch on iconv's own error handling; neither is a charset a page can mean.
  if (charset.empty() || charset.find('/') != std::string_view::npos ||
      charset.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view input(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Names this file's own tables know are converted here, so they give the same result on every
  // system; the system decoder handles only the rest.
  if (const std::optional<Form> form = detail::FormForCharset(charset)) {
    return CutAtZero(Convert(input, *form, Target::kGb18030));
  }
  // An empty optional here means the system also does not know the charset.
  std::optional<std::string> decoded = detail::DecodeSystemCharset(input, charset);
  if (!decoded) return std::nullopt;
  return CutAtZero(std::move(*decoded));
}

}  // namespace gavrel
