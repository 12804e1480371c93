// cli/batch.cpp
#include "cli/batch.h"

#include <optional>
#include <unordered_map>

#include "cli/formats.h"
#include "cli/tool_run.h"

namespace gavrel::cli {

int ExitStatus(const BatchResult& result) {
  if (result.interrupted) return 130;
  if (result.blocked) return 3;
  if (result.writeFailed) return 4;
  return result.failed > 0 ? 1 : 0;
}

std::size_t InputsToDo(const std::vector<std::string>& inputs, const ResumeState& resume) {
  auto skip = resume.done;
  std::size_t todo = 0;
  for (const std::string& input : inputs) {
    auto it = skip.find(input);
    if (it != skip.end() && it->second > 0) {
      --it->second;
    } else {
      ++todo;
    }
  }
  return todo;
}

BatchResult RunBatch(const BatchSetup& setup, const std::vector<std::string>& inputs,
                     const ResumeState& resume, OutputSink& sink,
                     FetchSettings settings, Pacer& pacer, Progress& progress,
                     const std::atomic<bool>& cancel) {
  BatchResult result;
  settings.cancel = &cancel;
  settings.beforeRequest = [&pacer](std::string_view address) { return pacer.Wait(address); };
  pacer.SetTick([&progress] { progress.Redraw(); });

  // How often each input still to do occurs: a record is kept for its later
  // duplicates only while some are left, so memory does not grow with the
  // batch.
  // Occurrences a resumed file holds done are skipped, first come first.
  std::unordered_map<std::string, std::size_t> occurrences;
  std::vector<bool> skip(inputs.size(), false);
  {
    auto doneLeft = resume.done;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      auto it = doneLeft.find(inputs[i]);
      if (it != doneLeft.end() && it->second > 0) {
        --it->second;
        skip[i] = true;
        ++result.skipped;
      } else {
        ++occurrences[inputs[i]];
        ++result.total;
      }
    }
  }
  std::unordered_map<std::string, Record> kept;
  // A duplicate whose earlier occurrence the file holds: its record again.
  for (const auto& [input, fields] : resume.fields) {
    if (!occurrences.contains(input) || fields.size() < 2) continue;
    Record r{.input = fields[0],
             .status = StatusNamed(fields[1]).value_or(LookupStatus::kNotFound),
             .values = {fields.begin() + 2, fields.end()}};
    kept.emplace(input, std::move(r));
  }

  auto write = [&](std::string_view bytes) {
    progress.Clear();
    if (sink.Write(bytes)) return true;
    result.writeFailed = true;
    return false;
  };
  if (setup.writeHeader && !write(FormatHeader(setup.format, setup.command, setup.bom))) {
    return result;
  }
  progress.Show(0, 0);

  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const std::string& input = inputs[i];
    if (skip[i]) continue;
    if (cancel.load()) {
      result.interrupted = true;
      break;
    }
    Record record;
    if (auto it = kept.find(input); it != kept.end()) {
      record = it->second;
    } else {
      record = RunTool(setup.command, input, settings);
      pacer.RequestEnded();
      ++result.fetched;
    }
    if (auto& left = occurrences[input]; --left > 0) {
      kept.insert_or_assign(input, record);
    } else {
      kept.erase(input);
      occurrences.erase(input);
    }

    if (!write(FormatRecord(setup.format, setup.command, record))) break;
    ++result.written;
    if (record.status != LookupStatus::kOk) ++result.failed;
    progress.Show(result.written, result.failed);

    if (record.status == LookupStatus::kCancelled || cancel.load()) {
      result.interrupted = true;
    } else if (IsBlock(record.status)) {
      result.blocked = true;
    }
    if (result.interrupted || result.blocked) {
      result.stopInput = input;
      result.stopStatus = record.status;
      break;
    }
  }
  progress.Clear();
  return result;
}

}  // namespace gavrel::cli
