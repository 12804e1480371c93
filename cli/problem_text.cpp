// cli/problem_text.cpp
#include "cli/problem_text.h"

#include <sqlite3.h>

#include <cstring>
#include <utility>
#include <vector>

#include "cli/messages.h"
#include "history/data_folder.h"

namespace gavrel::cli {
namespace {

using Kind = ArgumentError::Kind;

// The message that says which values an option wants.
Message WantedValueOf(std::string_view option) {
  // A linear search over the ten pairs. For example, "--limit" gives kLimitWanted, while an option
  // missing from the table gets the generic kNeedsValue wording.
  static constexpr std::pair<std::string_view, Message> kWanted[] = {
      {"--interval", Message::kIntervalWanted},     {"--timeout", Message::kTimeoutWanted},
      {"--retries", Message::kRetriesWanted},       {"--max-wait", Message::kMaxWaitWanted},
      {"--proxy", Message::kProxyWanted},           {"--connect-to", Message::kConnectToWanted},
      {"--skip-known", Message::kSkipKnownWanted},  {"--since", Message::kSinceWanted},
      {"--tool", Message::kToolWanted},             {"--limit", Message::kLimitWanted},
  };
  for (const auto& [name, message] : kWanted) {
    if (name == option) return message;
  }
  return Message::kNeedsValue;
}

// The reasons worded in Chinese; the others fall back to "系统错误 N".
constexpr std::pair<std::errc, std::string_view> kChineseReasons[] = {
    {std::errc::no_such_file_or_directory, "没有那个文件或目录"},
    {std::errc::permission_denied, "权限不够"},
    {std::errc::operation_not_permitted, "不允许这样操作"},
    {std::errc::no_space_on_device, "磁盘空间不足"},
    {std::errc::is_a_directory, "这是一个目录"},
    {std::errc::not_a_directory, "路径中有一段不是目录"},
    {std::errc::read_only_file_system, "文件系统是只读的"},
    {std::errc::file_exists, "文件已存在"},
    {std::errc::broken_pipe, "管道已断开"},
    {std::errc::io_error, "输入/输出出错"},
    {std::errc::too_many_files_open, "打开的文件太多"},
    {std::errc::too_many_files_open_in_system, "系统中打开的文件太多"},
    {std::errc::filename_too_long, "文件名太长"},
    {std::errc::device_or_resource_busy, "设备或资源正忙"},
    {std::errc::cross_device_link, "不能跨文件系统移动"},
    {std::errc::too_many_symbolic_link_levels, "符号链接的层数太多"},
    {std::errc::invalid_argument, "参数无效"},
    {std::errc::file_too_large, "文件太大"},
    {std::errc::text_file_busy, "文件正被使用"},
    {std::errc::no_such_device_or_address, "没有那个设备或地址"},
};

// SQLite's primary result codes that a user can act on, in Chinese.
constexpr std::pair<int, std::string_view> kChineseDatabaseReasons[] = {
    {SQLITE_BUSY, "它正被另一个程序写入"},
    {SQLITE_LOCKED, "它正被另一个程序写入"},
    {SQLITE_CANTOPEN, "无法打开这个文件"},
    {SQLITE_NOTADB, "这个文件不是历史记录数据库"},
    {SQLITE_CORRUPT, "这个文件已损坏"},
    {SQLITE_FULL, "磁盘空间不足"},
    {SQLITE_READONLY, "这个文件只能读不能写"},
    {SQLITE_IOERR, "读写文件时出错"},
    {SQLITE_PERM, "权限不够"},
    {SQLITE_AUTH, "权限不够"},
    {SQLITE_NOMEM, "内存不足"},
    {SQLITE_NOLFS, "文件太大"},
};

// English takes SQLite's own text from sqlite3_errstr and uses the numbered database-error message
// only when that is null. Chinese searches the table by exact value, so a code that carries bits
// beyond its primary code finds no entry and gets the same numbered message.
std::string DatabaseReason(Language l, int code) {
  if (l == Language::kEnglish) {
    const char* words = sqlite3_errstr(code);
    return words != nullptr ? words : Say(l, Message::kDatabaseError, {std::to_string(code)});
  }
  for (const auto& [known, words] : kChineseDatabaseReasons) {
    if (known == code) return std::string(words);
  }
  return Say(l, Message::kDatabaseError, {std::to_string(code)});
}

// The file in quotes, or the standard stream a kind of problem implies.
std::string FileName(Language l, const FileProblem& p) {
  // A path always wins. Without one, only kCannotWrite and kCannotPutInPlace name standard output,
  // and every other kind names standard input.
  if (!p.path.empty()) return Quoted(p.path);
  const bool writing =
      p.kind == FileProblem::Kind::kCannotWrite || p.kind == FileProblem::Kind::kCannotPutInPlace;
  return Say(l, writing ? Message::kStandardOutput : Message::kStandardInput);
}

}  // namespace

std::string Quoted(std::string_view s) {
  // Built by appending: GCC 12 at -O3 takes "\"" + std::string(s) for an
  // overlapping copy and stops a -Werror build.
  std::string quoted = "\"";
  quoted += s;
  quoted += '"';
  return quoted;
}

// Values the user typed go in quotes, while option names go in bare. kNeedsFileName has its own
// wording for "-i". For example, kBadValue with option "--timeout" and value "abc" gives the
// kTimeoutWanted message filled with "\"abc\"".
std::string ArgumentErrorText(Language l, const ArgumentError& e) {
  const std::string& option = e.option;
  switch (e.kind) {
    case Kind::kNone: return {};
    case Kind::kNoCommand: return Say(l, Message::kNoCommand);
    case Kind::kUnknownCommand: return Say(l, Message::kUnknownCommand, {Quoted(e.value)});
    case Kind::kUnknownOption: return Say(l, Message::kUnknownOption, {Quoted(option)});
    case Kind::kNeedsValue: return Say(l, Message::kNeedsValue, {option});
    case Kind::kTakesNoValue: return Say(l, Message::kTakesNoValue, {option});
    case Kind::kNeedsFileName:
      return option == "-i" ? Say(l, Message::kInputNeedsFileName)
                            : Say(l, Message::kNeedsFileName, {option});
    case Kind::kNeedsFolderName: return Say(l, Message::kNeedsFolderName, {option});
    case Kind::kBadValue: return Say(l, WantedValueOf(option), {Quoted(e.value)});
    case Kind::kTwoFormats: return Say(l, Message::kTwoFormats, {option});
    case Kind::kResumeWithoutOutput: return Say(l, Message::kResumeWithoutOutput);
    case Kind::kXlsxWithoutOutput: return Say(l, Message::kXlsxWithoutOutput);
    case Kind::kInputsTwice: return Say(l, Message::kInputsTwice);
    case Kind::kUnknownFileEnding: return Say(l, Message::kUnknownFileEnding, {Quoted(e.value)});
    case Kind::kSkipKnownForLatest: return Say(l, Message::kSkipKnownForLatest);
    case Kind::kSkipKnownWithoutHistory: return Say(l, Message::kSkipKnownWithoutHistory);
    case Kind::kNotAnOptionOf: return Say(l, Message::kNotAnOptionOf, {option, e.value});
    case Kind::kUnknownStatus: return Say(l, Message::kUnknownStatus, {Quoted(e.value)});
    case Kind::kBatchInputOptions: return Say(l, Message::kBatchInputOptions);
    case Kind::kBatchHistoryOptions: return Say(l, Message::kBatchHistoryOptions);
    case Kind::kHistoryTakesNoWords: return Say(l, Message::kHistoryTakesNoWords);
    case Kind::kWatchWantsVerb: return Say(l, Message::kWatchWantsVerb);
    case Kind::kWatchWantsNames: return Say(l, Message::kWatchWantsNames, {e.value});
    case Kind::kWatchTakesNoNames: return Say(l, Message::kWatchTakesNoNames, {e.value});
    case Kind::kUnknownWatchVerb: return Say(l, Message::kUnknownWatchVerb, {Quoted(e.value)});
    case Kind::kFeedWithoutRun: return Say(l, Message::kFeedWithoutRun);
  }
  // Reached only for a kind value outside the listed enumerators, which is then worded as an
  // unknown option.
  return Say(l, Message::kUnknownOption, {Quoted(option)});
}

// An empty code means the failure has no system reason, so the "write failed" wording is used.
// English uses error_code::message(). Chinese compares the code with each std::errc through its
// category, so a Windows code with a portable meaning finds its words too. Any other code becomes
// the numbered message with its raw value.
std::string SystemErrorText(Language l, std::error_code error) {
  if (!error) return Say(l, Message::kWriteFailedNoReason);
  if (l == Language::kEnglish) return error.message();
  for (const auto& [known, words] : kChineseReasons) {
    if (error == known) return std::string(words);
  }
  return Say(l, Message::kSystemError, {std::to_string(error.value())});
}

std::string FileProblemText(Language l, const FileProblem& p) {
  using F = FileProblem::Kind;
  // The name is worked out once, before the switch. The lambda puts a reason into the
  // resume-mismatch sentence together with that name.
  const std::string name = FileName(l, p);
  auto resume = [&](const std::string& why) {
    return Say(l, Message::kResumeMismatch, {name, why});
  };
  switch (p.kind) {
    case F::kNone: return {};
    case F::kCannotOpen: return Say(l, Message::kCannotOpen, {name, SystemErrorText(l, p.error)});
    case F::kCannotReadInputs:
      return Say(l, Message::kCannotReadInputs, {name, SystemErrorText(l, p.error)});
    case F::kBinaryData: return Say(l, Message::kBinaryData, {name, std::to_string(p.number)});
    case F::kNoQuery: return Say(l, Message::kNoQuery, {name});
    case F::kNoAddress: return Say(l, Message::kNoAddress, {name});
    case F::kNoInputInArguments: return Say(l, Message::kArgumentsHoldNoInput);
    case F::kCannotRead: return Say(l, Message::kCannotRead, {name, SystemErrorText(l, p.error)});
    case F::kResumeFromTable: return Say(l, Message::kResumeFromTable);
    case F::kResumeNotJson:
      return resume(Say(l, Message::kResumeNotJson, {std::to_string(p.number)}));
    // detail names the format of the existing file: "json" gets the translated JSON-lines name,
    // "csv" gets CSV, and anything else is shown as TSV.
    case F::kResumeWrongHeader: {
      const std::string format = p.detail == "json" ? Say(l, Message::kJsonLines)
                                 : p.detail == "csv" ? std::string("CSV")
                                                     : std::string("TSV");
      return resume(Say(l, Message::kResumeWrongHeader, {format, p.command}));
    }
    // The three numbers fill the message in the order number, count, want.
    case F::kResumeWrongFields:
      return resume(Say(
          l, Message::kResumeWrongFields,
          {std::to_string(p.number), std::to_string(p.count), std::to_string(p.want)}));
    case F::kCannotWrite: return Say(l, Message::kCannotWrite, {name, SystemErrorText(l, p.error)});
    // detail is quoted and filled in as a third value, after the file name and the system reason.
    case F::kCannotPutInPlace:
      return Say(l, Message::kCannotPutInPlace,
                 {name, SystemErrorText(l, p.error), Quoted(p.detail)});
  }
  // Reached only for a kind outside the switch, which is worded as a write failure.
  return Say(l, Message::kCannotWrite, {name, SystemErrorText(l, p.error)});
}

// kCannotCreate and kCannotMove carry a system error and are worded by SystemErrorText. kNone
// breaks out so that the ok flag below decides the result.
std::string XlsxProblemText(Language l, const XlsxResult& r) {
  using Failure = XlsxResult::Failure;
  switch (r.failure) {
    case Failure::kNone: break;
    case Failure::kCannotCreate:
    case Failure::kCannotMove: return SystemErrorText(l, r.systemError);
    case Failure::kCannotStart: return Say(l, Message::kWorkbookCannotStart);
    case Failure::kCannotAddSheet: return Say(l, Message::kWorkbookCannotAddSheet);
    case Failure::kTooManyRows: return Say(l, Message::kWorkbookTooManyRows);
    case Failure::kLibrary:
      return Say(l, Message::kWorkbookLibraryError, {std::to_string(r.libraryError)});
  }
  // When ok is false but no typed failure is set, the system error is still worded; an empty one
  // reads as "the write failed".
  return r.ok ? std::string() : SystemErrorText(l, r.systemError);
}

// Folder and layout failures have their own wording and ignore step. kNone and kDatabase fall
// through to SQLite's code, worded by DatabaseReason, and then step chooses the sentence; only
// kOpen names the file.
std::string HistoryProblemText(Language l, HistoryStep step, const history::HistoryStore& store,
                               const std::string& path) {
  using Failure = history::HistoryStore::Failure;
  switch (store.LastFailure()) {
    case Failure::kNoFolder: {
      const std::vector<std::string> names = history::HistoryFolderVariables();
      // With two or more variable names, the first two are shown; with one, that one is shown;
      // with none, an empty string fills the slot.
      if (names.size() >= 2) return Say(l, Message::kHistoryNoFolderTwo, {names[0], names[1]});
      return Say(l, Message::kHistoryNoFolder, {names.empty() ? std::string() : names[0]});
    }
    case Failure::kFolder: return Say(l, Message::kHistoryFolder, {Quoted(path)});
    case Failure::kNewerLayout: return Say(l, Message::kHistoryNewerLayout, {Quoted(path)});
    case Failure::kNone:
    case Failure::kDatabase: break;
  }
  const std::string reason = DatabaseReason(l, store.DatabaseCode());
  switch (step) {
    case HistoryStep::kOpen: return Say(l, Message::kHistoryCannotOpen, {Quoted(path), reason});
    case HistoryStep::kRead: return Say(l, Message::kHistoryCannotRead, {reason});
    case HistoryStep::kWrite: return Say(l, Message::kHistoryCannotWrite, {reason});
    case HistoryStep::kUse: return Say(l, Message::kHistoryFailed, {reason});
  }
  return Say(l, Message::kHistoryCannotRead, {reason});
}

}  // namespace gavrel::cli
