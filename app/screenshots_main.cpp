// Saves a picture of each page of the window, for the README:
//   gavrel_screenshots <folder>  ->  <folder>/screenshot-page1.png ... page4.png
//                                    and <folder>/icon.png (the program icon, 64 px)
// The window is the real one, as the program opens it, with results as the
// tools write them (invented values: no network): page 1 after a lookup,
// page 3 after a conversion, page 4 with a batch of mixed outcomes. Each
// page is selected in turn and the client area is grabbed.
#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTabWidget>
#include <QTest>

#include "app/artwork.h"
#include "app/batch_page.h"
#include "app/main_window.h"
#include "app/run_article_lookup.h"
#include "app/widget_controls.h"
#include "text/codepage.h"

namespace {

// A fixed invented permanent link, used for page 1's link box, page 3's results and the successful
// batch rows.
const char kPermanent[] =
    "https://mp.weixin.qq.com/s?__biz=MzI0NTc4OTEyMw==&mid=2247483650&idx=1&sn="
    "5f0c2d9e8b7a6c4d3e2f1a0b9c8d7e6f";

void Fill(gavrel::MainWindow& window) {
  using namespace gavrel;
  Controls& ui = window.controls();
  // Black, so the lookup and hint rules treat the box's text as input rather than a showing hint.
  ui.SetControlTextColor("编辑框_查询公众号id", kColorBlack);
  ui.SetControlText("编辑框_查询公众号id", Utf8ToText("https://mp.weixin.qq.com/s/Kq3v9XbT2mR7wLpZ"));
  ArticleLookup found;
  found.account = {Utf8ToText("gh_5a0e2d9b7c31"), Utf8ToText("qinghenotes"), Utf8ToText("青禾札记"),
                   Utf8ToText("窗边的一盆绿萝"), Utf8ToText("浇水、晒太阳，和它一起过冬。"),
                   Utf8ToText("2020-04-21  14:30:00"), Utf8ToText("")};
  found.details.status = LookupStatus::kOk;
  found.details.permanentLink = Utf8ToText(kPermanent);
  found.outcome = {OutcomeKind::CopyToClipboard, Utf8ToText("qinghenotes")};
  (void)WriteArticleLookup(ui, found);
  // The status is shown only if tab 0 is a TabPage.
  if (auto* page = dynamic_cast<TabPage*>(window.tabs()->widget(0))) {
    page->ShowStatus(TextToQString(ArticleLookupStatus(found)), StatusKind::kSuccess);
  }

  ui.SetControlText("编辑框_短链接输入",
                    Utf8ToText("https://mp.weixin.qq.com/s/Kq3v9XbT2mR7wLpZ\r\n"
                               "https://mp.weixin.qq.com/s/Pw8cN1dYe4Hs6QaR"));
  ui.SetControlText("编辑框_长链接结果", Utf8ToText(std::string(kPermanent) + "\r\n" + kPermanent));

  BatchPage* batch = window.batchPage();
  batch->Build();
  struct Row {
    const char* id;
    LookupStatus status;
    const char* values[4];
  };
  const Row rows[] = {
      {"Kq3v9XbT2mR7wLpZ", LookupStatus::kOk, {"gh_5a0e2d9b7c31", "qinghenotes", "青禾札记", "窗边的一盆绿萝"}},
      {"Pw8cN1dYe4Hs6QaR", LookupStatus::kOk, {"gh_7e3a91c0d5b2", "qingliu_zahuo", "青柳杂货铺", "春日里的一碗阳春面"}},
      {"Zr5tG2kLm9Xc1VbN", LookupStatus::kDeleted, {"", "", "", ""}},
      {"Hj4sD7fQw2Ea8RtY", LookupStatus::kNetworkFailure, {"", "", "", ""}},
      {"Uy6iO3pAs5Df9GhJ", LookupStatus::kVerificationWall, {"", "", "", ""}},
  };
  std::string text;
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    BatchRecord record;
    record.input = std::string("https://mp.weixin.qq.com/s/") + rows[i].id;
    text += record.input + "\r\n";
    record.status = rows[i].status;
    record.index = i;
    // One value per article batch column less two. The writes at indexes 5 and 12 below rely on
    // that count being above 12.
    record.values.assign(BatchColumns(BatchTool::kArticle).size() - 2, std::string());
    for (std::size_t v = 0; v < 4; ++v) record.values[v] = rows[i].values[v];
    if (record.status == LookupStatus::kOk) {
      record.values[5] = "2020-04-21  14:30:00";
      record.values[12] = kPermanent;
    }
    batch->ShowRecord(record);
  }
  // The input box lists the same five addresses as the rows, one per line.
  ui.SetControlText(kBatchInputBox, Utf8ToText(text));
  batch->ShowStatus(QStringLiteral("微信要求验证，已在第 5 条停下；完成 3/5 条。稍后再按 查询 继续"),
                    StatusKind::kError);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Exit code 2 means wrong usage, and 1 means any failure to create, show or write.
  if (argc != 2) {
    std::fputs("usage: gavrel_screenshots <folder>\n", stderr);
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  // Creates the folder with any missing parents when it does not exist yet.
  if (!folder.exists() && !QDir().mkpath(folder.path())) {
    std::fprintf(stderr, "gavrel_screenshots: cannot make %s\n", argv[1]);
    return 1;
  }

  gavrel::MainWindow window;
  window.show();
  Fill(window);
  // Waits until the window is exposed on screen before anything is grabbed. It returns false when
  // QTest's default timeout passes first.
  if (!QTest::qWaitForWindowExposed(&window)) {
    std::fputs("gavrel_screenshots: the window was never shown\n", stderr);
    return 1;
  }
  for (int page = 0; page < window.tabs()->count(); ++page) {
    window.tabs()->setCurrentIndex(page);
    // A short event-processing wait, so the newly selected page is painted before it is grabbed.
    QTest::qWait(200);
    // File names count pages from 1: index 0 gives screenshot-page1.png.
    const QString path = folder.filePath(QStringLiteral("screenshot-page%1.png").arg(page + 1));
    // grab renders the window widget itself, without the frame the system draws around it.
    if (!window.grab().save(path)) {
      std::fprintf(stderr, "gavrel_screenshots: cannot write %s\n", qPrintable(path));
      return 1;
    }
    std::printf("%s\n", qPrintable(path));
  }
  const QString icon = folder.filePath(QStringLiteral("icon.png"));
  // The program icon is rendered as a 64 by 64 pixmap.
  if (!gavrel::ProgramIcon().pixmap(64, 64).save(icon)) {
    std::fprintf(stderr, "gavrel_screenshots: cannot write %s\n", qPrintable(icon));
    return 1;
  }
  std::printf("%s\n", qPrintable(icon));
  return 0;
}
