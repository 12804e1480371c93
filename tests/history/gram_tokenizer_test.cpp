// The history's pair tokenizer inside a real FTS5 table: the pairs and the
// end a text gives, folded as SQLite's trigram tokenizer folds them, and
// searches of every length over the table finding exactly the texts that
// hold them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "history/gram_tokenizer.h"
#include "history/sqlite_handles.h"

namespace gavrel::history {
namespace {

class PairTable {
 public:
  // options: more of the table's options, after its tokenizer.
  explicit PairTable(const std::string& options = "") : db_(Database::Open(":memory:")) {
    std::string why;
    registered_ = RegisterGramTokenizer(db_, &why);
    error_ = why;
    if (registered_) {
      registered_ = db_.Execute("CREATE VIRTUAL TABLE t USING fts5(x, tokenize='gavrel_grams'" +
                                options +
                                ");"
                                "CREATE VIRTUAL TABLE terms USING fts5vocab(t, 'instance');");
      if (!registered_) error_ = db_.Error();
    }
  }
  [[nodiscard]] bool Ready() const { return registered_; }
  [[nodiscard]] const std::string& Error() const { return error_; }
  Database& Db() { return db_; }

  // The tokens of text as stored, in order.
  std::vector<std::string> Tokens(const std::string& text) {
    (void)db_.Execute("DELETE FROM t");
    Statement insert(db_, "INSERT INTO t(x) VALUES (?1)");
    insert.Bind(1, text);
    EXPECT_EQ(insert.Step(), SQLITE_DONE) << db_.Error();
    Statement read(db_, "SELECT term FROM terms ORDER BY offset");
    std::vector<std::string> pairs;
    while (read.Step() == SQLITE_ROW) pairs.push_back(read.Text(0));
    return pairs;
  }

 private:
  Database db_;
  bool registered_ = false;
  std::string error_;
};

// The last character of a stored text comes again after its pairs, marked
// by a byte no folded text holds.
const std::string kEnd = "\xFF";

TEST(GramTokenizer, CutsEveryPairAndTheLastCharacterFoldedAsTheTrigramTokenizerFolds) {
  PairTable table;
  ASSERT_TRUE(table.Ready()) << table.Error();
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"empty", "", {}},
      {"one character", "面", {"面" + kEnd}},
      {"one ASCII letter", "A", {"a" + kEnd}},
      {"two characters", "面馆", {"面馆", "馆" + kEnd}},
      {"three", "阳春面", {"阳春", "春面", "面" + kEnd}},
      {"ASCII letters folded", "AbC", {"ab", "bc", "c" + kEnd}},
      {"full-width letters folded", "ＷｅＣ", {"ｗｅ", "ｅｃ", "ｃ" + kEnd}},
      {"Greek folded", "ΩΜ", {"ωμ", "μ" + kEnd}},
      {"mixed scripts", "第9篇", {"第9", "9篇", "篇" + kEnd}},
      {"spaces and marks are characters", "a b", {"a ", " b", "b" + kEnd}},
      {"a space at the end", "a ", {"a ", " " + kEnd}},
      {"one space", " ", {" " + kEnd}},
      {"a quote", "\"", {"\"" + kEnd}},
      {"four-byte characters", "𠀀𠀁x", {"𠀀𠀁", "𠀁x", "x" + kEnd}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(table.Tokens(c.text), c.want);
  }
}

TEST(GramTokenizer, BytesThatAreNoUtf8AreOneCharacterEach) {
  PairTable table;
  ASSERT_TRUE(table.Ready()) << table.Error();
  const std::string replaced = "\xEF\xBF\xBD";  // U+FFFD, as the trigram tokenizer reads them
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"a stray continuation byte (read as U+0080)", "\x80面馆", {"\xC2\x80面", "面馆", "馆" + kEnd}},
      {"a byte no UTF-8 starts with", "\xFF面馆", {replaced + "面", "面馆", "馆" + kEnd}},
      {"a cut character at the end", "面馆\xE9", {"面馆", "馆" + replaced, replaced + kEnd}},
      // The lead byte and the one continuation byte make U+025D.
      {"only a cut character", "\xE9\x9D", {"\xC9\x9D" + kEnd}},
      // LIKE and the trigram tokenizer end a text at a zero byte; so does the index.
      {"a zero byte ends the text", std::string("面馆\0阳春", 13), {"面馆", "馆" + kEnd}},
      {"only a zero byte", std::string("\0面", 4), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(table.Tokens(c.text), c.want);
  }
}

void SearchesFindExactlyTheTextsHoldingThem(PairTable& table) {
  const std::vector<std::string> texts = {
      "春日里的一碗阳春面 第12篇", "老街口那家面馆，开了三十年", "阳春", "面阳春面",
      "https://mp.weixin.qq.com/s?__biz=MzI0&mid=22", "Short_Link", "qingliu_42",
      "aaaa", "面面面", "铺", "Q", "开张", "say \"hi\"", " ",
  };
  for (const auto& text : texts) {
    Statement insert(table.Db(), "INSERT INTO t(x) VALUES (?1)");
    insert.Bind(1, text);
    ASSERT_EQ(insert.Step(), SQLITE_DONE) << table.Db().Error();
  }
  auto lower = [](std::string s) {
    for (char& c : s) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
  };
  const std::vector<std::string> searches = {
      "阳春", "阳春面", "春面 ", "面馆", "馆，开", "第12篇", "12", "面面", "面面面", "面面面面",
      "aa",   "aaa",    "aaaaa", "SHORT", "t_l",  "mid=22", "=2",  "qq.COM", "冷饮", "春阳",
      // One character: common, only ending a text, a whole text, in other
      // letter case, none, marks the query syntax gives a meaning to.
      "面", "年", "K", "k", "张", "铺", "q", "Q", "篇", "2", "冷", "\"", "*", "_", " ", ":",
  };
  for (const auto& search : searches) {
    SCOPED_TRACE(search);
    Statement find(table.Db(), "SELECT x FROM t WHERE t MATCH ?1 ORDER BY rowid");
    find.Bind(1, GramSearchExpression(search));
    std::vector<std::string> got;
    int rc = find.Step();
    for (; rc == SQLITE_ROW; rc = find.Step()) got.push_back(find.Text(0));
    EXPECT_EQ(rc, SQLITE_DONE) << table.Db().Error();
    std::vector<std::string> want;
    for (const auto& text : texts) {
      if (lower(text).find(lower(search)) != std::string::npos) want.push_back(text);
    }
    EXPECT_EQ(got, want);
  }
}

