// app/history_reader.cpp
#include "app/history_reader.h"

namespace gavrel {

HistoryReader::HistoryReader(QObject* parent) : QObject(parent), worker_(new QObject) {
  worker_->moveToThread(&thread_);
  connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
  thread_.start();
}

HistoryReader::~HistoryReader() {
  // Reads not begun are dropped; the one in progress ends within the busy
  // time-out and its query.
  thread_.quit();
  thread_.wait();
}

void HistoryReader::Post(const std::string& path,
                         std::function<void(history::HistoryStore*)> work,
                         std::function<void(const Failure&)> done) {
  QMetaObject::invokeMethod(
      worker_,
      [this, path, work = std::move(work), done = std::move(done)]() mutable {
        history::HistoryStore* store = &store_;
        if (!store_.IsOpen() || path != storePath_) {
          storePath_ = path;
          if (!store_.Open(path, kHistoryReadBusyMs)) store = nullptr;
        }
        work(store);
        const Failure failure = FailureOf(store_);
        // This object outlives its thread, so the answer finds it here.
        QMetaObject::invokeMethod(
            this, [done = std::move(done), failure] { done(failure); }, Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
}

}  // namespace gavrel
