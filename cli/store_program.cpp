// cli/store_program.cpp
#include "cli/store_program.h"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "cli/help_text.h"
#include "cli/history_command.h"
#include "cli/watch_command.h"
#include "cli/wall_clock.h"

namespace gavrel::cli {
namespace {

constexpr int kUsageError = 2;

// Where the command word stands: the first argument that is neither an
// option nor an option's value; args.size() when there is none.
std::size_t CommandWordAt(const std::vector<std::string_view>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    if (a == "--") return i + 1 < args.size() ? i + 1 : args.size();
    if (a.size() > 1 && a[0] == '-') {
      if (OptionTakesNextValue(a)) ++i;
      continue;
    }
    return i;
  }
  return args.size();
}

std::optional<std::int64_t> WholeNumber(std::string_view text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < 0) return std::nullopt;
  return value;
}

// "7d", "12h" back from now, or "YYYY-MM-DD" (local midnight).
std::optional<std::int64_t> SinceTime(std::string_view text, std::int64_t now) {
  if (text.size() >= 2 && (text.back() == 'd' || text.back() == 'h')) {
    const auto n = WholeNumber(text.substr(0, text.size() - 1));
    if (!n || *n > 100000) return std::nullopt;
    return now - *n * (text.back() == 'd' ? 86400 : 3600);
  }
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto year = WholeNumber(text.substr(0, 4));
  const auto month = WholeNumber(text.substr(5, 2));
  const auto day = WholeNumber(text.substr(8, 2));
  if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 31) {
    return std::nullopt;
  }
  std::tm local{};
  local.tm_year = static_cast<int>(*year) - 1900;
  local.tm_mon = static_cast<int>(*month) - 1;
  local.tm_mday = static_cast<int>(*day);
  local.tm_isdst = -1;
  const std::time_t at = std::mktime(&local);
  if (at == static_cast<std::time_t>(-1)) return std::nullopt;
  return static_cast<std::int64_t>(at);
}

std::vector<std::string> SplitCommas(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    const std::string_view part =
        text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (!part.empty()) parts.emplace_back(part);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return parts;
}

ParsedStoreCommandLine Usage(std::string error) {
  return ParsedStoreCommandLine{.usageError = true, .error = std::move(error), .options = {}};
}

}  // namespace

