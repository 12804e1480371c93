// tests/cli/cli_process.cpp
#include "tests/cli/cli_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

// The test's own environment, which Environment copies as the base for each program it starts.
extern char** environ;

namespace gavrel::testing {
namespace {

// Copies each inherited entry unless extra has one of the same name (the text before the first
// '='), then appends extra in order; so "LANG=" in extra gives the program an empty LANG, not the
// inherited one.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const std::string& x : extra) replaced |= x.substr(0, x.find('=')) == name;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// The pointers point into the strings' own buffers, so the strings must stay alive and unchanged
// while the array is used; the final nullptr ends the array as posix_spawn requires.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

}  // namespace

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "gavrel-cli-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place and creates the folder, so pattern becomes the folder's
  // real path.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

// Owner permissions are added back to the top folder before removal, and errors are collected
// rather than thrown, since a destructor must not throw.
TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

// Opened in binary mode so bytes such as NUL or CR are written unchanged; the parent folder must
// already exist, and the full path is returned.
std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
  const std::string file = (path_ / name).string();
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

// Reads the whole file as raw bytes, without newline translation.
std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Written only by the reader thread until Finish joins it; the thread holds a raw pointer to it,
// so it must outlive the thread.
struct CliProcess::Pipes {
  int out = -1, err = -1;
  std::string outText, errText;
};

// Runs the built program named by GAVREL_CLI_PATH.
CliProcess::CliProcess(const std::vector<std::string>& args, const std::string& stdinFile,
                       const std::vector<std::string>& env)
    : CliProcess(ProgramCommand{{GAVREL_CLI_PATH}}, args, stdinFile, env) {}

CliProcess::CliProcess(const ProgramCommand& command, const std::vector<std::string>& args,
                       const std::string& stdinFile, const std::vector<std::string>& env)
    : pipes_(std::make_unique<Pipes>()) {
  // argv[0] is used as the program's path, so an empty command leaves nothing to run.
  if (command.argv.empty()) throw std::runtime_error("no program to run");
  int outPipe[2], errPipe[2];
  // O_CLOEXEC keeps the parent's pipe ends out of the program; only the dup2'd copies at
  // descriptors 1 and 2, which lose the flag, stay open in it.
  if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input is a file or /dev/null, never the test's own terminal, so the program cannot
  // wait on it.
  posix_spawn_file_actions_addopen(&actions, 0, stdinFile.empty() ? "/dev/null" : stdinFile.c_str(),
                                   O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);

  std::vector<std::string> argv = command.argv;
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> envp = Environment(env);
  auto argvp = Pointers(argv);
  auto envpp = Pointers(envp);
  // posix_spawn takes the path as given, without searching PATH.
  const int failed = ::posix_spawn(&pid_, argv[0].c_str(), &actions, nullptr, argvp.data(),
                                   envpp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  // With the write ends closed in the parent, read returns 0 only once the program and anything
  // that inherited its descriptors have closed them, which is how the reader thread knows to stop.
  pipes_->out = outPipe[0];
  pipes_->err = errPipe[0];
  if (failed != 0) {
    ::close(pipes_->out);
    ::close(pipes_->err);
    throw std::runtime_error(std::string("posix_spawn: ") + std::strerror(failed));
  }
  // Both pipes are drained as the program writes, so it never blocks on a
  // full pipe while the test waits for something else.
  reader_ = std::thread([p = pipes_.get()] {
    // Descriptor 0 of this array is standard output and 1 standard error; the loop index picks the
    // text each read goes to.
    std::array<pollfd, 2> fds = {pollfd{p->out, POLLIN, 0}, pollfd{p->err, POLLIN, 0}};
    char buffer[65536];
    int open = 2;
    while (open > 0) {
      // The 100 ms timeout only bounds each wait; an interrupted poll is retried, any other
      // failure ends the reading.
      if (::poll(fds.data(), fds.size(), 100) < 0 && errno != EINTR) break;
      for (std::size_t i = 0; i < fds.size(); ++i) {
        // Skips streams already closed and those with nothing to report this round.
        if (fds[i].fd < 0 || fds[i].revents == 0) continue;
        const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) {
          (i == 0 ? p->outText : p->errText).append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
          ::close(fds[i].fd);
          fds[i].fd = -1;
          --open;
        }
      }
    }
  });
}

CliProcess::~CliProcess() {
  // A zero limit kills a program still running at once, and Finish joins the reader thread, which
  // a joinable std::thread requires before it is destroyed.
  if (!finished_) Finish(std::chrono::seconds(0));
}

void CliProcess::Signal(int signal) const { ::kill(pid_, signal); }

// Polls waitpid every 5 ms until the program ends or the limit passes, kills it then, and only
// afterwards joins the reader so the output is complete.
CliRun CliProcess::Finish(std::chrono::seconds limit) {
  CliRun run;
  finished_ = true;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (true) {
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    if (done < 0 && errno != EINTR) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      run.killedForTime = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // By now the program has ended, so the reader meets end of stream on both pipes.
  reader_.join();
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  run.out = std::move(pipes_->outText);
  run.err = std::move(pipes_->errText);
  return run;
}

// Runs the program on a pseudo-terminal, so it finds a terminal at standard output and standard
// error; both go to run.out, interleaved as written.
CliRun RunCliOnTerminal(const std::vector<std::string>& args, const std::vector<std::string>& env,
                        std::chrono::seconds limit, unsigned short columns) {
  CliRun run;
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  // columns of 0 leaves the terminal's default size; otherwise the window is 24 rows by the given
  // width.
  if (columns > 0) {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = columns;
    if (::ioctl(master, TIOCSWINSZ, &size) != 0) throw std::runtime_error("TIOCSWINSZ");
  }
  const std::string slave = ::ptsname(master);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input is /dev/null even here, so only the output is a terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, slave.c_str(), O_RDWR | O_NOCTTY, 0);
  // Standard error shares the terminal opened for standard output.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<std::string> argv = {GAVREL_CLI_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> envp = Environment(env);
  auto argvp = Pointers(argv);
  auto envpp = Pointers(envp);
  pid_t pid = -1;
  const int failed =
      ::posix_spawn(&pid, GAVREL_CLI_PATH, &actions, nullptr, argvp.data(), envpp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    ::close(master);
    throw std::runtime_error(std::string("posix_spawn: ") + std::strerror(failed));
  }
  // The terminal is read until the program has ended and nothing is left.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  bool ended = false;
  char buffer[4096];
  while (true) {
    pollfd fd{master, POLLIN, 0};
    // Reads as long as data keeps arriving; the 20 ms poll lets the loop check the program's state
    // in between.
    if (::poll(&fd, 1, 20) > 0) {
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n > 0) {
        run.out.append(buffer, static_cast<std::size_t>(n));
        continue;
      }
    }
    // Stops only after a round with nothing read that follows the program's end, so its last
    // output is not lost.
    if (ended) break;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;  // one more round reads what is left
    } else if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      run.killedForTime = true;
      break;
    }
  }
  ::close(master);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  return run;
}

CliRun RunCli(const std::vector<std::string>& args, const std::string& stdinFile,
              std::chrono::seconds limit) {
  CliProcess process(args, stdinFile);
  return process.Finish(limit);
}

}  // namespace gavrel::testing
