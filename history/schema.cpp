// history/schema.cpp
#include "history/schema.h"

namespace gavrel::history {
namespace {

// Version 1: the lookups, one row per input looked up. checked_at counts
// seconds since 1970 (UTC); values holds every value of the record as a JSON
// object, column name to text, in the order the record has them.
constexpr std::string_view kVersion1 = R"sql(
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
)sql";

// Version 2: the summary as a column of its own (filled from the values of
// the rows already there), the account columns indexed for finding an
// account again, a trigram index over the texts a search looks at, the
// watched accounts and the back-off state of the services that block.
constexpr std::string_view kVersion2 = R"sql(
ALTER TABLE lookups ADD COLUMN summary TEXT NOT NULL DEFAULT '';
UPDATE lookups SET summary = coalesce(json_extract(fields, '$.summary'), '')
  WHERE json_valid(fields) AND json_type(fields, '$.summary') = 'text';
CREATE INDEX lookups_by_original_id ON lookups(original_id COLLATE NOCASE);
CREATE INDEX lookups_by_wechat_number ON lookups(wechat_number COLLATE NOCASE);
CREATE INDEX lookups_by_nickname ON lookups(nickname COLLATE NOCASE);
CREATE VIRTUAL TABLE lookups_text USING fts5(
  input, original_id, wechat_number, nickname, title, summary, permanent_link,
  content='lookups', content_rowid='id', tokenize='trigram');
INSERT INTO lookups_text(lookups_text) VALUES('rebuild');
CREATE TRIGGER lookups_text_insert AFTER INSERT ON lookups BEGIN
  INSERT INTO lookups_text(rowid, input, original_id, wechat_number, nickname, title, summary,
                           permanent_link)
  VALUES (new.id, new.input, new.original_id, new.wechat_number, new.nickname, new.title,
          new.summary, new.permanent_link);
END;
CREATE TRIGGER lookups_text_delete AFTER DELETE ON lookups BEGIN
  INSERT INTO lookups_text(lookups_text, rowid, input, original_id, wechat_number, nickname,
                           title, summary, permanent_link)
  VALUES ('delete', old.id, old.input, old.original_id, old.wechat_number, old.nickname,
          old.title, old.summary, old.permanent_link);
END;
CREATE TRIGGER lookups_text_update AFTER UPDATE ON lookups BEGIN
  INSERT INTO lookups_text(lookups_text, rowid, input, original_id, wechat_number, nickname,
                           title, summary, permanent_link)
  VALUES ('delete', old.id, old.input, old.original_id, old.wechat_number, old.nickname,
          old.title, old.summary, old.permanent_link);
  INSERT INTO lookups_text(rowid, input, original_id, wechat_number, nickname, title, summary,
                           permanent_link)
  VALUES (new.id, new.input, new.original_id, new.wechat_number, new.nickname, new.title,
          new.summary, new.permanent_link);
END;
CREATE TABLE watched(
  account TEXT PRIMARY KEY COLLATE NOCASE,
  added_at INTEGER NOT NULL,
  nickname TEXT NOT NULL DEFAULT '',
  wechat_number TEXT NOT NULL DEFAULT '',
  last_key TEXT NOT NULL DEFAULT '',
  last_title TEXT NOT NULL DEFAULT '',
  last_checked_at INTEGER NOT NULL DEFAULT 0,
  last_status TEXT NOT NULL DEFAULT ''
);
CREATE TABLE backoff(
  service TEXT PRIMARY KEY,
  blocked_until INTEGER NOT NULL,
  wait_seconds INTEGER NOT NULL
);
)sql";

// Version 3: the text index is made anew with the gavrel_grams tokenizer
// (history/gram_tokenizer.h), which indexes every pair of characters and the
// last character of each text, so that a search of one or two characters no
// longer reads every row; longer searches find what they found. A search of
// one character merges the lists of the tokens it begins; a prefix index
// would keep one list for it, but grew the file by a third for no search
// measurably faster. Its triggers stay: they name the index, not its
// tokenizer. Every connection registers the tokenizer before it touches the
// file (another SQLite program can read the lookups but not add to them).
constexpr std::string_view kVersion3 = R"sql(
DROP TABLE lookups_text;
CREATE VIRTUAL TABLE lookups_text USING fts5(
  input, original_id, wechat_number, nickname, title, summary, permanent_link,
  content='lookups', content_rowid='id', tokenize='gavrel_grams');
