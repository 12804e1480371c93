/*
 * Streams a table into an .xlsx file through libxlsxwriter. The writer first makes "<path>.part",
 * writes a bold, frozen header row, then one sheet row per AddRow; Finish closes the workbook and
 * renames the part file onto the path. The first failure is kept in the shared State: every later
 * AddRow returns false, and Finish or the destructor closes the workbook and removes the part
 * file. The target path is touched only by the rename after a successful close. Every text goes
 * through XlsxCellText before it reaches the library, and WriteXlsxTable drives the writer for
 * rows already in memory.
 */
#include "lookups/xlsx_table.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <utility>

#include "text/codepage.h"

namespace gavrel {
namespace {

// XlsxCellText cuts every text to this many bytes, at a character boundary.
constexpr std::size_t kCellTextLimit = 32767;  // bytes libxlsxwriter takes in one cell
// Counts the header row too: AddRow refuses once nextRow reaches this, so the last row written is
// 1048575.
constexpr lxw_row_t kSheetRows = 1048576;
constexpr char kTimeFormat[] = "yyyy-mm-dd hh:mm:ss";

// The length of the longest prefix of text, at most limit bytes, that ends
// where a UTF-8 character ends.
std::size_t WholeCharactersWithin(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) --end;
  return end;
}

// Dates outside this check are written as plain text by State::Write. The year 1900 is divisible
// by 100 but not 400, so it gets 28 February days, while 2000 gets 29.
bool IsValidDate(const XlsxDateTime& t) {
  constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (t.year < 1900 || t.year > 9999 || t.month < 1 || t.month > 12) return false;
  const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
  const int days = (t.month == 2 && !leap) ? 28 : kDays[t.month - 1];
  return t.day >= 1 && t.day <= days && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
         t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

// Zero-padded like kTimeFormat, so an out-of-range date still reads like a time cell. The buffer
// fits any int fields.
std::string DateTimeText(const XlsxDateTime& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

std::string ErrorText(lxw_error error) { return lxw_strerror(error); }

// The bytes are taken as UTF-8 on every platform, so non-ASCII names survive on a wide path type
// too.
std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The system's last error; an empty code when it gave none.
std::error_code LastSystemError() { return {errno, std::generic_category()}; }

// Makes path an empty file, as libxlsxwriter opens it when the workbook is
// closed; the system's reason when it cannot be made.
std::error_code MakeEmptyFile(const std::string& path) {
  // Cleared first so that a failure which sets no errno gives an empty code rather than an old
  // one.
  errno = 0;
  const std::ofstream file(PathOf(path), std::ios::binary | std::ios::trunc);
  return file ? std::error_code() : LastSystemError();
}

using Failure = XlsxResult::Failure;

XlsxResult Failed(Failure failure, std::string detail) {
  XlsxResult result;
  result.failure = failure;
  result.detail = std::move(detail);
  return result;
}

// Keeps both the library's number and its text.
XlsxResult LibraryFailed(lxw_error error) {
  XlsxResult result = Failed(Failure::kLibrary, ErrorText(error));
  result.libraryError = static_cast<int>(error);
  return result;
}

XlsxResult SystemFailed(Failure failure, std::error_code error, std::string detail) {
  XlsxResult result = Failed(failure, std::move(detail));
  result.systemError = error;
  return result;
}

}  // namespace

// Only the first 19 characters are checked, so a fraction or zone after the seconds is ignored.
// Ranges are not checked here; IsValidDate decides that later.
std::optional<XlsxDateTime> XlsxDateTimeOfIso(std::string_view iso) {
  // "YYYY-MM-DDTHH:MM:SS", digits where digits stand.
  constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd";
  if (iso.size() < kShape.size()) return std::nullopt;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = iso[i] >= '0' && iso[i] <= '9';
    // Each 'd' in kShape needs a digit; every other position must match the character exactly.
    if (kShape[i] == 'd' ? !digit : iso[i] != kShape[i]) return std::nullopt;
  }
  const auto number = [iso](std::size_t at, std::size_t length) {
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (iso[i] - '0');
    return value;
  };
  return XlsxDateTime{number(0, 4), number(5, 2), number(8, 2),
                      number(11, 2), number(14, 2), number(17, 2)};
}

// Filtering comes before the cut, so the byte limit counts only what is kept.
std::string XlsxCellText(std::string_view utf8) {
  // Through the program's code page and back: invalid bytes become U+FFFD
  // (GB18030 holds every character, so nothing else changes).
  const std::string whole = TextToUtf8(Utf8ToText(utf8));
  std::string kept;
  kept.reserve(whole.size());
  for (const char c : whole) {
    const auto byte = static_cast<unsigned char>(c);
    // A removed control byte is always a single byte, so UTF-8 characters are never split here.
    if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;  // not allowed in XML
    kept.push_back(c);
  }
  kept.resize(WholeCharactersWithin(kept, kCellTextLimit));
  return kept;
}

// Shared by every member of the writer. book, sheet and the two formats belong to the library's
// workbook, and nextRow is the sheet row the next AddRow fills.
struct XlsxTableWriter::State {
  std::string path;
  std::string partPath;
  lxw_workbook* book = nullptr;
  lxw_worksheet* sheet = nullptr;
  lxw_format* bold = nullptr;
  lxw_format* time = nullptr;
  lxw_row_t nextRow = 0;
  bool failed = false;
  // Set once by Finish; after that, Status and Finish return it unchanged.
  std::optional<XlsxResult> finished;
  XlsxResult failure;  // the first failure, while failed

