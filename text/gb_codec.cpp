/*
 * Converts single characters between GB-family bytes and code points using generated tables, with
 * codes packed into a uint32 whose first byte is highest. Decoding reads the two-byte tables
 * directly, and for GB18030 four-byte codes it binary-searches the runs by linear index. Encoding
 * goes through one EncodeTable shared by Gb18030Code and AppendGb18030. That table keeps a direct
 * array for the BMP and sorted lookups for code points above it.
 */
#include "text/gb_codec.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "text/codepage_tables.h"

namespace gavrel::detail {
namespace {

bool InRange(unsigned char b, unsigned char lo, unsigned char hi) { return b >= lo && b <= hi; }

// Index of a four-byte code counted from 81 30 81 30 as 0, in mixed radix 126/10/126/10; bytes 81
// 30 82 35 give (0*126 + 1)*10 + 5 = 15. Callers check the byte ranges first.
std::uint32_t FourByteLinear(const unsigned char* in) {
  return ((static_cast<std::uint32_t>(in[0] - 0x81) * 10 + (in[1] - 0x30)) * 126 + (in[2] - 0x81)) *
             10 +
         (in[3] - 0x30);
}

// The four-byte code of a linear index, packed first byte highest.
std::uint32_t FourBytePacked(std::uint32_t linear) {
  // Inverse of FourByteLinear, last byte first: 15 gives 35, then 82, 30, 81, packed as
  // 0x81308235.
  const std::uint32_t b3 = 0x30 + linear % 10;
  linear /= 10;
  const std::uint32_t b2 = 0x81 + linear % 126;
  linear /= 126;
  const std::uint32_t b1 = 0x30 + linear % 10;
  linear /= 10;
  const std::uint32_t b0 = 0x81 + linear;
  return (b0 << 24) | (b1 << 16) | (b2 << 8) | b3;
}

// The four-byte runs ordered by code point, for encoding beyond the
// two-byte codes.
struct RunsByCodePoint {
  std::array<FourByteRun, 512> runs{};
  std::size_t count = 0;
};

// Every BMP code point's GB18030 code (packed, 0 for none), and for the
// planes above the few two-byte codes and the four-byte runs by code point;
// built once, on first use (a function-local static: thread-safe).
class EncodeTable {
 public:
  static const EncodeTable& Get() {
    // Behind a unique_ptr, the 0x10000-entry (256 KiB) array lives on the heap rather than in
    // static storage.
    static const std::unique_ptr<EncodeTable> table = std::make_unique<EncodeTable>();
    return *table;
  }

  EncodeTable() {
    // Copies at most 512 runs; later runs neither fill bmp_ nor join the search. A BMP slot is set
    // only while still 0, so the first run in table order wins.
    for (std::size_t i = 0; i < kGb18030FourByteRunCount && byCodePoint_.count < byCodePoint_.runs.size(); ++i) {
      const FourByteRun& r = kGb18030FourByteRuns[i];
      byCodePoint_.runs[byCodePoint_.count++] = r;
      for (std::uint32_t k = 0; k < r.count && r.codePoint + k < bmp_.size(); ++k) {
        if (bmp_[r.codePoint + k] == 0) bmp_[r.codePoint + k] = FourBytePacked(r.linear + k);
      }
    }
    // The source runs are ordered by linear index for DecodeGb; this copy is sorted by code point
    // for Code.
    std::sort(byCodePoint_.runs.begin(), byCodePoint_.runs.begin() + byCodePoint_.count,
              [](const FourByteRun& a, const FourByteRun& b) { return a.codePoint < b.codePoint; });
    // Walks down and overwrites, so the lowest of several two-byte codes for one point is kept,
    // and two-byte codes replace four-byte ones. Index 191 gives lead 0x82, trail 0x40.
    for (std::size_t i = kTwoByteCodes; i-- > 0;) {
      const std::uint32_t cp = kGb18030TwoByte[i];
      if (cp == 0) continue;
      const std::uint32_t code = (static_cast<std::uint32_t>(0x81 + i / 191) << 8) | (0x40 + i % 191);
      if (cp < bmp_.size()) {
        bmp_[cp] = code;
      } else {
        twoByteAbove_.push_back({cp, code});
      }
    }
    std::sort(twoByteAbove_.begin(), twoByteAbove_.end(),
              [](const EncodeException& a, const EncodeException& b) {
                return a.codePoint < b.codePoint || (a.codePoint == b.codePoint && a.code < b.code);
              });
    // Exceptions go in last and override earlier entries, including a code of 0 for a point glibc
    // cannot encode.
    for (std::size_t i = 0; i < kGb18030EncodeExceptionCount; ++i) {
      const EncodeException& e = kGb18030EncodeExceptions[i];
      if (e.codePoint < bmp_.size()) bmp_[e.codePoint] = e.code;
    }
  }

