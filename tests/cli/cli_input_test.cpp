// What gavrel-cli does with its command line and its inputs, run as a
// process: usage errors, --help and --version, inputs from standard input,
// and bad inputs (unreadable, empty, binary, very large, an output that
// cannot be written), each with a clear message and nothing done lost.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/cli_fixture.h"

namespace gavrel::testing {
namespace {

TEST_F(CliTest, UsageErrorsSayWhatIsWrong) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {"no command", {}, "no command"},
      {"unknown command", {"fetch", "x"}, "unknown command \"fetch\""},
      {"unknown option", {"article", "--fast"}, "unknown option \"--fast\""},
      {"option without its value", {"article", "-o"}, "-o needs a value"},
      {"interval not a number", {"article", "--interval", "5s"}, "--interval"},
      {"negative interval", {"article", "--interval=-1"}, "--interval"},
      {"time-out zero", {"article", "--timeout", "0"}, "--timeout"},
      {"two formats", {"article", "--csv", "--json"}, "one output format"},
      {"resume without a file", {"article", "--resume", "x"}, "--resume needs -o"},
      {"arguments and -i", {"article", "-i", "f", "x"}, "not both"},
      {"switch with a value", {"article", "--csv=yes"}, "takes no value"},
      {"retries not a number", {"article", "--retries", "many"}, "--retries"},
      {"negative retries", {"article", "--retries=-1"}, "--retries"},
      {"max-wait zero", {"article", "--max-wait", "0"}, "--max-wait"},
      {"max-wait in days", {"article", "--max-wait", "2d"}, "--max-wait"},
      {"proxy without a port", {"article", "--proxy", "proxy.example"}, "--proxy"},
      {"an ending that names no format", {"article", "-o", "out.docx", "x"}, "out.docx"},
      {"standard output cannot be resumed", {"article", "-o", "-", "--resume", "x"},
       "--resume needs -o"},
      {"proxy of another scheme", {"article", "--proxy", "ftp://proxy.example:21"}, "--proxy"},
      {"route of three fields", {"article", "--connect-to", "a:443:b"}, "--connect-to"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun r = RunCli(c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(CliTest, HelpAndVersionNeedNothingElse) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"--help"}, "Usage: gavrel-cli COMMAND"},
      {{"--bogus", "-h"}, "Exit status:"},
      {{"article", "-h", "--bogus"}, "Usage: gavrel-cli article"},
      {{"-q", "latest", "--help"}, "gavrel-cli latest -i accounts.txt"},
      {{"resolve", "--help"}, "Examples:"},
      {{"--version"}, "gavrel-cli "},
      {{"-V", "latest"}, "gavrel-cli "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    // No network options and no display: neither is needed.
    CliProcess process(c.args, "", {"DISPLAY=", "http_proxy=http://127.0.0.1:1"});
    const CliRun r = process.Finish(kRunLimit);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with(c.says) || r.out.find(c.says) != std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(CliTest, InputsFromStandardInput) {
  const std::string stdinFile = dir_.Write("stdin.txt", "\xEF\xBB\xBF" "first " + Article("s1") +
                                                            "\r\nthen " + Article("s2") + "\r\n");
  for (const std::vector<std::string>& how :
       {std::vector<std::string>{"article", "--json"},
        std::vector<std::string>{"article", "--json", "-i", "-"}}) {
    SCOPED_TRACE(how.size());
    const CliRun r = Run(how, stdinFile);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto records = ReadJsonLines(r.out);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["input"], Article("s1"));
    EXPECT_EQ(records[1]["input"], Article("s2"));
  }
  // latest: one query a line, blank lines skipped, a GB18030 line read as such.
  SetAnswer([](const Request& request) -> std::optional<Response> {
    if (request.path == "/weixin") {
      return Response::Html(ReadLookupFixture("sogou_no_results.html"), "utf-8");
    }
    return std::nullopt;
  });
  const std::string queries =
      dir_.Write("queries.txt", "  青柳 \n\n\t\n\xC7\xE0\xC1\xF8\n");  // the second: 青柳 in GB18030
  const CliRun r = Run({"latest", "--json", "-i", queries});
  const auto records = ReadJsonLines(r.out);
  ASSERT_EQ(records.size(), 2u) << r.err;
  EXPECT_EQ(records[0]["input"], "青柳");
  EXPECT_EQ(records[1]["input"], "青柳");
  EXPECT_EQ(Hits("/weixin"), 1u) << "the same query twice is searched once";
}

TEST_F(CliTest, BadInputsGetAClearMessageAndNothingIsFetched) {
  std::string binary = "https://mp.weixin.qq.com/s/b1\n";
  binary += std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  struct Case {
    const char* name;
    std::string file;  // "" : a name that does not exist
    std::string content;
    const char* says;
  };
  const Case cases[] = {
      {"missing file", "", "", "cannot open"},
      {"a folder", ".", "", "cannot read"},
      {"empty file", "empty.txt", "", "holds no address"},
      {"text without an address", "chat.txt", "你好\nhello\n", "holds no address"},
      {"binary data", "image.png", binary, "binary data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path;
    if (c.file.empty()) {
      path = (dir_.Path() / "missing.txt").string();
    } else if (c.file == ".") {
      path = dir_.Path().string();
    } else {
      path = dir_.Write(c.file, c.content);
    }
    const std::string out = (dir_.Path() / "kept.csv").string();
    dir_.Write("kept.csv", "earlier work\n");
    const CliRun r = Run({"article", "-i", path, "-o", out});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("gavrel-cli: "), 0u) << r.err;
    EXPECT_EQ(dir_.Read("kept.csv"), "earlier work\n") << "an earlier output stays as it was";
  }
  EXPECT_EQ(AllHits(), 0u);
}

TEST_F(CliTest, OutputOverTheInputFileIsRefused) {
  const std::string list = dir_.Write("list.txt", Article("same") + "\n");
  const CliRun r = Run({"article", "-i", list, "-o", (dir_.Path() / "." / "list.txt").string()});
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_NE(r.err.find("is the input file itself"), std::string::npos) << r.err;
  EXPECT_EQ(dir_.Read("list.txt"), Article("same") + "\n");
  EXPECT_EQ(AllHits(), 0u);
}

// 100 MB of chat text with addresses at its start, across a 1 MiB block
// boundary, and at its end: all three found, the rest passed over.
TEST_F(CliTest, AHundredMegabyteTextFile) {
  const std::string line = "今天天气不错，我们去吃阳春面吧 the quick brown fox 1234567890\n";
  std::string text = "first " + Article("big1") + "\n";
  while (text.size() < (1u << 20) - 10) text += line;
  text += "x " + Article("big2") + " y\n";
  while (text.size() < 100u * 1000 * 1000) text += line;
  text += Article("big3");  // no line end after the last one
  const std::string path = dir_.Write("big.txt", text);
  text.clear();
  text.shrink_to_fit();

  const CliRun r = Run({"article", "--json", "-i", path});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const auto records = ReadJsonLines(r.out);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0]["input"], Article("big1"));
  EXPECT_EQ(records[1]["input"], Article("big2"));
  EXPECT_EQ(records[2]["input"], Article("big3"));
}

