// The text toolkit's primitives and marker helpers against plain reference
// versions written from their headers (text/primitives.h, text/markers.h):
// a character walk done one byte pair at a time, searches that try every
// character start, and the documented clamping of every argument. Any
// difference stops the run.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fuzz/fuzz_support.h"
#include "text/text.h"

namespace gavrel::fuzz {
namespace {

using Sv = std::string_view;

// A byte of 0x80 or above starts a double-byte character.
bool High(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// Length of the character at i in a walk: a high byte takes the next byte
// with it, unless it is the last byte.
std::size_t CharLen(Sv text, std::size_t i) { return High(text[i]) && i + 1 < text.size() ? 2 : 1; }

// Folds ASCII letters only; every other byte is unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Compares at a byte offset and is false when sub runs past the end. Folding applies to every
// byte, so the second byte of a pair in the 'A'..'Z' range is folded too.
bool EqualAt(Sv text, std::size_t at, Sv sub, bool fold) {
  if (at + sub.size() > text.size()) return false;
  for (std::size_t k = 0; k < sub.size(); ++k) {
    const char a = text[at + k];
    const char b = sub[k];
    if (fold ? Lower(a) != Lower(b) : a != b) return false;
  }
  return true;
}

// Positions are 1-based, and a start below 2 means 1. Gives -1 when the start lies past the end,
// so an empty text always gives -1. Otherwise an empty sub gives 1. The walk begins at byte
// start-1 and steps by characters from there. Example: text "ab" with an empty sub gives 1 for
// start 2 and -1 for start 3.
Pos RefFind(Sv text, Sv sub, Pos start, bool fold) {
  const Pos s = start < 2 ? 1 : start;
  const auto n = static_cast<Pos>(text.size());
  if (s > n) return -1;
  if (sub.empty()) return 1;
  for (auto i = static_cast<std::size_t>(s - 1); i < text.size(); i += CharLen(text, i)) {
    if (EqualAt(text, i, sub, fold)) return static_cast<Pos>(i) + 1;
  }
  return -1;
}

// Walks every character start from the first byte and keeps the last one where sub lies wholly
// before end. A limit below 2 finds nothing, and a limit past the end is cut to n+1. Example:
// "abab", sub "ab", limit 4 searches 3 bytes, so only position 1 qualifies.
Pos RefFindLast(Sv text, Sv sub, std::optional<Pos> limit, bool fold) {
  const auto n = static_cast<Pos>(text.size());
  Pos end = n + 1;  // occurrences must lie wholly before this 1-based position
  if (limit) {
    if (*limit < 2) return -1;
    end = std::min(*limit, n + 1);
  }
  const auto searched = static_cast<std::size_t>(end - 1);
  if (sub.empty()) return searched > 0 ? 1 : -1;
  Pos found = -1;
  for (std::size_t i = 0; i < text.size(); i += CharLen(text, i)) {
    if (i + sub.size() <= searched && EqualAt(text, i, sub, fold)) found = static_cast<Pos>(i) + 1;
  }
  return found;
}

// A start below 1 means 1. An empty text, an empty find, or a start past the end gives the text
// back unchanged. Bytes before the start are copied as they are. After a replacement the walk
// jumps past the found bytes, and a count of 0 or less replaces nothing. Example: "aaa", "a" to
// "b", start 2, count 1 gives "aba".
Text RefReplace(Sv text, Sv find, Sv with, Pos start, std::optional<Pos> count,
                bool caseSensitive) {
  const Pos s = start < 1 ? 1 : start;
  if (text.empty() || find.empty() || s > static_cast<Pos>(text.size())) return Text(text);
  // No count means no limit.
  Pos left = count ? *count : LLONG_MAX;
  Text out(text.substr(0, static_cast<std::size_t>(s - 1)));
  std::size_t i = static_cast<std::size_t>(s - 1);
  while (i < text.size()) {
    if (left > 0 && EqualAt(text, i, find, !caseSensitive)) {
      out += with;
      i += find.size();
      --left;
    } else {
      const std::size_t len = CharLen(text, i);
      out += text.substr(i, len);
      i += len;
    }
  }
  return out;
}

// An empty text gives no pieces, and an empty separator gives the whole text. The separator
// matches exactly, only at character starts. Example: "a,,b," with "," gives "a", "", "b": a
// trailing separator adds no empty piece, while a leading one gives an empty first piece.
std::vector<Text> RefSplit(Sv text, Sv separator) {
  std::vector<Text> pieces;
  if (text.empty()) return pieces;
  if (separator.empty()) return {Text(text)};
  std::size_t piece = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (EqualAt(text, i, separator, false)) {
      pieces.emplace_back(text.substr(piece, i - piece));
      i += separator.size();
      piece = i;
    } else {
      i += CharLen(text, i);
    }
  }
  if (piece < text.size()) pieces.emplace_back(text.substr(piece));
  return pieces;
}

// The characters of a walk from the first byte.
std::vector<Sv> Chars(Sv text) {
  std::vector<Sv> chars;
  for (std::size_t i = 0; i < text.size(); i += CharLen(text, i)) {
    chars.push_back(text.substr(i, CharLen(text, i)));
  }
  return chars;
}

// The blanks are the space and the pair A1 A1, the pair only when it is a whole character of the
// walk.
bool IsBlankChar(Sv c) { return c == " " || c == "\xA1\xA1"; }

// Trims whole characters, so an A1 byte that is the second byte of a pair is never taken as part
// of a blank.
Text RefTrimBothEnds(Sv text) {
  const std::vector<Sv> chars = Chars(text);
  std::size_t first = 0;
  std::size_t last = chars.size();
  while (first < last && IsBlankChar(chars[first])) ++first;
  while (last > first && IsBlankChar(chars[last - 1])) --last;
  Text out;
  for (std::size_t k = first; k < last; ++k) out += chars[k];
  return out;
}

Text RefRemoveSpaces(Sv text) {
  Text out;
  for (const Sv c : Chars(text)) {
    if (!IsBlankChar(c)) out += c;
  }
  return out;
}

// Raises only single-byte 'a'..'z'. Unlike the folding in EqualAt, both bytes of a pair stay
// untouched.
Text RefUpperCase(Sv text) {
  Text out;
  for (const Sv c : Chars(text)) {
    if (c.size() == 1 && c[0] >= 'a' && c[0] <= 'z') {
      out += static_cast<char>(c[0] - 'a' + 'A');
    } else {
      out += c;
    }
  }
  return out;
}

// Single-byte characters with their letters folded; pairs as they are.
Text Folded(Sv text) {
  Text out;
  for (const Sv c : Chars(text)) out += c.size() == 1 ? Text(1, Lower(c[0])) : Text(c);
  return out;
}

int Sign(int v) { return (v > 0) - (v < 0); }

// Compares bytes as unsigned values. When one text is a prefix of the other, the shorter comes
// first.
int RefCompareBytes(Sv a, Sv b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t k = 0; k < n; ++k) {
    const auto x = static_cast<unsigned char>(a[k]);
    const auto y = static_cast<unsigned char>(b[k]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Pairs are first mapped to single bytes. A pair led by A3 with a second byte from A1 to FE
// becomes that second byte minus 0x80, so A3 B1 gives 0x31, the digit 1. A few A1 pairs become
// space, '~' or '*'. Then come skipped blanks and \t..\r, one sign, and digits. "12abc" gives 12,
// and text with no digits gives 0.
std::int32_t RefTextToInt(Sv text) {
  Text plain;
  for (const Sv c : Chars(text)) {
    if (c.size() == 2) {
      const auto lead = static_cast<unsigned char>(c[0]);
      const auto second = static_cast<unsigned char>(c[1]);
      if (lead == 0xA3 && second >= 0xA1 && second <= 0xFE) {
        plain += static_cast<char>(second - 0x80);
        continue;
      }
      if (lead == 0xA1 && second == 0xA1) {
        plain += ' ';
        continue;
      }
      if (lead == 0xA1 && second == 0xAB) {
        plain += '~';
        continue;
      }
      if (lead == 0xA1 && (second == 0xEE || second == 0xEF)) {
        plain += '*';
        continue;
      }
    }
    plain += c;
  }
  std::size_t i = 0;
  while (i < plain.size() && (plain[i] == ' ' || (plain[i] >= '\t' && plain[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < plain.size() && (plain[i] == '+' || plain[i] == '-')) negative = plain[i++] == '-';
  long long value = 0;
  for (; i < plain.size() && plain[i] >= '0' && plain[i] <= '9'; ++i) {
    // Capping at 2^40 stops the value from overflowing. The clamp below then turns any long run of
    // digits into INT32_MAX, or INT32_MIN when negative.
    value = std::min<long long>(value * 10 + (plain[i] - '0'), 1LL << 40);
  }
  if (negative) value = -value;
  return static_cast<std::int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// kQuoteToken in either marker stands for a double quote. An empty right marker gives nothing. The
// text runs from just after the left marker, or from start itself when left is empty, up to the
// next right marker. Example: "x[a]y" with "[" and "]" from start 1 gives "a".
Text RefTextBetween(Sv text, Sv left, Sv right, Pos start, bool fold) {
  const Text l = RefReplace(left, kQuoteToken, "\"", 1, std::nullopt, true);
  const Text r = RefReplace(right, kQuoteToken, "\"", 1, std::nullopt, true);
  if (r.empty()) return {};
  const Pos p = RefFind(text, l, start, fold);
  if (p < 0) return {};
  const Pos from = l.empty() ? (start < 2 ? 1 : start) : p + static_cast<Pos>(l.size());
  const Pos q = RefFind(text, r, from, fold);
  if (q < 0) return {};
  return Text(text.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(q - from)));
}

// Trims only the plain space byte, so an A1 A1 pair at either end stays, unlike with
// RefTrimBothEnds.
Text RefTrimBlanks(Sv text) {
  const auto first = text.find_first_not_of(' ');
  if (first == Sv::npos) return {};
  return Text(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The 1-based start must lie inside the text and n must be positive. substr cuts n off at the end.
Text RefMid(Sv text, Pos start, Pos n) {
  if (start < 1 || start > static_cast<Pos>(text.size()) || n <= 0) return {};
  return Text(text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(n)));
}

// The range reaches zero and negative positions as well as positions past short texts.
Pos SmallPos(FuzzedDataProvider& in) { return in.ConsumeIntegralInRange<Pos>(-3, 80); }

// nullopt stands for no count given. The range -1 to 4 covers negative and zero counts.
std::optional<Pos> MaybeCount(FuzzedDataProvider& in) {
  if (in.ConsumeBool()) return std::nullopt;
  return in.ConsumeIntegralInRange<Pos>(-1, 4);
}

// Reads a text, two short texts of up to 6 bytes, a position, a length and a flag, then checks one
// of 14 functions against its reference.
void CheckOne(FuzzedDataProvider& in) {
  const std::string text = ConsumeText(in);
  const std::string sub = ConsumeText(in, 6);
  const std::string other = ConsumeText(in, 6);
  const Pos start = SmallPos(in);
  const Pos n = SmallPos(in);
  const bool flag = in.ConsumeBool();
  switch (in.ConsumeIntegralInRange(0, 13)) {
    case 0:
      FUZZ_EXPECT_EQ(FindText(text, sub, start, flag), RefFind(text, sub, start, flag));
      break;
    case 1: {
      // The limit is either absent or the same value as start.
      const std::optional<Pos> limit = in.ConsumeBool() ? std::nullopt : std::optional(start);
      FUZZ_EXPECT_EQ(FindTextLast(text, sub, limit, flag), RefFindLast(text, sub, limit, flag));
      break;
    }
    case 2: {
      const std::optional<Pos> count = MaybeCount(in);
      FUZZ_EXPECT_EQ(ReplaceText(text, sub, other, start, count, flag),
                     RefReplace(text, sub, other, start, count, flag));
      break;
    }
    case 3: {
      const std::vector<Text> want = RefSplit(text, sub);
      const TextList got = SplitText(text, sub);
      FUZZ_EXPECT_EQ(got.Size(), static_cast<Pos>(want.size()));
      for (std::size_t k = 0; k < want.size(); ++k) {
        FUZZ_EXPECT_EQ(got.Item(static_cast<Pos>(k) + 1), want[k]);
      }
      // Items are 1-based; index 0 and Size()+1 both give empty text.
      FUZZ_EXPECT_EQ(got.Item(0), Text());
      FUZZ_EXPECT_EQ(got.Item(got.Size() + 1), Text());
      break;
    }
    case 4:
      FUZZ_EXPECT_EQ(TrimBothEnds(text), RefTrimBothEnds(text));
      FUZZ_EXPECT_EQ(RemoveSpaces(text), RefRemoveSpaces(text));
      FUZZ_EXPECT_EQ(TrimBlanks(text), RefTrimBlanks(text));
      break;
    case 5:
      FUZZ_EXPECT_EQ(UpperCase(text), RefUpperCase(text));
      break;
    case 6: {
      // A case-sensitive compare must agree in sign with byte order. A folded compare must be 0
      // exactly when both texts fold alike.
      FUZZ_EXPECT_EQ(Sign(CompareText(text, sub, true)), RefCompareBytes(text, sub));
      FUZZ_EXPECT_EQ(CompareText(text, sub, false) == 0, Folded(text) == Folded(sub));
      // Folding never changes the answer between texts equal when folded.
      FUZZ_EXPECT_EQ(CompareText(text, UpperCase(text), false), 0);
      break;
    }
    case 7:
      FUZZ_EXPECT_EQ(TextToInt(text), RefTextToInt(text));
      break;
    case 8:
      FUZZ_EXPECT_EQ(TextBetween(text, sub, other, start, flag),
                     RefTextBetween(text, sub, other, start, flag));
      break;
    case 9: {
      // TextLeftOf gives the text before the first occurrence found from start, or empty when
      // there is none.
      const Pos p = RefFind(text, sub, start < 1 ? 1 : start, flag);
      const Text want = p < 0 ? Text() : Text(text.substr(0, static_cast<std::size_t>(p - 1)));
      FUZZ_EXPECT_EQ(TextLeftOf(text, sub, start, flag), want);
      break;
    }
    case 10: {
      const std::optional<Pos> limit = in.ConsumeBool() ? std::nullopt : std::optional(start);
      const Pos p = RefFindLast(text, sub, limit, flag);
      // TextRightOfLast gives the text after the last occurrence found before the limit.
      const Text want =
          p < 0 ? Text() : Text(text.substr(static_cast<std::size_t>(p - 1) + sub.size()));
      FUZZ_EXPECT_EQ(TextRightOfLast(text, sub, limit, flag), want);
      break;
    }
    case 11: {
      // Lengths and slices count bytes, not characters. A length of 0 or less gives empty text.
      FUZZ_EXPECT_EQ(TextLength(text), static_cast<Pos>(text.size()));
      FUZZ_EXPECT_EQ(TextLeft(text, n), n <= 0 ? Text() : Text(text.substr(0, static_cast<std::size_t>(n))));
      const Text right =
          n <= 0 ? Text()
                 : Text(text.substr(text.size() - std::min(text.size(), static_cast<std::size_t>(n))));
      FUZZ_EXPECT_EQ(TextRight(text, n), right);
      FUZZ_EXPECT_EQ(TextMid(text, start, n), RefMid(text, start, n));
      // The first byte as a signed char, so a high byte gives a negative number: 0xA1 gives -95.
      FUZZ_EXPECT_EQ(CharCode(text), text.empty() ? 0 : static_cast<int>(static_cast<signed char>(text[0])));
      FUZZ_EXPECT_EQ(BlankText(n), n < 1 ? Text() : Text(static_cast<std::size_t>(n), ' '));
      break;
    }
    case 12: {
      const std::string find2 = ConsumeText(in, 4);
      const std::string with2 = ConsumeText(in, 4);
      const std::optional<Pos> count = MaybeCount(in);
      Text want = Text(text);
      // ReplaceBatch treats a start of 0 as 1. The two pairs apply in order, the second to the
      // result of the first, and a pair with an empty find is skipped.
      const Pos from = start == 0 ? 1 : start;
      if (!sub.empty()) want = RefReplace(want, sub, other, from, count, flag);
      if (!find2.empty()) want = RefReplace(want, find2, with2, from, count, flag);
      FUZZ_EXPECT_EQ(ReplaceBatch(text, count, start, flag, sub, other, find2, with2), want);
      break;
    }
    case 13: {
      // Bytes: lengths and slices of a counted buffer with zero bytes.
      const Bytes bytes(text.begin(), text.end());
      // Bytes keep any zero bytes, so the length is the whole input.
      FUZZ_EXPECT_EQ(BytesLength(bytes), static_cast<Pos>(bytes.size()));
      const Bytes left = BytesLeft(bytes, n);
      FUZZ_EXPECT_EQ(left.size(), n <= 0 ? std::size_t{0} : std::min(bytes.size(), static_cast<std::size_t>(n)));
      const Bytes mid = BytesMid(bytes, start, n);
      // A start below 1 means 1, and a negative n takes nothing.
      const std::size_t from = static_cast<std::size_t>(start < 1 ? 1 : start) - 1;
      const std::size_t take = n < 0 ? 0 : static_cast<std::size_t>(n);
      const Bytes wantMid = from >= bytes.size()
                                ? Bytes()
                                : Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                        bytes.begin() + static_cast<std::ptrdiff_t>(
                                                            std::min(bytes.size(), from + take)));
      FUZZ_CHECK(mid == wantMid, "BytesMid at " + Quoted(start) + ", " + Quoted(n));
      FUZZ_CHECK(ConcatBytes(left, mid).size() == left.size() + mid.size(), "ConcatBytes");
      const Text plain = BytesToText(bytes);
      // Converting to text stops at the first zero byte.
      FUZZ_EXPECT_EQ(plain, Text(text.substr(0, text.find('\0'))));
      FUZZ_CHECK(TextToBytes(plain) == Bytes(plain.begin(), plain.end()), "TextToBytes");
      break;
    }
  }
}

}  // namespace
}  // namespace gavrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  gavrel::fuzz::CheckOne(in);
  return 0;
}