INSERT INTO lookups_text(lookups_text) VALUES('rebuild');
)sql";

// Version 4: the text index is brought up to date in batches instead of in
// the transaction of each record, which made every record flush a segment
// of the index. A new row is noted in lookups_unindexed; HistoryStore
// indexes the noted rows together and clears the notes, in one transaction
// (history_store.h says when). A search finds noted rows by reading them, so
// it finds what it would find were they indexed. The delete and update
// triggers take a row out of the index only when it is in it, and keep a
// noted row noted (under its new id). FTS5's 'integrity-check' compares
// the index with every row of lookups, so it passes once none is noted. A
// file of layout 3 has every row indexed, so none is noted. Another SQLite
// program can now add rows: the insert trigger no longer reaches the index.
constexpr std::string_view kVersion4 = R"sql(
CREATE TABLE lookups_unindexed(id INTEGER PRIMARY KEY);
DROP TRIGGER lookups_text_insert;
DROP TRIGGER lookups_text_delete;
DROP TRIGGER lookups_text_update;
CREATE TRIGGER lookups_text_insert AFTER INSERT ON lookups BEGIN
  INSERT INTO lookups_unindexed(id) VALUES (new.id);
END;
CREATE TRIGGER lookups_text_delete AFTER DELETE ON lookups BEGIN
  INSERT INTO lookups_text(lookups_text, rowid, input, original_id, wechat_number, nickname,
                           title, summary, permanent_link)
  SELECT 'delete', old.id, old.input, old.original_id, old.wechat_number, old.nickname,
         old.title, old.summary, old.permanent_link
  WHERE NOT EXISTS (SELECT 1 FROM lookups_unindexed WHERE id = old.id);
  DELETE FROM lookups_unindexed WHERE id = old.id;
END;
CREATE TRIGGER lookups_text_update AFTER UPDATE ON lookups BEGIN
  INSERT INTO lookups_text(lookups_text, rowid, input, original_id, wechat_number, nickname,
                           title, summary, permanent_link)
  SELECT 'delete', old.id, old.input, old.original_id, old.wechat_number, old.nickname,
         old.title, old.summary, old.permanent_link
  WHERE NOT EXISTS (SELECT 1 FROM lookups_unindexed WHERE id = old.id);
  INSERT INTO lookups_text(rowid, input, original_id, wechat_number, nickname, title, summary,
                           permanent_link)
  SELECT new.id, new.input, new.original_id, new.wechat_number, new.nickname, new.title,
         new.summary, new.permanent_link
  WHERE NOT EXISTS (SELECT 1 FROM lookups_unindexed WHERE id = old.id);
  UPDATE lookups_unindexed SET id = new.id WHERE id = old.id;
END;
)sql";

}  // namespace

const std::vector<std::string_view>& Migrations() {
  static const std::vector<std::string_view> steps = {kVersion1, kVersion2, kVersion3, kVersion4};
  return steps;
}

int SchemaVersion() { return static_cast<int>(Migrations().size()); }

int FileSchemaVersion(Database& db) {
  Statement s(db, "PRAGMA user_version");
  if (s.Step() != SQLITE_ROW) return -1;
  return static_cast<int>(s.Int64(0));
}

bool Migrate(Database& db, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = why;
    return false;
  };
  int version = FileSchemaVersion(db);
  if (version == SchemaVersion()) return true;
  WriteTransaction transaction(db);
  if (!transaction.Began()) return fail("cannot start writing the history: " + db.Error());
  // Another program may have migrated the file while this one waited.
  version = FileSchemaVersion(db);
  if (version < 0) return fail("cannot read the history's layout: " + db.Error());
  if (version > SchemaVersion()) {
    return fail("the history file was written by a newer Gavrel (layout " +
                std::to_string(version) + ", this one knows up to " +
                std::to_string(SchemaVersion()) + ")");
  }
  for (int step = version; step < SchemaVersion(); ++step) {
    if (!db.Execute(Migrations()[static_cast<std::size_t>(step)])) {
      return fail("cannot bring the history to layout " + std::to_string(step + 1) + ": " +
                  db.Error());
    }
  }
  if (!db.Execute("PRAGMA user_version = " + std::to_string(SchemaVersion()))) {
    return fail("cannot mark the history's layout: " + db.Error());
  }
  if (!transaction.Commit()) return fail("cannot save the history's layout: " + db.Error());
  return true;
}

}  // namespace gavrel::history
