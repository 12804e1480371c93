// app/status_line.h
//
// A page's status line: one line of text under the query box that says what
// the tool will do, what it is doing and what came of it. Its colour says
// which of these it is, and every colour reads at least 4.5:1 (WCAG's
// minimum for normal text) against the window behind it, in a light and in
// a dark palette:
//   kNote      the grey note the page opens with (the colour the control
//              was given, darkened or lightened as far as it must be)
//   kProgress  what the tool is doing: the palette's text colour
//   kSuccess   what a run achieved: green
//   kError     why a run failed: red
// A text wider than the line is cut with "…" and followed by "详情": the
// tooltip holds the whole text, and a click on the line shows it in a box
// of its own (not modal, closed by its button). The status line takes no focus.
// Example: line->SetStatus(QStringLiteral("已复制微信号：qinghenotes"), StatusKind::kSuccess);
//
// Threads: GUI thread only.
#pragma once

#include <QColor>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>



namespace gavrel {

enum class StatusKind { kNote, kProgress, kSuccess, kError };

inline constexpr char kStatusDetailsLink[] = "详情";
inline constexpr char kStatusDetailsCaption[] = "详细信息";

// The colour in which a status of the kind is drawn on background: the
// kind's own colour (for kNote: given), moved toward black on a light
// background or toward white on a dark one until it reads at least
// kStatusContrast:1 there.
inline constexpr double kStatusContrast = 5.0;  // a margin above 4.5 for the pane's shading
[[nodiscard]] QColor StatusColor(StatusKind kind, const QColor& given, const QColor& text,
                                 const QColor& background);

class StatusLine final : public QLabel {
  Q_OBJECT

 public:
  explicit StatusLine(QWidget* parent = nullptr);

  void SetStatus(const QString& text, StatusKind kind);
  [[nodiscard]] StatusKind kind() const { return kind_; }
  // The colour the text is drawn in now.
  [[nodiscard]] QColor DrawnColor() const;
  // Whether the text is cut to fit (and "详情" shows).
  [[nodiscard]] bool Elided() const;
  // The box the last click on an elided line opened, while it is open.
  [[nodiscard]] QMessageBox* DetailsBox() const { return details_.data(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdatePointer();

  StatusKind kind_ = StatusKind::kNote;
  QPointer<QMessageBox> details_;
};

}  // namespace gavrel
