// Two programs writing one history file at once, and a program killed while
// it writes: each is the real history_writer program, started with
// posix_spawn, talking to a real SQLite file.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "history/history_store.h"
#include "history/sqlite_handles.h"

extern char** environ;

namespace gavrel::history {
namespace {

// Longest a writer may take, as a multiple of the store's busy time-out:
// a writer that waits longer than that fails on its own.
constexpr auto kWriterLimit = std::chrono::milliseconds(20 * HistoryStore::kDefaultBusyMilliseconds);

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gavrel-writers-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : "";
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  [[nodiscard]] std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// One history_writer process with its standard output on a pipe.
class Writer {
 public:
  Writer(const std::string& path, const std::string& tag, int count) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    const std::string countText = std::to_string(count);
    std::vector<char*> argv = {const_cast<char*>(GAVREL_HISTORY_WRITER),
                               const_cast<char*>(path.c_str()), const_cast<char*>(tag.c_str()),
                               const_cast<char*>(countText.c_str()), nullptr};
    if (posix_spawn(&pid_, GAVREL_HISTORY_WRITER, &actions, nullptr, argv.data(), environ) != 0) {
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    out_ = fds[0];
  }
  ~Writer() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  [[nodiscard]] bool Started() const { return pid_ > 0; }

  // Reads its output until it has reported at least n records done (or
  // ended, or the limit passed); gives the highest number reported.
  int ReadUntilDone(int n, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (lastDone_ < n && std::chrono::steady_clock::now() < end) {
      char buffer[4096];
      const ssize_t got = ::read(out_, buffer, sizeof buffer);
      if (got <= 0) break;
      pending_.append(buffer, static_cast<std::size_t>(got));
      std::size_t line;
      while ((line = pending_.find('\n')) != std::string::npos) {
        const std::string text = pending_.substr(0, line);
        pending_.erase(0, line + 1);
        if (text.rfind("done ", 0) == 0) lastDone_ = std::stoi(text.substr(5));
      }
    }
    return lastDone_;
  }

  void Kill() const { ::kill(pid_, SIGKILL); }

  // Waits for the end (bounded; killed past limit) and gives its exit
  // status, or 128 + the signal.
  int Wait(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
      const pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) break;
      if (std::chrono::steady_clock::now() >= end) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  bool reaped_ = false;
  int lastDone_ = 0;
  std::string pending_;
};

std::set<std::string> InputsOf(HistoryStore& store) {
  std::set<std::string> inputs;
  const auto all = store.Find({});
  EXPECT_TRUE(all) << store.Error();
  if (all) {
    for (const auto& r : *all) inputs.insert(r.input);
  }
  return inputs;
}

TEST(HistoryWriters, TwoProgramsWriteAtOnceAndEveryRecordIsThere) {
  TempFolder dir;
  const std::string path = dir.File("history.sqlite3");
  constexpr int kEach = 400;
  // Both start on a file that does not exist yet: both make and migrate it.
  Writer a(path, "a", kEach);
  Writer b(path, "b", kEach);
  ASSERT_TRUE(a.Started());
  ASSERT_TRUE(b.Started());
  EXPECT_EQ(a.ReadUntilDone(kEach, kWriterLimit), kEach);
  EXPECT_EQ(b.ReadUntilDone(kEach, kWriterLimit), kEach);
  EXPECT_EQ(a.Wait(kWriterLimit), 0);
  EXPECT_EQ(b.Wait(kWriterLimit), 0);

  HistoryStore store;
  ASSERT_TRUE(store.Open(path)) << store.Error();
  const std::set<std::string> inputs = InputsOf(store);
  EXPECT_EQ(inputs.size(), 2u * kEach);
  for (int n = 1; n <= kEach; ++n) {
    EXPECT_TRUE(inputs.count("a-" + std::to_string(n))) << n;
    EXPECT_TRUE(inputs.count("b-" + std::to_string(n))) << n;
  }
}

TEST(HistoryWriters, AWriterKilledMidRunLeavesEveryFinishedRecord) {
  TempFolder dir;
  const std::string path = dir.File("history.sqlite3");
  {
    HistoryStore first;  // records of an earlier run, before the kill
    ASSERT_TRUE(first.Open(path)) << first.Error();
    LookupRecord r;
    r.input = "earlier";
    ASSERT_TRUE(first.Record(r)) << first.Error();
  }
  Writer writer(path, "k", 0);  // writes until killed
  ASSERT_TRUE(writer.Started());
  const int reported = writer.ReadUntilDone(300, kWriterLimit);
  ASSERT_GE(reported, 300);
  writer.Kill();
  EXPECT_EQ(writer.Wait(kWriterLimit), 128 + SIGKILL);

  // The file is whole and readable, with every record the writer finished.
  {
    Database db = Database::Open(path);
    Statement check(db, "PRAGMA integrity_check");
    ASSERT_EQ(check.Step(), SQLITE_ROW) << db.Error();
    EXPECT_EQ(check.Text(0), "ok");
  }
  HistoryStore store;
  ASSERT_TRUE(store.Open(path)) << store.Error();
  const std::set<std::string> inputs = InputsOf(store);
  EXPECT_TRUE(inputs.count("earlier"));
  for (int n = 1; n <= reported; ++n) EXPECT_TRUE(inputs.count("k-" + std::to_string(n))) << n;
  // Searches find the last records, whether the writer indexed them or was
  // killed with them noted for the text index.
  for (int n = std::max(1, reported - static_cast<int>(HistoryStore::kTextIndexBatch));
       n <= reported; ++n) {
    const auto found = store.Find({.text = "第" + std::to_string(n) + "篇"});
    ASSERT_TRUE(found) << store.Error();
    EXPECT_TRUE(std::any_of(found->begin(), found->end(), [&](const LookupRecord& r) {
      return r.input == "k-" + std::to_string(n);
    })) << n;
  }
  // And the file takes new records.
  LookupRecord after;
  after.input = "after";
  EXPECT_TRUE(store.Record(after)) << store.Error();
}

}  // namespace
}  // namespace gavrel::history
