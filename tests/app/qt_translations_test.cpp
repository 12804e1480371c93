// Qt's own texts in Chinese once the catalogue is loaded: the edit boxes'
// context menu, every action in its words (撤销, not the catalogue's 撤消),
// and the notices' button.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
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
    // Each action as a person reads it: without its "(&U)" key mark and
    // the shortcut after the tab. Qt's catalogue says 撤消 for Undo; the
    // menu says 撤销.
    QStringList words;
    for (const QString& text : ActionTexts(menu.get())) {
      QString word = text.section(QLatin1Char('\t'), 0, 0);
      word.remove(QRegularExpression(QStringLiteral("\\(&.\\)$")));
      words << word;
    }
    const QStringList want = {QStringLiteral("撤销"), QStringLiteral("重做"),
                              QStringLiteral("剪切"), QStringLiteral("复制"),
                              QStringLiteral("粘贴"), QStringLiteral("删除"),
                              QStringLiteral("全选")};
    QCOMPARE(words, want);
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
