// app/run_short_links.h
//
// What the short-link tool's run does with the window around the run itself
// (ResolveShortLinks, on the worker; see short_link_page.cpp):
//   - as it starts: the result box emptied; the input box read once;
//   - for each address done: its line (the permanent link, or an empty line)
//     appended to the result box, and the progress "正在转换 37/1000…";
//   - at the end (FinishShortLinks): the list of lines done to the clipboard;
//     the input box keeps the addresses not done (all were done: it is
//     emptied), together with whatever the user added to it meanwhile; the
//     status says how many were converted and how many failed; a run stopped
//     by a block (verification wall, too frequent) says so in a notice too.
// Example: FinishShortLinks(ui, input, run) -> {status, notice}
#pragma once

#include "app/controls.h"
#include "lookups/lookups.h"

namespace gavrel {

inline constexpr char kShortLinkInputBox[] = "编辑框_短链接输入";
inline constexpr char kShortLinkResultBox[] = "编辑框_长链接结果";

// "正在转换 next/total…".
[[nodiscard]] Text ShortLinkProgress(int next, int total);

// What the input box holds after a run that read started from it and left
// remaining of it undone, when it holds now: remaining, when the box still
// holds what the run read; remaining followed by what the user added after
// it, when the box starts with what the run read; else the box as the user
// made it (nothing the user typed is lost).
[[nodiscard]] Text InputAfterRun(std::string_view started, std::string_view now,
                                 std::string_view remaining);

struct ShortLinkEnd {
  Text status;  // for the status line
  Text notice;  // to show last; "" for none
};

// Carries out the end of the run: clipboard, input box; returns what to say.
// A run the user cancelled copies the lines done, if any, and shows no notice.
[[nodiscard]] ShortLinkEnd FinishShortLinks(Controls& ui, std::string_view input,
                                            const ShortLinkRun& run);

}  // namespace gavrel
