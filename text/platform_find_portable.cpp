// text/platform_find_portable.cpp: the C++ library's search, for systems
// without memmem (Windows). libstdc++'s string_view::find steps by memchr
// to each candidate first byte, then compares.
#include <string_view>

#include "text/platform_find.h"

namespace gavrel::detail {

const char* FindBytes(const char* text, std::size_t n, const char* needle, std::size_t m) {
  if (m == 0) return text;
  const std::size_t at = std::string_view(text, n).find(std::string_view(needle, m));
  return at == std::string_view::npos ? nullptr : text + at;
}

}  // namespace gavrel::detail
