// The program's command line, run as a user runs it: the real gavrel binary
// in its own process with no display in its environment. --help and
// --version must answer without one; anything else is a usage error.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/run_program.h"
#include "version/version.h"

namespace {

using gavrel::testing::CurrentEnvironmentWithout;
using gavrel::testing::ProgramRun;
using gavrel::testing::RunOptions;
using gavrel::testing::RunProgram;

const std::string kUsage = "usage: gavrel [--help | --version | --self-check]\n";
const std::string kVersionLine = std::string("gavrel ") + gavrel::kVersion + "\n";

std::vector<std::string> WithoutDisplay() {
  return CurrentEnvironmentWithout({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
}

TEST(ProgramArguments, AnswersOrRefusesWithoutADisplay) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exit_code;
    std::string out_start;  // standard output begins with this ...
    bool out_whole;         // ... and is nothing more
    std::string err_has;    // standard error holds this; empty: nothing at all
  };
  const std::string unknown = "gavrel: unknown argument ";
  const Case cases[] = {
      {"long version", {"--version"}, 0, kVersionLine, true, ""},
      {"short version", {"-v"}, 0, kVersionLine, true, ""},
      {"long help", {"--help"}, 0, kUsage, false, ""},
      {"short help", {"-h"}, 0, kUsage, false, ""},
      {"the first of two understood ones decides", {"--version", "--help"}, 0, kVersionLine, true,
       ""},
      {"an unknown option", {"-x"}, 2, "", true, unknown + "'-x'\n" + kUsage},
      {"an abbreviation", {"--vers"}, 2, "", true, unknown + "'--vers'\n" + kUsage},
      {"a word", {"hello"}, 2, "", true, unknown + "'hello'\n" + kUsage},
      {"an empty argument", {""}, 2, "", true, unknown + "''\n" + kUsage},
      {"a double dash", {"--"}, 2, "", true, unknown + "'--'\n" + kUsage},
      {"Qt's own option", {"-platform", "offscreen"}, 2, "", true, unknown + "'-platform'\n" + kUsage},
      {"help then something unknown", {"--help", "--bogus"}, 2, "", true,
       unknown + "'--bogus'\n" + kUsage},
      {"no argument opens the window, which needs a display", {}, 2, "", true,
       "gavrel: no graphical display to open the window on"},
      {"the self-check starts Qt, which needs a display", {"--self-check"}, 2, "", true,
       "gavrel: no graphical display to open the window on"},
      {"the self-check takes nothing more", {"--self-check", "-platform"}, 2, "", true,
       unknown + "'-platform'\n" + kUsage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = RunProgram(GAVREL_PROGRAM, c.args, WithoutDisplay());
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    if (c.out_whole) {
      EXPECT_EQ(run.out, c.out_start);
    } else {
      EXPECT_TRUE(run.out.starts_with(c.out_start)) << run.out;
    }
    if (c.err_has.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_NE(run.err.find(c.err_has), std::string::npos) << run.err;
    }
  }
}

TEST(ProgramArguments, HelpNamesBothOptionsAndTheExitStatuses) {
  const ProgramRun run = RunProgram(GAVREL_PROGRAM, {"--help"}, WithoutDisplay());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  for (const char* part : {"-h, --help", "-v, --version", "--self-check", "Exit status", "查询公众号id",
                           "搜索订阅号最新文章", "短链接转长连接"}) {
    EXPECT_NE(run.out.find(part), std::string::npos) << part;
  }
}

// On a platform that needs no display the self-check starts Qt, makes the
// window unseen and says what it found; on this machine Qt's Chinese
// catalogue is installed.
TEST(ProgramArguments, SelfCheckSaysWhatQtFound) {
  std::vector<std::string> env = WithoutDisplay();
  env.push_back("QT_QPA_PLATFORM=offscreen");
  const ProgramRun run = RunProgram(GAVREL_PROGRAM, {"--self-check"}, env);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(run.out.starts_with(kVersionLine + "platform: offscreen\nstyle: ")) << run.out;
  EXPECT_TRUE(run.out.ends_with("\nQt translations: loaded\n")) << run.out;
}

// Output that cannot be written is a failure, not a silent success.
TEST(ProgramArguments, OutputThatCannotBeWrittenFails) {
  std::vector<std::string> env = WithoutDisplay();
  env.push_back("QT_QPA_PLATFORM=offscreen");
  for (const char* arg : {"--help", "--version", "--self-check"}) {
    SCOPED_TRACE(arg);
    const ProgramRun run =
        RunProgram(GAVREL_PROGRAM, {arg}, env, RunOptions{.stdout_path = "/dev/full"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("gavrel: could not write the output"), std::string::npos) << run.err;
  }
}

}  // namespace
