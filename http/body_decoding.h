// http/body_decoding.h
//
// Re-decoding a response body by the charset its page declares in a meta
// tag near its start, so that a UTF-8 (or Big5, ...) page reaches the tools
// as correct Text.
// Example: DecodeBody(TextToBytes("<meta charset=utf-8>\xE4\xB8\xAD"))
//   == Utf8ToText("<meta charset=utf-8>中")
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "http/utf8_page.h"
#include "text/types.h"

namespace gavrel {

// The declared charset: the first capture of "<meta.+?charset=[^\w]?([-\w]+)"
// (letters folded; "." stops at a line break) in the first 1024 bytes of
// plain, or "" when there is none. plain is the body up to its first zero
// byte, so a declaration behind a zero byte is not seen.
[[nodiscard]] Text DeclaredCharset(std::string_view plain);

// The page text for the body. The plain conversion (the body up to its
// first zero byte, BytesToText) when DeclaredCharset of it finds nothing,
// finds exactly "gbk" or "gb2312" (case counts), or finds a name iconv does
// not know; otherwise all the body's bytes decoded from the declared charset,
// cut at the first zero character. GB2312 in other letter cases is decoded
// as GBK, so the GBK characters such pages hold survive.
[[nodiscard]] Text DecodeBody(const Bytes& body);
// The same, telling the charset the page declares (DeclaredCharset of its
// start, "" when none) through declared, when not null.
[[nodiscard]] Text DecodeBody(const Bytes& body, Text* declared);

// The body decoded from a charset named elsewhere (a Content-Type header, or
// a caller that knows the site): nullopt for "gbk" and "gb2312" exactly
// (the body is already in the program's code page) and for a name iconv does
// not know; otherwise all the body's bytes decoded, cut at the first zero
// character, by the same rules as DecodeBody: UTF-8 by the fast decoder,
// GB2312 in other letter cases as GBK. A body that is not valid in the named
// charset still decodes, with replacement characters (as DecodeCharset).
[[nodiscard]] std::optional<Text> DecodeBodyAs(const Bytes& body, std::string_view charset);

// DecodeBody, kept up with a body as it arrives: once the first 1024 bytes
// are in and declare UTF-8, the page is decoded piece by piece while the
// rest is still coming, in the time the wait for it would take anyway.
// Finish gives exactly what DecodeBody gives for the whole body.
// Example:
//   BodyDecoder d;
//   (each time bytes are appended to body) d.Take(body);
//   Text page = d.Finish(body, &declared);
// Thread rule: one thread at a time.
class BodyDecoder {
 public:
  // body: everything that arrived so far of the current response; bytes
  // taken before must not have changed. Reads what is new.
  void Take(const Bytes& body);

  // A new response begins: what was taken is forgotten.
  void Reset();

  // DecodeBody(body, declared) for the body as it finally is (it may hold
  // bytes not yet taken). Ends this response: Reset before the next one.
  [[nodiscard]] Text Finish(const Bytes& body, Text* declared);

 private:
  std::size_t taken_ = 0;  // bytes of the body read
  bool decided_ = false;   // the first 1024 bytes were in and were searched
  Text charset_;           // what they declare
  std::optional<Utf8PageDecoder> utf8_;
};

}  // namespace gavrel
