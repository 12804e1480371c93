// cli/store_output.h
//
// Rows of the store commands (past lookups, watched accounts, new articles)
// in the output formats of the batch commands, with the same exact rules
// (lookups/record_formats.h): CSV as RFC 4180 with a byte order mark and
// the formula guard, TSV with backslash escapes, JSON lines with the column
// names as keys, and a readable table at a terminal. A row is written as
// soon as it is ready, so a stop leaves whole rows.
// Example:
//   out.Write(RowsHeader(RecordFormat::kCsv, HistoryColumns(), {}));
//   out.Write(Row(RecordFormat::kCsv, HistoryColumns(), HistoryFields(record), {}));
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "history/history_store.h"
#include "lookups/record_formats.h"

namespace gavrel::cli {

// "checked_at", "tool", "input", "status", "original_id", "wechat_number",
// "nickname", "title", "summary", "permanent_link".
[[nodiscard]] const std::vector<std::string_view>& HistoryColumns();
// A history record in those columns; checked_at as RFC 3339 in UTC.
[[nodiscard]] std::vector<std::string> HistoryFields(const history::LookupRecord& record);

// "account", "nickname", "wechat_number", "last_title", "last_link",
// "last_checked_at", "last_status", "added_at".
[[nodiscard]] const std::vector<std::string_view>& WatchColumns();
[[nodiscard]] std::vector<std::string> WatchFields(const history::WatchedAccount& account);

// The header of a new output (CSV: BOM and names; TSV: names; else "").
[[nodiscard]] std::string RowsHeader(RecordFormat format,
                                     const std::vector<std::string_view>& columns,
                                     const RecordFormatOptions& options);
// One row, ended by its line end. The table shows the first two fields on
// a line, then each other non-empty one indented with its name.
[[nodiscard]] std::string Row(RecordFormat format, const std::vector<std::string_view>& columns,
                              const std::vector<std::string>& fields,
                              const RecordFormatOptions& options);

// The format the user chose, or the one the situation implies: a table at
// a terminal, else by the -o file's ending (.csv, .json/.jsonl/.ndjson),
// else TSV.
[[nodiscard]] RecordFormat ChosenFormat(const CliOptions& options);

}  // namespace gavrel::cli
