// pages/field_checks.h
//
// What each field of an article page can hold. A value that fails its check
// is no value: wrong is worse than empty.
// Example: IsOriginalId("gh_fe02be2b2ff0") && !IsOriginalId("window.user_name")
#pragma once

#include <string>
#include <string_view>

namespace gavrel {

// An account's user name, as pages declare it: 3 to 64 letters, digits,
// "_" or "-", the first a letter ("gh_fe02be2b2ff0", and the "wxid_..." of
// accounts registered long ago). Markup, a script expression
// ("window.user_name") and the words null, undefined, true and false are not.
[[nodiscard]] bool IsOriginalId(std::string_view value);
// A WeChat number: 1 to 40 letters, digits, "_" or "-".
[[nodiscard]] bool IsWechatNumber(std::string_view value);
// 1 to 20 decimal digits.
[[nodiscard]] bool IsDigits(std::string_view value);
// 8 to 64 hex digits.
[[nodiscard]] bool IsSn(std::string_view value);
// value as an sn in lower case, as addresses carry it; "" when IsSn fails.
[[nodiscard]] std::string NormalSn(std::string_view value);
// The base64 of a positive decimal number without leading zero, which
// re-encodes to itself: "MzIyNjMxOTY0NA==" (3226319644).
[[nodiscard]] bool IsBiz(std::string_view value);

}  // namespace gavrel
