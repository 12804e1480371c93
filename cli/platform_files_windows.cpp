// cli/platform_files_windows.cpp: the C runtime's wide-character calls
// (_wopen, _wfopen, _waccess) and the wide Windows calls (MoveFileExW,
// DeleteFileW) on UTF-16 names; files in binary mode, not inherited.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>

#include "cli/platform_files.h"
#include "cli/platform_wide_windows.h"

namespace gavrel::cli {
namespace {

// An open handle to a file or folder for reading its identity only.
class IdentityHandle {
 public:
  // Access 0 asks for no rights, and all three share modes avoid conflict with other openers.
  // FILE_FLAG_BACKUP_SEMANTICS lets folders open too. An unconvertible name becomes empty, so the
  // open fails and the handle stays invalid.
  explicit IdentityHandle(const std::string& path)
      : handle_(CreateFileW(WideFromUtf8(path).c_str(), 0,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)) {}
  ~IdentityHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  IdentityHandle(const IdentityHandle&) = delete;
  IdentityHandle& operator=(const IdentityHandle&) = delete;

  // Gives false when the open failed, so IsSameFile treats a name it cannot open as missing.
  [[nodiscard]] bool Read(BY_HANDLE_FILE_INFORMATION& info) const {
    return handle_ != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle_, &info) != 0;
  }

 private:
  HANDLE handle_;
};

}  // namespace

// WideFromUtf8 returns empty both for an empty path and for one it cannot convert; both are
// reported as ENOENT without calling the runtime.
std::FILE* OpenFileForReading(const std::string& path) {
  const std::wstring name = WideFromUtf8(path);
  if (name.empty()) {
    errno = ENOENT;
    return nullptr;
  }
  // "b" opens the file in binary mode, and "N" keeps the handle from being inherited by child
  // processes, matching O_CLOEXEC in the POSIX build.
  return _wfopen(name.c_str(), L"rbN");
}

std::FILE* OpenFileForWriting(const std::string& path, bool append, std::uint64_t keepLength) {
  const std::wstring name = WideFromUtf8(path);
  if (name.empty()) {
    errno = ENOENT;
    return nullptr;
  }
  // _O_BINARY and _O_NOINHERIT give the same byte-exact, non-inherited file as the POSIX build.
  // _S_IREAD | _S_IWRITE leaves a newly created file writable. The cut and seek below follow the
  // POSIX steps.
  const int flags = _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT | (append ? 0 : _O_TRUNC);
  const int fd = _wopen(name.c_str(), flags, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  // Only a regular file longer than its whole records is cut back.
  struct _stat64 info {};
  const bool regular = append && _fstat64(fd, &info) == 0 && (info.st_mode & _S_IFREG) != 0;
  const bool cut = regular && static_cast<std::uint64_t>(info.st_size) > keepLength;
  std::FILE* file = nullptr;
  if ((!cut || _chsize_s(fd, static_cast<__int64>(keepLength)) == 0) &&
      (!regular || _lseeki64(fd, 0, SEEK_END) >= 0)) {
    file = _fdopen(fd, "wb");
  }
  if (file == nullptr) {
    const int error = errno;
    _close(fd);
    errno = error;
  }
  return file;
}

bool IsReadable(const std::string& path) {
  const std::wstring name = WideFromUtf8(path);
  if (name.empty()) {
    errno = ENOENT;
    return false;
  }
  // Mode 4 asks _waccess about read permission only.
  return _waccess(name.c_str(), 4) == 0;
}

// The volume serial number and the 64-bit file index, split into high and low halves, identify a
// file as device and inode do on POSIX. Each temporary handle closes at the end of the full
// expression.
bool IsSameFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION first{}, second{};
  return IdentityHandle(a).Read(first) && IdentityHandle(b).Read(second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

// A stream with no system handle yields INVALID_HANDLE_VALUE and gives false before any console
// call.
bool IsTerminal(std::FILE* stream) {
  // _isatty is also true for the NUL device; a console has a console mode.
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_CHAR &&
         GetConsoleMode(handle, &mode) != 0;
}

std::error_code PutFileInPlace(const std::string& from, const std::string& to) {
  const std::wstring source = WideFromUtf8(from);
  const std::wstring target = WideFromUtf8(to);
  if (source.empty() || target.empty()) return std::make_error_code(std::errc::invalid_argument);
  // MOVEFILE_REPLACE_EXISTING lets the move overwrite an existing target. MOVEFILE_WRITE_THROUGH
  // makes the call return only after the move is flushed.
  if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return {};
  }
  // The Windows code is paired with system_category, so comparisons against std::errc values go
  // through the category's portable equivalents.
  return {static_cast<int>(GetLastError()), std::system_category()};
}

std::error_code RemoveFileNamed(const std::string& path) {
  const std::wstring name = WideFromUtf8(path);
  // An empty or unconvertible name is reported as a missing file, the same kind of failure as
  // deleting a name that does not exist.
  if (name.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
  if (DeleteFileW(name.c_str())) return {};
  return {static_cast<int>(GetLastError()), std::system_category()};
}

}  // namespace gavrel::cli
