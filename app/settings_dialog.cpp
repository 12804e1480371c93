/*
 * Shows the tool settings in a form and hands them back through Values. The constructor fills each
 * field from the values given. accept checks the trimmed proxy text; on failure it shows a red
 * notice under the proxy box, puts the focus back there and keeps the dialog open. An accepted
 * dialog therefore always holds a proxy that passed IsValidProxy.
 */
#include "app/settings_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/status_line.h"

namespace gavrel {

SettingsDialog::SettingsDialog(const ToolSettings& values, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("设置"));
  setObjectName(QStringLiteral("设置对话框"));

  proxy_ = new QLineEdit(values.proxy, this);
  proxy_->setObjectName(QStringLiteral("编辑框_代理"));
  proxy_->setPlaceholderText(QStringLiteral("不用代理时留空；例如 127.0.0.1:8080"));
  pause_ = new QDoubleSpinBox(this);
  pause_->setObjectName(QStringLiteral("数值框_间隔"));
  // The range is set before the value because the spin box clamps any value to its current range.
  // A stored pause above kMaxPauseSeconds shows as the maximum.
  pause_->setRange(0, kMaxPauseSeconds);
  pause_->setDecimals(1);
  pause_->setSuffix(QStringLiteral(" 秒"));
  pause_->setValue(values.pauseSeconds);
  timeout_ = new QSpinBox(this);
  timeout_->setObjectName(QStringLiteral("数值框_超时"));
  timeout_->setRange(1, kMaxTimeoutSeconds);
  timeout_->setSuffix(QStringLiteral(" 秒"));
  timeout_->setValue(values.timeoutSeconds);
  keepHistory_ = new QCheckBox(QStringLiteral("记录查询历史"), this);
  keepHistory_->setObjectName(QStringLiteral("复选框_记录历史"));
  keepHistory_->setChecked(values.keepHistory);
  problem_ = new QLabel(this);
  problem_->setObjectName(QStringLiteral("透明标签_设置提示"));
  problem_->setWordWrap(true);
  // The label's red comes from the status line's error colour, given the label's own text and
  // background colours.
  QPalette red = problem_->palette();
  red.setColor(QPalette::WindowText,
               StatusColor(StatusKind::kError, {}, red.color(QPalette::WindowText),
                           red.color(QPalette::Window)));
  problem_->setPalette(red);
  // Stays hidden until accept finds a bad proxy, and then stays shown for the rest of the dialog.
  problem_->hide();

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("HTTP 代理："), proxy_);
  form->addRow(QString(), problem_);
  form->addRow(QStringLiteral("批量查询的请求间隔："), pause_);
  form->addRow(QStringLiteral("每次等待的超时："), timeout_);
  form->addRow(QString(), keepHistory_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &SettingsDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

ToolSettings SettingsDialog::Values() const {
  // The proxy is trimmed here just as in accept, so the returned text is the one that was checked.
  return {proxy_->text().trimmed(), pause_->value(), timeout_->value(),
          keepHistory_->isChecked()};
}

void SettingsDialog::accept() {
  // Returning without QDialog::accept keeps the dialog open and its values unreturned until the
  // proxy is corrected or the dialog is cancelled.
  if (!IsValidProxy(proxy_->text().trimmed())) {
    problem_->setText(QString::fromUtf8(kBadProxyText));
    problem_->show();
    proxy_->setFocus();
    return;
  }
  QDialog::accept();
}

}  // namespace gavrel
