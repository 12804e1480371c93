// The lookup history against real SQLite files in a temporary folder:
// records read back whole, every filter of a query, the newest final
// record, the watch list, the back-off rule under a test clock, the
// migration of a file of the first layout, and files this program must
// not write over.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "history/backoff.h"
#include "history/data_folder.h"
#include "history/gram_tokenizer.h"
#include "history/history_store.h"
#include "history/schema.h"
#include "history/sqlite_handles.h"

namespace gavrel::history {
namespace {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gavrel-history-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : "";
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  [[nodiscard]] std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

LookupRecord Make(std::int64_t at, std::string tool, std::string input, std::string status,
                  std::string nickname = "", std::string title = "") {
  LookupRecord r;
  r.checkedAt = at;
  r.tool = std::move(tool);
  r.input = std::move(input);
  r.status = std::move(status);
  r.nickname = std::move(nickname);
  r.title = std::move(title);
  return r;
}

// n UTF-8 characters of text from byte at (fewer at its end).
std::string Characters(const std::string& text, std::size_t at, int n) {
  std::size_t end = at;
  for (int i = 0; i < n && end < text.size(); ++i) {
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  }
  return text.substr(at, end - at);
}

std::vector<std::string> Inputs(const std::vector<LookupRecord>& records) {
  std::vector<std::string> inputs;
  for (const auto& r : records) inputs.push_back(r.input);
  return inputs;
}

// The inputs of the records of db that hold part, newest first, read one
// record after another with LIKE (ASCII letter case folded): in every text
// field, except that a part of one or two characters with other than ASCII
// characters is not looked for in the ASCII fields (original ID, WeChat
// number, permanent link), as searches have always done. For parts of three
// characters or more this is the index's answer only where no letters but
// ASCII ones have a case.
std::vector<std::string> EveryRecordHolding(Database& db, const std::string& part) {
  std::string pattern = "%";
  std::size_t characters = 0;
  for (const char c : part) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
    characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }
  pattern += '%';
  const bool ascii = std::all_of(part.begin(), part.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  Statement s(db,
              "SELECT input FROM lookups NOT INDEXED WHERE input LIKE ?1 ESCAPE '\\' "
              "OR nickname LIKE ?1 ESCAPE '\\' OR title LIKE ?1 ESCAPE '\\' "
              "OR summary LIKE ?1 ESCAPE '\\' OR (?2 AND (original_id LIKE ?1 ESCAPE '\\' "
              "OR wechat_number LIKE ?1 ESCAPE '\\' OR permanent_link LIKE ?1 ESCAPE '\\')) "
              "ORDER BY checked_at DESC, id DESC");
  s.Bind(1, pattern);
  s.Bind(2, std::int64_t{ascii || characters > 2 ? 1 : 0});
  std::vector<std::string> inputs;
  int rc = s.Step();
  for (; rc == SQLITE_ROW; rc = s.Step()) inputs.push_back(s.Text(0));
  EXPECT_EQ(rc, SQLITE_DONE) << db.Error();
  return inputs;
}

// want with the first offset left out and at most limit kept (0: all).
std::vector<std::string> PageOf(std::vector<std::string> want, std::size_t limit,
                              std::size_t offset) {
  want.erase(want.begin(),
             want.begin() + static_cast<std::ptrdiff_t>(std::min(offset, want.size())));
  if (limit > 0 && want.size() > limit) want.resize(limit);
  return want;
}

// How many records db notes as not yet in the text index.
std::int64_t NotedIn(Database& db) {
  Statement s(db, "SELECT count(*) FROM lookups_unindexed");
  return s.Step() == SQLITE_ROW ? s.Int64(0) : -1;
}

// FTS5's own check of the text index: sound, and holding exactly the
// records not noted. The check compares the index with every record, so the
// noted ones are put into it first, in a transaction rolled back after the
// check (a noted record already in the index would then be there twice).
// "" when it passes, else why.
std::string IndexCheck(Database& db) {
  if (!db.Execute("BEGIN")) return db.Error();
  std::string why;
  if (!db.Execute("INSERT INTO lookups_text(rowid, input, original_id, wechat_number, nickname, "
                  "title, summary, permanent_link) SELECT l.id, l.input, l.original_id, "
                  "l.wechat_number, l.nickname, l.title, l.summary, l.permanent_link "
                  "FROM lookups_unindexed AS u JOIN lookups AS l ON l.id = u.id;"
                  "INSERT INTO lookups_text(lookups_text, rank) VALUES ('integrity-check', 1)")) {
    why = db.Error();
  }
  if (!db.Execute("ROLLBACK") && why.empty()) why = db.Error();
  return why;
}

// A second connection to the file at path, as another program has one,
// able to write to the text index.
Database Connection(const std::string& path) {
  Database db = Database::Open(path);
  std::string why;
  EXPECT_TRUE(RegisterGramTokenizer(db, &why)) << why;
  sqlite3_busy_timeout(db.Get(), HistoryStore::kDefaultBusyMilliseconds);
  return db;
}

TEST(HistoryStore, OpensInWalModeAtTheCurrentLayoutMakingItsFolders) {
  TempFolder dir;
  const std::string path = dir.File("a/b/history.sqlite3");
  HistoryStore store;
  ASSERT_TRUE(store.Open(path)) << store.Error();
  Database db = Database::Open(path);
  Statement mode(db, "PRAGMA journal_mode");
  ASSERT_EQ(mode.Step(), SQLITE_ROW);
  EXPECT_EQ(mode.Text(0), "wal");
  EXPECT_EQ(FileSchemaVersion(db), SchemaVersion());
}

TEST(HistoryStore, ARecordComesBackWithEveryValueInOrder) {
  TempFolder dir;
  HistoryStore store;
  ASSERT_TRUE(store.Open(dir.File("h.sqlite3"))) << store.Error();
  LookupRecord r{.checkedAt = 1800000000,
                 .tool = "article",
                 .input = "https://mp.weixin.qq.com/s/abc",
                 .status = "ok",
                 .originalId = "gh_7e3a91c0d5b2",
                 .wechatNumber = "qingliu_zahuo",
                 .nickname = "青柳杂货铺",
                 .title = "春日里的一碗\"阳春面\"",
                 .summary = "老街口那家面馆，开了三十年。\n第二行\t",
                 .permanentLink = "https://mp.weixin.qq.com/s?__biz=MzI0NTc4OTEyMw==&mid=1",
                 .values = {{"original_id", "gh_7e3a91c0d5b2"},
                            {"wechat_number", "qingliu_zahuo"},
                            {"title", "春日里的一碗\"阳春面\""},
                            {"publish_time", "2020-04-21  14:30:00"},
                            {"detail", ""}}};
  ASSERT_TRUE(store.Record(r)) << store.Error();
  EXPECT_GT(r.id, 0);
  // A second store on the same file, as another program would open it.
  HistoryStore other;
  ASSERT_TRUE(other.Open(dir.File("h.sqlite3"))) << other.Error();
  const auto found = other.Find({});
  ASSERT_TRUE(found) << other.Error();
  ASSERT_EQ(found->size(), 1u);
  EXPECT_EQ(found->front(), r);
}

// One store records many lookups in a row. A record refused while another
// program holds the write lock must not stop the next one once the lock is
// gone, and after the store is opened on another file its records go there
// and every one of them is readable by another program at once.
TEST(HistoryStore, RecordsInARowSurviveARefusedWriteAndAReopen) {
  TempFolder dir;
  const std::string first = dir.File("first.sqlite3"), second = dir.File("second.sqlite3");
  HistoryStore store;
  ASSERT_TRUE(store.Open(first, 50)) << store.Error();
  LookupRecord a = Make(1, "article", "a", "ok");
  ASSERT_TRUE(store.Record(a)) << store.Error();
  {
    Database holder = Database::Open(first);
    ASSERT_TRUE(holder.Execute("BEGIN IMMEDIATE"));
    LookupRecord refused = Make(2, "article", "refused", "ok");
    EXPECT_FALSE(store.Record(refused));
    EXPECT_FALSE(store.Error().empty());
    ASSERT_TRUE(holder.Execute("ROLLBACK"));
  }
  LookupRecord b = Make(3, "article", "b", "ok");
  ASSERT_TRUE(store.Record(b)) << store.Error();
  EXPECT_GT(b.id, a.id);
  ASSERT_TRUE(store.Open(second)) << store.Error();
  LookupRecord c = Make(4, "article", "c", "ok");
  ASSERT_TRUE(store.Record(c)) << store.Error();

  struct Case {
    std::string path;
    std::vector<std::string> inputs;  // newest first
  };
  const Case cases[] = {{first, {"b", "a"}}, {second, {"c"}}};
  for (const Case& want : cases) {
    SCOPED_TRACE(want.path);
    HistoryStore reader;
    ASSERT_TRUE(reader.Open(want.path)) << reader.Error();
    const auto found = reader.Find({});
    ASSERT_TRUE(found) << reader.Error();
    EXPECT_EQ(Inputs(*found), want.inputs);
  }
}

TEST(HistoryStore, QueriesFilterAndGiveNewestFirst) {
  TempFolder dir;
  HistoryStore store;
  ASSERT_TRUE(store.Open(dir.File("h.sqlite3"))) << store.Error();
  std::vector<LookupRecord> rows = {
      Make(100, "article", "link-1", "ok", "青柳杂货铺", "春日里的一碗阳春面"),
      Make(200, "article", "link-2", "deleted", "", ""),
      Make(300, "latest", "qingliu_zahuo", "ok", "青柳杂货铺", "夏夜的凉面"),
      Make(300, "resolve", "https://mp.weixin.qq.com/s/Short_Link", "ok"),
      Make(400, "article", "link-5", "network_failure"),
      Make(500, "watch", "Other_Account", "ok", "别家小馆", "100% 手工面"),
  };
  rows[0].wechatNumber = "QingLiu_ZaHuo";
  rows[0].originalId = "gh_7e3a91c0d5b2";
  rows[0].summary = "老街口那家面馆";
  rows[3].permanentLink = "https://mp.weixin.qq.com/s?__biz=MzI0NTc4&mid=77";
  rows[5].wechatNumber = "other_account";
  for (auto& r : rows) ASSERT_TRUE(store.Record(r)) << store.Error();

  struct Case {
    const char* name;
    HistoryQuery query;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"everything, newest first, a tie by order of recording", {},
       {"Other_Account", "link-5", "https://mp.weixin.qq.com/s/Short_Link", "qingliu_zahuo",
        "link-2", "link-1"}},
      {"since is inclusive", {.since = 300},
       {"Other_Account", "link-5", "https://mp.weixin.qq.com/s/Short_Link", "qingliu_zahuo"}},
      {"account by nickname", {.account = "青柳杂货铺"}, {"qingliu_zahuo", "link-1"}},
      {"account by WeChat number, letter case ignored", {.account = "qingliu_zahuo"}, {"link-1"}},
      {"account by original ID", {.account = "GH_7E3A91C0D5B2"}, {"link-1"}},
      {"account is whole, not a part", {.account = "青柳"}, {}},
      {"search in a title (indexed)", {.text = "阳春面"}, {"link-1"}},
      {"search in a summary", {.text = "面馆"}, {"link-1"}},
      {"search of two characters in titles", {.text = "凉面"}, {"qingliu_zahuo"}},
      {"search of two characters at the end of a field", {.text = "货铺"},
       {"qingliu_zahuo", "link-1"}},
      {"search of two characters does not span two fields", {.text = "铺春"}, {}},
      {"search of two characters in an input, letter case ignored", {.text = "SH"},
       {"https://mp.weixin.qq.com/s/Short_Link"}},
      {"search of two characters with other conditions", {.text = "凉面", .tool = "article"}, {}},
      {"search of one character", {.text = "面"}, {"Other_Account", "qingliu_zahuo", "link-1"}},
      {"search in an input, letter case ignored", {.text = "short_link"},
       {"https://mp.weixin.qq.com/s/Short_Link"}},
      {"search in a permanent link", {.text = "mid=77"}, {"https://mp.weixin.qq.com/s/Short_Link"}},
      {"a percent sign is itself", {.text = "%"}, {"Other_Account"}},
      {"an underscore is itself", {.text = "_"},
       {"Other_Account", "https://mp.weixin.qq.com/s/Short_Link", "qingliu_zahuo", "link-1"}},
      {"a quote in a long search", {.text = "a\"b\"c"}, {}},
      {"nothing found", {.text = "冷面馆子"}, {}},
      {"statuses", {.statuses = {"deleted", "network_failure"}}, {"link-5", "link-2"}},
      {"tool", {.tool = "latest"}, {"qingliu_zahuo"}},
      {"limit keeps the newest", {.limit = 2}, {"Other_Account", "link-5"}},
      {"conditions together", {.since = 150, .account = "青柳杂货铺", .statuses = {"ok"}},
       {"qingliu_zahuo"}},
  };
  // The records are first only noted for the text index, then in it.
  for (const bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "indexed" : "noted");
    if (indexed) {
      ASSERT_TRUE(store.IndexNoted()) << store.Error();
    }
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      const auto found = store.Find(c.query);
      ASSERT_TRUE(found) << store.Error();
      EXPECT_EQ(Inputs(*found), c.want);
    }
  }

  int seen = 0;
  ASSERT_TRUE(store.ForEach({}, [&](const LookupRecord&) { return ++seen < 2; }));
  EXPECT_EQ(seen, 2) << "ForEach stops when asked";
}

