// lookups/status.cpp
#include "lookups/status.h"

#include "text/codepage.h"

namespace gavrel {

// Each enumerator has its own name, and records store these names, so renaming one changes what
// earlier output means.
std::string_view LookupStatusName(LookupStatus status) {
  switch (status) {
    case LookupStatus::kOk: return "ok";
    case LookupStatus::kNotFound: return "not_found";
    case LookupStatus::kDeleted: return "deleted";
    case LookupStatus::kViolation: return "violation";
    case LookupStatus::kUnavailable: return "unavailable";
    case LookupStatus::kExpired: return "expired";
    case LookupStatus::kComplaint: return "complaint";
    case LookupStatus::kMigrated: return "migrated";
    case LookupStatus::kAccountBlocked: return "account_blocked";
    case LookupStatus::kSendFailed: return "send_failed";
    case LookupStatus::kSystemError: return "system_error";
    case LookupStatus::kTooFrequent: return "too_frequent";
    case LookupStatus::kVerificationWall: return "verification_wall";
    case LookupStatus::kNotArticle: return "not_article";
    case LookupStatus::kNoAccount: return "no_account";
    case LookupStatus::kAntiSpider: return "anti_spider";
    case LookupStatus::kBadAddress: return "bad_address";
    case LookupStatus::kNetworkFailure: return "network_failure";
    case LookupStatus::kCancelled: return "cancelled";
  }
  // Reached only for a value outside the listed enumerators, which is then named like kNotFound.
  return "not_found";
}

// No page kind gives kNotFound, kNoAccount, kAntiSpider, kBadAddress, kNetworkFailure or
// kCancelled. Those come from the fetch or search steps, not from reading a page.
LookupStatus StatusOfPage(PageKind kind) {
  switch (kind) {
    case PageKind::kArticle: return LookupStatus::kOk;
    case PageKind::kDeleted: return LookupStatus::kDeleted;
    case PageKind::kViolation: return LookupStatus::kViolation;
    case PageKind::kUnavailable: return LookupStatus::kUnavailable;
    case PageKind::kExpired: return LookupStatus::kExpired;
    case PageKind::kComplaint: return LookupStatus::kComplaint;
    case PageKind::kMigrated: return LookupStatus::kMigrated;
    case PageKind::kAccountBlocked: return LookupStatus::kAccountBlocked;
    case PageKind::kSendFailed: return LookupStatus::kSendFailed;
    case PageKind::kSystemError: return LookupStatus::kSystemError;
    case PageKind::kTooFrequent: return LookupStatus::kTooFrequent;
    case PageKind::kVerificationWall: return LookupStatus::kVerificationWall;
    case PageKind::kNotArticle: return LookupStatus::kNotArticle;
  }
  // A kind missing from the switch is reported as not an article.
  return LookupStatus::kNotArticle;
}

// Exactly three statuses stop a batch. Adding a new blocking status means listing it here, and
// IsTransient then follows on its own.
bool IsBlock(LookupStatus status) {
  return status == LookupStatus::kTooFrequent || status == LookupStatus::kVerificationWall ||
         status == LookupStatus::kAntiSpider;
}

// Six statuses are transient: the three blocks, network failure, system error and cancel.
// kNotFound, kBadAddress and every page verdict are final.
bool IsTransient(LookupStatus status) {
  return IsBlock(status) || status == LookupStatus::kNetworkFailure ||
         status == LookupStatus::kSystemError || status == LookupStatus::kCancelled;
}

// Each call converts the UTF-8 literal into the program's code page, so the result is a new Text
// every time.
Text StatusNotice(LookupStatus status) {
  switch (status) {
    case LookupStatus::kOk: return {};
    // These three share one notice, so the user cannot tell a wrong link from a page that is no
    // article.
    case LookupStatus::kNotFound:
    case LookupStatus::kBadAddress:
    case LookupStatus::kNotArticle: return Utf8ToText(u8"未获得原始ID，请确认微信链接是否正确");
    case LookupStatus::kDeleted: return Utf8ToText(u8"该文章已被发布者删除");
    case LookupStatus::kViolation: return Utf8ToText(u8"该内容因违规无法查看");
    case LookupStatus::kUnavailable: return Utf8ToText(u8"该内容暂时无法查看，请稍后再试");
    case LookupStatus::kExpired: return Utf8ToText(u8"链接已过期");
    case LookupStatus::kComplaint: return Utf8ToText(u8"该内容被投诉涉嫌侵权，无法查看");
    case LookupStatus::kMigrated: return Utf8ToText(u8"该公众号已迁移，迁移后的文章也无法打开");
    case LookupStatus::kAccountBlocked: return Utf8ToText(u8"该公众号已被屏蔽、注销或正在迁移");
    case LookupStatus::kSendFailed: return Utf8ToText(u8"该内容发送失败，无法查看");
    case LookupStatus::kSystemError: return Utf8ToText(u8"微信页面出错，请稍后再试");
    case LookupStatus::kTooFrequent: return Utf8ToText(u8"访问过于频繁，请稍后再试");
    case LookupStatus::kVerificationWall:
      return Utf8ToText(u8"微信要求验证（环境异常），请在浏览器中打开链接完成验证后再试");
    case LookupStatus::kNoAccount: return Utf8ToText(u8"未找到公众号，请在微信手动查询");
    case LookupStatus::kAntiSpider:
      return Utf8ToText(u8"搜狗要求验证，请在浏览器中打开 weixin.sogou.com 完成验证后再试");
    case LookupStatus::kNetworkFailure: return Utf8ToText(u8"网络连接失败");
    case LookupStatus::kCancelled: return Utf8ToText(u8"已取消");
  }
  // Reached only for a value outside the enumerators, which shows no notice, like kOk.
  return {};
}

}  // namespace gavrel
