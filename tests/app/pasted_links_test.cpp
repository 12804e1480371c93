// Links pasted with text around them, through the window: page 3 asks for
// exactly the addresses a person sees in the text, and the first tool's
// query box looks up the first of them and shows it.
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/pages/page_fixtures.h"
#include "tests/support/loopback_server.h"
#include "tests/text/pasted_addresses.h"
#include "text/codepage.h"
#include "window_fixture.h"

namespace gavrel::testing {
namespace {

// What the server sees of an address: its path and query, without "#…",
// behind the scheme that picks the server.
std::string OnTheWire(const std::string& address) {
  std::string wire = address.substr(0, address.find('#'));
  if (wire.starts_with("HTTPS://")) wire = "https://" + wire.substr(8);
  return wire;
}

}  // namespace

class PastedLinksTest final : public WindowTest {
  Q_OBJECT

 private slots:
  void pageThreeAsksForTheAddressesAPersonSees() {
    window_->tabs()->setCurrentIndex(2);
    for (const PastedText& row : PastedTexts()) {
      ClearRequests();
      SetTextOf(*window_, "编辑框_短链接输入", QString::fromStdString(row.text));
      Click(Control<QPushButton>(*window_, "按钮_短链接转长连接"));
      QVERIFY2(WaitForRunToEnd(*window_), row.name);
      std::vector<std::string> want;
      for (const std::string& a : row.addresses) want.push_back(OnTheWire(a));
      // An address pasted twice is asked for once; it still gets both lines.
      std::sort(want.begin(), want.end());
      want.erase(std::unique(want.begin(), want.end()), want.end());
      QVERIFY2(Asked() == want, row.name);
      const QStringList lines = TextOf(*window_, "编辑框_长链接结果").split(QStringLiteral("\r\n"));
      QVERIFY2(lines.size() == static_cast<qsizetype>(row.addresses.size()) + 1, row.name);
    }
  }

  void theQueryBoxLooksUpTheFirstAddress() {
    window_->tabs()->setCurrentIndex(0);
    for (const PastedText& row : PastedTexts()) {
      ClearRequests();
      SetTextOf(*window_, "编辑框_查询公众号id", QString::fromStdString(row.text));
      window_->controls().SetControlTextColor("编辑框_查询公众号id", kColorBlack);
      Click(Control<QPushButton>(*window_, "按钮_提取公众号ID"));
      QVERIFY2(WaitForRunToEnd(*window_), row.name);
      QVERIFY2(Asked() == std::vector<std::string>{OnTheWire(row.addresses.front())}, row.name);
      QVERIFY2(TextOf(*window_, "编辑框_查询公众号id") ==
                   QString::fromStdString(row.addresses.front()),
               row.name);
      QVERIFY2(TextOf(*window_, "编辑框_原始ID") == QStringLiteral("gh_fe02be2b2ff0"), row.name);
    }
  }

 private:
  void ClearRequests() {
    tls_->ClearRequests();
    plain_->ClearRequests();
  }

  // Every address asked for, as scheme, host, path and query, sorted.
  std::vector<std::string> Asked() const {
    std::vector<std::string> asked;
    for (const auto& r : tls_->Requests()) asked.push_back("https://mp.weixin.qq.com" + r.target);
    for (const auto& r : plain_->Requests()) asked.push_back("http://mp.weixin.qq.com" + r.target);
    std::sort(asked.begin(), asked.end());
    return asked;
  }

  void beforeWindow() override {
    tls_ = std::make_unique<LoopbackServer>(LoopbackServer::Options{.tls = true});
    plain_ = std::make_unique<LoopbackServer>();
    const auto today = [](const Request&) {
      return Response::Html(PageFixtureUtf8("today_article.html"));
    };
    tls_->SetFallback(today);
    plain_->SetFallback(today);
    routes_ = std::make_unique<EngineRoutes>(std::vector<HostRoute>{
        {"mp.weixin.qq.com:443", *tls_}, {"mp.weixin.qq.com:80", *plain_}});
  }
  void afterWindowClosed() override {
    routes_.reset();
    plain_.reset();
    tls_.reset();
  }

  std::unique_ptr<LoopbackServer> tls_;
  std::unique_ptr<LoopbackServer> plain_;
};

}  // namespace gavrel::testing

QTEST_MAIN(gavrel::testing::PastedLinksTest)
#include "pasted_links_test.moc"
