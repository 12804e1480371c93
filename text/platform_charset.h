// text/platform_charset.h
//
// Internal to the text toolkit: the charsets a page may name that the
// toolkit does not read itself (Big5, Shift_JIS, the ISO-8859 and Windows
// code pages...), converted by the system: iconv on Linux
// (platform_charset_iconv.cpp), the Windows code pages on Windows
// (platform_charset_windows.cpp). GB18030, GBK, UTF-8 and UTF-16LE/BE never
// come here (text/charset_convert.h reads them the same everywhere).
// Example: DecodeSystemCharset("\xA4\xA4", "big5") == "\xD6\xD0"  (中)
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gavrel::detail {

// bytes in the named charset converted into GB18030, bad sequences as
// text/lenient.h says; not cut at zero bytes. Empty optional when the system
// does not know the charset. Safe to call from any thread.
[[nodiscard]] std::optional<std::string> DecodeSystemCharset(std::string_view bytes,
                                                             std::string_view charset);

}  // namespace gavrel::detail
