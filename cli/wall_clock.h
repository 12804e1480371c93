// cli/wall_clock.h
//
// The time the history and the watch list go by, in seconds since 1970.
// Tests of the program as a process set GAVREL_TEST_NOW to a number of
// seconds to run it at a time of their choosing (the back-off across runs
// is hours long); it is not meant for users and the manual does not name it.
// Example: std::int64_t now = NowSeconds();
#pragma once

#include <cstdint>

namespace gavrel::cli {

[[nodiscard]] std::int64_t NowSeconds();

}  // namespace gavrel::cli
