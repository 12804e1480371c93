// cli/output_sink.h
//
// Where records go: standard output or a file, each piece written whole and
// flushed at once, so that what is done is on disk (or in the pipe) before
// the next input is fetched. A failed write is remembered with its reason.
// Example:
//   OutputSink out;
//   if (!out.OpenFile("out.csv", OutputSink::Mode::kCreate, 0)) Fail(out.Problem());
//   if (!out.Write(line)) Fail(out.Problem());
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "cli/file_problem.h"

namespace gavrel::cli {

class OutputSink {
 public:
  enum class Mode {
    kCreate,  // make the file empty first (or create it)
    kAppend,  // keep the file up to keepLength bytes, then write after them
  };

  // Standard output until OpenFile is called.
  OutputSink() = default;

  // Opens path. For kAppend the file is first cut back to keepLength bytes
  // (what a resumed file holds whole). False with Problem() set on failure
  // (kCannotWrite).
  [[nodiscard]] bool OpenFile(const std::string& path, Mode mode, std::uint64_t keepLength);

  // Writes all of bytes and flushes. False with Problem() set (kCannotWrite,
  // its error empty when the system named no reason) when any of it
  // could not be written (disk full, a closed pipe, ...); later calls then
  // write nothing and answer false.
  [[nodiscard]] bool Write(std::string_view bytes);

  // Writes to a new file beside path (path + ".partial"), which Close
  // renames onto path, replacing the old file in one step: a crash or a
  // failed write never leaves path half written. After a failed write Close
  // removes the new file and path keeps what it held. False with Problem()
  // set when the new file cannot be made; a failed rename is
  // kCannotPutInPlace, naming path and the new file left beside it.
  [[nodiscard]] bool OpenReplacement(const std::string& path);

  // Bytes written so far through this sink.
  [[nodiscard]] std::uint64_t Written() const { return written_; }
  // kNone while all is well; the first failure afterwards.
  [[nodiscard]] const FileProblem& Problem() const { return problem_; }
  // "standard output" or the file name in quotes.
  [[nodiscard]] const std::string& Name() const { return name_; }

  // Closes the file, reporting a failure to write its last bytes; for a
  // replacement, then renames it into place (or removes it after a failure).
  [[nodiscard]] bool Close();

 private:
  struct FileClose {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, FileClose> file_;
  std::string name_ = "standard output";
  std::string replaces_;  // for a replacement: the path it goes to; else ""
  std::string partial_;   // for a replacement: the new file's path
  std::string path_;      // the file written to; "" standard output
  FileProblem problem_{};
  std::uint64_t written_ = 0;
};

}  // namespace gavrel::cli
