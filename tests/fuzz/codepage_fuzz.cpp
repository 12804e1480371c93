// The code-page conversions (text/codepage.h) and the fast UTF-8 page
// decoder (http/utf8_page.h) against iconv itself, byte for byte: wherever
// iconv converts the input without complaint, ours must give exactly its
// bytes (cut at the first zero character); wherever it does not, ours must
// still give well-formed text without zero bytes.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "http/utf8_page.h"
#include "tests/fuzz/fuzz_support.h"
#include "text/codepage.h"

namespace gavrel::fuzz {
namespace {

// One iconv_t, closed on destruction.
class IconvHandle {
 public:
  IconvHandle(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~IconvHandle() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;
  [[nodiscard]] iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// input converted by iconv, or nullopt when iconv rejects any of it (or does
// not know a charset).
std::optional<std::string> Strict(const char* to, const char* from, std::string_view input) {
  IconvHandle cd(to, from);
  if (cd.get() == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  char buffer[4096];
  while (true) {
    char* o = buffer;
    std::size_t oLeft = sizeof buffer;
    const std::size_t r = iconv(cd.get(), inLeft > 0 ? &in : nullptr, &inLeft, &o, &oLeft);
    out.append(buffer, static_cast<std::size_t>(o - buffer));
    if (r != static_cast<std::size_t>(-1)) {
      if (inLeft == 0) break;
      continue;
    }
    if (errno == E2BIG) continue;
    return std::nullopt;
  }
  // Flush any shift state.
  char* o = buffer;
  std::size_t oLeft = sizeof buffer;
  iconv(cd.get(), nullptr, nullptr, &o, &oLeft);
  out.append(buffer, static_cast<std::size_t>(o - buffer));
  return out;
}

std::string UpToZero(std::string_view s) { return std::string(s.substr(0, s.find('\0'))); }

bool IsWellFormedText(std::string_view text) {
  return text.find('\0') == std::string_view::npos && Strict("UTF-8", "GB18030", text).has_value();
}

std::string AsString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
Bytes AsBytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

std::string Utf16Bytes(std::u16string_view units) {
  std::string out;
  for (const char16_t u : units) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  }
  return out;
}

constexpr const char* kCharsets[] = {"utf-8",     "UTF-8",     "gbk",    "GB2312",   "big5",
                                     "utf-16le",  "UTF-16BE",  "utf-32le", "shift_jis", "euc-kr",
                                     "iso-8859-1", "windows-1252", "gb18030", "koi8-r"};

void CheckPageDecoder(std::string_view input) {
  const Bytes body = AsBytes(input);
  const std::string plain = UpToZero(input);
  const std::optional<std::string> want = Strict("GB18030", "UTF-8", plain);
  const std::optional<Text> got = DecodeUtf8Page(body);
  if (got) {
    FUZZ_CHECK(want.has_value(), "decoded what iconv rejects: " + Quoted(input) + " -> " + Quoted(*got));
    FUZZ_EXPECT_EQ(*got, *want);
    const std::optional<Text> slow = DecodeCharset(body, "utf-8");
    FUZZ_CHECK(slow.has_value(), "utf-8 unknown");
    FUZZ_EXPECT_EQ(*got, *slow);
  } else {
    FUZZ_CHECK(!want.has_value(), "left to iconv what iconv takes: " + Quoted(input));
  }
  FUZZ_CHECK(IsUtf8Name("utf-8") && IsUtf8Name("UTF8") && !IsUtf8Name("utf-16"), "utf-8 names");
}

void CheckUtf8(std::string_view input) {
  const Text text = Utf8ToText(input);
  FUZZ_CHECK(IsWellFormedText(text), Quoted(input) + " -> " + Quoted(text));
  const std::string plain = UpToZero(input);
  if (const auto want = Strict("GB18030", "UTF-8", plain)) {
    FUZZ_EXPECT_EQ(text, *want);
    FUZZ_EXPECT_EQ(TextToUtf8(text), plain);
  }
}

void CheckText(std::string_view input) {
  const std::string plain = UpToZero(input);
  const std::string utf8 = TextToUtf8(input);
  FUZZ_CHECK(utf8.find('\0') == std::string::npos, Quoted(input));
  FUZZ_CHECK(Strict("UTF-16LE", "UTF-8", utf8).has_value(), Quoted(input) + " -> " + Quoted(utf8));
  const Bytes wide = ToWideBytes(input);
  const Bytes bare = ToWideBytes(input, true);
  if (plain.empty()) {
    FUZZ_CHECK(wide.empty() && bare.empty(), Quoted(input));
  } else {
    FUZZ_EXPECT_EQ(AsString(wide), AsString(bare) + std::string(2, '\0'));
  }
  const std::u16string units = TextToUtf16(plain);
  FUZZ_EXPECT_EQ(Utf16Bytes(units), AsString(bare));
  if (const auto want = Strict("UTF-8", "GB18030", plain)) {
    FUZZ_EXPECT_EQ(utf8, *want);
    const std::optional<std::string> wantWide = Strict("UTF-16LE", "GB18030", plain);
    FUZZ_CHECK(wantWide.has_value(), Quoted(plain));
    FUZZ_EXPECT_EQ(AsString(bare), *wantWide);
    FUZZ_EXPECT_EQ(WideToText(wide), plain);
    FUZZ_EXPECT_EQ(Utf16ToText(units), plain);
    FUZZ_EXPECT_EQ(Utf8ToText(utf8), plain);
  }
}

void CheckWide(std::string_view input) {
  const Text text = WideToText(AsBytes(input));
  FUZZ_CHECK(IsWellFormedText(text), Quoted(input) + " -> " + Quoted(text));
  // Up to the first zero unit, without an odd last byte.
  std::string units;
  for (std::size_t i = 0; i + 1 < input.size(); i += 2) {
    if (input[i] == '\0' && input[i + 1] == '\0') break;
    units += input.substr(i, 2);
  }
  if (const auto want = Strict("GB18030", "UTF-16LE", units)) FUZZ_EXPECT_EQ(text, *want);
}

void CheckCharset(std::string_view input, const char* charset) {
  const std::optional<Text> got = DecodeCharset(AsBytes(input), charset);
  FUZZ_CHECK(got.has_value(), charset);
  FUZZ_CHECK(IsWellFormedText(*got), std::string(charset) + ": " + Quoted(input) + " -> " + Quoted(*got));
  if (const auto want = Strict("GB18030", charset, input)) {
    FUZZ_EXPECT_EQ(*got, UpToZero(*want));
  }
}

}  // namespace
}  // namespace gavrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gavrel::fuzz;
  FuzzedDataProvider in(data, size);
  const int what = in.ConsumeIntegralInRange(0, 4);
  const std::size_t charset = in.ConsumeIntegralInRange<std::size_t>(0, std::size(kCharsets) - 1);
  const std::string input = in.ConsumeRemainingBytesAsString();
  switch (what) {
    case 0: CheckPageDecoder(input); break;
    case 1: CheckUtf8(input); break;
    case 2: CheckText(input); break;
    case 3: CheckWide(input); break;
    case 4: CheckCharset(input, kCharsets[charset]); break;
  }
  FUZZ_CHECK(!gavrel::DecodeCharset({}, "").has_value(), "empty charset name");
  FUZZ_CHECK(!gavrel::DecodeCharset({}, "utf-8//IGNORE").has_value(), "iconv options");
  FUZZ_CHECK(!gavrel::DecodeCharset({}, "no-such-charset").has_value(), "unknown charset");
  return 0;
}
