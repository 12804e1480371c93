// app/resize_rule.cpp
#include "app/resize_rule.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <QVariant>
#include <QWidget>

namespace gavrel {
namespace {

// Dynamic property names stored on each widget: RememberPlace writes the first two, JoinPlaceGroup
// the third, and FitToHost reads all three back.
constexpr char kPlaceProperty[] = "gavrelDefaultPlace";
constexpr char kStretchProperty[] = "gavrelStretch";
constexpr char kGroupProperty[] = "gavrelPlaceGroup";

// One control along one axis: its range [low, high) on the axis, its range
// on the other one, and whether it stretches along the axis.
struct Span {
  int low, high, crossLow, crossHigh;
  bool stretches;
};

// Ranges are half-open, so controls whose cross ranges only touch, such as [0,10) and [10,20), are
// not on the same band.
bool CrossOverlap(const Span& a, const Span& b) {
  return a.crossLow < b.crossHigh && b.crossLow < a.crossHigh;
}

// For each control: how far its near edge and its far edge move when the
// host grows by growth along an axis of default length length.
std::vector<std::pair<int, int>> Moves(const std::vector<Span>& spans, int growth, int length) {
  std::vector<std::pair<int, int>> moves(spans.size(), {0, 0});
  const bool anyStretches =
      std::any_of(spans.begin(), spans.end(), [](const Span& s) { return s.stretches; });
  // There is no growth when GrownPlaces clamped it to 0 for a host no larger than the default. In
  // that case, or when nothing stretches, every move stays {0,0} and each control keeps its
  // default place.
  if (growth <= 0 || !anyStretches) return moves;
  // Stretching controls first: those on the same band share the growth.
  for (std::size_t i = 0; i < spans.size(); ++i) {
    if (!spans[i].stretches) continue;
    // sharing counts the stretching controls on this one's band, itself included. before counts
    // those that end at or before its start. Example: two side-by-side boxes with growth 300 give
    // the first {share(0), share(1)} = {0,150} and the second {150,300}, so each widens by 150 and
    // the second also moves by 150.
    long long sharing = 0, before = 0;
    for (const Span& other : spans) {
      if (!other.stretches || !CrossOverlap(spans[i], other)) continue;
      ++sharing;
      if (other.high <= spans[i].low) ++before;
    }
    const auto share = [&](long long k) {
      return static_cast<int>(std::llround(static_cast<double>(growth) * static_cast<double>(k) /
                                           static_cast<double>(sharing)));
    };
    moves[i] = {share(before), share(before + 1)};
  }
  // Then the others: with the far edge of what stretches before them.
  for (std::size_t i = 0; i < spans.size(); ++i) {
    if (spans[i].stretches) continue;
    bool behind = false;
    int shift = 0;
    // Takes the largest far-edge move among the stretching controls on its band that end at or
    // before its near edge.
    for (std::size_t j = 0; j < spans.size(); ++j) {
      if (!spans[j].stretches || !CrossOverlap(spans[i], spans[j]) ||
          spans[j].high > spans[i].low) {
        continue;
      }
      behind = true;
      shift = std::max(shift, moves[j].second);
    }
    if (!behind) {
      const double centre = (spans[i].low + spans[i].high) / 2.0;
      // Compared in doubles times 3, so there is no integer division. Example: length 504 and
      // growth 300. Centre 454 gives 1362 > 1008, so the control moves 300. Centre 252 gives 756,
      // which lies between 504 and 1008, so it moves round(300*252/504) = 150. Centre 100 gives
      // 300 < 504, so it stays.
      if (centre * 3 > length * 2) {
        shift = growth;
      } else if (centre * 3 >= length) {
        shift = static_cast<int>(std::llround(growth * centre / length));
      }
    }
    moves[i] = {shift, shift};
  }
  return moves;
}

}  // namespace

std::vector<QRect> GrownPlaces(std::span<const PlacedControl> controls, QSize defaultHost,
                               QSize host) {
  // A host smaller than the default counts as no growth, so nothing ever shrinks below its default
  // place.
  const int dx = std::max(0, host.width() - defaultHost.width());
  const int dy = std::max(0, host.height() - defaultHost.height());
  std::vector<Span> across, down;
  for (const PlacedControl& c : controls) {
    const QRect& r = c.place;
    // Across uses the x range with y as the cross axis, and down swaps them, so one Moves serves
    // both axes.
    across.push_back({r.left(), r.left() + r.width(), r.top(), r.top() + r.height(),
                      (c.stretch & kStretchWidth) != 0});
    down.push_back({r.top(), r.top() + r.height(), r.left(), r.left() + r.width(),
                    (c.stretch & kStretchHeight) != 0});
  }
  const auto x = Moves(across, dx, defaultHost.width());
  const auto y = Moves(down, dy, defaultHost.height());
  std::vector<QRect> places;
  places.reserve(controls.size());
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const QRect& r = controls[i].place;
    // The near-edge move shifts the position. Far minus near changes the length.
    places.emplace_back(r.left() + x[i].first, r.top() + y[i].first,
                        r.width() + x[i].second - x[i].first,
                        r.height() + y[i].second - y[i].first);
  }
  return places;
}

unsigned StretchOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::SingleLineEdit:
    case ControlKind::StatusLine:
      return kStretchWidth;
    case ControlKind::MultiLineEdit:
    case ControlKind::Table:
      return kStretchWidth | kStretchHeight;
    case ControlKind::Button:
    case ControlKind::TransparentLabel:
    case ControlKind::ImageButton:
      return kStretchNone;
  }
  // Reached only for a value outside the listed enumerators.
  return kStretchNone;
}

void RememberPlace(QWidget* widget, QRect place, unsigned stretch) {
  widget->setProperty(kPlaceProperty, place);
  widget->setProperty(kStretchProperty, stretch);
  widget->setGeometry(place);
  // A fixed size pins both the minimum and the maximum. This is why FitToHost sets a new fixed
  // size rather than resizing.
  widget->setFixedSize(place.size());
}

void JoinPlaceGroup(QWidget* widget, const void* group) {
  // The pointer is kept as an integer and used only as a map key in FitToHost, never dereferenced.
  widget->setProperty(kGroupProperty, QVariant::fromValue(reinterpret_cast<quintptr>(group)));
}

void FitToHost(QWidget* host, QSize defaultHost) {
  struct Group {
    std::vector<QWidget*> widgets;
    std::vector<PlacedControl> controls;
  };
  std::map<quintptr, Group> groups;
  for (QObject* child : host->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget == nullptr) continue;
    const QVariant place = widget->property(kPlaceProperty);
    if (!place.isValid()) continue;
    // A widget never given a group has an invalid property, whose value reads as 0, so all
    // ungrouped widgets share group 0.
    Group& group = groups[widget->property(kGroupProperty).value<quintptr>()];
    group.widgets.push_back(widget);
    group.controls.push_back({place.toRect(), widget->property(kStretchProperty).toUInt()});
  }
  // Each group is placed apart, so one page's stretching controls never move another page's
  // controls.
  for (const auto& [id, group] : groups) {
    const std::vector<QRect> places = GrownPlaces(group.controls, defaultHost, host->size());
    for (std::size_t i = 0; i < group.widgets.size(); ++i) {
      group.widgets[i]->setFixedSize(places[i].size());
      group.widgets[i]->move(places[i].topLeft());
    }
  }
}

}  // namespace gavrel
