// pages/script_values.cpp
#include "pages/script_values.h"

#include <algorithm>
#include <cstring>

#include "pages/value_decoding.h"
#include "text/primitives.h"

namespace gavrel::pages {
namespace {

bool IsIdentChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$';
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::size_t SkipBlanks(std::string_view text, std::size_t i) {
  while (i < text.size() && IsBlank(text[i])) ++i;
  return i;
}

bool StartsAt(std::string_view text, std::size_t i, std::string_view word) {
  return i <= text.size() && text.size() - i >= word.size() &&
         text.compare(i, word.size(), word) == 0;
}

std::size_t IdentEnd(std::string_view text, std::size_t i) {
  while (i < text.size() && IsIdentChar(text[i])) ++i;
  return i;
}

bool IsWanted(std::span<const std::string_view> names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// One slot of a value expression. nullopt: not a slot we can read.
std::optional<Text> ReadSlot(std::string_view text, std::size_t at, std::size_t& end) {
  std::size_t i = SkipBlanks(text, at);
  if (i >= text.size()) return std::nullopt;
  enum class Wrap { kNone, kHtml, kJs } wrap = Wrap::kNone;
  std::optional<Text> value;
  if (StartsAt(text, i, "htmlDecode") || StartsAt(text, i, "JsDecode")) {
    wrap = text[i] == 'h' ? Wrap::kHtml : Wrap::kJs;
    i = SkipBlanks(text, IdentEnd(text, i));
    if (i >= text.size() || text[i] != '(') return std::nullopt;
    i = SkipBlanks(text, i + 1);
    value = ReadStringLiteral(text, i, i);
    if (!value) return std::nullopt;
    i = SkipBlanks(text, i);
    if (i >= text.size() || text[i] != ')') return std::nullopt;
    ++i;
  } else if (text[i] == '"' || text[i] == '\'') {
    value = ReadStringLiteral(text, i, i);
    if (!value) return std::nullopt;
    if (StartsAt(text, i, ".html(")) {
      const std::size_t close = text.find(')', i);
      if (close == std::string_view::npos || close - i > 20) return std::nullopt;
      wrap = Wrap::kHtml;
      i = close + 1;
    }
  } else if (text[i] >= '0' && text[i] <= '9') {
    std::size_t j = i;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
    if (j < text.size() && (IsIdentChar(text[j]) || text[j] == '.')) return std::nullopt;
    value = Text(text.substr(i, j - i));
    i = j;
  } else {
    return std::nullopt;
  }
  // "'1762747210' * 1" makes a number of the text; the digits are the value.
  std::size_t k = SkipBlanks(text, i);
  if (k < text.size() && text[k] == '*') {
    k = SkipBlanks(text, k + 1);
    std::size_t j = k;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
    if (j > k) i = j;
  }
  end = i;
  switch (wrap) {
    case Wrap::kHtml: return DecodeHtmlEntities(*value);
    case Wrap::kJs: return JsDecode(*value);
    case Wrap::kNone: return value;
  }
  return value;
}

// Index just past the value that starts at i: up to a "," or the closing
// bracket at depth 0, strings and nested brackets skipped whole. npos when
// the text ends first.
std::size_t SkipValue(std::string_view text, std::size_t i) {
  int depth = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      i += 2;
      continue;
    }
    if (c == '"' || c == '\'' || c == '`') {
      // Template literals are skipped as plain strings; their ${} is rare here.
      std::size_t j = i + 1;
      while (j < text.size() && text[j] != c) {
        if (static_cast<unsigned char>(text[j]) >= 0x80 || text[j] == '\\') ++j;
        ++j;
      }
      if (j >= text.size()) return std::string_view::npos;
      i = j + 1;
      continue;
    }
    if (c == '{' || c == '[' || c == '(') {
      ++depth;
    } else if (c == '}' || c == ']' || c == ')') {
      if (depth == 0) return i;
      --depth;
    } else if (c == ',' && depth == 0) {
      return i;
    }
    ++i;
  }
  return std::string_view::npos;
}

}  // namespace

