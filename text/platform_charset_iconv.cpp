// text/platform_charset_iconv.cpp: other charsets through the C library's
// iconv (glibc on Linux).
#include <string>

#include "text/iconv_converter.h"
#include "text/platform_charset.h"

namespace gavrel::detail {

std::optional<std::string> DecodeSystemCharset(std::string_view bytes, std::string_view charset) {
  auto cd = Iconv::Open(TargetName(Target::kGb18030), std::string(charset));
  if (!cd) return std::nullopt;
  return ConvertLenient(*cd, bytes, RuleForCharset(charset), Target::kGb18030);
}

}  // namespace gavrel::detail
