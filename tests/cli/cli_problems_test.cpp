// gavrel-cli's problems in the user's language, the program run as a
// process: a table of cases for each kind (the arguments, the files, the
// workbooks, the history, the watch list), each run under a Chinese locale and under the
// C locale, with the exit status and the whole line the user reads. None of
// these runs asks the network: each stops before its first request.
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "history/history_store.h"
#include "tests/cli/cli_process.h"

namespace gavrel::testing {
namespace {

// Upper bound on each run's wall time; past it Finish sends SIGKILL, marks the run killedForTime,
// and the case then fails on its exit status.
constexpr auto kLimit = std::chrono::seconds(60);
// Handed to every run as GAVREL_TEST_NOW, and used by PrepareWatched for the times it stores, so
// the program and the prepared history share one clock and messages that mention times come out
// the same on each run.
constexpr long long kNow = 1800000000;  // 2027-01-15 08:00 UTC

// LC_ALL and LC_MESSAGES are set empty, which the locale rules treat as unset, so an inherited
// value cannot outrank LANG and LANG alone picks Chinese.
const std::vector<std::string> kChinese = {"LC_ALL=", "LC_MESSAGES=", "LANG=zh_CN.UTF-8"};
// LC_ALL=C outranks every other locale variable, giving the untranslated messages; LANG is emptied
// so nothing from the test's own environment leaks in.
const std::vector<std::string> kCLocale = {"LC_ALL=C", "LC_MESSAGES=", "LANG="};

// One run: the arguments (with {dir} standing for the case's folder), the
// exit status, and what standard error says in each language (with {dir}
// too); env replaces the run's variables of the same names. A usage
// error's text is followed by the hint to --help.
struct Case {
  // Shown through SCOPED_TRACE with the language added, so a failure names both the case and the
  // locale it ran under.
  const char* name;
  // Passed after the program's path; each {dir} is replaced by the run's temporary folder before
  // the run.
  std::vector<std::string> args;
  int exitCode;
  // Message bodies only: RunTable adds the "gavrel-cli: " prefix, the newline and, for usage
  // tables, the --help hint.
  std::string chinese, english;
  // Entries of the form NAME=value; RunTable drops any earlier entry starting with "NAME=" before
  // adding each, so "HOME=" sets HOME empty instead of keeping the inherited one.
  std::vector<std::string> env{};
};

// Replaces every {dir} and resumes searching after the inserted path, so the path itself is never
// searched again; with dir "/tmp/a", "cannot open \"{dir}/x\"" becomes "cannot open \"/tmp/a/x\"".
std::string Filled(std::string text, const std::string& dir) {
  for (auto at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}", at)) {
    // 5 is the length of "{dir}".
    text.replace(at, 5, dir);
    // Skips past the inserted path so the next find starts in text not yet examined.
    at += dir.size();
  }
  return text;
}

// Works on a copy, so the case's own arguments keep their {dir} for the other language's run.
std::vector<std::string> Filled(const std::vector<std::string>& args, const std::string& dir) {
  std::vector<std::string> filled;
  for (const std::string& a : args) filled.push_back(Filled(a, dir));
  return filled;
}

// The program in both languages, its history in the folder's "data".
// prepare readies the folder before each run of a case.
void RunTable(const std::vector<Case>& cases, bool usage,
              const std::function<void(const TempDir&)>& prepare = {}) {
  for (const Case& c : cases) {
    // Each case runs twice, Chinese first, each time in a fresh TempDir, so files or history left
    // by one run cannot affect the other.
    for (const bool chinese : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (chinese ? " (Chinese)" : " (C locale)"));
      // Destroyed at the end of the iteration, which removes the folder and everything the run
      // wrote into it.
      const TempDir dir;
      const std::string path = dir.Path().string();
      // Runs before the environment is built, so the folder holds its files, history or obstacles
      // when the program starts.
      if (prepare) prepare(dir);
      std::vector<std::string> env = chinese ? kChinese : kCLocale;
      // Points the program's data at the case's folder, keeping the user's own history untouched;
      // the history then lies at data/gavrel/history.sqlite3, which HistoryFile names.
      env.push_back("XDG_DATA_HOME=" + path + "/data");
      env.push_back("GAVREL_TEST_NOW=" + std::to_string(kNow));
      // Times the program prints are then in UTC whatever zone the test machine uses.
      env.push_back("TZ=UTC");
      for (const std::string& own : c.env) {
        // The name keeps its '=', so overriding "HOME=" does not also remove a variable such as
        // "HOMEDIR=..." that merely starts with the same letters.
        const std::string name = own.substr(0, own.find('=') + 1);
        std::erase_if(env, [&](const std::string& e) { return e.starts_with(name); });
        env.push_back(own);
      }
      // The empty standard-input name makes CliProcess give the program /dev/null, so "-i -" reads
      // an empty input and reports that it holds no query.
      const CliRun run = CliProcess(Filled(c.args, path), "", env).Finish(kLimit);
      // The captured standard error is streamed on a mismatch to show what the program said
      // instead.
      EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
      // The hint is in the same language as the run.
      const std::string hint = chinese ? "运行 'gavrel-cli --help' 查看更多说明。\n"
                                       : "Try 'gavrel-cli --help' for more information.\n";
      // Standard error must match whole: the prefix, the filled message, one newline and, for
      // usage errors only, the hint; any extra warning line fails the case.
      EXPECT_EQ(run.err,
                "gavrel-cli: " + Filled(chinese ? c.chinese : c.english, path) + "\n" +
                    (usage ? hint : ""));
    }
  }
}

