// lookups/batch_record.h
//
// One record of a batch: what became of one input. Every tool's record holds
// the input, the status and then the tool's own values, in the columns named
// here; every text is UTF-8, ready to be written. The command-line program
// writes records to its files and the window shows and exports the same
// records (lookups/record_formats.h writes them).
// Example: BatchColumns(BatchTool::kResolve) == {"input", "status", "permanent_link", "detail"}
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http/net_failure.h"
#include "lookups/status.h"

namespace gavrel {

// The three tools a batch can run: the account behind an article link, the
// latest article of an account, a short link's permanent link.
enum class BatchTool { kArticle, kLatest, kResolve };

struct BatchRecord {
  std::string input;                  // the input as the user gave it
  LookupStatus status = LookupStatus::kNotFound;
  std::vector<std::string> values;    // one per value column, "" when not found
  // For kNetworkFailure and kCancelled: what kind of network trouble it was
  // (kNone otherwise). Callers word it; no caller compares a text.
  NetFailure failure = NetFailure::kNone;
  std::size_t index = 0;              // 0-based place of the input in the batch
  bool repeated = false;              // an earlier input's record, not fetched again
  bool carried = false;               // an earlier run's record, not fetched this run
};

// Every column of the tool's records, in the order written: "input",
// "status", then the values. The last value column is "detail": on a failure
// the engine's own words, else "".
[[nodiscard]] const std::vector<std::string_view>& BatchColumns(BatchTool tool);

// The texts of a record in column order (input, status name, values).
[[nodiscard]] std::vector<std::string> RecordFields(const BatchRecord& record);

// A record made of fields in column order (as RecordFields gives them, read
// back from a file); nullopt when there are fewer than two fields or the
// status name is unknown. failure is not stored in the fields and reads kNone.
[[nodiscard]] std::optional<BatchRecord> RecordOfFields(std::vector<std::string> fields);

// The status of that machine name (LookupStatusName's inverse), or nullopt.
[[nodiscard]] std::optional<LookupStatus> StatusNamed(std::string_view name);

}  // namespace gavrel
