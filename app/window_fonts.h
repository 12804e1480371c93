// app/window_fonts.h
//
// The window's two fonts. The tab captions and two of the image buttons use
// the Song typeface (SimSun, 宋体) at a height of 12 pixels and normal weight;
// where it is not installed the nearest face with Chinese glyphs stands in:
// Windows' Microsoft YaHei, then Noto Sans CJK SC, the face every other
// control falls back to for Chinese. A Song-style stand-in such as Noto Serif
// CJK would be a second large face to load at start-up for the tab captions
// alone, about a tenth of the window's start-up time. Every other control
// uses the desktop's default font at the same 12-pixel height, the size the
// control table's boxes were laid out for, with Microsoft YaHei and Noto Sans
// CJK SC named after it for Chinese.
// Example: tabs->tabBar()->setFont(SongTypeFont());
#pragma once

#include <QFont>

namespace gavrel {

[[nodiscard]] QFont SongTypeFont();
[[nodiscard]] QFont DefaultControlFont();

}  // namespace gavrel