  // ASCII maps to itself, so U+0000 yields 0 like "no code". Above the BMP: exceptions, then
  // two-byte codes, then the nearest run starting at or below cp.
  [[nodiscard]] std::uint32_t Code(char32_t cp) const {
    if (cp < 0x80) return cp;
    if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
    if (cp < bmp_.size()) return bmp_[cp];
    if (cp > 0x10FFFF) return 0;
    const auto* end = kGb18030EncodeExceptions + kGb18030EncodeExceptionCount;
    const auto* e = std::lower_bound(
        kGb18030EncodeExceptions, end, static_cast<std::uint32_t>(cp),
        [](const EncodeException& x, std::uint32_t v) { return x.codePoint < v; });
    if (e != end && e->codePoint == cp) return e->code;
    const auto two = std::lower_bound(
        twoByteAbove_.begin(), twoByteAbove_.end(), static_cast<std::uint32_t>(cp),
        [](const EncodeException& x, std::uint32_t v) { return x.codePoint < v; });
    if (two != twoByteAbove_.end() && two->codePoint == cp) return two->code;
    const auto* runsEnd = byCodePoint_.runs.begin() + byCodePoint_.count;
    const auto* r = std::upper_bound(
        byCodePoint_.runs.begin(), runsEnd, static_cast<std::uint32_t>(cp),
        [](std::uint32_t v, const FourByteRun& x) { return v < x.codePoint; });
    if (r == byCodePoint_.runs.begin()) return 0;
    --r;
    if (cp - r->codePoint >= r->count) return 0;
    return FourBytePacked(r->linear + (cp - r->codePoint));
  }

 private:
  std::array<std::uint32_t, 0x10000> bmp_{};
  // Two-byte codes of characters beyond the BMP (FE51 and a few others),
  // sorted by code point, the lowest code first.
  std::vector<EncodeException> twoByteAbove_;
  RunsByCodePoint byCodePoint_;
};

}  // namespace

// Length 0 covers a bad lead byte, a missing trail, a trail in neither range, and a table entry of
// 0.
GbCharacter DecodeGb(GbTable table, const unsigned char* in, std::size_t left) {
  const unsigned char b0 = in[0];
  if (b0 < 0x80) return {b0, 1};
  if (!InRange(b0, 0x81, 0xFE) || left < 2) return {0, 0};
  const unsigned char b1 = in[1];
  if (InRange(b1, 0x40, 0xFE)) {
    const std::uint32_t* codes = table == GbTable::kGbk      ? kGbkTwoByte
                                 : table == GbTable::kGb2312 ? kGb2312TwoByte
                                                             : kGb18030TwoByte;
    const std::uint32_t cp = codes[TwoByteIndex(b0, b1)];
    return cp != 0 ? GbCharacter{cp, 2} : GbCharacter{0, 0};
  }
  if (table != GbTable::kGb18030 || !InRange(b1, 0x30, 0x39) || left < 4 ||
      !InRange(in[2], 0x81, 0xFE) || !InRange(in[3], 0x30, 0x39)) {
    return {0, 0};
  }
  const std::uint32_t linear = FourByteLinear(in);
  const auto* end = kGb18030FourByteRuns + kGb18030FourByteRunCount;
  // Stepping back from upper_bound gives the last run starting at or below linear; an index past
  // its count lies in a gap between runs.
  const auto* r = std::upper_bound(kGb18030FourByteRuns, end, linear,
                                   [](std::uint32_t v, const FourByteRun& x) { return v < x.linear; });
  if (r == kGb18030FourByteRuns) return {0, 0};
  --r;
  if (linear - r->linear >= r->count) return {0, 0};
  return {r->codePoint + (linear - r->linear), 4};
}

std::uint32_t Gb18030Code(char32_t codePoint) { return EncodeTable::Get().Code(codePoint); }

bool AppendGb18030(char32_t codePoint, std::string& out) {
  const std::uint32_t code = EncodeTable::Get().Code(codePoint);
  // U+0000 is the one code point with code 0 that is still written, as one zero byte.
  if (code == 0 && codePoint != 0) return false;
  // Two-byte codes have a lead of at least 0x81, so they exceed 0xFF; four-byte ones exceed
  // 0xFFFF.
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code <= 0xFFFF) {
    out.push_back(static_cast<char>(code >> 8));
    out.push_back(static_cast<char>(code & 0xFF));
  } else {
    out.push_back(static_cast<char>(code >> 24));
    out.push_back(static_cast<char>((code >> 16) & 0xFF));
    out.push_back(static_cast<char>((code >> 8) & 0xFF));
    out.push_back(static_cast<char>(code & 0xFF));
  }
  return true;
}

}  // namespace gavrel::detail
