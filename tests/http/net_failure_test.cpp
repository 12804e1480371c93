// The failure kinds' phrases reach the window and the command line in the
// program's code page: the bytes below are GBK, written out independently
// of the conversion. The cancel message comes with them.
#include <gtest/gtest.h>

#include "http/messages.h"
#include "http/net_failure.h"

namespace gavrel {
namespace {

TEST(NetFailureText, GbkBytes) {
  struct Case {
    NetFailure failure;
    const char* want;
  };
  const Case cases[] = {
      {NetFailure::kNone, ""},
      {NetFailure::kRefused, "\xC1\xAC\xBD\xD3\xB1\xBB\xBE\xDC\xBE\xF8"},       // 连接被拒绝
      {NetFailure::kNameLookup, "\xD3\xF2\xC3\xFB\xBD\xE2\xCE\xF6\xCA\xA7\xB0\xDC"},  // 域名解析失败
      {NetFailure::kCertificate, "\xD6\xA4\xCA\xE9\xD0\xA3\xD1\xE9\xCA\xA7\xB0\xDC"},  // 证书校验失败
      {NetFailure::kTimeout, "\xB3\xAC\xCA\xB1"},                                      // 超时
      {NetFailure::kCancelled, "\xD2\xD1\xC8\xA1\xCF\xFB"},                            // 已取消
      {NetFailure::kProxy,
       "\xB4\xFA\xC0\xED\xB7\xFE\xCE\xF1\xC6\xF7\xBE\xDC\xBE\xF8\xC1\xAC\xBD\xD3"},  // 代理服务器拒绝连接
      {NetFailure::kTls, "\xB0\xB2\xC8\xAB\xC1\xAC\xBD\xD3\xCA\xA7\xB0\xDC"},         // 安全连接失败
      {NetFailure::kOther, "\xCD\xF8\xC2\xE7\xB4\xED\xCE\xF3"},                        // 网络错误
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.failure));
    EXPECT_EQ(NetFailureText(c.failure), c.want);
  }
}

TEST(EngineMessage, Cancelled) {
  // "714 请求已取消!"
  EXPECT_EQ(EngineMessage(EngineFailure::kCancelled),
            "714 \xC7\xEB\xC7\xF3\xD2\xD1\xC8\xA1\xCF\xFB!");
}

}  // namespace
}  // namespace gavrel
