// http/cookies.cpp
#include "http/cookies.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "http/response_head.h"
#include "text/primitives.h"

namespace gavrel {
namespace {

// Written after every kept pair; the last one is cut off again once the text is built.
constexpr std::string_view kPairSeparator = "; ";

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Only the byte 0x20 is removed; tabs and other blanks stay.
Text WithoutSpaceBytes(std::string_view text) {
  Text out;
  out.reserve(text.size());
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

// The non-empty pieces between the bytes ';'.
std::vector<std::string_view> Pairs(std::string_view text) {
  std::vector<std::string_view> pairs;
  std::size_t pos = 0;
  // The `<=` lets the piece after the last ';' be read. For example, "a=1;;b" gives "a=1" and "b".
  // A text ending in ';' stops with pos at size+1.
  while (pos <= text.size()) {
    std::size_t end = text.find(';', pos);
    if (end == std::string_view::npos) end = text.size();
    if (end > pos) pairs.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return pairs;
}

// With no '=', find gives npos and substr keeps the whole pair.
std::string_view CookieNameView(std::string_view pair) {
  return TrimSpaceBytes(pair.substr(0, pair.find('=')));
}

}  // namespace

void HarvestResponseHeaders(std::string_view responseHeaders, Text& cookies, Text& receivedCookies,
                            Text& location, bool mergeReceivedCookies) {
  constexpr std::string_view kSetCookie = "Set-Cookie";
  constexpr std::string_view kLocation = "Location: ";
  for (std::string_view line : HeaderLines(responseHeaders)) {
    std::size_t nameEnd = line.find(": ");
    if (nameEnd != std::string_view::npos && line.substr(0, nameEnd) == kSetCookie) {
      // Skipping only "Set-Cookie:" leaves the blank after the colon, which the trim then drops.
      std::string_view rest = line.substr(kSetCookie.size() + 1);  // behind "Set-Cookie:"
      std::string_view pair = TrimSpaceBytes(rest.substr(0, rest.find(';')));
      if (!pair.empty()) {
        receivedCookies += pair;
        receivedCookies += kPairSeparator;
      }
    }
    // Every line is tested, so a later Location line overwrites an earlier one.
    if (StartsWithAsciiNoCase(line, kLocation)) location = Text(line.substr(kLocation.size()));
  }
  if (EndsWith(receivedCookies, kPairSeparator)) {
    receivedCookies.resize(receivedCookies.size() - kPairSeparator.size());
  }
  // With no sent cookies, receivedCookies keeps its unmerged "; "-joined form, blanks included.
  if (mergeReceivedCookies && !cookies.empty()) {
    receivedCookies = MergeCookies(cookies, receivedCookies);
  }
}

Text MergeCookies(Text& sent, Text& received) {
  // The views below point into sent and received, so sent is overwritten only at the end, after
  // text owns the merged bytes.
  sent = WithoutSpaceBytes(sent);
  received = WithoutSpaceBytes(received);
  // Received pairs first, then each sent pair whose name is not there yet.
  std::vector<std::string_view> merged;
  std::unordered_set<std::string_view> names;
  for (std::string_view pair : Pairs(received)) {
    merged.push_back(pair);
    // Names come from received pairs, including "=deleted" ones, so a cookie the server deleted
    // also hides the sent pair of that name. For example, sent "a=0" and received "a=deleted" give
    // "".
    names.insert(CookieNameView(pair));
  }
  for (std::string_view pair : Pairs(sent)) {
    if (names.insert(CookieNameView(pair)).second) merged.push_back(pair);
  }
  Text text;
  std::unordered_set<std::string_view> seen;  // exact repeats
  for (std::string_view pair : merged) {
    // Pairs are skipped only here, after the name check, so a skipped pair still counts as
    // present.
    if (EndsWith(pair, "=deleted") || !seen.insert(pair).second) continue;
    text += pair;
    text += kPairSeparator;
  }
  if (!text.empty()) text.resize(text.size() - kPairSeparator.size());
  sent = text;
  return text;
}

Text CookieName(std::string_view pair) { return Text(CookieNameView(pair)); }

bool HasCookieName(const TextList& pairs, std::string_view name) {
  for (const Text& pair : pairs.Items()) {
    if (CookieName(pair) == name) return true;
  }
  return false;
}

Text DedupParts(std::string_view text, std::string_view separator) {
  Text out;
  std::unordered_set<Text> seen;  // same answer as IndexOfText over the parts seen
  const TextList parts = SplitText(text, separator);
  for (const Text& part : parts.Items()) {
    if (!seen.insert(part).second) continue;
    out += part;
    out += separator;
  }
  if (TextLength(out) >= TextLength(separator)) out.resize(out.size() - separator.size());
  return out;
}

Pos IndexOfText(const TextList& list, std::string_view text) {
  const auto& items = list.Items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Index 0 is reported as 1.
    if (items[i] == text) return static_cast<Pos>(i) + 1;
  }
  return kNotFound;
}

}  // namespace gavrel