TEST(HistoryStore, KnownGivesTheNewestFinalRecordYoungEnough) {
  TempFolder dir;
  HistoryStore store;
  ASSERT_TRUE(store.Open(dir.File("h.sqlite3"))) << store.Error();
  std::vector<LookupRecord> rows = {
      Make(100, "article", "link-a", "ok", "", "old"),
      Make(200, "article", "link-a", "deleted", "", "newer"),
      Make(300, "article", "link-a", "network_failure"),
      Make(400, "resolve", "link-a", "ok", "", "other tool"),
      Make(250, "article", "link-b", "too_frequent"),
  };
  for (auto& r : rows) ASSERT_TRUE(store.Record(r)) << store.Error();
  const std::vector<std::string> final = {"ok", "deleted", "not_found"};
  struct Case {
    const char* name;
    std::string tool, input;
    std::int64_t notBefore;
    std::optional<std::string> wantTitle;  // nullopt: none known
  };
  const Case cases[] = {
      {"the newest final one, a failure after it does not count", "article", "link-a", 0, "newer"},
      {"young enough", "article", "link-a", 200, "newer"},
      {"too old", "article", "link-a", 201, std::nullopt},
      {"another tool's record", "resolve", "link-a", 0, "other tool"},
      {"only a block on record", "article", "link-b", 0, std::nullopt},
      {"never looked up", "article", "link-c", 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto known = store.Known(c.tool, c.input, final, c.notBefore);
    EXPECT_EQ(store.Error(), "");
    ASSERT_EQ(known.has_value(), c.wantTitle.has_value());
    if (known) {
      EXPECT_EQ(known->title, *c.wantTitle);
    }
  }
}

TEST(HistoryStore, WatchListKeepsAccountsOnceAndTheirLastArticle) {
  TempFolder dir;
  HistoryStore store;
  ASSERT_TRUE(store.Open(dir.File("h.sqlite3"))) << store.Error();
  bool added = false;
  ASSERT_TRUE(store.AddWatch("qingliu_zahuo", 10, &added));
  EXPECT_TRUE(added);
  ASSERT_TRUE(store.AddWatch("青柳杂货铺", 20, &added));
  EXPECT_TRUE(added);
  ASSERT_TRUE(store.AddWatch("QINGLIU_ZAHUO", 30, &added));
  EXPECT_FALSE(added) << "the same account in other letter case";

  WatchedAccount checked{.account = "qingliu_zahuo",
                         .nickname = "青柳杂货铺",
                         .wechatNumber = "qingliu_zahuo",
                         .lastKey = "https://mp.weixin.qq.com/s?__biz=MzI0&mid=1",
                         .lastTitle = "春日",
                         .lastCheckedAt = 40,
                         .lastStatus = "ok"};
  LookupRecord article = Make(40, "watch", "qingliu_zahuo", "ok", "青柳杂货铺", "春日");
  ASSERT_TRUE(store.NoteWatchCheck(checked, &article)) << store.Error();
  EXPECT_GT(article.id, 0);

  auto list = store.WatchList();
  ASSERT_TRUE(list) << store.Error();
  ASSERT_EQ(list->size(), 2u);
  checked.addedAt = 10;
  EXPECT_EQ((*list)[0], checked);
  EXPECT_EQ((*list)[1].account, "青柳杂货铺");
  EXPECT_EQ((*list)[1].lastCheckedAt, 0);
  EXPECT_EQ(Inputs(*store.Find({.tool = "watch"})), std::vector<std::string>{"qingliu_zahuo"});

  bool removed = false;
  ASSERT_TRUE(store.RemoveWatch("Qingliu_Zahuo", &removed));
  EXPECT_TRUE(removed);
  ASSERT_TRUE(store.RemoveWatch("nobody", &removed));
  EXPECT_FALSE(removed);
  list = store.WatchList();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ((*list)[0].account, "青柳杂货铺");
}

TEST(Backoff, WaitsDoubleFromAQuarterHourToThreeHours) {
  const std::int64_t want[][2] = {{0, 900},     {-5, 900},     {900, 1800},   {1800, 3600},
                                  {3600, 7200}, {7200, 10800}, {10800, 10800}, {5000, 10000}};
  for (const auto& [previous, next] : want) {
    SCOPED_TRACE(previous);
    EXPECT_EQ(NextBackoffSeconds(previous), next);
  }
}

TEST(HistoryStore, BackoffIsKeptInTheFileAcrossPrograms) {
  TempFolder dir;
  const std::string path = dir.File("h.sqlite3");
  // A test clock: each step is what one run at `now` notes; every run opens
  // the file anew, as a timer's runs would.
  struct Step {
    const char* name;
    std::int64_t now;
    bool blocked;  // the run met a block (else: the service answered)
    Backoff want;
  };
  const Step steps[] = {
      {"first block", 1000, true, {1000 + 900, 900}},
      {"still blocked after the wait", 1900, true, {1900 + 1800, 1800}},
      {"again", 3700, true, {3700 + 3600, 3600}},
      {"again", 7300, true, {7300 + 7200, 7200}},
      {"capped at three hours", 14500, true, {14500 + 10800, 10800}},
      {"capped", 25300, true, {25300 + 10800, 10800}},
      {"an answer ends it", 36100, false, {0, 0}},
      {"a new block starts over", 40000, true, {40000 + 900, 900}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    HistoryStore store;
    ASSERT_TRUE(store.Open(path)) << store.Error();
    if (s.blocked) {
      const auto got = store.NoteBlocked("sogou", s.now);
      ASSERT_TRUE(got) << store.Error();
      EXPECT_EQ(*got, s.want);
    } else {
      ASSERT_TRUE(store.NoteUnblocked("sogou"));
    }
    HistoryStore reader;
    ASSERT_TRUE(reader.Open(path)) << reader.Error();
    EXPECT_EQ(reader.BackoffOf("sogou"), s.want);
    EXPECT_EQ(reader.BackoffOf("mp"), Backoff{}) << "each service its own";
  }
}

// The first layout exactly as it was made, with rows as that program wrote
// them; opening it must keep every row and make it searchable.
TEST(HistoryStore, AFileOfTheFirstLayoutIsMigratedWithEveryRow) {
  TempFolder dir;
  const std::string path = dir.File("old.sqlite3");
  {
    Database db = Database::Open(path);
    ASSERT_TRUE(db.Execute(R"sql(
      PRAGMA journal_mode = WAL;
      CREATE TABLE lookups(
        id INTEGER PRIMARY KEY,
        checked_at INTEGER NOT NULL,
        tool TEXT NOT NULL,
        input TEXT NOT NULL,
        status TEXT NOT NULL,
        original_id TEXT NOT NULL DEFAULT '',
        wechat_number TEXT NOT NULL DEFAULT '',
        nickname TEXT NOT NULL DEFAULT '',
        title TEXT NOT NULL DEFAULT '',
        permanent_link TEXT NOT NULL DEFAULT '',
        fields TEXT NOT NULL DEFAULT '{}'
      );
      CREATE INDEX lookups_by_time ON lookups(checked_at);
      CREATE INDEX lookups_by_input ON lookups(tool, input, checked_at);
      INSERT INTO lookups(checked_at, tool, input, status, nickname, title, fields) VALUES
        (100, 'article', 'link-1', 'ok', '青柳杂货铺', '春日里的一碗阳春面',
         '{"nickname":"青柳杂货铺","title":"春日里的一碗阳春面","summary":"老街口那家面馆"}'),
        (200, 'article', 'link-2', 'deleted', '', '', '{"summary":"","detail":""}'),
        (300, 'article', 'link-3', 'ok', '', '', 'not json at all');
      PRAGMA user_version = 1;
    )sql")) << db.Error();
  }
  HistoryStore store;
  ASSERT_TRUE(store.Open(path)) << store.Error();
  {
    Database db = Database::Open(path);
    EXPECT_EQ(FileSchemaVersion(db), SchemaVersion());
  }
  const auto all = store.Find({});
  ASSERT_TRUE(all) << store.Error();
  EXPECT_EQ(Inputs(*all), (std::vector<std::string>{"link-3", "link-2", "link-1"}));
  EXPECT_EQ(all->back().summary, "老街口那家面馆") << "the summary taken out of the values";
  EXPECT_EQ(all->front().values.size(), 0u) << "values that are no JSON read as none";
  // The old rows are in the text index.
  EXPECT_EQ(Inputs(*store.Find({.text = "阳春面"})), std::vector<std::string>{"link-1"});
  EXPECT_EQ(Inputs(*store.Find({.text = "老街口"})), std::vector<std::string>{"link-1"});
  // New rows go in beside them, and the new tables work.
  LookupRecord r = Make(400, "article", "link-4", "ok", "", "阳春面又来了");
  ASSERT_TRUE(store.Record(r)) << store.Error();
  EXPECT_EQ(Inputs(*store.Find({.text = "阳春面"})),
            (std::vector<std::string>{"link-4", "link-1"}));
  bool added = false;
  EXPECT_TRUE(store.AddWatch("qingliu_zahuo", 1, &added));
  EXPECT_TRUE(added);
}

// Letter case as searches have always treated it: ASCII letters are folded
// at every length; other letters (Greek, full-width Latin) only in a search
// of three characters or more.
TEST(HistoryStore, SearchesFoldLetterCaseAsBefore) {
  TempFolder dir;
  HistoryStore store;
  ASSERT_TRUE(store.Open(dir.File("h.sqlite3"))) << store.Error();
  LookupRecord r = Make(100, "article", "link-1", "ok", "ΩΜΕΓΑ小馆", "ＷｅＣｈａｔ周刊 AbC");
  ASSERT_TRUE(store.Record(r)) << store.Error();
  struct Case {
    const char* name;
    std::string text;
    bool found;
  };
  const Case cases[] = {
      {"one ASCII letter", "b", true},          {"two ASCII letters", "bc", true},
      {"three ASCII letters", "abc", true},     {"two Greek letters as written", "ΩΜ", true},
      {"two Greek letters folded", "ωμ", false}, {"three Greek letters folded", "ωμε", true},
      {"two full-width folded", "ｗｅ", false},  {"three full-width folded", "ｗｅｃ", true},
      {"one Greek letter folded", "ω", false},  {"one Greek letter as written", "Ω", true},
  };
  // The record is first only noted for the text index, then in it.
  for (const bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "indexed" : "noted");
    if (indexed) {
      ASSERT_TRUE(store.IndexNoted()) << store.Error();
    }
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      const auto found = store.Find({.text = c.text});
      ASSERT_TRUE(found) << store.Error();
      EXPECT_EQ(found->size(), c.found ? 1u : 0u);
    }
  }
}

// Searches of one and two characters give exactly what reading every
// record in turn with LIKE gives (ASCII letter case folded; a part with
// other characters not looked for in the ASCII columns), among them
// characters that only end a field, fields of one character, bytes that
// are no UTF-8 and a zero byte; whole, and a page of them at a time, where
// two records checked at the same second stand either side of the newest
// rows a page is first looked for in, and the record recorded last is the
// oldest.
TEST(HistoryStore, ShortSearchesFindWhatReadingEveryRecordFinds) {
  TempFolder dir;
  const std::string path = dir.File("h.sqlite3");
  HistoryStore store;
  ASSERT_TRUE(store.Open(path)) << store.Error();
  std::vector<LookupRecord> rows = {
      Make(100, "article", "https://mp.weixin.qq.com/s/Short_Link", "ok", "铺", "春日里的一碗阳春面"),
      Make(300, "article", "link-2", "ok", "ΩΜΕΓΑ小馆", "ＷｅＣｈａｔ周刊"),
      Make(300, "latest", "冷", "ok", "", "100% 手工面"),
      Make(400, "article", "link-4", "deleted", "a_b", "say \"hi\""),
      Make(500, "resolve", "x\xE9", "ok", "\x80面", "开了三十年"),
      // Recorded last, checked first (a batch's record of an early lookup).
      Make(50, "article", "link-6", "ok", "小馆"),
  };
  rows[0].summary = "开张";
  rows[1].originalId = "gh_7e3a91c0d5b2";
  rows[1].wechatNumber = "QingLiu";
  rows[3].permanentLink = "https://mp.weixin.qq.com/s?__biz=Mz&mid=7";
  rows[5].originalId = "Z";
  for (auto& r : rows) ASSERT_TRUE(store.Record(r)) << store.Error();

  Database reader = Database::Open(path);
  auto everyRecord = [&](const std::string& part) { return EveryRecordHolding(reader, part); };
  const std::string searches[] = {
      "面", "铺", "冷", "张", "年", "k", "K", "z", "Z", "q", "7", "%", "_", "\"", " ", "ω", "Ω",
      "ｗ", "Ｗ", "馆", "\xE9", "\xEF\xBF\xBD", "\x80", "\xC2\x80", std::string(1, '\0'),
      "面馆", "小馆", "ωμ", "ΩΜ", "ｗｅ", "x\xE9", "a_", "_L", "Mz", "%2",
  };
  // With a limit, a short search looks among the newest rows first and asks
  // the index only when they hold too few; both give the same records.
  struct Page {
    std::size_t limit, offset;
  };
  const Page pages[] = {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}};
  // The records are first only noted for the text index, then in it.
  for (const bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "indexed" : "noted");
    if (indexed) {
      ASSERT_TRUE(store.IndexNoted()) << store.Error();
    }
    for (const auto& part : searches) {
      for (const auto& page : pages) {
        SCOPED_TRACE(part + " limit " + std::to_string(page.limit) + " offset " +
                     std::to_string(page.offset));
        const auto found = store.Find({.text = part, .limit = page.limit, .offset = page.offset});
        ASSERT_TRUE(found) << store.Error();
        EXPECT_EQ(Inputs(*found), PageOf(everyRecord(part), page.limit, page.offset));
      }
    }
  }
  // A zero byte ends the part looked for, at every length: what follows it
  // is not looked for (it had made the index's expression unreadable).
  using std::string_literals::operator""s;
  const std::string withZero[][2] = {
      {"\0"s, ""},
      {"面\0x"s, "面"},
      {"小馆\0铺"s, "小馆"},
      {"阳春面\0"s, "阳春面"},
      {"Short_Link\0\0"s, "Short_Link"},
  };
  for (const auto& [part, before] : withZero) {
    SCOPED_TRACE(before);
    const auto found = store.Find({.text = part});
    ASSERT_TRUE(found) << store.Error();
    const auto want = store.Find({.text = before});
    ASSERT_TRUE(want) << store.Error();
    EXPECT_EQ(Inputs(*found), Inputs(*want));
    EXPECT_FALSE(found->empty());
  }
  // Characters that only end a field, or are a whole one, are there to be found.
  for (const std::string part : {"k", "张", "铺", "Z", "\xE9"}) {
    EXPECT_FALSE(everyRecord(part).empty()) << part;
  }
}

