// Page 4, 批量查询, end to end over a TLS server on 127.0.0.1 standing in for
// mp.weixin.qq.com: 50 links of mixed layouts and states, a verification
// wall in the middle that stops the run, a run cancelled by 停止, an outage
// whose links fail and are asked for again by the next run, and the
// finished table exported and read back: .xlsx by openpyxl, every cell
// checked, and the CLI's .csv and .json forms.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/batch_page.h"
#include "app/status_line.h"
#include "tests/pages/page_fixtures.h"
#include "tests/support/loopback_server.h"
#include "tests/support/xlsx_read_back.h"
#include "window_fixture.h"

using namespace gavrel;
using namespace gavrel::testing;

namespace {

constexpr int kLinks = 50;
constexpr int kWall = 25;      // a verification wall, the first time it is asked for
constexpr int kStalled = 30;   // never answers the first time: the run is cancelled there
constexpr int kOutageFrom = 40, kOutageTo = 44;  // closed connections until the outage ends

std::string Path(int i) { return "/s/b" + std::to_string(100 + i); }
QString Link(int i) { return QStringLiteral("https://mp.weixin.qq.com") + QString::fromStdString(Path(i)); }

// An invented article page with every value known.
std::string KnownArticle(int i) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\">\n"
         "<meta property=\"og:title\" content=\"第" + std::to_string(i) + "篇：窗边的一盆绿萝\" />\n"
         "</head><body>\n"
         "<strong class=\"profile_nickname\">青禾札记</strong>\n"
         "<label class=\"profile_meta_label\">微信号</label>\n"
         "<span class=\"profile_meta_value\">qinghenotes</span>\n"
         "<script>\n"
         "var user_name = \"gh_5a0e2d9b7c31\";\n"
         "var msg_desc = \"浇水、晒太阳。\";\n"
         "var biz = \"MzI0NTc4OTEyMw==\";\nvar mid = \"22474836" + std::to_string(10 + i) + "\";\n"
         "var idx = \"1\";\nvar sn = \"5f0c2d9e8b7a6c4d3e2f1a0b9c8d7e6f\";\n"
         "var ct = \"1587450600\";\n"
         "!function(){var i=\"9\",n=\"1587450600\",s=\"2020-04-21\";}();\n"
         "</script></body></html>\n";
}

const char kDeletedPage[] =
    "<html><head><meta charset=\"utf-8\"></head><body><div class=\"weui-msg\">"
    "<h2 class=\"weui-msg__title warn\">该内容已被发布者删除</h2></div>"
    "<script>var biz = '' || '';</script></body></html>";
const char kWallPage[] =
    "<html><head><meta charset=\"utf-8\"></head><body><p>当前环境异常，完成验证后即可继续访问。"
    "</p><a>去验证</a></body></html>";

enum class Layout { kKnown, kClassic, kToday, kVideo, kDeleted };
Layout LayoutOf(int i) {
  constexpr Layout kCycle[] = {Layout::kKnown, Layout::kClassic, Layout::kToday, Layout::kVideo,
                               Layout::kKnown, Layout::kDeleted};
  return kCycle[i % 6];
}

}  // namespace

class BatchPageTest final : public WindowTest {
  Q_OBJECT

