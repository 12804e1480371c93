// http/response_head.h
//
// Raw header bytes, line by line. Header lines are bytes as the server sent
// them, not text in the program's code page: a line is split at the bytes CR
// LF, whatever byte stands before them, so a value ending in a UTF-8
// character ("好" is E5 A5 BD) keeps its line break. Header names are ASCII
// tokens and are compared byte by byte. Pure functions, no network.
// Example: StatusTextOf("HTTP/1.1 200 \xE5\xA5\xBD\r\n\r\n") == "200 \xE5\xA5\xBD"
#pragma once

#include <string_view>
#include <vector>

#include "text/types.h"

namespace gavrel {

// The pieces of block between the byte pairs CR LF, in order. Inner pieces
// may be empty; an empty last piece is dropped ("a\r\n\r\nb" -> a,"",b;
// "a\r\n" -> a); "" gives none. A lone CR or LF stays inside its piece. The
// views point into block.
[[nodiscard]] std::vector<std::string_view> HeaderLines(std::string_view block);

// The status text of a raw response head: from its 10th byte (behind
// "HTTP/1.1 ") up to the first CR LF at or after that byte. "" when the head
// is shorter than 10 bytes or has no CR LF from there.
[[nodiscard]] Text StatusTextOf(std::string_view responseHeaders);

// True when line starts with prefix, ASCII letters folded byte by byte.
[[nodiscard]] bool StartsWithAsciiNoCase(std::string_view line, std::string_view prefix);

// line without the bytes 0x20 at both ends (tabs and other bytes stay).
[[nodiscard]] std::string_view TrimSpaceBytes(std::string_view line);

}  // namespace gavrel
