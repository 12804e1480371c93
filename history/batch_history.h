// history/batch_history.h
//
// Batch records (lookups/batch_record.h) as history records and back, so
// that every caller of the batch engine keeps the same history: the record
// is stored with every value under its column name, and the account, title,
// summary and permanent link in their own columns for searching.
// Example:
//   LookupRecord kept = HistoryRecordOf(BatchTool::kArticle, record, now);
//   store.Record(kept);
//   std::optional<BatchRecord> again = BatchRecordOf(BatchTool::kArticle, kept);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_store.h"
#include "lookups/batch_record.h"

namespace gavrel::history {

// The tool's name in the history: "article", "latest", "resolve".
[[nodiscard]] std::string_view HistoryToolName(BatchTool tool);

// record as kept at checkedAt (seconds since 1970). Values beyond the
// tool's columns are left out; missing ones are "".
[[nodiscard]] LookupRecord HistoryRecordOf(BatchTool tool, const BatchRecord& record,
                                           std::int64_t checkedAt);

// The batch record a history record holds, its values in the tool's column
// order ("" for a column it does not hold); nullopt when its status name is
// unknown to this program. Marked carried: an earlier run's record.
[[nodiscard]] std::optional<BatchRecord> BatchRecordOf(BatchTool tool, const LookupRecord& kept);

// The names of every final status (not IsTransient), the ones whose record
// stands for its input: what HistoryStore::Known is asked for.
[[nodiscard]] const std::vector<std::string>& FinalStatusNames();

}  // namespace gavrel::history
