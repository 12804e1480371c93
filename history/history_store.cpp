// history/history_store.cpp
#include "history/history_store.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>
#include <thread>

#include "history/backoff.h"
#include "history/data_folder.h"
#include "history/gram_tokenizer.h"
#include "history/schema.h"

namespace gavrel::history {
namespace {

constexpr std::string_view kRecordColumns =
    "id, checked_at, tool, input, status, original_id, wechat_number, nickname, title, "
    "summary, permanent_link, fields";

std::string ValuesJson(const std::vector<std::pair<std::string, std::string>>& values) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const auto& [name, value] : values) object[name] = value;
  // Invalid UTF-8 is replaced rather than thrown over: a value is kept.
  return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::vector<std::pair<std::string, std::string>> ValuesFromJson(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> values;
  const auto object = nlohmann::ordered_json::parse(text, nullptr, false);
  if (!object.is_object()) return values;
  for (const auto& [name, value] : object.items()) {
    values.emplace_back(name, value.is_string() ? value.get<std::string>() : value.dump());
  }
  return values;
}

LookupRecord RecordAt(const Statement& s) {
  return LookupRecord{.id = s.Int64(0),
                      .checkedAt = s.Int64(1),
                      .tool = s.Text(2),
                      .input = s.Text(3),
                      .status = s.Text(4),
                      .originalId = s.Text(5),
                      .wechatNumber = s.Text(6),
                      .nickname = s.Text(7),
                      .title = s.Text(8),
                      .summary = s.Text(9),
                      .permanentLink = s.Text(10),
                      .values = ValuesFromJson(s.Text(11))};
}

// Characters (code points) of a UTF-8 text.
std::size_t CharacterCount(std::string_view utf8) {
  std::size_t n = 0;
  for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Parts of this many characters or fewer are matched by the index's single
// characters and pairs, which fold letter case beyond ASCII; such a match
// is checked again with LIKE, which folds ASCII letters only, as a search
// of one or two characters always has.
constexpr std::size_t kPairSearch = 2;

std::string LikePattern(std::string_view text) {
  std::string pattern = "%";
  for (const char c : text) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  pattern += '%';
  return pattern;
}

// A short search (kPairSearch characters or fewer) that asks for a limit is
// first looked for row by row among this many newest rows per record it
// asks for: a common part is found there at once, without reading the
// index's list of every record that holds it. Only when the newest rows
// hold too few is the index asked.
constexpr std::size_t kNewestRowsPerRecord = 4;

// How many newest rows to look among first for query; 0 to ask the index
// (or LIKE alone) at once.
std::size_t NewestRowsFirst(const HistoryQuery& query) {
  if (query.text.empty() || query.limit == 0) return 0;
  const std::size_t characters = CharacterCount(query.text);
  if (characters > kPairSearch) return 0;
  const std::size_t wanted = query.limit + query.offset;
  constexpr auto kMost = static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max());
  if (wanted < query.limit || wanted > kMost / kNewestRowsPerRecord) return 0;
  return wanted * kNewestRowsPerRecord;
}

// A query's statement and the values to bind to it.
struct Select {
  std::string sql;
  std::vector<std::function<void(Statement&)>> binds;
};

// The statement for query. newestRows > 0: the text is looked for row by
// row, among the rows no older than the newestRows-th newest (all rows when
// there are fewer); 0: through the index.
Select SelectFor(const HistoryQuery& query, std::size_t newestRows) {
  Select select;
  std::string& sql = select.sql;
  sql = "SELECT " + std::string(kRecordColumns) + " FROM lookups WHERE 1";
  int next = 1;
  auto bindText = [&](std::string value) {
    const int at = next++;
    select.binds.push_back([at, value = std::move(value)](Statement& s) { s.Bind(at, value); });
    return "?" + std::to_string(at);
  };
  auto bindNumber = [&](std::int64_t value) {
    const int at = next++;
    select.binds.push_back([at, value](Statement& s) { s.Bind(at, value); });
    return "?" + std::to_string(at);
  };
  if (query.since) sql += " AND checked_at >= " + bindNumber(*query.since);
  if (!query.account.empty()) {
    const std::string p = bindText(query.account);
    sql += " AND (original_id = " + p + " COLLATE NOCASE OR wechat_number = " + p +
           " COLLATE NOCASE OR nickname = " + p + " COLLATE NOCASE)";
  }
  if (!query.text.empty()) {
    const std::size_t characters = CharacterCount(query.text);
    if (newestRows > 0) {
      // Rows at or after the time of the newestRows-th newest come first in
      // the order given, so the first records found among them are the
      // first records found at all.
      sql += " AND checked_at >= coalesce((SELECT checked_at FROM lookups ORDER BY checked_at "
             "DESC, id DESC LIMIT 1 OFFSET " +
             bindNumber(static_cast<std::int64_t>(newestRows - 1)) + "), " +
             bindNumber(std::numeric_limits<std::int64_t>::min()) + ")";
    } else {
      // "+id": walk the records newest first and test each against the
      // index's answer, so that a common word stops at the limit instead of
      // sorting every record that holds it. The records noted as not yet
      // indexed are read and judged as the index would judge them, and join
      // its answer, so that each record is still tested once.
      sql += " AND +id IN (SELECT rowid FROM lookups_text WHERE lookups_text MATCH " +
             bindText(GramSearchExpression(query.text)) +
             " UNION ALL SELECT u.id FROM lookups_unindexed AS u CROSS JOIN lookups AS l "
             "ON l.id = u.id WHERE " +
             std::string(kGramsHoldFunction) + "(" + bindText(query.text) +
             ", l.input, l.original_id, l.wechat_number, l.nickname, l.title, l.summary, "
             "l.permanent_link))";
    }
    if (characters <= kPairSearch) {
      const std::string p = bindText(LikePattern(query.text));
      // Original IDs, WeChat numbers and permanent links are ASCII: a part
      // with other characters is not looked for in them.
      const bool ascii = std::all_of(query.text.begin(), query.text.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
      std::vector<std::string_view> columns = {"input", "nickname", "title", "summary"};
      if (ascii) columns.insert(columns.end(), {"original_id", "wechat_number", "permanent_link"});
      sql += " AND (";
      for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) sql += " OR ";
        sql += std::string(columns[i]) + " LIKE " + p + " ESCAPE '\\'";
      }
      sql += ")";
    }
  }
  if (!query.statuses.empty()) {
    sql += " AND status IN (";
    for (std::size_t i = 0; i < query.statuses.size(); ++i) {
      sql += (i > 0 ? ", " : "") + bindText(query.statuses[i]);
    }
    sql += ")";
  }
  if (!query.tool.empty()) sql += " AND tool = " + bindText(query.tool);
  sql += " ORDER BY checked_at DESC, id DESC";
  if (query.limit > 0 || query.offset > 0) {
    sql += " LIMIT " + (query.limit > 0 ? std::to_string(query.limit) : std::string("-1"));
    if (query.offset > 0) sql += " OFFSET " + std::to_string(query.offset);
  }
  return select;
}

