// text/charset_convert.h
//
// Internal to the text toolkit: conversions among the charsets the program
// reads and writes the same way on every system (GB18030 and GBK by the
// generated tables, GB2312 too, UTF-8 and UTF-16 by their definitions), with the lenient
// rules of text/lenient.h, exactly as glibc's iconv converts them.
// Example: ConvertCharset("\xD6\xD0", Form::kGb18030, Target::kUtf8) == "中"
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/lenient.h"

namespace gavrel::detail {

// A charset read by this toolkit itself.
enum class Form { kGb18030, kGbk, kGb2312, kUtf8, kUtf16Le, kUtf16Be };

// The form of a charset name (any letter case; the names and aliases iconv
// gives these charsets), or empty for a charset left to the system.
[[nodiscard]] std::optional<Form> FormForCharset(std::string_view charset);

// All of input converted from form into target. UTF-8 input takes shortest
// forms only and no surrogates; a code point the target cannot hold counts
// as a bad sequence of the input. Linear in the input's length.
[[nodiscard]] std::string ConvertCharset(std::string_view input, Form form, Target target);

// Appends code point cp in target; false (out unchanged) when target has no
// form for it.
bool AppendCodePoint(char32_t cp, Target target, std::string& out);

}  // namespace gavrel::detail
