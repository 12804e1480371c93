// Qt's own texts in Chinese once the catalogue is loaded: the edit boxes'
// context menu and the notices' button.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

#include "app/qt_translations.h"
#include "window_fixture.h"

using namespace gavrel;
using namespace gavrel::testing;

namespace {

QStringList ActionTexts(QMenu* menu) {
  QStringList texts;
  for (const QAction* action : menu->actions()) {
    if (!action->isSeparator()) texts << action->text();
  }
  return texts;
}

}  // namespace

class QtTranslationsTest final : public WindowTest {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(LoadQtTranslations(*qApp)); }

  void contextMenusReadChinese_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("single-line") << QStringLiteral("编辑框_原始ID");
    QTest::newRow("multi-line") << QStringLiteral("编辑框_短链接输入");
  }
  void contextMenusReadChinese() {
    QFETCH(QString, box);
    QWidget* widget = window_->findChild<QWidget*>(box);
    std::unique_ptr<QMenu> menu;
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
      menu.reset(line->createStandardContextMenu());
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) {
      menu.reset(multi->createStandardContextMenu());
    }
    QVERIFY(menu != nullptr);
    const QString all = ActionTexts(menu.get()).join(QLatin1Char('|'));
    // Qt's catalogue writes Undo as 撤消 (a variant of 撤销).
    for (const char* word : {"撤消", "剪切", "复制", "粘贴", "全选"}) {
      QVERIFY2(all.contains(QString::fromUtf8(word)), qPrintable(all));
    }
    QVERIFY2(!all.contains(QStringLiteral("Undo")), qPrintable(all));
  }

  void theNoticeButtonReadsChinese() {
    QString caption;
    const ScopedNoticeHook read([&caption](QMessageBox& box) {
      caption = box.button(QMessageBox::Ok)->text();
      box.done(QMessageBox::Ok);
    });
    window_->controls().ShowTimedNotice("x");
    QVERIFY2(caption.contains(QStringLiteral("确定")), qPrintable(caption));
  }
};

QTEST_MAIN(QtTranslationsTest)
#include "qt_translations_test.moc"
