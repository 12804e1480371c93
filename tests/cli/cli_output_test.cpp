// The records gavrel-cli writes, read back with a strict CSV reader and a
// JSON parser: every value of each tool, in each format, exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/cli_fixture.h"
#include "tests/cli/csv_table.h"
#include "tests/support/xlsx_read_back.h"

namespace gavrel::testing {
namespace {

const std::vector<std::string> kArticleHeader = {
    "input", "status", "original_id", "wechat_number", "nickname", "title", "summary",
    "publish_time", "publish_time_iso", "biz", "mid", "idx", "sn", "item_show_type",
    "permanent_link", "detail"};

// The rows of a TSV text, with the program's escapes undone.
std::vector<std::vector<std::string>> ReadTsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "last TSV line without its LF";
      break;
    }
    std::vector<std::string> row(1);
    for (std::size_t i = start; i < end; ++i) {
      const char c = text[i];
      if (c == '\t') {
        row.emplace_back();
      } else if (c == '\\' && i + 1 < end) {
        const char e = text[++i];
        row.back() += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e;
      } else {
        EXPECT_NE(c, '\r') << "a raw CR in a TSV field";
        row.back() += c;
      }
    }
    rows.push_back(std::move(row));
    start = end + 1;
  }
  return rows;
}

// Records of any of the three machine formats as header + rows.
struct Table {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
};

Table ReadRecords(const std::string& format, const std::string& text) {
  Table t;
  if (format == "--json") {
    for (const auto& line : ReadJsonLines(text)) {
      std::vector<std::string> header, row;
      for (const auto& [key, value] : line.items()) {
        header.push_back(key);
        EXPECT_TRUE(value.is_string()) << key;
        row.push_back(value.is_string() ? value.get<std::string>() : "");
      }
      t.header = header;
      t.rows.push_back(row);
    }
    return t;
  }
  std::vector<std::vector<std::string>> all;
  if (format == "--tsv") {
    all = ReadTsv(text);
  } else {
    const bool bom = format == "--csv";
    EXPECT_EQ(text.starts_with("\xEF\xBB\xBF"), bom) << "byte order mark";
    const CsvTable csv = ReadCsv(bom && text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text);
    EXPECT_EQ(csv.error, "");
    all = csv.rows;
  }
  if (all.empty()) return t;
  t.header = all.front();
  t.rows.assign(all.begin() + 1, all.end());
  return t;
}

std::string Field(const Table& t, std::size_t row, const std::string& column) {
  for (std::size_t i = 0; i < t.header.size(); ++i) {
    if (t.header[i] == column && row < t.rows.size() && i < t.rows[row].size()) {
      return t.rows[row][i];
    }
  }
  ADD_FAILURE() << "no column " << column << " in row " << row;
  return {};
}

const std::vector<std::string> kFormats = {"--csv", "--no-bom", "--tsv", "--json"};

std::vector<std::string> FormatArgs(const std::string& format) {
  if (format == "--no-bom") return {"--csv", "--no-bom"};
  return {format};
}

TEST_F(CliTest, ArticleRecordsCarryEveryValueInEachFormat) {
  for (const std::string& format : kFormats) {
    SCOPED_TRACE(format);
    std::vector<std::string> args = {"article"};
    for (const auto& a : FormatArgs(format)) args.push_back(a);
    args.push_back(Article("first"));
    args.push_back("no address here");
    const CliRun r = Run(args);
    EXPECT_EQ(r.exitCode, 1) << r.err;  // the second input is no address

    const Table t = ReadRecords(format, r.out);
    EXPECT_EQ(t.header, kArticleHeader);
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(Field(t, 0, "input"), Article("first"));
    EXPECT_EQ(Field(t, 0, "status"), "ok");
    for (const auto& [column, want] : kArticleValues) EXPECT_EQ(Field(t, 0, column), want) << column;
    EXPECT_EQ(Field(t, 1, "input"), "no address here");
    EXPECT_EQ(Field(t, 1, "status"), "bad_address");
    EXPECT_EQ(Field(t, 1, "title"), "");
  }
}

// Inputs are written back exactly, whatever they hold: the query of the
// latest-article search is the input column, and Sogou's "no results" page
// gives the status no_account.
TEST_F(CliTest, AwkwardTextSurvivesEachFormat) {
  SetAnswer([](const Request& request) -> std::optional<Response> {
    if (request.path == "/weixin") {
      return Response::Html(ReadLookupFixture("sogou_no_results.html"), "utf-8");
    }
    return std::nullopt;
  });
  struct Case {
    const char* name;
    std::string query;
  };
  const Case cases[] = {
      {"comma and quotes", "青柳,\"杂货\"铺"},
      {"line breaks and tab inside", "a\r\nb\tc\nd"},
      {"backslashes and escapes as text", "\\t \\n \\\\ \\x"},
      {"control characters", std::string("bell\x07 esc\x1b[31m del\x7f")},
      {"a quote first", "\"quoted\" start"},
  };
  for (const Case& c : cases) {
    for (const std::string& format : {std::string("--csv"), std::string("--tsv"),
                                      std::string("--json")}) {
      SCOPED_TRACE(std::string(c.name) + " " + format);
      const CliRun r = Run({"latest", format, c.query});
      EXPECT_EQ(r.exitCode, 1) << r.err;
      const Table t = ReadRecords(format, r.out);
      ASSERT_EQ(t.rows.size(), 1u) << r.out;
      EXPECT_EQ(Field(t, 0, "input"), c.query);
      EXPECT_EQ(Field(t, 0, "status"), "no_account");
    }
  }
}

