// The number and date functions of the publish-time text
// (lookups/script_number.h, lookups/script_date.h, TimestampToText in
// lookups/lookups.h) against references written from their headers: a
// grammar check plus strtod for numbers, and the civil calendar worked out
// from day counts for dates. The machine's zone is fixed at UTC+05:30 and
// the locale at "C" (a 24-hour clock) for the whole run.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "lookups/lookups.h"
#include "lookups/script_date.h"
#include "lookups/script_number.h"
#include "tests/fuzz/fuzz_support.h"
#include "text/codepage.h"

namespace gavrel::fuzz {
namespace {

// UTC+05:30 is 19800 seconds, matching the TZ set in LLVMFuzzerInitialize. It is added before a
// time is split into date and clock.
constexpr long long kZoneSeconds = 5 * 3600 + 30 * 60;

// The UTF-16 units the number reader trims: the usual white space, no-break space, the byte-order
// mark, the Unicode space separators, and the line terminators LF, CR, U+2028 and U+2029.
bool IsScriptSpace(char16_t u) {
  return u == 0x09 || u == 0x0B || u == 0x0C || u == 0x20 || u == 0xA0 || u == 0xFEFF ||
         u == 0x1680 || (u >= 0x2000 && u <= 0x200A) || u == 0x202F || u == 0x205F ||
         u == 0x3000 || u == 0x0A || u == 0x0D || u == 0x2028 || u == 0x2029;
}

// Moves i over ASCII digits, or hex digits when hex is set, leaving i after the run. Returns
// whether at least one digit was taken.
bool Digits(std::string_view s, std::size_t& i, bool hex = false) {
  const std::size_t start = i;
  while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) ||
                          (hex && std::isxdigit(static_cast<unsigned char>(s[i]))))) {
    ++i;
  }
  return i > start;
}

double RefNumber(std::string_view text) {
  std::u16string units = TextToUtf16(text);
  std::size_t b = 0;
  std::size_t e = units.size();
  while (b < e && IsScriptSpace(units[b])) ++b;
  while (e > b && IsScriptSpace(units[e - 1])) --e;
  std::string s;
  for (std::size_t k = b; k < e; ++k) {
    // Any unit at or above 0x80 left after trimming means the text is not a number.
    if (units[k] >= 0x80) return NAN;
    s += static_cast<char>(units[k]);
  }
  // An empty or all-blank text reads as 0.
  if (s.empty()) return 0;
  // The hex form needs "0x" or "0X" followed only by hex digits, and no sign. "0x" alone has size
  // 2, falls through to the decimal grammar and gives NaN there.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    std::size_t i = 2;
    if (!Digits(s, i, true) || i != s.size()) return NAN;
    return std::strtod(s.c_str(), nullptr);
  }
  std::size_t i = 0;
  bool negative = false;
  // At most one sign, and only in decimal form. "-0x1" fails both grammars.
  if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
  // "Infinity" must be spelled exactly, case kept, after an optional sign.
  if (s.substr(i) == "Infinity") return negative ? -INFINITY : INFINITY;
  const bool whole = Digits(s, i);
  bool fraction = false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    fraction = Digits(s, i);
  }
  // A digit is needed on at least one side of the point: "5." and ".5" pass, "." does not.
  if (!whole && !fraction) return NAN;
  // An exponent needs at least one digit after its optional sign, so "1e" gives NaN.
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!Digits(s, i)) return NAN;
  }
  if (i != s.size()) return NAN;
  // strtod turns an overflowing exponent such as "1e400" into infinity.
  return std::strtod(s.c_str(), nullptr);
}

// 8.64e15 ms is 100 million days either side of 1970. Beyond that, and for NaN or infinity, the
// result is NaN. Otherwise the fraction is cut toward zero, so -1.5 becomes -1.
double RefTimeClip(double t) {
  if (!std::isfinite(t) || std::fabs(t) > 8.64e15) return NAN;
  return std::trunc(t);
}

struct Civil {
  long long year;
  unsigned month, day, weekday;  // weekday 0 = Sunday
  long long hour, minute, second;
};

// The civil date and time of a count of seconds since 1970-01-01 00:00.
Civil CivilOf(long long seconds) {
  // Division truncates toward zero, so a negative remainder is moved into [0, 86400) by borrowing
  // a day. For example, -1 s gives day -1 at 23:59:59.
  long long days = seconds / 86400;
  long long rest = seconds % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  Civil c{};
  c.hour = rest / 3600;
  c.minute = rest / 60 % 60;
  c.second = rest % 60;
  // Adding 7 keeps the remainder of a negative day count non-negative. Day -1 gives (-1 + 7 + 4) %
  // 7 = 3, a Wednesday.
  c.weekday = static_cast<unsigned>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
  // Counts days from 0000-03-01, which lies 719468 days before 1970-01-01. Starting in March puts
  // each leap day at the end of a year, and each 400-year era holds 146097 days.
  const long long z = days + 719468;
  // Floor division, so negative counts fall in the earlier era.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  // Year within the era, 0 to 399, found after removing the leap days of every 4, 100 and 400
  // years.
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Month counted from March as 0. Each five months hold 153 days.
  const long long mp = (5 * doy + 2) / 153;
  c.day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
  c.month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the next civil year in a count that starts in March.
  c.year = yoe + era * 400 + (c.month <= 2 ? 1 : 0);
  return c;
}

