// text/iconv_converter.h
//
// Internal to the text toolkit, on systems with iconv (the Linux charset
// platform file): one owner for an iconv_t, and a lenient
// conversion loop over it that never fails as a whole. An invalid (or
// unconvertible) input sequence is dropped and U+FFFD written in its place;
// the rest converts. The input is fed through a fixed-size output chunk, so
// the work is linear in the input's length.
// Example:
//   auto cd = Iconv::Open("UTF-8", "GB18030");
//   ConvertLenient(*cd, "\xB0\xA1", SourceRule::kGb18030, Target::kUtf8) == "啊"
#pragma once

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

#include "text/lenient.h"

namespace gavrel::detail {

// Owns one conversion descriptor; move-only, closed on destruction.
class Iconv {
 public:
  // Empty optional when iconv does not know one of the two charsets.
  [[nodiscard]] static std::optional<Iconv> Open(const std::string& to, const std::string& from);

  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  Iconv(Iconv&& other) noexcept;
  Iconv& operator=(Iconv&& other) noexcept;
  ~Iconv();

  [[nodiscard]] iconv_t Get() const { return cd_; }

 private:
  explicit Iconv(iconv_t cd) : cd_(cd) {}
  iconv_t cd_;
};

// All of input converted through cd (which must convert into target).
[[nodiscard]] std::string ConvertLenient(const Iconv& cd, std::string_view input,
                                         SourceRule rule, Target target);

}  // namespace gavrel::detail
