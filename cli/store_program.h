// cli/store_program.h
//
// The commands that work on the history file rather than on a batch of
// inputs: `history` (list and export past lookups) and `watch` (add,
// remove, list and check watched accounts). This reads their command line
// and hands them to cli/history_command.h and cli/watch_command.h; their
// other options (output, format, network, pacing) are read by the batch
// commands' own reader, so they are spelled the same everywhere.
//
//   gavrel-cli history [--since WHEN] [--account NAME] [--search TEXT]
//                      [--status NAME[,NAME...]] [--tool TOOL] [--limit N]
//                      [--json | --csv | --tsv] [-o FILE]
//   gavrel-cli watch add|remove NAME_OR_ID...
//   gavrel-cli watch list [--json | --csv | --tsv] [-o FILE]
//   gavrel-cli watch run [--feed FILE] [--interval SECONDS] [network options]
//
// Example: if (auto status = RunStoreProgram(args)) return *status;
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"

namespace gavrel::cli {

enum class StoreCommand { kHistory, kWatchAdd, kWatchRemove, kWatchList, kWatchRun };

struct StoreOptions {
  StoreCommand command = StoreCommand::kHistory;
  std::vector<std::string> accounts{};  // watch add / remove
  std::optional<std::int64_t> since{};  // --since, as seconds since 1970
  std::string account{}, search{}, tool{};
  std::vector<std::string> statuses{};
  std::size_t limit = 0;
  std::string feedFile{};               // watch run --feed
  std::string feedDir{};                // watch run --feed-dir
  CliOptions common{};                  // output, format, network, pacing, quiet
};

struct ParsedStoreCommandLine {
  bool usageError = false;
  ArgumentError error{};  // what is wrong
  StoreOptions options{};
};

// nullopt when args name no store command (the batch commands' business,
// --help and --version included); else the reading of them. now (seconds
// since 1970) turns --since 7d / 12h into a time; --since YYYY-MM-DD is
// that day's start in local time.
[[nodiscard]] std::optional<ParsedStoreCommandLine> ParseStoreCommandLine(
    const std::vector<std::string_view>& args, std::int64_t now);

// Runs a store command and gives its exit status, or nullopt when args name
// none. Exit status: 0 all well, 1 some account could not be checked,
// 2 usage error, 3 Sogou blocked (now, or a back-off from an earlier run
// is in force), 4 the output could not be written, 5 the history file
// cannot be used, 130/143 interrupted.
[[nodiscard]] std::optional<int> RunStoreProgram(const std::vector<std::string_view>& args);

}  // namespace gavrel::cli
