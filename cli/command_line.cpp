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
// where the value goes. Returns "" when the value is taken, else the problem.
struct ValueOption {
  std::string_view longName;
  char shortName;
  std::function<std::string(CliOptions&, std::string_view)> take;
};

// One switch: long name, short letter (or 0), what it sets.
struct Switch {
  std::string_view longName;
  char shortName;
  std::function<std::string(CliOptions&)> set;
};

std::string SetFormat(CliOptions& o, OutputFormat format, std::string_view name) {
  if (o.format != OutputFormat::kAuto && o.format != format) {
    return "choose one output format (--json, --csv, --tsv or --xlsx), not " + std::string(name) +
           " as well";
  }
  o.format = format;
  return {};
}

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

const std::vector<ValueOption>& ValueOptions() {
  static const std::vector<ValueOption> options = {
      {"input", 'i',
       [](CliOptions& o, std::string_view v) {
         if (v.empty()) return std::string("-i needs a file name, or - for standard input");
         o.inputFile = v;
         return std::string();
       }},
      {"output", 'o',
       [](CliOptions& o, std::string_view v) {
         if (v.empty()) return std::string("-o needs a file name");
         o.outputFile = v == "-" ? std::string() : std::string(v);  // "-": standard output
         return std::string();
       }},
      {"interval", 0,
       [](CliOptions& o, std::string_view v) {
         const auto seconds = ParseSeconds(v);
         // A week is far beyond any sensible pause; larger figures are typos.
         if (!seconds || *seconds > 7 * 24 * 3600.0) {
           return "--interval wants seconds (a number from 0 up, such as 5 or 0.5), not \"" +
                  std::string(v) + "\"";
         }
         o.intervalSeconds = *seconds;
         return std::string();
       }},
      {"timeout", 0,
       [](CliOptions& o, std::string_view v) {
         int seconds = 0;
         const char* end = v.data() + v.size();
         const auto [ptr, ec] = std::from_chars(v.data(), end, seconds);
         if (v.empty() || ec != std::errc() || ptr != end || seconds <= 0 || seconds > 86400) {
           return "--timeout wants whole seconds from 1 to 86400, not \"" + std::string(v) + "\"";
         }
         o.timeoutSeconds = seconds;
         return std::string();
       }},
      {"retries", 0,
       [](CliOptions& o, std::string_view v) {
         int tries = 0;
         const char* end = v.data() + v.size();
         const auto [ptr, ec] = std::from_chars(v.data(), end, tries);
         if (v.empty() || ec != std::errc() || ptr != end || tries < 0 || tries > 100) {
           return "--retries wants a whole number from 0 to 100, not \"" + std::string(v) + "\"";
         }
         o.retries = tries;
         return std::string();
       }},
      {"max-wait", 0,
       [](CliOptions& o, std::string_view v) {
         const auto seconds = ParseDuration(v);
         if (!seconds || *seconds <= 0 || *seconds > 7 * 24 * 3600.0) {
           return "--max-wait wants a length of time such as 3h, 90m or 600 (seconds), not \"" +
                  std::string(v) + "\"";
         }
         o.maxWaitSeconds = *seconds;
         return std::string();
       }},
      {"proxy", 0,
       [](CliOptions& o, std::string_view v) {
         if (!IsProxyAddress(v)) {
           return "--proxy wants [scheme://][user:password@]host:port with http, https, socks4, "
                  "socks4a, socks5 or socks5h, not \"" + std::string(v) + "\"";
         }
         o.proxy = v;
         return std::string();
       }},
      {"noproxy", 0,
       [](CliOptions& o, std::string_view v) {
         o.noProxy = v;
         return std::string();
       }},
      {"cacert", 0,
       [](CliOptions& o, std::string_view v) {
         if (v.empty()) return std::string("--cacert needs a file name");
         o.caCertFile = v;
         return std::string();
       }},
      {"connect-to", 0,
       [](CliOptions& o, std::string_view v) {
         if (!IsConnectToEntry(v)) {
           return "--connect-to wants HOST1:PORT1:HOST2:PORT2, not \"" + std::string(v) + "\"";
         }
         o.connectTo.emplace_back(v);
         return std::string();
       }},
      {"skip-known", 0,
       [](CliOptions& o, std::string_view v) {
         int days = 0;
         const char* end = v.data() + v.size();
         const auto [ptr, ec] = std::from_chars(v.data(), end, days);
         if (v.empty() || ec != std::errc() || ptr != end || days <= 0 || days > 36500) {
           return "--skip-known wants whole days from 1 up, not \"" + std::string(v) + "\"";
         }
         o.skipKnownDays = days;
         return std::string();
       }},
      {"user-agent", 'A',
       [](CliOptions& o, std::string_view v) {
         o.userAgent = v;
         return std::string();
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
         return std::string();
       }},
      {"no-csv-protect", 0,
       [](CliOptions& o) {
         o.csvProtect = false;
         return std::string();
       }},
      {"wait-on-block", 0,
       [](CliOptions& o) {
         o.waitOnBlock = true;
         return std::string();
       }},
      {"no-history", 0,
       [](CliOptions& o) {
         o.noHistory = true;
         return std::string();
       }},
      {"resume", 0,
       [](CliOptions& o) {
         o.resume = true;
         return std::string();
       }},
      {"quiet", 'q',
       [](CliOptions& o) {
         o.quiet = true;
         return std::string();
       }},
      {"verbose", 'v',
       [](CliOptions& o) {
         o.verbose = true;
         return std::string();
       }},
  };
  return switches;
}

