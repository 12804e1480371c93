// cli/program.cpp
#include "cli/program.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <algorithm>
#include <vector>

#include "cli/batch.h"
#include "cli/command_line.h"
#include "cli/help_text.h"
#include "cli/history_recorder.h"
#include "cli/store_program.h"
#include "cli/input_reader.h"
#include "cli/interrupt.h"
#include "cli/messages.h"
#include "cli/output_sink.h"
#include "cli/platform_console.h"
#include "cli/platform_files.h"
#include "cli/problem_text.h"
#include "cli/exchange_log.h"
#include "cli/progress.h"
#include "cli/resume_file.h"
#include "http/web_session.h"
#include "lookups/fetch.h"
#include "text/codepage.h"

namespace gavrel::cli {
namespace {

// 2 reports a problem with the arguments or inputs before any work starts, and 4 reports output
// that cannot be written; all other statuses come from ExitStatus.
constexpr int kUsageError = 2;
constexpr int kOutputError = 4;

// Each message is one line with the program's name in front. It is flushed at once, so it keeps
// its order with the progress line on the same stream.
void Tell(const std::string& message) {
  std::fputs(("gavrel-cli: " + message + "\n").c_str(), stderr);
  std::fflush(stderr);
}

// The format the user chose, or the one the situation implies.
OutputFormat ChooseFormat(const CliOptions& o) {
  // An explicit format wins. For standard output, a terminal gets a table and a pipe gets TSV. For
  // a file, the ending decides the format, and an ending FormatOfFileName does not recognize gives
  // TSV.
  if (o.format != OutputFormat::kAuto) return o.format;
  if (o.outputFile.empty()) return IsTerminal(stdout) ? OutputFormat::kTable : OutputFormat::kTsv;
  const OutputFormat named = FormatOfFileName(o.outputFile);
  return named == OutputFormat::kAuto ? OutputFormat::kTsv : named;
}

// How the user can carry on after a stop.
std::string CarryOn(Language l, const CliOptions& o) {
  if (o.outputFile.empty()) return Say(l, Message::kCarryOnWithoutFile);
  return Say(l, Message::kCarryOnWithFile, {Quoted(o.outputFile)});
}

// The sink is closed first. If the close fails on a run that wrote without error, that alone is
// reported, with kOutputError. Otherwise one summary is chosen, in this order: write failure,
// interruption, block stop, transient failures unless quiet, then the plain summary only when
// progress was shown.
int Finish(Language l, const CliOptions& o, const BatchResult& r, OutputSink& sink,
           bool progressShown, double seconds) {
  const BatchSummary& s = r.summary;
  if (!sink.Close() && !r.writeFailed) {
    Tell(FileProblemText(l, sink.Problem()));
    return kOutputError;
  }
  const std::string left =
      Say(l, Message::kNotDone, {std::to_string(r.Left()), std::to_string(s.total)});
  const std::string separator = l == Language::kChinese ? "；" : "; ";
  if (r.writeFailed) {
    Tell(Say(l, Message::kWriteFailed,
             {FileProblemText(l, sink.Problem()), std::to_string(s.records), left}));
  } else if (s.cancelled) {
    Tell(Say(l, Message::kInterrupted,
             {left, r.Left() > 0 ? separator + CarryOn(l, o) : std::string()}));
  } else if (s.blocked) {
    Tell(Say(l, Message::kStoppedByBlock,
             {Quoted(r.stopInput), LookupStatusName(s.stopStatus),
              TextToUtf8(StatusNotice(s.stopStatus)), left, CarryOn(l, o)}));
  } else if (s.transient > 0 && !o.quiet) {
    Tell(Say(l, Message::kSummaryTransient,
             {std::to_string(s.records), std::to_string(s.records - s.ok),
              std::to_string(s.transient), CarryOn(l, o)}));
  } else if (progressShown) {
    Tell(Say(l, Message::kSummary,
             {std::to_string(s.records), std::to_string(s.records - s.ok), ClockText(seconds)}));
  }
  // After any message, the status is left to ExitStatus, which also gets the signal recorded by
  // the interrupt handler (0 when none came).
  return ExitStatus(r, InterruptSignal());
}

}  // namespace

int RunProgram(int argc, char** argv) {
  // argv[0] is skipped when present, and an argc of 0 gives an empty list instead of reading
  // before argv.
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  // history and watch work on the history file; they have their own program.
  if (const auto status = RunStoreProgram(args)) return *status;
  const Language l = UserLanguage();
  const ParsedCommandLine parsed = ParseCommandLine(args);
  switch (parsed.action) {
    case ParsedCommandLine::Action::kHelp:
      std::fputs(HelpText(l, parsed.helpCommand).c_str(), stdout);
      // Help and version succeed only when the flush succeeds, so a closed or full standard output
      // gives kOutputError.
      return std::fflush(stdout) == 0 ? 0 : kOutputError;
    case ParsedCommandLine::Action::kVersion:
      std::fputs(VersionText().c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : kOutputError;
    case ParsedCommandLine::Action::kUsageError:
      std::fputs(
          ("gavrel-cli: " + ArgumentErrorText(l, parsed.error) + "\n" + UsageHint(l)).c_str(),
          stderr);
      return kUsageError;
    case ParsedCommandLine::Action::kRun: break;
  }
  const CliOptions& o = parsed.options;
  const OutputFormat format = ChooseFormat(o);
  const bool talkative = !o.quiet && IsTerminal(stderr);

  // The CA file is checked first, so a bad path stops the run before any input is read or any
  // output is created.
  if (!o.caCertFile.empty() && !IsReadable(o.caCertFile)) {
    Tell(Say(l, Message::kCannotReadCaCert,
             {Quoted(o.caCertFile), SystemErrorText(l, LastSystemError())}));
    return kUsageError;
  }

  // The inputs, whole, before anything is fetched or any file is touched.
  InputList list;
  if (!o.inputs.empty()) {
    list = InputsFromArguments(o.inputs, o.command);
    // Arguments that yield no inputs count as a problem, so an empty run is refused before any
    // output is written.
    if (list.inputs.empty()) list.problem.kind = FileProblem::Kind::kNoInputInArguments;
  } else {
    // Without -i, the inputs come from standard input, named "-". The end-of-input hint is shown
    // only when a terminal is typing them and the run is not quiet.
    const std::string path = o.inputFile.empty() ? "-" : o.inputFile;
    if (path == "-" && IsTerminal(stdin) && !o.quiet) {
      Tell(Say(l, Message::kReadingFromTerminal, {EndOfInputKeys()}));
    }
    list = InputsFromFile(path, o.command);
  }
  if (list.problem.Failed()) {
    Tell(FileProblemText(l, list.problem));
    return kUsageError;
  }

  // This pair is refused before any resume file is read or any output opened.
  if (format == OutputFormat::kXlsx && o.resume) {
    Tell(Say(l, Message::kResumeNoWorkbook));
    return kUsageError;
  }

  ResumeState resume;
  if (o.resume) {
    resume = ReadResumeState(o.outputFile, format, o.command);
    if (resume.problem.Failed()) {
      Tell(FileProblemText(l, resume.problem));
      return kUsageError;
    }
  }

  // Writing over the file the inputs came from would lose the list.
  if (!o.inputFile.empty() && o.inputFile != "-" && !o.outputFile.empty() &&
      IsSameFile(o.inputFile, o.outputFile)) {
    // IsSameFile compares file identity, so a link or a differently spelled path to the input is
    // caught too; standard input is never checked.
    Tell(Say(l, Message::kOutputIsInput, {Quoted(o.outputFile)}));
    return kUsageError;
  }

  // A resumed file is written anew beside the old one, one record per input
  // in input order, and renamed into place at the end.
  // A workbook is built beside its file and put in place when complete.
  std::optional<XlsxTableWriter> workbook;
  // The workbook is made first; when it exists the sink is never opened, so records go only to the
  // workbook.
  if (format == OutputFormat::kXlsx) workbook.emplace(o.outputFile, XlsxRecordHeader(o.command));
  if (workbook && !workbook->Status().ok) {
    Tell(Say(l, Message::kNothingFetched,
             {Say(l, Message::kCannotWrite,
                  {Quoted(o.outputFile), XlsxProblemText(l, workbook->Status())})}));
    return kOutputError;
  }
  OutputSink sink;
  // With resume, the sink writes a replacement file. Otherwise kCreate with keepLength 0 starts
  // the file empty.
  if (!workbook && !o.outputFile.empty() &&
      !(o.resume ? sink.OpenReplacement(o.outputFile)
                 : sink.OpenFile(o.outputFile, OutputSink::Mode::kCreate, 0))) {
    Tell(Say(l, Message::kNothingFetched, {FileProblemText(l, sink.Problem())}));
    return kOutputError;
  }

  // The handlers are installed only after every check has passed, so early failures return before
  // Ctrl+C is handled here.
  const std::atomic<bool>& cancel = InstallInterruptHandlers();
  WebSession session;
  FetchSettings settings;
  settings.timeoutSeconds = o.timeoutSeconds;
  settings.proxy = o.proxy;
  settings.noProxy = o.noProxy;
  settings.caCertFile = Utf8ToText(o.caCertFile);
  for (const std::string& route : o.connectTo) settings.connectTo.push_back(route);
  settings.userAgent = Utf8ToText(o.userAgent);
  settings.session = &session;

  // Only inputs whose earlier record has a final status count as done, because transient ones are
  // fetched again. For example, 10 inputs with 7 earlier records, 2 of them transient, gives 5 of
  // 10.
  if (o.resume && talkative) {
    std::size_t done = 0;
    for (const std::string& input : list.inputs) {
      const auto it = resume.latest.find(input);
      if (it != resume.latest.end() && !IsTransient(it->second.status)) ++done;
    }
    Tell(Say(l, Message::kAlreadyDone,
             {std::to_string(done), std::to_string(list.inputs.size()), Quoted(o.outputFile)}));
  }

  // The history: what this run fetches is kept; with --skip-known, inputs
  // looked up recently are taken from it instead of fetched.
  HistoryRecorder history(!o.noHistory, o.command);
  // resume.latest is passed here, before it is moved into BatchOptions below, so whatever
  // TakeKnown puts in it reaches the batch.
  if (o.skipKnownDays) {
    const std::size_t known = history.TakeKnown(list.inputs, *o.skipKnownDays, resume.latest);
    if (talkative) Tell(Say(l, Message::kFromHistory, {std::to_string(known)}));
  }

  BatchOptions options{.tool = o.command,
                       .fetch = std::move(settings),
                       .intervalSeconds = o.intervalSeconds.value_or(kDefaultIntervalSeconds),
                       .retries = o.retries,
                       .waitOnBlock = o.waitOnBlock,
                       .maxBlockWaitSeconds = o.maxWaitSeconds,
                       .earlier = std::move(resume.latest)};
  // The first wait after a block is capped at --max-wait.
  options.firstBlockWaitSeconds = std::min(options.firstBlockWaitSeconds, o.maxWaitSeconds);
  Progress progress(talkative, list.inputs.size(), stderr, l);
  if (o.verbose) {
    // Each exchange line is written between clearing and redrawing the progress line, so the two
    // never share a line on standard error. The lambda refers to progress, which outlives
    // RunBatch.
    options.fetch.observer = [&progress, l](const ExchangeEvent& event) {
      progress.Clear();
      std::fputs(ExchangeLine(event, l).c_str(), stderr);
      std::fflush(stderr);
      progress.Redraw();
    };
  }
  // onWritten hands each record to the history as it is written, so the history holds what reached
  // the output.
  const BatchSetup setup{.format = RecordFormatOf(format),
                         .formatOptions = {.bom = o.bom, .csvProtect = o.csvProtect},
                         .writeHeader = true,
                         .quiet = o.quiet,
                         .onWritten = [&](const BatchRecord& r) { history.Add(r); },
                         .xlsx = workbook ? &*workbook : nullptr};
  const auto start = std::chrono::steady_clock::now();
  const BatchResult result =
      RunBatch(setup, list.inputs, std::move(options), sink, progress, cancel);
  // The history is flushed before the workbook is finished and before Finish, so fetched lookups
  // are kept even when the output then fails.
  history.Flush();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A workbook that cannot be finished is reported with the number of records fetched, and Finish
  // is skipped.
  if (workbook) {
    const XlsxResult written = workbook->Finish();
    if (!written.ok) {
      Tell(Say(l, Message::kWorkbookLost,
               {Quoted(o.outputFile), XlsxProblemText(l, written),
                std::to_string(result.summary.records)}));
      return kOutputError;
    }
  }
  return Finish(l, o, result, sink, talkative, seconds);
}

}  // namespace gavrel::cli
