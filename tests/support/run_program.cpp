/*
 * Runs a program as a child process with posix_spawn and waits for it to end. FileActions holds
 * the redirections that posix_spawn applies in the child: standard input from /dev/null, standard
 * output to an anonymous temporary file or to a given path, and standard error to another
 * temporary file. After the wait, ReadAll rewinds each temporary file and reads back what the
 * child wrote. CurrentEnvironmentWithout builds the environment list from this process's own
 * variables, for callers that want the child to see this process's environment.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

extern char** environ;

namespace gavrel::testing {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Owns a posix_spawn_file_actions_t from init to destroy.
class FileActions {
 public:
  FileActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
  ~FileActions() {
    if (ok_) posix_spawn_file_actions_destroy(&actions_);
  }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  bool ok() const { return ok_; }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
  bool ok_ = false;
};

std::string ReadAll(std::FILE* file) {
  std::string text;
  // The child wrote through a duplicate of this descriptor, sharing its file offset, so the offset
  // sits at the end until rewound.
  std::rewind(file);
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  return text;
}

// The pointers point into the strings' own buffers, so texts must outlive them and stay
// unmodified; the trailing nullptr ends the list as posix_spawn requires.
std::vector<char*> PointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& environment, const RunOptions& options) {
  ProgramRun run;
  File out(std::tmpfile());
  File err(std::tmpfile());
  FileActions actions;
  if (!out || !err || !actions.ok()) {
    run.err = std::string("cannot prepare the child's files: ") + std::strerror(errno);
    return run;
  }
  posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (options.stdout_path) {
    // Opened O_WRONLY without O_CREAT, so the path must already exist.
    posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, options.stdout_path->c_str(),
                                     O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(actions.get(), fileno(out.get()), STDOUT_FILENO);
  }
  posix_spawn_file_actions_adddup2(actions.get(), fileno(err.get()), STDERR_FILENO);

  // argv[0] is the program path itself, followed by args in order.
  std::vector<std::string> argv_texts{program};
  argv_texts.insert(argv_texts.end(), args.begin(), args.end());
  std::vector<std::string> env_texts = environment;
  std::vector<char*> argv = PointersTo(argv_texts);
  std::vector<char*> envp = PointersTo(env_texts);

  pid_t child = 0;
  const int spawned =
      posix_spawn(&child, program.c_str(), actions.get(), nullptr, argv.data(), envp.data());
  if (spawned != 0) {
    run.err = "cannot start " + program + ": " + std::strerror(spawned);
    return run;
  }
  int status = 0;
  // waitpid is retried when a signal interrupts it; any other failure gives up with exit_code
  // still -1.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      run.err = std::string("lost the child: ") + std::strerror(errno);
      return run;
    }
  }
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  // For example, a child killed by SIGKILL, signal 9, reports 137.
  if (WIFSIGNALED(status)) run.exit_code = 128 + WTERMSIG(status);
  run.out = ReadAll(out.get());
  run.err = ReadAll(err.get());
  return run;
}

std::vector<std::string> CurrentEnvironmentWithout(const std::vector<std::string>& names) {
  std::vector<std::string> kept;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    // With no '=' the whole entry counts as the name; for example "HOME=/root" yields the name
    // "HOME".
    const std::string_view name = text.substr(0, text.find('='));
    bool dropped = false;
    for (const std::string& unwanted : names) dropped = dropped || name == unwanted;
    if (!dropped) kept.emplace_back(text);
  }
  return kept;
}

}  // namespace gavrel::testing
