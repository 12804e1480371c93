// cli/resume_file.h
//
// What an output file already holds, for --resume: the latest record of
// each input, read back in the file's own format (CSV, TSV or JSON lines as
// lookups/record_formats.h writes them).
// Example:
//   ResumeState s = ReadResumeState("out.csv", OutputFormat::kCsv, Command::kArticle);
//   if (!s.problem.Failed()) options.earlier = std::move(s.latest);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cli/command_line.h"
#include "cli/file_problem.h"
#include "lookups/batch_record.h"

namespace gavrel::cli {

struct ResumeState {
  // The latest record of each input the file holds (a later record of an
  // input supersedes an earlier one), whatever its status.
  std::unordered_map<std::string, BatchRecord> latest;
  std::uint64_t records = 0;      // whole records read (header not counted)
  // Bytes up to the end of the last whole record (header included). A file
  // cut in the middle of a record, as by a power loss, holds no more than
  // this of use; the broken record's input is fetched again.
  std::uint64_t wholeLength = 0;
  bool hasHeader = false;         // false: a header must be written first
  FileProblem problem{};          // kNone, or why the file cannot be carried on
};

// Reads path. A file that does not exist, or holds nothing whole yet, is an
// empty state (no problem). Problems: the file cannot be read (kCannotRead);
// its header is not this command's header in this format
// (kResumeWrongHeader); a record has not the command's columns (CSV, TSV;
// kResumeWrongFields) or is no JSON object with "input" and "status"
// strings (kResumeNotJson). format kAuto reads as TSV; kTable cannot be
// resumed from (kResumeFromTable). CSV values protected against formulas (a leading ')
// are read back without the '.
[[nodiscard]] ResumeState ReadResumeState(const std::string& path, OutputFormat format,
                                          Command command);

// Parses one CSV record from text starting at pos, as RFC 4180 writes it
// (LF alone also ends a record). On success sets fields, moves pos past the
// record's line end and returns true; returns false when the text ends
// before the record's line end (pos unchanged).
[[nodiscard]] bool ReadCsvRecord(std::string_view text, std::size_t& pos,
                                 std::vector<std::string>& fields);

}  // namespace gavrel::cli
