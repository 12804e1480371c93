// cli/command_line.h
//
// What the user asked for on the command line: the tool, where the inputs
// come from, where the records go and in which format, the pacing and the
// network options. A pure reading of the arguments; nothing is opened here.
// Example:
//   ParsedCommandLine p = ParseCommandLine({"article", "--csv", "-o", "out.csv",
//                                           "https://mp.weixin.qq.com/s/abc"});
//   p.options.command == Command::kArticle && p.options.format == OutputFormat::kCsv
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lookups/batch_record.h"

namespace gavrel::cli {

// The three commands are the batch engine's three tools.
using Command = ::gavrel::BatchTool;

enum class OutputFormat {
  kAuto,   // not chosen: a table on a terminal, else by the -o file's ending, else TSV
  kTable,  // readable blocks, one per record
  kCsv,
  kTsv,
  kJson,   // JSON lines
  kXlsx,   // an Excel workbook (needs -o; not with --resume)
};

struct CliOptions {
  Command command = Command::kArticle;
  std::vector<std::string> inputs{};// the arguments after the command, as given
  std::string inputFile{};          // -i FILE; "-" standard input; "" none given
  std::string outputFile{};          // -o FILE; "" standard output
  OutputFormat format = OutputFormat::kAuto;
  bool bom = true;                  // CSV only: start with a UTF-8 byte order mark
  bool resume = false;
  bool quiet = false;
  bool verbose = false;             // -v: each request, redirect and status on stderr
  // Least seconds between two requests to one host; nullopt: the default.
  std::optional<double> intervalSeconds{};
  int timeoutSeconds = 0;           // 0: the engine's own
  int retries = 2;                  // more tries after a network failure
  bool waitOnBlock = false;         // wait out a block instead of stopping
  double maxWaitSeconds = 3 * 3600.0;  // the longest of those waits
  bool csvProtect = true;           // CSV: a leading ' before formula-like values
  bool noHistory = false;           // --no-history: keep no record of this run
  // --skip-known DAYS: take a final record younger than this from the
  // history instead of fetching (article and resolve only).
  std::optional<int> skipKnownDays{};
  std::string proxy{}, caCertFile{}, userAgent{};
  std::string noProxy{};            // --noproxy: hosts that go around the proxy
  std::vector<std::string> connectTo{};
};

// What is wrong with the arguments, typed; cli/problem_text.h words it.
// option is the option as the message names it ("-o", "--interval"); value
// is the offending word or value as typed, unquoted.
struct ArgumentError {
  enum class Kind {
    kNone,
    kNoCommand,
    kUnknownCommand,       // value: the word
    kUnknownOption,        // option: as typed ("--bogus", "-x")
    kNeedsValue,           // option
    kTakesNoValue,         // option
    kNeedsFileName,        // option ("-i", "-o", "--cacert", "--feed")
    kNeedsFolderName,      // option ("--feed-dir")
    kBadValue,             // option, value: a value of the wrong form
    kTwoFormats,           // option: the second format switch
    kResumeWithoutOutput,  // --resume without -o
    kXlsxWithoutOutput,    // --xlsx without -o
    kInputsTwice,          // inputs as arguments and by -i
    kUnknownFileEnding,    // value: the -o file
    kSkipKnownForLatest,
    kSkipKnownWithoutHistory,
    // history and watch (cli/store_program.h)
    kNotAnOptionOf,        // option, value: the command ("history", "watch")
    kUnknownStatus,        // value: the status name
    kBatchInputOptions,    // --resume or -i given to history or watch
    kBatchHistoryOptions,  // --skip-known or --no-history given to history or watch
    kHistoryTakesNoWords,
    kWatchWantsVerb,
    kWatchWantsNames,      // value: the verb ("add", "remove")
    kWatchTakesNoNames,    // value: the verb ("list", "run")
    kUnknownWatchVerb,     // value: the word
    kFeedWithoutRun,
  };
  Kind kind = Kind::kNone;
  std::string option{};
  std::string value{};
  friend bool operator==(const ArgumentError&, const ArgumentError&) = default;
};

struct ParsedCommandLine {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kUsageError;
  CliOptions options{};
  std::optional<Command> helpCommand{};  // for kHelp: the command named beside --help
  ArgumentError error{};  // for kUsageError: what is wrong
};

// Reads the arguments after the program name. Options may stand before or
// after the command and between inputs; "--" ends the options (what follows
// is inputs, even "-x"). Long options take their value as "--opt VALUE" or
// "--opt=VALUE"; short ones as "-o VALUE" or "-oVALUE". --help and --version
// win over everything else, wherever they stand, even beside a mistake.
// Usage errors: no command or an unknown one, an unknown option, a missing or
// malformed value (an interval that is not a number >= 0, a time-out that is
// not a whole number > 0), two different formats, --resume without -o,
// --xlsx without -o (or with "-o -"),
// inputs given both as arguments and by -i, an -o file whose name has an
// ending that names no format ("out.docx"; see FormatOfFileName) when no
// format is given (a name without an ending gets TSV). "-o -" is standard
// output. --no-bom matters to CSV alone and is accepted with any format.
[[nodiscard]] ParsedCommandLine ParseCommandLine(const std::vector<std::string_view>& args);

// The format a file name's ending names: .csv; .tsv, .tab or .txt; .json,
// .jsonl or .ndjson; .xlsx (any letter case); kAuto for any other name.
[[nodiscard]] OutputFormat FormatOfFileName(std::string_view name);
// True for an argument that is an option whose value is the next argument
// ("-o", "--interval"; not "--interval=5", not a switch).
[[nodiscard]] bool OptionTakesNextValue(std::string_view arg);

// Every option of the batch commands as it is typed, long ones ("--json",
// "--output") and short ones ("-o"), --help and --version included; for the
// help, the manual page and the shell completions to be checked against.
[[nodiscard]] std::vector<std::string> OptionSpellings();

// The command's name as typed: "article", "latest", "resolve".
[[nodiscard]] std::string_view CommandName(Command command);

}  // namespace gavrel::cli