// Each case here is a usage error with status 2, so each expected text is followed by the --help
// hint.
TEST(CliProblems, ArgumentErrors) {
  const std::vector<Case> cases = {
      {"an unknown option", {"article", "--bogus"}, 2, "未知的选项 \"--bogus\"",
       "unknown option \"--bogus\""},
      {"an unknown short option", {"article", "-x", "a"}, 2, "未知的选项 \"-x\"",
       "unknown option \"-x\""},
      {"an unknown command", {"frob"}, 2, "未知的命令 \"frob\"（可用 article、latest 或 resolve）",
       "unknown command \"frob\" (use article, latest or resolve)"},
      {"no command", {"-q"}, 2, "没有给出命令（article、latest 或 resolve）",
       "no command given (article, latest or resolve)"},
      {"a missing value", {"article", "--interval"}, 2, "--interval 需要一个值",
       "--interval needs a value"},
      {"a missing short value", {"article", "-o"}, 2, "-o 需要一个值", "-o needs a value"},
      {"a switch given a value", {"article", "--quiet=1", "a"}, 2, "--quiet 不带值",
       "--quiet takes no value"},
      {"an empty input file name", {"article", "-i", ""}, 2,
       "-i 需要一个文件名，或用 - 表示标准输入", "-i needs a file name, or - for standard input"},
      {"a time-out that is no whole number", {"article", "--timeout", "1.5", "a"}, 2,
       "--timeout 需要 1 到 86400 之间的整秒数，不能是 \"1.5\"",
       "--timeout wants whole seconds from 1 to 86400, not \"1.5\""},
      {"a negative interval", {"article", "--interval=-1", "a"}, 2,
       "--interval 需要秒数（0 或更大的数，如 5 或 0.5），不能是 \"-1\"",
       "--interval wants seconds (a number from 0 up, such as 5 or 0.5), not \"-1\""},
      {"a malformed proxy", {"article", "--proxy", "ftp://h:1", "a"}, 2,
       "--proxy 需要 [协议://][用户名:密码@]主机:端口，协议为 http、https、socks4、socks4a、socks5 "
       "或 socks5h，不能是 \"ftp://h:1\"",
       "--proxy wants [scheme://][user:password@]host:port with http, https, socks4, socks4a, "
       "socks5 or socks5h, not \"ftp://h:1\""},
      {"a malformed route", {"article", "--connect-to", "a:b", "x"}, 2,
       "--connect-to 需要 主机1:端口1:主机2:端口2，不能是 \"a:b\"",
       "--connect-to wants HOST1:PORT1:HOST2:PORT2, not \"a:b\""},
      {"two formats", {"article", "--json", "--csv", "a"}, 2,
       "只能选一种输出格式（--json、--csv、--tsv 或 --xlsx），不能再加 --csv",
       "choose one output format (--json, --csv, --tsv or --xlsx), not --csv as well"},
      {"an output name of no format", {"article", "-o", "out.docx", "a"}, 2,
       "无法从 -o \"out.docx\" 的文件名看出格式：请让它以 .csv、.tsv、.json、.jsonl 或 .xlsx 结尾，"
       "或给出 --csv、--tsv、--json 或 --xlsx",
       "cannot tell the format of -o \"out.docx\" from its name: end it in .csv, .tsv, .json, "
       ".jsonl or .xlsx, or give --csv, --tsv, --json or --xlsx"},
      {"resume without a file", {"article", "--resume", "a"}, 2,
       "--resume 需要 -o 文件：要接着续查的那个记录文件",
       "--resume needs -o FILE: the file whose records to carry on from"},
      {"inputs twice", {"article", "-i", "a.txt", "b"}, 2,
       "输入要么作为参数给出，要么用 -i 给出，不能两样都用",
       "give the inputs as arguments or with -i, not both"},
      {"skip-known for latest", {"latest", "--skip-known", "3", "a"}, 2,
       "--skip-known 只用于 article 和 resolve：公众号的最新文章会变",
       "--skip-known is for article and resolve: an account's latest article changes"},
      {"history given a watch option", {"history", "--feed", "f.xml"}, 2,
       "--feed 不是 history 的选项", "--feed is not an option of history"},
      {"an unknown status", {"history", "--status", "fine"}, 2,
       "--status：没有名为 \"fine\" 的状态",
       "--status: no status is named \"fine\""},
      {"a malformed since", {"history", "--since", "yesterday"}, 2,
       "--since 需要往前的天数或小时数（7d、12h）或一个日期（2026-12-01），不能是 \"yesterday\"",
       "--since wants days or hours back (7d, 12h) or a day (2026-12-01), not \"yesterday\""},
      {"a zero limit", {"history", "--limit", "0"}, 2, "--limit 需要 1 或更大的整数",
       "--limit wants a whole number from 1 up"},
      {"history with words", {"history", "面"}, 2,
       "history 不接受词语，只接受选项（是不是想用 --search？）",
       "history takes no words, only options (did you mean --search?)"},
      {"watch alone", {"watch"}, 2, "watch 后面要跟 add、remove、list 或 run",
       "watch wants add, remove, list or run"},
      {"watch add without names", {"watch", "add"}, 2, "watch add 需要公众号名称或 ID",
       "watch add wants account names or IDs"},
      {"an unknown watch command", {"watch", "frob"}, 2,
       "未知的 watch 命令 \"frob\"（可用 add、remove、list 或 run）",
       "unknown watch command \"frob\" (use add, remove, list or run)"},
      {"a feed for watch list", {"watch", "list", "--feed", "f.xml"}, 2,
       "--feed 和 --feed-dir 只能与 watch run 一起用", "--feed and --feed-dir go with watch run"},
      {"a batch option to history", {"history", "--no-history"}, 2,
       "--skip-known 和 --no-history 只用于 article、latest 和 resolve",
       "--skip-known and --no-history are for article, latest and resolve"},
  };
  // true: every message in this table is followed by the hint line.
  RunTable(cases, true);
}

