// ScriptEscape (text/escape.h) against a reference written from its header:
// escape() over the UTF-16 units, the apostrophe and U+2019 as "'", then the
// bracket, punctuation and prefix passes.
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/fuzz/fuzz_support.h"
#include "text/codepage.h"
#include "text/escape.h"
#include "text/primitives.h"

namespace gavrel::fuzz {
namespace {

void ReplaceAll(std::string& text, std::string_view find, std::string_view with) {
  std::string out;
  std::size_t pos = 0;
  for (std::size_t at = text.find(find); at != std::string::npos; at = text.find(find, pos)) {
    out.append(text, pos, at - pos);
    out += with;
    pos = at + find.size();
  }
  out.append(text, pos);
  text = out;
}

std::string RefEscape(std::string_view text, bool brackets, bool punctuation,
                      std::string_view prefix) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char16_t u : TextToUtf16(text)) {
    const bool plain = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                       (u >= '0' && u <= '9') || std::u16string_view(u"@*_+-./").find(u) !=
                                                     std::u16string_view::npos;
    if (u == u'\'' || u == 0x2019) {
      out += '\'';
    } else if (plain) {
      out += static_cast<char>(u);
    } else if (u < 0x100) {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
    } else {
      out += "%u";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(u >> shift) & 0xF];
    }
  }
  if (brackets) {
    for (const auto& [find, with] : {std::pair{"%7B", "{"}, {"%7D", "}"}, {"%5B", "["},
                                     {"%5D", "]"}, {"%28", "("}, {"%29", ")"}}) {
      ReplaceAll(out, find, with);
    }
  }
  if (punctuation) {
    for (const auto& [find, with] : {std::pair{"%3A", ":"}, {"%2C", ","}, {"%22", "\""}}) {
      ReplaceAll(out, find, with);
    }
  }
  if (prefix != "%u" && !TrimBothEnds(prefix).empty()) ReplaceAll(out, "%u", prefix);
  return out;
}

}  // namespace
}  // namespace gavrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gavrel::fuzz;
  FuzzedDataProvider in(data, size);
  const bool brackets = in.ConsumeBool();
  const bool punctuation = in.ConsumeBool();
  const std::string prefix = ConsumeText(in, 6);
  const std::string text = ConsumeText(in, 100);
  FUZZ_EXPECT_EQ(gavrel::ScriptEscape(text, brackets, punctuation, prefix),
                 RefEscape(text, brackets, punctuation, prefix));
  return 0;
}
