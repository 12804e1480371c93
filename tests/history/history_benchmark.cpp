// A benchmark, run by hand: a history of 100,000 records in a real file,
// then the time of recording one more, of listing, of a text search and of
// finding an account (with the records of the last, unfinished batch noted
// for the text index, and with all indexed). Each figure is the median of
// its runs.
//   history_benchmark [RECORDS]   (default 100000)
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "history/history_store.h"

namespace {

using gavrel::history::HistoryQuery;
using gavrel::history::HistoryStore;
using gavrel::history::LookupRecord;

// Gives two hex digits for each byte asked for, so Hex(random, 6) is 12 characters. Each digit is
// random() % 16, and each call advances the shared generator.
std::string Hex(std::mt19937_64& random, int bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (int i = 0; i < bytes * 2; ++i) text += digits[random() % 16];
  return text;
}

// Record n belongs to account n % 500, so n = 1042 is "qingliu_42". Every twentieth record is
// "deleted". checkedAt rises with n, so the record written last is the newest. Each Hex call takes
// draws from random, so with one seed the records come out the same in every run.
LookupRecord Sample(std::mt19937_64& random, long n) {
  const long account = n % 500;
  const std::string oid = "gh_" + Hex(random, 6);
  // One title in a thousand has a mark no other text holds.
  const std::string title =
      "春日里的一碗阳春面 第" + std::to_string(n) + "篇" + (n % 1000 == 0 ? "（完）" : "");
  const std::string summary = "老街口那家面馆，开了三十年，汤还是那锅汤。" + Hex(random, 4);
  // The mid is 2247483650 + n, so the query "mid=2247583649" matches n = 99999 only.
  const std::string link = "https://mp.weixin.qq.com/s?__biz=MzI0NTc4OTEyMw==&mid=" +
                           std::to_string(2247483650 + n) + "&idx=1&sn=" + Hex(random, 16);
  return LookupRecord{
      .checkedAt = 1700000000 + n,
      .tool = "article",
      .input = "https://mp.weixin.qq.com/s/" + Hex(random, 11),
      .status = n % 20 == 0 ? "deleted" : "ok",
      .originalId = oid,
      .wechatNumber = "qingliu_" + std::to_string(account),
      .nickname = "青柳杂货铺" + std::to_string(account),
      .title = title,
      .summary = summary,
      .permanentLink = link,
      .values = {{"original_id", oid}, {"title", title}, {"summary", summary},
                 {"publish_time", "2020-04-21  14:30:00"}, {"permanent_link", link},
                 {"detail", ""}}};
}

// Uses the steady clock so that a change of the wall clock during the work does not change the
// figure.
double Milliseconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Takes v by value and sorts that copy. With the 7 runs used below it returns index 3, the fourth
// smallest.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // The count of records is read in base 10 from the first argument.
  const long records = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 100000;
  // The process id in the name gives two runs at the same time separate files.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("gavrel-history-bench-" + std::to_string(::getpid()) + ".sqlite3"))
                               .string();
  // The fixed seed makes every run write the same records.
  std::mt19937_64 random(42);
  HistoryStore store;
  if (!store.Open(path)) {
    std::fprintf(stderr, "%s\n", store.Error().c_str());
    return 1;
  }
  std::vector<double> recordTimes;
  // The fill figure also counts the time spent building the samples. Each per-record figure times
  // only the Record call.
  const double fill = Milliseconds([&] {
    for (long n = 1; n <= records; ++n) {
      LookupRecord r = Sample(random, n);
      const double ms = Milliseconds([&] {
        if (!store.Record(r)) std::fprintf(stderr, "%s\n", store.Error().c_str());
      });
      // Only the last 1000 timings are kept, those made when the file is nearly full. With 100000
      // records that is n = 99001 to 100000.
      if (n > records - 1000) recordTimes.push_back(ms);
    }
  });
  double total = 0;
  for (const double t : recordTimes) total += t;
  std::sort(recordTimes.begin(), recordTimes.end());
  // The write-ahead log may not be on disk, so its size counts as 0 when it is missing.
  const auto wal = std::filesystem::exists(path + "-wal") ? std::filesystem::file_size(path + "-wal")
                                                          : std::uintmax_t{0};
  std::printf("%ld records written in %.1f s; file %.1f MB, its WAL %.1f MB\n", records,
              fill / 1000, static_cast<double>(std::filesystem::file_size(path)) / 1e6,
              static_cast<double>(wal) / 1e6);
  // The percentiles are read from the sorted timings. With 1000 of them the median is index 500,
  // the 99th is index 990, and the max is the last.
  std::printf("recording one (last 1000 of a full file): mean %.3f ms, median %.3f ms, 99th %.3f ms, "
              "max %.3f ms\n",
              total / static_cast<double>(recordTimes.size()), recordTimes[recordTimes.size() / 2], recordTimes[recordTimes.size() * 99 / 100],
              recordTimes.back());

