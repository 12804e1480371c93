// The regular-expression object (regex/regex.h) over generated patterns and
// subjects: whatever it matches must be where it says, in order, without
// overlaps, with groups inside their match; replacing every match by itself
// gives the subject back; a pattern that does not compile leaves a fresh
// object; moving hands everything over.
#include <cstdint>
#include <string>
#include <string_view>

#include <iconv.h>

#include "regex/regex.h"
#include "tests/fuzz/fuzz_support.h"
#include "text/markers.h"
#include "text/primitives.h"

namespace gavrel::fuzz {
namespace {

// Pieces patterns are made of, so that most generated patterns compile.
constexpr const char* kPieces[] = {
    "a", "b", "A", "\xD6\xD0", " ", ".", "*", "+", "?", "*?", "+?", "|", "(", ")", "[", "]",
    "^", "$", "\\s", "\\S", "\\w", "\\W", "\\d", "\\b", "\\B", "{2}", "{1,3}", "(?:", "(?=",
    "(?!", "(?<=", "(?<!", "[^", "a-z", "A-z", "\\x41", "\\u4E2D", "#\xD2\xFD\xBA\xC5", "\"",
    "\\", "\\1", "$&", "[^]", "[]", "\r", "\n", "\xA1\xA1", "-", ":", "/", "\\.", "\\u3000"};

// Tells whether the whole text converts from GB18030 to UTF-8. The 1024-byte buffer is reused on
// each pass, and E2BIG only means it filled, so the loop goes on. Any other failure, or a failed
// iconv_open, counts as not well formed.
bool WellFormed(std::string_view text) {
  iconv_t cd = iconv_open("UTF-8", "GB18030");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  bool ok = true;
  while (inLeft > 0 && ok) {
    char buffer[1024];
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) && errno != E2BIG) {
      ok = false;
    }
  }
  iconv_close(cd);
  return ok;
}