std::optional<ParsedStoreCommandLine> ParseStoreCommandLine(
    const std::vector<std::string_view>& args, std::int64_t now) {
  for (std::string_view a : args) {
    if (a == "--") break;
    if (a == "--help" || a == "-h" || a == "--version" || a == "-V") return std::nullopt;
  }
  const std::size_t at = CommandWordAt(args);
  if (at >= args.size() || (args[at] != "history" && args[at] != "watch")) return std::nullopt;

  ParsedStoreCommandLine parsed;
  StoreOptions& o = parsed.options;
  std::vector<std::string_view> rest;  // for the common reader
  std::vector<std::string> words;      // after the command word
  const bool watch = args[at] == "watch";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i == at) continue;
    const std::string_view a = args[i];
    // The store commands' own options, as "--opt VALUE" or "--opt=VALUE".
    struct Own {
      std::string_view name;
      bool forHistory;
      bool forWatch;
    };
    static constexpr Own own[] = {{"since", true, false},  {"account", true, false},
                                  {"search", true, false}, {"status", true, false},
                                  {"tool", true, false},   {"limit", true, false},
                                  {"feed", false, true},   {"feed-dir", false, true}};
    bool taken = false;
    for (const Own& option : own) {
      const std::string flag = "--" + std::string(option.name);
      std::string_view value;
      if (a == flag) {
        if (i + 1 >= args.size()) return Usage(flag + " needs a value");
        value = args[++i];
      } else if (a.starts_with(flag + "=")) {
        value = a.substr(flag.size() + 1);
      } else {
        continue;
      }
      taken = true;
      if (watch ? !option.forWatch : !option.forHistory) {
        return Usage(flag + " is not an option of " + std::string(args[at]));
      }
      if (option.name == "since") {
        o.since = SinceTime(value, now);
        if (!o.since) {
          return Usage("--since wants days or hours back (7d, 12h) or a day (2026-12-01), not \"" +
                       std::string(value) + "\"");
        }
      } else if (option.name == "account") {
        o.account = value;
      } else if (option.name == "search") {
        o.search = value;
      } else if (option.name == "status") {
        o.statuses = SplitCommas(value);
        for (const std::string& name : o.statuses) {
          if (!StatusNamed(name)) return Usage("--status: no status is named \"" + name + "\"");
        }
      } else if (option.name == "tool") {
        if (value != "article" && value != "latest" && value != "resolve" && value != "watch") {
          return Usage("--tool wants article, latest, resolve or watch, not \"" +
                       std::string(value) + "\"");
        }
        o.tool = value;
      } else if (option.name == "limit") {
        const auto n = WholeNumber(value);
        if (!n || *n == 0) return Usage("--limit wants a whole number from 1 up");
        o.limit = static_cast<std::size_t>(*n);
      } else if (option.name == "feed") {
        if (value.empty()) return Usage("--feed needs a file name");
        o.feedFile = value;
      } else if (option.name == "feed-dir") {
        if (value.empty()) return Usage("--feed-dir needs a folder name");
        o.feedDir = value;
      }
      break;
    }
    if (taken) continue;
    if (a.size() > 1 && a[0] == '-' && a != "--") {
      rest.push_back(a);
      if (OptionTakesNextValue(a) && i + 1 < args.size()) rest.push_back(args[++i]);
      continue;
    }
    if (a != "--") words.emplace_back(a);
  }

  // The common options, read as the batch commands read them.
  std::vector<std::string_view> common = rest;
  common.push_back("latest");
  common.push_back("-");
  const ParsedCommandLine base = ParseCommandLine(common);
  if (base.action == ParsedCommandLine::Action::kUsageError) return Usage(base.error);
  o.common = base.options;
  if (o.common.resume || !o.common.inputFile.empty()) {
    return Usage("--resume and -i are for article, latest and resolve");
  }
  if (o.common.skipKnownDays || o.common.noHistory) {
    return Usage("--skip-known and --no-history are for article, latest and resolve");
  }

  if (!watch) {
    if (!words.empty()) return Usage("history takes no words, only options (did you mean --search?)");
    o.command = StoreCommand::kHistory;
    return parsed;
  }
  if (words.empty()) return Usage("watch wants add, remove, list or run");
  const std::string verb = words.front();
  words.erase(words.begin());
  if (verb == "add" || verb == "remove") {
    if (words.empty()) return Usage("watch " + verb + " wants account names or IDs");
    o.command = verb == "add" ? StoreCommand::kWatchAdd : StoreCommand::kWatchRemove;
    o.accounts = std::move(words);
  } else if (verb == "list" || verb == "run") {
    if (!words.empty()) return Usage("watch " + verb + " takes no names");
    o.command = verb == "list" ? StoreCommand::kWatchList : StoreCommand::kWatchRun;
  } else {
    return Usage("unknown watch command \"" + verb + "\" (use add, remove, list or run)");
  }
  if ((!o.feedFile.empty() || !o.feedDir.empty()) && o.command != StoreCommand::kWatchRun) {
    return Usage("--feed and --feed-dir go with watch run");
  }
  return parsed;
}

std::optional<int> RunStoreProgram(const std::vector<std::string_view>& args) {
  const auto parsed = ParseStoreCommandLine(args, NowSeconds());
  if (!parsed) return std::nullopt;
  if (parsed->usageError) {
    std::fputs(("gavrel-cli: " + parsed->error + "\n" + UsageHint(UserLanguage())).c_str(),
               stderr);
    return kUsageError;
  }
  const StoreOptions& o = parsed->options;
  switch (o.command) {
    case StoreCommand::kHistory: return RunHistoryCommand(o);
    case StoreCommand::kWatchAdd:
    case StoreCommand::kWatchRemove:
    case StoreCommand::kWatchList:
    case StoreCommand::kWatchRun: return RunWatchCommand(o);
  }
  return kUsageError;
}

}  // namespace gavrel::cli
