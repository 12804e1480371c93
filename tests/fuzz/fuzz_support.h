// tests/fuzz/fuzz_support.h
//
// What the fuzz targets share: a check that stops the run with a readable
// report when a contract is broken (libFuzzer then saves the input), byte
// strings printed as escaped C literals, and the reading of fuzz input into
// texts biased towards the bytes the toolkit treats specially.
// Example:
//   FuzzedDataProvider in(data, size);
//   const std::string text = ConsumeText(in);
//   FUZZ_EXPECT_EQ(TextLeft(text, 2), text.substr(0, 2));
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>

namespace gavrel::fuzz {

// "a\xB0\x00" as a C literal, for reports.
inline std::string Quoted(std::string_view bytes) {
  std::string out = "\"";
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && c != '"' && c != '\\') {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
  }
  return out + "\"";
}

template <typename Number>
  requires std::is_integral_v<Number>
std::string Quoted(Number value) {
  return std::to_string(value);
}
inline std::string Quoted(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

[[noreturn]] inline void Broken(const char* what, const char* file, int line,
                                const std::string& detail) {
  std::fprintf(stderr, "\ncontract broken at %s:%d: %s\n%s\n", file, line, what,
               detail.c_str());
  std::abort();
}

// Bytes that mean something to the toolkit: ASCII letters in both cases,
// blanks, markers, lead and second bytes of GBK pairs (B0 A1 is a character,
// A1 A1 the full-width blank, A3 xx the full-width forms, D2 FD BA C5 the
// quote token's characters), UTF-8 pieces and CR LF. (Raw texts bring the
// zero byte.)
inline constexpr std::string_view kSpecialBytes =
    "aAbBzZ09 <>\"#;=:,-/%'\\\r\n\t\x01\x7F\x80\xB0\xA1\xA3\xC1\xD2\xFD\xBA\xC5\xD6\xD0"
    "\xE4\xB8\xAD\xF0\x9F\xFF";

// A text of up to maxLength bytes: either raw fuzz bytes, or bytes drawn
// from kSpecialBytes (so that short markers meet often), as the input says.
inline std::string ConsumeText(FuzzedDataProvider& in, std::size_t maxLength = 64) {
  const bool raw = in.ConsumeBool();
  std::string text = in.ConsumeRandomLengthString(maxLength);
  if (!raw) {
    for (char& c : text) {
      c = kSpecialBytes[static_cast<unsigned char>(c) % kSpecialBytes.size()];
    }
  }
  return text;
}

}  // namespace gavrel::fuzz

#define FUZZ_CHECK(condition, detail)                                                   \
  do {                                                                                  \
    if (!(condition)) ::gavrel::fuzz::Broken(#condition, __FILE__, __LINE__, (detail)); \
  } while (false)

#define FUZZ_EXPECT_EQ(actual, expected)                                          \
  do {                                                                            \
    const auto& fuzz_actual_ = (actual);                                          \
    const auto& fuzz_expected_ = (expected);                                      \
    if (!(fuzz_actual_ == fuzz_expected_)) {                                      \
      ::gavrel::fuzz::Broken(#actual " == " #expected, __FILE__, __LINE__,        \
                             "  got:  " + ::gavrel::fuzz::Quoted(fuzz_actual_) +  \
                                 "\n  want: " + ::gavrel::fuzz::Quoted(fuzz_expected_)); \
    }                                                                             \
  } while (false)