TEST_F(CliTest, LatestAndResolveGiveTheirValues) {
  SetAnswer([](const Request& request) -> std::optional<Response> {
    if (request.path == "/weixin") {
      return Response::Html(ReadLookupFixture("sogou_results.html"), "utf-8");
    }
    return std::nullopt;
  });
  const std::string permanent = kArticleValues[11].second;

  const CliRun latest = Run({"latest", "--json", "青柳"});
  EXPECT_EQ(latest.exitCode, 0) << latest.err;
  const auto records = ReadJsonLines(latest.out);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["input"], "青柳");
  EXPECT_EQ(records[0]["status"], "ok");
  EXPECT_EQ(records[0]["nickname"], "青柳杂货铺");
  EXPECT_EQ(records[0]["wechat_number"], "qingliu_zahuo");
  EXPECT_EQ(records[0]["original_id"], "gh_7e3a91c0d5b2");
  EXPECT_EQ(records[0]["title"], "春日里的一碗阳春面");
  EXPECT_EQ(records[0]["permanent_link"], permanent);

  // Every address in the text is an input; the text around them is not.
  const CliRun resolve =
      Run({"resolve", "--json", "看这个 " + Article("one") + " 和\n" + Article("two")});
  EXPECT_EQ(resolve.exitCode, 0) << resolve.err;
  const auto links = ReadJsonLines(resolve.out);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0]["input"], Article("one"));
  EXPECT_EQ(links[1]["input"], Article("two"));
  for (const auto& link : links) {
    EXPECT_EQ(link["status"], "ok");
    EXPECT_EQ(link["permanent_link"], permanent);
  }
}