// Records for the tests of the text index's batches: n of them, with texts
// in every field that searches of one, two and more characters find in some
// and not in others, checked at times that repeat and do not follow the
// order of recording.
std::vector<LookupRecord> BatchRows(int n) {
  std::vector<LookupRecord> rows;
  for (int i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    LookupRecord r = Make(1000 + (i * 7) % 50, "article",
                          "https://mp.weixin.qq.com/s/In" + k + "Put", "ok",
                          "柳" + std::to_string(i % 5) + "铺", "阳春面第" + k + "篇");
    r.originalId = "gh_" + std::to_string(i % 4) + "abc";
    r.wechatNumber = "Qing" + std::to_string(i % 7) + "Liu";
    r.summary = i % 3 == 0 ? "面馆开张" : "";
    r.permanentLink = "https://mp.weixin.qq.com/s?__biz=Mz&mid=" + k + "77";
    rows.push_back(r);
  }
  return rows;
}

// Searches of one, two and more characters, and pages of them, over the
// records of BatchRows: what store finds must be what reading every record
// of the file at path finds.
void ExpectSearchesFindWhatReadingFinds(HistoryStore& store, const std::string& path) {
  const std::string searches[] = {
      "面", "铺", "篇", "7", "k", "K", "张", "阳春", "9篇", "第6", "Qi", "=1", "阳春面", "第69篇",
      "第6", "IN69PUT", "qing3liu", "柳2铺", "面馆开张", "GH_1", "mid=6", "冷面馆",
  };
  struct Page {
    std::size_t limit, offset;
  };
  const Page pages[] = {{0, 0}, {1, 0}, {3, 0}, {2, 2}, {5, 60}, {0, 5}};
  Database reader = Database::Open(path);
  for (const auto& part : searches) {
    const std::vector<std::string> every = EveryRecordHolding(reader, part);
    for (const auto& page : pages) {
      SCOPED_TRACE(part + " limit " + std::to_string(page.limit) + " offset " +
                   std::to_string(page.offset));
      const auto found = store.Find({.text = part, .limit = page.limit, .offset = page.offset});
      ASSERT_TRUE(found) << store.Error();
      EXPECT_EQ(Inputs(*found), PageOf(every, page.limit, page.offset));
    }
  }
}

