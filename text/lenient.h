// text/lenient.h
//
// Internal to the text toolkit: the rules every conversion into the
// program's encodings follows when the input is bad. An invalid (or
// unconvertible) input sequence is dropped and U+FFFD written in its place
// (the euro sign for GBK's lone byte 0x80); how many bytes it spans follows
// the layout of the source charset; the rest converts.
// Example: ReplacementFor(SourceRule::kGb18030, "\x81\x30", 2).skip == 2
#pragma once

#include <cstddef>
#include <string_view>

namespace gavrel::detail {

// How many bytes a bad input sequence spans, by the layout of the source.
enum class SourceRule {
  kGb18030,  // GB18030 layout (also GBK, GB2312); the lone byte 0x80 is the euro sign
  kUnit16,   // two-byte code units (UTF-16, UCS-2)
  kUnit32,   // four-byte code units (UTF-32, UCS-4)
  kByte,     // anything else: drop one byte at a time
};

// The encodings this toolkit converts into; each knows its U+FFFD and euro.
enum class Target { kGb18030, kUtf16Le, kUtf8 };

// iconv's name for a target.
[[nodiscard]] const char* TargetName(Target target);

// The source rule that fits a charset name as a page or caller spells it.
[[nodiscard]] SourceRule RuleForCharset(std::string_view charset);

// What replaces one bad sequence, and how many input bytes it covers.
struct Replacement {
  std::size_t skip;
  bool euro;  // the lone byte 0x80 of GBK: the euro sign rather than U+FFFD
};

// The replacement for the bad sequence at in[0, left), left > 0. GB18030: a
// bad sequence with the shape of a whole character is dropped whole,
// otherwise only its first byte, so an ASCII byte after a broken lead byte
// survives. Two- and four-byte units: one unit (or what is left of one).
// Anything else: one byte.
[[nodiscard]] Replacement ReplacementFor(SourceRule rule, const unsigned char* in,
                                         std::size_t left);

// The bytes of U+FFFD (or of the euro sign) in target.
[[nodiscard]] std::string_view ReplacementBytes(Target target, bool euro);

}  // namespace gavrel::detail
