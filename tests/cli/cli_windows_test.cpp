// The Windows build of gavrel-cli (gavrel-cli.exe, run under wine) against
// this build's gavrel-cli: the same pages from the same loopback servers,
// reached with --connect-to and --cacert, must give byte-identical records
// in JSON lines and CSV, and the same exit status. The pages include the
// GBK era's (declared "gbk", "GB2312", "GB18030") and characters beyond the
// BMP. Built only when GAVREL_WINDOWS_CLI names the .exe (scripts/windows.sh
// test does).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/cli_fixture.h"
#include "text/codepage.h"
#include "text/primitives.h"

namespace gavrel::testing {
namespace {

// The article page with its title and nickname written with characters
// beyond the BMP, as UTF-8.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

class WindowsCliTest : public CliTest {
 protected:
  // wine64 and the .exe; absolute Linux paths in the arguments are given
  // as the Z: drive, which wine maps to /.
  // locale: the Unix locale wine starts in, which sets the Windows code page.
  CliRun RunWindows(const std::vector<std::string>& args, const std::string& locale = "C.UTF-8") {
    std::vector<std::string> all;
    for (const std::string& a : WithNet(args)) all.push_back(a.starts_with("/") ? "Z:" + a : a);
    // wine reads the arguments in the Unix locale's charset: UTF-8 here.
    CliProcess process(ProgramCommand{{GAVREL_WINE, GAVREL_WINDOWS_CLI}}, all, "",
                       {"TZ=CST-8", "LC_ALL=" + locale});
    return process.Finish(kRunLimit);
  }

