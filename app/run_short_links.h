// app/run_short_links.h
//
// What the short-link tool's run means for the window, around the batch
// engine's run itself (lookups/batch.h, on the worker; see
// short_link_page.cpp), worked out as texts:
//   - while it goes: the progress "正在转换 37/1000…", and between two
//     requests "下一个 4 秒后…";
//   - at the end: the list, one line per address found in the input, in
//     order: the permanent link, or an empty line where there is none (it
//     failed, or the run stopped before it); the list goes to the result box
//     and the clipboard;
//   - the input box keeps exactly the addresses that failed or were not
//     reached, one a line, each that failed followed by two blanks and its
//     reason ("https://mp.weixin.qq.com/s/abc  网络连接失败：超时"), so that
//     pressing 转换 again retries just those; what the user typed into the
//     box meanwhile is kept after them;
//   - the status: "已转换 7 个链接并复制" when all went well, else
//     "已转换 7 个，3 个失败（已留在输入框）"; a block says why the run
//     stopped, in a notice too; a cancel says so.
// Example: ShortLinkEnd end = EndOfShortLinks(addresses, records, summary);
#pragma once

#include <string>
#include <vector>

#include "app/controls.h"
#include "lookups/batch.h"

namespace gavrel {

inline constexpr char kShortLinkInputBox[] = "编辑框_短链接输入";
inline constexpr char kShortLinkResultBox[] = "编辑框_长链接结果";

// "正在转换 next/total…".
[[nodiscard]] Text ShortLinkProgress(int next, int total);

// "下一个 N 秒后…", N the seconds rounded up (at least 1).
[[nodiscard]] Text ShortLinkWaiting(double seconds);

// Why an address gave no link, in the window's words: the kind of network
// failure ("网络连接失败：超时"), the page's state ("该文章已被发布者删除"),
// "未找到长链接", "已取消".
[[nodiscard]] Text ShortLinkFailureReason(const BatchRecord& record);

// What the input box holds after a run that read started from it and left
// remaining of it, when it holds now: remaining, when the box still holds
// what the run read; remaining followed by what the user added after it,
// when the box starts with what the run read; else the box as the user made
// it (nothing the user typed is lost).
[[nodiscard]] Text InputAfterRun(std::string_view started, std::string_view now,
                                 std::string_view remaining);

struct ShortLinkEnd {
  Text list;       // for the result box and the clipboard; "" when nothing was found
  Text remaining;  // for the input box (before what the user added)
  Text status;     // for the status line
  Text notice;     // to show last; "" for none
  bool copy = true;  // false: leave the clipboard alone (a cancel before any link)
};

// The end of a run over addresses (UTF-8, as the engine was given them),
// from the records it handed out and its summary.
[[nodiscard]] ShortLinkEnd EndOfShortLinks(const std::vector<std::string>& addresses,
                                           const std::vector<BatchRecord>& records,
                                           const BatchSummary& summary);

// Carries out the end of the run: result box, clipboard, input box (read
// being what the run read from it); returns what to say.
void FinishShortLinks(Controls& ui, std::string_view read, const ShortLinkEnd& end);

}  // namespace gavrel
