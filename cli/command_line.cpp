// cli/command_line.cpp
#include "cli/command_line.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <system_error>

#include "http/proxy_address.h"

namespace gavrel::cli {
namespace {

using Action = ParsedCommandLine::Action;

// One option that takes a value: its long name, its short letter (or 0) and
// where the value goes. Returns kNone when the value is taken, else the problem.
struct ValueOption {
  std::string_view longName;
  char shortName;
  // The handler gets the value text (possibly empty) and returns kTaken on success or the problem
  // to report.
  std::function<ArgumentError(CliOptions&, std::string_view)> take;
};

// One switch: long name, short letter (or 0), what it sets.
struct Switch {
  std::string_view longName;
  char shortName;
  std::function<ArgumentError(CliOptions&)> set;
};

using Kind = ArgumentError::Kind;
// A default ArgumentError has kind kNone. Every handler returns it to mean the argument was
// accepted, and the parse loop stops at the first other kind.
constexpr ArgumentError kTaken{};

// The option and value are copied into owned strings, because the views may point into the
// caller's arguments.
ArgumentError Problem(Kind kind, std::string_view option = {}, std::string_view value = {}) {
  return {.kind = kind, .option = std::string(option), .value = std::string(value)};
}

// Repeating the same format switch ("--csv --csv") is accepted. "--csv --json" fails with
// kTwoFormats, naming the second switch.
ArgumentError SetFormat(CliOptions& o, OutputFormat format, std::string_view name) {
  if (o.format != OutputFormat::kAuto && o.format != format) {
    return Problem(Kind::kTwoFormats, name);
  }
  o.format = format;
  return kTaken;
}

// from_chars must consume the whole text. "", "5x" and "+5" are rejected, "inf" and "nan" fail
// isfinite, and negatives are refused; "1.5" gives 1.5.
std::optional<double> ParseSeconds(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value) || value < 0) {
    return std::nullopt;
  }
  return value;
}

// Seconds, or a number followed by s, m or h: "600", "90m", "3h", "1.5h".
std::optional<double> ParseDuration(std::string_view text) {
  // One trailing unit letter is stripped before parsing: "1.5h" becomes 1.5 × 3600 = 5400, "90m"
  // becomes 5400, and "10" stays 10 seconds. A bare "s" leaves empty text and yields nullopt.
  double unit = 1;
  if (!text.empty()) {
    switch (text.back()) {
      case 's': unit = 1; text.remove_suffix(1); break;
      case 'm': unit = 60; text.remove_suffix(1); break;
      case 'h': unit = 3600; text.remove_suffix(1); break;
      default: break;
    }
  }
  const auto value = ParseSeconds(text);
  if (!value) return std::nullopt;
  return *value * unit;
}

