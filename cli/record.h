// cli/record.h
//
// One record: what became of one input. Every command writes the input, the
// status and then its own values, in the columns named here; every text is
// UTF-8, ready to be written.
// Example: ColumnNames(Command::kResolve) == {"input", "status", "permanent_link", "detail"}
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "lookups/status.h"

namespace gavrel::cli {

struct Record {
  std::string input;                  // the input as the user gave it
  LookupStatus status = LookupStatus::kNotFound;
  std::vector<std::string> values;    // one per value column, "" when not found
};

// Every column of the command's records, in the order written: "input",
// "status", then the values. The last value column is "detail": on a failure
// the engine's own words, else "".
[[nodiscard]] const std::vector<std::string_view>& ColumnNames(Command command);

// The texts of a record in column order (input, status name, values).
[[nodiscard]] std::vector<std::string> RecordFields(const Record& record);

// The status of that machine name (LookupStatusName's inverse), or nullopt.
[[nodiscard]] std::optional<LookupStatus> StatusNamed(std::string_view name);

// True for a record that a resumed batch may skip: a status this program
// writes, other than a block (IsBlock) or "cancelled". Statuses are given by
// their names as written; an unknown name is not done.
[[nodiscard]] bool IsDoneStatusName(std::string_view status);

}  // namespace gavrel::cli
