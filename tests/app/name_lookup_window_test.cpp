// Stopping and closing the window while a tool waits on a name lookup that
// never gets an answer: the run ends at once, not when the resolver gives
// up. Run by tests/support/silent_resolver_namespace.sh, whose resolver
// never answers and counts the questions in the file GAVREL_RESOLVER_QUESTIONS
// names; run without it, the test skips.
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include "window_fixture.h"

using namespace gavrel;
using namespace gavrel::testing;

namespace {

constexpr char kQueryBox[] = "编辑框_查询公众号id";
constexpr char kRunButton[] = "按钮_提取公众号ID";

// Questions the silent resolver has read so far (0 before the first).
int QuestionsAsked() {
  QFile file(qEnvironmentVariable("GAVREL_RESOLVER_QUESTIONS"));
  if (!file.open(QIODevice::ReadOnly)) return 0;
  return QString::fromLatin1(file.readAll()).trimmed().toInt();
}

}  // namespace

class NameLookupWindowTest final : public WindowTest {
  Q_OBJECT

 private slots:
  void endsAtOnceDuringANameLookup_data() {
    QTest::addColumn<bool>("close");
    QTest::newRow("停止 clicked") << false;
    QTest::newRow("window closed") << true;
  }
  void endsAtOnceDuringANameLookup() {
    QFETCH(bool, close);
    if (qEnvironmentVariableIsEmpty("GAVREL_RESOLVER_QUESTIONS"))
      QSKIP("needs the silent resolver of silent_resolver_namespace.sh");
    const int before = QuestionsAsked();
    SetTextOf(*window_, kQueryBox, QStringLiteral("https://mp.weixin.qq.com/s/x"));
    window_->controls().SetControlTextColor(kQueryBox, kColorBlack);
    auto* button = Control<QPushButton>(*window_, kRunButton);
    QVERIFY(button != nullptr);
    Click(button);
    QTRY_VERIFY_WITH_TIMEOUT(QuestionsAsked() > before, kRunBoundMs);
    QTest::qWait(200);  // well inside the lookup
    QVERIFY(window_->runner().Busy());

    QElapsedTimer took;
    took.start();
    if (close) {
      window_->close();
    } else {
      Click(button);  // 停止
      QVERIFY(WaitForRunToEnd(*window_, kCancelBoundMs));
    }
    const qint64 ms = took.elapsed();
    qInfo("the run ended %lld ms after the %s", static_cast<long long>(ms),
          close ? "window closed" : "click on 停止");
    QVERIFY(!window_->runner().Busy());
    QVERIFY2(ms < kCancelBoundMs, qPrintable(QString::number(ms)));
  }
};

QTEST_MAIN(NameLookupWindowTest)
#include "name_lookup_window_test.moc"
