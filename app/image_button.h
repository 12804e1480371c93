// app/image_button.h
//
// The image buttons under the tab control: a flat button that shows either a
// picture drawn at its own size, or a caption or a vector symbol centred on a
// rounded face, with a lighter face under the mouse and a darker one while
// pressed. The tooltip is the ordinary QWidget tooltip.
// Example: auto* b = new ImageButton(parent); b->setText("检查更新");
#pragma once

#include <functional>

#include <QAbstractButton>
#include <QPainterPath>
#include <QPixmap>

namespace gavrel {

class ImageButton final : public QAbstractButton {
  Q_OBJECT

 public:
  explicit ImageButton(QWidget* parent = nullptr);

  // A non-null picture is drawn at the top-left corner instead of the
  // caption; it should be the button's own size.
  void setPicture(const QPixmap& picture);
  // The picture drawn anew for the screen's device pixel ratio whenever
  // that differs from the picture's own, so it stays sharp at any scale.
  void setPictureSource(std::function<QPixmap(qreal devicePixelRatio)> source);
  [[nodiscard]] const QPixmap& picture() const { return picture_; }
  // A non-empty symbol (a path in the unit square, filled with its own fill
  // rule) is drawn in the caption's colour in a centred square of
  // symbolSide pixels, in the caption's place; the text stays the button's
  // text (its name for screen readers). No font is needed to draw it.
  void setSymbol(const QPainterPath& symbol, qreal symbolSide);

  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QPixmap picture_;
  QPainterPath symbol_;
  qreal symbolSide_ = 0;
  std::function<QPixmap(qreal)> source_;
  bool hovered_ = false;
};

}  // namespace gavrel
