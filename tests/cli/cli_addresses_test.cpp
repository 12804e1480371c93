// The addresses gavrel-cli takes from pasted text, run as a process: exactly
// the ones a person sees in it, and a line that stands where an address
// would but holds none gets its record instead of vanishing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/cli_fixture.h"
#include "tests/text/pasted_addresses.h"

namespace gavrel::testing {
namespace {

TEST_F(CliTest, PastedTextGivesTheAddressesAPersonSees) {
  std::string text;
  std::vector<std::string> want;
  for (const PastedText& row : PastedTexts()) {
    if (!text.empty()) text += "\n";
    text += row.text;
    want.insert(want.end(), row.addresses.begin(), row.addresses.end());
  }
  // The last row's address ends the file, with no line end after it.
  const std::string path = dir_.Write("pasted.txt", text);
  for (const char* command : {"resolve", "article"}) {
    SCOPED_TRACE(command);
    const CliRun r = Run({command, "--json", "-i", path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> inputs;
    for (const auto& record : ReadJsonLines(r.out)) {
      inputs.push_back(record["input"]);
      EXPECT_EQ(record["status"], "ok") << record["input"];
    }
    EXPECT_EQ(inputs, want);
  }
}

TEST_F(CliTest, ALineWithoutAnAddressGetsABadAddressRecord) {
  const std::string path = dir_.Write(
      "links.txt", Article("l1") + "\nmp.weixin.qq.com\n今天没有链接，明天再发。\n" +
                       "www.example.com/s/l2\n\n" + Article("l3") + "\n");
  const CliRun r = Run({"resolve", "--json", "-i", path});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  const auto records = ReadJsonLines(r.out);
  // The line of prose is passed over; the two that stand where a link
  // would are named.
  ASSERT_EQ(records.size(), 4u) << r.out;
  const std::vector<std::pair<std::string, std::string>> want = {
      {Article("l1"), "ok"},
      {"mp.weixin.qq.com", "bad_address"},
      {"www.example.com/s/l2", "bad_address"},
      {Article("l3"), "ok"},
  };
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(records[i]["input"], want[i].first);
    EXPECT_EQ(records[i]["status"], want[i].second);
  }
  EXPECT_EQ(AllHits(), 2u);
}

}  // namespace
}  // namespace gavrel::testing
