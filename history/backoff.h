// history/backoff.h
//
// How long to leave a service alone after it blocked us: 15 minutes after
// the first block, doubling with each block that follows without a success
// in between, never more than 3 hours. The state itself is kept in the
// history file (HistoryStore::NoteBlocked), so that a program started by a
// timer every hour keeps the rule across runs.
// Example: NextBackoffSeconds(0) == 900; NextBackoffSeconds(900) == 1800;
//          NextBackoffSeconds(7200) == 10800
#pragma once

#include <algorithm>
#include <cstdint>

namespace gavrel::history {

inline constexpr std::int64_t kFirstBackoffSeconds = 15 * 60;
inline constexpr std::int64_t kLongestBackoffSeconds = 3 * 60 * 60;

// The wait after a block, given the wait that the previous block set (0 or
// less: there was none, or a success came in between).
[[nodiscard]] constexpr std::int64_t NextBackoffSeconds(std::int64_t previousWaitSeconds) {
  if (previousWaitSeconds <= 0) return kFirstBackoffSeconds;
  if (previousWaitSeconds >= kLongestBackoffSeconds / 2) return kLongestBackoffSeconds;
  return std::min(previousWaitSeconds * 2, kLongestBackoffSeconds);
}

}  // namespace gavrel::history
