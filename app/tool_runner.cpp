#include "app/tool_runner.h"

#include <utility>

#include <QAbstractButton>
#include <QMetaObject>
#include <QWidget>

namespace gavrel {

ToolRunner::ToolRunner(QWidget* cursorHost, QObject* parent)
    : QObject(parent), cursorHost_(cursorHost) {}

ToolRunner::~ToolRunner() {
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
}

void ToolRunner::AddRunButton(QAbstractButton* button, std::function<void()> start) {
  if (button == nullptr) return;
  buttons_.push_back({button, button->text()});
  connect(button, &QAbstractButton::clicked, this, [this, button, start = std::move(start)] {
    if (Busy()) {
      // Only the running tool's button is enabled during a run.
      if (button == running_) Cancel();
      return;
    }
    start();
  });
}

bool ToolRunner::Start(QAbstractButton* button, Work work) {
  if (Busy()) return false;
  cancel_ = false;
  const std::uint64_t run = ++run_;
  ShowRunning(button);
  worker_ = std::thread([this, run, work = std::move(work)] {
    const Context context{cancel_, [this, run](Step step) { Post(run, std::move(step)); }};
    Step finish = work(context);
    Post(run, [this, finish = std::move(finish)] {
      EndRun();
      if (finish) finish();
    });
  });
  if (onStarted) onStarted();
  return true;
}

void ToolRunner::Post(std::uint64_t run, Step step) {
  // Queued on this object: a step still queued when the runner goes is
  // dropped with it, and one of an abandoned run is dropped here.
  QMetaObject::invokeMethod(
      this,
      [this, run, step = std::move(step)] {
        if (run == run_ && Busy()) step();
      },
      Qt::QueuedConnection);
}

void ToolRunner::Cancel() {
  if (!Busy()) return;
  cancel_ = true;
  lastCancel_.start();
}

void ToolRunner::Abandon() {
  if (!Busy()) return;
  cancel_ = true;
  ++run_;  // the run's queued steps no longer match
  EndRun();
}

void ToolRunner::EndRun() {
  // The worker has posted its last step and returns at once; with Abandon,
  // the cancel flag ends its fetch within the engine's cancel bound.
  worker_.join();
  ShowIdle();
  if (onFinished) onFinished();
}

void ToolRunner::ShowRunning(QAbstractButton* running) {
  running_ = running;
  for (const RunButton& entry : buttons_) {
    if (!entry.button) continue;
    if (entry.button == running) {
      entry.button->setText(QString::fromUtf8(kStopCaption));
    } else {
      entry.button->setEnabled(false);
    }
  }
  if (cursorHost_) cursorHost_->setCursor(Qt::BusyCursor);
}

void ToolRunner::ShowIdle() {
  running_ = nullptr;
  for (const RunButton& entry : buttons_) {
    if (!entry.button) continue;
    entry.button->setText(entry.caption);
    entry.button->setEnabled(true);
  }
  if (cursorHost_) cursorHost_->unsetCursor();
}

}  // namespace gavrel
