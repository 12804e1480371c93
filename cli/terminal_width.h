// cli/terminal_width.h
//
// How many columns the terminal behind a stream has, so that the progress
// line can be cut to fit instead of wrapping (a wrapped line cannot be
// redrawn in place). One platform file answers it.
// Example: std::size_t width = TerminalWidth(stderr);   // 80, or 0
#pragma once

#include <cstddef>
#include <cstdio>

namespace gavrel::cli {

// The columns of the terminal stream is shown on; 0 when it is no terminal
// or the platform cannot tell.
[[nodiscard]] std::size_t TerminalWidth(std::FILE* stream);

}  // namespace gavrel::cli
