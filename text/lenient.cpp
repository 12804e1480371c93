#include "text/lenient.h"

#include <string>

namespace gavrel::detail {
namespace {

bool InRange(unsigned char b, unsigned char lo, unsigned char hi) { return b >= lo && b <= hi; }

// GB18030 sequences are one byte (00-7F), two bytes (81-FE, then 40-7E or
// 80-FE) or four bytes (81-FE, 30-39, 81-FE, 30-39). A bad sequence that has
// the shape of a whole character is dropped whole; otherwise only its first
// byte goes, so an ASCII byte after a broken lead byte survives.
Replacement Gb18030Replacement(const unsigned char* in, std::size_t left) {
  const unsigned char b0 = in[0];
  if (b0 == 0x80) return {1, true};
  if (!InRange(b0, 0x81, 0xFE) || left < 2) return {1, false};
  const unsigned char b1 = in[1];
  if (InRange(b1, 0x40, 0x7E) || InRange(b1, 0x80, 0xFE)) return {2, false};
  if (!InRange(b1, 0x30, 0x39)) return {1, false};
  if (left == 2) return {2, false};  // a four-byte character cut off by the end
  if (!InRange(in[2], 0x81, 0xFE)) return {1, false};
  if (left == 3) return {3, false};
  if (!InRange(in[3], 0x30, 0x39)) return {1, false};
  return {4, false};
}

}  // namespace

Replacement ReplacementFor(SourceRule rule, const unsigned char* in, std::size_t left) {
  switch (rule) {
    case SourceRule::kGb18030:
      return Gb18030Replacement(in, left);
    case SourceRule::kUnit16:
      return {left < 2 ? left : 2, false};
    case SourceRule::kUnit32:
      return {left < 4 ? left : 4, false};
    case SourceRule::kByte:
    default:
      return {1, false};
  }
}

std::string_view ReplacementBytes(Target target, bool euro) {
  switch (target) {
    case Target::kGb18030:
      return euro ? std::string_view("\xA2\xE3") : std::string_view("\x84\x31\xA4\x37");
    case Target::kUtf16Le:
      return euro ? std::string_view("\xAC\x20", 2) : std::string_view("\xFD\xFF", 2);
    case Target::kUtf8:
    default:
      return euro ? std::string_view("\xE2\x82\xAC") : std::string_view("\xEF\xBF\xBD");
  }
}

namespace {

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

const char* TargetName(Target target) {
  switch (target) {
    case Target::kGb18030:
      return "GB18030";
    case Target::kUtf16Le:
      return "UTF-16LE";
    case Target::kUtf8:
    default:
      return "UTF-8";
  }
}

SourceRule RuleForCharset(std::string_view charset) {
  const std::string name = Upper(charset);
  const auto starts = [&name](std::string_view prefix) { return name.starts_with(prefix); };
  if (starts("UTF-16") || starts("UTF16") || starts("UCS-2") || starts("UCS2") ||
      name == "UNICODE" || starts("UNICODELITTLE") || starts("UNICODEBIG")) {
    return SourceRule::kUnit16;
  }
  if (starts("UTF-32") || starts("UTF32") || starts("UCS-4") || starts("UCS4")) {
    return SourceRule::kUnit32;
  }
  if (starts("GB") || name == "CP936" || name == "EUC-CN" || name == "EUCCN" ||
      name == "WINDOWS-936" || name == "MS936") {
    return SourceRule::kGb18030;
  }
  return SourceRule::kByte;
}

}  // namespace gavrel::detail
