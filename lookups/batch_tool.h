// lookups/batch_tool.h
//
// One input through one tool, as a batch record: the tool's function from
// lookups/lookups.h is called with the input in the program's code page,
// and what it found comes back in UTF-8 in the tool's columns
// (lookups/batch_record.h).
// Example:
//   BatchRecord r = RunBatchTool(BatchTool::kArticle, "https://mp.weixin.qq.com/s/abc", settings);
//   r.status == LookupStatus::kOk && r.values[0] == "gh_..."
#pragma once

#include <string_view>

#include "lookups/batch_record.h"
#include "lookups/fetch.h"

namespace gavrel {

struct ArticleLookup;
struct LatestArticle;

// input is UTF-8. Never fails: a failure is the record's status; for a
// network failure the engine's words are in the "detail" column and its kind
// in failure.
[[nodiscard]] BatchRecord RunBatchTool(BatchTool tool, std::string_view input,
                                       const FetchSettings& settings);

// What one lookup found, as the record RunBatchTool would make of it (input
// is UTF-8), for a caller that ran the lookup itself and keeps its record.
[[nodiscard]] BatchRecord ArticleRecordOf(std::string_view input, const ArticleLookup& got);
[[nodiscard]] BatchRecord LatestRecordOf(std::string_view input, const LatestArticle& got);

}  // namespace gavrel
