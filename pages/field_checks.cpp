// pages/field_checks.cpp
#include "pages/field_checks.h"

#include <string>

namespace gavrel {
namespace {

// Letters, digits, "_" and "-" are the characters that both user names and WeChat numbers are
// checked against. A "." fails, so "window.user_name" is turned away.
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

bool AllNameChars(std::string_view v) {
  for (char c : v) {
    if (!IsNameChar(c)) return false;
  }
  return true;
}

// The standard base64 alphabet. A character's index in it is its 6-bit value, so find() also
// serves as the decoder's table.
constexpr std::string_view kBase64 =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each full 3-byte group becomes four characters. A last group of one or two bytes gives two or
// three characters, padded with "=" to four, so 10 bytes give 12 + 2 characters + "==", 16 in all.
std::string Base64Encode(std::string_view bytes) {
  std::string out;
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += kBase64[(v >> 18) & 63];
    out += kBase64[(v >> 12) & 63];
    out += kBase64[(v >> 6) & 63];
    out += kBase64[v & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kBase64[(v >> 18) & 63];
    out += kBase64[(v >> 12) & 63];
    out += rest == 2 ? kBase64[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Appends to out, which the caller passes empty. Only lengths that are a multiple of four pass,
// and "=" may stand only in the last two places, with only "=" after it. Each character adds 6
// bits and a byte is taken once 8 are held, so 14 characters and two "=" give 84 bits, that is 10
// bytes. The 4 bits left over are dropped unchecked.
bool Base64Decode(std::string_view text, std::string& out) {
  if (text.empty() || text.size() % 4 != 0) return false;
  unsigned buffer = 0;
  int bits = 0;
  std::size_t pad = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '=') {
      if (i + 2 < text.size()) return false;
      ++pad;
      continue;
    }
    if (pad > 0) return false;
    const std::size_t d = kBase64.find(c);
    if (d == std::string_view::npos) return false;
    buffer = (buffer << 6) | static_cast<unsigned>(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return true;
}

}  // namespace

bool IsOriginalId(std::string_view value) {
  if (value.size() < 3 || value.size() > 64 || !AllNameChars(value)) return false;
  const char first = value[0];
  if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) return false;
  for (std::string_view word : {"null", "undefined", "true", "false"}) {
    if (value == word) return false;
  }
  return true;
}

bool IsWechatNumber(std::string_view value) {
  return !value.empty() && value.size() <= 40 && AllNameChars(value);
}

bool IsDigits(std::string_view value) {
  if (value.empty() || value.size() > 20) return false;
  for (char c : value) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool IsSn(std::string_view value) {
  if (value.size() < 8 || value.size() > 64) return false;
  for (char c : value) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

std::string NormalSn(std::string_view value) {
  if (!IsSn(value)) return {};
  std::string lower(value);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
  return lower;
}

bool IsBiz(std::string_view value) {
  if (value.size() > 32) return false;
  std::string decoded;
  if (!Base64Decode(value, decoded)) return false;
  // decoded[0] is read only after IsDigits has refused "". Text such as "0123" is refused.
  // Encoding again turns away any text whose spare bits were not zero, or that decodes to the same
  // bytes by another spelling.
  if (!IsDigits(decoded) || decoded[0] == '0') return false;
  return Base64Encode(decoded) == value;
}

}  // namespace gavrel
