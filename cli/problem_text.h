// cli/problem_text.h
//
// The typed problems gavrel-cli meets, worded for the user in English or
// Chinese through the words table (cli/messages.h): what is wrong with the
// arguments, with a file, with the history; and the system's reason for a
// failure. Option names, file paths and machine names stand as they are.
// Example:
//   ArgumentErrorText(Language::kChinese,
//                     {.kind = ArgumentError::Kind::kUnknownOption, .option = "--bogus"})
//       == "未知的选项 \"--bogus\""
#pragma once

#include <string>
#include <string_view>
#include <system_error>

#include "cli/command_line.h"
#include "cli/file_problem.h"
#include "history/history_store.h"
#include "lookups/xlsx_table.h"
#include "text/user_language.h"

namespace gavrel::cli {

// s between double quotes: Quoted("a b") == "\"a b\"".
[[nodiscard]] std::string Quoted(std::string_view s);

// One line, no program name. kNone gives "".
[[nodiscard]] std::string ArgumentErrorText(Language language, const ArgumentError& error);

// One line naming the file (in quotes) or the standard stream. kNone gives "".
[[nodiscard]] std::string FileProblemText(Language language, const FileProblem& problem);

// The system's reason: English in the C library's words (strerror), Chinese
// from the table for the common reasons (a missing file, no permission, a
// full disk, ...) and "系统错误 N" for the others. Windows codes are read
// through their portable meaning where they have one. An empty code gives
// the words for "the write failed".
[[nodiscard]] std::string SystemErrorText(Language language, std::error_code error);

// Why a workbook could not be written, from the writer's typed failure: a
// system error through SystemErrorText, libxlsxwriter's refusal by its
// lxw_error code (its own English words stay in the result's detail, for
// logs). ok gives "".
[[nodiscard]] std::string XlsxProblemText(Language language, const XlsxResult& result);

// What the program was doing with the history when it failed.
enum class HistoryStep {
  kOpen,
  kRead,
  kWrite,
  kUse,  // a reading or a writing, not told which
};

// The failure store's last call met, in one line; path is the history
// file's. The reason comes from the store's typed failure: SQLite's result
// code worded (busy, damaged, a full disk, ...), a missing or unmakeable
// folder, a file of a newer program.
[[nodiscard]] std::string HistoryProblemText(Language language, HistoryStep step,
                                             const history::HistoryStore& store,
                                             const std::string& path);

}  // namespace gavrel::cli
