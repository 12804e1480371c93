// The window under a dark desktop theme (a dark QPalette, as a dark system
// theme gives the application): every caption, tab, button and box is drawn
// readable, measured on the window's own picture as the contrast between a
// control's background and its text; the colours the controls were given
// (the hint state among them) read the same as under a light theme.
#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <map>
#include <optional>

#include "app/widget_text.h"
#include "window_fixture.h"

using namespace gavrel;
using namespace gavrel::testing;

namespace {

struct Checked {
  const char* name;
  int page;     // 0: on no page
  int inset;    // pixels left out at each edge: frames and bevels are no text
};

// Every control that shows text; the feedback button shows a picture with
// colours of its own, the same under any theme.
const Checked kControls[] = {
    {"超级按钮3", 0, 3}, {"超级按钮2", 0, 3},
    {"透明标签2", 1, 0}, {"编辑框_查询公众号id", 1, 2}, {"透明标签1", 1, 0},
    {"按钮_提取公众号ID", 1, 3}, {"透明标签3", 1, 0}, {"编辑框_原始ID", 1, 2}, {"按钮1", 1, 3},
    {"透明标签4", 1, 0}, {"编辑框_微信号", 1, 2}, {"按钮2", 1, 3},
    {"透明标签5", 1, 0}, {"编辑框_昵称", 1, 2}, {"按钮3", 1, 3},
    {"透明标签17", 1, 0}, {"编辑框_发布日期", 1, 2}, {"按钮13", 1, 3},
    {"透明标签6", 1, 0}, {"编辑框_图文标题", 1, 2}, {"按钮4", 1, 3},
    {"透明标签7", 1, 0}, {"编辑框_图文简介", 1, 2}, {"按钮5", 1, 3},
    {"透明标签8", 1, 0}, {"编辑框_微信链接1", 1, 2}, {"按钮6", 1, 3},
    {"透明标签9", 2, 0}, {"编辑框2_查询最新文章", 2, 2}, {"透明标签10", 2, 0},
    {"按钮_提取最新文章", 2, 3}, {"透明标签11", 2, 0}, {"编辑框2_微信昵称", 2, 2}, {"按钮7", 2, 3},
    {"透明标签12", 2, 0}, {"编辑框2_微信号", 2, 2}, {"按钮8", 2, 3},
    {"透明标签13", 2, 0}, {"编辑框2_最新文章", 2, 2}, {"按钮9", 2, 3},
    {"透明标签14", 2, 0}, {"编辑框2_图文标题", 2, 2}, {"按钮10", 2, 3},
    {"透明标签15", 2, 0}, {"编辑框2_图文简介", 2, 2}, {"按钮11", 2, 3},
    {"透明标签16", 2, 0}, {"编辑框2_原始ID", 2, 2}, {"按钮12", 2, 3},
    {"透明标签18", 3, 0}, {"编辑框_短链接输入", 3, 2}, {"编辑框_长链接结果", 3, 2},
    {"按钮_短链接转长连接", 3, 3},
};

}  // namespace

class DarkThemeTest final : public WindowTest {
  Q_OBJECT

 private slots:
  void readableWhenOpenedUnderADarkTheme() { CheckReadable(); }

  void readableWhenTheThemeTurnsDarkWhileOpen() {
    QApplication::setPalette(DarkPalette());
    CheckReadable();
  }

 private:
  void CheckReadable() {
    // The boxes hold input (black, not the grey hint) to be read.
    for (const Checked& c : kControls) {
      const QString text = TextOf(*window_, c.name);
      if (text.isEmpty() && c.inset == 2) SetTextOf(*window_, c.name, QStringLiteral("青禾札记 qh"));
    }
    for (const char* query : {"编辑框_查询公众号id", "编辑框2_查询最新文章"}) {
      window_->controls().SetControlTextColor(query, kColorBlack);
    }
    // The window takes a change of theme once every widget has the new
    // palette: its face is the theme's button face again.
    QTRY_COMPARE(window_->palette().color(QPalette::Window),
                 QApplication::palette().color(QPalette::Button));

    for (int page = 1; page <= 3; ++page) {
      window_->tabs()->setCurrentIndex(page - 1);
      const QImage picture = window_->grab().toImage();
      for (const Checked& c : kControls) {
        if (c.page != 0 && c.page != page) continue;
        QWidget* control = Control(*window_, c.name);
        QVERIFY2(control != nullptr, c.name);
        const QRect area = QRect(control->mapTo(window_.get(), QPoint(0, 0)), control->size())
                               .adjusted(c.inset, c.inset, -c.inset, -c.inset);
        const double contrast = TextContrast(picture, area);
        QVERIFY2(contrast >= kReadableContrast,
                 qPrintable(QStringLiteral("%1 on page %2: %3")
                                .arg(QString::fromUtf8(c.name))
                                .arg(page)
                                .arg(contrast)));
      }
      // The tab captions.
      QTabBar* bar = window_->tabs()->tabBar();
      for (int tab = 0; tab < bar->count(); ++tab) {
        const QRect area(bar->mapTo(window_.get(), bar->tabRect(tab).topLeft()),
                         bar->tabRect(tab).size());
        QVERIFY2(TextContrast(picture, area.adjusted(3, 3, -3, -3)) >= kReadableContrast,
                 qPrintable(bar->tabText(tab)));
      }
    }

    // The colours the controls were given read as before: the tools and the
    // hints go by them.
    QCOMPARE(window_->controls().GetControlTextColor("透明标签2"), kColorBlack);
    QCOMPARE(window_->controls().GetControlTextColor("透明标签1"), kColorHintGrey);
    QCOMPARE(window_->controls().GetControlTextColor("超级按钮3"), kColorBlack);
    QCOMPARE(window_->controls().GetControlTextColor("编辑框_原始ID"), kColorBlack);
  }

  void beforeWindow() override {
    previous_ = QApplication::palette();
    if (QByteArray(QTest::currentTestFunction()) == "readableWhenOpenedUnderADarkTheme") {
      QApplication::setPalette(DarkPalette());
    }
  }
  void afterWindowClosed() override {
    if (previous_) QApplication::setPalette(*previous_);
  }

  std::optional<QPalette> previous_;
};

QTEST_MAIN(DarkThemeTest)
#include "dark_theme_test.moc"
