// history/gram_tokenizer.h
//
// The tokenizer of the history's text index, "gavrel_grams": it cuts a text
// into every run of two characters, one after another, and gives the last
// character once more, marked as the end of the text. So every character of
// a text begins one of its tokens, and the index answers a search of any
// length: one character is a prefix search for the tokens it begins, n >= 2
// characters are the phrase of their n - 1 pairs; each matches exactly the
// texts holding the search (GramSearchExpression makes these). Letters are
// folded to one case exactly as SQLite's own trigram tokenizer folds them,
// because that tokenizer does the folding: each text is handed to it first
// and the tokens are taken from its runs of three. So a search of three
// characters or more finds what a trigram index finds.
//
// A stored text of n >= 1 characters gives its n - 1 pairs, then its last
// character followed by the byte 0xFF (which no folded text holds); an
// empty text gives no token. A search text gives its pairs only, and a
// search of one character asked for as a prefix (`"c" *`) gives that
// character alone. Bytes that are no UTF-8 are stepped over as the trigram
// tokenizer steps over them, one character each; a zero byte ends the text,
// as it does for SQLite's LIKE.
//
// Example:
//   if (!RegisterGramTokenizer(db, &why)) Fail(why);   // on each connection
//   db.Execute("CREATE VIRTUAL TABLE t USING fts5(x, tokenize='gavrel_grams')");
//   Statement s(db, "SELECT rowid FROM t WHERE t MATCH ?1");
//   s.Bind(1, GramSearchExpression("面"));               // "\"面\" *"
//
// Thread rule: a registration belongs to one connection and lives as long
// as it; tokenizing is done by SQLite on the connection's thread.
#pragma once

#include <string>
#include <string_view>

#include "history/sqlite_handles.h"

namespace gavrel::history {

inline constexpr const char* kGramTokenizerName = "gavrel_grams";

// The SQL function gavrel_grams_hold(part, text, ...): 1 when one of the
// texts holds part exactly as a table using "gavrel_grams" answers
// GramSearchExpression(part) for a row of those texts, else 0. It cuts the
// texts and part with the same tokenizer and matches the phrase as FTS5
// does (tokens at consecutive places of one text, the one token of a part of
// one character as a prefix), so a row not yet in the index is judged as
// the index would judge it. A NULL text holds nothing; a part that gives no
// token is held by no text. Usable in queries only, not in triggers or views.
// It keeps the tokens of the last texts it cut (at most a few thousand, by
// their bytes, for the life of the connection), so that reading the same
// records again costs a look-up instead of cutting them again.
inline constexpr const char* kGramsHoldFunction = "gavrel_grams_hold";

// Makes "gavrel_grams" and gavrel_grams_hold known on db. Every connection
// that writes or searches a table using it must register it first. False,
// with why in *error, when db has no FTS5 or its trigram tokenizer (SQLite
// before 3.34).
[[nodiscard]] bool RegisterGramTokenizer(Database& db, std::string* error);

// The FTS5 MATCH expression that finds, in a table using "gavrel_grams",
// the texts holding part (letters folded as the tokenizer folds them): the
// phrase of part, quotes doubled, and for a part of one character (UTF-8
// lead bytes and ASCII bytes counted) the same as a prefix search. An empty
// part gives no token: its expression matches nothing. A part should hold
// no zero byte: SQLite reads an expression only up to one.
[[nodiscard]] std::string GramSearchExpression(std::string_view part);

}  // namespace gavrel::history