// The table is built once as a function-local static and shared by ParseCommandLine,
// OptionTakesNextValue and OptionSpellings, so a new option added here is known to all three.
const std::vector<ValueOption>& ValueOptions() {
  static const std::vector<ValueOption> options = {
      {"input", 'i',
       [](CliOptions& o, std::string_view v) {
         if (v.empty()) return Problem(Kind::kNeedsFileName, "-i");
         o.inputFile = v;
         return kTaken;
       }},
      {"output", 'o',
       [](CliOptions& o, std::string_view v) {
         if (v.empty()) return Problem(Kind::kNeedsFileName, "-o");
         o.outputFile = v == "-" ? std::string() : std::string(v);  // "-": standard output
         return kTaken;
       }},
      {"interval", 0,
       [](CliOptions& o, std::string_view v) {
         const auto seconds = ParseSeconds(v);
         // A week is far beyond any sensible pause; larger figures are typos.
         if (!seconds || *seconds > 7 * 24 * 3600.0) {
           return Problem(Kind::kBadValue, "--interval", v);
         }
         o.intervalSeconds = *seconds;
         return kTaken;
       }},
      {"timeout", 0,
       [](CliOptions& o, std::string_view v) {
         int seconds = 0;
         const char* end = v.data() + v.size();
         const auto [ptr, ec] = std::from_chars(v.data(), end, seconds);
         // Only whole numbers from 1 to 86400 are accepted; "1.5" fails because parsing stops at
         // the '.', leaving ptr short of end.
         if (v.empty() || ec != std::errc() || ptr != end || seconds <= 0 || seconds > 86400) {
           return Problem(Kind::kBadValue, "--timeout", v);
         }
         o.timeoutSeconds = seconds;
         return kTaken;
       }},
      {"retries", 0,
       [](CliOptions& o, std::string_view v) {
         int tries = 0;
         const char* end = v.data() + v.size();
         const auto [ptr, ec] = std::from_chars(v.data(), end, tries);
         // Zero retries is allowed; the range is 0 to 100.
         if (v.empty() || ec != std::errc() || ptr != end || tries < 0 || tries > 100) {
           return Problem(Kind::kBadValue, "--retries", v);
         }
         o.retries = tries;
         return kTaken;
       }},
      {"max-wait", 0,
       [](CliOptions& o, std::string_view v) {
         const auto seconds = ParseDuration(v);
         // Unlike --interval, zero is refused here; the upper bound is 604800 seconds, which is 7
         // × 24 × 3600.
         if (!seconds || *seconds <= 0 || *seconds > 7 * 24 * 3600.0) {
           return Problem(Kind::kBadValue, "--max-wait", v);
         }
         o.maxWaitSeconds = *seconds;
         return kTaken;
       }},
      {"proxy", 0,
       [](CliOptions& o, std::string_view v) {
         if (!IsProxyAddress(v)) return Problem(Kind::kBadValue, "--proxy", v);
         o.proxy = v;
         return kTaken;
       }},
      {"noproxy", 0,
       [](CliOptions& o, std::string_view v) {
         // Any value is taken, including an empty one.
         o.noProxy = v;
         return kTaken;
       }},
      {"cacert", 0,
       [](CliOptions& o, std::string_view v) {
         if (v.empty()) return Problem(Kind::kNeedsFileName, "--cacert");
         o.caCertFile = v;
         return kTaken;
       }},
      {"connect-to", 0,
       [](CliOptions& o, std::string_view v) {
         if (!IsConnectToEntry(v)) return Problem(Kind::kBadValue, "--connect-to", v);
         // Each occurrence appends, so the option can be given several times.
         o.connectTo.emplace_back(v);
         return kTaken;
       }},
      {"skip-known", 0,
       [](CliOptions& o, std::string_view v) {
         int days = 0;
         const char* end = v.data() + v.size();
         const auto [ptr, ec] = std::from_chars(v.data(), end, days);
         // The accepted range is 1 to 36500 days.
         if (v.empty() || ec != std::errc() || ptr != end || days <= 0 || days > 36500) {
           return Problem(Kind::kBadValue, "--skip-known", v);
         }
         o.skipKnownDays = days;
         return kTaken;
       }},
      {"user-agent", 'A',
       [](CliOptions& o, std::string_view v) {
         // Any value is taken, including an empty one.
         o.userAgent = v;
         return kTaken;
       }},
  };
  return options;
}

const std::vector<Switch>& Switches() {
  static const std::vector<Switch> switches = {
      {"json", 0, [](CliOptions& o) { return SetFormat(o, OutputFormat::kJson, "--json"); }},
      {"csv", 0, [](CliOptions& o) { return SetFormat(o, OutputFormat::kCsv, "--csv"); }},
      {"tsv", 0, [](CliOptions& o) { return SetFormat(o, OutputFormat::kTsv, "--tsv"); }},
      {"xlsx", 0, [](CliOptions& o) { return SetFormat(o, OutputFormat::kXlsx, "--xlsx"); }},
      {"no-bom", 0,
       [](CliOptions& o) {
         o.bom = false;
         return kTaken;
       }},
      {"no-csv-protect", 0,
       [](CliOptions& o) {
         o.csvProtect = false;
         return kTaken;
       }},
      {"wait-on-block", 0,
       [](CliOptions& o) {
         o.waitOnBlock = true;
         return kTaken;
       }},
      {"no-history", 0,
       [](CliOptions& o) {
         o.noHistory = true;
         return kTaken;
       }},
      {"resume", 0,
       [](CliOptions& o) {
         o.resume = true;
         return kTaken;
       }},
      {"quiet", 'q',
       [](CliOptions& o) {
         o.quiet = true;
         return kTaken;
       }},
      {"verbose", 'v',
       [](CliOptions& o) {
         o.verbose = true;
         return kTaken;
       }},
  };
  return switches;
}

std::optional<Command> CommandNamed(std::string_view name) {
  // Any word that is not one of the three command names yields nullopt.
  for (Command c : {Command::kArticle, Command::kLatest, Command::kResolve}) {
    if (CommandName(c) == name) return c;
  }
  return std::nullopt;
}