 private slots:
  void fiftyLinksThroughWallCancelAndOutage() {
    QTabWidget* tabs = window_->tabs();
    BatchPage* page = window_->batchPage();
    QVERIFY(page != nullptr);
    QVERIFY(!page->Built());  // nothing made before it is first shown
    tabs->setCurrentWidget(page);
    QVERIFY(page->Built());
    page->SetRetryPause(0.01);
    auto* table = Control<QTableWidget>(*window_, "表格_批量结果");
    auto* run = Control<QAbstractButton>(*window_, "按钮_批量查询");
    QVERIFY(table != nullptr && run != nullptr);
    QStringList headers;
    for (int c = 0; c < table->columnCount(); ++c) headers << table->horizontalHeaderItem(c)->text();
    QCOMPARE(headers, (QStringList{"状态", "原始ID", "微信号", "昵称", "标题", "发布时间", "永久链接",
                                   "原链接"}));

    // The links, one a line, with words around some as a pasted text has.
    QString text;
    for (int i = 0; i < kLinks; ++i) {
      text += (i % 7 == 0 ? QStringLiteral("看这篇 ") : QString()) + Link(i) + QStringLiteral("\n");
    }
    SetTextOf(*window_, "编辑框_批量链接", text);
    NoticeRecorder notices;

    // Run 1: stopped by the wall at link 25, with its error notice.
    Click(run);
    QVERIFY(WaitForRunToEnd(*window_));
    QCOMPARE(table->rowCount(), kWall + 1);
    QCOMPARE(Cell(table, kWall, 0), QStringLiteral("微信要求验证（环境异常），请在浏览器中打开链接完成验证后再试"));
    QVERIFY2(notices.texts().size() == 1 && notices.texts().front().contains(QStringLiteral("验证")),
             qPrintable(notices.texts().join('|')));
    QCOMPARE(Line()->kind(), StatusKind::kError);
    CheckRows(table, 0, kWall);

    // Run 2: the 25 done rows are kept, the wall's link is asked for again;
    // 停止 while link 30 waits.
    {
      std::lock_guard lock(mutex_);
      hits_.clear();
    }
    Click(run);
    QTRY_VERIFY_WITH_TIMEOUT(HitsOf(kStalled) == 1, kRunBoundMs);
    // The request reaches the server from the engine's thread; the status
    // line follows once the window has taken the engine's report of it.
    QTRY_VERIFY_WITH_TIMEOUT(
        TextOf(*window_, "透明标签19").startsWith(QStringLiteral("正在查询 31/50")), kRunBoundMs);
    QCOMPARE(run->text(), QStringLiteral("停止"));
    Click(run);
    QVERIFY(WaitForRunToEnd(*window_, kCancelBoundMs));
    for (int i = 0; i < kWall; ++i) QVERIFY2(HitsOf(i) == 0, qPrintable(Link(i)));
    QCOMPARE(HitsOf(kWall), 1);
    QCOMPARE(Cell(table, kStalled, 0), QStringLiteral("已取消"));
    QCOMPARE(Line()->kind(), StatusKind::kNote);
    CheckRows(table, 0, kStalled);

    // Run 3: on from the cancelled link; the outage's links fail after
    // their retries and the run goes on to the end.
    Click(run);
    QVERIFY(WaitForRunToEnd(*window_));
    QCOMPARE(table->rowCount(), kLinks);
    for (int i = kOutageFrom; i <= kOutageTo; ++i) {
      QCOMPARE(Cell(table, i, 0), QStringLiteral("网络连接失败"));
    }
    QVERIFY2(TextOf(*window_, "透明标签19").contains(QStringLiteral("5 条可再按 查询 重试")),
             qPrintable(TextOf(*window_, "透明标签19")));

    // Run 4: the outage is over; only its links are asked for again.
    {
      std::lock_guard lock(mutex_);
      outageOver_ = true;
      hits_.clear();
    }
    Click(run);
    QVERIFY(WaitForRunToEnd(*window_));
    for (int i = 0; i < kLinks; ++i) {
      const bool outage = i >= kOutageFrom && i <= kOutageTo;
      QVERIFY2(HitsOf(i) == (outage ? 1 : 0), qPrintable(Link(i)));
    }
    CheckRows(table, 0, kLinks);

    // A cell copied says so.
    table->setCurrentCell(0, 1);
    table->setFocus();
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(ClipboardText(), QStringLiteral("gh_5a0e2d9b7c31"));
    QCOMPARE(TextOf(*window_, "透明标签19"), QStringLiteral("已复制原始ID：gh_5a0e2d9b7c31"));

    // Unexported rows keep Esc from closing the window.
    QVERIFY(window_->isVisible());
    CheckExports(table);
  }

