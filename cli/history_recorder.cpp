// cli/history_recorder.cpp
#include "cli/history_recorder.h"

#include <cstdio>

#include "cli/messages.h"
#include "cli/wall_clock.h"
#include "history/batch_history.h"
#include "history/data_folder.h"

namespace gavrel::cli {

HistoryRecorder::HistoryRecorder(bool enabled, BatchTool tool) : tool_(tool) {
  if (!enabled) return;
  usable_ = store_.Open(history::DefaultHistoryPath());
  if (!usable_) Warn(HistoryStep::kOpen);
}

void HistoryRecorder::Warn(HistoryStep step) {
  if (warned_) return;
  warned_ = true;
  const Language l = UserLanguage();
  const std::string what = HistoryProblemText(l, step, store_, history::DefaultHistoryPath());
  std::fputs(("gavrel-cli: " + Say(l, Message::kHistoryNotKept, {what}) + "\n").c_str(), stderr);
  std::fflush(stderr);
}

void HistoryRecorder::Add(const BatchRecord& record) {
  if (!usable_ || record.repeated || record.carried) return;
  history::LookupRecord kept = history::HistoryRecordOf(tool_, record, NowSeconds());
  if (!store_.Record(kept)) Warn(HistoryStep::kWrite);
}

std::size_t HistoryRecorder::TakeKnown(const std::vector<std::string>& inputs, int days,
                                       std::unordered_map<std::string, BatchRecord>& earlier) {
  if (!usable_) return 0;
  const std::int64_t notBefore = NowSeconds() - static_cast<std::int64_t>(days) * 86400;
  std::size_t taken = 0;
  for (const std::string& input : inputs) {
    const auto it = earlier.find(input);
    if (it != earlier.end() && !IsTransient(it->second.status)) continue;
    const auto known = store_.Known(std::string(history::HistoryToolName(tool_)), input,
                                    history::FinalStatusNames(), notBefore);
    if (!known) {
      if (!store_.Error().empty()) Warn(HistoryStep::kRead);
      continue;
    }
    if (auto record = history::BatchRecordOf(tool_, *known)) {
      earlier[input] = std::move(*record);
      ++taken;
    }
  }
  return taken;
}

}  // namespace gavrel::cli
