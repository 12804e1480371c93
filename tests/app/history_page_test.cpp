// Page 5, 历史, over a history file of the test's own and a plain server on
// 127.0.0.1 standing in for Sogou and the article pages: the table newest
// first and read a page at a time, the search, a copied cell, the exports
// read back (.xlsx by openpyxl), the watch list's 添加 and 移除, and 立即检查
// over three accounts (then again with one changed), a block shown and the
// back-off kept, and a check during the back-off that asks Sogou nothing.
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/history_page.h"
#include "app/lookup_history.h"
#include "app/status_line.h"
#include "history/history_store.h"
#include "history/watch_check.h"
#include "tests/lookups/article_fixture.h"
#include "tests/support/loopback_server.h"
#include "tests/support/xlsx_read_back.h"
#include "window_fixture.h"

using namespace gavrel;
using namespace gavrel::testing;

namespace {

constexpr int kHistoryTab = 4;
constexpr std::int64_t kFirstCheck = 1765584000;  // 2025-12-13 00:00:00 UTC

history::LookupRecord Kept(int i, const std::string& title) {
  const std::string n = std::to_string(i);
  return {.checkedAt = kFirstCheck + i,
          .tool = "article",
          .input = "https://mp.weixin.qq.com/s/k" + n,
          .status = i % 10 == 9 ? "deleted" : "ok",
          .originalId = "gh_" + n,
          .wechatNumber = "wx" + n,
          .nickname = "青禾札记",
          .title = title,
          .summary = "摘要" + n,
          .permanentLink = "https://mp.weixin.qq.com/s?__biz=B&mid=" + n,
          .values = {{"publish_time", "2020-04-21  14:30:00"}}};
}

QString StatusOf(QWidget& window) {
  const auto* line = Control<StatusLine>(window, kHistoryStatusLine);
  return line != nullptr ? line->text() : QString();
}

}  // namespace

class HistoryPageTest final : public WindowTest {
  Q_OBJECT

