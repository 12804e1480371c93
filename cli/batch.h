// cli/batch.h
//
// A batch of the command-line program: the batch engine (lookups/batch.h)
// run over the inputs, each record written to the sink in the chosen format
// as soon as it is ready, after the header of a new output; the progress
// line kept up to date; a block wait announced on standard error. The
// result says how the run ended, for the caller to tell the user and to
// choose the exit status.
// Example:
//   BatchResult r = RunBatch(setup, inputs, std::move(earlier), sink, options, progress, cancel);
//   return ExitStatus(r, InterruptSignal());
//
// Thread rule: runs on the calling thread; only the cancel flag may be set
// from elsewhere (or from a signal handler).
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "cli/command_line.h"
#include "cli/output_sink.h"
#include "cli/progress.h"
#include "lookups/batch.h"
#include "lookups/record_formats.h"
#include "lookups/xlsx_table.h"

namespace gavrel::cli {

struct BatchSetup {
  RecordFormat format = RecordFormat::kTsv;
  RecordFormatOptions formatOptions{};
  bool writeHeader = true;  // a new output: header (and BOM) first
  bool quiet = false;       // no block-wait lines on standard error
  // Called with each record once it is written (the history keeps it).
  std::function<void(const BatchRecord&)> onWritten{};
  // When set, the records go to this workbook (which has its header row)
  // instead of the sink; a row that cannot be added stops the batch.
  XlsxTableWriter* xlsx = nullptr;
};

struct BatchResult {
  BatchSummary summary;
  bool writeFailed = false;
  std::string stopInput;  // the input that met the block or the interrupt
  // Inputs without a final record in the output (transient or none).
  [[nodiscard]] std::size_t Left() const { return summary.NotDone(); }
};

// Exit status of a finished batch: 128 + the signal when interrupted (130
// for SIGINT, 143 for SIGTERM; 130 when no signal is named), 3 stopped by a
// block, 4 the output could not be written, 1 some input's record not ok
// (or missing), 0 every input ok.
[[nodiscard]] int ExitStatus(const BatchResult& result, int interruptSignal);

// Runs the batch. options carries the tool, the network settings, the
// pacing, the retries and the earlier run's records. A failed write stops
// the batch; sink.Problem() says why.
[[nodiscard]] BatchResult RunBatch(const BatchSetup& setup, const std::vector<std::string>& inputs,
                                   BatchOptions options, OutputSink& sink, Progress& progress,
                                   const std::atomic<bool>& cancel);

// A workbook's header row: the tool's columns.
[[nodiscard]] std::vector<std::string> XlsxRecordHeader(BatchTool tool);
// A record as a workbook row: its fields as text cells, but
// publish_time_iso as a date cell (the time of day in China).
[[nodiscard]] std::vector<XlsxCell> XlsxRecordCells(BatchTool tool, const BatchRecord& record);

// The CLI's output format as the records' format (automatic means TSV).
[[nodiscard]] RecordFormat RecordFormatOf(OutputFormat format);

}  // namespace gavrel::cli