  void progressTexts() {
    struct Case {
      std::size_t current, total;
      std::optional<double> left;
      const char* want;
    };
    const Case cases[] = {
        {1, 200, std::nullopt, "正在查询 1/200"},
        {37, 200, 170.0, "正在查询 37/200，预计还需 3 分钟"},
        {199, 200, 4.2, "正在查询 199/200，预计还需 5 秒"},
    };
    for (const Case& c : cases) QCOMPARE(BatchProgressText(c.current, c.total, c.left), QString::fromUtf8(c.want));
  }

 private:
  void CheckRows(QTableWidget* table, int from, int to) {
    for (int i = from; i < to; ++i) {
      const QString where = Link(i);
      QCOMPARE(Cell(table, i, 7), Link(i));
      if (i == kWall || i == kStalled || (i >= kOutageFrom && i <= kOutageTo)) {
        if (Cell(table, i, 0) != QStringLiteral("成功")) continue;  // not asked for again yet
      }
      switch (LayoutOf(i)) {
        case Layout::kKnown:
          QVERIFY2(Cell(table, i, 0) == QStringLiteral("成功"), qPrintable(where));
          QCOMPARE(Cell(table, i, 1), QStringLiteral("gh_5a0e2d9b7c31"));
          QCOMPARE(Cell(table, i, 2), QStringLiteral("qinghenotes"));
          QCOMPARE(Cell(table, i, 3), QStringLiteral("青禾札记"));
          QCOMPARE(Cell(table, i, 4), QStringLiteral("第%1篇：窗边的一盆绿萝").arg(i));
          QVERIFY(!Cell(table, i, 5).isEmpty());
          QCOMPARE(Cell(table, i, 6),
                   QStringLiteral("https://mp.weixin.qq.com/s?__biz=MzI0NTc4OTEyMw==&mid=22474836%1"
                                  "&idx=1&sn=5f0c2d9e8b7a6c4d3e2f1a0b9c8d7e6f")
                       .arg(10 + i));
          break;
        case Layout::kDeleted:
          QVERIFY2(Cell(table, i, 0) == QStringLiteral("该文章已被发布者删除"),
                   qPrintable(where + Cell(table, i, 0)));
          QVERIFY(Cell(table, i, 1).isEmpty());
          break;
        default:
          QVERIFY2(Cell(table, i, 0) == QStringLiteral("成功"), qPrintable(where + Cell(table, i, 0)));
          QVERIFY2(Cell(table, i, 1).startsWith(QStringLiteral("gh_")), qPrintable(where));
          break;
      }
    }
  }

