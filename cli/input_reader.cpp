// cli/input_reader.cpp
#include "cli/input_reader.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include "cli/platform_files.h"
#include "lookups/lookups.h"
#include "text/codepage.h"

namespace gavrel::cli {
namespace {

constexpr std::size_t kBlock = 1 << 20;
// A run without white space longer than this is cut here and searched as it
// is: no address is that long, and the run must not grow without bound.
constexpr std::size_t kLongestRun = 1 << 20;
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kAsciiBlanks = " \t\n\r\f\v";

struct FileClose {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

bool IsUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    unsigned min = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      min = 0x10000;
    } else {
      return false;
    }
    if (i + extra >= s.size()) return false;  // the sequence breaks off
    unsigned value = c & (0x3F >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      value = (value << 6) | (d & 0x3F);
    }
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// Text in the program's code page from bytes that are UTF-8, or else taken
// to be GB18030 already.
Text ToProgramText(std::string_view bytes) {
  return IsUtf8(bytes) ? Utf8ToText(bytes) : Text(bytes);
}

std::string_view Trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(kAsciiBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(kAsciiBlanks);
  return s.substr(first, last - first + 1);
}

// One word of ASCII: no blank, no byte beyond ASCII. A line holding no
// address that is such a word stands where an address would.
bool LooksLikeAnAddress(std::string_view line) {
  for (char c : line) {
    if (static_cast<unsigned char>(c) >= 0x80 || kAsciiBlanks.find(c) != std::string_view::npos) {
      return false;
    }
  }
  return true;
}

// Gathers inputs from text handed over in pieces.
class Collector {
 public:
  explicit Collector(Command command) : command_(command) {}

  // Takes a piece; the text up to its last safe cut is read now, the rest
  // kept for the next piece.
  void Feed(std::string_view piece) {
    pending_.append(piece);
    if (atStart_ && pending_.size() >= kBom.size()) {
      if (pending_.starts_with(kBom)) pending_.erase(0, kBom.size());
      atStart_ = false;
    }
    std::size_t cut = std::string::npos;
    const auto lf = pending_.rfind('\n');
    if (lf != std::string::npos) cut = lf + 1;
    if (command_ != Command::kLatest && cut == std::string::npos) {
      const auto blank = pending_.find_last_of(kAsciiBlanks);
      if (blank != std::string::npos) cut = blank + 1;
      if (cut == std::string::npos && pending_.size() > kLongestRun) cut = pending_.size();
    }
    if (cut == std::string::npos) return;
    Read(std::string_view(pending_).substr(0, cut));
    pending_.erase(0, cut);
  }

  // Whether an address was found anywhere in the text so far.
  [[nodiscard]] bool AnyAddress() const { return anyAddress_; }

  // The text is over: reads what is left.
  InputList Finish() {
    if (atStart_ && pending_.starts_with(kBom)) pending_.erase(0, kBom.size());
    Read(pending_);
    pending_.clear();
    return std::move(list_);
  }

 private:
  void Read(std::string_view text) {
    if (command_ == Command::kLatest) {
      std::size_t start = 0;
      while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = Trimmed(text.substr(start, end - start));
        if (!line.empty()) list_.inputs.push_back(TextToUtf8(ToProgramText(line)));
        start = end + 1;
      }
      return;
    }
    // Line by line: a line that holds no address but stands where one
    // would (one word of ASCII, no blank inside: "mp.weixin.qq.com",
    // "http://") is an input of its own, whose record then says it is no
    // address; a line of prose without an address is passed over.
    std::size_t start = 0;
    while (start < text.size()) {
      auto end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      const std::string_view line = Trimmed(text.substr(start, end - start));
      start = end + 1;
      if (line.empty()) continue;
      const std::vector<Text> found = FindAddresses(ToProgramText(line));
      anyAddress_ = anyAddress_ || !found.empty();
      if (found.empty() && LooksLikeAnAddress(line)) {
        list_.inputs.push_back(TextToUtf8(ToProgramText(line)));
      }
      for (const Text& address : found) list_.inputs.push_back(TextToUtf8(address));
    }
  }

  Command command_;
  std::string pending_;
  bool atStart_ = true;
  bool anyAddress_ = false;
  InputList list_;
};

}  // namespace

InputList InputsFromArguments(const std::vector<std::string>& args, Command command) {
  InputList list;
  for (const std::string& arg : args) {
    const std::string_view trimmed = Trimmed(arg);
    if (trimmed.empty()) continue;
    if (command == Command::kLatest) {
      list.inputs.push_back(TextToUtf8(ToProgramText(trimmed)));
      continue;
    }
    const std::vector<Text> found = FindAddresses(ToProgramText(trimmed));
    if (found.empty()) list.inputs.push_back(TextToUtf8(ToProgramText(trimmed)));
    for (const Text& address : found) list.inputs.push_back(TextToUtf8(address));
  }
  return list;
}

InputList InputsFromText(std::string_view text, Command command) {
  Collector collector(command);
  collector.Feed(text);
  return collector.Finish();
}

InputList InputsFromStream(std::FILE* stream, const std::string& name, Command command) {
  Collector collector(command);
  const auto block = std::make_unique<char[]>(kBlock);
  std::uint64_t offset = 0;
  while (true) {
    const std::size_t got = std::fread(block.get(), 1, kBlock, stream);
    if (got == 0) break;
    if (const void* zero = std::memchr(block.get(), 0, got)) {
      const auto at = offset + static_cast<std::uint64_t>(static_cast<const char*>(zero) -
                                                          block.get());
      return {.inputs = {},
              .problem = {.kind = FileProblem::Kind::kBinaryData, .path = name, .number = at}};
    }
    collector.Feed(std::string_view(block.get(), got));
    offset += got;
    // The end was seen during this read: stop here. Asking again would wait
    // for a second Ctrl+D on a terminal, since a read this large goes to the
    // system directly and does not look at the stream's end-of-file mark.
    if (std::feof(stream)) break;
  }
  if (std::ferror(stream)) {
    return {.inputs = {},
            .problem = {.kind = FileProblem::Kind::kCannotReadInputs,
                        .path = name,
                        .error = LastSystemError()}};
  }
  InputList list = collector.Finish();
  // A text without a single address is no list of links at all.
  if (list.inputs.empty() || (command != Command::kLatest && !collector.AnyAddress())) {
    list.inputs.clear();
    list.problem = {.kind = command == Command::kLatest ? FileProblem::Kind::kNoQuery
                                                        : FileProblem::Kind::kNoAddress,
                    .path = name};
  }
  return list;
}

InputList InputsFromFile(const std::string& path, Command command) {
  if (path == "-") return InputsFromStream(stdin, "", command);
  std::unique_ptr<std::FILE, FileClose> file(OpenFileForReading(path));
  if (!file) {
    return {.inputs = {},
            .problem = {.kind = FileProblem::Kind::kCannotOpen,
                        .path = path,
                        .error = LastSystemError()}};
  }
  return InputsFromStream(file.get(), path, command);
}

}  // namespace gavrel::cli
