// cli/platform_files_posix.cpp: open(2) with O_CLOEXEC, stat(2), rename(2),
// unlink(2), isatty(3).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "cli/platform_files.h"

namespace gavrel::cli {

// Opens with open(2) so that O_CLOEXEC keeps the descriptor out of child processes, then wraps it
// with fdopen. When fdopen fails, the descriptor is closed and errno is restored, so the caller
// sees fdopen's error and not close's.
std::FILE* OpenFileForReading(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return file;
}

// Without append, O_TRUNC empties the file at open. With append, a regular file of 120 bytes and
// keepLength 100 is cut to 100, while one of 80 bytes is left whole; either way writing then
// starts at the end.
std::FILE* OpenFileForWriting(const std::string& path, bool append, std::uint64_t keepLength) {
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? 0 : O_TRUNC);
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return nullptr;
  // Only a regular file longer than its whole records is cut back.
  struct stat info {};
  const bool regular = append && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  const bool cut = regular && static_cast<std::uint64_t>(info.st_size) > keepLength;
  std::FILE* file = nullptr;
  // A failed ftruncate, lseek or fdopen leaves file null, so the one cleanup below closes the
  // descriptor for all three.
  if ((!cut || ::ftruncate(fd, static_cast<off_t>(keepLength)) == 0) &&
      (!regular || ::lseek(fd, 0, SEEK_END) >= 0)) {
    file = ::fdopen(fd, "wb");
  }
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return file;
}

bool IsReadable(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }

// Device plus inode identifies a file, so hard links and different spellings of one path compare
// equal; a failed stat on either name gives false.
bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool IsTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) != 0; }

std::error_code PutFileInPlace(const std::string& from, const std::string& to) {
  // rename(2) replaces an existing target in one step, so readers see either the old file or the
  // new one.
  if (std::rename(from.c_str(), to.c_str()) == 0) return {};
  return {errno, std::generic_category()};
}

std::error_code RemoveFileNamed(const std::string& path) {
  if (::unlink(path.c_str()) == 0) return {};
  return {errno, std::generic_category()};
}

}  // namespace gavrel::cli
