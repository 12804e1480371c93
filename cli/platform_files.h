// cli/platform_files.h
//
// The files and standard streams of the command-line program, by UTF-8
// names on every system: POSIX calls on Linux (platform_files_posix.cpp),
// the C runtime's wide-character calls on Windows
// (platform_files_windows.cpp), so that names with Chinese characters work
// for -i, -o, --cacert and the resume file. Files are opened in binary mode
// and are not inherited by child processes.
// Example: std::FILE* f = OpenFileForReading("链接.txt");  // nullptr and errno on failure
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>

namespace gavrel::cli {

// The file opened for reading ("rb"), or nullptr with errno set.
[[nodiscard]] std::FILE* OpenFileForReading(const std::string& path);

// The file opened for writing, created when missing. Not append: emptied.
// Append: a regular file longer than keepLength is first cut back to
// keepLength, and writing starts at its end. nullptr with errno set on
// failure (nothing is left open).
[[nodiscard]] std::FILE* OpenFileForWriting(const std::string& path, bool append,
                                            std::uint64_t keepLength);

// True when the file exists and this process may read it; otherwise false
// with errno set.
[[nodiscard]] bool IsReadable(const std::string& path);

// True when both names exist and are the same file (links and different
// spellings included); false when they differ or either is missing.
[[nodiscard]] bool IsSameFile(const std::string& a, const std::string& b);

// Puts the file named from in place of the one named to, replacing it when
// it exists, in one step (rename(2); MoveFileExW on Windows). Success: an
// empty error code. Failure: the system's error, and both files are as
// they were.
[[nodiscard]] std::error_code PutFileInPlace(const std::string& from, const std::string& to);

// Removes the file. Success: an empty error code; failure: the system's
// error (a missing file is one).
std::error_code RemoveFileNamed(const std::string& path);

// True when the stream is an interactive terminal (a console on Windows).
[[nodiscard]] bool IsTerminal(std::FILE* stream);

}  // namespace gavrel::cli
