#include "app/artwork.h"

#include <memory>

#include <QtMath>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "app/window_fonts.h"

namespace gavrel {
namespace {

// A speech bubble in the square box of the given side, its tail at the
// lower left.
QPainterPath Bubble(QRectF box) {
  const qreal s = box.width();
  QPainterPath path;
  path.addEllipse(QRectF(box.left(), box.top(), s, s * 0.82));
  QPainterPath tail;
  tail.moveTo(box.left() + s * 0.18, box.top() + s * 0.62);
  tail.lineTo(box.left() + s * 0.06, box.top() + s * 0.98);
  tail.lineTo(box.left() + s * 0.44, box.top() + s * 0.78);
  tail.closeSubpath();
  return path.united(tail);
}

// The program icon drawn anew at every size asked for, so that sizes
// between and beyond the installed ones (20, 40, 512) are as sharp as those.
class ProgramIconEngine final : public QIconEngine {
 public:
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
    const int side = qMin(rect.width(), rect.height());
    if (side < 1) return;
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    QImage image = ProgramIconImage(qCeil(side * ratio));
    image.setDevicePixelRatio(ratio);
    painter->drawImage(QRectF(rect.left() + (rect.width() - side) / 2.0,
                              rect.top() + (rect.height() - side) / 2.0, side, side),
                       image);
  }
  // A square picture of the smaller side, centred in a pixmap of the size
  // asked for (transparent elsewhere).
  QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
    if (size.isEmpty()) return {};
    QPixmap made(size);
    made.fill(Qt::transparent);
    const int side = qMin(size.width(), size.height());
    QPainter p(&made);
    p.drawImage(QPoint((size.width() - side) / 2, (size.height() - side) / 2),
                ProgramIconImage(side));
    return made;
  }
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
  [[nodiscard]] QString key() const override { return QStringLiteral("gavrel-program-icon"); }
  // Qt takes the copy it asks for into its own keeping.
  [[nodiscard]] QIconEngine* clone() const override {
    return std::make_unique<ProgramIconEngine>().release();
  }
};

}  // namespace

QImage ProgramIconImage(int side) {
  side = qMax(side, 1);
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = side;

  QLinearGradient green(0, 0, 0, s);
  green.setColorAt(0, QColor(0x3C, 0xC4, 0x6E));
  green.setColorAt(1, QColor(0x14, 0x8A, 0x4A));
  p.setPen(Qt::NoPen);
  p.setBrush(green);
  p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.2, s * 0.2);

  p.setBrush(Qt::white);
  p.drawPath(Bubble(QRectF(s * 0.14, s * 0.14, s * 0.72, s * 0.72)));

  // The magnifier: a ring and a handle in the bubble's middle.
  QPen lens(QColor(0x14, 0x8A, 0x4A));
  lens.setWidthF(qMax<qreal>(1.5, s * 0.07));
  lens.setCapStyle(Qt::RoundCap);
  p.setPen(lens);
  p.setBrush(Qt::NoBrush);
  const QPointF centre(s * 0.46, s * 0.42);
  const qreal r = s * 0.14;
  p.drawEllipse(centre, r, r);
  p.drawLine(centre + QPointF(r * 0.72, r * 0.72), centre + QPointF(r * 1.7, r * 1.7));
  p.end();
  return image;
}

QIcon ProgramIcon() {
  // The icon owns its engine from here on.
  return QIcon(std::make_unique<ProgramIconEngine>().release());
}

QPainterPath GearSymbol() {
  constexpr int kTeeth = 8;
  constexpr qreal kTip = 0.5;    // radius at the teeth's tips
  constexpr qreal kRoot = 0.35;  // radius between the teeth
  constexpr qreal kHole = 0.17;
  const QPointF centre(0.5, 0.5);
  // Each tooth: up from the root at -14 degrees to the tip at -9, across
  // the tip, down to the root at +14; the root between teeth is a line.
  const auto at = [&](qreal radius, qreal degrees) {
    const qreal radians = qDegreesToRadians(degrees);
    return centre + QPointF(radius * qCos(radians), radius * qSin(radians));
  };
  QPainterPath gear;
  for (int i = 0; i < kTeeth; ++i) {
    const qreal middle = i * 360.0 / kTeeth;
    const QPointF rootBefore = at(kRoot, middle - 14);
    if (i == 0) {
      gear.moveTo(rootBefore);
    } else {
      gear.lineTo(rootBefore);
    }
    gear.lineTo(at(kTip, middle - 9));
    gear.lineTo(at(kTip, middle + 9));
    gear.lineTo(at(kRoot, middle + 14));
  }
  gear.closeSubpath();
  gear.addEllipse(centre, kHole, kHole);
  gear.setFillRule(Qt::OddEvenFill);
  return gear;
}

QPixmap FeedbackPicture(qreal devicePixelRatio) {
  const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  QPixmap pixmap(qCeil(77 * ratio), qCeil(22 * ratio));
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);

  QLinearGradient orange(0, 0, 0, 22);
  orange.setColorAt(0, QColor(0xFF, 0x9F, 0x43));
  orange.setColorAt(1, QColor(0xE8, 0x6A, 0x10));
  p.setPen(QColor(0xC8, 0x58, 0x08));
  p.setBrush(orange);
  p.drawRoundedRect(QRectF(0.5, 0.5, 76, 21), 5, 5);

  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawPath(Bubble(QRectF(6, 5, 12, 12)));
  p.setBrush(QColor(0xE8, 0x6A, 0x10));
  for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(9 + 3 * i, 10), 0.9, 0.9);

  p.setPen(Qt::white);
  p.setFont(SongTypeFont());
  p.drawText(QRect(21, 0, 54, 22), Qt::AlignCenter, QStringLiteral("反馈问题"));
  return pixmap;
}

}  // namespace gavrel
