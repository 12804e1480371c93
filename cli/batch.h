// cli/batch.h
//
// A batch: every input through the tool in input order, one record each,
// written as soon as it is done. Duplicates are fetched once (each still
// gets its record, where it stands); inputs a resumed file already holds as
// done are skipped, as often as the file holds them done, and a later
// duplicate without a record gets a copy of the file's record, unfetched. The batch stops early on a block (verification wall,
// "too frequent", Sogou's anti-spider page) or an interrupt, after writing
// the record that met it; the result says which input and status did it
// and how many inputs are left, for the caller to tell the user.
// Example:
//   BatchResult r = RunBatch(setup, inputs, resume, sink, settings, pacer, progress, cancel);
//   return ExitStatus(r);
//
// Thread rule: runs on the calling thread; only the cancel flag may be set
// from elsewhere (or from a signal handler).
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "cli/command_line.h"
#include "cli/output_sink.h"
#include "cli/pacer.h"
#include "cli/progress.h"
#include "cli/resume_file.h"
#include "lookups/fetch.h"
#include "lookups/status.h"

namespace gavrel::cli {

struct BatchSetup {
  Command command = Command::kArticle;
  OutputFormat format = OutputFormat::kTsv;  // never kAuto here
  bool writeHeader = true;  // a new output: header (and BOM) first
  bool bom = true;
};

struct BatchResult {
  std::size_t total = 0;      // inputs to do this run (skipped ones not counted)
  std::size_t skipped = 0;    // already done in the resumed file
  std::size_t written = 0;    // records written this run
  std::size_t fetched = 0;    // tool runs (duplicates not counted)
  std::size_t failed = 0;     // records written whose status is not ok
  bool blocked = false;
  bool interrupted = false;
  bool writeFailed = false;
  std::string stopInput;      // the input that met the block or the interrupt
  LookupStatus stopStatus = LookupStatus::kOk;  // its status
  // Inputs left without a record this run (0 when the batch ran through).
  [[nodiscard]] std::size_t Left() const { return total - written; }
};

// Exit status of a finished batch: 130 interrupted, 3 stopped by a block,
// 4 the output could not be written, 1 some record not ok, 0 all ok.
[[nodiscard]] int ExitStatus(const BatchResult& result);

// How many of inputs a resumed file does not hold done yet.
[[nodiscard]] std::size_t InputsToDo(const std::vector<std::string>& inputs,
                                     const ResumeState& resume);

// Runs the batch. settings carries the network options and the session;
// its cancel and beforeRequest are set here (the pacer's wait, cut short by
// cancel). A failed write stops the batch; sink.Error() says why.
[[nodiscard]] BatchResult RunBatch(const BatchSetup& setup, const std::vector<std::string>& inputs,
                                   const ResumeState& resume,
                                   OutputSink& sink, FetchSettings settings, Pacer& pacer,
                                   Progress& progress, const std::atomic<bool>& cancel);

}  // namespace gavrel::cli
