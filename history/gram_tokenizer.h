// history/gram_tokenizer.h
//
// The tokenizer of the history's text index, "gavrel_grams": it cuts a text
// into every run of two characters, one after another, so that the index
// answers a search of two characters as well as a longer one (a search of
// n characters is the phrase of its n - 1 pairs, which matches exactly the
// texts holding it). Letters are folded to one case exactly as SQLite's own
// trigram tokenizer folds them, because that tokenizer does the folding:
// each text is handed to it first and the pairs are taken from its runs of
// three. So a search of three characters or more finds what a trigram index
// finds.
//
// A text of n >= 2 characters gives its n - 1 pairs; one character or none
// gives no token (the index cannot answer such a search; it is made without
// the index). Stored texts and search texts are cut alike. Bytes that are no
// UTF-8 are stepped over as the trigram tokenizer steps over them, one
// character each; a zero byte ends the text, as it does for SQLite's LIKE.
//
// Example:
//   if (!RegisterGramTokenizer(db, &why)) Fail(why);   // on each connection
//   db.Execute("CREATE VIRTUAL TABLE t USING fts5(x, tokenize='gavrel_grams')");
//
// Thread rule: a registration belongs to one connection and lives as long
// as it; tokenizing is done by SQLite on the connection's thread.
#pragma once

#include <string>

#include "history/sqlite_handles.h"

namespace gavrel::history {

inline constexpr const char* kGramTokenizerName = "gavrel_grams";

// Makes "gavrel_grams" known on db. Every connection that writes or searches
// a table using it must register it first. False, with why in *error, when
// db has no FTS5 or its trigram tokenizer (SQLite before 3.34).
[[nodiscard]] bool RegisterGramTokenizer(Database& db, std::string* error);

}  // namespace gavrel::history
