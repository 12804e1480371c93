// text/platform_find_memmem.cpp: the C library's memmem (glibc, BSDs).
#include <cstring>

#include "text/platform_find.h"

namespace gavrel::detail {

const char* FindBytes(const char* text, std::size_t n, const char* needle, std::size_t m) {
  if (m == 0) return text;
  return static_cast<const char*>(memmem(text, n, needle, m));
}

}  // namespace gavrel::detail