  // Later failures are dropped, so Status and Finish report the cause that came first.
  void Fail(XlsxResult why) {
    if (failed) return;
    failed = true;
    failure = std::move(why);
  }

  // The column is the cell's index in the row. An invalid date goes in as text so its value still
  // shows, and a valid one as a date with the time format.
  bool Write(lxw_col_t column, const XlsxCell& cell) {
    lxw_error error = LXW_NO_ERROR;
    if (const auto* text = std::get_if<std::string>(&cell)) {
      // Nothing is written, so the cell stays blank rather than holding an empty string.
      if (text->empty()) return true;  // an empty text is an empty cell
      error = worksheet_write_string(sheet, nextRow, column, XlsxCellText(*text).c_str(), nullptr);
    } else if (const auto* number = std::get_if<double>(&cell)) {
      error = worksheet_write_number(sheet, nextRow, column, *number, nullptr);
    } else {
      const auto& when = std::get<XlsxDateTime>(cell);
      if (!IsValidDate(when)) {
        error = worksheet_write_string(sheet, nextRow, column, DateTimeText(when).c_str(), nullptr);
      } else {
        lxw_datetime at{when.year, when.month, when.day, when.hour, when.minute,
                        static_cast<double>(when.second)};
        error = worksheet_write_datetime(sheet, nextRow, column, &at, time);
      }
    }
    if (error != LXW_NO_ERROR) Fail(LibraryFailed(error));
    return error == LXW_NO_ERROR;
  }

  // Closing a failed workbook still frees it; the close may write the part file, which is then
  // removed. Errors are ignored, since a failure is already being reported.
  void Discard() {
    if (book != nullptr) {
      workbook_close(book);  // frees it; the part file is removed next
      book = nullptr;
    }
    std::error_code ignored;
    std::filesystem::remove(PathOf(partPath), ignored);
  }
};

// Each step returns on failure, leaving later members null; AddRow then refuses because failed is
// set.
XlsxTableWriter::XlsxTableWriter(std::string path, std::span<const std::string> header,
                                 std::string sheetName)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.path = std::move(path);
  s.partPath = s.path + ".part";
  // Made first, so that a target that cannot be written fails here, in the
  // system's words, before libxlsxwriter tries it at the end (and prints).
  if (const std::error_code made = MakeEmptyFile(s.partPath)) {
    s.Fail(SystemFailed(Failure::kCannotCreate, made, "cannot create the file: " + made.message()));
    return;
  }
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.use_zip64 = LXW_TRUE;
  s.book = workbook_new_opt(s.partPath.c_str(), &options);
  if (s.book == nullptr) {
    s.Fail(Failed(Failure::kCannotStart, "cannot start the workbook"));
    return;
  }
  s.sheet = workbook_add_worksheet(s.book, XlsxCellText(sheetName).c_str());
  // When the library refuses the given name, nullptr lets it choose its default sheet name.
  if (s.sheet == nullptr) s.sheet = workbook_add_worksheet(s.book, nullptr);
  if (s.sheet == nullptr) {
    s.Fail(Failed(Failure::kCannotAddSheet, "cannot add the sheet"));
    return;
  }
  s.bold = workbook_add_format(s.book);
  format_set_bold(s.bold);
  s.time = workbook_add_format(s.book);
  format_set_num_format(s.time, kTimeFormat);

