// app/resize_rule.h
//
// How controls placed at fixed spots follow a host that grows past the size
// they were placed for. Each control remembers its place at the default size
// and whether it stretches across (edit boxes, result boxes, status lines,
// tables) and down (multi-line boxes, tables). Along each axis:
//   - stretching controls that lie side by side (their ranges on the other
//     axis overlap) share the growth equally, the later ones moved by what
//     the earlier ones took;
//   - any other control moves with the far edge of the stretching controls
//     before it on its band (a copy button right of its box);
//   - a control with no stretching control before it on its band stays
//     when it sits in the first third of the default size, moves by the
//     whole growth in the last third, and by its share in between (a
//     button centred under two boxes stays centred);
//   - along an axis on which nothing stretches, nothing moves.
// At the default size every control keeps its place. A host smaller than
// the default is taken as the default (the window's minimum size).
// A page built with layouts needs none of this: its page widget is resized
// by the tab control.
// Example:
//   GrownPlaces({{{73, 113, 353, 21}, kStretchWidth}, {{426, 111, 56, 24}, kStretchNone}},
//               QSize(504, 368), QSize(804, 368))
//     == {{73, 113, 653, 21}, {726, 111, 56, 24}}
//
// GUI thread only (FitToHost, RememberPlace).
#pragma once

#include <span>
#include <vector>

#include <QRect>
#include <QSize>

#include "app/control_table.h"

class QWidget;

namespace gavrel {

enum Stretch : unsigned { kStretchNone = 0, kStretchWidth = 1, kStretchHeight = 2 };

struct PlacedControl {
  QRect place;  // at the host's default size
  unsigned stretch = kStretchNone;
};

// The places of the controls in a host of size host that were laid out for
// defaultHost, in the order given.
[[nodiscard]] std::vector<QRect> GrownPlaces(std::span<const PlacedControl> controls,
                                             QSize defaultHost, QSize host);

// How a control of this kind stretches.
[[nodiscard]] unsigned StretchOf(ControlKind kind);

// Records widget's place at the default size and how it stretches; the
// widget is put at that place with that fixed size.
void RememberPlace(QWidget* widget, QRect place, unsigned stretch);

// Puts widget in a group: the controls of one tab page, which share their
// host with those of the other pages but are placed among themselves.
// Widgets never put in a group form one group of their own.
void JoinPlaceGroup(QWidget* widget, const void* group);

// Puts every child of host that has a remembered place where GrownPlaces
// says for the host's size now, each group apart from the others. Children
// without a remembered place are left alone.
void FitToHost(QWidget* host, QSize defaultHost);

}  // namespace gavrel
