// cli/store_output.cpp
#include "cli/store_output.h"

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "history/atom_feed.h"
#include "history/history_rows.h"

namespace gavrel::cli {

// Both column and field lists come from the history module, so the names and the texts of a row
// cannot drift apart.
const std::vector<std::string_view>& HistoryColumns() { return history::HistoryColumns(); }

std::vector<std::string> HistoryFields(const history::LookupRecord& r) {
  return history::HistoryFields(r);
}

const std::vector<std::string_view>& WatchColumns() {
  static const std::vector<std::string_view> columns = {
      "account", "nickname", "wechat_number", "last_title", "last_link", "last_checked_at",
      "last_status", "added_at"};
  return columns;
}

std::vector<std::string> WatchFields(const history::WatchedAccount& a) {
  // The order must match WatchColumns entry by entry: lastKey fills "last_link". A lastCheckedAt
  // of 0 or less (never checked) leaves the cell empty instead of printing the epoch; addedAt is
  // always formatted.
  return {a.account, a.nickname, a.wechatNumber, a.lastTitle, a.lastKey,
          a.lastCheckedAt > 0 ? history::Rfc3339(a.lastCheckedAt) : std::string(),
          a.lastStatus, history::Rfc3339(a.addedAt)};
}

std::string RowsHeader(RecordFormat format, const std::vector<std::string_view>& columns,
                       const RecordFormatOptions& options) {
  return FormatRowsHeader(format, columns, options);
}

std::string Row(RecordFormat format, const std::vector<std::string_view>& columns,
                const std::vector<std::string>& fields, const RecordFormatOptions& options) {
  return FormatRow(format, columns, fields, options);
}

RecordFormat ChosenFormat(const CliOptions& o) {
  // An explicit choice maps one to one; kXlsx and kAuto fall through to the guess below.
  switch (o.format) {
    case OutputFormat::kCsv: return RecordFormat::kCsv;
    case OutputFormat::kJson: return RecordFormat::kJson;
    case OutputFormat::kTsv: return RecordFormat::kTsv;
    case OutputFormat::kTable: return RecordFormat::kTable;
    case OutputFormat::kXlsx:  // a workbook is written by the command itself
    case OutputFormat::kAuto: break;
  }
  // With no file, or "-", the rows go to standard output: a terminal gets the readable table, a
  // pipe or redirect gets TSV.
  if (o.outputFile.empty() || o.outputFile == "-") {
    return ::isatty(STDOUT_FILENO) ? RecordFormat::kTable : RecordFormat::kTsv;
  }
  std::string lower;
  // ASCII-only lowering, independent of locale, so "Data.JSONL" becomes "data.jsonl" and picks
  // kJson; bytes of other characters are kept.
  for (const char c : o.outputFile) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  auto endsWith = [&](std::string_view e) { return lower.ends_with(e); };
  if (endsWith(".csv")) return RecordFormat::kCsv;
  if (endsWith(".json") || endsWith(".jsonl") || endsWith(".ndjson")) return RecordFormat::kJson;
  // Any other ending, ".tsv" or ".xlsx" included, gives TSV.
  return RecordFormat::kTsv;
}

}  // namespace gavrel::cli