std::optional<Command> CommandNamed(std::string_view name) {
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

ParsedCommandLine Error(std::string message) {
  ParsedCommandLine p;
  p.action = Action::kUsageError;
  p.error = std::move(message);
  return p;
}

}  // namespace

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
    if (arg.starts_with("--") && arg.substr(2) == v.longName) return true;
    if (v.shortName != 0 && arg.size() == 2 && arg[0] == '-' && arg[1] == v.shortName) return true;
  }
  return false;
}

std::string_view CommandName(Command command) {
  switch (command) {
    case Command::kArticle: return "article";
    case Command::kLatest: return "latest";
    case Command::kResolve: return "resolve";
  }
  return "article";
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string_view>& args) {
  // --help and --version answer whatever else stands beside them.
  for (std::string_view a : args) {
    if (a == "--") break;
    if (a == "--help" || a == "-h") {
      // "gavrel-cli article --help": that command's help.
      ParsedCommandLine help{.action = Action::kHelp};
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
  for (std::string_view a : args) {
    if (a == "--") break;
    if (a == "--version" || a == "-V") return {.action = Action::kVersion};
  }

  ParsedCommandLine parsed;
  parsed.action = Action::kRun;
  CliOptions& o = parsed.options;
  bool haveCommand = false;
  bool optionsEnded = false;
  auto takeWord = [&](std::string_view word) -> std::string {
    if (!haveCommand) {
      const auto command = CommandNamed(word);
      if (!command) {
        return "unknown command \"" + std::string(word) + "\" (use article, latest or resolve)";
      }
      o.command = *command;
      haveCommand = true;
      return {};
    }
    o.inputs.emplace_back(word);
    return {};
  };

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    std::string problem;
    if (optionsEnded || a == "-" || a.size() < 2 || a[0] != '-') {
      problem = takeWord(a);
    } else if (a == "--") {
      optionsEnded = true;
    } else if (a.starts_with("--")) {
      const std::string_view body = a.substr(2);
      const auto eq = body.find('=');
      const std::string_view name = body.substr(0, eq);
      bool known = false;
      for (const auto& s : Switches()) {
        if (s.longName != name) continue;
        known = true;
        problem = eq != std::string_view::npos ? "--" + std::string(name) + " takes no value"
                                               : s.set(o);
      }
      for (const auto& v : ValueOptions()) {
        if (v.longName != name) continue;
        known = true;
        if (eq != std::string_view::npos) {
          problem = v.take(o, body.substr(eq + 1));
        } else if (i + 1 < args.size()) {
          problem = v.take(o, args[++i]);
        } else {
          problem = "--" + std::string(name) + " needs a value";
        }
      }
      if (!known) problem = "unknown option \"" + std::string(a) + "\"";
    } else {
      // A run of short switches ("-q"), or a short option with its value
      // joined ("-oout.csv") or in the next argument ("-o out.csv").
      for (std::size_t k = 1; k < a.size() && problem.empty(); ++k) {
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
          if (k + 1 < a.size()) {
            problem = v.take(o, a.substr(k + 1));
          } else if (i + 1 < args.size()) {
            problem = v.take(o, args[++i]);
          } else {
            problem = ShortOption(letter) + " needs a value";
          }
          k = a.size();
        }
        if (!known) problem = "unknown option \"" + ShortOption(letter) + "\"";
      }
    }
    if (!problem.empty()) return Error(std::move(problem));
  }

  if (!haveCommand) return Error("no command given (article, latest or resolve)");
  if (o.resume && o.outputFile.empty()) {
    return Error("--resume needs -o FILE: the file whose records to carry on from");
  }
  if (o.format == OutputFormat::kXlsx && o.outputFile.empty()) {
    return Error("--xlsx needs -o FILE: a workbook is not written to standard output");
  }
  if (!o.inputFile.empty() && !o.inputs.empty()) {
    return Error("give the inputs as arguments or with -i, not both");
  }
  // A name with an ending of its own ("out.xlsx") that names no format is
  // a mistake; a name without one ("out", "/dev/stdout") gets TSV.
  const std::string_view leaf =
      std::string_view(o.outputFile).substr(o.outputFile.find_last_of('/') + 1);
  const bool hasEnding = leaf.find('.', 1) != std::string_view::npos;
  if (o.format == OutputFormat::kAuto && hasEnding &&
      FormatOfFileName(o.outputFile) == OutputFormat::kAuto) {
    return Error("cannot tell the format of -o \"" + o.outputFile +
                 "\" from its name: end it in .csv, .tsv, .json, .jsonl or .xlsx, or give "
                 "--csv, --tsv, --json or --xlsx");
  }
  if (o.skipKnownDays && o.command == Command::kLatest) {
    return Error("--skip-known is for article and resolve: an account's latest article changes");
  }
  if (o.skipKnownDays && o.noHistory) {
    return Error("--skip-known reads the history, which --no-history turns off");
  }
  return parsed;
}

}  // namespace gavrel::cli