// Each search, of any length, finds exactly the rows whose text holds it,
// letters folded; a row-by-row reading is the judge. Among the texts are
// fields of one character and characters that only end a text (年, k, 张),
// which a search of one character finds only through the end token. A
// search of one character is answered by the prefix index where the table
// has one, else by a merge of every token the character begins.
TEST(GramTokenizer, ASearchOfAnyLengthFindsExactlyTheTextsHoldingIt) {
  for (const std::string options : {", prefix='1'", ""}) {
    SCOPED_TRACE(options);
    PairTable table(options);
    ASSERT_TRUE(table.Ready()) << table.Error();
    SearchesFindExactlyTheTextsHoldingThem(table);
  }
}

// gavrel_grams_hold judges a text as the index judges it, so that a search
// finds a record not yet indexed exactly when it would find it indexed: for
// every search and text here, it holds when MATCH finds the text, and only
// then. Among them are letters whose case only the tokenizer folds (Greek,
// full-width Latin), bytes that are no UTF-8, zero bytes, quotes, and
// searches of one, two and more characters.
TEST(GramTokenizer, HoldJudgesATextAsTheIndexDoes) {
  PairTable table;
  ASSERT_TRUE(table.Ready()) << table.Error();
  const std::vector<std::string> texts = {
      "春日里的一碗阳春面 第12篇", "ΩΜΕΓΑ小馆", "ＷｅＣｈａｔ周刊 AbC", "Short_Link", "\x80面馆\xE9",
      "x\xE9", std::string("面馆\0阳春", 13), "say \"hi\"", "铺", "aaaa", "面面面", "Q", "",
  };
  for (const auto& text : texts) {
    Statement insert(table.Db(), "INSERT INTO t(x) VALUES (?1)");
    insert.Bind(1, text);
    ASSERT_EQ(insert.Step(), SQLITE_DONE) << table.Db().Error();
  }
  const std::vector<std::string> searches = {
      "阳春面", "阳春", "面", "篇", "12", "ωμε", "ωμ", "ΩΜ", "ω", "Ω", "ｗｅｃ", "ｗｅ", "abc",
      "B",      "t_l",  "\x80", "\xE9", "馆\xE9", "x\xE9", "\xEF\xBF\xBD", "阳春", "\"hi\"",
      "\"",     "铺",   "aaa",  "aaaaa", "面面", "q", "冷", " ", "*",
  };
  auto rows = [&](const std::string& sql, const std::string& search) {
    Statement s(table.Db(), sql);
    s.Bind(1, search);
    std::vector<std::int64_t> found;
    int rc = s.Step();
    for (; rc == SQLITE_ROW; rc = s.Step()) found.push_back(s.Int64(0));
    EXPECT_EQ(rc, SQLITE_DONE) << table.Db().Error();
    return found;
  };
  for (const auto& search : searches) {
    SCOPED_TRACE(search);
    const auto indexed = rows("SELECT rowid FROM t WHERE t MATCH ?1 ORDER BY rowid",
                              GramSearchExpression(search));
    const auto held = rows("SELECT rowid FROM t WHERE gavrel_grams_hold(?1, x) ORDER BY rowid",
                           search);
    EXPECT_EQ(held, indexed);
  }

  // The texts of one row: each is a text of its own, as a column is.
  struct Case {
    const char* name;
    std::string part;
    std::vector<std::optional<std::string>> texts;  // nullopt: NULL
    bool held;
  };
  const Case cases[] = {
      {"in the second text", "阳春", {"面馆", "一碗阳春面"}, true},
      {"not across two texts", "馆一", {"面馆", "一碗阳春面"}, false},
      {"one character ending a text", "张", {"开张", ""}, true},
      {"a NULL text holds nothing", "面", {std::nullopt}, false},
      {"no text", "面", {}, false},
      {"a part that gives no token", std::string(1, '\0'), {std::string(1, '\0')}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string sql = "SELECT gavrel_grams_hold(?1";
    for (std::size_t i = 0; i < c.texts.size(); ++i) sql += ", ?" + std::to_string(i + 2);
    Statement s(table.Db(), sql + ")");
    s.Bind(1, c.part);
    for (std::size_t i = 0; i < c.texts.size(); ++i) {
      if (c.texts[i]) {
        s.Bind(static_cast<int>(i + 2), *c.texts[i]);
      } else {
        s.BindNull(static_cast<int>(i + 2));
      }
    }
    ASSERT_EQ(s.Step(), SQLITE_ROW) << table.Db().Error();
    EXPECT_EQ(s.Int64(0), c.held ? 1 : 0);
  }
}

}  // namespace
}  // namespace gavrel::history
