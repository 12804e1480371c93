// cli/program.h
//
// The whole program behind main: reads the command line, the inputs and a
// resumed file, runs the batch and tells the user how it ended; gives the
// exit status. Standard output carries the records (or --help/--version),
// standard error the messages and the progress line.
// Example: return gavrel::cli::RunProgram(argc, argv);
//
// Exit status: 0 every input ok, 1 some input failed, 2 usage error or
// unusable input, 3 stopped by a block, 4 the output could not be written,
// 130 interrupted by SIGINT, 143 by SIGTERM.
#pragma once

#include "lookups/batch_pacer.h"

namespace gavrel::cli {

// Pause between two requests to one host when --interval is not given:
// peers report about 5 s as safe for long batches and 2 s as not.
inline constexpr double kDefaultIntervalSeconds = kDefaultBatchIntervalSeconds;

[[nodiscard]] int RunProgram(int argc, char** argv);

}  // namespace gavrel::cli
