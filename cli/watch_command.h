// cli/watch_command.h
//
// `gavrel-cli watch`: the accounts the user follows, kept in the history
// file. add and remove change the list, list shows it, and run checks each
// account once through the Sogou search (the latest-article lookup, paced
// per host as the batch commands are, with one session carrying Sogou's
// cookies from one search to the next) and reports the accounts whose
// latest article is new since the last check: each new article is kept in
// the history (tool "watch") and written as a row to standard output or
// -o FILE; --feed FILE writes an Atom feed of the newest articles found by
// watching, and --feed-dir DIR one feed per watched account, DIR/<original
// ID>.xml (an account whose article was never found has none yet).
//
// Sogou's anti-spider page stops the run and starts a back-off kept in the
// history file (15 minutes, doubling while still blocked, at most 3 hours):
// a run during the back-off asks Sogou nothing and says when to try again,
// so a timer that starts a run every hour does the right thing.
//
// What this cannot do: Sogou shows one latest article per account, so of
// several articles posted between two checks only the newest is seen; and
// checking more often than a few times a day gets blocked.
// Example: return RunWatchCommand(options);
#pragma once

#include "cli/store_program.h"

namespace gavrel::cli {

// How many of the newest watched articles a feed holds.
inline constexpr std::size_t kFeedEntries = 50;

// Exit status: 0 all well, 1 some account was not found or could not be
// checked, 3 blocked (now or by a back-off in force), 4 the output or the
// feed could not be written, 5 the history file cannot be used, 128 + the
// signal when interrupted.
[[nodiscard]] int RunWatchCommand(const StoreOptions& options);

}  // namespace gavrel::cli
