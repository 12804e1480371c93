// tests/cli/cli_process.h
//
// The real gavrel-cli run as a process: arguments, standard input from a
// file (or /dev/null), standard output and standard error read through
// pipes, the exit status, and signals sent while it runs. Every wait is
// bounded by the caller's limit, after which the program is killed and the
// run marked as such, so no test hangs.
// Example:
//   CliRun r = RunCli({"article", "--json", "https://mp.weixin.qq.com/s/abc"});
//   EXPECT_EQ(r.exitCode, 0);
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace gavrel::testing {

struct CliRun {
  int exitCode = -1;        // the exit status; -1 when ended by a signal
  int signal = 0;           // the signal that ended it, or 0
  bool killedForTime = false;
  std::string out, err;
};

// A temporary folder, removed with all it holds when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
  // Writes bytes to name inside the folder; gives the file's path.
  std::string Write(const std::string& name, const std::string& bytes) const;
  [[nodiscard]] std::string Read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// A program to run in the place of gavrel-cli, with the words before the
// arguments: {"/usr/bin/wine64", "gavrel-cli.exe"}. argv[0] is a path.
struct ProgramCommand {
  std::vector<std::string> argv;
};

class CliProcess {
 public:
  // Starts gavrel-cli with args. stdinFile "" gives /dev/null as standard
  // input. env entries "NAME=value" are added to (or replace those of) the
  // test's own environment.
  CliProcess(const std::vector<std::string>& args, const std::string& stdinFile = "",
             const std::vector<std::string>& env = {});
  // The same for another program (the Windows build under wine, say).
  CliProcess(const ProgramCommand& command, const std::vector<std::string>& args,
             const std::string& stdinFile, const std::vector<std::string>& env);
  ~CliProcess();
  CliProcess(const CliProcess&) = delete;
  CliProcess& operator=(const CliProcess&) = delete;

  void Signal(int signal) const;
  // Waits for the end (at most limit, then kills) and gives what it wrote.
  CliRun Finish(std::chrono::seconds limit);

 private:
  struct Pipes;
  pid_t pid_ = -1;
  std::unique_ptr<Pipes> pipes_;
  std::thread reader_;
  bool finished_ = false;
};

// Runs with standard output and standard error on one pseudo-terminal, as
// at a user's terminal; out holds all it showed (with the terminal's CR LF
// line ends), err is empty. columns: the terminal's width (0: the system's
// default for a new pseudo-terminal).
CliRun RunCliOnTerminal(const std::vector<std::string>& args, const std::vector<std::string>& env,
                        std::chrono::seconds limit, unsigned short columns = 0);

// Starts, then finishes within limit.
CliRun RunCli(const std::vector<std::string>& args, const std::string& stdinFile = "",
              std::chrono::seconds limit = std::chrono::seconds(300));

}  // namespace gavrel::testing