// A record is noted for the text index when it is recorded, and indexed
// with the others when kTextIndexBatch are noted, or when the store is
// asked to; closing the store leaves them noted. Searches find the same at
// every moment: all records noted, some indexed and some noted, all
// indexed, and in a copy of the file made while records were noted (as a
// program killed before its batch leaves it), before and after that copy's
// store indexes them.
TEST(HistoryStore, SearchesFindTheSameBeforeAndAfterRecordsAreIndexed) {
  TempFolder dir;
  const std::string path = dir.File("h.sqlite3"), copy = dir.File("copy.sqlite3");
  constexpr int kFirst = 10, kAll = static_cast<int>(HistoryStore::kTextIndexBatch) + 6;
  std::vector<LookupRecord> rows = BatchRows(kAll);
  HistoryStore store;
  ASSERT_TRUE(store.Open(path)) << store.Error();
  Database db = Connection(path);
  {
    SCOPED_TRACE("every record noted");
    for (int i = 0; i < kFirst; ++i) ASSERT_TRUE(store.Record(rows[i])) << store.Error();
    EXPECT_EQ(NotedIn(db), kFirst);
    ExpectSearchesFindWhatReadingFinds(store, path);
  }
  {
    SCOPED_TRACE("a batch indexed, the records after it noted");
    for (int i = kFirst; i < kAll; ++i) ASSERT_TRUE(store.Record(rows[i])) << store.Error();
    EXPECT_EQ(NotedIn(db), kAll - HistoryStore::kTextIndexBatch);
    ExpectSearchesFindWhatReadingFinds(store, path);
    EXPECT_EQ(IndexCheck(db), "");
  }
  // The file and its write-ahead log, as a program killed now leaves them.
  std::filesystem::copy_file(path, copy);
  std::filesystem::copy_file(path + "-wal", copy + "-wal");
  {
    SCOPED_TRACE("a copy with records noted, opened again");
    HistoryStore reopened;
    ASSERT_TRUE(reopened.Open(copy)) << reopened.Error();
    Database copyDb = Database::Open(copy);
    EXPECT_EQ(NotedIn(copyDb), kAll - HistoryStore::kTextIndexBatch);
    ExpectSearchesFindWhatReadingFinds(reopened, copy);
  }
  {
    SCOPED_TRACE("the copy after its store closed, then indexed");
    Database copyDb = Connection(copy);
    EXPECT_EQ(NotedIn(copyDb), kAll - HistoryStore::kTextIndexBatch);
    HistoryStore reopened;
    ASSERT_TRUE(reopened.Open(copy)) << reopened.Error();
    ASSERT_TRUE(reopened.IndexNoted()) << reopened.Error();
    EXPECT_EQ(NotedIn(copyDb), 0);
    EXPECT_EQ(IndexCheck(copyDb), "");
    ExpectSearchesFindWhatReadingFinds(reopened, copy);
  }
  {
    SCOPED_TRACE("every record indexed");
    ASSERT_TRUE(store.IndexNoted()) << store.Error();
    EXPECT_EQ(NotedIn(db), 0);
    ExpectSearchesFindWhatReadingFinds(store, path);
  }
  // The batch counts the records another program noted too.
  Database other = Connection(path);
  for (int i = 0; i + 1 < HistoryStore::kTextIndexBatch; ++i) {
    ASSERT_TRUE(other.Execute("INSERT INTO lookups(checked_at, tool, input, status) "
                              "VALUES (1, 'article', 'other', 'ok')"))
        << other.Error();
  }
  LookupRecord last = Make(2, "article", "last", "ok");
  ASSERT_TRUE(store.Record(last)) << store.Error();
  EXPECT_EQ(NotedIn(db), 0);
}

