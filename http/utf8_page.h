// http/utf8_page.h
//
// A fast decoder for the common case of a page declared as UTF-8: the body
// straight into Text (GB18030), with the same result as iconv's conversion
// (DecodeCharset(body, "utf-8")) but several times quicker, since a large
// article page is decoded on every visit. Anything it is not sure of (a
// malformed or unmappable sequence) is left to iconv.
// Example: DecodeUtf8Page(TextToBytes("a\xE4\xB8\xAD")) == "a\xD6\xD0"
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "text/types.h"

namespace gavrel {

namespace detail {
class BmpTable;  // the mapping table, built once
}  // namespace detail

// True for the charset names this decoder stands in for: "utf-8" and
// "utf8", letters folded.
[[nodiscard]] bool IsUtf8Name(std::string_view charset);

// The body's UTF-8 decoded into Text, ending before the first zero byte.
// Empty optional (decode with iconv instead) when the body before its first
// zero byte holds a malformed sequence (overlong forms and surrogates
// included) or a character GB18030 lacks.
[[nodiscard]] std::optional<Text> DecodeUtf8Page(const Bytes& body);

// The same decoding, piece by piece as a body arrives: Finish gives what
// DecodeUtf8Page gives for all the pieces fed, in order, as one body. A
// sequence cut between two pieces is decoded with the next one; after a zero
// byte, or a sequence left to iconv, later pieces are not read.
// Example:
//   Utf8PageDecoder d;  d.Feed(first);  d.Feed(second);
//   std::optional<Text> text = std::move(d).Finish();
// Thread rule: one thread at a time.
class Utf8PageDecoder {
 public:
  // expected: the length the body is likely to have, for the room reserved
  // for the text (0 when not known).
  explicit Utf8PageDecoder(std::size_t expected = 0);

  void Feed(std::span<const unsigned char> piece);

  // The text of every piece fed, ending before the first zero byte; empty
  // optional when DecodeUtf8Page would give none, including for a sequence
  // that the last piece left cut short.
  [[nodiscard]] std::optional<Text> Finish() &&;

 private:
  enum class State { kGoing, kEnded, kFailed };
  const detail::BmpTable* table_;
  State state_ = State::kGoing;
  Text out_;
  std::array<unsigned char, 4> carry_{};  // the start of a sequence cut short
  std::size_t carried_ = 0;
};

}  // namespace gavrel
