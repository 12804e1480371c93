// cli/platform_console.h
//
// The program's arguments as UTF-8, and its standard streams made ready for
// UTF-8 bytes, on every system. On Linux both are what the system gives
// (platform_console_posix.cpp). On Windows (platform_console_windows.cpp)
// the arguments are taken from the wide command line, so names with Chinese
// characters survive whatever the ANSI code page; the standard streams are
// switched to binary (records end in "\n", exactly the bytes of the Linux
// build) and the console to code page 65001, so it shows UTF-8 text.
// Example:
//   int main(int argc, char** argv) {
//     PrepareStandardStreams();
//     ProgramArguments args(argc, argv);
//     return RunProgram(args.Count(), args.Values());
//   }
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gavrel::cli {

// Owns the UTF-8 copies of the arguments (argv[0] included) and an argv-like
// array over them, terminated by a null pointer.
class ProgramArguments {
 public:
  ProgramArguments(int argc, char** argv);
  ProgramArguments(const ProgramArguments&) = delete;
  ProgramArguments& operator=(const ProgramArguments&) = delete;

  [[nodiscard]] int Count() const { return static_cast<int>(values_.size()); }
  [[nodiscard]] char** Values() { return pointers_.data(); }

 private:
  std::vector<std::string> values_;
  std::vector<char*> pointers_;
};

// Call once, first thing in main, before anything is read or written.
void PrepareStandardStreams();

// The keys that end input typed on the terminal: "Ctrl+D" on Linux,
// "Ctrl+Z, Enter" on Windows (its console ends input only on a Ctrl+Z at
// the start of a line, sent with Enter).
[[nodiscard]] std::string_view EndOfInputKeys();

}  // namespace gavrel::cli