// A CSV header that is not article's, and JSON lines with a broken line.
void PrepareFiles(const TempDir& dir) {
  // The explicit length 31 keeps the NUL and the 'x' after it, which a plain literal would cut off
  // at the NUL; the 28-character link and its newline fill bytes 0 to 28, so the zero byte sits at
  // byte 29, as both messages say.
  dir.Write("binary.txt", std::string("https://mp.weixin.qq.com/s/a\n\0x", 31));
  // Text lines with no article address, for the article command's "holds no address" error.
  dir.Write("words.txt", "no link here\nnor here\n");
  // Only an empty line and a line of spaces, so latest finds no query in it.
  dir.Write("blank.txt", "\n  \n");
  // A CSV header that is not article's, with a CRLF ending, so resuming from it is refused.
  dir.Write("other.csv", "a,b,c\r\n");
  dir.Write("broken.json", "{\"input\":\"x\",\"status\":\"ok\"}\nnot json\n");
  // Used both as an input file and as a resume target, to reach the "Is a directory" messages.
  std::filesystem::create_directory(dir.Path() / "folder");
}

// Status 2 for unusable inputs and resume files, 4 when the output cannot be written; none of
// these messages is followed by the --help hint.
TEST(CliProblems, FileErrors) {
  // A well-formed article address, so the runs that take it get past the inputs to the output and
  // resume checks.
  const std::string link = "https://mp.weixin.qq.com/s/abc";
  const std::vector<Case> cases = {
      {"a missing input file", {"article", "-i", "{dir}/missing.txt"}, 2,
       "无法打开 \"{dir}/missing.txt\"：没有那个文件或目录",
       "cannot open \"{dir}/missing.txt\": No such file or directory"},
      {"a folder as the input file", {"article", "-i", "{dir}/folder"}, 2,
       "无法读取 \"{dir}/folder\"：这是一个目录；什么也没有查询",
       "cannot read \"{dir}/folder\": Is a directory; nothing was fetched"},
      {"binary inputs", {"resolve", "-i", "{dir}/binary.txt"}, 2,
       "\"{dir}/binary.txt\"是二进制数据，不是文本（第 29 字节处是零字节，从 0 数起）；"
       "什么也没有查询",
       "\"{dir}/binary.txt\" holds binary data, not text (a zero byte at byte 29); nothing was "
       "fetched"},
      {"inputs without an address", {"article", "-i", "{dir}/words.txt"}, 2,
       "\"{dir}/words.txt\"里没有链接（如 https://mp.weixin.qq.com/s/...）",
       "\"{dir}/words.txt\" holds no address (such as https://mp.weixin.qq.com/s/...)"},
      {"inputs without a query", {"latest", "-i", "{dir}/blank.txt"}, 2,
       "\"{dir}/blank.txt\"里没有查询词（每行一个）",
       "\"{dir}/blank.txt\" holds no query (one a line)"},
      {"standard input without a query", {"latest", "-i", "-"}, 2,
       "标准输入里没有查询词（每行一个）",
       "standard input holds no query (one a line)"},
      {"an output in a missing folder", {"article", "-o", "{dir}/none/out.csv", link}, 4,
       "无法写入 \"{dir}/none/out.csv\"：没有那个文件或目录；什么也没有查询",
       "cannot write \"{dir}/none/out.csv\": No such file or directory; nothing was fetched"},
      {"resuming from another header", {"article", "--resume", "-o", "{dir}/other.csv", link}, 2,
       "无法从 \"{dir}/other.csv\" 续查：它的开头不是 \"article\" 的 CSV 表头。"
       "只能从本命令以同一格式写出的文件续查。",
       "cannot resume from \"{dir}/other.csv\": it does not start with the CSV header of "
       "\"article\". Resume only from a file this command wrote in the same format."},
      {"resuming from a broken line", {"article", "--resume", "-o", "{dir}/broken.json", link}, 2,
       "无法从 \"{dir}/broken.json\" 续查：它的第 2 行不是含 \"input\" 和 \"status\" 的 JSON 对象。"
       "只能从本命令以同一格式写出的文件续查。",
       "cannot resume from \"{dir}/broken.json\": its line 2 is no JSON object with \"input\" and "
       "\"status\". Resume only from a file this command wrote in the same format."},
      {"resuming from a folder", {"article", "--resume", "-o", "{dir}/folder/", "--csv", link}, 2,
       "无法读取 \"{dir}/folder/\"：这是一个目录", "cannot read \"{dir}/folder/\": Is a directory"},
  };
  // false: file problems are reported without the --help hint.
  RunTable(cases, false, PrepareFiles);
}

