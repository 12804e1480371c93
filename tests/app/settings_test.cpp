// The 设置 dialog: opened from the gear, its values used by every tool from
// then on and kept with QSettings; a proxy of no form the engine takes is
// refused with a word under the box; 取消 changes nothing.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "app/settings_dialog.h"
#include "app/tool_settings.h"
#include "text/codepage.h"
#include "window_fixture.h"

using namespace gavrel;
using namespace gavrel::testing;

class SettingsTest final : public WindowTest {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Never the user's own settings: an INI file in a folder of the test's
    // own, on every system. (Windows keeps QSettings in the registry by
    // default, which the standard paths' test mode does not divert.)
    QVERIFY(settingsFolder_.isValid());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder_.path());
    QCoreApplication::setOrganizationName(QStringLiteral("Gavrel tests"));
    QSettings().clear();
  }

  void proxyForms() {
    struct Case {
      const char* text;
      bool valid;
    };
    const Case cases[] = {
        {"", true},           {"127.0.0.1:8080", true}, {"http://proxy.local:3128", true},
        {"proxy:3128/", true}, {"host", false},         {"host:0", false},
        {"host:70000", false}, {"a b:80", false},       {"user@host:80", false},
        {"socks5://h:1080", false},
    };
    for (const Case& c : cases) QVERIFY2(IsValidProxy(QString::fromUtf8(c.text)) == c.valid, c.text);
  }

  void okUsesAndKeepsTheValues() {
    SettingsDialog* dialog = OpenFromTheGear();
    QVERIFY(dialog != nullptr);
    Fill(dialog, QStringLiteral("http://127.0.0.1:8080"), 1.5, 12);
    ClickButton(dialog, QDialogButtonBox::Ok);
    QTRY_VERIFY(window_->findChild<SettingsDialog*>() == nullptr);

    const FetchSettings& fetch = window_->fetchSettings();
    QCOMPARE(QString::fromStdString(TextToUtf8(fetch.proxy)), QStringLiteral("127.0.0.1:8080"));
    QCOMPARE(fetch.pacingSeconds, 1.5);
    QCOMPARE(fetch.timeoutSeconds, 12);
    const ToolSettings kept = LoadToolSettings(QSettings());
    QCOMPARE(kept.proxy, QStringLiteral("http://127.0.0.1:8080"));
    QCOMPARE(kept.pauseSeconds, 1.5);
    QCOMPARE(kept.timeoutSeconds, 12);

    // Opened again, the dialog shows them.
    dialog = OpenFromTheGear();
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->Values(), kept);
    ClickButton(dialog, QDialogButtonBox::Cancel);
  }

  void aBadProxyIsRefusedAndCancelChangesNothing() {
    const FetchSettings before = window_->fetchSettings();
    SettingsDialog* dialog = OpenFromTheGear();
    QVERIFY(dialog != nullptr);
    Fill(dialog, QStringLiteral("not a proxy"), 3, 7);
    ClickButton(dialog, QDialogButtonBox::Ok);
    QTest::qWait(0);
    QVERIFY(dialog->isVisible());
    auto* problem = dialog->findChild<QLabel*>(QStringLiteral("透明标签_设置提示"));
    QVERIFY(problem != nullptr && problem->isVisible());
    QCOMPARE(problem->text(), QString::fromUtf8(kBadProxyText));
    ClickButton(dialog, QDialogButtonBox::Cancel);
    QTRY_VERIFY(window_->findChild<SettingsDialog*>() == nullptr);
    QCOMPARE(window_->fetchSettings().proxy, before.proxy);
    QCOMPARE(window_->fetchSettings().timeoutSeconds, before.timeoutSeconds);
  }

  // Values out of range in the settings file read as the defaults.
  void badStoredValuesReadAsDefaults() {
    QSettings settings;
    settings.setValue("network/proxy", "no proxy here");
    settings.setValue("network/pauseSeconds", -4);
    settings.setValue("network/timeoutSeconds", "soon");
    QCOMPARE(LoadToolSettings(settings), ToolSettings{});
    settings.clear();
  }

 private:
  QTemporaryDir settingsFolder_;

  SettingsDialog* OpenFromTheGear() {
    Click(Control(*window_, "按钮_设置"));
    // The dialog, once shown; null when it never showed.
    (void)QTest::qWaitFor([this] {
      const auto* dialog = window_->findChild<SettingsDialog*>();
      return dialog != nullptr && dialog->isVisible();
    });
    return window_->findChild<SettingsDialog*>();
  }
  static void Fill(SettingsDialog* dialog, const QString& proxy, double pause, int timeout) {
    dialog->findChild<QLineEdit*>(QStringLiteral("编辑框_代理"))->setText(proxy);
    dialog->findChild<QDoubleSpinBox*>(QStringLiteral("数值框_间隔"))->setValue(pause);
    dialog->findChild<QSpinBox*>(QStringLiteral("数值框_超时"))->setValue(timeout);
  }
  static void ClickButton(SettingsDialog* dialog, QDialogButtonBox::StandardButton which) {
    dialog->findChild<QDialogButtonBox*>()->button(which)->click();
  }
};

QTEST_MAIN(SettingsTest)
#include "settings_test.moc"
