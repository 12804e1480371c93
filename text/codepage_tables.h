// text/codepage_tables.h
//
// Internal to the text toolkit: the GB18030, GBK and GB2312 code tables as
// glibc's iconv reads and writes those charsets, generated at build time by
// text/tablegen/codepage_tablegen.cpp on the build host. The program uses
// them on every system, so a page reads the same on Linux and on Windows
// (whose own code page 936 differs from glibc in over a hundred codes).
// Example: kGb18030TwoByte[TwoByteIndex(0xD6, 0xD0)] == 0x4E2D  (中)
#pragma once

#include <cstddef>
#include <cstdint>

namespace gavrel::detail {

// Two-byte codes: first byte 81-FE, second 40-FE (7F is never a character).
inline constexpr std::size_t kTwoByteCodes = 126 * 191;
[[nodiscard]] constexpr std::size_t TwoByteIndex(unsigned char lead, unsigned char trail) {
  return static_cast<std::size_t>(lead - 0x81) * 191 + (trail - 0x40);
}

// The code point of each two-byte code; 0 where the charset has none.
extern const std::uint32_t kGb18030TwoByte[kTwoByteCodes];
extern const std::uint32_t kGbkTwoByte[kTwoByteCodes];
extern const std::uint32_t kGb2312TwoByte[kTwoByteCodes];  // EUC-CN: A1-FE twice

// Four-byte GB18030 codes b0 b1 b2 b3 (81-FE, 30-39, 81-FE, 30-39) by their
// linear index ((b0-81)*10 + b1-30)*1260 + (b2-81)*10 + b3-30, in runs of
// codes whose code points rise with the index; sorted by linear index.
// Codes outside every run are not characters.
struct FourByteRun {
  std::uint32_t linear, codePoint, count;
};
extern const FourByteRun kGb18030FourByteRuns[];
extern const std::size_t kGb18030FourByteRunCount;

// Encoding is the reverse of decoding (a code point's two-byte code if it
// has one, else its four-byte code) except for the code points listed here,
// sorted: code is the bytes packed first byte highest, or 0 when the code
// point has no GB18030 form at all.
struct EncodeException {
  std::uint32_t codePoint, code;
};
extern const EncodeException kGb18030EncodeExceptions[];
extern const std::size_t kGb18030EncodeExceptionCount;

}  // namespace gavrel::detail
