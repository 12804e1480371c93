// cli/output_sink.cpp
#include "cli/output_sink.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "cli/platform_files.h"

namespace gavrel::cli {

bool OutputSink::OpenFile(const std::string& path, Mode mode, std::uint64_t keepLength) {
  name_ = "\"" + path + "\"";
  file_.reset(OpenFileForWriting(path, mode == Mode::kAppend, keepLength));
  if (!file_) {
    error_ = "cannot write " + name_ + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool OutputSink::OpenReplacement(const std::string& path) {
  partial_ = path + ".partial";
  if (!OpenFile(partial_, Mode::kCreate, 0)) return false;
  name_ = "\"" + path + "\"";
  replaces_ = path;
  return true;
}

bool OutputSink::Write(std::string_view bytes) {
  if (!error_.empty()) return false;
  std::FILE* out = file_ ? file_.get() : stdout;
  errno = 0;
  const std::size_t put = std::fwrite(bytes.data(), 1, bytes.size(), out);
  if (put != bytes.size() || std::fflush(out) != 0) {
    error_ = "cannot write " + name_ + ": " +
             (errno != 0 ? std::strerror(errno) : "the write failed");
    return false;
  }
  written_ += put;
  return true;
}

bool OutputSink::Close() {
  if (!file_) return error_.empty();
  std::FILE* f = file_.release();
  if (std::fclose(f) != 0 && error_.empty()) {
    error_ = "cannot write " + name_ + ": " + std::strerror(errno);
  }
  if (!replaces_.empty()) {
    if (error_.empty()) {
      // Should the rename fail, the new file stays for the user to take.
      // By UTF-8 names through the platform's wide calls where it has them:
      // std::filesystem would read a narrow name in the Windows code page.
      const std::error_code ec = PutFileInPlace(partial_, replaces_);
      if (ec) {
        error_ = "cannot put the new " + name_ + " in place (" + ec.message() +
                 "); this run's file is \"" + partial_ + "\"";
      }
    } else {
      RemoveFileNamed(partial_);
    }
    replaces_.clear();
  }
  return error_.empty();
}

}  // namespace gavrel::cli
