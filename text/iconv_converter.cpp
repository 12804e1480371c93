/*
 * Wraps an iconv descriptor in a move-only owner and converts a whole input through it, one fixed
 * stack chunk at a time. On each bad or cut-off sequence, ConvertLenient asks lenient.h how many
 * bytes to skip and what to write, then resumes.
 */
#include "text/iconv_converter.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace gavrel::detail {
namespace {

// iconv_open's failure value, (iconv_t)-1.
const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1));
constexpr std::size_t kChunk = 16 * 1024;

}  // namespace

std::optional<Iconv> Iconv::Open(const std::string& to, const std::string& from) {
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  if (cd == kNoDescriptor) return std::nullopt;
  return Iconv(cd);
}

// The moved-from object is left holding kNoDescriptor, so its destructor closes nothing.
Iconv::Iconv(Iconv&& other) noexcept : cd_(std::exchange(other.cd_, kNoDescriptor)) {}

Iconv& Iconv::operator=(Iconv&& other) noexcept {
  if (this != &other) {
    // Closes this object's own descriptor before taking the other's.
    if (cd_ != kNoDescriptor) iconv_close(cd_);
    cd_ = std::exchange(other.cd_, kNoDescriptor);
  }
  return *this;
}

Iconv::~Iconv() {
  if (cd_ != kNoDescriptor) iconv_close(cd_);
}

std::string ConvertLenient(const Iconv& cd, std::string_view input, SourceRule rule,
                           Target target) {
  std::string out;
  out.reserve(input.size() + input.size() / 2);
  char chunk[kChunk];

  // iconv's interface takes a non-const input pointer but never writes through it.
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  iconv(cd.Get(), nullptr, nullptr, nullptr, nullptr);  // start from the initial state

  while (inLeft > 0) {
    char* outPtr = chunk;
    std::size_t outLeft = kChunk;
    const std::size_t before = inLeft;
    const std::size_t result = iconv(cd.Get(), &in, &inLeft, &outPtr, &outLeft);
    // Saved at once, before append can allocate and change errno.
    const int error = errno;
    // Output converted before an error stops iconv is kept.
    out.append(chunk, static_cast<std::size_t>(outPtr - chunk));
    if (result != static_cast<std::size_t>(-1)) continue;
    // E2BIG with progress only means the chunk filled, so the loop runs again with an empty one.
    // Without progress it falls through to the final branch.
    if (error == E2BIG && (inLeft != before || outPtr != chunk)) continue;
    // EILSEQ marks a bad sequence and EINVAL one cut off at the end. Skip is at least 1 while
    // inLeft > 0, so the loop always advances.
    if (error == EILSEQ || error == EINVAL) {
      const Replacement r =
          ReplacementFor(rule, reinterpret_cast<const unsigned char*>(in), inLeft);
      out.append(ReplacementBytes(target, r.euro));
      in += r.skip;
      inLeft -= r.skip;
      continue;
    }
    // Anything else would repeat forever: the rest of the input is unreadable.
    out.append(ReplacementBytes(target, false));
    break;
  }

  char* outPtr = chunk;
  std::size_t outLeft = kChunk;
  // Flushes any closing shift sequence a stateful target needs.
  iconv(cd.Get(), nullptr, nullptr, &outPtr, &outLeft);  // shift back to the initial state
  out.append(chunk, static_cast<std::size_t>(outPtr - chunk));
  return out;
}

}  // namespace gavrel::detail