// "-x" for the letter x. Built by appending: GCC 12 at -O3 takes
// "-" + std::string(1, x) for an overlapping copy and stops a -Werror build.
std::string ShortOption(char letter) {
  std::string option = "-";
  option += letter;
  return option;
}

ParsedCommandLine Error(ArgumentError problem) {
  ParsedCommandLine p;
  p.action = Action::kUsageError;
  // action kUsageError tells the caller to print error and ignore options.
  p.error = std::move(problem);
  return p;
}

}  // namespace

// Each ending is compared against the last characters of the whole name, folding only ASCII A–Z to
// lower case. For example, "OUT.CSV" gives kCsv, and a name shorter than an ending never matches
// it.
OutputFormat FormatOfFileName(std::string_view name) {
  auto endsWith = [&](std::string_view ending) {
    if (name.size() < ending.size()) return false;
    for (std::size_t i = 0; i < ending.size(); ++i) {
      const char c = name[name.size() - ending.size() + i];
      if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != ending[i]) return false;
    }
    return true;
  };
  if (endsWith(".csv")) return OutputFormat::kCsv;
  if (endsWith(".tsv") || endsWith(".tab") || endsWith(".txt")) return OutputFormat::kTsv;
  if (endsWith(".json") || endsWith(".jsonl") || endsWith(".ndjson")) return OutputFormat::kJson;
  if (endsWith(".xlsx")) return OutputFormat::kXlsx;
  return OutputFormat::kAuto;
}

bool OptionTakesNextValue(std::string_view arg) {
  for (const auto& v : ValueOptions()) {
    // "--interval=5" does not match, because substr(2) is "interval=5". Joined short forms like
    // "-oout" fail the size-2 test.
    if (arg.starts_with("--") && arg.substr(2) == v.longName) return true;
    if (v.shortName != 0 && arg.size() == 2 && arg[0] == '-' && arg[1] == v.shortName) return true;
  }
  return false;
}

std::vector<std::string> OptionSpellings() {
  // The order is help and version first, then the value options, then the switches, each long
  // spelling followed by its short one.
  std::vector<std::string> spellings = {"--help", "-h", "--version", "-V"};
  auto add = [&](std::string_view longName, char shortName) {
    spellings.push_back("--" + std::string(longName));
    if (shortName != 0) spellings.push_back(ShortOption(shortName));
  };
  for (const auto& v : ValueOptions()) add(v.longName, v.shortName);
  for (const auto& s : Switches()) add(s.longName, s.shortName);
  return spellings;
}