// Runs select, handing each record to each until it answers false.
// SQLITE_DONE when all went well, else SQLite's code.
int ReadRecords(Database& db, const Select& select,
                const std::function<bool(const LookupRecord&)>& each) {
  Statement s(db, select.sql);
  if (!s.IsValid()) return SQLITE_ERROR;
  for (const auto& bind : select.binds) bind(s);
  for (;;) {
    const int rc = s.Step();
    if (rc != SQLITE_ROW) return rc;
    if (!each(RecordAt(s))) return SQLITE_DONE;
  }
}

}  // namespace

HistoryStore::~HistoryStore() = default;

HistoryStore& HistoryStore::operator=(HistoryStore&& other) noexcept {
  if (this != &other) {
    insert_.reset();
    countNoted_.reset();
    db_ = std::move(other.db_);
    insert_ = std::move(other.insert_);
    countNoted_ = std::move(other.countNoted_);
    error_ = std::move(other.error_);
    failure_ = other.failure_;
    databaseCode_ = other.databaseCode_;
  }
  return *this;
}

bool HistoryStore::Fail(const std::string& what) {
  error_ = what + ": " + db_.Error();
  failure_ = Failure::kDatabase;
  databaseCode_ = sqlite3_errcode(db_.Get()) & 0xff;
  return false;
}

