// history/history_rows.h
//
// A history record as a row of named columns, the same for gavrel-cli's
// `history` output and the window's export of its 历史 page.
// Example: HistoryFields(r)[0] == "2026-12-13T02:30:00Z" (checked_at, UTC)
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "history/history_store.h"

namespace gavrel::history {

// "checked_at", "tool", "input", "status", "original_id", "wechat_number",
// "nickname", "title", "summary", "permanent_link".
[[nodiscard]] const std::vector<std::string_view>& HistoryColumns();
// record in those columns; checked_at as RFC 3339 in UTC.
[[nodiscard]] std::vector<std::string> HistoryFields(const LookupRecord& record);

}  // namespace gavrel::history
