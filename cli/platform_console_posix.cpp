// cli/platform_console_posix.cpp: arguments and streams as the system gives them.
#include "cli/platform_console.h"

namespace gavrel::cli {

ProgramArguments::ProgramArguments(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) values_.emplace_back(argv[i] != nullptr ? argv[i] : "");
  for (std::string& value : values_) pointers_.push_back(value.data());
  pointers_.push_back(nullptr);
}

void PrepareStandardStreams() {}

std::string_view EndOfInputKeys() { return "Ctrl+D"; }

}  // namespace gavrel::cli