  // Both programs on the same input, which every record answers with its
  // values: the records and statuses must agree.
  void ExpectSameRecords(const std::vector<std::string>& args) {
    const CliRun linux = Run(args);
    const CliRun windows = RunWindows(args);
    EXPECT_FALSE(windows.killedForTime);
    EXPECT_EQ(linux.exitCode, 0) << linux.err;
    EXPECT_EQ(windows.exitCode, linux.exitCode) << windows.err;
    EXPECT_NE(linux.out.find("mid=2247483650"), std::string::npos) << linux.out;  // the permanent link
    EXPECT_EQ(windows.out, linux.out) << "Windows: " << windows.err;
  }
};

TEST_F(WindowsCliTest, VersionPrintsTheVersion) {
  const CliRun windows = RunWindows({"--version"});
  const CliRun linux = Run({"--version"});
  EXPECT_EQ(windows.exitCode, 0) << windows.err;
  EXPECT_EQ(windows.out, linux.out);
}

TEST_F(WindowsCliTest, ArticlePagesOfEachEraGiveTheSameRecords) {
  const std::string page = ReadLookupFixture("article_page.html");
  const std::string beyondBmp =
      ReplaceAll(ReplaceAll(page, "春日里的一碗阳春面", "春日里的𠀀碗𝄞面😀"), "青柳杂货铺", "青柳𪚥杂货铺");
  // The page in GB18030 bytes under the charset it declares.
  auto inGb = [&](const std::string& utf8, const std::string& charset) {
    return Utf8ToText(ReplaceAll(utf8, "charset=utf-8", "charset=" + charset));
  };
  struct Case {
    const char* name;
    std::string body, headerCharset;
  };
  const Case cases[] = {
      {"UTF-8 page", page, "utf-8"},
      {"UTF-8, beyond the BMP", beyondBmp, "utf-8"},
      {"GBK-era page, gbk", inGb(page, "gbk"), "gbk"},
      {"GBK-era page, GB2312 in capitals", inGb(page, "GB2312"), "GB2312"},
      {"GB18030, beyond the BMP", inGb(beyondBmp, "GB18030"), "GB18030"},
  };
  for (const Case& c : cases) {
    articlePage_ = c.body;
    SetAnswer([&c](const Request& request) -> std::optional<Response> {
      if (request.path.starts_with("/s/")) return Response::Html(c.body, c.headerCharset);
      return std::nullopt;
    });
    for (const char* format : {"--json", "--csv"}) {
      SCOPED_TRACE(std::string(c.name) + " " + format);
      ExpectSameRecords({"article", format, Article("a"), Article("b")});
    }
  }
}

TEST_F(WindowsCliTest, LatestAndResolveGiveTheSameRecords) {
  SetAnswer([](const Request& request) -> std::optional<Response> {
    if (request.path == "/weixin") {
      return Response::Html(ReadLookupFixture("sogou_results.html"), "utf-8");
    }
    return std::nullopt;
  });
  for (const char* format : {"--json", "--csv"}) {
    SCOPED_TRACE(format);
    ExpectSameRecords({"latest", format, "青柳", "𠀀杂货"});
    ExpectSameRecords({"resolve", format, "看这个 " + Article("one") + " 和\n" + Article("two")});
  }
}

// Records to a file whose name has Chinese characters, read back by name.
TEST_F(WindowsCliTest, ChineseFileNamesWorkForInputAndOutput) {
  const std::string input = dir_.Write("链接清单.txt", Article("a") + "\n" + Article("b") + "\n");
  const CliRun linux = Run({"article", "--json", "-i", input, "-o",
                            (dir_.Path() / "记录-linux.jsonl").string()});
  const CliRun windows = RunWindows({"article", "--json", "-i", input, "-o",
                                     (dir_.Path() / "记录-windows.jsonl").string()});
  EXPECT_EQ(linux.exitCode, 0) << linux.err;
  EXPECT_EQ(windows.exitCode, 0) << windows.err;
  EXPECT_FALSE(dir_.Read("记录-linux.jsonl").empty());
  EXPECT_EQ(dir_.Read("记录-windows.jsonl"), dir_.Read("记录-linux.jsonl"));
}

// --resume writes the file anew beside the old one and puts it in place by
// name: a Chinese -o name must come through that step whole, whatever the
// Windows code page (wine under a Chinese locale takes 936).
TEST_F(WindowsCliTest, ResumeKeepsAChineseOutputName) {
  struct Case {
    const char* name;
    const char* locale;
  };
  const Case cases[] = {{"UTF-8 locale", "C.UTF-8"}, {"Chinese locale", "zh_CN.UTF-8"}};
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string tag = std::to_string(++round);
    const std::string linuxName = "续写记录-linux" + tag + ".jsonl";
    const std::string windowsName = "续写记录-windows" + tag + ".jsonl";
    auto runBoth = [&](const std::vector<std::string>& inputs, bool resume) {
      std::vector<std::string> linuxArgs = {"article", "--json", "-o",
                                            (dir_.Path() / linuxName).string()};
      std::vector<std::string> windowsArgs = {"article", "--json", "-o",
                                              (dir_.Path() / windowsName).string()};
      for (auto* args : {&linuxArgs, &windowsArgs}) {
        if (resume) args->push_back("--resume");
        args->insert(args->end(), inputs.begin(), inputs.end());
      }
      const CliRun linux = Run(linuxArgs);
      const CliRun windows = RunWindows(windowsArgs, c.locale);
      EXPECT_EQ(linux.exitCode, 0) << linux.err;
      EXPECT_EQ(windows.exitCode, 0) << windows.err;
    };
    runBoth({Article("a"), Article("b")}, false);
    runBoth({Article("a"), Article("b"), Article("c")}, true);
    const std::string records = dir_.Read(linuxName);
    EXPECT_NE(records.find("/s/c"), std::string::npos) << records;
    EXPECT_EQ(dir_.Read(windowsName), records);
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() / (windowsName + ".partial")));
    // Nothing was left in the folder under a mangled name.
    std::vector<std::string> windowsFiles;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
      const std::string file = entry.path().filename().string();
      if (file.find("windows" + tag) != std::string::npos) windowsFiles.push_back(file);
    }
    EXPECT_EQ(windowsFiles, std::vector<std::string>{windowsName});
  }
}

}  // namespace
}  // namespace gavrel::testing
