// text/platform_charset_windows.cpp: other charsets through the Windows
// code pages (MultiByteToWideChar), then UTF-16 into GB18030 by the toolkit.
#include <windows.h>

#include <climits>
#include <string>

#include "text/charset_convert.h"
#include "text/platform_charset.h"

namespace gavrel::detail {
namespace {

struct CodePageName {
  const char* name;  // in capitals
  UINT codePage;
};

// The names pages use for charsets Windows has a code page for.
constexpr CodePageName kCodePages[] = {
    {"BIG5", 950},         {"BIG5-HKSCS", 950},   {"CP950", 950},
    {"SHIFT_JIS", 932},    {"SHIFT-JIS", 932},    {"SJIS", 932},
    {"CP932", 932},        {"WINDOWS-31J", 932},  {"EUC-JP", 20932},
    {"EUC-KR", 949},       {"CP949", 949},        {"KS_C_5601-1987", 949},
    {"ISO-8859-1", 28591}, {"LATIN1", 28591},     {"ISO-8859-2", 28592},
    {"ISO-8859-5", 28595}, {"ISO-8859-7", 28597}, {"ISO-8859-15", 28605},
    {"US-ASCII", 20127},   {"ASCII", 20127},      {"KOI8-R", 20866},
    {"KOI8-U", 21866},     {"WINDOWS-1250", 1250}, {"WINDOWS-1251", 1251},
    {"WINDOWS-1252", 1252}, {"WINDOWS-1253", 1253}, {"WINDOWS-1254", 1254},
    {"WINDOWS-1255", 1255}, {"WINDOWS-1256", 1256}, {"WINDOWS-1257", 1257},
    {"WINDOWS-1258", 1258}, {"CP1252", 1252},     {"TIS-620", 874},
};

std::optional<UINT> CodePageOf(std::string_view charset) {
  std::string upper(charset);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  for (const CodePageName& n : kCodePages) {
    if (upper == n.name) return n.codePage;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> DecodeSystemCharset(std::string_view bytes, std::string_view charset) {
  const std::optional<UINT> codePage = CodePageOf(charset);
  if (!codePage || !IsValidCodePage(*codePage)) return std::nullopt;
  if (bytes.empty()) return std::string();
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  // Without MB_ERR_INVALID_CHARS, a bad sequence becomes the code page's
  // default character (U+FFFD or '?') and the rest converts.
  const int length = static_cast<int>(bytes.size());
  const int units = MultiByteToWideChar(*codePage, 0, bytes.data(), length, nullptr, 0);
  if (units <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  if (MultiByteToWideChar(*codePage, 0, bytes.data(), length, wide.data(), units) != units) {
    return std::nullopt;
  }
  std::string le;
  le.reserve(wide.size() * 2);
  for (const wchar_t u : wide) {
    le.push_back(static_cast<char>(u & 0xFF));
    le.push_back(static_cast<char>((u >> 8) & 0xFF));
  }
  return ConvertCharset(le, Form::kUtf16Le, Target::kGb18030);
}

}  // namespace gavrel::detail
