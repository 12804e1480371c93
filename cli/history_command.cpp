// cli/history_command.cpp
#include "cli/history_command.h"

#include <cstdio>

#include "cli/output_sink.h"
#include "cli/store_output.h"
#include "history/data_folder.h"
#include "history/history_store.h"
#include "lookups/xlsx_table.h"

namespace gavrel::cli {
namespace {

constexpr int kOutputError = 4;
constexpr int kHistoryError = 5;

void Say(const std::string& message) {
  std::fputs(("gavrel-cli: " + message + "\n").c_str(), stderr);
  std::fflush(stderr);
}

bool WantsWorkbook(const CliOptions& o) {
  return o.format == OutputFormat::kXlsx ||
         (o.format == OutputFormat::kAuto && FormatOfFileName(o.outputFile) == OutputFormat::kXlsx);
}

// The records as an Excel workbook: checked_at as a date cell (UTC, as the
// other formats give it), every other column as text. The workbook is built
// beside its file and put in place only when complete.
int WriteHistoryWorkbook(history::HistoryStore& store, const history::HistoryQuery& query,
                         const StoreOptions& o) {
  const std::string& file = o.common.outputFile;
  if (file.empty() || file == "-") {
    Say("a workbook needs -o FILE: it is not written to standard output");
    return 2;
  }
  const std::vector<std::string> header(HistoryColumns().begin(), HistoryColumns().end());
  XlsxTableWriter book(file, header, "history");
  std::size_t count = 0;
  bool added = true;
  const bool read = store.ForEach(query, [&](const history::LookupRecord& r) {
    const std::vector<std::string> fields = HistoryFields(r);
    std::vector<XlsxCell> cells;
    cells.reserve(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const auto when = i == 0 ? XlsxDateTimeOfIso(fields[i]) : std::nullopt;
      cells.push_back(when ? XlsxCell{*when} : XlsxCell{fields[i]});
    }
    added = book.AddRow(cells);
    count += added;
    return added;
  });
  const XlsxResult finished = book.Finish();
  if (!read && added) {
    Say(store.Error());
    return kHistoryError;
  }
  if (!added || !finished.ok) {
    Say("cannot write " + file + ": " + finished.detail);
    return kOutputError;
  }
  if (!o.common.quiet) Say(std::to_string(count) + " records written to " + file);
  return 0;
}

}  // namespace

int RunHistoryCommand(const StoreOptions& o) {
  history::HistoryStore store;
  if (!store.Open(history::DefaultHistoryPath())) {
    Say(store.Error());
    return kHistoryError;
  }
  const history::HistoryQuery query{.since = o.since,
                                    .account = o.account,
                                    .text = o.search,
                                    .statuses = o.statuses,
                                    .tool = o.tool,
                                    .limit = o.limit};
  if (WantsWorkbook(o.common)) return WriteHistoryWorkbook(store, query, o);
  OutputSink sink;
  const std::string& file = o.common.outputFile;
  if (!file.empty() && file != "-" && !sink.OpenFile(file, OutputSink::Mode::kCreate, 0)) {
    Say(sink.Error());
    return kOutputError;
  }
  const RecordFormat format = ChosenFormat(o.common);
  const RecordFormatOptions formatOptions{.bom = o.common.bom, .csvProtect = o.common.csvProtect};
  bool written = sink.Write(RowsHeader(format, HistoryColumns(), formatOptions));
  std::size_t count = 0;
  const bool read = written && store.ForEach(query, [&](const history::LookupRecord& r) {
    written = sink.Write(Row(format, HistoryColumns(), HistoryFields(r), formatOptions));
    count += written;
    return written;
  });
  const bool closed = sink.Close();
  if (!written || !closed) {
    Say(sink.Error());
    return kOutputError;
  }
  if (!read) {
    Say(store.Error());
    return kHistoryError;
  }
  if (!o.common.quiet && !file.empty() && file != "-") {
    Say(std::to_string(count) + " records written to " + sink.Name());
  }
  return 0;
}

}  // namespace gavrel::cli