bool HistoryStore::Open(const std::string& path, int busyMilliseconds) {
  insert_.reset();
  countNoted_.reset();
  db_ = Database();
  error_.clear();
  if (path.empty()) {
    error_ = "no folder for the history (neither XDG_DATA_HOME nor HOME is set)";
    failure_ = Failure::kNoFolder;
    return false;
  }
  if (!MakeParentFolders(path, &error_)) {
    failure_ = Failure::kFolder;
    return false;
  }
  Database db = Database::Open(path);
  if (!db.IsOpen()) {
    error_ = "cannot open the history " + path + ": " + db.Error();
    failure_ = Failure::kDatabase;
    databaseCode_ = SQLITE_CANTOPEN;
    return false;
  }
  if (std::string why; !RegisterGramTokenizer(db, &why)) {
    // An SQLite built without full-text search: no file can be used.
    error_ = why + " (" + path + ")";
    failure_ = Failure::kDatabase;
    databaseCode_ = SQLITE_ERROR;
    return false;
  }
  sqlite3_busy_timeout(db.Get(), busyMilliseconds);
  // Switching a new file to WAL and migrating it can meet another program
  // doing the same; SQLite then answers "busy" at once for some of these
  // steps instead of waiting, so the whole start is retried until the busy
  // time-out has passed.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(busyMilliseconds);
  for (;;) {
    std::string why;
    // WAL lets readers go on while one program writes; NORMAL keeps every
    // committed record through a crash of the program.
    const bool ready = db.Execute("PRAGMA journal_mode = WAL") &&
                       db.Execute("PRAGMA synchronous = NORMAL") && Migrate(db, &why);
    if (ready) break;
    const int code = sqlite3_errcode(db.Get());
    if ((code == SQLITE_BUSY || code == SQLITE_LOCKED) &&
        std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    error_ = why.empty() ? "cannot use the history " + path + ": " + db.Error()
                         : why + " (" + path + ")";
    failure_ = FileSchemaVersion(db) > SchemaVersion() ? Failure::kNewerLayout : Failure::kDatabase;
    databaseCode_ = code & 0xff;
    return false;
  }
  db_ = std::move(db);
  return true;
}

bool HistoryStore::Record(LookupRecord& record) {
  error_.clear();
  if (!Insert(record)) return false;
  // Inside NoteWatchCheck's transaction the batch waits for a later record.
  if (sqlite3_get_autocommit(db_.Get()) != 0) IndexIfDue();
  return true;
}

bool HistoryStore::RecordAll(std::span<LookupRecord> records) {
  if (records.size() == 1) return Record(records.front());
  error_.clear();
  if (records.empty()) return true;
  bool written = false;
  {
    WriteTransaction transaction(db_);
    if (!transaction.Began()) return Fail("cannot write to the history");
    written = std::all_of(records.begin(), records.end(), [this](LookupRecord& r) { return Insert(r); });
    if (written && !transaction.Commit()) written = Fail("cannot write to the history");
  }
  if (!written) {
    // Rolled back: none of them is in the file.
    for (LookupRecord& r : records) r.id = 0;
    return false;
  }
  IndexIfDue();
  return true;
}

bool HistoryStore::Insert(LookupRecord& record) {
  // Prepared once for the store and used again for every record: a batch
  // records one lookup after another.
  if (!insert_ || !insert_->IsValid()) {
    insert_.emplace(db_,
                    "INSERT INTO lookups(checked_at, tool, input, status, original_id, "
                    "wechat_number, nickname, title, summary, permanent_link, fields) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
  }
  Statement& s = *insert_;
  s.Bind(1, record.checkedAt);
  s.Bind(2, record.tool);
  s.Bind(3, record.input);
  s.Bind(4, record.status);
  s.Bind(5, record.originalId);
  s.Bind(6, record.wechatNumber);
  s.Bind(7, record.nickname);
  s.Bind(8, record.title);
  s.Bind(9, record.summary);
  s.Bind(10, record.permanentLink);
  s.Bind(11, ValuesJson(record.values));
  const bool written = s.Step() == SQLITE_DONE;
  if (!written) Fail("cannot write to the history");
  s.Reset();
  if (!written) return false;
  record.id = sqlite3_last_insert_rowid(db_.Get());
  return true;
}

void HistoryStore::IndexIfDue() {
  if (NotedCount() < kTextIndexBatch) return;
  // A failed batch leaves the records noted for the next one; the records
  // themselves are written, so the caller hears of no failure.
  const std::string kept = error_;
  (void)IndexNoted();
  error_ = kept;
}

std::int64_t HistoryStore::NotedCount() {
  if (!countNoted_ || !countNoted_->IsValid()) {
    countNoted_.emplace(db_, "SELECT count(*) FROM lookups_unindexed");
  }
  Statement& s = *countNoted_;
  const std::int64_t count = s.Step() == SQLITE_ROW ? s.Int64(0) : -1;
  s.Reset();
  return count;
}

bool HistoryStore::IndexNoted() {
  if (!db_.IsOpen()) return true;
  error_.clear();
  if (sqlite3_get_autocommit(db_.Get()) == 0) {
    error_ = "cannot bring the history's text index up to date inside another write";
    failure_ = Failure::kDatabase;
    databaseCode_ = SQLITE_MISUSE;
    return false;
  }
  // Nothing noted: no write (a store that only read takes no write lock).
  const std::int64_t noted = NotedCount();
  if (noted == 0) return true;
  if (noted < 0) return Fail("cannot read the history");
  WriteTransaction transaction(db_);
  if (!transaction.Began()) return Fail("cannot write to the history");
  // The notes are cleared in the same transaction, so another program
  // indexing at once waits, then finds nothing left to index. A batch
  // writes fewer pages than its records did one by one, and FTS5 merges
  // its segments in step with the pages written; so each batch asks for a
  // merge of up to kMergePages pages as well (done only where a level holds
  // several segments), which keeps the index in as few segments as before,
  // as searches of one character, which read every segment, need.
  constexpr int kMergePages = 128;
  if (!db_.Execute("INSERT INTO lookups_text(rowid, input, original_id, wechat_number, nickname, "
                   "title, summary, permanent_link) SELECT l.id, l.input, l.original_id, "
                   "l.wechat_number, l.nickname, l.title, l.summary, l.permanent_link "
                   "FROM lookups_unindexed AS u JOIN lookups AS l ON l.id = u.id;"
                   "DELETE FROM lookups_unindexed;"
                   "INSERT INTO lookups_text(lookups_text, rank) VALUES ('merge', " +
                   std::to_string(kMergePages) + ")") ||
      !transaction.Commit()) {
    return Fail("cannot bring the history's text index up to date");
  }
  return true;
}

bool HistoryStore::ForEach(const HistoryQuery& asked,
                           const std::function<bool(const LookupRecord&)>& each) {
  error_.clear();
  // A zero byte ends the part looked for (the index's expressions could not
  // hold one anyway).
  HistoryQuery query = asked;
  query.text.resize(std::min(query.text.size(), query.text.find('\0')));
  if (const std::size_t window = NewestRowsFirst(query); window > 0) {
    std::vector<LookupRecord> newest;
    const int rc = ReadRecords(db_, SelectFor(query, window), [&](const LookupRecord& r) {
      newest.push_back(r);
      return true;
    });
    if (rc != SQLITE_DONE) return Fail("cannot read the history");
    // All it asked for lies among the newest rows: every record holding the
    // part further back is older than these.
    if (newest.size() == query.limit) {
      for (const auto& r : newest) {
        if (!each(r)) break;
      }
      return true;
    }
  }
  if (ReadRecords(db_, SelectFor(query, 0), each) != SQLITE_DONE) {
    return Fail("cannot read the history");
  }
  return true;
}

std::optional<std::vector<LookupRecord>> HistoryStore::Find(const HistoryQuery& query) {
  std::vector<LookupRecord> found;
  if (!ForEach(query, [&](const LookupRecord& r) {
        found.push_back(r);
        return true;
      })) {
    return std::nullopt;
  }
  return found;
}

std::optional<LookupRecord> HistoryStore::Known(const std::string& tool, const std::string& input,
                                                const std::vector<std::string>& finalStatuses,
                                                std::int64_t notBefore) {
  error_.clear();
  if (finalStatuses.empty()) return std::nullopt;
  std::string sql = "SELECT " + std::string(kRecordColumns) +
                    " FROM lookups WHERE tool = ?1 AND input = ?2 AND checked_at >= ?3"
                    " AND status IN (";
  for (std::size_t i = 0; i < finalStatuses.size(); ++i) {
    sql += (i > 0 ? ", ?" : "?") + std::to_string(i + 4);
  }
  sql += ") ORDER BY checked_at DESC, id DESC LIMIT 1";
  Statement s(db_, sql);
  s.Bind(1, tool);
  s.Bind(2, input);
  s.Bind(3, notBefore);
  for (std::size_t i = 0; i < finalStatuses.size(); ++i) {
    s.Bind(static_cast<int>(i + 4), finalStatuses[i]);
  }
  const int rc = s.Step();
  if (rc == SQLITE_ROW) return RecordAt(s);
  if (rc != SQLITE_DONE) Fail("cannot read the history");
  return std::nullopt;
}

bool HistoryStore::AddWatch(const std::string& account, std::int64_t now, bool* added) {
  error_.clear();
  Statement s(db_, "INSERT OR IGNORE INTO watched(account, added_at) VALUES (?1, ?2)");
  s.Bind(1, account);
  s.Bind(2, now);
  if (s.Step() != SQLITE_DONE) return Fail("cannot add to the watch list");
  if (added != nullptr) *added = sqlite3_changes(db_.Get()) > 0;
  return true;
}

bool HistoryStore::RemoveWatch(const std::string& account, bool* removed) {
  error_.clear();
  Statement s(db_, "DELETE FROM watched WHERE account = ?1");
  s.Bind(1, account);
  if (s.Step() != SQLITE_DONE) return Fail("cannot remove from the watch list");
  if (removed != nullptr) *removed = sqlite3_changes(db_.Get()) > 0;
  return true;
}

std::optional<std::vector<WatchedAccount>> HistoryStore::WatchList() {
  error_.clear();
  Statement s(db_,
              "SELECT account, added_at, nickname, wechat_number, last_key, last_title, "
              "last_checked_at, last_status FROM watched ORDER BY added_at, rowid");
  std::vector<WatchedAccount> list;
  for (;;) {
    const int rc = s.Step();
    if (rc == SQLITE_DONE) return list;
    if (rc != SQLITE_ROW) {
      Fail("cannot read the watch list");
      return std::nullopt;
    }
    list.push_back(WatchedAccount{.account = s.Text(0),
                                  .addedAt = s.Int64(1),
                                  .nickname = s.Text(2),
                                  .wechatNumber = s.Text(3),
                                  .lastKey = s.Text(4),
                                  .lastTitle = s.Text(5),
                                  .lastCheckedAt = s.Int64(6),
                                  .lastStatus = s.Text(7)});
  }
}

bool HistoryStore::NoteWatchCheck(const WatchedAccount& checked, LookupRecord* newArticle) {
  error_.clear();
  WriteTransaction transaction(db_);
  if (!transaction.Began()) return Fail("cannot write to the history");
  Statement s(db_,
              "UPDATE watched SET nickname = ?2, wechat_number = ?3, last_key = ?4, "
              "last_title = ?5, last_checked_at = ?6, last_status = ?7 WHERE account = ?1");
  s.Bind(1, checked.account);
  s.Bind(2, checked.nickname);
  s.Bind(3, checked.wechatNumber);
  s.Bind(4, checked.lastKey);
  s.Bind(5, checked.lastTitle);
  s.Bind(6, checked.lastCheckedAt);
  s.Bind(7, checked.lastStatus);
  if (s.Step() != SQLITE_DONE) return Fail("cannot save the watch list");
  if (newArticle != nullptr && !Record(*newArticle)) return false;
  if (!transaction.Commit()) return Fail("cannot save the watch list");
  return true;
}

std::optional<Backoff> HistoryStore::BackoffOf(const std::string& service) {
  error_.clear();
  Statement s(db_, "SELECT blocked_until, wait_seconds FROM backoff WHERE service = ?1");
  s.Bind(1, service);
  const int rc = s.Step();
  if (rc == SQLITE_ROW) return Backoff{.blockedUntil = s.Int64(0), .waitSeconds = s.Int64(1)};
  if (rc == SQLITE_DONE) return Backoff{};
  Fail("cannot read the back-off state");
  return std::nullopt;
}

std::optional<Backoff> HistoryStore::NoteBlocked(const std::string& service, std::int64_t now) {
  error_.clear();
  WriteTransaction transaction(db_);
  if (!transaction.Began()) {
    Fail("cannot write to the history");
    return std::nullopt;
  }
  const std::optional<Backoff> previous = BackoffOf(service);
  if (!previous) return std::nullopt;
  const std::int64_t wait = NextBackoffSeconds(previous->waitSeconds);
  const Backoff next{.blockedUntil = now + wait, .waitSeconds = wait};
  Statement s(db_,
              "INSERT INTO backoff(service, blocked_until, wait_seconds) VALUES (?1, ?2, ?3) "
              "ON CONFLICT(service) DO UPDATE SET blocked_until = ?2, wait_seconds = ?3");
  s.Bind(1, service);
  s.Bind(2, next.blockedUntil);
  s.Bind(3, next.waitSeconds);
  if (s.Step() != SQLITE_DONE || !transaction.Commit()) {
    Fail("cannot save the back-off state");
    return std::nullopt;
  }
  return next;
}

bool HistoryStore::NoteUnblocked(const std::string& service) {
  error_.clear();
  Statement s(db_, "DELETE FROM backoff WHERE service = ?1");
  s.Bind(1, service);
  if (s.Step() != SQLITE_DONE) return Fail("cannot save the back-off state");
  return true;
}

}  // namespace gavrel::history
