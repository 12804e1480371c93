/*
 * Picks the colour of each status kind and draws the label itself, on a single line. StatusColor
 * starts from the kind's own colour and moves it toward black or white until it reaches
 * kStatusContrast against the background. When the text is wider than the line, paintEvent draws a
 * cut text and an underlined "详情" at the right. A left click then opens a non-modal box with the
 * whole text. The hand pointer shows only while the text is cut, and it is recomputed on each new
 * text and each resize.
 */
#include "app/status_line.h"

#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>

#include "app/widget_text.h"

namespace gavrel {
namespace {

// A background below this luminance counts as dark: it selects the light variants of green and red
// and makes white the colour to move toward.
constexpr double kDarkBelow = 0.18;  // relative luminance of a mid grey

// This is a linear blend, channel by channel, rounded to the nearest integer. For example, from
// 100 to 0 with share 0.25 gives 100 - 25 + 0.5 = 75.5, which becomes 75.
QColor Mix(const QColor& from, const QColor& to, double share) {
  const auto channel = [share](int a, int b) {
    return static_cast<int>(a + (b - a) * share + 0.5);
  };
  return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                channel(from.blue(), to.blue()));
}

QColor OwnColor(StatusKind kind, const QColor& given, const QColor& text, bool dark) {
  switch (kind) {
    case StatusKind::kNote:
      return given;
    case StatusKind::kProgress:
      return text;
    case StatusKind::kSuccess:
      return dark ? QColor(0x6D, 0xD5, 0x8C) : QColor(0x1A, 0x7F, 0x37);
    case StatusKind::kError:
      return dark ? QColor(0xFF, 0x8A, 0x80) : QColor(0xC6, 0x28, 0x28);
  }
  // This return is reached only for a value outside the four enumerators.
  return text;
}

}  // namespace

QColor StatusColor(StatusKind kind, const QColor& given, const QColor& text,
                   const QColor& background) {
  const bool dark = RelativeLuminance(background) < kDarkBelow;
  const QColor own = OwnColor(kind, given.toRgb(), text.toRgb(), dark);
  const QColor far = dark ? QColor(Qt::white) : QColor(Qt::black);
  // The colour moves toward far in 5% steps, and the first step that reads well enough wins, so it
  // changes no more than it must. Step 20 is far itself; if even that misses the ratio, far is
  // returned anyway.
  for (int step = 0; step <= 20; ++step) {
    const QColor tried = Mix(own, far, step / 20.0);
    if (ContrastRatio(tried, background) >= kStatusContrast) return tried;
  }
  return far;
}

StatusLine::StatusLine(QWidget* parent) : QLabel(parent) {
  setFocusPolicy(Qt::NoFocus);
  setTextFormat(Qt::PlainText);
}

void StatusLine::SetStatus(const QString& text, StatusKind kind) {
  kind_ = kind;
  setText(text);
  setToolTip(text);
  UpdatePointer();
  update();
}

QColor StatusLine::DrawnColor() const {
  // The given colour is the colour set on the widget's text. The text colour comes from the
  // application palette, the background from the widget's own palette.
  return StatusColor(kind_, ColorFromValue(WidgetTextColor(this)),
                     QApplication::palette(this).color(QPalette::Active, QPalette::WindowText),
                     palette().color(QPalette::Active, QPalette::Window));
}

bool StatusLine::Elided() const {
  return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

void StatusLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor color = DrawnColor();
  painter.setPen(color);
  const QRect area = contentsRect();
  if (!Elided()) {
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    return;
  }
  const QString more = QString::fromUtf8(kStatusDetailsLink);
  // The link's width plus one average character is reserved at the right, leaving a gap between
  // the cut text and the link.
  const int moreWidth = fontMetrics().horizontalAdvance(more) + fontMetrics().averageCharWidth();
  // qMax keeps the width for the cut text from going negative on a very narrow line.
  const QString cut =
      fontMetrics().elidedText(text(), Qt::ElideRight, qMax(0, area.width() - moreWidth));
  painter.drawText(area.adjusted(0, 0, -moreWidth, 0),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, cut);
  QFont underlined = font();
  underlined.setUnderline(true);
  painter.setFont(underlined);
  // The link is right-aligned in the full area, inside the space the cut text left free.
  painter.drawText(area, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, more);
}

void StatusLine::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // Clicks on a line that fits, and clicks with other buttons, open nothing.
  if (event->button() != Qt::LeftButton || !Elided()) return;
  // The previous box is closed first, so at most one box is open. WA_DeleteOnClose frees it when
  // it closes, and details_ then reads null.
  if (details_) details_->close();
  auto* box = new QMessageBox(QMessageBox::NoIcon, QString::fromUtf8(kStatusDetailsCaption),
                              text(), QMessageBox::Ok, window());
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setTextFormat(Qt::PlainText);
  box->setTextInteractionFlags(Qt::TextSelectableByMouse);
  box->setWindowModality(Qt::NonModal);
  details_ = box;
  box->show();
}

// A resize can make the text fit or stop fitting, so the pointer is recomputed.
void StatusLine::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  UpdatePointer();
}

void StatusLine::UpdatePointer() {
  if (Elided()) {
    setCursor(Qt::PointingHandCursor);
  } else {
    unsetCursor();
  }
}

}  // namespace gavrel