// An output that cannot be written: before the batch (nothing is fetched),
// or in its middle (the message says how many records were written).
TEST_F(CliTest, OutputThatCannotBeWritten) {
  const CliRun noFolder =
      Run({"article", "-o", (dir_.Path() / "no" / "such" / "out.csv").string(), Article("w1")});
  EXPECT_EQ(noFolder.exitCode, 4) << noFolder.err;
  EXPECT_NE(noFolder.err.find("cannot write"), std::string::npos) << noFolder.err;
  EXPECT_NE(noFolder.err.find("nothing was fetched"), std::string::npos) << noFolder.err;
  EXPECT_EQ(AllHits(), 0u);

  // JSON lines have no header, so the first write is the first record's.
  const CliRun full = Run({"article", "--json", "-o", "/dev/full", Article("w1"), Article("w2")});
  EXPECT_EQ(full.exitCode, 4) << full.err;
  EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << full.err;
  EXPECT_NE(full.err.find("0 records were written"), std::string::npos) << full.err;
  EXPECT_NE(full.err.find("2 of 2 inputs are not done"), std::string::npos) << full.err;
  EXPECT_EQ(Hits("/s/w2"), 0u) << "the batch stops at the failed write";
}

}  // namespace
}  // namespace gavrel::testing

namespace gavrel::testing {
namespace {

// "-o -" is standard output, as in curl and most tools.
TEST_F(CliTest, DashAsOutputIsStandardOutput) {
  const CliRun r = Run({"article", "--json", "-o", "-", Article("dash")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const auto lines = ReadJsonLines(r.out);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["status"], "ok");
  EXPECT_FALSE(std::filesystem::exists("-"));
}

// Inputs typed at a terminal end on one Ctrl+D at the start of a line, as
// the message before them says; a program still waiting is killed at the
// limit, ten times its own time-out.
TEST(CliTerminalInput, OneCtrlDEndsTheInputs) {
  struct Case {
    const char* name;
    std::string typed;
    int exitCode;
    std::string shown;
  };
  const Case cases[] = {
      {"a line, then Ctrl+D", "https://mp.weixin.qq.com/s/a1\n\x04", 1, "network_failure"},
      {"two lines, then Ctrl+D", "https://mp.weixin.qq.com/s/a1\nhtp:/y\n\x04", 1,
       "bad_address"},
      {"Ctrl+D at once", "\x04", 2, "standard input holds no address"},
  };
  constexpr int kTimeoutSeconds = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun r = RunCliTypingOnTerminal(
        // The address is sent to a closed port of this machine: refused at once.
        {"resolve", "--no-history", "--retries", "0", "--noproxy", "*", "--connect-to",
         "mp.weixin.qq.com:443:127.0.0.1:9", "--timeout", std::to_string(kTimeoutSeconds)},
        {"LC_ALL=", "LC_MESSAGES=", "LANG=C.UTF-8"}, c.typed,
        std::chrono::seconds(10 * kTimeoutSeconds));
    EXPECT_FALSE(r.killedForTime) << "still waiting for input after one Ctrl+D:\n" << r.out;
    EXPECT_EQ(r.exitCode, c.exitCode) << r.out;
    EXPECT_NE(r.out.find("end them with Ctrl+D"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.shown), std::string::npos) << r.out;
  }
}

}  // namespace
}  // namespace gavrel::testing
