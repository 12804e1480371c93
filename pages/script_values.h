// pages/script_values.h
//
// Reading the values that pages declare in their inline script, the way a
// browser's script engine would see them, without running any script.
//   var msg_title = 'Title'.html(false);          -> "Title"
//   var sn = "" || "52c2c5ac..." || "";           -> "52c2c5ac..."
//   window.cgiDataNew = { user_name: JsDecode('gh_fe02be2b2ff0'), ... }
// Example:
//   ReadValueExpression("htmlDecode(\"a &amp; b\");", 0) == "a & b"
//
// Pure functions over Text (GB18030); positions are 0-based byte indexes.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "text/types.h"

namespace gavrel::pages {

// Reads the value expression starting at text[at] (blanks first are
// skipped): one or more slots joined by "||", each a string literal, bare
// digits, htmlDecode(literal), JsDecode(literal) or literal.html(...),
// optionally followed by "* 1". The value is the first non-empty slot, with
// its escapes resolved (entity references too for htmlDecode and .html).
// nullopt when the expression has no such slot at all (null, a name, a
// call of something else); "" when every slot is empty. end, when given,
// receives the index just past the last slot read.
[[nodiscard]] std::optional<Text> ReadValueExpression(std::string_view text, std::size_t at,
                                                      std::size_t* end = nullptr);

// Calls visit with the 0-based index of each occurrence of needle in text
// that begins at a character (a high byte and the byte after it are one
// character), in order and without overlap, until visit returns false. One
// pass; the cost of each occurrence is small, for needles that occur
// thousands of times in a page ("var ").
void ForEachOccurrence(std::string_view text, std::string_view needle,
                       const std::function<bool(std::size_t)>& visit);

// Called for a declaration found by the scanners below, with its name and
// the index where its value expression starts. Returning false ends the scan.
using DeclarationVisitor = std::function<bool(std::string_view name, std::size_t valueAt)>;

// Visits, in page order, every assignment "<prefix><name> = ..." whose name
// is one of names: prefix "var " finds "var name = ..." (the first name of
// a statement only: the pages declare their values one to a statement),
// prefix "window." finds "window.name = ...",
// prefix "d." finds "d.name = ...". The prefix must not follow a letter,
// digit, "_", "$" or "." ("xvar " and "a.d." do not count); "==" is no
// assignment. One pass over the text.
void ScanDeclarations(std::string_view text, std::string_view prefix,
                      std::span<const std::string_view> names, const DeclarationVisitor& visit);

// Visits the top-level properties "name: value" of the object literal whose
// "{" is at text[open], in order; nested objects, arrays and calls are
// skipped whole, so their inner "title:" and "link:" are not visited. Stops
// at the closing "}" or at the first thing it cannot read.
void ScanObjectProperties(std::string_view text, std::size_t open,
                          std::span<const std::string_view> names,
                          const DeclarationVisitor& visit);

}  // namespace gavrel::pages
