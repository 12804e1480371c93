// history/watch_check.h
//
// One check of every watched account (HistoryStore's watch list) through
// Sogou's account search, as gavrel-cli's `watch run` and the window's
// 立即检查 make it: the accounts in the order they were added, one search
// each (the latest-article lookup), paced per host as a batch is, with one
// session carrying Sogou's cookies from one search to the next. An account
// whose latest article (its permanent link, else its link) differs from the
// one the last check saw has a new article: it is kept in the history
// (tool "watch", status "ok") together with what the check found, in one
// transaction.
//
// Sogou's anti-spider page stops the check and starts the back-off kept in
// the history (history/backoff.h); while a back-off is in force the check
// asks nothing. Any answer but a network failure ends the back-off.
// Example:
//   WatchCheck run = CheckWatchedAccounts(store, settings, interval, now,
//                                         [&](const WatchChecked& c) { Show(c); });
//   if (run.blockedUntil > 0) SayWhen(run.blockedUntil);
//
// Threads: any one thread, with the store it was given.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "history/history_store.h"
#include "lookups/fetch.h"
#include "lookups/status.h"

namespace gavrel::history {

// The tool name of a watched article's record, and the back-off's service.
inline constexpr char kWatchTool[] = "watch";
inline constexpr char kSogouService[] = "sogou";

// What the check of one account found.
struct WatchChecked {
  WatchedAccount account;                 // as saved after the check
  LookupStatus status = LookupStatus::kNotFound;
  std::optional<LookupRecord> article{};  // the new article, as kept; none when not new
  bool noArticle = false;                 // the search gave no latest article
};

struct WatchCheck {
  enum class End {
    kDone,         // every account checked
    kBackingOff,   // a back-off was in force: nothing was asked
    kBlocked,      // Sogou blocked this check; a new back-off started
    kCancelled,    // the cancel flag stopped it
    kHistoryFailed // the history could not be read or written (error says why)
  };
  End end = End::kDone;
  std::size_t watched = 0;    // accounts on the list
  std::size_t checked = 0;    // accounts whose check was saved
  std::size_t fresh = 0;      // of them, with a new article
  std::size_t noArticle = 0;  // of them, without a latest article
  std::string blockedAt;      // kBlocked: the account Sogou blocked at
  Backoff backoff{};          // kBackingOff, kBlocked: the back-off in force
  std::string error;          // kHistoryFailed: why, in plain words
};

// Checks every watched account once. settings: the fetch settings (time-out,
// proxy, routes, cancel flag); their session and beforeRequest are replaced
// by the check's own. intervalSeconds: the pause between two requests to
// one host. now: the clock (seconds since 1970), asked after each search.
// each: told of every account checked, as soon as it is saved (may be empty).
[[nodiscard]] WatchCheck CheckWatchedAccounts(HistoryStore& store, FetchSettings settings,
                                              double intervalSeconds,
                                              const std::function<std::int64_t()>& now,
                                              const std::function<void(const WatchChecked&)>& each);

}  // namespace gavrel::history
