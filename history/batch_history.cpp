// history/batch_history.cpp
#include "history/batch_history.h"

namespace gavrel::history {
namespace {

// Looks the name up by a linear scan; with duplicate keys the first pair wins, and nullptr means
// no pair has that name. The pointer stays valid only while values is not changed.
const std::string* ValueNamed(const std::vector<std::pair<std::string, std::string>>& values,
                              std::string_view name) {
  for (const auto& [key, value] : values) {
    if (key == name) return &value;
  }
  return nullptr;
}

}  // namespace

std::string_view HistoryToolName(BatchTool tool) {
  switch (tool) {
    case BatchTool::kArticle: return "article";
    case BatchTool::kLatest: return "latest";
    case BatchTool::kResolve: return "resolve";
  }
  // Reached only when tool holds a value outside the cases above; it is then named as an article.
  return "article";
}

LookupRecord HistoryRecordOf(BatchTool tool, const BatchRecord& record, std::int64_t checkedAt) {
  LookupRecord kept;
  kept.checkedAt = checkedAt;
  kept.tool = HistoryToolName(tool);
  kept.input = record.input;
  kept.status = LookupStatusName(record.status);
  // Values are matched to columns by position: record.values[0] belongs to columns[2]. For a tool
  // with five columns and a record holding two values, the third column gets "" and any extra
  // values are dropped.
  const auto& columns = BatchColumns(tool);
  // The first two columns are the input and the status.
  for (std::size_t i = 2; i < columns.size(); ++i) {
    const std::size_t at = i - 2;
    kept.values.emplace_back(std::string(columns[i]),
                             at < record.values.size() ? record.values[at] : std::string());
  }
  // Copies the column's value into its own field; when the tool has no such column, the field
  // keeps its default.
  auto take = [&](std::string_view name, std::string& into) {
    if (const std::string* value = ValueNamed(kept.values, name)) into = *value;
  };
  take("original_id", kept.originalId);
  take("wechat_number", kept.wechatNumber);
  take("nickname", kept.nickname);
  take("title", kept.title);
  take("summary", kept.summary);
  take("permanent_link", kept.permanentLink);
  return kept;
}

std::optional<BatchRecord> BatchRecordOf(BatchTool tool, const LookupRecord& kept) {
  const auto status = StatusNamed(kept.status);
  if (!status) return std::nullopt;
  BatchRecord record;
  record.input = kept.input;
  record.status = *status;
  record.carried = true;
  const auto& columns = BatchColumns(tool);
  // Values are looked up by column name, not position. So a kept record whose columns came in
  // another order, or that has columns the tool lacks, still lines up with the tool's order.
  for (std::size_t i = 2; i < columns.size(); ++i) {
    const std::string* value = ValueNamed(kept.values, columns[i]);
    record.values.push_back(value != nullptr ? *value : std::string());
  }
  return record;
}

const std::vector<std::string>& FinalStatusNames() {
  // Built once, on the first call, and shared by every later caller.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> final;
    // The statuses run from kOk to kCancelled without gaps.
    for (int i = 0; i <= static_cast<int>(LookupStatus::kCancelled); ++i) {
      const auto s = static_cast<LookupStatus>(i);
      if (!IsTransient(s)) final.emplace_back(LookupStatusName(s));
    }
    return final;
  }();
  return names;
}

}  // namespace gavrel::history
