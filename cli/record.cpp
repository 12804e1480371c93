// cli/record.cpp
#include "cli/record.h"

namespace gavrel::cli {

// Each list is a function-local static built once on first call and returned by reference, so a
// caller may keep the reference for the whole run. The lists share no fixed order beyond "input",
// "status" first and "detail" last: article puts original_id before nickname, latest puts nickname
// first.
const std::vector<std::string_view>& ColumnNames(Command command) {
  static const std::vector<std::string_view> article = {
      "input", "status", "original_id", "wechat_number", "nickname", "title", "summary",
      "publish_time", "publish_time_iso", "biz", "mid", "idx", "sn", "item_show_type",
      "permanent_link", "detail"};
  static const std::vector<std::string_view> latest = {
      "input", "status", "nickname", "wechat_number", "original_id", "title", "summary",
      "link", "permanent_link", "detail"};
  static const std::vector<std::string_view> resolve = {"input", "status", "permanent_link",
                                                        "detail"};
  switch (command) {
    case Command::kArticle: return article;
    case Command::kLatest: return latest;
    case Command::kResolve: return resolve;
  }
  // Reached only for a Command value that matches none of the three cases; the article columns are
  // returned so that a reference is still given.
  return article;
}

std::vector<std::string> RecordFields(const Record& record) {
  std::vector<std::string> fields;
  // Two more slots than values, for the input and the status name put in front, so the appends
  // below never reallocate.
  fields.reserve(record.values.size() + 2);
  fields.push_back(record.input);
  fields.emplace_back(LookupStatusName(record.status));
  fields.insert(fields.end(), record.values.begin(), record.values.end());
  return fields;
}

std::optional<LookupStatus> StatusNamed(std::string_view name) {
  // The statuses run from kOk to kCancelled without gaps.
  for (int i = 0; i <= static_cast<int>(LookupStatus::kCancelled); ++i) {
    const auto s = static_cast<LookupStatus>(i);
    // The first status whose name matches is returned; a name that matches none, such as "" or a
    // name another program wrote, falls through to nullopt.
    if (LookupStatusName(s) == name) return s;
  }
  return std::nullopt;
}

bool IsDoneStatusName(std::string_view status) {
  const auto s = StatusNamed(status);
  // A name this program does not write: fetch the input again.
  return s && !IsBlock(*s) && *s != LookupStatus::kCancelled;
}

}  // namespace gavrel::cli
