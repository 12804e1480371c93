// tests/support/run_program.h
//
// Runs a program as its own process, the way a user's shell would, and
// collects what it wrote and how it ended, for tests of the programs
// themselves. The child gets exactly the environment given, /dev/null as
// standard input, and its standard output and error in unnamed temporary
// files (so a chatty child can never block on a full pipe).
// Example:
//   ProgramRun run = RunProgram("/usr/bin/printf", {"hi"}, CurrentEnvironmentWithout({}));
//   // run.exit_code == 0, run.out == "hi", run.err == ""
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace gavrel::testing {

struct ProgramRun {
  // The exit status, or 128 + the signal number when a signal ended the
  // child, or -1 when it could not be started (then err says why).
  int exit_code = -1;
  std::string out;
  std::string err;
};

struct RunOptions {
  // When set, standard output goes to this file (opened for writing, e.g.
  // "/dev/full") instead of being collected; out stays empty.
  std::optional<std::string> stdout_path;
};

// Starts `program` (a path; no PATH search) with `args` after its name and
// `environment` ("NAME=value" entries), and waits until it ends. The wait
// has no bound of its own: the test's own time limit ends a hung child.
[[nodiscard]] ProgramRun RunProgram(const std::string& program,
                                    const std::vector<std::string>& args,
                                    const std::vector<std::string>& environment,
                                    const RunOptions& options = {});

// This process's environment, less every variable named in `names`.
[[nodiscard]] std::vector<std::string> CurrentEnvironmentWithout(
    const std::vector<std::string>& names);

}  // namespace gavrel::testing