  for (std::size_t i = 0; i < header.size(); ++i) {
    const auto column = static_cast<lxw_col_t>(i);
    // Wide enough for a time or an ID at a glance; the user widens the rest.
    worksheet_set_column(s.sheet, column, column, 20, nullptr);
    const lxw_error error =
        worksheet_write_string(s.sheet, 0, column, XlsxCellText(header[i]).c_str(), s.bold);
    // A header cell failure is recorded, but the loop goes on setting widths; the writer is failed
    // either way.
    if (error != LXW_NO_ERROR) s.Fail(LibraryFailed(error));
  }
  // Without a header, data starts at row 0 and no pane is frozen.
  if (!header.empty()) {
    worksheet_freeze_panes(s.sheet, 1, 0);
    s.nextRow = 1;
  }
}

// A writer dropped before Finish leaves no part file behind; a finished one keeps its result.
XlsxTableWriter::~XlsxTableWriter() {
  if (state_ && !state_->finished) state_->Discard();
}

bool XlsxTableWriter::AddRow(std::span<const XlsxCell> cells) {
  State& s = *state_;
  if (s.failed || s.finished) return false;
  if (s.nextRow >= kSheetRows) {
    s.Fail(Failed(Failure::kTooManyRows, "more rows than a sheet holds"));
    return false;
  }
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // Stops at the first failing cell. The partial row is never kept, because the failed writer
    // discards its file.
    if (!s.Write(static_cast<lxw_col_t>(i), cells[i])) return false;
  }
  ++s.nextRow;
  return true;
}

// Reports without ending anything: ok while nothing has failed and Finish has not run.
XlsxResult XlsxTableWriter::Status() const {
  const State& s = *state_;
  if (s.finished) return *s.finished;
  if (s.failed) return s.failure;
  XlsxResult going;
  going.ok = true;
  return going;
}

// Can be called more than once: later calls return the first result.
XlsxResult XlsxTableWriter::Finish() {
  State& s = *state_;
  if (s.finished) return *s.finished;
  XlsxResult result;
  if (s.failed) {
    s.Discard();
    result = s.failure;
  } else {
    // Cleared so that closeError reflects only what the close itself set.
    errno = 0;
    const lxw_error closed = workbook_close(s.book);
    const std::error_code closeError = LastSystemError();
    s.book = nullptr;
    if (closed == LXW_ERROR_CREATING_XLSX_FILE) {
      // The file made at the start is gone or cannot be opened any more.
      result = SystemFailed(Failure::kCannotCreate, closeError, ErrorText(closed));
    } else if (closed != LXW_NO_ERROR) {
      result = LibraryFailed(closed);
    } else {
      std::error_code moved;
      std::filesystem::rename(PathOf(s.partPath), PathOf(s.path), moved);
      if (moved) result = SystemFailed(Failure::kCannotMove, moved, moved.message());
    }
    // ok is true only when no branch above set a failure kind.
    result.ok = result.failure == Failure::kNone;
    if (!result.ok) s.Discard();
  }
  s.finished = result;
  return result;
}

// Stops at the first refused row; Finish then returns that row's failure and removes the part
// file.
XlsxResult WriteXlsxTable(const std::string& path, std::span<const std::string> header,
                          std::span<const std::vector<XlsxCell>> rows,
                          const std::string& sheetName) {
  XlsxTableWriter writer(path, header, sheetName);
  for (const auto& row : rows) {
    if (!writer.AddRow(row)) break;
  }
  return writer.Finish();
}

}  // namespace gavrel
