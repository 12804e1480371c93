// cli/resume_file.h
//
// What an output file already holds, for --resume: the inputs whose records
// are done, read back in the file's own format (CSV, TSV or JSON lines as
// cli/formats.h writes them), and where the last whole record ends.
// Example:
//   ResumeState s = ReadResumeState("out.csv", OutputFormat::kCsv, Command::kArticle);
//   if (s.error.empty() && s.done.contains("https://mp.weixin.qq.com/s/abc")) { /* skip */ }
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cli/command_line.h"

namespace gavrel::cli {

struct ResumeState {
  // How many records with a done status (IsDoneStatusName) each input has.
  std::unordered_map<std::string, std::size_t> done;
  // For the inputs ReadResumeState was asked to keep: the fields (in column
  // order) of their last done record, so that a duplicate still without a
  // record gets a copy instead of a second fetch.
  std::unordered_map<std::string, std::vector<std::string>> fields;
  std::uint64_t records = 0;      // whole records read (header not counted)
  // Bytes up to the end of the last whole record (header included). A file
  // cut in the middle of a record, as by a power loss, is cut back to here
  // before records are appended, so the broken one is fetched again.
  std::uint64_t wholeLength = 0;
  bool hasHeader = false;         // false: a header must be written first
  std::string error;              // "" or why the file cannot be carried on
};

// Reads path. A file that does not exist, or holds nothing whole yet, is an
// empty state (no error). Errors, in words for the user: the file cannot be
// read; its header is not this command's header in this format; a record
// has not the command's columns (CSV, TSV) or is no JSON object with
// "input" and "status" strings. format kAuto reads as TSV; kTable cannot be
// resumed from (error). keepFieldsOf names the inputs whose fields to keep.
[[nodiscard]] ResumeState ReadResumeState(const std::string& path, OutputFormat format,
                                          Command command,
                                          const std::unordered_set<std::string>& keepFieldsOf = {});

// Parses one CSV record from text starting at pos, as RFC 4180 writes it
// (LF alone also ends a record). On success sets fields, moves pos past the
// record's line end and returns true; returns false when the text ends
// before the record's line end (pos unchanged).
[[nodiscard]] bool ReadCsvRecord(std::string_view text, std::size_t& pos,
                                 std::vector<std::string>& fields);

}  // namespace gavrel::cli
