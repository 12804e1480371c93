// app/settings_dialog.h
//
// The 设置 dialog: the proxy (编辑框_代理), the pause between requests in
// seconds (数值框_间隔), the time-out of each wait in seconds
// (数值框_超时) and whether lookups are kept in the history
// (复选框_记录历史, "记录查询历史"), with 确定 and 取消. 确定 with a proxy that is not of a form
// the engine takes says so under the box and keeps the dialog open.
// Example: SettingsDialog d(values, &window); if (d.exec() == QDialog::Accepted) Use(d.Values());
//
// Threads: GUI thread.
#pragma once

#include <QDialog>
#include <QPointer>

#include "app/tool_settings.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace gavrel {

inline constexpr char kBadProxyText[] = "代理的写法应为 主机:端口，例如 127.0.0.1:8080";

class SettingsDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit SettingsDialog(const ToolSettings& values, QWidget* parent = nullptr);

  // What the dialog holds now.
  [[nodiscard]] ToolSettings Values() const;

  void accept() override;

 private:
  QPointer<QLineEdit> proxy_;
  QPointer<QDoubleSpinBox> pause_;
  QPointer<QSpinBox> timeout_;
  QPointer<QCheckBox> keepHistory_;
  QPointer<QLabel> problem_;
};

}  // namespace gavrel
