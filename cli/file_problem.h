// cli/file_problem.h
//
// What went wrong with a file gavrel-cli reads or writes (the inputs, a
// resumed file, the records' file), typed where it happens and worded in
// the user's language by cli/problem_text.h. path "" stands for the
// standard stream the kind implies (standard input for reading, standard
// output for writing).
// Example:
//   FileProblem p{.kind = FileProblem::Kind::kCannotOpen, .path = "links.txt",
//                 .error = std::make_error_code(std::errc::no_such_file_or_directory)};
//   FileProblemText(Language::kEnglish, p)
//       == "cannot open \"links.txt\": No such file or directory"
#pragma once

#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>

namespace gavrel::cli {

struct FileProblem {
  enum class Kind {
    kNone,
    kCannotOpen,          // the inputs' file: path, error
    kCannotReadInputs,    // path, error; nothing was fetched
    kBinaryData,          // path, number: where the first zero byte stands
    kNoQuery,             // path: latest's inputs hold no line
    kNoAddress,           // path: article's or resolve's inputs hold no address
    kNoInputInArguments,  // the arguments hold no input
    kCannotRead,          // a resumed file: path, error
    kResumeFromTable,     // the readable table cannot be resumed from
    kResumeNotJson,       // path, number: the line that is no record
    kResumeWrongHeader,   // path, detail: the format ("CSV"), command: whose header it lacks
    kResumeWrongFields,   // path, number: the record, count: its fields, want: the columns
    kCannotWrite,         // path, error (empty when the system gave no reason)
    kCannotPutInPlace,    // path, error, detail: the finished file left beside path
  };
  Kind kind = Kind::kNone;
  std::string path{};
  std::error_code error{};
  std::uint64_t number = 0, count = 0, want = 0;
  std::string detail{}, command{};

  [[nodiscard]] bool Failed() const { return kind != Kind::kNone; }
};

// The system's last error (errno) as an error code.
[[nodiscard]] inline std::error_code LastSystemError() {
  return {errno, std::generic_category()};
}

}  // namespace gavrel::cli
