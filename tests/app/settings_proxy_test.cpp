// A proxy set in the 设置 dialog carries the tools' requests: a real lookup
// through the window goes through a tunnelling proxy on 127.0.0.1 (counted
// on the proxy) to the loopback HTTPS server that answers for
// mp.weixin.qq.com; with the proxy box emptied again, it goes direct.
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>

#include <memory>
#include <string>

#include "app/settings_dialog.h"
#include "tests/support/loopback_server.h"
#include "tests/support/tunnel_proxy.h"
#include "text/codepage.h"
#include "window_fixture.h"

using namespace gavrel;
using namespace gavrel::testing;

namespace {

// Served at /s/full. The user_name value is what a successful lookup must put in 编辑框_原始ID, whether
// the request goes through the proxy or direct.
constexpr char kPage[] =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\">\n"
    "<meta property=\"og:title\" content=\"窗边的一盆绿萝\" />\n"
    "</head><body>\n"
    "<strong class=\"profile_nickname\">青禾札记</strong>\n"
    "<script>\n"
    "var user_name = \"gh_5a0e2d9b7c31\";\n"
    "var msg_desc = \"浇水、晒太阳，和它一起过冬。\";\n"
    "</script></body></html>\n";

}  // namespace

class SettingsProxyTest final : public WindowTest {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Test mode moves QSettings to a test location; clearing it keeps values saved by an earlier
    // run out of the dialog.
    QStandardPaths::setTestModeEnabled(true);  // never the user's own settings
    QSettings().clear();
  }

  void aLookupGoesThroughTheProxySetInTheDialog() {
    struct Step {
      const char* name;
      bool throughProxy;
      // Total tunnels the proxy must have opened after this step, counting earlier steps.
      int tunnelsAfter;
    };
    // Traced: step one goes through the proxy, so the tunnel count goes from 0 to 1 and server
    // requests to 1; step two goes direct, so tunnels stay at 1 while requests reach 2.
    const Step steps[] = {
        {"the proxy set", true, 1},
        {"the proxy box emptied", false, 1},
    };
    // Server requests expected so far; each step adds exactly one.
    std::size_t requests = 0;
    for (const Step& step : steps) {
      const QString proxy = step.throughProxy
                                ? QStringLiteral("127.0.0.1:%1").arg(proxy_->Port())
                                : QString();
      SetProxyInTheDialog(proxy);
      // The text typed in the dialog must be what the fetch settings hold before the lookup runs.
      QCOMPARE(QString::fromStdString(TextToUtf8(window_->fetchSettings().proxy)), proxy);

      SetTextOf(*window_, "编辑框_原始ID", QString());
      // The dialog has just closed, so the window is made active again before the clicks and
      // typing.
      window_->activateWindow();
      QTRY_VERIFY(window_->isActiveWindow());
      Click(Control(*window_, "编辑框_查询公众号id"));
      // Selecting all lets the typed address replace whatever the box holds.
      Control<QLineEdit>(*window_, "编辑框_查询公众号id")->selectAll();
      TypeText(QStringLiteral("https://mp.weixin.qq.com/s/full"));
      Click(Control(*window_, "按钮_提取公众号ID"));
      QVERIFY(WaitForRunToEnd(*window_));

      QVERIFY2(TextOf(*window_, "编辑框_原始ID") == QStringLiteral("gh_5a0e2d9b7c31"),
               qPrintable(QString::fromUtf8(step.name) + QStringLiteral(": ") +
                          TextOf(*window_, "编辑框_查询公众号id") + QStringLiteral(" / ") +
                          TextOf(*window_, "透明标签1") + QStringLiteral(" / tunnels ") +
                          QString::number(proxy_->TunnelCount())));
      QVERIFY2(proxy_->TunnelCount() == step.tunnelsAfter, step.name);
      QVERIFY2(server_->RequestCount() == ++requests, step.name);
    }
  }

 private:
  // Opens 设置, waits for the dialog, fills three fields, confirms with OK, and waits until the
  // dialog is gone.
  void SetProxyInTheDialog(const QString& proxy) {
    Click(Control(*window_, "按钮_设置"));
    QVERIFY(QTest::qWaitFor([this] {
      const auto* dialog = window_->findChild<SettingsDialog*>();
      return dialog != nullptr && dialog->isVisible();
    }));
    auto* dialog = window_->findChild<SettingsDialog*>();
    dialog->findChild<QLineEdit*>(QStringLiteral("编辑框_代理"))->setText(proxy);
    // An interval of 0 and the standard fetch timeout keep the settings from slowing the lookup.
    dialog->findChild<QDoubleSpinBox*>(QStringLiteral("数值框_间隔"))->setValue(0);
    dialog->findChild<QSpinBox*>(QStringLiteral("数值框_超时"))->setValue(kFetchTimeoutSeconds);
    auto* box = dialog->findChild<QDialogButtonBox*>();
    Click(box->button(QDialogButtonBox::Ok));
    // Waiting until no SettingsDialog child remains ensures the next call finds a fresh dialog
    // rather than this one.
    QTRY_VERIFY(window_->findChild<SettingsDialog*>() == nullptr);
  }

  void beforeWindow() override {
    server_ = std::make_unique<LoopbackServer>(LoopbackServer::Options{.tls = true});
    server_->RoutePath("/s/full", Response::Html(kPage, "utf-8"));
    // The proxy forwards each tunnel to the loopback server's port.
    proxy_ = std::make_unique<TunnelProxy>(server_->Port());
    routes_ = std::make_unique<EngineRoutes>(
        std::vector<HostRoute>{{"mp.weixin.qq.com:443", *server_}});
  }
  // Torn down in reverse order: the routes refer to server_, and the proxy forwards to its port,
  // so both go before it.
  void afterWindowClosed() override {
    routes_.reset();
    proxy_.reset();
    server_.reset();
  }

  std::unique_ptr<LoopbackServer> server_;
  std::unique_ptr<TunnelProxy> proxy_;
};

QTEST_MAIN(SettingsProxyTest)
#include "settings_proxy_test.moc"
