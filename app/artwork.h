// app/artwork.h
//
// The program's own pictures, drawn with QPainter when first asked for, so
// the repository holds no image files of the window: the program icon (a
// white speech bubble holding a magnifier on a green rounded square, at the
// usual icon sizes) and the 77 x 22 picture of the feedback button.
// packaging/program-icon.svg is the same icon drawn by hand as a vector
// picture; a change to the drawing here belongs there too.
// Example: window.setWindowIcon(ProgramIcon());
#pragma once

#include <QIcon>
#include <QImage>
#include <QPainterPath>
#include <QPixmap>

namespace gavrel {

// The program icon at any size: every pixmap is drawn at the size asked
// for (ProgramIconImage of its smaller side), never scaled from another.
[[nodiscard]] QIcon ProgramIcon();
// The program icon drawn at side x side pixels (a side below 1 is taken as
// 1), transparent around the rounded square. Needs no QGuiApplication, so
// a build step can save the installed icon sizes with it.
[[nodiscard]] QImage ProgramIconImage(int side);
// A gear of eight teeth with a round hole, in the unit square (odd-even
// fill), for the settings button: drawn as a path, it looks the same on
// every system and needs no font that has a gear character.
[[nodiscard]] QPainterPath GearSymbol();
// Exactly 77 x 22 device-independent pixels: a bubble and "反馈问题", drawn
// at the given device pixel ratio (2: 154 x 44 pixels), so it is sharp at
// any scale of the screen.
[[nodiscard]] QPixmap FeedbackPicture(qreal devicePixelRatio = 1.0);

}  // namespace gavrel
