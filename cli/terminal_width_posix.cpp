// cli/terminal_width_posix.cpp: the terminal's size through TIOCGWINSZ.
#include <sys/ioctl.h>
#include <unistd.h>

#include "cli/terminal_width.h"

namespace gavrel::cli {

std::size_t TerminalWidth(std::FILE* stream) {
  winsize size{};
  if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

}  // namespace gavrel::cli
