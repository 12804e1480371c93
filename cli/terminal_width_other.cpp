// cli/terminal_width_other.cpp: platforms without a way to ask here.
#include "cli/terminal_width.h"

namespace gavrel::cli {

std::size_t TerminalWidth(std::FILE*) { return 0; }

}  // namespace gavrel::cli