std::string_view CommandName(Command command) {
  switch (command) {
    case Command::kArticle: return "article";
    case Command::kLatest: return "latest";
    case Command::kResolve: return "resolve";
  }
  // Reached only for a value outside the three enumerators.
  return "article";
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string_view>& args) {
  // --help and --version answer whatever else stands beside them.
  for (std::string_view a : args) {
    if (a == "--") break;
    if (a == "--help" || a == "-h") {
      // "gavrel-cli article --help": that command's help.
      ParsedCommandLine help{.action = Action::kHelp};
      // The first word before "--" that names a command picks which command's help is shown.
      for (std::string_view word : args) {
        if (word == "--") break;
        if (const auto command = CommandNamed(word)) {
          help.helpCommand = command;
          break;
        }
      }
      return help;
    }
  }
  // Version is checked after help, so "--help --version" shows the help.
  for (std::string_view a : args) {
    if (a == "--") break;
    if (a == "--version" || a == "-V") return {.action = Action::kVersion};
  }

  ParsedCommandLine parsed;
  parsed.action = Action::kRun;
  CliOptions& o = parsed.options;
  bool haveCommand = false;
  bool optionsEnded = false;
  // The first plain word must name the command; every later word is an input. An input given
  // before the command therefore fails as kUnknownCommand.
  auto takeWord = [&](std::string_view word) -> ArgumentError {
    if (!haveCommand) {
      const auto command = CommandNamed(word);
      if (!command) return Problem(Kind::kUnknownCommand, {}, word);
      o.command = *command;
      haveCommand = true;
      return kTaken;
    }
    o.inputs.emplace_back(word);
    return kTaken;
  };

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    ArgumentError problem;
    // After "--", every argument is a word. The lone "-" and any one-character argument are always
    // words.
    if (optionsEnded || a == "-" || a.size() < 2 || a[0] != '-') {
      problem = takeWord(a);
    } else if (a == "--") {
      optionsEnded = true;
    } else if (a.starts_with("--")) {
      const std::string_view body = a.substr(2);
      // With no '=', eq is npos and name is the whole body.
      const auto eq = body.find('=');
      const std::string_view name = body.substr(0, eq);
      bool known = false;
      for (const auto& s : Switches()) {
        if (s.longName != name) continue;
        known = true;
        // A switch given a value, such as "--json=1", is refused as kTakesNoValue with option
        // "--json".
        problem = eq != std::string_view::npos
                      ? Problem(Kind::kTakesNoValue, "--" + std::string(name))
                      : s.set(o);
      }
      for (const auto& v : ValueOptions()) {
        if (v.longName != name) continue;
        known = true;
        if (eq != std::string_view::npos) {
          // "--interval=" passes an empty value, which the option's own check then accepts or
          // refuses.
          problem = v.take(o, body.substr(eq + 1));
        } else if (i + 1 < args.size()) {
          // The next argument is consumed even when it begins with '-'. So "-o -" reaches the
          // output handler, and "--interval --json" hands "--json" to --interval, which rejects
          // it.
          problem = v.take(o, args[++i]);
        } else {
          problem = Problem(Kind::kNeedsValue, "--" + std::string(name));
        }
      }
      // The option is reported as typed, including any "=value" part.
      if (!known) problem = Problem(Kind::kUnknownOption, a);
    } else {
      // A run of short switches ("-q"), or a short option with its value
      // joined ("-oout.csv") or in the next argument ("-o out.csv").
      for (std::size_t k = 1; k < a.size() && problem.kind == Kind::kNone; ++k) {
        const char letter = a[k];
        bool known = false;
        for (const auto& s : Switches()) {
          if (s.shortName == 0 || s.shortName != letter) continue;
          known = true;
          problem = s.set(o);
        }
        for (const auto& v : ValueOptions()) {
          if (v.shortName == 0 || v.shortName != letter) continue;
          known = true;
          // The rest of the argument is the value: "-qoout.csv" sets quiet, then output "out.csv".
          if (k + 1 < a.size()) {
            problem = v.take(o, a.substr(k + 1));
          } else if (i + 1 < args.size()) {
            problem = v.take(o, args[++i]);
          } else {
            problem = Problem(Kind::kNeedsValue, ShortOption(letter));
          }
          // This ends the letter loop, because the rest of the argument (or the next one) was used
          // as the value.
          k = a.size();
        }
        if (!known) problem = Problem(Kind::kUnknownOption, ShortOption(letter));
      }
    }
    // The first problem is returned at once; options already set are dropped along with parsed.
    if (problem.kind != Kind::kNone) return Error(std::move(problem));
  }

  // These checks run in a fixed order after all arguments are read, and only the first one that
  // fails is reported.
  if (!haveCommand) return Error(Problem(Kind::kNoCommand));
  if (o.resume && o.outputFile.empty()) return Error(Problem(Kind::kResumeWithoutOutput));
  if (o.format == OutputFormat::kXlsx && o.outputFile.empty()) {
    return Error(Problem(Kind::kXlsxWithoutOutput));
  }
  if (!o.inputFile.empty() && !o.inputs.empty()) return Error(Problem(Kind::kInputsTwice));
  // A name with an ending of its own ("out.xlsx") that names no format is
  // a mistake; a name without one ("out", "/dev/stdout") gets TSV.
  const std::string_view leaf =
      std::string_view(o.outputFile).substr(o.outputFile.find_last_of('/') + 1);
  // The search starts at index 1, so ".hidden" has no ending. An empty output name also has none,
  // since the find returns npos.
  const bool hasEnding = leaf.find('.', 1) != std::string_view::npos;
  // This applies only when no format switch was given: "-o out.docx" fails, but "--csv -o
  // out.docx" is accepted.
  if (o.format == OutputFormat::kAuto && hasEnding &&
      FormatOfFileName(o.outputFile) == OutputFormat::kAuto) {
    return Error(Problem(Kind::kUnknownFileEnding, "-o", o.outputFile));
  }
  // skipKnownDays is an optional, so this tests whether --skip-known was given at all.
  if (o.skipKnownDays && o.command == Command::kLatest) {
    return Error(Problem(Kind::kSkipKnownForLatest, "--skip-known"));
  }
  if (o.skipKnownDays && o.noHistory) return Error(Problem(Kind::kSkipKnownWithoutHistory));
  return parsed;
}

}  // namespace gavrel::cli
