// cli/store_program.cpp
#include "cli/store_program.h"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "cli/help_text.h"
#include "cli/history_command.h"
#include "cli/problem_text.h"
#include "cli/watch_command.h"
#include "cli/wall_clock.h"

namespace gavrel::cli {
namespace {

// The same status the batch program gives for a usage error.
constexpr int kUsageError = 2;

// Where the command word stands: the first argument that is neither an
// option nor an option's value; args.size() when there is none.
std::size_t CommandWordAt(const std::vector<std::string_view>& args) {
  // Example: for {"--opt", "v", "watch", "list"} where OptionTakesNextValue("--opt") is true, "v"
  // is skipped as its value and 2 is returned.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    // After "--" every argument is a word, so the one right after it is the command word; a
    // trailing "--" gives args.size().
    if (a == "--") return i + 1 < args.size() ? i + 1 : args.size();
    // A lone "-" has size 1 and counts as a word, not an option.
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
  // from_chars takes no sign or spaces; ptr != end refuses trailing text such as "7x", ec refuses
  // a number beyond int64, and a leading '-' is refused as negative.
  if (text.empty() || ec != std::errc() || ptr != end || value < 0) return std::nullopt;
  return value;
}

// "7d", "12h" back from now, or "YYYY-MM-DD" (local midnight).
std::optional<std::int64_t> SinceTime(std::string_view text, std::int64_t now) {
  // "7d" gives now - 7 * 86400 = now - 604800. The cap of 100000 keeps the product far inside
  // int64. A lone "d" is too short and falls to the date check, which refuses it.
  if (text.size() >= 2 && (text.back() == 'd' || text.back() == 'h')) {
    const auto n = WholeNumber(text.substr(0, text.size() - 1));
    if (!n || *n > 100000) return std::nullopt;
    return now - *n * (text.back() == 'd' ? 86400 : 3600);
  }
  // Only the shape and the plain ranges are checked here; mktime turns the fields into a time.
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
  // -1 lets mktime decide whether daylight saving applies that day, so the result is local
  // midnight and not an hour off.
  local.tm_isdst = -1;
  const std::time_t at = std::mktime(&local);
  // mktime gives -1 for a time it cannot represent.
  if (at == static_cast<std::time_t>(-1)) return std::nullopt;
  return static_cast<std::int64_t>(at);
}

std::vector<std::string> SplitCommas(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Running to start == size lets a final empty part be looked at and dropped: "a,,b," gives {"a",
  // "b"}, and "" gives {}.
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

using Kind = ArgumentError::Kind;

// A failed parse carrying the error kind with the offending option and value for the message; the
// options stay default.
ParsedStoreCommandLine Usage(Kind kind, std::string_view option = {}, std::string_view value = {}) {
  return ParsedStoreCommandLine{
      .usageError = true,
      .error = {.kind = kind, .option = std::string(option), .value = std::string(value)},
      .options = {}};
}

}  // namespace

std::optional<ParsedStoreCommandLine> ParseStoreCommandLine(
    const std::vector<std::string_view>& args, std::int64_t now) {
  for (std::string_view a : args) {
    if (a == "--") break;
    // Help and version before "--" mean this is not handled as a store command line: nullopt.
    if (a == "--help" || a == "-h" || a == "--version" || a == "-V") return std::nullopt;
  }
  const std::size_t at = CommandWordAt(args);
  // Only "history" and "watch" are store commands; any other word, or none, gives nullopt.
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
    // Each option belongs to exactly one of the two commands; both "--opt VALUE" and "--opt=VALUE"
    // are accepted.
    static constexpr Own own[] = {{"since", true, false},  {"account", true, false},
                                  {"search", true, false}, {"status", true, false},
                                  {"tool", true, false},   {"limit", true, false},
                                  {"feed", false, true},   {"feed-dir", false, true}};
    bool taken = false;
    for (const Own& option : own) {
      const std::string flag = "--" + std::string(option.name);
      std::string_view value;
      if (a == flag) {
        if (i + 1 >= args.size()) return Usage(Kind::kNeedsValue, flag);
        value = args[++i];
      } else if (a.starts_with(flag + "=")) {
        value = a.substr(flag.size() + 1);
      } else {
        continue;
      }
      taken = true;
      // An option of the other command is a usage error naming this command, e.g. --feed given to
      // history.
      if (watch ? !option.forWatch : !option.forHistory) {
        return Usage(Kind::kNotAnOptionOf, flag, args[at]);
      }
      if (option.name == "since") {
        o.since = SinceTime(value, now);
        if (!o.since) return Usage(Kind::kBadValue, flag, value);
      } else if (option.name == "account") {
        o.account = value;
      } else if (option.name == "search") {
        o.search = value;
      } else if (option.name == "status") {
        // Every comma-separated name must be one StatusNamed knows; the first unknown one is
        // reported.
        o.statuses = SplitCommas(value);
        for (const std::string& name : o.statuses) {
          if (!StatusNamed(name)) return Usage(Kind::kUnknownStatus, flag, name);
        }
      } else if (option.name == "tool") {
        if (value != "article" && value != "latest" && value != "resolve" && value != "watch") {
          return Usage(Kind::kBadValue, flag, value);
        }
        o.tool = value;
      } else if (option.name == "limit") {
        const auto n = WholeNumber(value);
        // A limit of 0 is refused as well as a non-number.
        if (!n || *n == 0) return Usage(Kind::kBadValue, flag, value);
        o.limit = static_cast<std::size_t>(*n);
      } else if (option.name == "feed") {
        if (value.empty()) return Usage(Kind::kNeedsFileName, flag);
        o.feedFile = value;
      } else if (option.name == "feed-dir") {
        if (value.empty()) return Usage(Kind::kNeedsFolderName, flag);
        o.feedDir = value;
      }
      break;
    }
    if (taken) continue;
    // Any other option, with the value it takes, is kept for the common parser; a value-taking
    // option at the very end is passed on alone.
    if (a.size() > 1 && a[0] == '-' && a != "--") {
      rest.push_back(a);
      if (OptionTakesNextValue(a) && i + 1 < args.size()) rest.push_back(args[++i]);
      continue;
    }
    // The rest are words after the command word: watch's verb and its account names.
    if (a != "--") words.emplace_back(a);
  }

  // The common options, read as the batch commands read them.
  std::vector<std::string_view> common = rest;
  // A fixed command word and input "-" make the common parser accept the line; only its options
  // are kept.
  common.push_back("latest");
  common.push_back("-");
  const ParsedCommandLine base = ParseCommandLine(common);
  if (base.action == ParsedCommandLine::Action::kUsageError) {
    return ParsedStoreCommandLine{.usageError = true, .error = base.error, .options = {}};
  }
  o.common = base.options;
  // Options that only make sense for a batch of inputs or its history are refused after the common
  // parse.
  if (o.common.resume || !o.common.inputFile.empty()) return Usage(Kind::kBatchInputOptions);
  if (o.common.skipKnownDays || o.common.noHistory) return Usage(Kind::kBatchHistoryOptions);

  if (!watch) {
    if (!words.empty()) return Usage(Kind::kHistoryTakesNoWords);
    o.command = StoreCommand::kHistory;
    return parsed;
  }
  if (words.empty()) return Usage(Kind::kWatchWantsVerb);
  // The first word is the verb; the words after it are the names.
  const std::string verb = words.front();
  words.erase(words.begin());
  if (verb == "add" || verb == "remove") {
    // add and remove need at least one name; list and run take none.
    if (words.empty()) return Usage(Kind::kWatchWantsNames, {}, verb);
    o.command = verb == "add" ? StoreCommand::kWatchAdd : StoreCommand::kWatchRemove;
    o.accounts = std::move(words);
  } else if (verb == "list" || verb == "run") {
    if (!words.empty()) return Usage(Kind::kWatchTakesNoNames, {}, verb);
    o.command = verb == "list" ? StoreCommand::kWatchList : StoreCommand::kWatchRun;
  } else {
    return Usage(Kind::kUnknownWatchVerb, {}, verb);
  }
  // Checked only once the verb is known: the feed options belong to watch run alone.
  if ((!o.feedFile.empty() || !o.feedDir.empty()) && o.command != StoreCommand::kWatchRun) {
    return Usage(Kind::kFeedWithoutRun);
  }
  return parsed;
}

std::optional<int> RunStoreProgram(const std::vector<std::string_view>& args) {
  // The clock is read once, so a relative --since is measured from the moment of parsing.
  const auto parsed = ParseStoreCommandLine(args, NowSeconds());
  if (!parsed) return std::nullopt;
  if (parsed->usageError) {
    const Language language = UserLanguage();
    // One message on standard error: program name, the error's text, then the usage hint.
    std::fputs(("gavrel-cli: " + ArgumentErrorText(language, parsed->error) + "\n" +
                UsageHint(language))
                   .c_str(),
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
  // Reached only for a command value that matches none of the cases.
  return kUsageError;
}

}  // namespace gavrel::cli
