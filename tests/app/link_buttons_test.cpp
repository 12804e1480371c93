// The three link buttons hand their addresses to the desktop's handler for
// the scheme. The test registers itself as that handler for http, https and
// tencent, so no browser or messenger starts.
#include <QDesktopServices>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include "app/artwork.h"
#include "app/image_button.h"
#include "app/project_links.h"
#include "window_fixture.h"

using namespace gavrel;
using namespace gavrel::testing;

// Records every address QDesktopServices hands over for the registered schemes, in the order they
// arrive; the tests read and clear `opened` between clicks.
class UrlSink final : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> opened;

 public slots:
  // It is a public slot because setUrlHandler calls it by the name "open" with a const QUrl&. Each
  // call appends, so two clicks give two entries.
  void open(const QUrl& url) { opened << url; }
};

class LinkButtonsTest final : public WindowTest {
  Q_OBJECT

 private slots:
  void initTestCase() {
    for (const char* scheme : {"http", "https", "tencent"}) {
      // While these handlers are set, QDesktopServices::openUrl for http, https and tencent goes
      // to sink_, so the test sees each address a button opens.
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &sink_, "open");
    }
  }
  // Removed here, before the test object and its sink_ are destroyed, so no handler is left
  // pointing at the freed sink_.
  void cleanupTestCase() {
    for (const char* scheme : {"http", "https", "tencent"}) {
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
  }
  // Each row pairs an ImageButton's object name with the address constant that button must open.
  void eachButtonOpensItsAddress_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("address");
    QTest::newRow("update page") << QStringLiteral("超级按钮3") << QString::fromUtf8(kUpdatePageAddress);
    QTest::newRow("chat") << QStringLiteral("超级按钮1") << QString::fromUtf8(kChatAddress);
    QTest::newRow("press site") << QStringLiteral("超级按钮2") << QString::fromUtf8(kPressSiteAddress);
  }
  void eachButtonOpensItsAddress() {
    QFETCH(QString, button);
    QFETCH(QString, address);
    // The button is looked up again on each page, and `opened` is emptied first, so the count of
    // one below belongs to this click alone.
    for (int page : {0, 2}) {  // visible and working whatever page is selected
      sink_.opened.clear();
      window_->tabs()->setCurrentIndex(page);
      auto* link = window_->findChild<ImageButton*>(button);
      QVERIFY(link && link->isVisible());
      Click(link);
      // QTRY_COMPARE polls because the handler may run after Click returns; exactly one entry
      // means one click opens one address.
      QTRY_COMPARE(sink_.opened.size(), 1);
      // The address is compared in its percent-encoded form, so each constant has to be written
      // that way to match.
      QCOMPARE(sink_.opened.at(0).toString(QUrl::FullyEncoded), address);
    }
  }

  void addressesPointAtNobodyReal() {
    const QUrl update(QString::fromUtf8(kUpdatePageAddress));
    const QUrl press(QString::fromUtf8(kPressSiteAddress));
    QCOMPARE(update.scheme(), QStringLiteral("https"));
    QCOMPARE(press.scheme(), QStringLiteral("http"));
    // Each of the three addresses must lie under the .example domain.
    for (const QUrl& url : {update, press, QUrl(QString::fromUtf8(kProjectSite))}) {
      QVERIFY2(url.host().endsWith(QLatin1String(".example")) ||
                   url.host() == QLatin1String("gavrel.example"),
               qPrintable(url.toString()));
    }
    // The chat address: uin, Site and Menu, in that order.
    const QUrl chat(QString::fromUtf8(kChatAddress));
    QCOMPARE(chat.scheme(), QStringLiteral("tencent"));
    QVERIFY(QString::fromUtf8(kChatAddress).startsWith(QLatin1String("tencent://message/?uin=")));
    // QUrlQuery keeps the items in query order, so indexes 0, 1 and 2 check the order as well as
    // the names.
    const auto items = QUrlQuery(chat).queryItems();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items.at(0).first, QStringLiteral("uin"));
    QCOMPARE(items.at(1).first, QStringLiteral("Site"));
    QCOMPARE(items.at(2), (QPair<QString, QString>(QStringLiteral("Menu"), QStringLiteral("yes"))));
    QCOMPARE(items.at(1).second, QString::fromUtf8(kProjectSite));
    // Messenger numbers start at 10000, so this one belongs to no account.
    QVERIFY(QString::fromUtf8(kMessengerNumber).toInt() < 10000);
    QCOMPARE(items.at(0).second, QString::fromUtf8(kMessengerNumber));
    // The window title must carry the same number and end with the project site.
    QVERIFY(window_->windowTitle().contains(QString::fromUtf8(kMessengerNumber)));
    QVERIFY(window_->windowTitle().endsWith(QString::fromUtf8(kProjectSite)));
  }

  void captionsPicturesAndTooltips() {
    auto* feedback = Control<ImageButton>(*window_, "超级按钮1");
    QVERIFY(feedback->text().isEmpty());
    // 77×22 in device-independent pixels, whatever the screen's scale.
    QCOMPARE(feedback->picture().deviceIndependentSize().toSize(), QSize(77, 22));
    // Drawn anew at a screen's scale: twice the pixels at 2x, the same size.
    const QPixmap sharp = FeedbackPicture(2.0);
    QCOMPARE(sharp.size(), QSize(154, 44));
    QCOMPARE(sharp.deviceIndependentSize().toSize(), QSize(77, 22));
    QCOMPARE(feedback->toolTip(), QStringLiteral("反馈问题"));

    auto* press = Control<ImageButton>(*window_, "超级按钮2");
    QCOMPARE(press->text(), QString::fromUtf8(kPressButtonCaption));
    QVERIFY(!press->toolTip().isEmpty());
    // This button shows its caption only, with no picture.
    QVERIFY(press->picture().isNull());

    QCOMPARE(Control<ImageButton>(*window_, "超级按钮3")->text(), QStringLiteral("检查更新"));
  }

 private:
  // Empties the list once the window exists, so each test function starts counting from zero.
  void afterWindow() override { sink_.opened.clear(); }

  // A member with a fixed address, so the handlers registered in initTestCase stay valid through
  // every test function.
  UrlSink sink_;
};

QTEST_MAIN(LinkButtonsTest)
#include "link_buttons_test.moc"
