// cli/output_sink.cpp
#include "cli/output_sink.h"

#include <cerrno>
#include <system_error>

#include "cli/platform_files.h"

namespace gavrel::cli {

bool OutputSink::OpenFile(const std::string& path, Mode mode, std::uint64_t keepLength) {
  name_ = "\"" + path + "\"";
  path_ = path;
  file_.reset(OpenFileForWriting(path, mode == Mode::kAppend, keepLength));
  if (!file_) {
    problem_ = {.kind = FileProblem::Kind::kCannotWrite, .path = path, .error = LastSystemError()};
    return false;
  }
  return true;
}

bool OutputSink::OpenReplacement(const std::string& path) {
  partial_ = path + ".partial";
  if (!OpenFile(partial_, Mode::kCreate, 0)) return false;
  path_ = path;
  name_ = "\"" + path + "\"";
  replaces_ = path;
  return true;
}

bool OutputSink::Write(std::string_view bytes) {
  if (problem_.Failed()) return false;
  std::FILE* out = file_ ? file_.get() : stdout;
  errno = 0;
  const std::size_t put = std::fwrite(bytes.data(), 1, bytes.size(), out);
  if (put != bytes.size() || std::fflush(out) != 0) {
    // Without a reason from the system the problem carries none.
    problem_ = {.kind = FileProblem::Kind::kCannotWrite, .path = path_, .error = LastSystemError()};
    return false;
  }
  written_ += put;
  return true;
}

bool OutputSink::Close() {
  if (!file_) return !problem_.Failed();
  std::FILE* f = file_.release();
  if (std::fclose(f) != 0 && !problem_.Failed()) {
    problem_ = {.kind = FileProblem::Kind::kCannotWrite, .path = path_, .error = LastSystemError()};
  }
  if (!replaces_.empty()) {
    if (!problem_.Failed()) {
      // Should the rename fail, the new file stays for the user to take.
      // By UTF-8 names through the platform's wide calls where it has them:
      // std::filesystem would read a narrow name in the Windows code page.
      const std::error_code ec = PutFileInPlace(partial_, replaces_);
      if (ec) {
        problem_ = {.kind = FileProblem::Kind::kCannotPutInPlace,
                    .path = replaces_,
                    .error = ec,
                    .detail = partial_};
      }
    } else {
      RemoveFileNamed(partial_);
    }
    replaces_.clear();
  }
  return !problem_.Failed();
}

}  // namespace gavrel::cli
