// tests/history/history_writer_main.cpp
//
// A small program that writes records to a history file, for the tests of
// two writers at once and of a writer killed mid-run. After each record is
// committed it prints "done <n>" on standard output (flushed), so the test
// knows which records must survive.
//   history_writer PATH TAG COUNT
// writes COUNT records (COUNT 0: until killed) with input "TAG-<n>".
// Exit status: 0 all written, 1 a write failed (why on standard error).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "history/history_store.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: history_writer PATH TAG COUNT\n", stderr);
    return 2;
  }
  const std::string tag = argv[2];
  const long count = std::strtol(argv[3], nullptr, 10);
  gavrel::history::HistoryStore store;
  if (!store.Open(argv[1])) {
    std::fprintf(stderr, "%s\n", store.Error().c_str());
    return 1;
  }
  for (long n = 1; count == 0 || n <= count; ++n) {
    const std::string input = tag + "-" + std::to_string(n);
    gavrel::history::LookupRecord record{
        .checkedAt = 1800000000 + n,
        .tool = "article",
        .input = input,
        .status = "ok",
        .originalId = "gh_" + tag,
        .wechatNumber = "",
        .nickname = "青柳杂货铺",
        .title = "第" + std::to_string(n) + "篇",
        .summary = "",
        .permanentLink = "https://mp.weixin.qq.com/s?__biz=MzI0&mid=" + std::to_string(n),
        .values = {{"original_id", "gh_" + tag}, {"title", "第" + std::to_string(n) + "篇"}}};
    if (!store.Record(record)) {
      std::fprintf(stderr, "%s\n", store.Error().c_str());
      return 1;
    }
    std::printf("done %ld\n", n);
    std::fflush(stdout);
  }
  return 0;
}
