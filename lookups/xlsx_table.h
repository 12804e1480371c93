// lookups/xlsx_table.h
//
// Writing a table of results as an Excel workbook (.xlsx): one sheet, a bold
// header row that stays in view, then one row per record, with real cells:
// text as text, numbers as numbers and a time as a date cell that Excel
// shows as "yyyy-mm-dd hh:mm:ss" and sorts and filters as a time. Written
// with libxlsxwriter; the rows go out in order with constant memory, so a
// table of any length needs no more memory than one row.
// Example:
//   XlsxTableWriter out("accounts.xlsx", {"原始ID", "发布时间"});
//   out.AddRow({XlsxCell{std::string("gh_1")}, XlsxCell{XlsxDateTime{2024, 5, 1, 8, 30, 0}}});
//   XlsxResult done = out.Finish();   // done.ok, or done.failure says why not
//
// Texts are UTF-8. Each byte that is not UTF-8 becomes U+FFFD; characters XML
// cannot carry (control characters other than tab, LF and CR) are left out;
// a text longer than a cell holds (32,767 bytes) is cut at the last whole
// character that fits. A time outside the years Excel shows (1900 to 9999)
// or not a valid date is written as its text instead.
//
// The workbook is built in a file beside the target ("NAME.part") and moved
// over it only when complete, so a failed or abandoned export never leaves a
// broken file under the target's name, nor destroys a file that was there.
// That file is made when the writer starts, so a folder that is missing, is
// a file or cannot be written to shows before the first row.
//
// Threads: a writer is used from one thread at a time; writers are independent.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

namespace gavrel {

struct XlsxDateTime {
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
};

using XlsxCell = std::variant<std::string, double, XlsxDateTime>;

// How a workbook ended: ok, or the step that failed, typed so that callers
// word it in their user's language, with detail in English for logs.
struct XlsxResult {
  enum class Failure {
    kNone,
    // The file beside the target could not be made (the folder is missing,
    // is a file, is read-only, ...): systemError says why, and is empty when
    // the system gave no reason.
    kCannotCreate,
    // libxlsxwriter could not start the workbook (no memory left).
    kCannotStart,
    // libxlsxwriter could not add the sheet (no temporary file for its rows,
    // or no memory left).
    kCannotAddSheet,
    // More rows than a sheet holds: 1,048,575 under the header.
    kTooManyRows,
    // libxlsxwriter refused a step (a cell, or writing the file out, such as
    // on a full disk): libraryError is its lxw_error code.
    kLibrary,
    // The finished workbook could not be moved over the target (the target
    // is a folder, ...): systemError says why. Nothing is left beside it.
    kCannotMove,
  };
  bool ok = false;
  Failure failure = Failure::kNone;
  int libraryError = 0;          // kLibrary: libxlsxwriter's lxw_error code
  std::error_code systemError;   // kCannotCreate, kCannotMove
  std::string detail;  // why not, in the library's or the system's words (English)
};

class XlsxTableWriter final {
 public:
  // Starts the workbook for path (UTF-8) with the given header row. A
  // failure to start shows in Status, AddRow (false) and Finish.
  XlsxTableWriter(std::string path, std::span<const std::string> header,
                  std::string sheetName = "Sheet1");
  // Without Finish: the partial workbook is deleted, the target untouched.
  ~XlsxTableWriter();
  XlsxTableWriter(const XlsxTableWriter&) = delete;
  XlsxTableWriter& operator=(const XlsxTableWriter&) = delete;

  // Writes the next row; cells beyond the header's width are written too.
  // False once anything failed (the rest is then ignored), or beyond the
  // 1,048,575 rows a sheet holds under its header.
  bool AddRow(std::span<const XlsxCell> cells);
  bool AddRow(std::initializer_list<XlsxCell> cells) {
    return AddRow(std::span<const XlsxCell>(cells.begin(), cells.size()));
  }

  // The first failure so far (ok while there is none), before Finish: a
  // caller can stop before gathering rows that cannot be written.
  [[nodiscard]] XlsxResult Status() const;

  // Completes the workbook and puts it at path. Called once; later calls
  // give the first one's result.
  [[nodiscard]] XlsxResult Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The whole table at once.
[[nodiscard]] XlsxResult WriteXlsxTable(const std::string& path,
                                        std::span<const std::string> header,
                                        std::span<const std::vector<XlsxCell>> rows,
                                        const std::string& sheetName = "Sheet1");

// The date and time of an ISO 8601 text as pages' times are written,
// "2020-04-21T14:30:00+08:00" (the offset is left out: the cell shows the
// time of that zone); nullopt for a text that does not start so.
[[nodiscard]] std::optional<XlsxDateTime> XlsxDateTimeOfIso(std::string_view iso);

// The text XlsxTableWriter puts into a cell for text (see the header).
[[nodiscard]] std::string XlsxCellText(std::string_view utf8);

}  // namespace gavrel
