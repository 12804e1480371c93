// The window keeps its lookups in the lookup history: the first tool's
// lookup and a run of the batch page, each read back from the file with
// every value; the 设置 dialog's 记录查询历史 turned off keeps nothing; a
// history that cannot be opened leaves every lookup working, with the
// status line saying so once; and the window's batch and two gavrel-cli
// processes writing into one history at once lose no record.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "app/batch_page.h"
#include "app/lookup_history.h"
#include "app/settings_dialog.h"
#include "history/history_store.h"
#include "tests/support/loopback_server.h"
#include "tests/support/run_program.h"
#include "window_fixture.h"

using namespace gavrel;
using namespace gavrel::testing;

namespace {

// Object names of page 1's query box and run button, and the phrase the status line shows when a
// lookup could not be kept in the history.
constexpr char kQueryBox[] = "编辑框_查询公众号id";
constexpr char kRunButton[] = "按钮_提取公众号ID";
constexpr char kUnkept[] = "未记入历史";

// Every page shares one nickname, WeChat number, original ID and summary, and only the title
// differs, so the tests tell records apart by title and input and check the other fields against
// these constants.
std::string FakeArticle(const std::string& title) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\">\n"
         "<meta property=\"og:title\" content=\"" + title + "\" />\n"
         "</head><body>\n"
         "<strong class=\"profile_nickname\">青禾札记</strong>\n"
         "<label class=\"profile_meta_label\">微信号</label>\n"
         "<span class=\"profile_meta_value\">qinghenotes</span>\n"
         "<script>\nvar user_name = \"gh_5a0e2d9b7c31\";\n"
         "var msg_desc = \"浇水、晒太阳，和它一起过冬。\";\n"
         "!function(){var i=\"9\",n=\"1587450600\",s=\"2020-04-21\";}();\n"
         "</script></body></html>\n";
}

// Gives an empty string when no label has that name, so a check that the text lacks kUnkept also
// passes then.
QString StatusText(MainWindow& window, const char* label) {
  const auto* line = Control<QLabel>(window, label);
  return line != nullptr ? line->text() : QString();
}

}  // namespace

// beforeWindow makes the temporary folder, the two loopback servers and the routes; afterWindow
// points the window's fetches at those routes and its history into that folder; afterWindowClosed
// releases them.
class HistoryRecordingTest final : public WindowTest {
  Q_OBJECT

 private slots:
  // Test mode moves the standard locations, which QSettings also uses, into test folders, so the
  // settings saved by SetRecording stay out of the user's own.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void eachLookupIsKeptWithItsValues() {
    LookUpOnPageOne(QStringLiteral("https://mp.weixin.qq.com/s/a"));
    QVERIFY(!StatusText(*window_, "透明标签1").contains(QString::fromUtf8(kUnkept)));

    // Index 3 is the batch page.
    window_->tabs()->setCurrentIndex(3);
    // Three lines but two distinct links: b is given twice.
    SetTextOf(*window_, kBatchInputBox,
              QStringLiteral("https://mp.weixin.qq.com/s/b\nhttps://mp.weixin.qq.com/s/c\n"
                             "https://mp.weixin.qq.com/s/b\n"));
    Click(Control(*window_, "按钮_批量查询"));
    QVERIFY(WaitForRunToEnd(*window_));

