// cli/watch_command.cpp
#include "cli/watch_command.h"

#include <cstdio>
#include <ctime>

#include "cli/exchange_log.h"
#include "cli/interrupt.h"
#include "cli/messages.h"
#include "cli/output_sink.h"
#include "cli/problem_text.h"
#include "cli/program.h"
#include "cli/store_output.h"
#include "cli/wall_clock.h"
#include "history/atom_feed.h"
#include "history/data_folder.h"
#include "history/history_store.h"
#include "history/watch_check.h"
#include "lookups/lookups.h"
#include "text/codepage.h"

namespace gavrel::cli {
namespace {

constexpr int kSomeFailed = 1;
constexpr int kBlocked = 3;
constexpr int kOutputError = 4;
constexpr int kHistoryError = 5;
constexpr const char* kSogou = history::kSogouService;
constexpr const char* kWatchTool = history::kWatchTool;

// The prefix, message and newline go out in one fputs and are flushed at once, so each notice
// reaches standard error whole and before any later output.
void Tell(const std::string& message) {
  std::fputs(("gavrel-cli: " + message + "\n").c_str(), stderr);
  std::fflush(stderr);
}

void TellHistoryProblem(Language l, HistoryStep step, const history::HistoryStore& store) {
  Tell(HistoryProblemText(l, step, store, history::DefaultHistoryPath()));
}

// seconds since 1970 as the local clock shows it: "14:05".
std::string LocalClock(std::int64_t at) {
  const std::time_t t = static_cast<std::time_t>(at);
  // The program's one thread asks for the local time.
  const std::tm* local = std::localtime(&t);
  // The buffer stays empty when localtime fails, so the caller then gets an empty string. The
  // date-and-minutes format fills 16 of its 32 bytes.
  char text[32] = "";
  if (local != nullptr) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", local);
  return text;
}

std::string Minutes(Language l, std::int64_t seconds) {
  // Rounds up to whole minutes: 60 seconds reads as 1 and 61 as 2, so the wait shown is never
  // shorter than the real one.
  return Say(l, Message::kMinutes, {std::to_string((seconds + 59) / 60)});
}

// Changes the list one account at a time, stamping each addition with the current time. The first
// failing write ends the loop with status 5, and the accounts before it stay changed. changed
// tells a real change from a no-op, and that choice picks the message.
int EditList(Language l, const StoreOptions& o, history::HistoryStore& store) {
  const bool adding = o.command == StoreCommand::kWatchAdd;
  for (const std::string& account : o.accounts) {
    bool changed = false;
    const bool ok = adding ? store.AddWatch(account, NowSeconds(), &changed)
                           : store.RemoveWatch(account, &changed);
    if (!ok) {
      TellHistoryProblem(l, HistoryStep::kWrite, store);
      return kHistoryError;
    }
    if (!o.common.quiet) {
      const Message said = adding ? (changed ? Message::kNowWatched : Message::kWatchedAlready)
                                  : (changed ? Message::kNoLongerWatched : Message::kWasNotWatched);
      Tell(Say(l, said, {Quoted(account)}));
    }
  }
  return 0;
}

// A feed entry for a kept watch record: titled by its title (its link when
// it has none), written by its nickname (the watched name when none).
history::FeedEntry FeedEntryOf(const history::LookupRecord& r) {
  history::FeedEntry entry;
  entry.id = r.permanentLink;
  entry.title = r.title.empty() ? r.permanentLink : r.title;
  entry.link = r.permanentLink;
  entry.summary = r.summary;
  entry.author = r.nickname.empty() ? r.input : r.nickname;
  entry.updated = r.checkedAt;
  return entry;
}

int ListWatched(Language l, const StoreOptions& o, history::HistoryStore& store) {
  const auto list = store.WatchList();
  if (!list) {
    TellHistoryProblem(l, HistoryStep::kRead, store);
    return kHistoryError;
  }
  OutputSink sink;
  const std::string& file = o.common.outputFile;
  // An empty name or "-" opens no file. A named file is created, and a failure to create it ends
  // the command before anything is written.
  if (!file.empty() && file != "-" && !sink.OpenFile(file, OutputSink::Mode::kCreate, 0)) {
    Tell(FileProblemText(l, sink.Problem()));
    return kOutputError;
  }
  const RecordFormat format = ChosenFormat(o.common);
  const RecordFormatOptions options{.bom = o.common.bom, .csvProtect = o.common.csvProtect};
  // After the first failed write the && skips the later ones, but Close still runs before the
  // failure is reported.
  bool written = sink.Write(RowsHeader(format, WatchColumns(), options));
  for (const auto& account : *list) {
    written = written && sink.Write(Row(format, WatchColumns(), WatchFields(account), options));
  }
  if (!sink.Close() || !written) {
    Tell(FileProblemText(l, sink.Problem()));
    return kOutputError;
  }
  return 0;
}

// The feed of the newest articles watching found, from the history.
bool WriteFeed(Language l, const std::string& path, history::HistoryStore& store,
               std::int64_t now) {
  // Only kept watch records that succeeded are taken, at most kFeedEntries of them. A store read
  // failure leaves the feed file untouched.
  const auto found = store.Find(
      {.statuses = {"ok"}, .tool = kWatchTool, .limit = kFeedEntries});
  if (!found) {
    TellHistoryProblem(l, HistoryStep::kRead, store);
    return false;
  }
  history::Feed feed;
  feed.id = "tag:gavrel.example,2026:watch";
  feed.title = "Gavrel: new articles of watched accounts";
  feed.updated = now;
  for (const auto& r : *found) {
    feed.entries.push_back(FeedEntryOf(r));
  }
  std::string error;
  // WriteAtomFile replaces the file whole or not at all, so a failure here leaves any earlier feed
  // in place.
  if (!history::WriteAtomFile(path, feed, &error)) {
    Tell(Say(l, Message::kFeedCannotWrite, {Quoted(path)}));
    return false;
  }
  return true;
}

// A name for a file made of an original ID: its letters, digits, "_" and
// "-" ("gh_7e3a91c0d5b2"), anything else as "_".
std::string FeedFileName(const std::string& originalId) {
  std::string name;
  for (const char c : originalId) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-';
    // Each byte is judged alone, so a multi-byte UTF-8 character becomes one "_" per byte.
    name += plain ? c : '_';
  }
  return name + ".xml";
}

// One feed per watched account, in dir, named by the account's original ID
// (from its newest watched article; an account without one yet gets no
// feed): the newest articles watching found of that account.
bool WriteAccountFeeds(Language l, const std::string& dir, history::HistoryStore& store,
                       std::int64_t now) {
  const auto list = store.WatchList();
  if (!list) {
    TellHistoryProblem(l, HistoryStep::kRead, store);
    return false;
  }
  std::string error;
  // Asking for the parent folders of a file inside dir creates dir itself and the folders above
  // it; no feed.xml is written.
  if (!history::MakeParentFolders(dir + "/feed.xml", &error)) {
    Tell(Say(l, Message::kFolderCannotMake, {Quoted(dir)}));
    return false;
  }
  for (const history::WatchedAccount& watched : *list) {
    history::Feed feed;
    std::string originalId;
    // Every account scans all kept watch records. The callback returns true to go on, so other
    // accounts' records are passed over. It returns false once the feed holds kFeedEntries, which
    // stops the scan.
    const bool read = store.ForEach(
        {.statuses = {"ok"}, .tool = kWatchTool}, [&](const history::LookupRecord& r) {
          if (r.input != watched.account) return true;
          // The first matching record the scan meets gives the original ID, which names both the
          // feed's id and its file.
          if (originalId.empty()) originalId = r.originalId;
          feed.entries.push_back(FeedEntryOf(r));
          return feed.entries.size() < kFeedEntries;
        });
    if (!read) {
      TellHistoryProblem(l, HistoryStep::kRead, store);
      return false;
    }
    // No record matched this account, so there is no original ID and no feed; the loop moves to
    // the next account.
    if (originalId.empty()) continue;
    feed.id = "tag:gavrel.example,2026:watch:" + originalId;
    feed.title = "Gavrel: new articles of " +
                 (watched.nickname.empty() ? watched.account : watched.nickname);
    feed.updated = now;
    const std::string path = dir + "/" + FeedFileName(originalId);
    if (!history::WriteAtomFile(path, feed, &error)) {
      Tell(Say(l, Message::kFeedCannotWrite, {Quoted(path)}));
      return false;
    }
  }
  return true;
}

// The steps run in this order: back-off, list, output file, network. A blocked run therefore
// creates no output file, and an unwritable output asks Sogou nothing. Rows are written as each
// account is checked, and the feeds are written after the sink is closed.
int RunChecks(Language l, const StoreOptions& o, history::HistoryStore& store) {
  // Nothing is asked while a back-off is in force; an empty list asks
  // nothing either, and opens no output.
  if (const auto backoff = store.BackoffOf(kSogou); !backoff) {
    TellHistoryProblem(l, HistoryStep::kRead, store);
    return kHistoryError;
  } else if (NowSeconds() < backoff->blockedUntil) {
    const std::int64_t started = NowSeconds();
    Tell(Say(l, Message::kBackingOff,
             {LocalClock(backoff->blockedUntil), Minutes(l, backoff->blockedUntil - started)}));
    return kBlocked;
  }
  if (const auto list = store.WatchList(); !list) {
    TellHistoryProblem(l, HistoryStep::kRead, store);
    return kHistoryError;
  } else if (list->empty()) {
    if (!o.common.quiet) Tell(Say(l, Message::kNothingWatched));
    return 0;
  }

  OutputSink sink;
  const std::string& file = o.common.outputFile;
  if (!file.empty() && file != "-" && !sink.OpenFile(file, OutputSink::Mode::kCreate, 0)) {
    // No account has been checked yet, so the message says nothing was asked.
    Tell(Say(l, Message::kNothingAsked, {FileProblemText(l, sink.Problem())}));
    return kOutputError;
  }
  const RecordFormat format = ChosenFormat(o.common);
  const RecordFormatOptions options{.bom = o.common.bom, .csvProtect = o.common.csvProtect};
  // The header goes out before any check, so a run that finds nothing new still leaves a
  // header-only output.
  bool written = sink.Write(RowsHeader(format, HistoryColumns(), options));

  const std::atomic<bool>& cancel = InstallInterruptHandlers();
  FetchSettings settings;
  settings.timeoutSeconds = o.common.timeoutSeconds;
  settings.proxy = o.common.proxy;
  settings.caCertFile = Utf8ToText(o.common.caCertFile);
  for (const std::string& route : o.common.connectTo) settings.connectTo.push_back(route);
  settings.userAgent = Utf8ToText(o.common.userAgent);
  settings.cancel = &cancel;
  // With --verbose, each exchange event is printed to standard error and flushed, so it stays in
  // order with the notices from Tell.
  if (o.common.verbose) {
    settings.observer = [l](const ExchangeEvent& event) {
      std::fputs(ExchangeLine(event, l).c_str(), stderr);
      std::fflush(stderr);
    };
  }

  // The interval falls back to kDefaultIntervalSeconds. The clock is passed as a function, so
  // pacing follows NowSeconds, GAVREL_TEST_NOW included. For each account the callback receives, a
  // new article becomes a row; an account without one gets a notice unless quiet is set.
  const history::WatchCheck run = history::CheckWatchedAccounts(
      store, settings, o.common.intervalSeconds.value_or(kDefaultIntervalSeconds),
      [] { return NowSeconds(); },
      [&](const history::WatchChecked& checked) {
        if (checked.article) {
          written = written &&
                    sink.Write(Row(format, HistoryColumns(), HistoryFields(*checked.article), options));
        } else if (checked.noArticle && !o.common.quiet) {
          Tell(Say(l, Message::kNoLatestArticle,
                   {Quoted(checked.account.account), checked.account.lastStatus}));
        }
      });
  using End = history::WatchCheck::End;
  if (run.end == End::kBlocked) {
    Tell(Say(l, Message::kBlockedNow,
             {Quoted(run.blockedAt), LocalClock(run.backoff.blockedUntil),
              Minutes(l, run.backoff.waitSeconds)}));
  }
  // The check stopped at a read or a write of the store, which holds why.
  if (run.end == End::kHistoryFailed) TellHistoryProblem(l, HistoryStep::kUse, store);
  // The sink is closed before the feeds are written, so the rows are complete whatever the feeds
  // do.
  const bool closed = sink.Close();
  bool feedFailed = false;
  // The feeds are skipped only when the store failed; a blocked or cancelled run still rewrites
  // them from what the history holds.
  if (run.end != End::kHistoryFailed) {
    if (!o.feedFile.empty()) feedFailed = !WriteFeed(l, o.feedFile, store, NowSeconds());
    if (!o.feedDir.empty() && !WriteAccountFeeds(l, o.feedDir, store, NowSeconds())) {
      feedFailed = true;
    }
  }
  if (!written || !closed) Tell(FileProblemText(l, sink.Problem()));
  // The summary is shown only for a run that finished. The no-article clause is added only when
  // that count is above zero.
  if (!o.common.quiet && run.end == End::kDone) {
    Tell(Say(l, Message::kWatchSummary, {std::to_string(run.watched), std::to_string(run.fresh)}) +
         (run.noArticle > 0
              ? Say(l, Message::kWatchSummaryNoArticle, {std::to_string(run.noArticle)})
              : std::string()));
  }
  // How the run ended outranks output problems. Cancelled gives 128 plus the signal, or 2 when the
  // signal is unknown (so 143 for signal 15, 130 otherwise). A store failure gives 5, and blocked
  // or backing off gives 3. Only a finished run can return 4 for an output or feed failure, and 1
  // when some account had no article.
  switch (run.end) {
    case End::kCancelled: return 128 + (InterruptSignal() > 0 ? InterruptSignal() : 2);
    case End::kHistoryFailed: return kHistoryError;
    case End::kBlocked:
    case End::kBackingOff: return kBlocked;
    case End::kDone: break;
  }
  if (!written || !closed || feedFailed) return kOutputError;
  return run.noArticle > 0 ? kSomeFailed : 0;
}

}  // namespace

// Every watch subcommand needs the store, so an unopenable history file exits with 5 before any
// dispatch. kHistory is not a watch command and falls through to the usage status 2.
int RunWatchCommand(const StoreOptions& o) {
  const Language l = UserLanguage();
  history::HistoryStore store;
  if (!store.Open(history::DefaultHistoryPath())) {
    TellHistoryProblem(l, HistoryStep::kOpen, store);
    return kHistoryError;
  }
  switch (o.command) {
    case StoreCommand::kWatchAdd:
    case StoreCommand::kWatchRemove: return EditList(l, o, store);
    case StoreCommand::kWatchList: return ListWatched(l, o, store);
    case StoreCommand::kWatchRun: return RunChecks(l, o, store);
    case StoreCommand::kHistory: break;
  }
  return 2;
}

}  // namespace gavrel::cli
