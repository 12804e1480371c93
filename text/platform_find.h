// text/platform_find.h
//
// Internal to the text toolkit: the fastest byte-string search the system
// offers. glibc's memmem on Linux (platform_find_memmem.cpp); elsewhere
// (Windows has no memmem) the C++ library's search
// (platform_find_portable.cpp).
// Example: FindBytes("abcabc", 6, "ca", 2) == the pointer to "cabc"
#pragma once

#include <cstddef>

namespace gavrel::detail {

// The first occurrence of needle[0, m) in text[0, n), or nullptr. An empty
// needle is found at text; a needle longer than text is never found.
[[nodiscard]] const char* FindBytes(const char* text, std::size_t n, const char* needle,
                                    std::size_t m);

}  // namespace gavrel::detail
