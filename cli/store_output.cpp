// cli/store_output.cpp
#include "cli/store_output.h"

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "history/atom_feed.h"

namespace gavrel::cli {

const std::vector<std::string_view>& HistoryColumns() {
  static const std::vector<std::string_view> columns = {
      "checked_at", "tool",     "input", "status",  "original_id",
      "wechat_number", "nickname", "title", "summary", "permanent_link"};
  return columns;
}

std::vector<std::string> HistoryFields(const history::LookupRecord& r) {
  return {history::Rfc3339(r.checkedAt), r.tool, r.input, r.status, r.originalId,
          r.wechatNumber, r.nickname, r.title, r.summary, r.permanentLink};
}

const std::vector<std::string_view>& WatchColumns() {
  static const std::vector<std::string_view> columns = {
      "account", "nickname", "wechat_number", "last_title", "last_link", "last_checked_at",
      "last_status", "added_at"};
  return columns;
}

std::vector<std::string> WatchFields(const history::WatchedAccount& a) {
  return {a.account, a.nickname, a.wechatNumber, a.lastTitle, a.lastKey,
          a.lastCheckedAt > 0 ? history::Rfc3339(a.lastCheckedAt) : std::string(),
          a.lastStatus, history::Rfc3339(a.addedAt)};
}

std::string RowsHeader(RecordFormat format, const std::vector<std::string_view>& columns,
                       const RecordFormatOptions& options) {
  std::string header;
  switch (format) {
    case RecordFormat::kCsv:
      if (options.bom) header += kUtf8Bom;
      for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) header += ',';
        header += CsvField(columns[i]);
      }
      header += "\r\n";
      break;
    case RecordFormat::kTsv:
      for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) header += '\t';
        header += columns[i];
      }
      header += '\n';
      break;
    case RecordFormat::kJson:
    case RecordFormat::kTable: break;
  }
  return header;
}

std::string Row(RecordFormat format, const std::vector<std::string_view>& columns,
                const std::vector<std::string>& fields, const RecordFormatOptions& options) {
  std::string row;
  switch (format) {
    case RecordFormat::kCsv:
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) row += ',';
        row += CsvField(fields[i], options.csvProtect);
      }
      row += "\r\n";
      break;
    case RecordFormat::kTsv:
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) row += '\t';
        row += TsvField(fields[i]);
      }
      row += '\n';
      break;
    case RecordFormat::kJson: {
      nlohmann::ordered_json object = nlohmann::ordered_json::object();
      for (std::size_t i = 0; i < fields.size() && i < columns.size(); ++i) {
        object[std::string(columns[i])] = fields[i];
      }
      row = object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
      row += '\n';
      break;
    }
    case RecordFormat::kTable:
      row = TableValue(fields.size() > 0 ? fields[0] : "") + "  " +
            TableValue(fields.size() > 1 ? fields[1] : "") + "\n";
      for (std::size_t i = 2; i < fields.size() && i < columns.size(); ++i) {
        if (fields[i].empty()) continue;
        row += "  " + std::string(columns[i]) + "  " + TableValue(fields[i]) + "\n";
      }
      row += '\n';
      break;
  }
  return row;
}

RecordFormat ChosenFormat(const CliOptions& o) {
  switch (o.format) {
    case OutputFormat::kCsv: return RecordFormat::kCsv;
    case OutputFormat::kJson: return RecordFormat::kJson;
    case OutputFormat::kTsv: return RecordFormat::kTsv;
    case OutputFormat::kTable: return RecordFormat::kTable;
    case OutputFormat::kXlsx:  // a workbook is written by the command itself
    case OutputFormat::kAuto: break;
  }
  if (o.outputFile.empty() || o.outputFile == "-") {
    return ::isatty(STDOUT_FILENO) ? RecordFormat::kTable : RecordFormat::kTsv;
  }
  std::string lower;
  for (const char c : o.outputFile) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  auto endsWith = [&](std::string_view e) { return lower.ends_with(e); };
  if (endsWith(".csv")) return RecordFormat::kCsv;
  if (endsWith(".json") || endsWith(".jsonl") || endsWith(".ndjson")) return RecordFormat::kJson;
  return RecordFormat::kTsv;
}

}  // namespace gavrel::cli
