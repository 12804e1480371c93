// app/widget_text.h
//
// The text and the text colour of any control widget, whatever its class:
// the edit boxes (QLineEdit, QPlainTextEdit), labels, buttons and image
// buttons. A multi-line box gives its line breaks as CR LF, like the edit
// control the tools were written for, and takes CR LF, LF or CR as a break.
// Colours are 0x00BBGGRR values.
//
// A control keeps the colour it was given (that is what WidgetTextColor
// reports, and what the hint state is read from), but on a dark background,
// under a dark desktop theme, a colour that would not be readable there is
// drawn in the theme's own text colour instead: black captions on a dark
// window face become light. On a light background every colour is drawn as
// given. Disabled controls draw their text in the theme's disabled colour.
// Example: SetWidgetTextColor(box, 12632256); WidgetTextColor(box) == 12632256
#pragma once

#include <cstdint>

#include <QColor>
#include <QString>

class QWidget;

namespace gavrel {

// 0x00BBGGRR <-> QColor; alpha is ignored both ways.
[[nodiscard]] QColor ColorFromValue(std::uint32_t value);
[[nodiscard]] std::uint32_t ValueFromColor(const QColor& color);

// The text the control shows; empty for the tab control and other widgets.
[[nodiscard]] QString WidgetText(const QWidget* widget);
// Replaces the whole text, line breaks included even in a single-line box;
// other widgets are left alone.
void SetWidgetText(QWidget* widget, const QString& text);
// Adds text at the end. A multi-line box inserts at its end without
// rewriting what it holds; the other kinds are set to text() + text.
void AppendWidgetText(QWidget* widget, const QString& text);

// The text colour the widget was given with SetWidgetTextColor; for one
// never given a colour, that of the palette role it draws its text with.
[[nodiscard]] std::uint32_t WidgetTextColor(const QWidget* widget);
// Gives the widget its text colour, draws it as the header says, repaints.
void SetWidgetTextColor(QWidget* widget, std::uint32_t color);
// Works out again how each descendant of root that was given a colour draws
// it; for a change of the desktop theme while the window is open.
void RefreshTextColors(QWidget* root);

// WCAG's contrast between two colours: 1 (same luminance) to 21 (black on
// white); kReadableContrast is its minimum for normal text.
inline constexpr double kReadableContrast = 4.5;
[[nodiscard]] double RelativeLuminance(const QColor& color);
[[nodiscard]] double ContrastRatio(const QColor& a, const QColor& b);

}  // namespace gavrel
