/*
 * Marker-based text helpers built on the 1-based primitives: text before the first marker, after
 * the last, between two markers, and up to five replacements in a row. Markers passed to
 * TextBetween may spell a double quote as the "#引号" token.
 */
#include "text/markers.h"

#include "text/primitives.h"

namespace gavrel {
namespace {

// A marker with every "#引号" token turned into one double quote.
Text ExpandQuoteToken(std::string_view marker) {
  // Without a '#' the marker cannot hold the token, so the ReplaceText call is skipped.
  if (marker.find('#') == std::string_view::npos) return Text(marker);
  return ReplaceText(marker, kQuoteToken, "\"");
}

}  // namespace

Text TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  // Only spaces are trimmed; empty or all-space text gives empty text.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return Text(text.substr(first, last - first + 1));
}

Text TextLeftOf(std::string_view text, std::string_view marker, Pos start, bool ignoreCase) {
  // Positions are 1-based; a start below 1 is raised to 1. For "ab=cd" and "=", p is 3 and the two
  // characters "ab" are kept.
  const Pos p = FindText(text, marker, start < 1 ? 1 : start, ignoreCase);
  if (p == kNotFound) return {};
  return TextLeft(text, p - 1);
}

Text TextRightOfLast(std::string_view text, std::string_view marker, std::optional<Pos> limit,
                     bool ignoreCase) {
  const Pos length = TextLength(text);
  const Pos p = FindTextLast(text, marker, limit ? *limit : length + 1, ignoreCase);
  if (p == kNotFound) return {};
  // Keeps everything after the last marker: for "a=b=c" and "=", p is 4, so 5 - 1 - 4 + 1 = 1
  // character, "c".
  return TextRight(text, length - TextLength(marker) - p + 1);
}

Text TextBetween(std::string_view text, std::string_view left, std::string_view right, Pos start,
                 bool ignoreCase) {
  const Text l = ExpandQuoteToken(left);
  const Text r = ExpandQuoteToken(right);
  const Pos p = FindText(text, l, start, ignoreCase);
  if (p == kNotFound) return {};
  // An empty left marker is found everywhere; FindText gives 1 for it, but
  // the right marker is searched from start.
  const Pos b = l.empty() ? (start < 2 ? 1 : start) : p + TextLength(l);
  const Pos q = FindText(text, r, b, ignoreCase);
  if (q == kNotFound) return {};
  // For "x[ab]y" with "[" and "]": p = 2, b = 3, q = 5, so two characters from 3, "ab".
  return TextMid(text, b, q - b);
}

Text ReplaceBatch(std::string_view text, std::optional<Pos> count, Pos start, bool caseSensitive,
                  std::string_view find1, std::string_view with1, std::string_view find2,
                  std::string_view with2, std::string_view find3, std::string_view with3,
                  std::string_view find4, std::string_view with4, std::string_view find5,
                  std::string_view with5) {
  const Pos from = start == 0 ? 1 : start;
  const std::pair<std::string_view, std::string_view> pairs[] = {
      {find1, with1}, {find2, with2}, {find3, with3}, {find4, with4}, {find5, with5}};
  Text result(text);
  // Pairs apply in order, each on the previous result, so a later find can match text an earlier
  // replacement inserted; pairs with an empty find are skipped.
  for (const auto& [find, with] : pairs) {
    if (find.empty()) continue;
    result = ReplaceText(result, find, with, from, count, caseSensitive);
  }
  return result;
}

}  // namespace gavrel
