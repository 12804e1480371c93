// history/watch_check.cpp
#include "history/watch_check.h"

#include "http/web_session.h"
#include "lookups/batch_pacer.h"
#include "lookups/lookups.h"
#include "text/codepage.h"

namespace gavrel::history {
namespace {

// The record of a new article, with every value the search gave.
LookupRecord NewArticle(const WatchedAccount& checked, const LatestArticle& got,
                        const std::string& key, std::int64_t now) {
  // The title is the one the caller has just stored in lastTitle. permanentLink holds the key (the
  // permanent link, else the link), while values below keep both links as the search gave them.
  LookupRecord article{.checkedAt = now,
                       .tool = kWatchTool,
                       .input = checked.account,
                       .status = "ok",
                       .originalId = TextToUtf8(got.originalId),
                       .wechatNumber = checked.wechatNumber,
                       .nickname = checked.nickname,
                       .title = checked.lastTitle,
                       .summary = TextToUtf8(got.summary),
                       .permanentLink = key,
                       .values = {}};
  // values is filled after the fields, so it repeats the record's own converted texts instead of
  // converting them again.
  article.values = {{"nickname", article.nickname},
                    {"wechat_number", article.wechatNumber},
                    {"original_id", article.originalId},
                    {"title", article.title},
                    {"summary", article.summary},
                    {"link", TextToUtf8(got.link)},
                    {"permanent_link", TextToUtf8(got.permanentLink)}};
  return article;
}

}  // namespace

WatchCheck CheckWatchedAccounts(HistoryStore& store, FetchSettings settings,
                                double intervalSeconds, const std::function<std::int64_t()>& now,
                                const std::function<void(const WatchChecked&)>& each) {
  WatchCheck run;
  // Returns the counts so far together with the store's error. Accounts saved before a failure
  // stay saved.
  const auto failed = [&] {
    run.end = WatchCheck::End::kHistoryFailed;
    run.error = store.Error();
    return run;
  };
  const auto backoff = store.BackoffOf(kSogouService);
  if (!backoff) return failed();
  // Example: with blockedUntil 1000, a clock reading 999 backs off without asking anything, while
  // 1000 goes ahead.
  if (now() < backoff->blockedUntil) {
    run.end = WatchCheck::End::kBackingOff;
    run.backoff = *backoff;
    return run;
  }
  const auto list = store.WatchList();
  if (!list) return failed();
  run.watched = list->size();

  WebSession session;  // Sogou's cookies go from one search to the next
  Pacer pacer(intervalSeconds, settings.cancel);
  // settings is the caller's copy taken by value, so pointing it at this local session and pacer
  // leaves the caller's settings untouched.
  settings.session = &session;
  settings.beforeRequest = [&pacer](std::string_view address) { return pacer.Wait(address); };
  const auto cancelled = [&] { return settings.cancel != nullptr && settings.cancel->load(); };

  for (const WatchedAccount& watched : *list) {
    const LatestArticle got = FindLatestArticle(Utf8ToText(watched.account), settings);
    pacer.RequestEnded();
    // The clock is read after the search, so the saved times say when the answer came.
    const std::int64_t at = now();
    // Cancellation is checked first, so a cancelled search's account is neither saved nor counted.
    if (got.status == LookupStatus::kCancelled || cancelled()) {
      run.end = WatchCheck::End::kCancelled;
      return run;
    }
    if (IsBlock(got.status)) {
      // The blocked account is not saved, so it is left out of run.checked.
      const auto next = store.NoteBlocked(kSogouService, at);
      if (!next) return failed();
      run.end = WatchCheck::End::kBlocked;
      run.blockedAt = watched.account;
      run.backoff = *next;
      return run;
    }
    // Sogou answered: its back-off is over (a failure to note it only
    // leaves an old back-off that the next block would double).
    if (got.status != LookupStatus::kNetworkFailure) (void)store.NoteUnblocked(kSogouService);

    // Every change goes to this copy, which is what NoteWatchCheck saves and what each is shown.
    WatchChecked checked{.account = watched, .status = got.status};
    WatchedAccount& saved = checked.account;
    saved.lastCheckedAt = at;
    saved.lastStatus = std::string(LookupStatusName(got.status));
    const std::string key = TextToUtf8(got.permanentLink.empty() ? got.link : got.permanentLink);
    // An empty answer keeps the name and number already known.
    if (!got.nickname.empty()) saved.nickname = TextToUtf8(got.nickname);
    if (!got.wechatNumber.empty()) saved.wechatNumber = TextToUtf8(got.wechatNumber);
    // lastKey stays as it was, so the next article found is still compared with the last one seen.
    if (key.empty()) {
      ++run.noArticle;
      checked.noArticle = true;
    } else if (key != watched.lastKey) {
      saved.lastKey = key;
      saved.lastTitle = TextToUtf8(got.title);
      checked.article = NewArticle(saved, got, key, at);
    }
    if (!store.NoteWatchCheck(saved, checked.article ? &*checked.article : nullptr)) {
      return failed();
    }
    ++run.checked;
    // fresh and checked are counted only once the save has succeeded.
    if (checked.article) ++run.fresh;
    if (each) each(checked);
  }
  return run;
}

}  // namespace gavrel::history
