// http/utf8_page.cpp
//
// The mapping of every BMP character to its GB18030 bytes is taken once from
// iconv itself (one conversion of all BMP characters in order, then split by
// GB18030's self-delimiting byte layout), so both paths agree by
// construction. Characters beyond the BMP use GB18030's linear four-byte
// formula. One pass decodes, through a small buffer, and stops at the first
// zero byte.
#include "http/utf8_page.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "http/utf8_wide.h"
#include "text/ascii.h"
#include "text/gb_codec.h"

namespace gavrel {
namespace {

// A table entry: the GB18030 bytes of one character in output order (first
// byte lowest), 1, 2 or 4 of them, or kUnmapped.
constexpr std::uint32_t kUnmapped = 0xFFFFFFFF;

[[gnu::always_inline]] inline unsigned LengthOf(std::uint32_t code) {
  if (code < 0x80) return 1;
  if (code <= 0xFFFF) return 2;
  return 4;
}

}  // namespace

namespace detail {

class BmpTable {
 public:
  // The process's one table, built on first use (thread-safe); never null.
  static const BmpTable* Get() {
    static const std::unique_ptr<BmpTable> table = Build();
    return table.get();
  }
  [[nodiscard]] std::uint32_t operator[](std::uint32_t cp) const { return codes_[cp]; }
  // The two GB18030 bytes (first byte lowest) of a character from U+0800 on
  // whose form is two bytes; 0 for every other entry (no two-byte form
  // begins with a zero byte), so one test sends the rest elsewhere.
  [[nodiscard]] std::uint16_t TwoBytesFrom0800(std::uint32_t cp) const { return twoBytes_[cp]; }
  // The wide decoder of runs of Chinese this processor has, or nullptr.
  [[nodiscard]] WideRunDecoder Wide() const { return wide_; }
  [[nodiscard]] const std::uint16_t* TwoBytes() const { return twoBytes_.data(); }

 private:
  // Each character's GB18030 code, as the program's own encoder gives it,
  // laid out in output order.
  static std::unique_ptr<BmpTable> Build() {
    auto table = std::make_unique<BmpTable>();
    table->codes_[0] = 0;
    for (std::uint32_t cp = 1; cp <= 0xFFFF; ++cp) {
      const std::uint32_t packed = Gb18030Code(cp);  // first byte highest
      std::uint32_t code = kUnmapped;
      if (packed != 0 && packed < 0x80) {
        code = packed;
      } else if (packed != 0 && packed <= 0xFFFF) {
        code = (packed >> 8) | ((packed & 0xFF) << 8);
        if (cp >= 0x800) table->twoBytes_[cp] = static_cast<std::uint16_t>(code);
      } else if (packed != 0) {
        code = (packed >> 24) | ((packed >> 8) & 0xFF00) | ((packed << 8) & 0xFF0000) | (packed << 24);
      }
      table->codes_[cp] = code;
    }
    return table;
  }

