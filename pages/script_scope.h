// pages/script_scope.h
//
// Whether a place in a page stands at the top level of a script: inside a
// <script> element (anywhere, in a text that holds no "<script" at all: a
// bare script) and outside every bracket, string, comment and regular
// expression literal of that script. A declaration there is one of the
// page's own values; one inside "for (…)", a function body or an object
// literal belongs to the code around it (a loop's "var idx = 0").
// Example:
//   ScriptScope scope("<script>for (var idx = 0;;) {} var idx = 1;</script>");
//   scope.IsTopLevel(13) == false;  scope.IsTopLevel(32) == true
//
// The script is read as a browser's tokenizer would, closely enough for
// pages' scripts: strings ('…', "…", `…`, ending at a line break when not
// closed), comments, and a "/" taken for a regular expression where an
// operand is expected (after an operator, "(", ",", "=", ":", "[", "!", "&",
// "|", "?", "{", "}", ";" or at the start). A closing bracket without its
// opener is ignored. Double-byte characters are stepped over whole.
//
// Not thread-safe (it keeps a reading position); the page must outlive it.
#pragma once

#include <cstddef>
#include <string_view>

namespace gavrel::pages {

class ScriptScope {
 public:
  explicit ScriptScope(std::string_view page);

  // True when text[at] stands at the top level of its script. Asked in
  // increasing order of at, the whole page costs one pass over the scripts
  // that hold the places asked for; an earlier place is still answered
  // right, by reading its script again from the start.
  [[nodiscard]] bool IsTopLevel(std::size_t at);

 private:
  enum class State { kCode, kString, kLineComment, kBlockComment, kRegex, kRegexClass };

  // Finds the script element around at; false when at is outside every one.
  bool EnterScript(std::size_t at);
  void ReadUpTo(std::size_t at);

  std::string_view page_;
  bool bare_ = false;                // no "<script" in the page: all of it is script
  std::size_t scriptStart_ = 0;      // first byte of the current script's text
  std::size_t scriptEnd_ = 0;        // its "</script" (or the end of the page)
  bool inScript_ = false;
  std::size_t position_ = 0;         // read up to here
  State state_ = State::kCode;
  char quote_ = '\0';                // the open string's quote
  int depth_ = 0;                    // open brackets of every kind
  char lastSignificant_ = '\0';      // last character of code that was not blank
};

}  // namespace gavrel::pages