// A file where a folder is named, and a folder where a workbook is to go.
void PrepareWorkbookTargets(const TempDir& dir) {
  // A plain file, so any path that goes through "{dir}/file/" fails with Not a directory.
  dir.Write("file", "not a folder");
  // folder.xlsx is a directory, with a subfolder inside, standing where a workbook should be
  // written.
  std::filesystem::create_directories(dir.Path() / "folder.xlsx" / "inside");
}

TEST(CliProblems, WorkbookErrors) {
  // A missing folder or a file in the path is met before any input is tried ("nothing was
  // fetched"), while a directory at the workbook's own name is met only when the finished records
  // are written, so the one record for "htp:/x" is reported lost.
  const std::vector<Case> cases = {
      {"a batch's workbook in a folder that is a file",
       {"resolve", "-q", "--xlsx", "-o", "{dir}/file/out.xlsx", "htp:/x"}, 4,
       "无法写入 \"{dir}/file/out.xlsx\"：路径中有一段不是目录；什么也没有查询",
       "cannot write \"{dir}/file/out.xlsx\": Not a directory; nothing was fetched"},
      {"a batch's workbook in a missing folder",
       {"resolve", "-q", "-o", "{dir}/none/out.xlsx", "htp:/x"}, 4,
       "无法写入 \"{dir}/none/out.xlsx\"：没有那个文件或目录；什么也没有查询",
       "cannot write \"{dir}/none/out.xlsx\": No such file or directory; nothing was fetched"},
      {"a batch's workbook over a folder", {"resolve", "-q", "-o", "{dir}/folder.xlsx", "htp:/x"},
       4, "无法写入 \"{dir}/folder.xlsx\"：这是一个目录；1 条记录丢失",
       "cannot write \"{dir}/folder.xlsx\": Is a directory; 1 records were lost"},
      {"the history's workbook in a folder that is a file",
       {"history", "-o", "{dir}/file/h.xlsx"}, 4,
       "无法写入 \"{dir}/file/h.xlsx\"：路径中有一段不是目录",
       "cannot write \"{dir}/file/h.xlsx\": Not a directory"},
      {"the history's workbook over a folder", {"history", "-o", "{dir}/folder.xlsx"}, 4,
       "无法写入 \"{dir}/folder.xlsx\"：这是一个目录",
       "cannot write \"{dir}/folder.xlsx\": Is a directory"},
  };
  // false: workbook problems carry no --help hint.
  RunTable(cases, false, PrepareWorkbookTargets);
}