    // Read back from the file afterWindow set, with a kept from page one plus b and c from the
    // batch.
    const auto kept = ReadBack();
    QVERIFY(kept.has_value());
    // Newest first; the link given twice is kept once.
    struct Want {
      const char* input;
      const char* title;
    };
    const Want wants[] = {{"https://mp.weixin.qq.com/s/c", "第三篇"},
                          {"https://mp.weixin.qq.com/s/b", "第二篇"},
                          {"https://mp.weixin.qq.com/s/a", "第一篇"}};
    QCOMPARE(kept->size(), std::size(wants));
    for (std::size_t i = 0; i < std::size(wants); ++i) {
      const history::LookupRecord& r = (*kept)[i];
      QCOMPARE(r.tool, std::string("article"));
      QCOMPARE(r.input, std::string(wants[i].input));
      QCOMPARE(r.status, std::string("ok"));
      QCOMPARE(r.title, std::string(wants[i].title));
      QCOMPARE(r.originalId, std::string("gh_5a0e2d9b7c31"));
      QCOMPARE(r.wechatNumber, std::string("qinghenotes"));
      QCOMPARE(r.nickname, std::string("青禾札记"));
      QCOMPARE(r.summary, std::string("浇水、晒太阳，和它一起过冬。"));
    }
  }

  void turnedOffInTheSettingsKeepsNothing() {
    SetRecording(false);
    // Pressing OK in the dialog saves the choice through QSettings, where the tool settings are
    // read back.
    QCOMPARE(LoadToolSettings(QSettings()).keepHistory, false);
    LookUpOnPageOne(QStringLiteral("https://mp.weixin.qq.com/s/a"));
    QCOMPARE(TextOf(*window_, "编辑框_原始ID"), QStringLiteral("gh_5a0e2d9b7c31"));
    const auto kept = ReadBack();
    // Either no file was made or it holds no record.
    QVERIFY(!kept.has_value() || kept->empty());

    SetRecording(true);
    LookUpOnPageOne(QStringLiteral("https://mp.weixin.qq.com/s/b"));
    const auto after = ReadBack();
    QVERIFY(after.has_value());
    // Only b: a was looked up while recording was off.
    QCOMPARE(after->size(), std::size_t{1});
    // Cleared so the switched setting does not carry into later tests in this process.
    QSettings().clear();
  }

  void theWindowAndTwoCliRunsWriteAtOnce() {
    // 40 links for each of three writers, each link unique by its prefix, so 120 distinct records
    // are expected.
    constexpr int kEach = 40;
    const auto links = [](const char* who) {
      std::string text;
      for (int i = 0; i < kEach; ++i) {
        text += "http://mp.weixin.qq.com/s/" + std::string(who) + std::to_string(i) + "\n";
      }
      return text;
    };
    const std::string data = dir_->filePath(QStringLiteral("data")).toStdString();
    // The same file the CLI runs reach through XDG_DATA_HOME=data, so all three writers share one
    // history.
    window_->history().SetPath(data + "/gavrel/history.sqlite3");
    std::vector<std::string> files;
    for (const char* who : {"cliA", "cliB"}) {
      files.push_back(dir_->filePath(QString::fromUtf8(who) + ".txt").toStdString());
      // The temporary stream is closed at the end of the statement, so the file is complete before
      // any run reads it.
      std::ofstream(files.back()) << links(who);
    }

    window_->tabs()->setCurrentIndex(3);
    SetTextOf(*window_, kBatchInputBox, QString::fromStdString(links("win")));
    // Click returns without waiting, so the window's batch is still running while the two CLI
    // processes start.
    Click(Control(*window_, "按钮_批量查询"));
    std::vector<ProgramRun> runs(files.size());
    std::vector<std::thread> clis;
    const std::string port = std::to_string(plain_->Port());
    for (std::size_t i = 0; i < files.size(); ++i) {
      // Each thread writes only runs[i]; i is captured by value because the loop variable changes.
      clis.emplace_back([&, i] {
        runs[i] = RunProgram(GAVREL_CLI_PATH,
                             {"article", "-i", files[i], "--interval", "0", "--timeout",
                              std::to_string(kFetchTimeoutSeconds), "--connect-to",
                              "mp.weixin.qq.com:80:127.0.0.1:" + port, "-o", files[i] + ".csv"},
                             {"XDG_DATA_HOME=" + data, "LC_ALL=C", "TZ=CST-8"});
      });
    }
    // The result is held and asserted only after the joins: a failing QVERIFY returns at once, and
    // destroying a still joinable std::thread terminates the program.
    const bool windowEnded = WaitForRunToEnd(*window_);
    for (std::thread& cli : clis) cli.join();
    QVERIFY(windowEnded);
    // On a failed run the process's error output is shown.
    for (const ProgramRun& run : runs) QVERIFY2(run.exit_code == 0, run.err.c_str());

    history::HistoryStore store;
    QVERIFY(store.Open(data + "/gavrel/history.sqlite3"));
    const auto kept = store.Find({});
    QVERIFY(kept.has_value());
    QCOMPARE(kept->size(), std::size_t{3 * kEach});
    std::set<std::string> inputs;
    for (const history::LookupRecord& r : *kept) {
      QCOMPARE(r.status, std::string("ok"));
      QCOMPARE(r.originalId, std::string("gh_5a0e2d9b7c31"));
      inputs.insert(r.input);
    }
    // 120 distinct inputs means no record was lost and none was stored twice.
    QCOMPARE(inputs.size(), std::size_t{3 * kEach});
  }

  // The history's folder is a file: nothing can be opened there.
  void anUnusableHistoryIsToldOnceAndTheLookupsGoOn() {
    // A plain file where the history's folder should be, so the folder cannot be created.
    const std::string blocker = dir_->filePath(QStringLiteral("not-a-folder")).toStdString();
    std::ofstream(blocker) << "x";
    window_->history().SetPath(blocker + "/history.sqlite3");

    LookUpOnPageOne(QStringLiteral("https://mp.weixin.qq.com/s/a"));
    QCOMPARE(TextOf(*window_, "编辑框_原始ID"), QStringLiteral("gh_5a0e2d9b7c31"));
    QVERIFY2(StatusText(*window_, "透明标签1").contains(QString::fromUtf8(kUnkept)),
             qPrintable(StatusText(*window_, "透明标签1")));
    // Said in the window's words, naming the file, without the library's English.
    const QString said = StatusText(*window_, "透明标签1");
    QVERIFY2(said.contains(QStringLiteral("无法创建存放历史的文件夹")), qPrintable(said));
    QVERIFY2(said.contains(QString::fromStdString(blocker)), qPrintable(said));
    QVERIFY2(!said.contains(QStringLiteral("cannot")), qPrintable(said));

    // The second lookup still works, and the status line no longer carries the notice, so it is
    // given only once.
    LookUpOnPageOne(QStringLiteral("https://mp.weixin.qq.com/s/b"));
    QCOMPARE(TextOf(*window_, "编辑框_图文标题"), QStringLiteral("第二篇"));
    QVERIFY(!StatusText(*window_, "透明标签1").contains(QString::fromUtf8(kUnkept)));
  }

 private:
  // Colouring the text black marks it as typed; text left in the grey hint colour is not looked
  // up.
  void LookUpOnPageOne(const QString& link) {
    window_->tabs()->setCurrentIndex(0);
    SetTextOf(*window_, kQueryBox, link);
    window_->controls().SetControlTextColor(kQueryBox, kColorBlack);
    Click(Control(*window_, kRunButton));
    QVERIFY(WaitForRunToEnd(*window_));
  }

  // Empty when the file was never made or cannot be opened; Find with an empty filter returns
  // every record.
  std::optional<std::vector<history::LookupRecord>> ReadBack() {
    if (!std::filesystem::exists(HistoryPath())) return std::nullopt;
    history::HistoryStore store;
    if (!store.Open(HistoryPath())) return std::nullopt;
    return store.Find({});
  }

  // Works the dialog as a user would, then sets the loopback routes and time-out again as
  // afterWindow does, so later lookups still reach the test servers once the dialog's settings are
  // applied.
  void SetRecording(bool on) {
    Click(Control(*window_, "按钮_设置"));
    QTRY_VERIFY(window_->findChild<SettingsDialog*>() != nullptr &&
                window_->findChild<SettingsDialog*>()->isVisible());
    auto* dialog = window_->findChild<SettingsDialog*>();
    auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("复选框_记录历史"));
    QVERIFY(box != nullptr);
    QCOMPARE(box->text(), QStringLiteral("记录查询历史"));
    box->setChecked(on);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    // Waiting for no child at all, not just a hidden one, means the dialog has been destroyed.
    QTRY_VERIFY(window_->findChild<SettingsDialog*>() == nullptr);
    window_->SetFetchSettings(
        routes_->With(FetchSettings{.timeoutSeconds = kFetchTimeoutSeconds, .pacingSeconds = 0}));
  }

  [[nodiscard]] std::string HistoryPath() const {
    return dir_->filePath(QStringLiteral("history.sqlite3")).toStdString();
  }

  // server_ speaks TLS and serves the three articles for the single lookups and the batch; plain_
  // answers any path over HTTP for the test with writers at once.
  void beforeWindow() override {
    dir_ = std::make_unique<QTemporaryDir>();
    server_ = std::make_unique<LoopbackServer>(LoopbackServer::Options{.tls = true});
    server_->RoutePath("/s/a", Response::Html(FakeArticle("第一篇"), "utf-8"));
    server_->RoutePath("/s/b", Response::Html(FakeArticle("第二篇"), "utf-8"));
    server_->RoutePath("/s/c", Response::Html(FakeArticle("第三篇"), "utf-8"));
    // Any article page over plain HTTP, for the runs at once.
    plain_ = std::make_unique<LoopbackServer>();
    plain_->SetFallback([](const Request&) {
      return Response::Html(FakeArticle("同时写入"), "utf-8");
    });
    // Sends mp.weixin.qq.com on port 443 to server_ and on port 80 to plain_.
    routes_ = std::make_unique<EngineRoutes>(std::vector<HostRoute>{
        {"mp.weixin.qq.com:443", *server_}, {"mp.weixin.qq.com:80", *plain_}});
  }
  void afterWindow() override {
    window_->SetFetchSettings(
        routes_->With(FetchSettings{.timeoutSeconds = kFetchTimeoutSeconds, .pacingSeconds = 0}));
    window_->history().SetPath(HistoryPath());
  }
  void afterWindowClosed() override {
    // The routes are released first because they hold references to both servers.
    routes_.reset();
    server_.reset();
    plain_.reset();
    dir_.reset();
  }

  // Owns the folder of every history file and the CLI input files; deleting it removes them all.
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<LoopbackServer> server_;
  std::unique_ptr<LoopbackServer> plain_;
};

QTEST_MAIN(HistoryRecordingTest)
#include "history_recording_test.moc"
