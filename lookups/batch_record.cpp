// lookups/batch_record.cpp
#include "lookups/batch_record.h"

namespace gavrel {

// The lists are statics built once and returned by reference. After "input" and "status", their
// length must match the values the record makers push: 14 for article, 8 for latest and 2 for
// resolve.
const std::vector<std::string_view>& BatchColumns(BatchTool tool) {
  static const std::vector<std::string_view> article = {
      "input", "status", "original_id", "wechat_number", "nickname", "title", "summary",
      "publish_time", "publish_time_iso", "biz", "mid", "idx", "sn", "item_show_type",
      "permanent_link", "detail"};
  static const std::vector<std::string_view> latest = {
      "input", "status", "nickname", "wechat_number", "original_id", "title", "summary",
      "link", "permanent_link", "detail"};
  static const std::vector<std::string_view> resolve = {"input", "status", "permanent_link",
                                                        "detail"};
  switch (tool) {
    case BatchTool::kArticle: return article;
    case BatchTool::kLatest: return latest;
    case BatchTool::kResolve: return resolve;
  }
  // This is reached only for a value outside the three enumerators, and it falls back to the
  // article columns.
  return article;
}

std::vector<std::string> RecordFields(const BatchRecord& record) {
  std::vector<std::string> fields;
  // The two extra slots are for the input and the status name placed ahead of the values.
  fields.reserve(record.values.size() + 2);
  fields.push_back(record.input);
  fields.emplace_back(LookupStatusName(record.status));
  fields.insert(fields.end(), record.values.begin(), record.values.end());
  return fields;
}

// Fields are taken by value so that they can be moved in. The number of values is not checked
// against any tool's columns; 4 fields give 2 values. index, repeated and carried keep their
// defaults.
std::optional<BatchRecord> RecordOfFields(std::vector<std::string> fields) {
  if (fields.size() < 2) return std::nullopt;
  const auto status = StatusNamed(fields[1]);
  if (!status) return std::nullopt;
  BatchRecord record{.input = std::move(fields[0]), .status = *status, .values = {}};
  record.values.assign(std::make_move_iterator(fields.begin() + 2),
                       std::make_move_iterator(fields.end()));
  return record;
}

std::optional<LookupStatus> StatusNamed(std::string_view name) {
  // The statuses run from kOk to kCancelled without gaps.
  for (int i = 0; i <= static_cast<int>(LookupStatus::kCancelled); ++i) {
    const auto s = static_cast<LookupStatus>(i);
    // The first match wins, so if two statuses shared a name, the lower one would be read back.
    if (LookupStatusName(s) == name) return s;
  }
  return std::nullopt;
}

}  // namespace gavrel
