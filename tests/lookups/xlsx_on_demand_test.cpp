// A program that loads libxlsxwriter on demand (lookups/xlsx_on_demand.h),
// as the window does: the library is not loaded until the first workbook
// is made, a workbook written through the forwarding functions is read back
// by openpyxl with its cells' types, and the loader finds all of the
// library's functions or none.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lookups/xlsx_on_demand.h"
#include "lookups/xlsx_table.h"
#include "tests/support/xlsx_read_back.h"

namespace gavrel {
namespace {

bool XlsxIsLoaded() {
  void* loaded = dlopen("libxlsxwriter.so.4", RTLD_LAZY | RTLD_NOLOAD);
  if (loaded == nullptr) return false;
  dlclose(loaded);
  return true;
}

// First in this file: the tests run in one process when the program is run
// by hand (CTest runs each in a process of its own).
TEST(XlsxOnDemand, LoadedByTheFirstWorkbookAndWritesRealCells) {
  ASSERT_FALSE(XlsxIsLoaded());
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("gavrel-xlsx-demand-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "book.xlsx").string();
  {
    const std::vector<std::string> header = {"原始ID", "阅读", "发布时间"};
    XlsxTableWriter out(file, header);
    out.AddRow({XlsxCell{std::string("gh_1")}, XlsxCell{12.0},
                XlsxCell{XlsxDateTime{2024, 5, 1, 8, 30, 0}}});
    const XlsxResult done = out.Finish();
    EXPECT_TRUE(done.ok);
  }
  EXPECT_TRUE(XlsxIsLoaded());
  std::string why;
  const auto book = testing::ReadXlsxBack(file, &why);
  ASSERT_TRUE(book.has_value()) << why;
  const auto& rows = book->at("rows");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0]["value"], "原始ID");
  EXPECT_EQ(rows[1][0]["value"], "gh_1");
  EXPECT_EQ(rows[1][2]["type"], "time");
  std::filesystem::remove_all(dir);
}

TEST(XlsxOnDemand, TheLoaderFindsEveryFunctionOrNone) {
  EXPECT_FALSE(FindXlsxFunctions("libgavrel-no-such-library.so.4").has_value());
  EXPECT_FALSE(FindXlsxFunctions("libc.so.6").has_value()) << "a library without them";
  const auto found = FindXlsxFunctions("libxlsxwriter.so.4");
  ASSERT_TRUE(found.has_value());
  EXPECT_NE(found->workbookNewOpt, nullptr);
  EXPECT_NE(found->strerror, nullptr);
  EXPECT_STREQ(found->strerror(LXW_NO_ERROR), lxw_strerror(LXW_NO_ERROR));
}

}  // namespace
}  // namespace gavrel
