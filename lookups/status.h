// lookups/status.h
//
// How a tool's run on one input ended, named once for every caller: the
// window turns a status into its notice, the command-line program into the
// status column of its records.
// Example: LookupStatusName(LookupStatus::kDeleted) == "deleted"
#pragma once

#include <string_view>

#include "pages/article_page.h"
#include "text/types.h"

namespace gavrel {

enum class LookupStatus {
  kOk,
  kNotFound,          // an answer came, but it gave no original ID / no link
  kDeleted,
  kViolation,
  kUnavailable,
  kExpired,
  kComplaint,
  kMigrated,          // and the new page could not be read either
  kAccountBlocked,
  kSendFailed,
  kSystemError,
  kTooFrequent,       // a block: stop a batch
  kVerificationWall,  // a block: stop a batch
  kNotArticle,
  kNoAccount,         // the search found no account
  kAntiSpider,        // Sogou asks for a captcha: a block
  kBadAddress,        // the input is no address the engine can ask for
  kNetworkFailure,    // the page could not be fetched; the detail says why
  kCancelled,
};

// Stable machine name: "ok", "not_found", "deleted", "violation",
// "unavailable", "expired", "complaint", "migrated", "account_blocked",
// "send_failed", "system_error", "too_frequent", "verification_wall",
// "not_article", "no_account", "anti_spider", "bad_address", "network_failure",
// "cancelled".
[[nodiscard]] std::string_view LookupStatusName(LookupStatus status);

// The status of a page of the given kind (kArticle gives kOk).
[[nodiscard]] LookupStatus StatusOfPage(PageKind kind);

// True for the states that mean "the service wants a human": the
// verification wall, "too frequent" and Sogou's anti-spider page. A batch
// stops on them instead of hammering on.
[[nodiscard]] bool IsBlock(LookupStatus status);

// True for the statuses that say nothing lasting about the input: a network
// failure of any kind, the service's system error, a block (IsBlock) and a
// cancel. Such an input is not done; asking again later may give an answer.
// Every other status is final: asking again gives the same.
[[nodiscard]] bool IsTransient(LookupStatus status);

// The user's notice for a status, in the program's code page, e.g.
// "该文章已被发布者删除"; "" for kOk. kNetworkFailure gives "网络连接失败"
// (callers with a FetchResult use FetchFailureNotice for the cause).
[[nodiscard]] Text StatusNotice(LookupStatus status);

}  // namespace gavrel
