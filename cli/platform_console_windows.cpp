// cli/platform_console_windows.cpp: the wide command line, binary streams,
// and the console's UTF-8 code page.
#include <windows.h>  // first: shellapi.h needs its types

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <memory>

#include "cli/platform_console.h"
#include "cli/platform_wide_windows.h"

namespace gavrel::cli {
namespace {

struct LocalFreeDeleter {
  void operator()(LPWSTR* p) const { LocalFree(p); }
};

}  // namespace

ProgramArguments::ProgramArguments(int argc, char** argv) {
  int count = 0;
  const std::unique_ptr<LPWSTR, LocalFreeDeleter> wide(
      CommandLineToArgvW(GetCommandLineW(), &count));
  if (wide != nullptr && count == argc) {
    for (int i = 0; i < count; ++i) values_.push_back(Utf8FromWide(wide.get()[i]));
  } else {
    // The C runtime's own split: the ANSI code page's bytes, the best there is.
    for (int i = 0; i < argc; ++i) values_.emplace_back(argv[i] != nullptr ? argv[i] : "");
  }
  for (std::string& value : values_) pointers_.push_back(value.data());
  pointers_.push_back(nullptr);
}

void PrepareStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  SetConsoleOutputCP(CP_UTF8);
  SetConsoleCP(CP_UTF8);
}

std::string_view EndOfInputKeys() { return "Ctrl+Z, Enter"; }

}  // namespace gavrel::cli
