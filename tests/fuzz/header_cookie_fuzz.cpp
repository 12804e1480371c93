// The request header block and the cookie functions (http/header_block.h,
// http/cookies.h) against reference versions written from their headers,
// over raw header bytes: high bytes, lone CR or LF, ';' and '=' anywhere.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "http/cookies.h"
#include "http/header_block.h"
#include "tests/fuzz/fuzz_support.h"
#include "text/primitives.h"

namespace gavrel::fuzz {
namespace {

using Sv = std::string_view;

// The pieces between the bytes CR LF; an empty last piece is dropped.
std::vector<Sv> Lines(Sv block) {
  // Splits at each CR LF, so a lone CR or LF stays inside its line. An empty line in the middle is
  // kept, so "A\r\n\r\nB\r\n" gives "A", "", "B".
  std::vector<Sv> lines;
  std::size_t pos = 0;
  while (pos < block.size()) {
    const std::size_t end = block.find("\r\n", pos);
    if (end == Sv::npos) {
      lines.push_back(block.substr(pos));
      break;
    }
    lines.push_back(block.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

// Only the space byte is trimmed; tabs and other blanks stay.
Sv TrimSpaces(Sv s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Compares the first prefix.size() bytes with ASCII letters folded to lower case. Bytes of 0x80
// and above compare exactly. There is no double-byte walk here, so a match may start or end inside
// a pair.
bool StartsFolded(Sv line, Sv prefix) {
  if (line.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // Adding 32 turns 'A'..'Z' into 'a'..'z'; every other byte is left as it is.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(line[i]) != lower(prefix[i])) return false;
  }
  return true;
}

// Tries every byte offset, not only character starts, so a part may be found starting on the
// second byte of a pair. An empty part is found at offset 0 of any text.
bool ContainsFolded(Sv text, Sv part) {
  for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
    if (StartsFolded(text.substr(i), part)) return true;
  }
  // Reached only when no offset matched.
  return part.empty();
}

// Reference for NormalizeHeaderNames. Lines without a colon are dropped. In each kept name, a
// lower-case letter at the start or after a '-' is raised. The kept lines are joined by CR LF,
// with none after the last. Example: "content-type: x\r\nbad\r\nx-a-b:y" gives "Content-Type:
// x\r\nX-A-B:y".
Text RefNormalize(Sv block) {
  Text out;
  bool first = true;
  for (const Sv line : Lines(block)) {
    // The first colon ends the name; the colon and everything after it are copied unchanged.
    const std::size_t colon = line.find(':');
    if (colon == Sv::npos) continue;
    Text name(line.substr(0, colon));
    for (std::size_t i = 0; i < name.size(); ++i) {
      // Subtracting 32 raises 'a'..'z'. Letters that are already upper case stay as they are, so
      // "cONTENT" becomes "CONTENT".
      if ((i == 0 || name[i - 1] == '-') && name[i] >= 'a' && name[i] <= 'z') name[i] -= 32;
    }
    // The separator goes before every kept line but the first, so the result never ends in CR LF.
    if (!first) out += "\r\n";
    first = false;
    out += name;
    out += line.substr(colon);
  }
  return out;
}

// A line counts if it begins with name byte for byte, with no case folding. Its value is what
// follows the last "name: " in it. The first such line decides, even when it holds no "name: ".
// Example: for "Host", a line "Hostx: b" ahead of "Host: a" gives "".
Text RefHeaderValue(Sv block, Sv name) {
  for (const Sv line : Lines(block)) {
    if (line.substr(0, name.size()) != name) continue;
    const std::string key = std::string(name) + ": ";
    const std::size_t at = line.rfind(key);
    return at == Sv::npos ? Text() : Text(line.substr(at + key.size()));
  }
  return {};
}

// Splits at ';' and drops empty pieces, so ";;a;" gives only "a". pos may reach size(), so the
// piece after the last ';' is still taken.
std::vector<Sv> Pairs(Sv text) {
  std::vector<Sv> pairs;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find(';', pos);
    if (end == Sv::npos) end = text.size();
    if (end > pos) pairs.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return pairs;
}

// Removes every space byte, including those inside values, so "a = b" becomes "a=b".
Text NoSpaces(Sv s) {
  Text out;
  for (const char c : s) {
    if (c != ' ') out += c;
  }
  return out;
}

// The name is what comes before the first '=', trimmed of spaces. A pair with no '=' is its own
// name, because find gives npos and substr then takes everything.
Text RefCookieName(Sv pair) { return Text(TrimSpaces(pair.substr(0, pair.find('=')))); }

bool EndsWith(Sv s, Sv tail) { return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail; }

// MergeCookies as its header tells it; returns the merged text.
Text RefMerge(Sv sent, Sv received) {
  // Spaces are removed from both texts before splitting, so names and values compare without
  // blanks.
  const Text s = NoSpaces(sent);
  const Text r = NoSpaces(received);
  std::vector<Sv> merged;
  std::set<Text> names;
  // Received pairs go first and claim their names. A sent pair is kept only if its name was not
  // received, so a new value wins. Example: sent "a=1; b=2" and received "a=3" give "a=3; b=2".
  for (const Sv pair : Pairs(r)) {
    merged.push_back(pair);
    names.insert(RefCookieName(pair));
  }
  for (const Sv pair : Pairs(s)) {
    if (names.insert(RefCookieName(pair)).second) merged.push_back(pair);
  }
  Text out;
  std::set<Sv> seen;
  for (const Sv pair : merged) {
    // Pairs ending in "=deleted" are dropped only here, after names were claimed, so a received
    // "a=deleted" still hides a sent "a". An exact repeat of a pair is written once.
    if (EndsWith(pair, "=deleted") || !seen.insert(pair).second) continue;
    if (!out.empty()) out += "; ";
    out += pair;
  }
  return out;
}

void CheckMergedForm(Sv merged) {
  // Pairs joined by "; ", none empty, no blank inside, no repeat.
  FUZZ_CHECK(merged.find(";;") == Sv::npos, Quoted(merged));
  std::set<Text> seen;
  std::size_t pos = 0;
  // Walks the pieces between "; ". An empty text passes without entering the loop. A leading or
  // trailing separator leaves an empty piece or a stray ';', and either one fails the check.
  while (!merged.empty()) {
    const std::size_t end = merged.find("; ", pos);
    const Sv pair = merged.substr(pos, end == Sv::npos ? Sv::npos : end - pos);
    FUZZ_CHECK(!pair.empty() && pair.find(' ') == Sv::npos && pair.find(';') == Sv::npos,
               Quoted(merged));
    FUZZ_CHECK(seen.insert(Text(pair)).second, "repeat in " + Quoted(merged));
    if (end == Sv::npos) break;
    pos = end + 2;
  }
}

// Runs the harvest on copies. The location is preset to "before", so a location left untouched
// shows up. The expected results are then rebuilt from the header lines and compared with what the
// harvest produced.
void CheckHarvest(Sv head, const Text& cookiesIn, const Text& receivedIn, bool merge) {
  Text cookies = cookiesIn;
  Text received = receivedIn;
  Text location = "before";
  HarvestResponseHeaders(head, cookies, received, location, merge);

  Text wantReceived = receivedIn;
  Text wantLocation = "before";
  for (const Sv line : Lines(head)) {
    const std::size_t nameEnd = line.find(": ");
    // The name must be exactly "Set-Cookie", case kept, up to the first ": ". Cutting the 11 bytes
    // of "Set-Cookie:" leaves the space for TrimSpaces to remove.
    if (nameEnd != Sv::npos && line.substr(0, nameEnd) == "Set-Cookie") {
      Sv rest = line.substr(std::string_view("Set-Cookie:").size());
      // Only the part before the first ';' counts, so attributes such as a path are ignored. An
      // empty pair adds nothing.
      const Sv pair = TrimSpaces(rest.substr(0, rest.find(';')));
      // Each pair is followed by "; " and appended straight onto the received text passed in. The
      // last "; " is cut after the loop.
      if (!pair.empty()) wantReceived += Text(pair) + "; ";
    }
    // 10 is the length of "Location: ". The prefix matches in any letter case, and a later line
    // overwrites an earlier one, so the last one wins.
    if (StartsFolded(line, "Location: ")) wantLocation = Text(line.substr(10));
  }
  if (EndsWith(wantReceived, "; ")) wantReceived.resize(wantReceived.size() - 2);
  Text wantCookies = cookiesIn;
  // Merging happens only when asked and when there are cookies to merge into. Both the cookie text
  // and the received text then end up as the merged text.
  if (merge && !cookiesIn.empty()) {
    wantCookies = RefMerge(cookiesIn, wantReceived);
    wantReceived = wantCookies;
  }
  FUZZ_EXPECT_EQ(location, wantLocation);
  FUZZ_EXPECT_EQ(received, wantReceived);
  FUZZ_EXPECT_EQ(cookies, wantCookies);
  // What the response sets never carries a line break into the next request.
  if (receivedIn.find_first_of("\r\n") == Text::npos &&
      cookiesIn.find_first_of("\r\n") == Text::npos) {
    // The check needs inputs free of CR and LF. It is given up when a Set-Cookie value itself
    // holds a CR or LF, because that byte is passed along as sent.
    for (const Sv line : Lines(head)) {
      if (line.substr(0, 12) != "Set-Cookie: ") continue;
      // 12 is the length of "Set-Cookie: ". The value runs to the line's first ';', or to its end
      // if there is none.
      const Sv value = line.substr(12, line.find(';') == Sv::npos ? Sv::npos : line.find(';') - 12);
      if (value.find_first_of("\r\n") != Sv::npos) return;  // a lone CR or LF the server sent
    }
    // With no CR or LF in the inputs or in the harvested values, any CR LF found in received would
    // have come from the harvest itself.
    FUZZ_CHECK(received.find("\r\n") == Text::npos, Quoted(head) + " -> " + Quoted(received));
  }
}

// Whether the block holds name, letters folded, at a character start of the
// toolkit's double-byte walk (FindText): how BuildHeaderBlock looks for the
// names it must not add twice. (Its header says "anywhere"; a name right
// behind an odd run of bytes of 0x80 or above is not seen.)
bool Holds(Sv block, Sv name) { return FindText(block, name, 1, true) != kNotFound; }

// Builds the block twice, with the cookies and with none. What the cookie line adds is then
// checked as the difference between the two blocks.
void CheckBuild(Sv extra, int method, Sv cookies, bool defaults, bool normalize) {
  const Text block = BuildHeaderBlock(extra, method, cookies, defaults, normalize);
  const Text bare = BuildHeaderBlock(extra, method, "", defaults, normalize);
  // Each default is there, from the caller's lines or added.
  if (defaults) {
    // Each name carries ": ", so "Accept-Encoding: " alone does not count as "Accept: ".
    for (const Sv name : {"User-Agent: ", "Accept: ", "Accept-Encoding: ", "Accept-Language: ",
                          "Cache-Control: "}) {
      FUZZ_CHECK(Holds(bare, name), Quoted(extra) + " -> " + Quoted(bare));
    }
    // Method 1 also needs a Content-Type. Only the colon is looked for, so any spacing after it
    // passes.
    if (method == 1) FUZZ_CHECK(Holds(bare, "Content-Type:"), Quoted(bare));
  }
  // The cookie line comes last, only when the block has none.
  if (cookies.empty() || Holds(bare, "Cookie:")) {
    FUZZ_EXPECT_EQ(block, bare);
  } else {
    // Two shapes are accepted. The first is the block, CR LF, "Cookie: " and the cookies, ending
    // in CR LF. The second, allowed only when the cookie text already contains "Cookie:" in any
    // case, uses the cookie text as the line unchanged.
    const Text line = bare + "\r\nCookie: " + Text(cookies) + "\r\n";
    const Text own = bare + "\r\n" + Text(cookies) + "\r\n";
    FUZZ_CHECK(block == line || (block == own && ContainsFolded(cookies, "Cookie:")),
               Quoted(block));
  }
  if (normalize) {
    // Normalised: every line has a colon, no CR LF at the end.
    FUZZ_CHECK(!EndsWith(bare, "\r\n") || bare.empty(), Quoted(bare));
    for (const Sv line : Lines(bare)) {
      // Empty lines, such as one made by CR LF CR LF inside the block, are allowed.
      FUZZ_CHECK(line.find(':') != Sv::npos || line.empty(), Quoted(bare));
    }
  }
}

}  // namespace
}  // namespace gavrel::fuzz

// Each input picks a case from 0 to 5, then three texts of up to 200, 40 and 40 bytes and a flag.
// Case 5 reads two more values after these.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gavrel;
  using namespace gavrel::fuzz;
  FuzzedDataProvider in(data, size);
  const int what = in.ConsumeIntegralInRange(0, 5);
  const std::string a = ConsumeText(in, 200);
  const std::string b = ConsumeText(in, 40);
  const std::string c = ConsumeText(in, 40);
  const bool flag = in.ConsumeBool();
  switch (what) {
    case 0: {
      const Text normal = NormalizeHeaderNames(a);
      FUZZ_EXPECT_EQ(normal, RefNormalize(a));
      FUZZ_EXPECT_EQ(NormalizeHeaderNames(normal), normal);
      // CapitalizeFirst raises only a leading 'a'..'z'. A text starting with any other byte comes
      // back unchanged.
      FUZZ_EXPECT_EQ(CapitalizeFirst(a), a.empty() || a[0] < 'a' || a[0] > 'z'
                                             ? Text(a)
                                             : Text(1, static_cast<char>(a[0] - 32)) + a.substr(1));
      break;
    }
    case 1:
      FUZZ_EXPECT_EQ(GetHeaderValue(a, b), RefHeaderValue(a, b));
      break;
    case 2:
      CheckHarvest(a, b, c, flag);
      break;
    case 3: {
      // MergeCookies works on both arguments in place. Afterwards sent must equal the merged text,
      // and received must be its input with spaces removed.
      Text sent = b;
      Text received = c;
      const Text merged = MergeCookies(sent, received);
      FUZZ_EXPECT_EQ(merged, RefMerge(b, c));
      FUZZ_EXPECT_EQ(sent, merged);
      FUZZ_EXPECT_EQ(received, NoSpaces(c));
      CheckMergedForm(merged);
      FUZZ_EXPECT_EQ(CookieName(b), RefCookieName(b));
      break;
    }
    case 4: {
      // The separator is the first two bytes of c; it is shorter, or empty, when c is.
      const Text sep = c.substr(0, 2);
      // DedupParts must keep the first copy of each piece from SplitText, in order, joined by the
      // separator.
      const TextList parts = SplitText(a, sep);
      Text want;
      std::set<Text> seen;
      bool first = true;
      for (const Text& part : parts.Items()) {
        if (!seen.insert(part).second) continue;
        if (!first) want += sep;
        first = false;
        want += part;
      }
      FUZZ_EXPECT_EQ(DedupParts(a, sep), want);
      // The expected index is 1-based, and -1 when b equals no piece.
      Pos index = -1;
      for (Pos i = 1; i <= parts.Size(); ++i) {
        if (parts.Item(i) == b) {
          index = i;
          break;
        }
      }
      FUZZ_EXPECT_EQ(IndexOfText(parts, b), index);
      bool named = false;
      // HasCookieName is true when some piece's name, taken before '=' and trimmed, equals b.
      for (const Text& part : parts.Items()) named = named || RefCookieName(part) == b;
      FUZZ_EXPECT_EQ(HasCookieName(parts, b), named);
      break;
    }
    case 5:
      // The method is drawn from 0 to 2.
      CheckBuild(a, in.ConsumeIntegralInRange(0, 2), b, flag, in.ConsumeBool());
      break;
  }
  return 0;
}
