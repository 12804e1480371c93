// cli/history_command.cpp
#include "cli/history_command.h"

#include <cstdio>

#include "cli/messages.h"
#include "cli/output_sink.h"
#include "cli/problem_text.h"
#include "cli/store_output.h"
#include "history/data_folder.h"
#include "history/history_store.h"
#include "lookups/xlsx_table.h"

namespace gavrel::cli {
namespace {

// The exit statuses the full help promises for an unwritable output and an unusable history; usage
// errors return 2 directly.
constexpr int kOutputError = 4;
constexpr int kHistoryError = 5;

void Tell(const std::string& message) {
  std::fputs(("gavrel-cli: " + message + "\n").c_str(), stderr);
  std::fflush(stderr);
}

void TellHistoryProblem(Language l, HistoryStep step, const history::HistoryStore& store) {
  Tell(HistoryProblemText(l, step, store, history::DefaultHistoryPath()));
}

// A workbook is wanted either through --xlsx, or, when no format is given, through an output name
// that FormatOfFileName reads as one, such as -o past.xlsx.
bool WantsWorkbook(const CliOptions& o) {
  return o.format == OutputFormat::kXlsx ||
         (o.format == OutputFormat::kAuto && FormatOfFileName(o.outputFile) == OutputFormat::kXlsx);
}

// The records as an Excel workbook: checked_at as a date cell (UTC, as the
// other formats give it), every other column as text. The workbook is built
// beside its file and put in place only when complete.
int WriteHistoryWorkbook(Language l, history::HistoryStore& store,
                         const history::HistoryQuery& query, const StoreOptions& o) {
  const std::string& file = o.common.outputFile;
  // A workbook needs a named file. With no -o, or with -o -, the command stops with the usage
  // status 2 before anything is read.
  if (file.empty() || file == "-") {
    Tell(Say(l, Message::kWorkbookNeedsFile));
    return 2;
  }
  const std::vector<std::string> header(HistoryColumns().begin(), HistoryColumns().end());
  XlsxTableWriter book(file, header, "history");
  std::size_t count = 0;
  bool added = true;
  // Returning false stops ForEach at the first refused row. added keeps whether the last row went
  // in, which later tells a refused row apart from a failed read.
  const bool read = store.ForEach(query, [&](const history::LookupRecord& r) {
    const std::vector<std::string> fields = HistoryFields(r);
    std::vector<XlsxCell> cells;
    cells.reserve(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // Only the first field, checked_at, becomes a date cell, and only when it parses as an ISO
      // time; otherwise it stays text like every other field.
      const auto when = i == 0 ? XlsxDateTimeOfIso(fields[i]) : std::nullopt;
      cells.push_back(when ? XlsxCell{*when} : XlsxCell{fields[i]});
    }
    added = book.AddRow(cells);
    count += added;
    return added;
  });
  const XlsxResult finished = book.Finish();
  // When read is false and added is true, the store stopped on its own, which is a read failure,
  // so 5 is returned. When added is false, the callback stopped it, and the output check below
  // gives 4.
  if (!read && added) {
    TellHistoryProblem(l, HistoryStep::kRead, store);
    return kHistoryError;
  }
  if (!added || !finished.ok) {
    Tell(Say(l, Message::kCannotWrite, {Quoted(file), XlsxProblemText(l, finished)}));
    return kOutputError;
  }
  if (!o.common.quiet) {
    Tell(Say(l, Message::kRecordsWritten, {std::to_string(count), Quoted(file)}));
  }
  return 0;
}

}  // namespace

int RunHistoryCommand(const StoreOptions& o) {
  const Language l = UserLanguage();
  history::HistoryStore store;
  if (!store.Open(history::DefaultHistoryPath())) {
    TellHistoryProblem(l, HistoryStep::kOpen, store);
    return kHistoryError;
  }
  const history::HistoryQuery query{.since = o.since,
                                    .account = o.account,
                                    .text = o.search,
                                    .statuses = o.statuses,
                                    .tool = o.tool,
                                    .limit = o.limit};
  if (WantsWorkbook(o.common)) return WriteHistoryWorkbook(l, store, query, o);
  OutputSink sink;
  const std::string& file = o.common.outputFile;
  // The output file is opened before the store is read, so an unwritable target fails with 4 and
  // no query runs.
  if (!file.empty() && file != "-" && !sink.OpenFile(file, OutputSink::Mode::kCreate, 0)) {
    Tell(FileProblemText(l, sink.Problem()));
    return kOutputError;
  }
  const RecordFormat format = ChosenFormat(o.common);
  const RecordFormatOptions formatOptions{.bom = o.common.bom, .csvProtect = o.common.csvProtect};
  bool written = sink.Write(RowsHeader(format, HistoryColumns(), formatOptions));
  std::size_t count = 0;
  // If the header could not be written, the store is not read at all; written is then false, so
  // the output failure below is what gets reported.
  const bool read = written && store.ForEach(query, [&](const history::LookupRecord& r) {
    written = sink.Write(Row(format, HistoryColumns(), HistoryFields(r), formatOptions));
    count += written;
    return written;
  });
  const bool closed = sink.Close();
  // Output failures are checked first, because a refused write also stops ForEach and leaves read
  // false.
  if (!written || !closed) {
    Tell(FileProblemText(l, sink.Problem()));
    return kOutputError;
  }
  if (!read) {
    TellHistoryProblem(l, HistoryStep::kRead, store);
    return kHistoryError;
  }
  // The count is told only for a named file; on standard output the records themselves show it.
  if (!o.common.quiet && !file.empty() && file != "-") {
    Tell(Say(l, Message::kRecordsWritten, {std::to_string(count), Quoted(file)}));
  }
  return 0;
}

}  // namespace gavrel::cli
