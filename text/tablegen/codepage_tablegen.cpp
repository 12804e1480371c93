// text/tablegen/codepage_tablegen.cpp
//
// Writes the C++ source of the GB18030, GBK and GB2312 code tables (the data behind
// text/codepage_tables.h) as glibc's iconv reads and writes those charsets.
// It runs on the build host (which has glibc) at build time, for every
// target: the program then reads GB18030 the same way on every system,
// whatever the system's own converters do.
// Usage: codepage_tablegen <output.cpp>     (exit status 1 on any failure)
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kLeads = 126;   // first byte 81-FE
constexpr int kTrails = 191;  // second byte 40-FE (7F and FF are never trail bytes)
constexpr std::uint32_t kFourByteCodes = 126u * 10u * 126u * 10u;

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  [[nodiscard]] bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // The whole of input converted, or nothing when iconv refuses any of it.
  std::optional<std::string> Convert(const std::string& input) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char out[64];
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* o = out;
    std::size_t outLeft = sizeof out;
    if (iconv(cd_, &in, &inLeft, &o, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) {
      return std::nullopt;
    }
    if (iconv(cd_, nullptr, nullptr, &o, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
    return std::string(out, static_cast<std::size_t>(o - out));
  }

 private:
  iconv_t cd_;
};

// The one code point that a UTF-32LE string holds, or nothing.
std::optional<std::uint32_t> OneCodePoint(const std::optional<std::string>& utf32) {
  if (!utf32 || utf32->size() != 4) return std::nullopt;
  const auto* b = reinterpret_cast<const unsigned char*>(utf32->data());
  return b[0] | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24);
}

std::string FourBytes(std::uint32_t linear) {
  std::string s(4, '\0');
  s[3] = static_cast<char>(0x30 + linear % 10);
  linear /= 10;
  s[2] = static_cast<char>(0x81 + linear % 126);
  linear /= 126;
  s[1] = static_cast<char>(0x30 + linear % 10);
  linear /= 10;
  s[0] = static_cast<char>(0x81 + linear);
  return s;
}

// The bytes of a code packed as the tables hold them: first byte highest.
std::uint32_t Packed(const std::string& bytes) {
  std::uint32_t v = 0;
  for (const char c : bytes) v = (v << 8) | static_cast<unsigned char>(c);
  return v;
}

std::vector<std::uint32_t> TwoByteTable(const char* charset) {
  Converter decode("UTF-32LE", charset);
  if (!decode.ok()) return {};
  std::vector<std::uint32_t> table(kLeads * kTrails, 0);
  for (int lead = 0; lead < kLeads; ++lead) {
    for (int trail = 0; trail < kTrails; ++trail) {
      const std::string code{static_cast<char>(0x81 + lead), static_cast<char>(0x40 + trail)};
      if (auto cp = OneCodePoint(decode.Convert(code))) table[lead * kTrails + trail] = *cp;
    }
  }
  return table;
}

struct Run {
  std::uint32_t linear, codePoint, count;
};

void WriteTable(std::ostream& out, const char* name, const std::vector<std::uint32_t>& table) {
  out << "const std::uint32_t " << name << "[kTwoByteCodes] = {";
  for (std::size_t i = 0; i < table.size(); ++i) {
    out << (i % 12 == 0 ? "\n   " : "") << ' ' << table[i] << ',';
  }
  out << "\n};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: codepage_tablegen <output.cpp>\n";
    return 1;
  }
  const std::vector<std::uint32_t> gb18030 = TwoByteTable("GB18030");
  const std::vector<std::uint32_t> gbk = TwoByteTable("GBK");
  const std::vector<std::uint32_t> gb2312 = TwoByteTable("GB2312");
  if (gb18030.empty() || gbk.empty() || gb2312.empty()) {
    std::cerr << "codepage_tablegen: iconv knows no GB18030, GBK or GB2312\n";
    return 1;
  }

  // Four-byte codes, in runs where code point and linear index rise together.
  Converter decode("UTF-32LE", "GB18030");
  std::vector<Run> runs;
  for (std::uint32_t linear = 0; linear < kFourByteCodes; ++linear) {
    const auto cp = OneCodePoint(decode.Convert(FourBytes(linear)));
    if (!cp) continue;
    if (!runs.empty() && runs.back().linear + runs.back().count == linear &&
        runs.back().codePoint + runs.back().count == *cp) {
      ++runs.back().count;
    } else {
      runs.push_back({linear, *cp, 1});
    }
  }

  // What decoding makes of each code point, reversed: the two-byte code if
  // there is one, else the four-byte one. glibc's encoder differs from that
  // for a few code points; those (and the ones it cannot encode) are listed.
  std::vector<std::uint32_t> reverse(0x110000, 0);
  for (const Run& r : runs) {
    for (std::uint32_t i = 0; i < r.count; ++i) {
      if (reverse[r.codePoint + i] == 0) reverse[r.codePoint + i] = Packed(FourBytes(r.linear + i));
    }
  }
  for (int i = kLeads * kTrails - 1; i >= 0; --i) {
    if (gb18030[i] != 0) {
      reverse[gb18030[i]] = (static_cast<std::uint32_t>(0x81 + i / kTrails) << 8) | (0x40 + i % kTrails);
    }
  }
  Converter encode("GB18030", "UTF-32LE");
  std::vector<std::pair<std::uint32_t, std::uint32_t>> exceptions;
  for (std::uint32_t cp = 0x80; cp < 0x110000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string utf32(4, '\0');
    for (int k = 0; k < 4; ++k) utf32[k] = static_cast<char>(cp >> (8 * k));
    const auto bytes = encode.Convert(utf32);
    const std::uint32_t code = bytes ? Packed(*bytes) : 0;
    if (code != reverse[cp]) exceptions.emplace_back(cp, code);
  }

  std::ofstream out(argv[1], std::ios::binary);
  out << "// Generated by text/tablegen/codepage_tablegen.cpp from glibc's iconv; do not edit.\n"
         "#include \"text/codepage_tables.h\"\n\n"
         "namespace gavrel::detail {\n\n";
  WriteTable(out, "kGb18030TwoByte", gb18030);
  WriteTable(out, "kGbkTwoByte", gbk);
  WriteTable(out, "kGb2312TwoByte", gb2312);
  out << "const FourByteRun kGb18030FourByteRuns[] = {\n";
  for (const Run& r : runs) out << "    {" << r.linear << ", " << r.codePoint << ", " << r.count << "},\n";
  out << "};\nconst std::size_t kGb18030FourByteRunCount = " << runs.size() << ";\n\n";
  out << "const EncodeException kGb18030EncodeExceptions[] = {\n";
  for (const auto& [cp, code] : exceptions) out << "    {" << cp << ", " << code << "},\n";
  if (exceptions.empty()) out << "    {0, 0},\n";
  out << "};\nconst std::size_t kGb18030EncodeExceptionCount = " << exceptions.size() << ";\n\n";
  out << "}  // namespace gavrel::detail\n";
  out.close();
  if (!out) {
    std::cerr << "codepage_tablegen: cannot write " << argv[1] << '\n';
    return 1;
  }
  std::cerr << "codepage_tablegen: " << runs.size() << " four-byte runs, " << exceptions.size()
            << " encoder exceptions\n";
  return 0;
}