void ForEachOccurrence(std::string_view text, std::string_view needle,
                       const std::function<bool(std::size_t)>& visit) {
  if (needle.empty() || needle.size() > text.size()) return;
  const char first = needle[0];
  const std::size_t last = text.size() - needle.size();
  std::size_t known = 0;  // a position where a character is known to begin
  std::size_t from = 0;
  while (from <= last) {
    const void* hit = std::memchr(text.data() + from, first, last - from + 1);
    if (hit == nullptr) return;
    const std::size_t c = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    from = c + 1;
    if (std::memcmp(text.data() + c + 1, needle.data() + 1, needle.size() - 1) != 0) continue;
    // c begins a character when the run of high bytes just before it, back
    // to the last known start, has even length; after a low byte a
    // character always begins.
    std::size_t p = c;
    while (p > known && static_cast<unsigned char>(text[p - 1]) >= 0x80) --p;
    const bool starts = (c - p) % 2 == 0;
    known = starts ? c : c + 1;
    if (!starts) continue;
    if (!visit(c)) return;
    from = c + needle.size();
    known = from;
  }
}

std::optional<Text> ReadValueExpression(std::string_view text, std::size_t at, std::size_t* end) {
  std::size_t i = at;
  std::optional<Text> first;
  while (true) {
    std::size_t slotEnd = i;
    std::optional<Text> slot = ReadSlot(text, i, slotEnd);
    if (!slot) break;
    if (!first || (first->empty() && !slot->empty())) first = std::move(slot);
    i = slotEnd;
    std::size_t k = SkipBlanks(text, i);
    if (!StartsAt(text, k, "||")) break;
    i = k + 2;
  }
  if (end != nullptr) *end = i;
  return first;
}

void ScanDeclarations(std::string_view text, std::string_view prefix,
                      std::span<const std::string_view> names, const DeclarationVisitor& visit) {
  if (prefix.empty()) return;
  ForEachOccurrence(text, prefix, [&](std::size_t at) {
    if (at > 0) {
      const char before = text[at - 1];
      if (IsIdentChar(before) || before == '.') return true;
    }
    const std::size_t i = SkipBlanks(text, at + prefix.size());
    const std::size_t nameEnd = IdentEnd(text, i);
    if (nameEnd == i) return true;
    const std::string_view name = text.substr(i, nameEnd - i);
    if (!IsWanted(names, name)) return true;
    const std::size_t eq = SkipBlanks(text, nameEnd);
    if (eq >= text.size() || text[eq] != '=' || StartsAt(text, eq, "==")) return true;
    return visit(name, eq + 1);
  });
}

void ScanObjectProperties(std::string_view text, std::size_t open,
                          std::span<const std::string_view> names,
                          const DeclarationVisitor& visit) {
  if (open >= text.size() || text[open] != '{') return;
  std::size_t i = open + 1;
  while (true) {
    i = SkipBlanks(text, i);
    if (i >= text.size() || text[i] == '}') return;
    // Comments between properties.
    if (StartsAt(text, i, "//")) {
      const std::size_t nl = text.find('\n', i);
      if (nl == std::string_view::npos) return;
      i = nl + 1;
      continue;
    }
    if (StartsAt(text, i, "/*")) {
      const std::size_t close = text.find("*/", i + 2);
      if (close == std::string_view::npos) return;
      i = close + 2;
      continue;
    }
    std::string_view name;
    std::size_t keyEnd = i;
    Text quotedKey;
    if (text[i] == '"' || text[i] == '\'') {
      std::optional<Text> key = ReadStringLiteral(text, i, keyEnd);
      if (!key) return;
      quotedKey = std::move(*key);
      name = quotedKey;
    } else {
      keyEnd = IdentEnd(text, i);
      if (keyEnd == i) return;
      name = text.substr(i, keyEnd - i);
    }
    std::size_t colon = SkipBlanks(text, keyEnd);
    if (colon >= text.size() || text[colon] != ':') return;
    const std::size_t valueAt = colon + 1;
    if (IsWanted(names, name) && !visit(name, valueAt)) return;
    const std::size_t next = SkipValue(text, valueAt);
    if (next == std::string_view::npos || text[next] != ',') return;
    i = next + 1;
  }
}

}  // namespace gavrel::pages
