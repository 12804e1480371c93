// The window made larger: the edit boxes, result boxes and the batch table
// grow, the copy buttons keep to the right of their boxes, nothing overlaps,
// and back at the default size every control is where it was. The rule
// itself (resize_rule.h) is checked on small tables of places.
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <map>
#include <vector>

#include "app/resize_rule.h"
#include "window_fixture.h"

using namespace gavrel;
using namespace gavrel::testing;

namespace {

// The controls of the tab control and of the window that have places of
// their own (not Qt's parts of the tab control), by name.
std::map<QString, QRect> Places(QWidget& host) {
  std::map<QString, QRect> places;
  for (QObject* child : host.children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget == nullptr || widget->objectName().isEmpty() ||
        !widget->property("gavrelDefaultPlace").isValid()) {
      continue;
    }
    places[widget->objectName()] = widget->geometry();
  }
  return places;
}

}  // namespace

class WindowResizeTest final : public WindowTest {
  Q_OBJECT

 private slots:
  void ruleTable() {
    struct Case {
      const char* name;
      std::vector<PlacedControl> controls;
      QSize host;
      std::vector<QRect> want;
    };
    const QSize page(504, 368);
    const Case cases[] = {
        {"a box widens, its copy button keeps to its right, its label stays",
         {{{16, 112, 64, 20}, kStretchNone},
          {{73, 113, 353, 21}, kStretchWidth},
          {{426, 111, 56, 24}, kStretchNone}},
         QSize(804, 368),
         {{16, 112, 64, 20}, {73, 113, 653, 21}, {726, 111, 56, 24}}},
        {"nothing stretches down: nothing moves down",
         {{{73, 300, 353, 21}, kStretchWidth}, {{426, 300, 56, 24}, kStretchNone}},
         QSize(504, 668),
         {{73, 300, 353, 21}, {426, 300, 56, 24}}},
        {"two boxes side by side share the growth; the button under both stays centred",
         {{{8, 50, 232, 270}, kStretchWidth | kStretchHeight},
          {{256, 50, 232, 270}, kStretchWidth | kStretchHeight},
          {{136, 328, 216, 32}, kStretchNone}},
         QSize(804, 468),
         {{8, 50, 382, 370}, {406, 50, 382, 370}, {281, 428, 216, 32}}},
        {"a box over a table share the height; what is under the table follows its foot",
         {{{8, 50, 360, 72}, kStretchWidth | kStretchHeight},
          {{376, 50, 112, 32}, kStretchNone},
          {{8, 128, 480, 194}, kStretchWidth | kStretchHeight},
          {{376, 328, 112, 32}, kStretchNone}},
         QSize(604, 568),
         {{8, 50, 460, 172}, {476, 50, 112, 32}, {8, 228, 580, 294}, {476, 528, 112, 32}}},
        {"smaller than the default is the default",
         {{{73, 113, 353, 21}, kStretchWidth}, {{426, 111, 56, 24}, kStretchNone}},
         QSize(300, 200),
         {{73, 113, 353, 21}, {426, 111, 56, 24}}},
    };
    for (const Case& c : cases) {
      const std::vector<QRect> got = GrownPlaces(c.controls, page, c.host);
      QVERIFY2(got == c.want, c.name);
    }
  }

  void growsWithoutOverlapAndComesBack() {
    auto* tabs = Control<QTabWidget>(*window_, "高级选择夹");
    QVERIFY(tabs != nullptr);
    QCOMPARE(window_->size(), QSize(504, 412));
    QCOMPARE(window_->minimumSize(), QSize(504, 412));
    // Every page built (the batch page is built when first shown).
    for (int page = 0; page < tabs->count(); ++page) tabs->setCurrentIndex(page);
    tabs->setCurrentIndex(0);
    const std::map<QString, QRect> before = Places(*tabs);
    const std::map<QString, QRect> windowBefore = Places(*window_);

    window_->resize(800, 600);
    QTRY_COMPARE(window_->size(), QSize(800, 600));
    QCOMPARE(tabs->size(), QSize(800 - 504 + 504, 600 - 412 + 368));
    const std::map<QString, QRect> after = Places(*tabs);
    QCOMPARE(after.size(), before.size());
    // The boxes grew across; the table and the multi-line boxes down too.
    for (const char* name : {"编辑框_查询公众号id", "编辑框_原始ID", "编辑框_微信链接1",
                             "编辑框2_查询最新文章", "编辑框2_原始ID", "编辑框_批量链接"}) {
      const QString key = QString::fromUtf8(name);
      QVERIFY2(after.at(key).width() > before.at(key).width(), name);
    }
    for (const char* name : {"编辑框_短链接输入", "编辑框_长链接结果", "表格_批量结果"}) {
      const QString key = QString::fromUtf8(name);
      QVERIFY2(after.at(key).width() > before.at(key).width(), name);
      QVERIFY2(after.at(key).height() > before.at(key).height(), name);
    }
    QCOMPARE(after.at(QStringLiteral("按钮1")).right(), tabs->width() - 1 - (504 - 482));
    // Nothing overlaps on any page that did not at the default size, and
    // all stays inside the tab control.
    for (int page = 0; page < tabs->count(); ++page) {
      tabs->setCurrentIndex(page);
      std::vector<QWidget*> shown;
      for (QObject* child : tabs->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget != nullptr && widget->property("gavrelDefaultPlace").isValid() &&
            widget->isVisible()) {
          shown.push_back(widget);
        }
      }
      if (shown.empty()) {
        // A page laid out by Qt's layouts (the history page) keeps no
        // default places: it fills the grown page area, and its layout
        // widens what it holds.
        const QWidget* laidOut = tabs->currentWidget();
        QVERIFY2(laidOut->width() > 504 && laidOut->height() > 412 - 44,
                 qPrintable(tabs->tabText(page)));
        continue;
      }
      QVERIFY(shown.size() >= 4);
      for (std::size_t i = 0; i < shown.size(); ++i) {
        QVERIFY2(tabs->rect().contains(shown[i]->geometry()), qPrintable(shown[i]->objectName()));
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
          // Some labels reach under their box at the default size already.
          const bool overlapped = before.at(shown[i]->objectName())
                                      .intersects(before.at(shown[j]->objectName()));
          QVERIFY2(overlapped || !shown[i]->geometry().intersects(shown[j]->geometry()),
                   qPrintable(shown[i]->objectName() + QStringLiteral(" / ") +
                              shown[j]->objectName()));
        }
      }
    }
    // The bottom row stays under the tab control, inside the window.
    for (const auto& [name, place] : Places(*window_)) {
      if (name == tabs->objectName()) continue;
      QVERIFY2(place.top() >= tabs->geometry().bottom(), qPrintable(name));
      QVERIFY2(window_->rect().contains(place), qPrintable(name));
    }

    window_->resize(504, 412);
    QTRY_COMPARE(window_->size(), QSize(504, 412));
    QVERIFY(Places(*tabs) == before);
    QVERIFY(Places(*window_) == windowBefore);
  }
};

QTEST_MAIN(WindowResizeTest)
#include "window_resize_test.moc"