// Without a format option: the ending of -o chooses, and a pipe gets TSV.
TEST_F(CliTest, FormatFollowsTheOutputFileEnding) {
  struct Case {
    const char* file;
    const char* format;
  };
  const Case cases[] = {
      {"out.csv", "--csv"}, {"OUT.CSV", "--csv"}, {"out.jsonl", "--json"},
      {"out.json", "--json"}, {"out.tsv", "--tsv"}, {"out.txt", "--tsv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = (dir_.Path() / c.file).string();
    const CliRun r = Run({"article", "-o", path, Article("x")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    const Table t = ReadRecords(c.format, dir_.Read(c.file));
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(Field(t, 0, "original_id"), "gh_7e3a91c0d5b2");
  }
  const CliRun piped = Run({"article", Article("x")});
  const Table t = ReadRecords("--tsv", piped.out);
  EXPECT_EQ(t.header, kArticleHeader);
  ASSERT_EQ(t.rows.size(), 1u);
}

// At a terminal: a readable block per record, with nothing in it that could
// steer the terminal, and the progress line on standard error, taken off
// before each record and at the end.
TEST_F(CliTest, TerminalGetsATableAndAProgressLine) {
  const std::string trick = std::string("no address \x1b]0;title\x07 here");
  const CliRun r = RunCliOnTerminal(WithNet({"article", Article("t1"), trick}), Env(), kRunLimit);
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_NE(r.out.find(Article("t1") + "\r\n  status            ok\r\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("  original_id       gh_7e3a91c0d5b2\r\n"), std::string::npos);
  EXPECT_NE(r.out.find("  nickname          青柳杂货铺\r\n"), std::string::npos);
  EXPECT_NE(r.out.find("no address ?]0;title? here\r\n  status            bad_address"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find('\x07'), std::string::npos) << "a control character reached the terminal";
  EXPECT_NE(r.out.find("1/2 done, 0 failed"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("2 records, 1 not ok"), std::string::npos) << r.out;

  const CliRun quiet =
      RunCliOnTerminal(WithNet({"article", "-q", Article("t2")}), Env(), kRunLimit);
  EXPECT_EQ(quiet.exitCode, 0) << quiet.out;
  EXPECT_EQ(quiet.out.find("done,"), std::string::npos) << quiet.out;
  EXPECT_NE(quiet.out.find("  status            ok"), std::string::npos) << quiet.out;
}

// The progress line keeps ticking while a request is slow: a timer redraws
// it, not only the records.
TEST_F(CliTest, ProgressTicksDuringASlowRequest) {
  SetAnswer([this](const Request& request) -> std::optional<Response> {
    if (request.path != "/s/slow") return std::nullopt;
    Response slow = Response::Html(articlePage_, "utf-8");
    slow.delay = std::chrono::milliseconds(2500);
    return slow;
  });
  const CliRun r = RunCliOnTerminal(WithNet({"article", Article("slow")}), Env(), kRunLimit);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("0/1 done, 0 failed, 0:00:02 spent"), std::string::npos) << r.out;
}

// On a terminal narrower than the progress line the line is cut short of the
// last column, never wrapped (a wrapped line cannot be redrawn in place).
TEST_F(CliTest, ProgressLineIsCutToANarrowTerminal) {
  constexpr unsigned short kColumns = 20;
  const CliRun r = RunCliOnTerminal(WithNet({"article", Article("n1"), Article("n2")}), Env(),
                                    kRunLimit, kColumns);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  // Each drawing is "\r" + the line + erase to its end.
  std::vector<std::string> drawn;
  std::size_t at = 0;
  while ((at = r.out.find('\r', at)) != std::string::npos) {
    const std::size_t end = r.out.find("\x1b[K", at);
    const std::string piece = r.out.substr(at + 1, end == std::string::npos ? 0 : end - at - 1);
    if (!piece.empty() && std::isdigit(static_cast<unsigned char>(piece[0])) &&
        piece.find('/') != std::string::npos) {
      drawn.push_back(piece);
    }
    ++at;
  }
  ASSERT_FALSE(drawn.empty()) << r.out;
  for (const std::string& line : drawn) {
    EXPECT_LT(line.size(), std::size_t{kColumns}) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  }
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), "0/2 done, 0 failed,"), drawn.end()) << r.out;
}

// --xlsx and -o NAME.xlsx: an Excel workbook read back by openpyxl, every
// value a text cell under its column, the publish time a date cell; a
// failed record is a row too. Without -o, or with --resume, it is refused.
TEST_F(CliTest, XlsxWorkbookHoldsRealCells) {
  SetAnswer([](const Request& request) -> std::optional<Response> {
    if (request.path != "/s/gone") return std::nullopt;
    return Response::Html(
        "<h2 class=\"weui-msg__title warn\">该内容已被发布者删除</h2>", "utf-8");
  });
  for (const std::vector<std::string>& how :
       {std::vector<std::string>{"--xlsx", "-o", "a.book"}, {"-o", "b.XLSX"}}) {
    const std::string file = (dir_.Path() / how.back()).string();
    std::vector<std::string> args = {"article", Article("x"), Article("gone")};
    args.insert(args.end(), how.begin(), how.end() - 1);
    args.push_back(file);
    const CliRun r = Run(args);
    EXPECT_EQ(r.exitCode, 1) << r.err;  // one input not ok
    // openpyxl goes by the name: read a copy named .xlsx.
    const std::string named = file + ".read.xlsx";
    std::filesystem::copy_file(file, named, std::filesystem::copy_options::overwrite_existing);
    std::string error;
    const auto book = ReadXlsxBack(named, &error);
    ASSERT_TRUE(book.has_value()) << error;
    const auto& rows = (*book)["rows"];
    ASSERT_EQ(rows.size(), 3u);
    ASSERT_EQ(rows[0].size(), kArticleHeader.size());
    for (std::size_t c = 0; c < kArticleHeader.size(); ++c) {
      EXPECT_EQ(rows[0][c]["value"], kArticleHeader[c]);
    }
    EXPECT_EQ(rows[1][0]["value"], Article("x"));
    EXPECT_EQ(rows[1][1]["value"], "ok");
    for (const auto& [column, value] : kArticleValues) {
      SCOPED_TRACE(column);
      const auto at = std::find(kArticleHeader.begin(), kArticleHeader.end(), column) -
                      kArticleHeader.begin();
      const auto& cell = rows[1][static_cast<std::size_t>(at)];
      if (column == "publish_time_iso") {
        EXPECT_EQ(cell["type"], "time");
        EXPECT_EQ(cell["value"], "2020-04-21 14:30:00");
      } else if (value.empty()) {
        EXPECT_EQ(cell["type"], "empty");
      } else {
        EXPECT_EQ(cell["type"], "text");
        EXPECT_EQ(cell["value"], value);
      }
    }
    EXPECT_EQ(rows[2][0]["value"], Article("gone"));
    EXPECT_EQ(rows[2][1]["value"], "deleted");
  }

  const CliRun toStdout = Run({"article", "--xlsx", Article("x")});
  EXPECT_EQ(toStdout.exitCode, 2);
  EXPECT_NE(toStdout.err.find("--xlsx needs -o"), std::string::npos) << toStdout.err;
  const CliRun resumed =
      Run({"article", "--resume", "-o", (dir_.Path() / "c.xlsx").string(), Article("x")});
  EXPECT_EQ(resumed.exitCode, 2);
  EXPECT_NE(resumed.err.find("--resume"), std::string::npos) << resumed.err;
}

}  // namespace
}  // namespace gavrel::testing
