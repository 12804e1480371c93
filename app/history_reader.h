// app/history_reader.h
//
// A thread of its own for reading the lookup history, so that the window's
// thread never waits on the file (another program's write, a slow disk, a
// search that reads every record). Work is handed over as a function of
// the reader's store; its answer comes back to the window's thread. The
// reader keeps one store open and opens it again when the path changes.
// Example:
//   reader.Read<std::optional<std::vector<history::WatchedAccount>>>(
//       path, [](history::HistoryStore& store) { return store.WatchList(); },
//       [this](auto list, const HistoryReader::Failure& failure) { Show(list, failure); });
//
// Threads: Read and the destructor on the thread the reader was made on,
// where done is called too; done is never called after the reader is gone.
// Reads run one at a time, in the order asked.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <QObject>
#include <QThread>

#include "app/lookup_history.h"
#include "history/history_store.h"

namespace gavrel {

// How long a read waits for another program that holds the file.
inline constexpr int kHistoryReadBusyMs = 2000;

class HistoryReader final : public QObject {
 public:
  // Why a read gave nothing: the store's failure after the read (or after
  // the file failed to open). Meaningless when the read went well.
  using Failure = HistoryFailure;

  explicit HistoryReader(QObject* parent = nullptr);
  ~HistoryReader() override;  // waits for the read in progress
  HistoryReader(const HistoryReader&) = delete;
  HistoryReader& operator=(const HistoryReader&) = delete;

  // Runs work(store) on the reader's thread with the history at path open
  // (work is not run when it cannot be opened: done then gets T{} and the
  // failure), then done(answer, failure) here.
  template <typename T>
  void Read(const std::string& path, std::function<T(history::HistoryStore&)> work,
            std::function<void(T, const Failure&)> done) {
    auto answer = std::make_shared<T>();
    Post(
        path,
        [work = std::move(work), answer](history::HistoryStore* store) {
          if (store != nullptr) *answer = work(*store);
        },
        [done = std::move(done), answer](const Failure& why) { done(std::move(*answer), why); });
  }

 private:
  // work runs on the thread (nullptr when the store cannot be opened);
  // then done runs here with the store's failure.
  void Post(const std::string& path, std::function<void(history::HistoryStore*)> work,
            std::function<void(const Failure&)> done);

  QThread thread_;
  QObject* worker_ = nullptr;  // lives on thread_; deleted when the thread ends
  // Used on thread_ only.
  history::HistoryStore store_;
  std::string storePath_;
};

}  // namespace gavrel