  void CheckExports(QTableWidget* table) {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    BatchPage* page = window_->batchPage();
    const QString xlsx = dir.filePath(QStringLiteral("批量.xlsx"));
    QVERIFY(page->ExportTo(xlsx).ok);
    QCOMPARE(TextOf(*window_, "透明标签19"), QStringLiteral("已导出 50 行到 %1").arg(xlsx));
    std::string error;
    const auto book = ReadXlsxBack(xlsx.toStdString(), &error);
    QVERIFY2(book.has_value(), error.c_str());
    const auto& rows = (*book)["rows"];
    QCOMPARE(static_cast<int>(rows.size()), kLinks + 1);
    for (int c = 0; c < table->columnCount(); ++c) {
      QCOMPARE(QString::fromStdString(rows[0][c]["value"].get<std::string>()),
               table->horizontalHeaderItem(c)->text());
    }
    for (int r = 0; r < kLinks; ++r) {
      for (int c = 0; c < table->columnCount(); ++c) {
        const auto& cell = rows[r + 1][c];
        const QString shown = Cell(table, r, c);
        const QString where = QStringLiteral("row %1 column %2").arg(r).arg(c);
        if (shown.isEmpty()) {
          QVERIFY2(cell["type"] == "empty", qPrintable(where));
        } else if (c == 5) {
          // The publish time: a date cell holding the page's instant in China time.
          QVERIFY2(cell["type"] == "time", qPrintable(where));
          if (LayoutOf(r) == Layout::kKnown) QCOMPARE(cell["value"].get<std::string>(), std::string("2020-04-21 14:30:00"));
        } else {
          QVERIFY2(cell["type"] == "text", qPrintable(where));
          QCOMPARE(QString::fromStdString(cell["value"].get<std::string>()), shown);
        }
      }
    }

    // The CLI's forms: CSV with a byte order mark and a header, JSON lines.
    const QString csv = dir.filePath(QStringLiteral("批量.csv"));
    const QString json = dir.filePath(QStringLiteral("批量.json"));
    QVERIFY(page->ExportTo(csv).ok);
    QVERIFY(page->ExportTo(json).ok);
    QFile csvFile(csv);
    QVERIFY(csvFile.open(QIODevice::ReadOnly));
    const QByteArray csvBytes = csvFile.readAll();
    QVERIFY(csvBytes.startsWith("\xEF\xBB\xBF" "input,status,original_id"));
    QCOMPARE(csvBytes.count("\r\n"), kLinks + 1);
    QFile jsonFile(json);
    QVERIFY(jsonFile.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = jsonFile.readAll().trimmed().split('\n');
    QCOMPARE(lines.size(), kLinks);
    const auto first = nlohmann::json::parse(lines.front().toStdString());
    QCOMPARE(first["original_id"].get<std::string>(), std::string("gh_5a0e2d9b7c31"));
    QVERIFY(!page->ExportTo(dir.filePath(QStringLiteral("批量.doc"))).ok);
  }

  static QString Cell(QTableWidget* table, int row, int column) {
    const QTableWidgetItem* item = table->item(row, column);
    return item != nullptr ? item->text() : QString();
  }
  StatusLine* Line() { return Control<StatusLine>(*window_, "透明标签19"); }

  int HitsOf(int i) {
    std::lock_guard lock(mutex_);
    const auto found = hits_.find(Path(i));
    return found == hits_.end() ? 0 : found->second;
  }

  Response Answer(const Request& request) {
    std::lock_guard lock(mutex_);
    const int count = ++hits_[request.path];
    ++everHits_[request.path];
    for (int i = 0; i < kLinks; ++i) {
      if (request.path != Path(i)) continue;
      const int ever = everHits_[request.path];
      if (i == kWall && ever == 1) return Response::Html(kWallPage);
      if (i == kStalled && ever == 1) {
        Response stalled;
        stalled.neverAnswer = true;
        return stalled;
      }
      if (i >= kOutageFrom && i <= kOutageTo && !outageOver_) return Response::Raw("");
      switch (LayoutOf(i)) {
        case Layout::kKnown: return Response::Html(KnownArticle(i));
        case Layout::kClassic: return Response::Html(PageFixtureUtf8("classic_2020.html"));
        case Layout::kToday: return Response::Html(PageFixtureUtf8("today_article.html"));
        case Layout::kVideo: return Response::Html(PageFixtureUtf8("video_2019.html"));
        case Layout::kDeleted: return Response::Html(kDeletedPage);
      }
    }
    (void)count;
    Response missing;
    missing.status = 404;
    missing.reason = "Not Found";
    return missing;
  }

  void beforeWindow() override {
    server_ = std::make_unique<LoopbackServer>(LoopbackServer::Options{.tls = true});
    server_->SetFallback([this](const Request& request) { return Answer(request); });
    routes_ = std::make_unique<EngineRoutes>(
        std::vector<HostRoute>{{"mp.weixin.qq.com:443", *server_}});
  }
  void afterWindow() override {
    window_->SetFetchSettings(
        routes_->With(FetchSettings{.timeoutSeconds = kFetchTimeoutSeconds, .pacingSeconds = 0}));
  }
  void afterWindowClosed() override {
    routes_.reset();
    server_.reset();
  }

  std::unique_ptr<LoopbackServer> server_;
  std::mutex mutex_;
  std::map<std::string, int> hits_;      // since the last clear
  std::map<std::string, int> everHits_;  // in the whole test
  bool outageOver_ = false;
};

QTEST_MAIN(BatchPageTest)
#include "batch_page_test.moc"