// Flooring, not truncating, so -1 ms is second -1 and not 0.
long long FloorSeconds(double ms) { return static_cast<long long>(std::floor(ms / 1000.0)); }

// Gives "NaN" for NaN, otherwise the time in the fixed zone. Time 0 gives "Thu Jan 1 05:30:00
// UTC+0530 1970"; the day is not padded.
std::string RefDateText(double time) {
  if (std::isnan(time)) return "NaN";
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const Civil c = CivilOf(FloorSeconds(time) + kZoneSeconds);
  char out[128];
  std::snprintf(out, sizeof out, "%s %s %u %02lld:%02lld:%02lld UTC+0530 %lld", kDays[c.weekday],
                kMonths[c.month - 1], c.day, c.hour, c.minute, c.second, c.year);
  return out;
}

// A 10-byte text is read as whole seconds with an optional sign. It is shown at UTC+8,
// zero-padded, with two spaces before the clock: "0000000000" gives "1970-01-01  08:00:00". Any
// other length goes through the number reader as milliseconds, in the machine zone, and month and
// day are not padded.
std::string RefTimestamp(std::string_view stamp) {
  if (stamp.size() == 10) {
    std::size_t i = stamp[0] == '+' || stamp[0] == '-' ? 1 : 0;
    const bool negative = stamp[0] == '-';
    if (i == stamp.size()) return {};
    long long value = 0;
    for (; i < stamp.size(); ++i) {
      // Any byte other than a digit after the sign gives an empty result; there is no fallback to
      // the number reader.
      if (stamp[i] < '0' || stamp[i] > '9') return {};
      value = value * 10 + (stamp[i] - '0');
    }
    const Civil c = CivilOf((negative ? -value : value) + 8 * 3600);
    char out[128];
    std::snprintf(out, sizeof out, "%04lld-%02u-%02u  %02lld:%02lld:%02lld", c.year, c.month,
                  c.day, c.hour, c.minute, c.second);
    return out;
  }
  // Text that is not a number, and a time outside the clip range, both give an empty result.
  const double time = RefTimeClip(RefNumber(stamp));
  if (std::isnan(time)) return {};
  const Civil c = CivilOf(FloorSeconds(time) + kZoneSeconds);
  char out[128];
  std::snprintf(out, sizeof out, "%lld-%u-%u %02lld:%02lld:%02lld", c.year, c.month, c.day, c.hour,
                c.minute, c.second);
  return out;
}

// NaN counts as equal to NaN here, and == already treats +0 and -0 as equal.
bool SameNumber(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// Texts that read as numbers often: digits, signs, points, exponents, hex,
// Infinity and the white space the reader trims.
constexpr const char* kNumberPieces[] = {
    "0", "1", "9", "5", "00", "-", "+", ".", "e", "E", "x", "X", "0x", "a", "F", "Infinity",
    " ", "\t", "\r\n", "\xA1\xA1", "\x81\x30\x84\x36", "\x84\x31\x95\x33", "\xA8\x44",
    "1587450600", "000", "e308", "e-400", "\xA3\xB1", "\x0B"};

}  // namespace
}  // namespace gavrel::fuzz

// Runs once before any input. tzset makes the C library reread TZ. In the POSIX form
// "<+0530>-5:30", the offset is written west-positive, so -5:30 means five and a half hours ahead
// of UTC.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("TZ", "<+0530>-5:30", 1);
  setenv("LC_ALL", "C", 1);
  tzset();
  return 0;
}

// Half the inputs are free text of up to 30 bytes. The other half join up to 8 pieces from
// kNumberPieces, which reach the grammar's edge cases more often.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gavrel::fuzz;
  FuzzedDataProvider in(data, size);
  std::string text;
  if (in.ConsumeBool()) {
    text = ConsumeText(in, 30);
  } else {
    const int pieces = in.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < pieces; ++i) {
      text += kNumberPieces[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kNumberPieces) - 1)];
    }
  }
  const double number = gavrel::ScriptToNumber(text);
  const double want = RefNumber(text);
  FUZZ_CHECK(SameNumber(number, want), Quoted(text) + ": " + Quoted(number) + " want " + Quoted(want));
  const double raw = in.ConsumeFloatingPoint<double>();
  const double clipped = gavrel::TimeClip(raw);
  FUZZ_CHECK(SameNumber(clipped, RefTimeClip(raw)), Quoted(raw));
  // The date is checked either for the clipped number just read or for a random time a little past
  // the clip range, so both NaN and edge dates are reached.
  const double time = in.ConsumeBool() ? RefTimeClip(number)
                                       : RefTimeClip(in.ConsumeFloatingPointInRange(-8.7e15, 8.7e15));
  FUZZ_EXPECT_EQ(gavrel::ScriptDateText(time), RefDateText(time));
  // The same text also goes to the timestamp formatter, which reads it as seconds when it is 10
  // bytes long.
  FUZZ_EXPECT_EQ(gavrel::TimestampToText(text), RefTimestamp(text));
  return 0;
}
