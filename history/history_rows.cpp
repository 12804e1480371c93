// history/history_rows.cpp
#include "history/history_rows.h"

#include "history/atom_feed.h"

namespace gavrel::history {

const std::vector<std::string_view>& HistoryColumns() {
  // Built once, on the first call, so the returned reference stays valid; its order must match
  // HistoryFields one for one.
  static const std::vector<std::string_view> columns = {
      "checked_at",    "tool",     "input", "status",  "original_id",
      "wechat_number", "nickname", "title", "summary", "permanent_link"};
  return columns;
}

std::vector<std::string> HistoryFields(const LookupRecord& r) {
  // Only checkedAt is converted, through Rfc3339; every other field goes out as stored.
  return {Rfc3339(r.checkedAt), r.tool,     r.input, r.status,  r.originalId,
          r.wechatNumber,       r.nickname, r.title, r.summary, r.permanentLink};
}

}  // namespace gavrel::history
