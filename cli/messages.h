// cli/messages.h
//
// The words gavrel-cli says to people on standard error, in English and in
// Chinese, one table keyed by Message. A text may hold the places {1} to
// {9}, filled in order by the arguments given; both languages of a text use
// the same places.
// Example:
//   Say(Language::kChinese, Message::kFromHistory, {"3"}) == "3 个输入取自历史记录"
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "text/user_language.h"

namespace gavrel::cli {

enum class Message {
  kUsageHint,
  kCannotReadCaCert,
  kArgumentsHoldNoInput,
  kReadingFromTerminal,
  kResumeNoWorkbook,
  kOutputIsInput,
  kNothingFetched,
  kAlreadyDone,
  kFromHistory,
  kWorkbookLost,
  kNotDone,
  kWriteFailed,
  kInterrupted,
  kStoppedByBlock,
  kSummaryTransient,
  kSummary,
  kCarryOnWithFile,
  kCarryOnWithoutFile,
  kProgress,
  kProgressLeft,
  kNoCommand,
  kUnknownCommand,
  kUnknownOption,
  kNeedsValue,
  kTakesNoValue,
  kInputNeedsFileName,
  kNeedsFileName,
  kNeedsFolderName,
  kTwoFormats,
  kResumeWithoutOutput,
  kXlsxWithoutOutput,
  kInputsTwice,
  kUnknownFileEnding,
  kSkipKnownForLatest,
  kSkipKnownWithoutHistory,
  kIntervalWanted,
  kTimeoutWanted,
  kRetriesWanted,
  kMaxWaitWanted,
  kProxyWanted,
  kConnectToWanted,
  kSkipKnownWanted,
  kSinceWanted,
  kToolWanted,
  kLimitWanted,
  kNotAnOptionOf,
  kUnknownStatus,
  kBatchInputOptions,
  kBatchHistoryOptions,
  kHistoryTakesNoWords,
  kWatchWantsVerb,
  kWatchWantsNames,
  kWatchTakesNoNames,
  kUnknownWatchVerb,
  kFeedWithoutRun,
  kStandardInput,
  kStandardOutput,
  kCannotOpen,
  kCannotReadInputs,
  kBinaryData,
  kNoQuery,
  kNoAddress,
  kCannotRead,
  kResumeFromTable,
  kResumeMismatch,
  kResumeNotJson,
  kResumeWrongHeader,
  kResumeWrongFields,
  kJsonLines,
  kCannotWrite,
  kWriteFailedNoReason,
  kCannotPutInPlace,
  kSystemError,
  kHistoryNoFolder,
  kHistoryNoFolderTwo,
  kHistoryFolder,
  kHistoryNewerLayout,
  kHistoryCannotOpen,
  kHistoryCannotRead,
  kHistoryCannotWrite,
  kHistoryNotKept,
  kHistoryFailed,
  kDatabaseError,
  kRecordsWritten,
  kWorkbookNeedsFile,
  kNowWatched,
  kWatchedAlready,
  kNoLongerWatched,
  kWasNotWatched,
  kBackingOff,
  kMinutes,
  kNothingWatched,
  kNothingAsked,
  kNoLatestArticle,
  kBlockedNow,
  kWatchSummary,
  kWatchSummaryNoArticle,
  kFeedCannotWrite,
  kFolderCannotMake,
  kRedirectTo,
  kBlockWait,
  kWorkbookCannotStart,
  kWorkbookCannotAddSheet,
  kWorkbookTooManyRows,
  kWorkbookLibraryError,
  kLast = kWorkbookLibraryError,
};

// The text of message in language with its places filled: {n} becomes the
// n-th argument; a place without an argument becomes "", and a "{" not
// followed by a digit and "}" stays as it is.
[[nodiscard]] std::string Say(Language language, Message message,
                              std::initializer_list<std::string_view> args = {});

// The text as it stands in the table, places unfilled ("" past kLast).
[[nodiscard]] std::string_view MessageText(Language language, Message message);

}  // namespace gavrel::cli
