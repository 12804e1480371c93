// The .xlsx writer, checked by reading its files back with openpyxl: real
// cells of the right type (text that looks like a number or a formula stays
// text, a time is a date cell), texts cleaned to what a cell can carry, and
// no broken or lost file when an export fails or is abandoned.
#include "lookups/xlsx_table.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/xlsx_read_back.h"

namespace gavrel {
namespace {

namespace fs = std::filesystem;

// Each test gets its own folder named by process id and test name, so parallel runs never share
// files; TearDown removes it with whatever was left.
class XlsxTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("gavrel-xlsx-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  nlohmann::json ReadBack(const fs::path& file) {
    std::string error;
    const auto book = testing::ReadXlsxBack(file.string(), &error);
    // EXPECT instead of ASSERT lets the helper still return a value. On failure the empty object
    // makes the caller's checks fail rather than stop.
    EXPECT_TRUE(book.has_value()) << error;
    return book.value_or(nlohmann::json::object());
  }

  fs::path dir_;
};

// A string cell is always text, even when it looks like a number or formula, and an empty string
// is an empty cell. A date-time is a date cell only if it is a real day no earlier than
// 1900-03-01; otherwise it becomes text with the same digits, as for 2023-02-29. A double is a
// number cell.
TEST_F(XlsxTableTest, CellsKeepTheirTypes) {
  const fs::path file = dir_ / "accounts.xlsx";
  const std::vector<std::string> header = {"状态", "原始ID", "发布时间", "数"};
  struct Row {
    const char* name;
    XlsxCell cell;
    const char* type;
    nlohmann::json value;
  };
  const Row rows[] = {
      {"Chinese text", std::string("青禾札记"), "text", "青禾札记"},
      {"digits stay text", std::string("0012345"), "text", "0012345"},
      {"number-like text", std::string("1e5"), "text", "1e5"},
      {"formula-like text", std::string("=SUM(A1:A2)"), "text", "=SUM(A1:A2)"},
      {"tab and line break", std::string("a\tb\nc"), "text", "a\tb\nc"},
      {"empty text is an empty cell", std::string(), "empty", nullptr},
      {"time", XlsxDateTime{2024, 2, 29, 23, 59, 58}, "time", "2024-02-29 23:59:58"},
      {"first day Excel shows", XlsxDateTime{1900, 3, 1, 0, 0, 0}, "time", "1900-03-01 00:00:00"},
      {"no such day: text", XlsxDateTime{2023, 2, 29, 8, 0, 0}, "text", "2023-02-29 08:00:00"},
      {"before 1900: text", XlsxDateTime{1899, 12, 31, 0, 0, 0}, "text", "1899-12-31 00:00:00"},
      {"number", 37.5, "number", 37.5},
      {"negative number", -2.0, "number", -2.0},
  };
  {
    // The third argument names the sheet; the checks below also expect the header row frozen at A2
    // and bold.
    XlsxTableWriter writer(file.string(), header, "结果");
    for (const Row& row : rows) {
      // The cell under test in the second column, a marker in the first.
      ASSERT_TRUE(writer.AddRow({XlsxCell{std::string(row.name)}, row.cell}));
    }
    const XlsxResult done = writer.Finish();
    ASSERT_TRUE(done.ok) << done.detail;
  }
  const nlohmann::json book = ReadBack(file);
  EXPECT_EQ(book["sheet"], "结果");
  EXPECT_EQ(book["frozen"], "A2");
  EXPECT_TRUE(book["bold_header"].get<bool>());
  const auto& got = book["rows"];
  // The extra row is the header.
  ASSERT_EQ(got.size(), std::size(rows) + 1);
  for (std::size_t i = 0; i < header.size(); ++i) {
    EXPECT_EQ(got[0][i]["type"], "text");
    EXPECT_EQ(got[0][i]["value"], header[i]);
  }
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.name);
    const auto& line = got[i + 1];
    EXPECT_EQ(line[0]["value"], row.name);
    EXPECT_EQ(line[1]["type"], row.type);
    EXPECT_EQ(line[1]["value"], row.value);
    if (std::string(row.type) == "time") {
      EXPECT_EQ(line[1]["format"], "yyyy-mm-dd hh:mm:ss");
    }
  }
}

// Each byte that is not valid UTF-8 becomes U+FFFD (EF BF BD), so two bad bytes, or a two-byte cut
// tail, give two replacement characters. Control characters are removed, while tab and line break
// survive as the type test shows. Long text keeps its first 32766 bytes here, exactly 10922
// three-byte characters, so no character is split.
TEST_F(XlsxTableTest, TextsAreCleanedToWhatACellCarries) {
  const std::string longChinese = [] {
    std::string text;
    while (text.size() < 40000) text += "中";  // three bytes each
    return text;
  }();
  struct Case {
    const char* name;
    std::string text, want;
  };
  const Case cases[] = {
      {"bytes that are not UTF-8", "a\xFF\xFE" "b", "a\xEF\xBF\xBD\xEF\xBF\xBD" "b"},
      {"cut UTF-8 character at the end", "gh_\xE4\xB8", "gh_\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"control characters left out", "a\x01\x1F" "b\x0B", "ab"},
      {"too long: cut at a whole character", longChinese, longChinese.substr(0, 32766)},
  };
  const fs::path file = dir_ / "cleaned.xlsx";
  std::vector<std::vector<XlsxCell>> table;
  for (const Case& c : cases) table.push_back({std::string(c.name), c.text});
  const std::vector<std::string> header = {"name", "text"};
  const XlsxResult done = WriteXlsxTable(file.string(), header, table);
  ASSERT_TRUE(done.ok) << done.detail;
  const nlohmann::json book = ReadBack(file);
  ASSERT_EQ(book["rows"].size(), std::size(cases) + 1);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    // The cleaning is checked both on XlsxCellText directly and on what the written cell holds.
    EXPECT_EQ(XlsxCellText(cases[i].text), cases[i].want);
    EXPECT_EQ(book["rows"][i + 1][1]["value"], cases[i].want);
  }
}

