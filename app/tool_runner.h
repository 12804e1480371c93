// app/tool_runner.h
//
// Runs one tool at a time on a worker thread, so the window keeps answering
// the user while a tool waits on the network: tabs switch, boxes take typing,
// copy buttons copy, the window moves and closes.
//
// The tool's work runs on a new std::thread with the run's cancel flag. What
// the window must show comes back to the GUI thread as steps, queued
// invocations on this object, run in the order they were posted: the lines of
// the short-link tool while it goes, and the finishing step the work returns.
// No widget is touched from the worker.
//
// The run buttons: each tool's button is registered with what a click starts.
// While a run is under way every run button is disabled except the running
// tool's own, which reads "停止" and cancels the run; the window's cursor is
// the busy one (the boxes keep their own text cursor). When the run ends the
// captions, the buttons and the cursor come back before its finishing step
// runs, so a notice shown by that step never holds the buttons.
//
// Example:
//   runner.AddRunButton(button, [&] { runner.Start(button, [](const ToolRunner::Context& run) {
//     ArticleLookup found = LookupArticleAccount(address, {.cancel = &run.cancel});
//     return [found] { /* write the boxes */ };
//   }); });
//
// Threads: every member is called on the GUI thread; only Context::post and
// Context::cancel are for the worker.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QWidget;

namespace gavrel {

inline constexpr char kStopCaption[] = "停止";

class ToolRunner final : public QObject {
 public:
  using Step = std::function<void()>;

  // What the work gets: the cancel flag to hand to the fetches, and post,
  // which queues a step for the GUI thread (a step of a run that was
  // abandoned meanwhile is dropped).
  struct Context {
    const std::atomic<bool>& cancel;
    std::function<void(Step)> post;
  };
  // Runs on the worker; returns the finishing step (may be empty).
  using Work = std::function<Step(const Context& run)>;

  // cursorHost shows the busy cursor during a run; may be null.
  explicit ToolRunner(QWidget* cursorHost, QObject* parent = nullptr);
  // Abandons a run under way: cancels it and waits for its thread.
  ~ToolRunner() override;
  ToolRunner(const ToolRunner&) = delete;
  ToolRunner& operator=(const ToolRunner&) = delete;

  // A click on button runs start while no run is under way; a click on the
  // running tool's own button cancels the run. start may call Start, or
  // refuse (a notice) and return without a run.
  void AddRunButton(QAbstractButton* button, std::function<void()> start);

  // Starts work on a new thread for the tool of button (a registered run
  // button, or null). Refused (false, nothing happens) while a run is under
  // way.
  bool Start(QAbstractButton* button, Work work);

  [[nodiscard]] bool Busy() const { return worker_.joinable(); }
  // Whether the run under way was asked to stop (by Cancel or Abandon).
  [[nodiscard]] bool CancelRequested() const { return cancel_.load(); }

  // Whether Cancel asked a run to stop less than ms milliseconds ago.
  [[nodiscard]] bool CancelledWithin(qint64 ms) const {
    return lastCancel_.isValid() && lastCancel_.elapsed() < ms;
  }

  // Asks the run under way to stop; it ends by itself as soon as its fetch
  // sees the flag (the engine checks it between slices of its wait) and
  // then finishes as usual, with what it had done. Nothing without a run.
  void Cancel();
  // Cancels the run under way and waits for its thread; its steps not yet
  // run, its finishing step included, are dropped. For closing the window.
  void Abandon();

  // Called on the GUI thread when a run starts and when it has ended (after
  // the buttons came back, before the finishing step).
  std::function<void()> onStarted;
  std::function<void()> onFinished;

 private:
  struct RunButton {
    QPointer<QAbstractButton> button;
    QString caption;
  };

  void Post(std::uint64_t run, Step step);
  void EndRun();
  void ShowRunning(QAbstractButton* running);
  void ShowIdle();

  QPointer<QWidget> cursorHost_;
  std::vector<RunButton> buttons_;
  QPointer<QAbstractButton> running_;  // the running tool's button, or null
  std::atomic<bool> cancel_{false};
  std::thread worker_;
  std::uint64_t run_ = 0;  // the run whose steps are wanted; GUI thread only
  QElapsedTimer lastCancel_;
};

}  // namespace gavrel
