// The generated GB18030 and GBK tables against the C library's iconv, for
// every code: each two-byte code of both charsets, each four-byte GB18030
// code, and the encoding of every code point. The program reads these
// charsets by its tables on every system; this is where they must agree with
// glibc.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <optional>
#include <string>

#include "text/codepage.h"
#include "text/gb_codec.h"

namespace gavrel::detail {
namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  [[nodiscard]] bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // The whole input converted, or nothing when iconv refuses any of it.
  std::optional<std::string> Convert(const std::string& input) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char out[64];
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* o = out;
    std::size_t outLeft = sizeof out;
    if (iconv(cd_, &in, &inLeft, &o, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) {
      return std::nullopt;
    }
    return std::string(out, static_cast<std::size_t>(o - out));
  }

 private:
  iconv_t cd_;
};

std::string Utf32(char32_t cp) {
  std::string s(4, '\0');
  for (int k = 0; k < 4; ++k) s[k] = static_cast<char>(cp >> (8 * k));
  return s;
}

// What our decoder makes of code, as UTF-32LE, or nothing when it finds no
// character there (or one that does not take the whole code).
std::optional<std::string> Ours(GbTable table, const std::string& code) {
  const GbCharacter c =
      DecodeGb(table, reinterpret_cast<const unsigned char*>(code.data()), code.size());
  if (c.length != code.size()) return std::nullopt;
  return Utf32(c.codePoint);
}

TEST(CodepageTables, EveryTwoByteCodeDecodesAsIconvDecodesIt) {
  struct Case {
    const char* charset;
    GbTable table;
  };
  const Case cases[] = {
      {"GB18030", GbTable::kGb18030}, {"GBK", GbTable::kGbk}, {"GB2312", GbTable::kGb2312}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.charset);
    Converter iconvDecode("UTF-32LE", c.charset);
    ASSERT_TRUE(iconvDecode.ok());
    int differences = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      for (int trail = 0x00; trail <= 0xFF; ++trail) {
        const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
        if (iconvDecode.Convert(code) != Ours(c.table, code) && ++differences <= 5) {
          ADD_FAILURE() << std::hex << "code " << lead << ' ' << trail;
        }
      }
    }
    EXPECT_EQ(differences, 0);
  }
}

TEST(CodepageTables, EveryFourByteCodeDecodesAsIconvDecodesIt) {
  Converter iconvDecode("UTF-32LE", "GB18030");
  ASSERT_TRUE(iconvDecode.ok());
  int differences = 0, characters = 0;
  std::string code(4, '\0');
  for (int b0 = 0x81; b0 <= 0xFE; ++b0) {
    for (int b1 = 0x30; b1 <= 0x39; ++b1) {
      for (int b2 = 0x81; b2 <= 0xFE; ++b2) {
        for (int b3 = 0x30; b3 <= 0x39; ++b3) {
          code = {static_cast<char>(b0), static_cast<char>(b1), static_cast<char>(b2),
                  static_cast<char>(b3)};
          const auto want = iconvDecode.Convert(code);
          characters += want.has_value();
          if (want != Ours(GbTable::kGb18030, code) && ++differences <= 5) {
            ADD_FAILURE() << std::hex << "code " << b0 << ' ' << b1 << ' ' << b2 << ' ' << b3;
          }
        }
      }
    }
  }
  EXPECT_EQ(differences, 0);
  // The BMP outside the two-byte codes and all of the planes above.
  EXPECT_GT(characters, 1'000'000);
}

TEST(CodepageTables, EveryCodePointEncodesAsIconvEncodesIt) {
  Converter iconvEncode("GB18030", "UTF-32LE");
  ASSERT_TRUE(iconvEncode.ok());
  int differences = 0;
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;  // iconv's UTF-32 refuses them as input
    std::string ours;
    const std::optional<std::string> got =
        AppendGb18030(cp, ours) ? std::optional<std::string>(ours) : std::nullopt;
    if (iconvEncode.Convert(Utf32(cp)) != got && ++differences <= 5) {
      ADD_FAILURE() << std::hex << "U+" << static_cast<std::uint32_t>(cp);
    }
  }
  EXPECT_EQ(differences, 0);
  std::string none;
  EXPECT_FALSE(AppendGb18030(0xD800, none));
  EXPECT_FALSE(AppendGb18030(0x110000, none));
  EXPECT_TRUE(none.empty());
}

// The codes where Windows' code page 936 and glibc part ways read as glibc
// reads them, through the public conversions.
TEST(CodepageTables, CodesWhereWindowsDiffersReadAsGlibcReadsThem) {
  struct Case {
    const char* name;
    std::string gb18030, utf8;
  };
  const Case cases[] = {
      {"euro sign at A2E3", "\xA2\xE3", "\xE2\x82\xAC"},
      {"lone 0x80 reads as the euro sign", "\x80", "\xE2\x82\xAC"},
      {"four-byte BMP code", "\x81\x30\x81\x30", "\xC2\x80"},
      {"beyond the BMP", "\x95\x32\x82\x36", "\xF0\xA0\x80\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextToUtf8(c.gb18030), c.utf8);
  }
}

}  // namespace
}  // namespace gavrel::detail
