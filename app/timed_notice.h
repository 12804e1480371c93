// app/timed_notice.h
//
// The self-closing notice: an information box with an OK button and the
// caption "本信息框自动关闭". It has no owner window and is not modal, so the
// main window stays usable while it shows. The call waits in a local event
// loop (other events, clicks included, are handled meanwhile) and returns
// once the box has closed: on OK, on its close button, or after its life
// time, whichever comes first. The life time is 1500 ms for a short text and
// grows with the length of a longer one, so its words can be read
// (NoticeLifetimeMs). While the box is up the pointer is the ordinary arrow,
// even inside a tool that shows the busy cursor.
//
// The error notice says why something failed: the same box with the error
// icon and the caption "出错了", which does not close by itself; the call
// returns when the user closes it.
// Example: ShowTimedNoticeBox(QStringLiteral("请输入微信链接"));
//
// Tests that trigger notices but do not test them install a shown hook that
// closes each box at once, so that no test waits out the life time:
//   SetNoticeShownHook([](QMessageBox& box) { box.done(QMessageBox::Ok); });
#pragma once

#include <functional>

#include <QString>

class QMessageBox;

namespace gavrel {

inline constexpr int kNoticeLifetimeMs = 1500;
inline constexpr char kNoticeCaption[] = "本信息框自动关闭";
inline constexpr char kErrorNoticeCaption[] = "出错了";

// 1500 ms for up to 8 characters, then 250 ms more for each further
// character (four characters a second, a slow reading pace), at most 20 s.
[[nodiscard]] int NoticeLifetimeMs(const QString& text);

void ShowTimedNoticeBox(const QString& text);
void ShowErrorNoticeBox(const QString& text);

// For tests: called with each notice box right after it is shown, before the
// call starts to wait. The hook may close the box (box.done(...) or a click
// on its OK button); the call then returns without waiting. An empty hook
// (the default) does nothing. Returns the hook it replaces. Called and
// installed in the GUI thread only; the program itself never installs one.
using NoticeShownHook = std::function<void(QMessageBox& box)>;
NoticeShownHook SetNoticeShownHook(NoticeShownHook hook);

}  // namespace gavrel