 private slots:
  // 450 records, every 50th about 绿萝: the table reads 200 at a time,
  // newest first, the search finds the nine, and a cell copies.
  void tableSearchAndCopy() {
    Fill(450);
    OpenPage();
    auto* table = Control<QTableView>(*window_, kHistoryTable);
    QVERIFY(table != nullptr);
    QAbstractItemModel* model = table->model();
    QTRY_COMPARE(model->rowCount(), 200);
    QCOMPARE(model->index(0, 8).data().toString(), QStringLiteral("https://mp.weixin.qq.com/s/k449"));
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("该文章已被发布者删除"));
    QCOMPARE(model->index(1, 1).data().toString(), QStringLiteral("成功"));
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("查询时间"));
    table->scrollToBottom();
    QTRY_COMPARE(model->rowCount(), 400);
    // Each page is asked for once the one before it has arrived.
    QTRY_VERIFY((model->canFetchMore({}) ? model->fetchMore({}) : void(), model->rowCount() == 450));
    QVERIFY(!model->canFetchMore({}));
    QCOMPARE(model->index(449, 8).data().toString(), QStringLiteral("https://mp.weixin.qq.com/s/k0"));

    struct Case {
      const char* name;
      QString search;
      int rows;
      QString firstInput;
    };
    const Case cases[] = {
        {"two characters of a title", QStringLiteral("绿萝"), 9, QStringLiteral("https://mp.weixin.qq.com/s/k400")},
        {"an original ID", QStringLiteral("gh_350"), 1, QStringLiteral("https://mp.weixin.qq.com/s/k350")},
        {"nothing", QStringLiteral("无此文字"), 0, QString()},
        {"all again", QStringLiteral("k"), 200, QStringLiteral("https://mp.weixin.qq.com/s/k449")},
    };
    auto* search = Control<QLineEdit>(*window_, kHistorySearchBox);
    for (const Case& c : cases) {
      // ASCII is typed key by key; Chinese comes as an input method
      // commits it, the whole text at once.
      search->setFocus();
      search->clear();
      if (c.search.front().unicode() < 0x80) {
        QTest::keyClicks(search, c.search);
      } else {
        search->setText(c.search);
      }
      QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), c.rows, 5 * kHistorySearchDelayMs + 1000);
      if (c.rows > 0) QVERIFY2(model->index(0, 8).data().toString() == c.firstInput, c.name);
    }

    search->setText(QStringLiteral("绿萝"));
    QTRY_COMPARE(model->rowCount(), 9);
    table->setFocus();
    table->setCurrentIndex(model->index(0, 5));
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(ClipboardText(), QStringLiteral("窗边的一盆绿萝"));
    QCOMPARE(StatusOf(*window_), QStringLiteral("已复制标题：窗边的一盆绿萝"));
  }

  // What the search shows, exported whole (beyond the rows read so far).
  void exportsOfTheSearchReadBack() {
    Fill(450);
    OpenPage();
    Control<QLineEdit>(*window_, kHistorySearchBox)->setText(QStringLiteral("青禾"));
    QTRY_COMPARE(window_->historyPage()->Model().rowCount(), 200);
    QTemporaryDir out;

    const QString xlsx = out.filePath(QStringLiteral("历史.xlsx"));
    QVERIFY(window_->historyPage()->ExportTo(xlsx).ok);
    QCOMPARE(StatusOf(*window_), QStringLiteral("已导出 450 行到 ") + xlsx);
    std::string why;
    const auto book = ReadXlsxBack(xlsx.toStdString(), &why);
    QVERIFY2(book.has_value(), why.c_str());
    const auto& rows = book->at("rows");
    QCOMPARE(rows.size(), std::size_t{451});
    QCOMPARE(rows[0][0]["value"].get<std::string>(), std::string("查询时间"));
    QCOMPARE(rows[0][8]["value"].get<std::string>(), std::string("原链接"));
    QCOMPARE(rows[1][0]["type"].get<std::string>(), std::string("time"));
    QCOMPARE(rows[1][8]["value"].get<std::string>(), std::string("https://mp.weixin.qq.com/s/k449"));
    QCOMPARE(rows[1][1]["value"].get<std::string>(), std::string("该文章已被发布者删除"));
    QCOMPARE(rows[450][3]["value"].get<std::string>(), std::string("wx0"));

    const QString csv = out.filePath(QStringLiteral("历史.csv"));
    QVERIFY(window_->historyPage()->ExportTo(csv).ok);
    QFile csvFile(csv);
    QVERIFY(csvFile.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csvFile.readAll().split('\n');
    QCOMPARE(lines.size(), 452);  // header, 450 records, the empty rest after the last CR LF
    QCOMPARE(lines[0], QByteArray("\xEF\xBB\xBF" "checked_at,tool,input,status,original_id,"
                                  "wechat_number,nickname,title,summary,permanent_link\r"));
    QVERIFY(lines[1].startsWith("2025-12-13T00:07:29Z,article,https://mp.weixin.qq.com/s/k449,deleted,gh_449,"));

    Control<QLineEdit>(*window_, kHistorySearchBox)->setText(QStringLiteral("绿萝"));
    QTRY_COMPARE(window_->historyPage()->Model().rowCount(), 9);
    const QString json = out.filePath(QStringLiteral("历史.json"));
    QVERIFY(window_->historyPage()->ExportTo(json).ok);
    QFile jsonFile(json);
    QVERIFY(jsonFile.open(QIODevice::ReadOnly));
    const QList<QByteArray> objects = jsonFile.readAll().trimmed().split('\n');
    QCOMPARE(objects.size(), 9);
    const auto first = nlohmann::json::parse(objects[0].toStdString());
    QCOMPARE(first.at("input").get<std::string>(), std::string("https://mp.weixin.qq.com/s/k400"));
    QCOMPARE(first.at("title").get<std::string>(), std::string("窗边的一盆绿萝"));

    QVERIFY(!window_->historyPage()->ExportTo(out.filePath(QStringLiteral("历史.txt"))).ok);
  }

  // A lookup kept while the page shows appears in the table by itself.
  void aLookupKeptShowsUp() {
    OpenPage();
    QCOMPARE(window_->historyPage()->Model().rowCount(), 0);
    BatchRecord record{.input = "https://mp.weixin.qq.com/s/new", .status = LookupStatus::kOk,
                       .values = {"gh_new"}};
    (void)window_->history().Keep(BatchTool::kArticle, record);
    QTRY_COMPARE(window_->historyPage()->Model().rowCount(), 1);
  }

  // The table is read on a thread of its own: Show returns before its rows
  // are read, and when searches follow one another faster than the reads,
  // only the last one's rows are shown.
  void theTableIsReadOffTheWindowsThread() {
    Fill(450);
    OpenPage();
    HistoryModel& model = window_->historyPage()->Model();
    QTRY_COMPARE(model.rowCount(), 200);
    model.Show(HistoryPath(), "绿萝");
    QVERIFY(model.Reading());
    QCOMPARE(model.rowCount(), 200);  // the rows shown stay until the new ones arrive
    model.Show(HistoryPath(), "gh_350");
    model.Show(HistoryPath(), "gh_400");
    QTRY_VERIFY(!model.Reading());
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.RecordAt(0).input, std::string("https://mp.weixin.qq.com/s/k400"));
  }

  // A history that cannot be read empties the table and says why in words.
  void anUnreadableHistoryIsSaidInWords() {
    OpenPage();
    const std::string blocker = dir_->filePath(QStringLiteral("a-file")).toStdString();
    std::ofstream(blocker) << "x";
    window_->historyPage()->Model().Show(blocker + "/history.sqlite3", "");
    QTRY_VERIFY2(StatusOf(*window_).startsWith(QStringLiteral("无法读取查询历史：无法创建存放历史的文件夹")),
                 qPrintable(StatusOf(*window_)));
    QCOMPARE(window_->historyPage()->Model().rowCount(), 0);
  }

  // Tab walks the page from the search down to 立即检查, leaving each table
  // at once even when it has rows; Shift+Tab walks back.
  void tabWalksThePageInOrder() {
    Fill(3);
    OpenPage();
    (void)window_->historyPage()->AddWatch(QStringLiteral("acct1"));
    const QStringList order = {QString::fromUtf8(kHistorySearchBox),
                               QString::fromUtf8(kHistoryTable),
                               QStringLiteral("按钮_历史导出"),
                               QString::fromUtf8(kWatchTable),
                               QString::fromUtf8(kWatchInputBox),
                               QStringLiteral("按钮_添加关注"),
                               QStringLiteral("按钮_移除关注"),
                               QStringLiteral("按钮_立即检查")};
    auto* search = Control<QLineEdit>(*window_, kHistorySearchBox);
    search->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(search));
    QStringList visited = {search->objectName()};
    for (qsizetype i = 1; i < order.size(); ++i) {
      PressKey(Qt::Key_Tab);
      visited << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                              : QStringLiteral("(none)"));
    }
    QCOMPARE(visited, order);
    QStringList back = {visited.back()};
    for (qsizetype i = 1; i < order.size(); ++i) {
      PressKey(Qt::Key_Tab, Qt::ShiftModifier);
      back.prepend(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                               : QStringLiteral("(none)"));
    }
    QCOMPARE(back, order);
  }

  void watchAddAndRemove() {
    OpenPage();
    auto* watch = Control<QTableWidget>(*window_, kWatchTable);
    QCOMPARE(watch->rowCount(), 0);
    for (const QString& name : {QStringLiteral("acct1"), QStringLiteral(" 青禾札记 "), QStringLiteral("ACCT1")}) {
      Control<QLineEdit>(*window_, kWatchInputBox)->setText(name);
      Click(Control(*window_, "按钮_添加关注"));
    }
    QCOMPARE(StatusOf(*window_), QStringLiteral("已在关注列表中：ACCT1"));
    QCOMPARE(watch->rowCount(), 2);
    QCOMPARE(watch->item(1, 0)->text(), QStringLiteral("青禾札记"));
    QCOMPARE(watch->item(1, 3)->text(), QStringLiteral("未检查"));
    QCOMPARE(Control<QLineEdit>(*window_, kWatchInputBox)->text(), QString());

    watch->selectRow(0);
    Click(Control(*window_, "按钮_移除关注"));
    QCOMPARE(watch->rowCount(), 1);
    QCOMPARE(watch->item(0, 0)->text(), QStringLiteral("青禾札记"));
    history::HistoryStore store;
    QVERIFY(store.Open(HistoryPath()));
    const auto list = store.WatchList();
    QVERIFY(list.has_value());
    QCOMPARE(list->size(), std::size_t{1});
    QCOMPARE(list->front().account, std::string("青禾札记"));
  }

  void checkNowFindsWhatIsNewThenABlockBacksOff() {
    OpenPage();
    for (const char* name : {"acct1", "acct2", "acct3"}) {
      QVERIFY(window_->historyPage()->AddWatch(QString::fromUtf8(name)));
    }
    auto* watch = Control<QTableWidget>(*window_, kWatchTable);
    auto* check = Control<QPushButton>(*window_, "按钮_立即检查");

    Click(check);
    QVERIFY(WaitForRunToEnd(*window_));
    QCOMPARE(StatusOf(*window_), QStringLiteral("检查完成：3 个公众号，3 篇新文章"));
    for (int row = 0; row < 3; ++row) {
      QVERIFY(watch->item(row, 2)->text().startsWith(QStringLiteral("【新】")));
      QCOMPARE(watch->item(row, 4)->text(), QStringLiteral("成功"));
    }
    QTRY_COMPARE(window_->historyPage()->Model().rowCount(), 3);

    Publish("acct2");
    Click(check);
    QVERIFY(WaitForRunToEnd(*window_));
    QCOMPARE(StatusOf(*window_), QStringLiteral("检查完成：3 个公众号，1 篇新文章"));
    QVERIFY(!watch->item(0, 2)->text().startsWith(QStringLiteral("【新】")));
    QVERIFY(watch->item(1, 2)->text().startsWith(QStringLiteral("【新】")));
    QVERIFY(!watch->item(2, 2)->text().startsWith(QStringLiteral("【新】")));
    QTRY_COMPARE(window_->historyPage()->Model().rowCount(), 4);
    QCOMPARE(window_->historyPage()->Model().RecordAt(0).input, std::string("acct2"));
    QCOMPARE(window_->historyPage()->Model().RecordAt(0).tool, std::string("watch"));

    // Sogou blocks: the check stops and the back-off is kept in the file.
    Block(true);
    const int searchesBefore = Searches();
    Click(check);
    QVERIFY(WaitForRunToEnd(*window_));
    QVERIFY2(StatusOf(*window_).startsWith(QStringLiteral("搜狗要求验证，已在“acct1”停下")),
             qPrintable(StatusOf(*window_)));
    QCOMPARE(Searches(), searchesBefore + 1);
    history::HistoryStore store;
    QVERIFY(store.Open(HistoryPath()));
    const auto backoff = store.BackoffOf(history::kSogouService);
    QVERIFY(backoff.has_value());
    QCOMPARE(backoff->waitSeconds, std::int64_t{15 * 60});

    // During the back-off nothing is asked, even with Sogou answering again.
    Block(false);
    Click(check);
    QVERIFY(WaitForRunToEnd(*window_));
    QVERIFY2(StatusOf(*window_).startsWith(QStringLiteral("搜狗曾要求验证")),
             qPrintable(StatusOf(*window_)));
    QCOMPARE(Searches(), searchesBefore + 1);
  }

  // 停止 ends a check under way; what was checked stays saved.
  void aCheckIsCancelled() {
    OpenPage();
    for (const char* name : {"acct1", "acct2", "acct3"}) {
      QVERIFY(window_->historyPage()->AddWatch(QString::fromUtf8(name)));
    }
    window_->SetFetchSettings(
        routes_->With(FetchSettings{.timeoutSeconds = kFetchTimeoutSeconds, .pacingSeconds = 30}));
    auto* check = Control<QPushButton>(*window_, "按钮_立即检查");
    auto* watch = Control<QTableWidget>(*window_, kWatchTable);
    Click(check);
    // The first account is checked and saved; the second search waits out
    // the pause when 停止 comes.
    QTRY_VERIFY(watch->item(0, 3)->text() != QStringLiteral("未检查"));
    QCOMPARE(check->text(), QStringLiteral("停止"));
    Click(check);
    QVERIFY(WaitForRunToEnd(*window_, kCancelBoundMs));
    QVERIFY2(StatusOf(*window_).startsWith(QStringLiteral("已取消：检查了 1/3")),
             qPrintable(StatusOf(*window_)));
    QCOMPARE(Searches(), 1);
  }

 private:
  void Fill(int count) {
    history::HistoryStore store;
    QVERIFY(store.Open(HistoryPath()));
    for (int i = 0; i < count; ++i) {
      history::LookupRecord r = Kept(i, i % 50 == 0 ? "窗边的一盆绿萝" : "第" + std::to_string(i) + "篇");
      QVERIFY(store.Record(r));
    }
  }

  void OpenPage() {
    window_->tabs()->setCurrentIndex(kHistoryTab);
    QVERIFY(window_->historyPage()->Built());
    QTRY_VERIFY(Control<QTableView>(*window_, kHistoryTable)->isVisible());
  }

  [[nodiscard]] std::string HistoryPath() const {
    return dir_->filePath(QStringLiteral("history.sqlite3")).toStdString();
  }

  void Publish(const std::string& account) {
    std::lock_guard lock(mutex_);
    ++version_[account];
  }
  void Block(bool blocked) {
    std::lock_guard lock(mutex_);
    blocked_ = blocked;
  }
  int Searches() {
    std::lock_guard lock(mutex_);
    return searches_;
  }

  // Sogou's result page names the account's latest article with a link
  // that carries the account and its version; the article page's mid does
  // too, so a new version is a new permanent link.
  Response Answer(const Request& request) {
    std::lock_guard lock(mutex_);
    if (request.path == "/weixin") {
      ++searches_;
      if (blocked_) return Response::Html(ReadLookupFixture("sogou_antispider.html"), "utf-8");
      const std::size_t at = request.target.find("query=");
      const std::string account =
          request.target.substr(at + 6, request.target.find('&', at) - at - 6);
      std::string page = ReadLookupFixture("sogou_results.html");
      const std::string mark = "Zm9yX3Rlc3Rfb25seV8w";
      page.replace(page.find(mark), mark.size(), account + "v" + std::to_string(version_[account]));
      return Response::Html(page, "utf-8");
    }
    const std::size_t sig = request.target.find("signature=acct");
    if (request.path == "/s" && sig != std::string::npos) {
      const std::string which =
          request.target.substr(sig + 14, request.target.find('&', sig) - sig - 14);
      std::string page = article_;
      const std::string mid = "2247483650";
      for (std::string::size_type p; (p = page.find(mid)) != std::string::npos;) {
        page.replace(p, mid.size(), "9" + which.substr(0, which.find('v')) + "0" +
                                        which.substr(which.find('v') + 1));
      }
      return Response::Html(page, "utf-8");
    }
    Response missing;
    missing.status = 404;
    missing.reason = "Not Found";
    return missing;
  }

  void beforeWindow() override {
    dir_ = std::make_unique<QTemporaryDir>();
    article_ = ReadLookupFixture("article_page.html");
    QVERIFY(!article_.empty());
    server_ = std::make_unique<LoopbackServer>();
    server_->SetFallback([this](const Request& request) { return Answer(request); });
    routes_ = std::make_unique<EngineRoutes>(std::vector<HostRoute>{
        {"weixin.sogou.com:80", *server_}, {"mp.weixin.qq.com:80", *server_}});
  }
  void afterWindow() override {
    window_->SetFetchSettings(
        routes_->With(FetchSettings{.timeoutSeconds = kFetchTimeoutSeconds, .pacingSeconds = 0}));
    window_->history().SetPath(HistoryPath());
  }
  void afterWindowClosed() override {
    routes_.reset();
    server_.reset();
    dir_.reset();
    version_.clear();
    blocked_ = false;
    searches_ = 0;
  }

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<LoopbackServer> server_;
  std::string article_;
  std::mutex mutex_;
  std::map<std::string, int> version_;
  bool blocked_ = false;
  int searches_ = 0;
};

QTEST_MAIN(HistoryPageTest)
#include "history_page_test.moc"