  std::array<std::uint32_t, 0x10000> codes_{};
  // Two zero entries past U+FFFF: the wide decoder reads four bytes at an
  // entry.
  std::array<std::uint16_t, 0x10000 + 2> twoBytes_{};
  WideRunDecoder wide_ = WideRunDecoderHere();
};

}  // namespace detail

namespace {

using detail::BmpTable;
using detail::WideRunDecoder;

// GB18030's four-byte form of a character beyond the BMP, in output order.
std::uint32_t Supplementary(std::uint32_t cp) {
  std::uint32_t linear = cp - 0x10000;
  std::uint32_t b4 = 0x30 + linear % 10;
  linear /= 10;
  std::uint32_t b3 = 0x81 + linear % 126;
  linear /= 126;
  std::uint32_t b2 = 0x30 + linear % 10;
  linear /= 10;
  std::uint32_t b1 = 0x90 + linear;
  return b1 | (b2 << 8) | (b3 << 16) | (b4 << 24);
}

// Bit 7 of each byte of a word.
constexpr std::uint64_t kTop = 0x8080808080808080ull;
constexpr std::uint64_t kOnes = 0x0101010101010101ull;

[[gnu::always_inline]] inline std::uint64_t Load8(const unsigned char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// True when the 8 bytes at p are all ASCII and none of them is zero.
[[gnu::always_inline]] inline bool PlainAsciiWord(const unsigned char* p) {
  const std::uint64_t w = Load8(p);
  // A byte of w - kOnes keeps bit 7 clear only when the byte was 01-80 (a
  // zero borrows); with w's own bit 7 clear too, the byte was 01-7F.
  return ((w | (w - kOnes)) & kTop) == 0;
}

[[gnu::always_inline]] inline bool Cont(unsigned char b) { return (b & 0xC0) == 0x80; }

// Writes the entry's bytes at o (always four stores: the output has room)
// and returns the position after its real length.
[[gnu::always_inline]] inline char* Put(char* o, std::uint32_t code) {
  const unsigned char bytes[4] = {
      static_cast<unsigned char>(code), static_cast<unsigned char>(code >> 8),
      static_cast<unsigned char>(code >> 16), static_cast<unsigned char>(code >> 24)};
  std::memcpy(o, bytes, 4);
  return o + LengthOf(code);
}

// The word reads below take the first byte in memory as the lowest.
static_assert(std::endian::native == std::endian::little);

// Two three-byte sequences in a row, read from the low six bytes of a word
// taken in memory order: lead bytes 1110xxxx, continuation bytes 10xxxxxx.
constexpr std::uint64_t kPairMask = 0xC0C0F0C0C0F0ull;
constexpr std::uint64_t kPairForm = 0x8080E08080E0ull;

// The code point of the three-byte sequence in the low three bytes of w.
[[gnu::always_inline]] inline std::uint32_t ThreeByteCode(std::uint64_t w) {
  return static_cast<std::uint32_t>(((w & 0x0F) << 12) | ((w >> 2) & 0xFC0) | ((w >> 16) & 0x3F));
}

// Chinese text comes in runs of three-byte characters whose GB18030 form is
// two bytes. They are taken here two at a time, from one eight-byte read
// that both checks the six bytes' form and gives both code points, while
// both stay in that common case; anything else (a four-byte GB18030 form, a
// character without one, an overlong form, a run's end) is left to the
// caller's one-character path. Reads at most eight bytes from p, never past
// stop; writes at most four bytes per pair.
[[gnu::always_inline]] inline void DecodeChinesePairs(const BmpTable& table, const unsigned char*& at,
                                                     const unsigned char* sliceEnd,
                                                     const unsigned char* stop, char*& to) {
  // Local copies: a store through the output (a char pointer) could alias
  // the caller's pointers, which the loop would then read again each time.
  const unsigned char* p = at;
  char* o = to;
  while (p < sliceEnd && stop - p >= 8) {
    const std::uint64_t w = Load8(p);
    if ((w & kPairMask) != kPairForm) break;
    const std::uint32_t first = ThreeByteCode(w);
    const std::uint32_t second = ThreeByteCode(w >> 24);
    // Below U+0800 a three-byte form is overlong: those entries are 0 too.
    const std::uint32_t a = table.TwoBytesFrom0800(first);
    const std::uint32_t b = table.TwoBytesFrom0800(second);
    if (a == 0 || b == 0) break;
    const std::uint32_t both = a | (b << 16);
    std::memcpy(o, &both, 4);
    o += 4;
    p += 6;
  }
  at = p;
  to = o;
}

// The output is made in a small buffer that stays in the cache and is
// appended to the result in blocks: a Text sized up front would be filled
// with zeros first, a pass over the whole page for nothing. Input is taken in
// slices short enough that a slice's output always fits the buffer: a byte
// of input gives at most two of output (a two-byte sequence four), and a
// step begun before the slice's end may run past it (sixteen bytes of ASCII
// at most); Put stores four bytes where it may keep fewer.
constexpr std::size_t kSlice = 4096;
constexpr std::size_t kOverrun = 16;
constexpr std::size_t kBlock = 2 * (kSlice + kOverrun) + 4;

enum class Step { kGoOn, kZero, kFail, kShort };

// Decodes the sequences that start in [p, sliceEnd) (the last may end before
// stop) into o; p and o are moved on. kZero when a zero byte ended the text,
// kFail on a sequence iconv must see, kShort (p at its lead byte) on a
// sequence that stop cuts short. Inlined into DecodeSlice, whose local
// copies p and o then are, so they stay in registers.
[[gnu::always_inline]] inline Step DecodeSliceFrom(const BmpTable& table, const unsigned char*& p,
                                                   const unsigned char* sliceEnd,
                                                   const unsigned char* stop, char*& o) {
  while (p < sliceEnd) {
    if (stop - p >= 16 && PlainAsciiWord(p)) {
      std::memcpy(o, p, 8);
      o += 8;
      p += 8;
      if (PlainAsciiWord(p)) {
        std::memcpy(o, p, 8);
        o += 8;
        p += 8;
      }
      continue;
    }
    if (stop - p >= 8 && PlainAsciiWord(p)) {
      std::memcpy(o, p, 8);
      o += 8;
      p += 8;
      continue;
    }
    const unsigned char b0 = *p;
    if (b0 < 0x80) {
      if (b0 == 0) return Step::kZero;
      *o++ = static_cast<char>(b0);
      ++p;
      continue;
    }
    if ((b0 & 0xF0) == 0xE0) {
      if (const WideRunDecoder wide = table.Wide()) {
        const detail::WideRunEnd end = wide(table.TwoBytes(), p, sliceEnd, stop, o);
        p = end.at;
        o = end.to;
      }
      DecodeChinesePairs(table, p, sliceEnd, stop, o);
      if (p >= sliceEnd) break;
      if ((*p & 0xF0) != 0xE0) continue;
      // One three-byte character; encoded surrogates find no entry in the
      // table.
      if (stop - p < 3) return Step::kShort;
      if (!Cont(p[1]) || !Cont(p[2])) return Step::kFail;
      const std::uint32_t cp = ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
      const std::uint32_t code = table[cp];
      if (cp < 0x800 || code == kUnmapped) return Step::kFail;
      o = Put(o, code);
      p += 3;
      continue;
    }
    std::uint32_t cp;
    unsigned n;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      if (stop - p < 2) return Step::kShort;
      if (!Cont(p[1])) return Step::kFail;
      cp = ((b0 & 0x1Fu) << 6) | (p[1] & 0x3Fu);
      n = 2;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      if (stop - p < 4) return Step::kShort;
      if (!Cont(p[1]) || !Cont(p[2]) || !Cont(p[3])) return Step::kFail;
      cp = ((b0 & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
      if (cp < 0x10000 || cp > 0x10FFFF) return Step::kFail;
      n = 4;
    } else {
      return Step::kFail;  // a continuation byte, C0, C1 or F5-FF where a character starts
    }
    const std::uint32_t code = cp <= 0xFFFF ? table[cp] : Supplementary(cp);
    if (code == kUnmapped) return Step::kFail;
    o = Put(o, code);
    p += n;
  }
  return Step::kGoOn;
}

// As DecodeSliceFrom, on local copies of p and o: a store through the output
// (a char pointer) could alias the caller's pointers, which the loop would
// then read again after every store.
Step DecodeSlice(const BmpTable& table, const unsigned char*& p, const unsigned char* sliceEnd,
                 const unsigned char* stop, char*& o) {
  const unsigned char* in = p;
  char* out = o;
  const Step step = DecodeSliceFrom(table, in, sliceEnd, stop, out);
  p = in;
  o = out;
  return step;
}

// The length of the sequence a lead byte begins, for a lead byte DecodeSlice
// has let through (two, three or four).
unsigned SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  return lead >= 0xE0 ? 3 : 2;
}

}  // namespace

bool IsUtf8Name(std::string_view charset) {
  return (charset.size() == 5 && StartsWithAsciiWord(charset, 0, "utf-8")) ||
         (charset.size() == 4 && StartsWithAsciiWord(charset, 0, "utf8"));
}

Utf8PageDecoder::Utf8PageDecoder(std::size_t expected) : table_(BmpTable::Get()) {
  // Chinese text shrinks (three bytes become two); markup keeps its size.
  // A page that grows is appended to beyond this.
  out_.reserve(expected);
}

void Utf8PageDecoder::Feed(std::span<const unsigned char> piece) {
  if (state_ != State::kGoing || piece.empty()) return;
  const unsigned char* p = piece.data();
  const unsigned char* const stop = p + piece.size();
  std::array<char, kBlock> block;
  if (carried_ > 0) {
    // The sequence the last piece cut short, completed from this one.
    const std::size_t need = SequenceLength(carry_[0]);
    while (carried_ < need && p < stop) carry_[carried_++] = *p++;
    if (carried_ < need) return;
    const unsigned char* c = carry_.data();
    char* o = block.data();
    const Step step = DecodeSlice(*table_, c, c + 1, c + carried_, o);
    carried_ = 0;
    if (step != Step::kGoOn) {  // a whole sequence cannot be short, nor a zero byte
      state_ = State::kFailed;
      return;
    }
    out_.append(block.data(), static_cast<std::size_t>(o - block.data()));
  }
  while (p < stop) {
    char* o = block.data();
    const unsigned char* sliceEnd = stop - p > static_cast<std::ptrdiff_t>(kSlice) ? p + kSlice : stop;
    const Step step = DecodeSlice(*table_, p, sliceEnd, stop, o);
    if (step == Step::kFail) {
      state_ = State::kFailed;
      return;
    }
    out_.append(block.data(), static_cast<std::size_t>(o - block.data()));
    if (step == Step::kZero) {
      state_ = State::kEnded;
      return;
    }
    if (step == Step::kShort) {
      // Fewer than four bytes: kept for the next piece.
      while (p < stop) carry_[carried_++] = *p++;
      return;
    }
  }
}

std::optional<Text> Utf8PageDecoder::Finish() && {
  if (state_ == State::kFailed || carried_ > 0) return std::nullopt;
  return std::move(out_);
}

std::optional<Text> DecodeUtf8Page(const Bytes& body) {
  Utf8PageDecoder decoder(body.size());
  decoder.Feed(body);
  return std::move(decoder).Finish();
}

}  // namespace gavrel
