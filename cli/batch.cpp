// cli/batch.cpp
#include "cli/batch.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "cli/messages.h"
#include "text/codepage.h"

namespace gavrel::cli {
namespace {

// The local time seconds from now, as "14:05:09".
std::string ClockAfter(double seconds) {
  // Rounding the wait up with ceil means a 2.3-second wait shows the clock 3 seconds ahead, so the
  // announced time is never earlier than the end of the wait.
  const std::time_t at = std::time(nullptr) + static_cast<std::time_t>(std::ceil(seconds));
  // Called on the batch's one thread; nothing else asks for the local time.
  const std::tm* local = std::localtime(&at);
  // The buffer starts empty, so if localtime fails the function returns "" instead of
  // uninitialised bytes; 16 bytes hold "HH:MM:SS" and its terminator.
  char text[16] = "";
  if (local != nullptr) std::strftime(text, sizeof text, "%H:%M:%S", local);
  return text;
}

}  // namespace

// XlsxRecordCells matches each record field to these column names by position, so the header row
// and the data rows use the same order.
std::vector<std::string> XlsxRecordHeader(BatchTool tool) {
  const auto& columns = BatchColumns(tool);
  return {columns.begin(), columns.end()};
}

std::vector<XlsxCell> XlsxRecordCells(BatchTool tool, const BatchRecord& record) {
  const auto& columns = BatchColumns(tool);
  const std::vector<std::string> fields = RecordFields(record);
  std::vector<XlsxCell> cells;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // The bounds check covers a record with more fields than the tool has columns; those extra
    // fields are written as text.
    const bool time = i < columns.size() && columns[i] == "publish_time_iso";
    if (time) {
      // A publish time that XlsxDateTimeOfIso cannot read falls through to a plain text cell, so a
      // malformed timestamp still appears in the row.
      if (const auto when = XlsxDateTimeOfIso(fields[i])) {
        cells.emplace_back(*when);
        continue;
      }
    }
    cells.emplace_back(fields[i]);
  }
  return cells;
}

RecordFormat RecordFormatOf(OutputFormat format) {
  switch (format) {
    case OutputFormat::kCsv: return RecordFormat::kCsv;
    case OutputFormat::kJson: return RecordFormat::kJson;
    case OutputFormat::kTable: return RecordFormat::kTable;
    case OutputFormat::kTsv:
    case OutputFormat::kXlsx:  // written by setup.xlsx, not as bytes
    // kXlsx maps to TSV here because workbook rows never go through the byte formatter.
    case OutputFormat::kAuto: return RecordFormat::kTsv;
  }
  // Reached only for a value outside the listed enumerators.
  return RecordFormat::kTsv;
}

int ExitStatus(const BatchResult& result, int interruptSignal) {
  // The order of the checks sets precedence: an interrupt beats a block, a block beats a write
  // failure, and only then does the summary choose between 0 and 1. For example, a cancelled run
  // with interruptSignal 0 that also failed to write exits 130.
  if (result.summary.cancelled) return 128 + (interruptSignal > 0 ? interruptSignal : 2);
  if (result.summary.blocked) return 3;
  if (result.writeFailed) return 4;
  return result.summary.AllOk() ? 0 : 1;
}

BatchResult RunBatch(const BatchSetup& setup, const std::vector<std::string>& inputs,
                     BatchOptions options, OutputSink& sink, Progress& progress,
                     const std::atomic<bool>& cancel) {
  BatchResult result;
  const BatchTool tool = options.tool;
  // Each byte write first erases the progress line. A failed write is recorded in
  // result.writeFailed, which ExitStatus turns into 4.
  auto write = [&](std::string_view bytes) {
    progress.Clear();
    if (sink.Write(bytes)) return true;
    result.writeFailed = true;
    return false;
  };
  // The header is written only for byte output. If it cannot be written, the engine never runs,
  // and total is set to the input count so that every input counts as not done.
  if (setup.xlsx == nullptr && setup.writeHeader &&
      !write(FormatHeader(setup.format, tool, setup.formatOptions))) {
    result.summary.total = inputs.size();
    return result;
  }
  progress.Show(0, 0);

  BatchCallbacks callbacks;
  // Returning false asks the engine to stop the batch; onWritten runs only after the row or bytes
  // were accepted.
  callbacks.onRecord = [&](const BatchRecord& record) {
    if (setup.xlsx != nullptr) {
      if (!setup.xlsx->AddRow(XlsxRecordCells(tool, record))) {
        result.writeFailed = true;
        return false;
      }
    } else if (!write(FormatRecord(setup.format, tool, record, setup.formatOptions))) {
      return false;
    }
    if (setup.onWritten) setup.onWritten(record);
    return true;
  };
  callbacks.onProgress = [&](const BatchProgress& p) {
    switch (p.kind) {
      case BatchProgress::Kind::kRecord: progress.Show(p.done, p.failed); break;
      case BatchProgress::Kind::kTick: progress.Redraw(); break;
      case BatchProgress::Kind::kBlockWait:
        if (!setup.quiet && p.record != nullptr) {
          // The progress line is cleared before the message and redrawn after it, so the message
          // gets its own line on standard error.
          progress.Clear();
          const std::string line =
              "gavrel-cli: " +
              Say(UserLanguage(), Message::kBlockWait,
                  {"\"" + p.record->input + "\"", LookupStatusName(p.record->status),
                   ClockAfter(p.waitSeconds), ClockText(p.waitSeconds)}) +
              "\n";
          std::fputs(line.c_str(), stderr);
          std::fflush(stderr);
          progress.Redraw();
        }
        break;
      case BatchProgress::Kind::kPacing:
      case BatchProgress::Kind::kRetrying: break;
    }
  };
  // The callbacks capture result, setup, sink and progress by reference, so they must not outlive
  // this call.
  result.summary = ::gavrel::RunBatch(inputs, std::move(options), callbacks, cancel);
  if (result.summary.blocked || result.summary.cancelled) {
    // A stopIndex past the last input leaves stopInput empty.
    result.stopInput = result.summary.stopIndex < inputs.size()
                           ? inputs[result.summary.stopIndex]
                           : std::string();
  }
  // Clearing at the end leaves no progress line behind after the run.
  progress.Clear();
  return result;
}

}  // namespace gavrel::cli
