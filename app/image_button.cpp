/*
 * Paints a flat clickable button in one of three ways: a stored picture at the top-left with a
 * white veil on hover or press, or else a rounded face filled from the palette that carries either
 * a unit-square symbol scaled to symbolSide or the centred caption. setPictureSource keeps a
 * function that paintEvent calls again whenever the widget's device pixel ratio no longer matches
 * the picture's, so the picture follows a move to another screen. enterEvent and leaveEvent keep
 * hovered_ up to date for paintEvent, and a focus frame is drawn on top in every mode.
 */
#include "app/image_button.h"

#include <utility>

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace gavrel {

ImageButton::ImageButton(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
}

void ImageButton::setPicture(const QPixmap& picture) {
  picture_ = picture;
  update();
}

void ImageButton::setPictureSource(std::function<QPixmap(qreal devicePixelRatio)> source) {
  source_ = std::move(source);
  // An empty source clears the picture, so the button falls back to its face.
  setPicture(source_ ? source_(devicePixelRatioF()) : QPixmap());
}

void ImageButton::setSymbol(const QPainterPath& symbol, qreal symbolSide) {
  symbol_ = symbol;
  symbolSide_ = symbolSide;
  update();
}

QSize ImageButton::sizeHint() const {
  if (!picture_.isNull()) return picture_.deviceIndependentSize().toSize();
  // Without a picture the hint is the caption's size plus 12 px on each side and 6 px above and
  // below: a 60×16 caption gives 84×28.
  return fontMetrics().size(Qt::TextSingleLine, text()) + QSize(24, 12);
}

void ImageButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset puts the one-pixel outline on pixel centres, so antialiasing does not
  // smear it over two rows.
  const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

  if (source_ && !qFuzzyCompare(picture_.devicePixelRatio(), devicePixelRatioF())) {
    picture_ = source_(devicePixelRatioF());
  }
  if (!picture_.isNull()) {
    painter.drawPixmap(0, 0, picture_);
    if (isDown() || hovered_) {
      // A light veil shows the hover and the press on top of the picture.
      painter.fillRect(rect(), QColor(255, 255, 255, isDown() ? 40 : 70));
    }
  } else {
    QColor fill = palette().color(QPalette::Button);
    if (isDown()) {
      fill = fill.darker(115);
    } else if (hovered_) {
      fill = fill.lighter(108);
    }
    QPainterPath path;
    path.addRoundedRect(face, 4, 4);
    painter.fillPath(path, fill);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawPath(path);
    // The symbol takes the caption's place only when there is both a path and a positive side;
    // otherwise the text is drawn.
    if (!symbol_.isEmpty() && symbolSide_ > 0) {
      painter.save();
      // Moves the origin to the top-left corner of a centred square symbolSide wide, then scales
      // so that the path's unit square fills it: side 16 on a 40×30 button starts at (12, 7).
      painter.translate(QRectF(rect()).center() - QPointF(symbolSide_, symbolSide_) / 2);
      painter.scale(symbolSide_, symbolSide_);
      painter.setPen(Qt::NoPen);
      painter.setBrush(palette().color(QPalette::ButtonText));
      painter.drawPath(symbol_);
      painter.restore();
    } else {
      painter.setPen(palette().color(QPalette::ButtonText));
      painter.setFont(font());
      painter.drawText(rect(), Qt::AlignCenter, text());
    }
  }

  if (hasFocus()) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect().adjusted(2, 2, -2, -2);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
  }
}

void ImageButton::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void ImageButton::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

}  // namespace gavrel
