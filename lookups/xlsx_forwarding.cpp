// lookups/xlsx_forwarding.cpp
//
// The libxlsxwriter functions of a program that loads the library on
// demand (xlsx_on_demand.h): each has the library's own signature, as
// xlsxwriter.h declares it, and passes its call on to the real function of
// LoadedXlsx(). Without the library each gives the failure value the
// header names. They take C linkage and hidden visibility (CMake sets it),
// so the program's own calls come here while the library's calls inside
// itself never do.
#include "lookups/xlsx_on_demand.h"

using gavrel::LoadedXlsx;

extern "C" {

lxw_workbook* workbook_new_opt(const char* filename, lxw_workbook_options* options) {
  const auto* x = LoadedXlsx();
  return x != nullptr ? x->workbookNewOpt(filename, options) : nullptr;
}

lxw_worksheet* workbook_add_worksheet(lxw_workbook* workbook, const char* sheetname) {
  const auto* x = LoadedXlsx();
  return x != nullptr ? x->workbookAddWorksheet(workbook, sheetname) : nullptr;
}

lxw_format* workbook_add_format(lxw_workbook* workbook) {
  const auto* x = LoadedXlsx();
  return x != nullptr ? x->workbookAddFormat(workbook) : nullptr;
}

lxw_error workbook_close(lxw_workbook* workbook) {
  if (workbook == nullptr) return LXW_NO_ERROR;  // as the library: nothing to close
  const auto* x = LoadedXlsx();
  return x != nullptr ? x->workbookClose(workbook) : LXW_ERROR_MEMORY_MALLOC_FAILED;
}

lxw_error worksheet_write_string(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col,
                                 const char* string, lxw_format* format) {
  const auto* x = LoadedXlsx();
  return x != nullptr ? x->worksheetWriteString(worksheet, row, col, string, format)
                      : LXW_ERROR_MEMORY_MALLOC_FAILED;
}

lxw_error worksheet_write_number(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col,
                                 double number, lxw_format* format) {
  const auto* x = LoadedXlsx();
  return x != nullptr ? x->worksheetWriteNumber(worksheet, row, col, number, format)
                      : LXW_ERROR_MEMORY_MALLOC_FAILED;
}

lxw_error worksheet_write_datetime(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col,
                                   lxw_datetime* datetime, lxw_format* format) {
  const auto* x = LoadedXlsx();
  return x != nullptr ? x->worksheetWriteDatetime(worksheet, row, col, datetime, format)
                      : LXW_ERROR_MEMORY_MALLOC_FAILED;
}

lxw_error worksheet_set_column(lxw_worksheet* worksheet, lxw_col_t first_col, lxw_col_t last_col,
                               double width, lxw_format* format) {
  const auto* x = LoadedXlsx();
  return x != nullptr ? x->worksheetSetColumn(worksheet, first_col, last_col, width, format)
                      : LXW_ERROR_MEMORY_MALLOC_FAILED;
}

void worksheet_freeze_panes(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col) {
  if (const auto* x = LoadedXlsx()) x->worksheetFreezePanes(worksheet, row, col);
}

void format_set_num_format(lxw_format* format, const char* num_format) {
  if (const auto* x = LoadedXlsx()) x->formatSetNumFormat(format, num_format);
}

void format_set_bold(lxw_format* format) {
  if (const auto* x = LoadedXlsx()) x->formatSetBold(format);
}

char* lxw_strerror(lxw_error error_num) {
  // The library's own texts are not const either; this one is never written.
  static char unloaded[] = "libxlsxwriter could not be loaded";
  const auto* x = LoadedXlsx();
  return x != nullptr ? x->strerror(error_num) : unloaded;
}

}  // extern "C"
