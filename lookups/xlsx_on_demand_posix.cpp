// lookups/xlsx_on_demand_posix.cpp
//
// The platform file of xlsx_on_demand.h for systems with dlopen (the
// library opened as http/shared_library_posix.h says).
// GAVREL_XLSX_LIBRARY_FILE, set by CMake, names the file LoadedXlsx loads.
#include "http/shared_library_posix.h"
#include "lookups/xlsx_on_demand.h"

namespace gavrel {

std::optional<XlsxFunctions> FindXlsxFunctions(const char* file) {
  SharedLibrary library = OpenSharedLibrary(file);
  if (library == nullptr) return std::nullopt;
  XlsxFunctions f;
  const bool all = FindFunction(library, "workbook_new_opt", f.workbookNewOpt) &&
                   FindFunction(library, "workbook_add_worksheet", f.workbookAddWorksheet) &&
                   FindFunction(library, "workbook_add_format", f.workbookAddFormat) &&
                   FindFunction(library, "workbook_close", f.workbookClose) &&
                   FindFunction(library, "worksheet_write_string", f.worksheetWriteString) &&
                   FindFunction(library, "worksheet_write_number", f.worksheetWriteNumber) &&
                   FindFunction(library, "worksheet_write_datetime", f.worksheetWriteDatetime) &&
                   FindFunction(library, "worksheet_set_column", f.worksheetSetColumn) &&
                   FindFunction(library, "worksheet_freeze_panes", f.worksheetFreezePanes) &&
                   FindFunction(library, "format_set_num_format", f.formatSetNumFormat) &&
                   FindFunction(library, "format_set_bold", f.formatSetBold) &&
                   FindFunction(library, "lxw_strerror", f.strerror);
  if (!all) return std::nullopt;
  // Never unloaded: the library's static state may be read until the
  // process ends.
  static_cast<void>(library.release());
  return f;
}

const XlsxFunctions* LoadedXlsx() {
  // The process's one copy, a platform hook: made by the first call, on
  // whichever thread makes it, and read-only from then on.
  static const std::optional<XlsxFunctions> xlsx = FindXlsxFunctions(GAVREL_XLSX_LIBRARY_FILE);
  return xlsx ? &*xlsx : nullptr;
}

}  // namespace gavrel
