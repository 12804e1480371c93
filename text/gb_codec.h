// text/gb_codec.h
//
// Internal to the text toolkit: one character at a time between GB18030 (or
// GBK) bytes and Unicode code points, over the generated code tables
// (text/codepage_tables.h), so that every system reads and writes them as
// glibc does.
// Example: DecodeGb(GbTable::kGb18030, "\xD6\xD0", 2) == {U'中', 2}
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace gavrel::detail {

enum class GbTable { kGb18030, kGbk, kGb2312 };

// One character read: its code point and how many bytes it took. length 0
// means the bytes at the start are no character of the table's charset
// (including a sequence cut off by the end, and a lone 0x80).
struct GbCharacter {
  char32_t codePoint;
  std::size_t length;
};

// The character at in[0, left); left > 0. Only GB18030 has four-byte codes.
[[nodiscard]] GbCharacter DecodeGb(GbTable table, const unsigned char* in, std::size_t left);

// Appends the GB18030 bytes of codePoint to out; false (out unchanged) when
// it has none (surrogates, values above U+10FFFF, a few private-use points).
// Safe to call from any thread.
bool AppendGb18030(char32_t codePoint, std::string& out);

// The GB18030 code AppendGb18030 appends, packed with its first byte
// highest (0xD6D0 for U'中', one to four bytes); 0 when there is none, and
// for U+0000. Safe to call from any thread.
[[nodiscard]] std::uint32_t Gb18030Code(char32_t codePoint);

}  // namespace gavrel::detail
