// cli/output_sink.cpp
#include "cli/output_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace gavrel::cli {

bool OutputSink::OpenFile(const std::string& path, Mode mode, std::uint64_t keepLength) {
  name_ = "\"" + path + "\"";
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == Mode::kCreate ? O_TRUNC : 0);
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) {
    error_ = "cannot write " + name_ + ": " + std::strerror(errno);
    return false;
  }
  // Only a regular file longer than its whole records is cut back.
  struct stat info {};
  const bool cut = mode == Mode::kAppend && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                   static_cast<std::uint64_t>(info.st_size) > keepLength;
  if ((cut && ::ftruncate(fd, static_cast<off_t>(keepLength)) != 0) ||
      (mode == Mode::kAppend && S_ISREG(info.st_mode) && ::lseek(fd, 0, SEEK_END) < 0)) {
    error_ = "cannot write " + name_ + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  file_.reset(::fdopen(fd, "wb"));
  if (!file_) {
    error_ = "cannot write " + name_ + ": " + std::strerror(errno);
    ::close(fd);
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
    std::error_code ec;
    if (error_.empty()) {
      // Should the rename fail, the new file stays for the user to take.
      std::filesystem::rename(partial_, replaces_, ec);
      if (ec) {
        error_ = "cannot put the new " + name_ + " in place (" + ec.message() +
                 "); this run's file is \"" + partial_ + "\"";
      }
    } else {
      std::filesystem::remove(partial_, ec);
    }
    replaces_.clear();
  }
  return error_.empty();
}

}  // namespace gavrel::cli
