// pages/markup.h
//
// Telling markup from text inside a value. A value may hold the tags of a
// page (a summary holding <a class="wx_img_refer_link">图2</a>, raw HTML
// leaking into a cut) or text that merely uses angle brackets ("List<String>",
// "<3"). A tag is:
//  - "<!--" ... "-->", "<!" followed by a letter ... ">", "<?" ... ">";
//  - "<" or "</", a name of an HTML element (a, span, p, br, img, strong, ...,
//    and any name holding "-", as custom elements do; any letter case), then
//    ">" or "/" (blanks before them allowed), and so on to the next ">";
//  - "<" or "</" and any name followed by white space and an attribute
//    (name=): <x data-id="1">, <b class="x">. "a<b and b>c" is no tag.
// A tag never spans more than 2000 bytes and always ends in ">".
// Example: StripTags("看<a class=\"r\">图2</a>") == "看图2",
//          StripTags("List<String>") == "List<String>"
//
// Pure functions over Text (double-byte characters are stepped over whole).
#pragma once

#include <cstddef>
#include <string_view>

#include "text/types.h"

namespace gavrel::pages {

// The length in bytes of the tag that starts at text[at], or 0 when none does.
[[nodiscard]] std::size_t TagLength(std::string_view text, std::size_t at);

// text with every tag taken out and the text between tags kept.
[[nodiscard]] Text StripTags(std::string_view text);

}  // namespace gavrel::pages
