// lookups/xlsx_on_demand.h
//
// libxlsxwriter loaded when the program first makes a workbook, for a
// program that should not pay at start-up for loading it and the libcrypto
// it brings (the window, which writes a workbook only when asked to
// export). Such a program links gavrel_xlsx_on_demand in the place of
// libxlsxwriter (CMake: gavrel_load_xlsx_on_demand): it defines each
// libxlsxwriter function the workbook writer (xlsx_table.h) calls, with the
// library's own signature, and passes each call on to the real function,
// found in the shared library when any of them is first called. Other
// programs link libxlsxwriter itself and never use this module.
//
// When the library cannot be loaded (it is missing, or lacks one of the
// functions), workbook_new_opt gives nullptr, so the writer fails with
// "cannot start the workbook"; the other functions, never reached then,
// do nothing and give LXW_ERROR_MEMORY_MALLOC_FAILED or nullptr.
//
// A libxlsxwriter function called without a member here fails the
// program's link: the library is not on its link line. A new call is added
// as a member of XlsxFunctions, found in FindXlsxFunctions and passed on in
// xlsx_forwarding.cpp.
//
// Threads: both functions may be called on any thread, at the same time.
#pragma once

#include <xlsxwriter.h>

#include <optional>

namespace gavrel {

// The libxlsxwriter functions the workbook writer calls.
struct XlsxFunctions {
  decltype(&workbook_new_opt) workbookNewOpt = nullptr;
  decltype(&workbook_add_worksheet) workbookAddWorksheet = nullptr;
  decltype(&workbook_add_format) workbookAddFormat = nullptr;
  decltype(&workbook_close) workbookClose = nullptr;
  decltype(&worksheet_write_string) worksheetWriteString = nullptr;
  decltype(&worksheet_write_number) worksheetWriteNumber = nullptr;
  decltype(&worksheet_write_datetime) worksheetWriteDatetime = nullptr;
  decltype(&worksheet_set_column) worksheetSetColumn = nullptr;
  decltype(&worksheet_freeze_panes) worksheetFreezePanes = nullptr;
  decltype(&format_set_num_format) formatSetNumFormat = nullptr;
  decltype(&format_set_bold) formatSetBold = nullptr;
  decltype(&lxw_strerror) strerror = nullptr;
};

// Loads the shared library file (a name as the system's loader takes it,
// or a path) and finds every function of XlsxFunctions in it. std::nullopt
// when the file cannot be loaded or lacks one of them; the library is then
// let go again. Once found, it stays loaded for the rest of the process.
[[nodiscard]] std::optional<XlsxFunctions> FindXlsxFunctions(const char* file);

// libxlsxwriter's functions for this program, found on the first call
// (from any thread; the others wait for it) and kept for the process.
// nullptr when they cannot be found; the first answer stands.
[[nodiscard]] const XlsxFunctions* LoadedXlsx();

}  // namespace gavrel
