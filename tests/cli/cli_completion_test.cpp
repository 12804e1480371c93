// The bash completion of gavrel-cli, sourced into a real bash as the shell
// does it: what it offers after the program's name, after a command, and
// after an option that takes a value.
#include <array>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/command_line.h"

namespace gavrel::cli {
namespace {

struct PipeClose {
  void operator()(std::FILE* f) const { pclose(f); }
};

// The words the completion offers for the command line typed so far (its
// last word the one being completed).
std::set<std::string> Offered(const std::vector<std::string>& typed) {
  std::string words;
  for (const std::string& word : typed) words += " '" + word + "'";
  const std::string script = "source '" GAVREL_SOURCE_DIR "/cli/completions/gavrel-cli.bash'; "
                             "COMP_WORDS=(" + words + "); COMP_CWORD=" +
                             std::to_string(typed.size() - 1) +
                             "; cd / && _gavrel_cli; printf '%s\\n' \"${COMPREPLY[@]}\"";
  std::unique_ptr<std::FILE, PipeClose> pipe(popen(("bash --norc --noprofile -s <<'EOF'\n" +
                                                    script + "\nEOF\n").c_str(), "r"));
  EXPECT_TRUE(pipe);
  std::set<std::string> offered;
  if (!pipe) return offered;
  std::array<char, 512> line{};
  while (std::fgets(line.data(), static_cast<int>(line.size()), pipe.get())) {
    std::string word = line.data();
    while (!word.empty() && (word.back() == '\n' || word.back() == '\r')) word.pop_back();
    if (!word.empty()) offered.insert(word);
  }
  return offered;
}

TEST(BashCompletion, OffersTheCommandsThenTheirOptions) {
  EXPECT_EQ(Offered({"gavrel-cli", ""}),
            (std::set<std::string>{"article", "latest", "resolve", "history", "watch"}));
  EXPECT_EQ(Offered({"gavrel-cli", "la"}), (std::set<std::string>{"latest"}));
  // Every option of article, and nothing that is not one.
  const std::set<std::string> article = Offered({"gavrel-cli", "article", "-"});
  const std::vector<std::string> spellings = OptionSpellings();
  for (const std::string& option : spellings) EXPECT_TRUE(article.contains(option)) << option;
  EXPECT_EQ(article.size(), std::set<std::string>(spellings.begin(), spellings.end()).size());
  // Options after an input are the command's too; a prefix narrows them.
  EXPECT_EQ(Offered({"gavrel-cli", "article", "links.txt", "--no-"}),
            (std::set<std::string>{"--no-bom", "--no-csv-protect", "--no-history"}));
  EXPECT_EQ(Offered({"gavrel-cli", "latest", "--ou"}), (std::set<std::string>{"--output"}));
}

TEST(BashCompletion, OffersTheValuesAnOptionTakes) {
  struct Case {
    const char* name;
    std::vector<std::string> typed;
    std::set<std::string> want;
  };
  const Case cases[] = {
      {"the history's tools", {"gavrel-cli", "history", "--tool", ""},
       {"article", "latest", "resolve", "watch"}},
      {"a status by its start", {"gavrel-cli", "history", "--status", "ver"}, {"verification_wall"}},
      {"watch's own commands", {"gavrel-cli", "watch", ""}, {"add", "remove", "list", "run"}},
      {"nothing for a number", {"gavrel-cli", "article", "--interval", ""}, {}},
      // Completed from the folder the shell is in, here the root.
      {"a file after -i", {"gavrel-cli", "article", "-i", "et"}, {"etc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Offered(c.typed), c.want);
  }
}

}  // namespace
}  // namespace gavrel::cli
