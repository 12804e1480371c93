#include "app/widget_text.h"

#include <algorithm>
#include <cmath>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QValidator>
#include <QVariant>
#include <QWidget>

namespace gavrel {
namespace {

// The colour a control was given, as 0x00BBGGRR; what it is drawn in may
// differ (LegibleColor).
constexpr char kTextColorProperty[] = "gavrelTextColor";

bool IsEditBox(const QWidget* widget) {
  return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

QPalette::ColorRole TextRole(const QWidget* widget) {
  if (IsEditBox(widget)) return QPalette::Text;
  if (qobject_cast<const QAbstractButton*>(widget)) return QPalette::ButtonText;
  return QPalette::WindowText;
}

// What the text is drawn on: the box's own base, the button's face, or for
// a label (which draws no background) the window colour around it.
QPalette::ColorRole BackgroundRole(const QWidget* widget) {
  if (IsEditBox(widget)) return QPalette::Base;
  if (qobject_cast<const QAbstractButton*>(widget)) return QPalette::Button;
  return QPalette::Window;
}

// The colour to draw the given one in: itself, unless the background is
// dark (under a dark desktop theme) and it is not readable there; then the
// theme's own text colour for the control, where that reads better. On a
// light background every colour stays as given, the grey notes included.
QColor LegibleColor(const QWidget* widget, std::uint32_t value) {
  const QColor wanted = ColorFromValue(value);
  const QColor background = widget->palette().color(QPalette::Active, BackgroundRole(widget));
  constexpr double kDarkBelow = 0.18;  // mid grey: as far from white as from black
  if (RelativeLuminance(background) >= kDarkBelow ||
      ContrastRatio(wanted, background) >= kReadableContrast) {
    return wanted;
  }
  const QColor themed = QApplication::palette(widget).color(QPalette::Active, TextRole(widget));
  return ContrastRatio(themed, background) > ContrastRatio(wanted, background) ? themed : wanted;
}

void ApplyTextColor(QWidget* widget, std::uint32_t value) {
  QPalette palette = widget->palette();
  const QPalette::ColorRole role = TextRole(widget);
  const QColor drawn = LegibleColor(widget, value);
  // The disabled group keeps the theme's colour, so a disabled button looks
  // disabled.
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, role, drawn);
  }
  if (role == QPalette::Text) {
    // An edit box hides its unfocused selection by drawing it in its own
    // colours (control_factory.cpp); keep those in step with the theme's base.
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, drawn);
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     QApplication::palette(widget).color(QPalette::Active, QPalette::Base));
  }
  widget->setPalette(palette);
  widget->update();
}

}  // namespace

QColor ColorFromValue(std::uint32_t value) {
  return QColor(static_cast<int>(value & 0xFFu), static_cast<int>((value >> 8) & 0xFFu),
                static_cast<int>((value >> 16) & 0xFFu));
}

std::uint32_t ValueFromColor(const QColor& color) {
  const QColor rgb = color.toRgb();
  return static_cast<std::uint32_t>(rgb.red()) | (static_cast<std::uint32_t>(rgb.green()) << 8) |
         (static_cast<std::uint32_t>(rgb.blue()) << 16);
}

QString WidgetText(const QWidget* widget) {
  if (const auto* line = qobject_cast<const QLineEdit*>(widget)) return line->text();
  if (const auto* box = qobject_cast<const QPlainTextEdit*>(widget)) {
    // The document keeps one block per line; the tools expect CR LF between lines.
    return box->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  }
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  return {};
}

void SetWidgetText(QWidget* widget, const QString& text) {
  if (auto* line = qobject_cast<QLineEdit*>(widget)) {
    // The program's own text goes in whole, line breaks included; only
    // what the user puts in is held to one line (single_line_input.h).
    const QValidator* input = line->validator();
    line->setValidator(nullptr);
    line->setText(text);
    line->setValidator(input);
    // Like an edit control given a new text: the caret at the start, so a
    // long text shows its beginning.
    line->setCursorPosition(0);
  } else if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) {
    // setPlainText reads CR LF, LF and a lone CR each as one line break.
    box->setPlainText(text);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(text);
  }
}

void AppendWidgetText(QWidget* widget, const QString& text) {
  if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) {
    // Inserting at the end keeps a long run of appends linear, where
    // setPlainText(old + text) would lay the whole document out again.
    QTextCursor end(box->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    return;
  }
  SetWidgetText(widget, WidgetText(widget) + text);
}

std::uint32_t WidgetTextColor(const QWidget* widget) {
  if (widget == nullptr) return 0;
  const QVariant given = widget->property(kTextColorProperty);
  if (given.isValid()) return given.value<std::uint32_t>();
  return ValueFromColor(widget->palette().color(QPalette::Active, TextRole(widget)));
}

void SetWidgetTextColor(QWidget* widget, std::uint32_t color) {
  if (widget == nullptr) return;
  widget->setProperty(kTextColorProperty, QVariant::fromValue(color));
  ApplyTextColor(widget, color);
}

void RefreshTextColors(QWidget* root) {
  if (root == nullptr) return;
  for (QWidget* widget : root->findChildren<QWidget*>()) {
    const QVariant given = widget->property(kTextColorProperty);
    if (given.isValid()) ApplyTextColor(widget, given.value<std::uint32_t>());
  }
}

double RelativeLuminance(const QColor& color) {
  const QColor rgb = color.toRgb();
  const auto linear = [](int channel) {
    const double v = channel / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
}

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace gavrel
