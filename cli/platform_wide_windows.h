// cli/platform_wide_windows.h
//
// Internal to the Windows platform files of the command-line program: UTF-8
// and the UTF-16 that the wide Windows calls take.
// Example: WideFromUtf8("链接.txt") == L"链接.txt"
#pragma once

#include <windows.h>

#include <climits>
#include <string>

namespace gavrel::cli {

// Invalid UTF-8 becomes U+FFFD; a string too long for the Windows call
// gives the empty string.
[[nodiscard]] inline std::wstring WideFromUtf8(const std::string& utf8) {
  if (utf8.empty() || utf8.size() > static_cast<std::size_t>(INT_MAX)) return {};
  const int length = static_cast<int>(utf8.size());
  const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  if (units <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), units);
  return wide;
}

// An unpaired surrogate becomes U+FFFD.
[[nodiscard]] inline std::string Utf8FromWide(const wchar_t* wide) {
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 1) return {};
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), bytes, nullptr, nullptr);
  utf8.pop_back();  // the terminator
  return utf8;
}

}  // namespace gavrel::cli