  struct Query {
    const char* name;
    HistoryQuery query;
  };
  // The hit counts in the names hold for the default 100000 records. For example "完" marks every n
  // % 1000 == 0, which gives 100 titles, and "9篇" ends every title whose n ends in 9, which gives
  // 10,000.
  const Query queries[] = {
      {"list the newest 1000", {.limit = 1000}},
      {"list all", {}},
      {"search a title, one hit (\"第99999篇\")", {.text = "第99999篇"}},
      {"search, many hits, newest 1000 (\"阳春面\")", {.text = "阳春面", .limit = 1000}},
      {"search, no hit (\"冷面馆子\")", {.text = "冷面馆子"}},
      {"search of two characters, no hit (\"冷饮\")", {.text = "冷饮"}},
      {"search of two characters, newest 1000 (\"面馆\")", {.text = "面馆", .limit = 1000}},
      {"search of two characters, newest 200 (\"面馆\")", {.text = "面馆", .limit = 200}},
      {"search of two characters, newest 1000 of 10,000 (\"9篇\")", {.text = "9篇", .limit = 1000}},
      {"search of one character, no hit (\"冷\")", {.text = "冷"}},
      {"search of one character, 100 hits (\"完\")", {.text = "完"}},
      {"search of one character, newest 1000 (\"面\")", {.text = "面", .limit = 1000}},
      {"search of one character, newest 200 (\"面\")", {.text = "面", .limit = 200}},
      {"search of one ending character, newest 1000 (\"篇\")", {.text = "篇", .limit = 1000}},
      {"search a link part (\"mid=2247583649\")", {.text = "mid=2247583649"}},
      {"one account (\"qingliu_42\")", {.account = "qingliu_42"}},
      {"one status (\"deleted\"), newest 1000", {.statuses = {"deleted"}, .limit = 1000}},
  };
  // Each query as the file is left by the fill, the records after the last
  // batch only noted for the text index (read one by one by a search), and
  // again once every record is indexed.
  auto time = [&](const HistoryQuery& query, std::size_t* found) {
    // There are seven runs per query. found keeps the size from the last run, and a failed Find
    // counts as 0.
    std::vector<double> times;
    for (int run = 0; run < 7; ++run) {
      times.push_back(Milliseconds([&] {
        const auto got = store.Find(query);
        *found = got ? got->size() : 0;
      }));
    }
    return Median(times);
  };
  // This first pass runs before IndexNoted, so searches still have to read the records noted since
  // the last batch one by one.
  std::vector<double> noted;
  std::vector<std::size_t> counts;
  for (const auto& q : queries) {
    counts.emplace_back();
    noted.push_back(time(q.query, &counts.back()));
  }
  // This call must come after the first pass, or both columns would time a fully indexed file.
  if (!store.IndexNoted()) std::fprintf(stderr, "%s\n", store.Error().c_str());
  // records % kTextIndexBatch is the number of records the fill left noted, since a batch is
  // indexed each time kTextIndexBatch records are noted.
  std::printf("%ld records noted for the text index, then none (all indexed):\n",
              records % HistoryStore::kTextIndexBatch);
  // Each row prints the counts from the first pass. The second pass's found value is not used.
  for (std::size_t i = 0; i < std::size(queries); ++i) {
    std::size_t found = 0;
    const double indexed = time(queries[i].query, &found);
    std::printf("%-48s %7zu records  median %7.2f ms, all indexed %7.2f ms\n", queries[i].name,
                counts[i], noted[i], indexed);
  }
  // The run removes the database together with its "-wal" and "-shm" files.
  std::filesystem::remove(path);
  std::filesystem::remove(path + "-wal");
  std::filesystem::remove(path + "-shm");
  return 0;
}
