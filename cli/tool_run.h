// cli/tool_run.h
//
// One input through one tool, as a record: the tool's function from
// lookups/lookups.h is called with the input in the program's code page,
// and what it found comes back in UTF-8 in the command's columns
// (cli/record.h).
// Example:
//   Record r = RunTool(Command::kArticle, "https://mp.weixin.qq.com/s/abc", settings);
//   r.status == LookupStatus::kOk && r.values[0] == "gh_..."
#pragma once

#include <string_view>

#include "cli/command_line.h"
#include "cli/record.h"
#include "lookups/fetch.h"

namespace gavrel::cli {

// input is UTF-8. Never fails: a failure is the record's status, and for a
// network failure the engine's words are in the "detail" column.
[[nodiscard]] Record RunTool(Command command, std::string_view input,
                             const FetchSettings& settings);

}  // namespace gavrel::cli
