/*
 * Converts a whole byte string from one charset form into a target, one character at a time.
 * ConvertCharset copies runs of bytes below 80 in a single step; otherwise Read decodes one
 * character by the form's own rule and AppendCodePoint writes it in the target. When either step
 * fails, ReplacementFor, under the rule RuleOf picks for the form, decides how many input bytes to
 * skip and whether the replacement is the euro sign, and ReplacementBytes supplies the target's
 * bytes for it. FormForCharset maps a charset name, in any letter case, to a form, or to nothing
 * when the name is not listed.
 */
#include "text/charset_convert.h"

#include <cstddef>
#include <cstdint>

#include "text/gb_codec.h"

namespace gavrel::detail {
namespace {

// A continuation byte has 10 as its top two bits, 80 to BF.
bool Cont(unsigned char b) { return (b & 0xC0) == 0x80; }

// The result of reading one character; a zero length tells ConvertCharset to use a replacement
// instead.
struct Character {
  char32_t codePoint;
  std::size_t length;  // 0: no character here
};

// One UTF-8 character: shortest form only, no surrogates, at most U+10FFFF.
Character ReadUtf8(const unsigned char* in, std::size_t left) {
  const unsigned char b0 = in[0];
  if (b0 < 0x80) return {b0, 1};
  // C0 and C1 are left out because they could only start overlong forms of code points below 80;
  // for example C2 A9 gives (0x02 << 6) | 0x29 = U+00A9.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (left < 2 || !Cont(in[1])) return {0, 0};
    return {((b0 & 0x1Fu) << 6) | (in[1] & 0x3Fu), 2};
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (left < 3 || !Cont(in[1]) || !Cont(in[2])) return {0, 0};
    const char32_t cp = ((b0 & 0x0Fu) << 12) | ((in[1] & 0x3Fu) << 6) | (in[2] & 0x3Fu);
    // Below 0x800 the three-byte form is overlong (E0 80 to E0 9F), and D800 to DFFF are
    // surrogates, which UTF-8 may not carry.
    if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
    return {cp, 3};
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (left < 4 || !Cont(in[1]) || !Cont(in[2]) || !Cont(in[3])) return {0, 0};
    const char32_t cp = ((b0 & 0x07u) << 18) | ((in[1] & 0x3Fu) << 12) |
                        ((in[2] & 0x3Fu) << 6) | (in[3] & 0x3Fu);
    // Catches overlong F0 80 to F0 8F and everything from F4 90 upward, which is past U+10FFFF.
    if (cp < 0x10000 || cp > 0x10FFFF) return {0, 0};
    return {cp, 4};
  }
  // 80 to C1 and F5 to FF never start a character.
  return {0, 0};
}

char32_t Unit(const unsigned char* in, bool bigEndian) {
  // For the bytes 2D 4E, little-endian gives 0x4E2D and big-endian gives 0x2D4E.
  return bigEndian ? (char32_t{in[0]} << 8) | in[1] : (char32_t{in[1]} << 8) | in[0];
}

// One UTF-16 character: a unit, or a high and a low surrogate.
Character ReadUtf16(const unsigned char* in, std::size_t left, bool bigEndian) {
  if (left < 2) return {0, 0};
  const char32_t u = Unit(in, bigEndian);
  if (u < 0xD800 || u > 0xDFFF) return {u, 2};
  // A low surrogate with no high one before it, or a high surrogate with fewer than four bytes
  // left, is not a character.
  if (u > 0xDBFF || left < 4) return {0, 0};
  const char32_t low = Unit(in + 2, bigEndian);
  if (low < 0xDC00 || low > 0xDFFF) return {0, 0};
  // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  return {0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00), 4};
}

Character Read(Form form, const unsigned char* in, std::size_t left) {
  switch (form) {
    case Form::kGb18030:
    case Form::kGbk:
    case Form::kGb2312: {
      // The three GB forms share one decoder and differ only in the table it looks codes up in.
      const GbTable table = form == Form::kGbk      ? GbTable::kGbk
                            : form == Form::kGb2312 ? GbTable::kGb2312
                                                    : GbTable::kGb18030;
      const GbCharacter c = DecodeGb(table, in, left);
      return {c.codePoint, c.length};
    }
    case Form::kUtf8:
      return ReadUtf8(in, left);
    case Form::kUtf16Le:
      return ReadUtf16(in, left, false);
    case Form::kUtf16Be:
    default:
      return ReadUtf16(in, left, true);
  }
}

// The rule for skipping a bad sequence: all three GB forms use the GB18030 rule, the UTF-16 forms
// skip by units and UTF-8 skips by bytes.
SourceRule RuleOf(Form form) {
  switch (form) {
    case Form::kGb18030:
    case Form::kGbk:
    case Form::kGb2312:
      return SourceRule::kGb18030;
    case Form::kUtf16Le:
    case Form::kUtf16Be:
      return SourceRule::kUnit16;
    case Form::kUtf8:
    default:
      return SourceRule::kByte;
  }
}

// upper must already be in capitals, since only the letters of s are folded; strings of different
// lengths never match.
bool EqualsFolded(std::string_view s, std::string_view upper) {
  if (s.size() != upper.size()) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<Form> FormForCharset(std::string_view charset) {
  struct Name {
    const char* name;
    Form form;
  };
  // Searched in order and the first name that matches wins; a name not in this list returns
  // nullopt, which leaves the charset to the system.
  static constexpr Name kNames[] = {
      {"GB18030", Form::kGb18030}, {"GBK", Form::kGbk},         {"CP936", Form::kGbk},
      {"MS936", Form::kGbk},       {"WINDOWS-936", Form::kGbk}, {"UTF-8", Form::kUtf8},
      {"UTF8", Form::kUtf8},       {"UTF-16LE", Form::kUtf16Le}, {"UTF16LE", Form::kUtf16Le},
      {"UTF-16BE", Form::kUtf16Be}, {"UTF16BE", Form::kUtf16Be}, {"GB2312", Form::kGb2312},
      {"EUC-CN", Form::kGb2312},   {"EUCCN", Form::kGb2312},    {"CSGB2312", Form::kGb2312},
      {"CN-GB", Form::kGb2312},
  };
  for (const Name& n : kNames) {
    if (EqualsFolded(charset, n.name)) return n.form;
  }
  return std::nullopt;
}

bool AppendCodePoint(char32_t cp, Target target, std::string& out) {
  switch (target) {
    case Target::kGb18030:
      return AppendGb18030(cp, out);
    case Target::kUtf16Le: {
      // Surrogate code points and anything above U+10FFFF have no UTF-16 form, and the function
      // returns before writing so out is left unchanged.
      if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
      auto put = [&out](char32_t u) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
      };
      if (cp < 0x10000) {
        put(cp);
      } else {
        // For U+1F600, 0xF600 >> 10 = 0x3D gives the unit D83D and 0xF600 & 0x3FF = 0x200 gives
        // DE00.
        put(0xD800 + ((cp - 0x10000) >> 10));
        put(0xDC00 + ((cp - 0x10000) & 0x3FF));
      }
      return true;
    }
    case Target::kUtf8:
    default:
      // The same range check as UTF-16; after it, the code point's size picks a UTF-8 form of one
      // to four bytes.
      if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
      if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
      } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
      } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
      } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
      }
      return true;
  }
}

