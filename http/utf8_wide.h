// http/utf8_wide.h
//
// Runs of Chinese in a UTF-8 page decoded eight characters at a time with
// the processor's wide registers, where it has them (AVX2 on x86-64). The
// page decoder (http/utf8_page.cpp) asks for the decoder once and, where
// there is none, keeps to its own two-at-a-time path. One file per kind of
// processor: utf8_wide_x86.cpp, utf8_wide_other.cpp.
#pragma once

#include <cstdint>

namespace gavrel::detail {

// Where a wide decoder stopped: the next byte to read and to write.
struct WideRunEnd {
  const unsigned char* at;
  char* to;
};

// Takes eight three-byte sequences at a time from at while all eight have
// the form 1110xxxx 10xxxxxx 10xxxxxx and a two-byte GB18030 form, which is
// twoBytes[code point] (first byte lowest; 0 for every code point that has
// none, including those below U+0800, whose three-byte forms are overlong,
// and the surrogates). Writes two bytes per character at to. Stops at the
// first group of eight that is not all such characters (left to the caller,
// from its first character), or when fewer than 24 bytes are left before
// sliceEnd or 28 before stop (the reads go 28 bytes ahead), and gives the
// positions past what it took. (By value: a caller's pointers whose
// addresses were handed out could no longer stay in registers while it
// writes through a char pointer.) twoBytes must be readable two entries
// past U+FFFF: a lookup reads four bytes.
using WideRunDecoder = WideRunEnd (*)(const std::uint16_t* twoBytes, const unsigned char* at,
                                      const unsigned char* sliceEnd, const unsigned char* stop,
                                      char* to);

// The wide decoder this processor can run, or nullptr when it has none.
// Any thread.
[[nodiscard]] WideRunDecoder WideRunDecoderHere();

}  // namespace gavrel::detail
