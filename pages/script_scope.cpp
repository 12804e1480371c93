// pages/script_scope.cpp
#include "pages/script_scope.h"

#include <string_view>

namespace gavrel::pages {
namespace {

constexpr std::string_view kOpen = "<script";
constexpr std::string_view kClose = "</script";
// After these a "/" opens a regular expression, not a division.
constexpr std::string_view kBeforeOperand = "(,=:[!&|?{};+-*%<>~^";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$';
}

// True when the word just before text[at] (blanks skipped) is a keyword
// after which an operand comes: "return /x/" is a regular expression.
bool AfterOperandKeyword(std::string_view text, std::size_t at) {
  // Steps back over blanks, then over at most 12 word characters, and compares that word with the
  // keywords.
  std::size_t end = at;
  while (end > 0 && IsBlank(text[end - 1])) --end;
  std::size_t start = end;
  while (start > 0 && end - start < 12 && IsWordChar(text[start - 1])) --start;
  const std::string_view word = text.substr(start, end - start);
  for (std::string_view keyword : {"return", "typeof", "case", "do", "else", "in", "of", "void",
                                   "delete", "throw", "new", "instanceof", "yield", "await"}) {
    if (word == keyword) return true;
  }
  return false;
}

}  // namespace

// bare_ marks a page with no "<script". Every place in such a page is treated as inside one script
// spanning the whole page.
ScriptScope::ScriptScope(std::string_view page)
    : page_(page), bare_(page.find(kOpen) == std::string_view::npos) {}

bool ScriptScope::EnterScript(std::size_t at) {
  // The script already entered is kept with its reading state, so a later place in it continues
  // from position_.
  if (inScript_ && at >= scriptStart_ && at < scriptEnd_) return true;
  inScript_ = false;
  std::size_t start = 0, end = page_.size();
  if (!bare_) {
    // Takes the nearest "<script" at or before at. A place inside that open tag (before its ">")
    // is no script. Neither is a place past its "</script", between two scripts.
    const std::size_t open = page_.rfind(kOpen, at);
    if (open == std::string_view::npos) return false;
    const std::size_t tagEnd = page_.find('>', open);
    if (tagEnd == std::string_view::npos || tagEnd >= at) return false;
    end = page_.find(kClose, tagEnd);
    if (end == std::string_view::npos) end = page_.size();
    if (at >= end) return false;
    start = tagEnd + 1;
  }
  // Entering resets the reader to code at depth 0 with nothing before it, so a "/" at the script's
  // start opens a regular expression.
  inScript_ = true;
  scriptStart_ = start;
  scriptEnd_ = end;
  position_ = start;
  state_ = State::kCode;
  depth_ = 0;
  lastSignificant_ = '\0';
  return true;
}

bool ScriptScope::IsTopLevel(std::size_t at) {
  if (at >= page_.size() || !EnterScript(at)) return false;
  if (at < position_) {
    // An earlier place: read this script again from its start.
    position_ = scriptStart_;
    state_ = State::kCode;
    depth_ = 0;
    lastSignificant_ = '\0';
  }
  ReadUpTo(at);
  // Top level means plain code, outside strings, comments and regular expressions, with every (, [
  // and { before it closed. Calls in rising order of at read each script only once in all.
  return state_ == State::kCode && depth_ == 0;
}

void ScriptScope::ReadUpTo(std::size_t at) {
  std::size_t i = position_;
  while (i < at) {
    const char c = page_[i];
    // A byte of 0x80 or above is read with the byte after it as one character. In code, a "/"
    // after such a character divides.
    if (static_cast<unsigned char>(c) >= 0x80) {
      if (state_ == State::kCode) lastSignificant_ = 'a';  // part of a name
      i += 2;
      continue;
    }
    const char next = i + 1 < page_.size() ? page_[i + 1] : '\0';
    switch (state_) {
      case State::kCode:
        if (c == '"' || c == '\'' || c == '`') {
          state_ = State::kString;
          quote_ = c;
        } else if (c == '/' && next == '/') {
          state_ = State::kLineComment;
          ++i;
        } else if (c == '/' && next == '*') {
          state_ = State::kBlockComment;
          ++i;
        } else if (c == '/' && (lastSignificant_ == '\0' ||
                                kBeforeOperand.find(lastSignificant_) != std::string_view::npos ||
                                AfterOperandKeyword(page_, i))) {
          // A "/" that opens no comment and follows nothing, an operator or a keyword such as
          // return opens a regular expression. "x = /a/" is one, while "a / b" and "(x) / 2"
          // divide.
          state_ = State::kRegex;
        } else if (c == '(' || c == '[' || c == '{') {
          ++depth_;
        } else if ((c == ')' || c == ']' || c == '}') && depth_ > 0) {
          --depth_;
        }
        if (!IsBlank(c) && state_ == State::kCode) lastSignificant_ = c;
        break;
      case State::kString:
        // A template literal is read as one string up to its closing backquote, "${...}" included,
        // and it may span lines.
        if (c == '\\') {
          ++i;  // the escaped character, whatever it is
        } else if (c == quote_) {
          state_ = State::kCode;
          lastSignificant_ = 'a';  // an operand: a "/" after it divides
        } else if ((c == '\n' || c == '\r') && quote_ != '`') {
          state_ = State::kCode;  // not closed on its line: the script is broken here
          lastSignificant_ = '\0';
        }
        break;
      case State::kLineComment:
        if (c == '\n' || c == '\r') state_ = State::kCode;
        break;
      case State::kBlockComment:
        if (c == '*' && next == '/') {
          state_ = State::kCode;
          ++i;
        }
        break;
      case State::kRegex:
      case State::kRegexClass:
        // Inside a class, "/" does not end the expression: in "/[/]/" the "[" enters the class,
        // its "/" is passed over and the last "/" ends it.
        if (c == '\\') {
          ++i;
        } else if (c == '\n' || c == '\r') {
          state_ = State::kCode;
          lastSignificant_ = '\0';
        } else if (state_ == State::kRegexClass) {
          if (c == ']') state_ = State::kRegex;
        } else if (c == '[') {
          state_ = State::kRegexClass;
        } else if (c == '/') {
          state_ = State::kCode;
          lastSignificant_ = 'a';
        }
        break;
    }
    ++i;
  }
  // An escape or a two-byte character can carry i one past at. position_ keeps that place, and a
  // later call below it reads the script again from its start.
  position_ = i;
}

}  // namespace gavrel::pages