// The history's path under the XDG_DATA_HOME that RunTable sets; the prepare functions use it to
// place or seed the file before the run.
std::string HistoryFile(const TempDir& dir) {
  return (dir.Path() / "data" / "gavrel" / "history.sqlite3").string();
}

// The history file holds bytes that are no database.
void PrepareNoDatabase(const TempDir& dir) {
  std::filesystem::create_directories(dir.Path() / "data" / "gavrel");
  // 4096 bytes with no SQLite header, so opening it gives SQLite's "file is not a database" error.
  dir.Write("data/gavrel/history.sqlite3", std::string(4096, 'x'));
}

// The history file has a layout newer than this program knows.
void PrepareNewerLayout(const TempDir& dir) {
  std::filesystem::create_directories(dir.Path() / "data" / "gavrel");
  sqlite3* db = nullptr;
  // An ASSERT in a void helper returns only from the helper; the case is still run afterwards and
  // its own checks report the outcome.
  ASSERT_EQ(sqlite3_open(HistoryFile(dir).c_str(), &db), SQLITE_OK);
  // A user_version far above any layout the program writes, on an otherwise empty database, so the
  // program sees a history from a newer version.
  EXPECT_EQ(sqlite3_exec(db, "PRAGMA user_version = 9999", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

// Where the history's folder should be stands a file.
void PrepareFileForFolder(const TempDir& dir) { dir.Write("data", "a file"); }

// Each prepare step needs its own RunTable call; history and watch stop with status 5, while a
// batch goes on with status 1 and only warns that the run is not recorded.
TEST(CliProblems, HistoryErrors) {
  // Left with {dir} unfilled; RunTable fills it when it builds the expected text.
  const std::string file = "{dir}/data/gavrel/history.sqlite3";
  RunTable({{"history over a file that is no database", {"history"}, 5,
             "无法打开历史记录 \"" + file + "\"：这个文件不是历史记录数据库",
             "cannot open the history \"" + file + "\": file is not a database"},
            {"watch over a file that is no database", {"watch", "list"}, 5,
             "无法打开历史记录 \"" + file + "\"：这个文件不是历史记录数据库",
             "cannot open the history \"" + file + "\": file is not a database"},
            {"a batch over a file that is no database", {"resolve", "-q", "--tsv", "htp:/x"}, 1,
             "无法打开历史记录 \"" + file +
                 "\"：这个文件不是历史记录数据库；本次运行不会记入历史记录",
             "cannot open the history \"" + file +
                 "\": file is not a database; this run is not kept in the history"}},
           false, PrepareNoDatabase);
  // Runs over the database PrepareNewerLayout writes, whose user_version is set to 9999.
  RunTable({{"a history of a newer program", {"history"}, 5,
             "历史记录文件 \"" + file + "\" 是更新版本的 Gavrel 写的",
             "the history file \"" + file + "\" was written by a newer Gavrel"}},
           false, PrepareNewerLayout);
  // The file at "data" stands where the history's folder data/gavrel would have to be created.
  RunTable({{"a file where the history's folder goes", {"history"}, 5,
             "无法建立历史记录 \"" + file + "\" 所在的文件夹",
             "cannot make the folder of the history \"" + file + "\""}},
           false, PrepareFileForFolder);
  // No prepare step: the first case empties both variables so no history folder can be chosen, and
  // the last shows that exporting an empty history succeeds with status 0, its confirmation on
  // standard error.
  RunTable({{"no folder for the history", {"history"}, 5,
             "没有存放历史记录的文件夹（XDG_DATA_HOME 和 HOME 都没有设置）",
             "no folder for the history (neither XDG_DATA_HOME nor HOME is set)",
             {"XDG_DATA_HOME=", "HOME="}},
            {"history into a missing folder", {"history", "-o", "{dir}/none/h.csv"}, 4,
             "无法写入 \"{dir}/none/h.csv\"：没有那个文件或目录",
             "cannot write \"{dir}/none/h.csv\": No such file or directory"},
            {"history into a file", {"history", "-o", "{dir}/h.csv"}, 0,
             "已把 0 条记录写入 \"{dir}/h.csv\"", "0 records written to \"{dir}/h.csv\""}},
           false);
}

// One account on the watch list; with blocked, Sogou's back-off in force.
void PrepareWatched(const TempDir& dir, bool blocked) {
  // Writes the history through the program's own store, so the layout matches what the program
  // reads.
  history::HistoryStore store;
  // Store failures end the helper early with the store's error text; the run itself still follows.
  ASSERT_TRUE(store.Open(HistoryFile(dir))) << store.Error();
  bool added = false;
  // Watched since an hour before kNow; added reports whether the name was new and is not checked
  // here.
  ASSERT_TRUE(store.AddWatch("青柳杂货铺", kNow - 3600, &added));
  if (blocked) {
    // Records a block for the "sogou" key one minute before kNow; the third group's expected
    // back-off end follows from this time.
    ASSERT_TRUE(store.NoteBlocked("sogou", kNow - 60));
  }
}

// Three groups: an empty history, one watched account, and that account with a block recorded;
// adding, removing and an empty watch run all end with status 0.
TEST(CliProblems, WatchMessages) {
  // Runs with no prepare step, so the history starts out empty and the account is not watched.
  RunTable({{"adding", {"watch", "add", "青柳杂货铺"}, 0, "已关注 \"青柳杂货铺\"",
             "\"青柳杂货铺\" is watched now"},
            {"removing what is not watched", {"watch", "remove", "青柳杂货铺"}, 0,
             "\"青柳杂货铺\" 本来就不在关注列表里", "\"青柳杂货铺\" was not watched"},
            {"checking an empty list", {"watch", "run"}, 0,
             "没有关注任何公众号；请用 gavrel-cli watch add 名称 添加",
             "no account is watched; add one with: gavrel-cli watch add NAME"}},
           false);
  // With the account already watched, adding it again only reports so, and output into a missing
  // folder fails with status 4 for both run and list.
  RunTable({{"adding again", {"watch", "add", "青柳杂货铺"}, 0, "\"青柳杂货铺\" 早已在关注列表里",
             "\"青柳杂货铺\" was watched already"},
            {"removing", {"watch", "remove", "青柳杂货铺"}, 0, "已取消关注 \"青柳杂货铺\"",
             "\"青柳杂货铺\" is no longer watched"},
            {"checking into a missing folder", {"watch", "run", "-o", "{dir}/none/w.csv"}, 4,
             "无法写入 \"{dir}/none/w.csv\"：没有那个文件或目录；什么也没有查询",
             "cannot write \"{dir}/none/w.csv\": No such file or directory; nothing was asked"},
            {"listing into a missing folder", {"watch", "list", "-o", "{dir}/none/w.csv"}, 4,
             "无法写入 \"{dir}/none/w.csv\"：没有那个文件或目录",
             "cannot write \"{dir}/none/w.csv\": No such file or directory"}},
           false, [](const TempDir& dir) { PrepareWatched(dir, false); });
  // Blocked a minute before now: the first back-off runs to 08:14.
  RunTable({{"checking while Sogou's back-off is in force", {"watch", "run"}, 3,
             "搜狗拦截了之前的一次检查；2027-01-15 08:14（14 分钟后）之前不再访问它。"
             "这次什么也没有查询。",
             "Sogou blocked an earlier check; leaving it alone until 2027-01-15 08:14 (14 min from "
             "now). Nothing was asked."}},
           false, [](const TempDir& dir) { PrepareWatched(dir, true); });
}

}  // namespace
}  // namespace gavrel::testing