// Records written together: all of them or none, with their ids in the
// order given; the text index's batch counts them as it counts records
// written one by one, and searches find them either way.
TEST(HistoryStore, RecordsWrittenTogetherAreKeptAllOrNone) {
  TempFolder dir;
  const std::string path = dir.File("h.sqlite3");
  HistoryStore store;
  ASSERT_TRUE(store.Open(path, 50)) << store.Error();
  Database db = Connection(path);
  std::vector<LookupRecord> none;
  EXPECT_TRUE(store.RecordAll(none)) << store.Error();

  std::vector<LookupRecord> rows = BatchRows(static_cast<int>(HistoryStore::kTextIndexBatch) + 5);
  std::vector<LookupRecord> first(rows.begin(), rows.begin() + 3);
  ASSERT_TRUE(store.RecordAll(first)) << store.Error();
  EXPECT_GT(first[0].id, 0);
  EXPECT_LT(first[0].id, first[1].id);
  EXPECT_LT(first[1].id, first[2].id);
  EXPECT_EQ(NotedIn(db), 3);
  {
    SCOPED_TRACE("refused while another program writes");
    Database holder = Database::Open(path);
    ASSERT_TRUE(holder.Execute("BEGIN IMMEDIATE"));
    std::vector<LookupRecord> refused(rows.begin() + 3, rows.begin() + 6);
    EXPECT_FALSE(store.RecordAll(refused));
    EXPECT_FALSE(store.Error().empty());
    EXPECT_EQ(store.LastFailure(), HistoryStore::Failure::kDatabase);
    for (const LookupRecord& r : refused) EXPECT_EQ(r.id, 0);
    ASSERT_TRUE(holder.Execute("ROLLBACK"));
  }
  {
    SCOPED_TRACE("the rest, which makes a batch of the text index");
    std::vector<LookupRecord> rest(rows.begin() + 3, rows.end());
    ASSERT_TRUE(store.RecordAll(rest)) << store.Error();
    EXPECT_EQ(NotedIn(db), 0);
    EXPECT_EQ(IndexCheck(db), "");
  }
  const auto found = store.Find({});
  ASSERT_TRUE(found) << store.Error();
  EXPECT_EQ(found->size(), rows.size());  // the refused ones were not kept
  ExpectSearchesFindWhatReadingFinds(store, path);
}

