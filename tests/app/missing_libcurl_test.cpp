// The window on a system without libcurl: the window loads libcurl on
// demand and here finds none (its forwarding functions look for a library
// file no system has). It opens and finishes its start-up as usual, and a
// lookup ends with the notice that the network could not start, sends
// nothing, and leaves the window answering; a second lookup says the same.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "tests/support/loopback_server.h"
#include "window_fixture.h"

using namespace gavrel;
using namespace gavrel::testing;

namespace {

constexpr char kQueryBox[] = "编辑框_查询公众号id";
constexpr char kRunButton[] = "按钮_提取公众号ID";

}  // namespace

class MissingLibcurlTest final : public WindowTest {
  Q_OBJECT

 private slots:
  void aLookupSaysTheNetworkCannotStart() {
    QVERIFY(ToolPagesBuilt(*window_));  // the start-up was finished
    const QStringList cannotStart{QStringLiteral("网络连接失败：700 当前系统不支持WinHttp服务!")};
    for (int run = 0; run < 2; ++run) {
      Click(Control(*window_, kQueryBox));
      TypeText(QStringLiteral("https://mp.weixin.qq.com/s/full"));
      NoticeRecorder notices;
      Click(Control(*window_, kRunButton));
      QVERIFY(WaitForRunToEnd(*window_));
      QCOMPARE(notices.texts(), cannotStart);
      QCOMPARE(TextOf(*window_, "编辑框_原始ID"), QString());
      QVERIFY(Control<QPushButton>(*window_, kRunButton)->isEnabled());
    }
    QCOMPARE(server_->ConnectionCount(), std::size_t{0});
  }

 private:
  void beforeWindow() override {
    server_ = std::make_unique<LoopbackServer>(LoopbackServer::Options{.tls = true});
    server_->RoutePath("/s/full", Response::Html("<html></html>", "utf-8"));
    routes_ = std::make_unique<EngineRoutes>(
        std::vector<HostRoute>{{"mp.weixin.qq.com:443", *server_}});
  }
  void afterWindowClosed() override {
    routes_.reset();
    server_.reset();
  }

  std::unique_ptr<LoopbackServer> server_;
};

QTEST_MAIN(MissingLibcurlTest)
#include "missing_libcurl_test.moc"
