// lookups/xlsx_on_demand_posix.cpp
//
// The platform file of xlsx_on_demand.h for systems with dlopen: loaded
// with RTLD_LOCAL (its symbols stand in for no one else's) and RTLD_NOW (a
// missing dependency shows at once). GAVREL_XLSX_LIBRARY_FILE, set by
// CMake, names the file LoadedXlsx loads.
#include <dlfcn.h>

#include <type_traits>

#include "lookups/xlsx_on_demand.h"

namespace gavrel {

std::optional<XlsxFunctions> FindXlsxFunctions(const char* file) {
  void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return std::nullopt;
  XlsxFunctions f;
  bool all = true;
  auto find = [&](const char* name, auto& slot) {
    void* found = all ? dlsym(library, name) : nullptr;
    all = found != nullptr;
    if (all) slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(found);
  };
  find("workbook_new_opt", f.workbookNewOpt);
  find("workbook_add_worksheet", f.workbookAddWorksheet);
  find("workbook_add_format", f.workbookAddFormat);
  find("workbook_close", f.workbookClose);
  find("worksheet_write_string", f.worksheetWriteString);
  find("worksheet_write_number", f.worksheetWriteNumber);
  find("worksheet_write_datetime", f.worksheetWriteDatetime);
  find("worksheet_set_column", f.worksheetSetColumn);
  find("worksheet_freeze_panes", f.worksheetFreezePanes);
  find("format_set_num_format", f.formatSetNumFormat);
  find("format_set_bold", f.formatSetBold);
  find("lxw_strerror", f.strerror);
  if (!all) {
    dlclose(library);
    return std::nullopt;
  }
  // Never unloaded: the library's static state may be read until the
  // process ends.
  return f;
}

const XlsxFunctions* LoadedXlsx() {
  // The process's one copy, a platform hook: made by the first call, on
  // whichever thread makes it, and read-only from then on.
  static const std::optional<XlsxFunctions> xlsx = FindXlsxFunctions(GAVREL_XLSX_LIBRARY_FILE);
  return xlsx ? &*xlsx : nullptr;
}

}  // namespace gavrel