std::string ConvertCharset(std::string_view input, Form form, Target target) {
  std::string out;
  // Reserves one and a half times the input as a first guess; widening to UTF-16 can need more,
  // and the string grows as needed.
  out.reserve(input.size() + input.size() / 2);
  const auto* in = reinterpret_cast<const unsigned char*>(input.data());
  std::size_t left = input.size();
  // The GB charsets and UTF-8 read a byte below 80 as that character, which
  // every target but UTF-16 keeps as it is and UTF-16 widens: a run of them
  // is taken in one step.
  const bool asciiRuns = form != Form::kUtf16Le && form != Form::kUtf16Be;
  const bool widen = target == Target::kUtf16Le;
  while (left > 0) {
    if (asciiRuns && in[0] < 0x80) {
      std::size_t n = 1;
      while (n < left && in[n] < 0x80) ++n;
      if (widen) {
        // Sized first, then filled: one push_back per byte checked the
        // capacity twice for every character.
        const std::size_t at = out.size();
        out.resize(at + 2 * n);
        char* o = out.data() + at;
        for (std::size_t i = 0; i < n; ++i) {
          o[2 * i] = static_cast<char>(in[i]);
          o[2 * i + 1] = '\0';
        }
      } else {
        out.append(reinterpret_cast<const char*>(in), n);
      }
      in += n;
      left -= n;
      continue;
    }
    const Character c = Read(form, in, left);
    // A bad sequence and a code point the target cannot hold both fall through to the replacement
    // below, and the input moves ahead by the character's length only on success.
    if (c.length != 0 && AppendCodePoint(c.codePoint, target, out)) {
      in += c.length;
      left -= c.length;
      continue;
    }
    // The input then moves ahead by r.skip bytes, so whether the loop makes progress here depends
    // on that value.
    const Replacement r = ReplacementFor(RuleOf(form), in, left);
    out.append(ReplacementBytes(target, r.euro));
    in += r.skip;
    left -= r.skip;
  }
  return out;
}

}  // namespace gavrel::detail
