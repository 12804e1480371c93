// cli/history_command.h
//
// `gavrel-cli history`: the past lookups kept in the user's history file,
// newest first, filtered by --since, --account, --search, --status, --tool
// and --limit, written in the chosen output format to standard output or
// -o FILE, a record at a time.
// Example: return RunHistoryCommand(options);   // 0, 4 or 5
#pragma once

#include "cli/store_program.h"

namespace gavrel::cli {

// Exit status: 0 listed (also when nothing matched), 4 the output could not
// be written, 5 the history file cannot be used.
[[nodiscard]] int RunHistoryCommand(const StoreOptions& options);

}  // namespace gavrel::cli
