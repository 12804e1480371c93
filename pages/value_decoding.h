// pages/value_decoding.h
//
// Turning the escaped forms in which pages write their values into the text
// the page itself shows. One owner for every escape the pages use:
//  - JavaScript string literals ("..." and '...': \xHH, \uHHHH, \u{...},
//    \n, \t, \\, \", \' and the rest), read character by character so that
//    a double-byte character whose second byte is a backslash stays whole;
//  - the pages' JsDecode (literal "\x26" and friends still in the text);
//  - HTML character references (&amp;, &lt;, &#39;, &#x27;, &nbsp;, &yen;, ...),
//    which htmlDecode(...) and '...'.html(false) undo and a browser undoes in
//    attributes and text.
// Example: DecodeHtmlEntities("a &amp; b") == "a & b"
//
// All functions work on Text (GB18030) and are pure.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "text/types.h"

namespace gavrel::pages {

// Reads the JavaScript string literal that opens at text[at] (a ' or ").
// Returns its value with every escape resolved (an escaped zero character,
// \0, \x00 or \u0000, is left out), and sets end to the index
// just past the closing quote. nullopt when text[at] is no quote or the
// literal is not closed before a line break or the end of the text.
[[nodiscard]] std::optional<Text> ReadStringLiteral(std::string_view text, std::size_t at,
                                                    std::size_t& end);

// The pages' JsDecode: the literal sequences \x5c \x0d \x22 \x26 \x27 \x3c
// \x3e \x0a (either letter case) replaced by the characters they stand for.
[[nodiscard]] Text JsDecode(std::string_view text);

// The escapes a script string literal resolves, where a page left them in
// text that is not script (an attribute holding JavaScript-escaped text, as
// og:title does on text shares): \n \r \t \\ \' \" \/ \xHH and \uHHHH
// (a surrogate pair written as two escapes becomes one character; an
// escaped zero character is left out). A backslash before anything else, or
// before too few hex digits, stays as it is. Double-byte characters are
// stepped over whole.
[[nodiscard]] Text DecodeScriptEscapes(std::string_view text);

// Every HTML character reference in text replaced by its character: the
// named ones pages use (amp lt gt quot apos nbsp yen) and decimal and hex
// numeric ones. An unknown or unterminated reference stays as it is.
[[nodiscard]] Text DecodeHtmlEntities(std::string_view text);

// A link as pages write it: "\x26amp;", "&amp;" and "\x26" turned into "&".
[[nodiscard]] Text DecodeLink(std::string_view text);

// The character with Unicode code point cp in the program's code page; ""
// for U+0000 (a zero byte never enters Text), a surrogate half or a value
// beyond U+10FFFF.
[[nodiscard]] Text CodePointToText(char32_t cp);

}  // namespace gavrel::pages