// Records deleted or changed by another program, some in the text index
// and some noted for it, one changed to another id: FTS5's own check finds
// the index sound after each step, and searches find the records as they
// now are, before and after the noted ones are indexed.
TEST(HistoryStore, DeletesAndChangesKeepTheIndexSound) {
  TempFolder dir;
  const std::string path = dir.File("h.sqlite3");
  constexpr int kAll = static_cast<int>(HistoryStore::kTextIndexBatch) + 6;
  std::vector<LookupRecord> rows = BatchRows(kAll);
  HistoryStore store;
  ASSERT_TRUE(store.Open(path)) << store.Error();
  for (auto& r : rows) ASSERT_TRUE(store.Record(r)) << store.Error();
  Database db = Connection(path);
  ASSERT_EQ(NotedIn(db), 6);
  const std::int64_t indexed = rows[3].id, noted = rows[kAll - 3].id;
  struct Step {
    const char* name;
    std::string sql;
  };
  const Step steps[] = {
      {"delete an indexed record", "DELETE FROM lookups WHERE id = " + std::to_string(indexed)},
      {"delete a noted record", "DELETE FROM lookups WHERE id = " + std::to_string(noted)},
      {"change an indexed record",
       "UPDATE lookups SET title = '冷面馆子五' WHERE id = " + std::to_string(rows[5].id)},
      {"change a noted record",
       "UPDATE lookups SET title = '冷面馆子六八' WHERE id = " + std::to_string(rows[kAll - 2].id)},
      {"give a noted record another id",
       "UPDATE lookups SET id = 1000, summary = '面馆又开张' WHERE id = " +
           std::to_string(rows[kAll - 1].id)},
      {"give an indexed record another id",
       "UPDATE lookups SET id = 1001 WHERE id = " + std::to_string(rows[10].id)},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_TRUE(db.Execute(step.sql)) << db.Error();
    EXPECT_EQ(IndexCheck(db), "");
    ExpectSearchesFindWhatReadingFinds(store, path);
  }
  EXPECT_EQ(NotedIn(db), 5) << "the noted record with another id stays noted";
  ASSERT_TRUE(store.IndexNoted()) << store.Error();
  EXPECT_EQ(NotedIn(db), 0);
  EXPECT_EQ(IndexCheck(db), "");
  ExpectSearchesFindWhatReadingFinds(store, path);
  struct Case {
    std::string text;
    std::vector<std::string> inputs;
  };
  const Case cases[] = {
      {"冷面馆子", {rows[5].input, rows[kAll - 2].input}},  // checked at 1035, 1026
      {"又开张", {rows[kAll - 1].input}},
      {"阳春面第3篇", {}},
      {"阳春面第10篇", {rows[10].input}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto found = store.Find({.text = c.text});
    ASSERT_TRUE(found) << store.Error();
    EXPECT_EQ(Inputs(*found), c.inputs);
  }
}

// Files of every earlier layout, made as those programs made them, with
// rows in every text field: after opening, each row is found by a search
// of one, two and more characters taken from each of its fields, of the
// character that ends each field, and of a field of one character.
TEST(HistoryStore, FilesOfEveryEarlierLayoutAreSearchableAtEveryLength) {
  TempFolder dir;
  std::vector<LookupRecord> rows;
  for (int n = 0; n < 12; ++n) {
    const std::string k = std::to_string(n);
    LookupRecord r = Make(1000 + n, "article", "https://mp.weixin.qq.com/s/In" + k + "Put", "ok",
                          "柳" + k + "铺", "阳春面第" + k + "篇");
    r.originalId = "gh_0" + k + "abc";
    r.wechatNumber = "Qing" + k + "Liu";
    r.summary = "面馆" + k + "开张";
    r.permanentLink = "https://mp.weixin.qq.com/s?__biz=Mz&mid=" + k + "77";
    rows.push_back(r);
  }
  // A record whose every text is one character.
  LookupRecord single = Make(2000, "article", "入", "ok", "铺", "题");
  single.originalId = "g";
  single.wechatNumber = "W";
  single.summary = "要";
  single.permanentLink = "p";
  rows.push_back(single);
  // Layout n as that program made it: its own n steps (the tokenizer of
  // layout 3 known to the connection, as that program made it known).
  auto makeLayout = [&](int version) {
    const std::string path = dir.File("layout" + std::to_string(version) + ".sqlite3");
    Database db = Connection(path);
    EXPECT_TRUE(db.Execute("PRAGMA journal_mode = WAL")) << db.Error();
    for (int step = 0; step < version; ++step) {
      EXPECT_TRUE(db.Execute(Migrations()[static_cast<std::size_t>(step)])) << db.Error();
    }
    EXPECT_TRUE(db.Execute("PRAGMA user_version = " + std::to_string(version)));
    for (const auto& r : rows) {
      Statement insert(db, version == 1
                               ? "INSERT INTO lookups(checked_at, tool, input, status, original_id, "
                                 "wechat_number, nickname, title, permanent_link, fields) VALUES "
                                 "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?10, json_object('summary', ?9))"
                               : "INSERT INTO lookups(checked_at, tool, input, status, original_id, "
                                 "wechat_number, nickname, title, summary, permanent_link) VALUES "
                                 "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
      insert.Bind(1, r.checkedAt);
      insert.Bind(2, r.tool);
      insert.Bind(3, r.input);
      insert.Bind(4, r.status);
      insert.Bind(5, r.originalId);
      insert.Bind(6, r.wechatNumber);
      insert.Bind(7, r.nickname);
      insert.Bind(8, r.title);
      insert.Bind(9, r.summary);
      insert.Bind(10, r.permanentLink);
      EXPECT_EQ(insert.Step(), SQLITE_DONE) << db.Error();
    }
    return path;
  };
  for (const int version : {1, 2, 3}) {
    SCOPED_TRACE("layout " + std::to_string(version));
    const std::string path = makeLayout(version);
    HistoryStore store;
    ASSERT_TRUE(store.Open(path)) << store.Error();
    {
      // Every old row is in the index, none is left noted.
      Database db = Connection(path);
      EXPECT_EQ(FileSchemaVersion(db), SchemaVersion());
      EXPECT_EQ(NotedIn(db), 0);
      EXPECT_EQ(IndexCheck(db), "");
    }
    for (const auto& r : rows) {
      const std::string fields[] = {r.input, r.originalId, r.wechatNumber, r.nickname,
                                    r.title, r.summary,    r.permanentLink};
      for (const auto& field : fields) {
        // The field's distinct part (the number) with its neighbours: one,
        // two, three characters; its last character, which only ends it;
        // and the whole field; in other letter case.
        std::vector<std::string> parts;
        if (const std::size_t at = field.find(std::to_string(&r - rows.data()));
            at != std::string::npos) {
          parts = {Characters(field, at, 1), Characters(field, at, 2), Characters(field, at, 3)};
        }
        std::size_t last = field.size() - 1;
        while (last > 0 && (static_cast<unsigned char>(field[last]) & 0xC0) == 0x80) --last;
        parts.push_back(field.substr(last));
        parts.push_back(field);
        for (std::string part : parts) {
          for (char& c : part) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
          }
          SCOPED_TRACE(part);
          bool seen = false;
          ASSERT_TRUE(store.ForEach({.text = part}, [&](const LookupRecord& got) {
            seen = seen || got.input == r.input;
            return true;
          })) << store.Error();
          EXPECT_TRUE(seen) << "not found by a search of " << part;
        }
      }
    }
    // Rows written after the change are found, noted and then indexed.
    LookupRecord r = Make(5000, "article", "link-new", "ok", "", "冷饮");
    ASSERT_TRUE(store.Record(r)) << store.Error();
    EXPECT_EQ(Inputs(*store.Find({.text = "冷饮"})), std::vector<std::string>{"link-new"});
    ASSERT_TRUE(store.IndexNoted()) << store.Error();
    EXPECT_EQ(Inputs(*store.Find({.text = "冷饮"})), std::vector<std::string>{"link-new"});
    Database db = Connection(path);
    EXPECT_EQ(IndexCheck(db), "");
  }
}

TEST(HistoryStore, FilesItMustNotWriteOverAreLeftAlone) {
  TempFolder dir;
  struct Case {
    const char* name;
    std::string bytes;  // "" : an SQLite file of a newer layout
    const char* errorPart;
    HistoryStore::Failure kind;
    int databaseCode;  // kind kDatabase
  };
  const Case cases[] = {
      {"a newer program's file", "", "newer", HistoryStore::Failure::kNewerLayout, 0},
      {"no SQLite file", std::string("plain text, not a database\n") + std::string(5000, 'x'),
       "not a database", HistoryStore::Failure::kDatabase, SQLITE_NOTADB},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(std::string(c.name) + ".sqlite3");
    if (c.bytes.empty()) {
      Database db = Database::Open(path);
      ASSERT_TRUE(db.Execute("CREATE TABLE future(x); PRAGMA user_version = 99;"));
    } else {
      std::ofstream(path, std::ios::binary) << c.bytes;
    }
    const auto before = std::filesystem::file_size(path);
    HistoryStore store;
    EXPECT_FALSE(store.Open(path));
    EXPECT_NE(store.Error().find(c.errorPart), std::string::npos) << store.Error();
    EXPECT_EQ(store.LastFailure(), c.kind);
    if (c.kind == HistoryStore::Failure::kDatabase) {
      EXPECT_EQ(store.DatabaseCode(), c.databaseCode);
    }
    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(std::filesystem::file_size(path), before);
    if (c.bytes.empty()) {
      Database db = Database::Open(path);
      EXPECT_EQ(FileSchemaVersion(db), 99);
    }
  }
}

// Each failure says its kind, so that the window and gavrel-cli can word it.
TEST(HistoryStore, FailuresSayTheirKind) {
  TempFolder dir;
  {
    const std::string blocker = dir.File("a-file");
    std::ofstream(blocker) << "x";
    HistoryStore store;
    EXPECT_FALSE(store.Open(blocker + "/history.sqlite3"));
    EXPECT_EQ(store.LastFailure(), HistoryStore::Failure::kFolder) << store.Error();
  }
  {
    HistoryStore store;
    EXPECT_FALSE(store.Open(dir.File("")));
    EXPECT_EQ(store.LastFailure(), HistoryStore::Failure::kDatabase) << store.Error();
    EXPECT_EQ(store.DatabaseCode(), SQLITE_CANTOPEN) << store.Error() << " (a folder)";
  }
  // Another program holds the write lock longer than the busy time-out.
  const std::string path = dir.File("h.sqlite3");
  constexpr int kBusyMs = 50;
  HistoryStore store;
  ASSERT_TRUE(store.Open(path, kBusyMs)) << store.Error();
  Database other = Database::Open(path);
  ASSERT_TRUE(other.Execute("BEGIN IMMEDIATE")) << other.Error();
  LookupRecord r = Make(1, "article", "x", "ok");
  EXPECT_FALSE(store.Record(r));
  EXPECT_EQ(store.LastFailure(), HistoryStore::Failure::kDatabase) << store.Error();
  EXPECT_EQ(store.DatabaseCode(), SQLITE_BUSY) << store.Error();
  ASSERT_TRUE(other.Execute("ROLLBACK"));
  EXPECT_TRUE(store.Record(r)) << store.Error();
}

TEST(DataFolder, FollowsXdgDataHomeThenHome) {
  struct Case {
    const char* name;
    const char* xdg;   // nullptr: unset
    const char* home;  // nullptr: unset
    std::string want;
  };
  const Case cases[] = {
      {"XDG_DATA_HOME", "/data/li", "/home/li", "/data/li/gavrel/history.sqlite3"},
      {"unset", nullptr, "/home/li", "/home/li/.local/share/gavrel/history.sqlite3"},
      {"empty", "", "/home/li", "/home/li/.local/share/gavrel/history.sqlite3"},
      {"relative is ignored", "data", "/home/li", "/home/li/.local/share/gavrel/history.sqlite3"},
      {"nothing to go by", nullptr, nullptr, ""},
  };
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  const std::optional<std::string> savedXdg =
      oldXdg ? std::optional<std::string>(oldXdg) : std::nullopt;
  const std::optional<std::string> savedHome =
      oldHome ? std::optional<std::string>(oldHome) : std::nullopt;
  auto set = [](const char* name, const char* value) {
    if (value == nullptr) {
      ::unsetenv(name);
    } else {
      ::setenv(name, value, 1);
    }
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    set("XDG_DATA_HOME", c.xdg);
    set("HOME", c.home);
    EXPECT_EQ(DefaultHistoryPath(), c.want);
  }
  set("XDG_DATA_HOME", savedXdg ? savedXdg->c_str() : nullptr);
  set("HOME", savedHome ? savedHome->c_str() : nullptr);
}

TEST(HistoryStore, NoPathIsAFailureThatSaysSo) {
  HistoryStore store;
  EXPECT_FALSE(store.Open(""));
  EXPECT_NE(store.Error(), "");
  EXPECT_EQ(store.LastFailure(), HistoryStore::Failure::kNoFolder);
  LookupRecord r = Make(1, "article", "x", "ok");
  EXPECT_FALSE(store.Record(r)) << "a closed store writes nothing";
  EXPECT_FALSE(store.Find({}).has_value());
}

}  // namespace
}  // namespace gavrel::history