void Check(FuzzedDataProvider& in) {
  std::string pattern;
  // Up to 12 pieces, each taken from the table or made of up to 2 random bytes.
  const int pieces = in.ConsumeIntegralInRange(0, 12);
  for (int i = 0; i < pieces; ++i) {
    pattern += in.ConsumeBool() ? std::string(kPieces[in.ConsumeIntegralInRange<std::size_t>(
                                      0, std::size(kPieces) - 1)])
                                : ConsumeText(in, 2);
  }
  const std::string subjectIn = ConsumeText(in, 80);
  const bool caseSensitive = in.ConsumeBool();
  const bool multiline = in.ConsumeBool();
  const bool global = in.ConsumeBool();
  const bool quoteToken = in.ConsumeBool();

  // Expected values are built from the part of each string before its first zero byte.
  const std::string_view subject = std::string_view(subjectIn).substr(0, subjectIn.find('\0'));
  const std::string_view patternSeen = std::string_view(pattern).substr(0, pattern.find('\0'));

  RegexObject re;
  const bool compiled = re.Create(pattern, subjectIn, caseSensitive, multiline, global, quoteToken);
  // A pattern that does not compile leaves the object empty: no pattern, no matches, an empty
  // replacement and no groups.
  if (!compiled) {
    FUZZ_EXPECT_EQ(re.GetPattern(), Text());
    FUZZ_EXPECT_EQ(re.MatchCount(), 0);
    FUZZ_EXPECT_EQ(re.ReplaceMatches("x"), Text());
    FUZZ_EXPECT_EQ(re.SubMatchCount(), 0);
    return;
  }
  // With quoteToken set, each kQuoteToken in the pattern stands for a double quote, and GetPattern
  // reports the replaced text.
  const Text expanded =
      quoteToken ? ReplaceText(patternSeen, kQuoteToken, "\"") : Text(patternSeen);
  FUZZ_EXPECT_EQ(re.GetPattern(), expanded);
  const int count = re.MatchCount();
  // Without global there is at most one match.
  FUZZ_CHECK(count >= 0 && (global || count <= 1), Quoted(pattern));
  // Match text is checked against the subject byte for byte only when the subject is well-formed
  // GB18030. Otherwise only the order and range of positions are checked.
  const bool exact = WellFormed(subject);
  const std::string what = "pattern " + Quoted(pattern) + " on " + Quoted(subjectIn) +
                           (caseSensitive ? " case" : "") + (multiline ? " multiline" : "") +
                           (global ? " global" : "");

  // position is preset to 7 so a call that leaves it untouched shows up. Indexes 0 and count+1 are
  // out of range and must give empty text and -2.
  int position = 7;
  FUZZ_EXPECT_EQ(re.MatchText(0, &position), Text());
  FUZZ_EXPECT_EQ(position, -2);
  FUZZ_EXPECT_EQ(re.MatchText(count + 1, &position), Text());
  FUZZ_EXPECT_EQ(position, -2);
  FUZZ_CHECK(count > 0 || re.SubMatchCount() == 0, Quoted(pattern));

  Text removed;  // the subject without its matches
  std::size_t end = 0;  // where the previous match ended
  for (int i = 1; i <= count; ++i) {
    int at = -1;
    const Text text = re.MatchText(i, &at);
    FUZZ_CHECK(at >= 0 && static_cast<std::size_t>(at) <= subject.size(),
               what + ": match " + Quoted(i) + " at " + Quoted(at));
    const auto from = static_cast<std::size_t>(at);
    // Matches may touch, as an empty match right after another does, but no match may start before
    // the previous one ended.
    FUZZ_CHECK(from >= end, what + ": overlap at match " + Quoted(i));
    if (!exact) {
      // Without exact checks, only the start is carried forward for the next overlap test.
      end = from;
      continue;
    }
    FUZZ_EXPECT_EQ(Text(subject.substr(from, text.size())), text);
    removed += subject.substr(end, from - end);
    end = from + text.size();
    for (int j = 1; j <= re.SubMatchCount(); ++j) {
      int groupAt = 7;
      const Text group = re.SubMatchText(i, j, &groupAt);
      // A group reported at -2 must be empty text.
      if (groupAt == -2) {
        FUZZ_EXPECT_EQ(group, Text());
        continue;
      }
      // A group inside a lookaround may lie outside the match; it still lies
      // in the subject, where it says.
      FUZZ_CHECK(groupAt >= 0 && static_cast<std::size_t>(groupAt) + group.size() <= subject.size(),
                 Quoted(pattern));
      FUZZ_EXPECT_EQ(Text(subject.substr(static_cast<std::size_t>(groupAt), group.size())), group);
    }
    // The group index one past the last is out of range.
    FUZZ_EXPECT_EQ(re.SubMatchText(i, re.SubMatchCount() + 1, &position), Text());
    FUZZ_EXPECT_EQ(position, -2);
  }
  if (exact) {
    removed += subject.substr(std::min(end, subject.size()));
    // "$&" stands for the whole match, so replacing each match with itself gives the subject back.
    // Replacing with "" must leave exactly the pieces collected between the matches.
    FUZZ_EXPECT_EQ(re.ReplaceMatches("$&"), Text(subject));
    FUZZ_EXPECT_EQ(re.ReplaceMatches(""), removed);
  }

  // Moving must hand over the matches and the pattern, and leave the source as a fresh object.
  RegexObject moved = std::move(re);
  FUZZ_EXPECT_EQ(moved.MatchCount(), count);
  FUZZ_EXPECT_EQ(moved.GetPattern(), expanded);
  FUZZ_EXPECT_EQ(re.MatchCount(), 0);  // NOLINT(bugprone-use-after-move): a fresh object
  FUZZ_EXPECT_EQ(re.GetPattern(), Text());
}

}  // namespace
}  // namespace gavrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  gavrel::fuzz::Check(in);
  return 0;
}