TEST_F(XlsxTableTest, AFailedExportSaysWhyAndLeavesNoFile) {
  const fs::path file = dir_ / "no-such-folder" / "out.xlsx";
  // The parent folder does not exist, so no file can be created at the target.
  XlsxTableWriter writer(file.string(), std::vector<std::string>{"a"});
  writer.AddRow({XlsxCell{std::string("x")}});
  const XlsxResult done = writer.Finish();
  EXPECT_FALSE(done.ok);
  EXPECT_FALSE(done.detail.empty());
  EXPECT_FALSE(fs::exists(file));
  // Asked again, the same answer.
  EXPECT_EQ(writer.Finish().detail, done.detail);
}

// Each way a workbook fails, typed with the system's reason or the
// library's code, and when it shows: a target that cannot be made fails as
// the writer starts, before any row; nothing is left under the target's name
// or beside it.
TEST_F(XlsxTableTest, AFailureIsTypedWithItsReason) {
  using Failure = XlsxResult::Failure;
  { std::ofstream(dir_ / "file") << "not a folder"; }
  // A non-empty folder holds the target's name, so only the final move into place can fail.
  fs::create_directories(dir_ / "folder.xlsx" / "inside");
  // A row this wide makes the library refuse a cell.
  const std::vector<XlsxCell> wide(16385, XlsxCell{1.0});  // one column more than a sheet has
  struct Case {
    const char* name;
    const char* target;
    std::vector<XlsxCell> row;
    bool failsAtStart;
    Failure failure;
    std::error_code system;
  };
  const Case cases[] = {
      {"a folder that is a file", "file/out.xlsx", {std::string("x")}, true,
       Failure::kCannotCreate, std::make_error_code(std::errc::not_a_directory)},
      {"a missing folder", "none/out.xlsx", {std::string("x")}, true, Failure::kCannotCreate,
       std::make_error_code(std::errc::no_such_file_or_directory)},
      {"a folder under the target's name", "folder.xlsx", {std::string("x")}, false,
       Failure::kCannotMove, std::make_error_code(std::errc::is_a_directory)},
      {"a cell the library refuses", "wide.xlsx", wide, false, Failure::kLibrary, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir_ / c.target;
    XlsxTableWriter writer(file.string(), std::vector<std::string>{"a"});
    // Failures to create a file show in Status right after construction, before any row; the other
    // two show only at Finish.
    EXPECT_EQ(writer.Status().ok, !c.failsAtStart);
    EXPECT_EQ(writer.Status().failure, c.failsAtStart ? c.failure : Failure::kNone);
    // AddRow reports success only in the move case, where rows are written normally and the
    // failure comes later.
    EXPECT_EQ(writer.AddRow(c.row), c.failure == Failure::kCannotMove);
    const XlsxResult done = writer.Finish();
    EXPECT_FALSE(done.ok);
    EXPECT_EQ(done.failure, c.failure);
    // An empty error_code means no system reason; the library case carries its own nonzero code
    // instead.
    EXPECT_EQ(done.systemError, c.system);
    EXPECT_EQ(done.libraryError != 0, c.failure == Failure::kLibrary);
    EXPECT_FALSE(done.detail.empty());
    EXPECT_FALSE(fs::is_regular_file(file));
    // Neither the target nor the side file with ".part" added to its name may remain after a
    // failure.
    EXPECT_FALSE(fs::exists(file.string() + ".part"));
    // After Finish, Status reports Finish's failure, not the state before it.
    EXPECT_EQ(writer.Status().failure, c.failure);  // after Finish, its result
  }
}

TEST_F(XlsxTableTest, AnAbandonedExportKeepsTheFileThatWasThere) {
  const fs::path file = dir_ / "kept.xlsx";
  { std::ofstream(file) << "the user's earlier file"; }
  {
    XlsxTableWriter writer(file.string(), std::vector<std::string>{"a"});
    ASSERT_TRUE(writer.AddRow({XlsxCell{std::string("x")}}));
  }  // no Finish: a cancelled export
  std::ifstream in(file);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "the user's earlier file");
  // A count of one means the writer's destructor left no working file beside the kept one.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(XlsxTableTest, AFinishedExportReplacesTheFileThatWasThere) {
  const fs::path file = dir_ / "replaced.xlsx";
  { std::ofstream(file) << "old"; }
  const std::vector<std::string> header = {"a"};
  const std::vector<std::vector<XlsxCell>> rows = {{std::string("new")}};
  // Finish replaces the old file's content with the new workbook.
  ASSERT_TRUE(WriteXlsxTable(file.string(), header, rows).ok);
  EXPECT_EQ(ReadBack(file)["rows"][1][0]["value"], "new");
  // Only the replaced file remains; no working file is left next to it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace gavrel
