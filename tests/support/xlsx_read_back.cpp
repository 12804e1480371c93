/*
 * Runs the openpyxl reader script under /usr/bin/python3 with PYTHONPATH and PYTHONHOME removed,
 * then parses what it prints as JSON, reporting failure through the optional error string.
 */
#include "tests/support/xlsx_read_back.h"

#include "tests/support/run_program.h"

namespace gavrel::testing {

std::optional<nlohmann::json> ReadXlsxBack(const std::string& path, std::string* error) {
  // Debian's python3, which has openpyxl, whatever python3 comes first on PATH.
  const ProgramRun run = RunProgram("/usr/bin/python3", {GAVREL_READ_XLSX_SCRIPT, path},
                                    CurrentEnvironmentWithout({"PYTHONPATH", "PYTHONHOME"}));
  if (run.exit_code != 0) {
    if (error != nullptr) *error = run.err.empty() ? "python3 failed" : run.err;
    return std::nullopt;
  }
  // Parsing with no callback and exceptions turned off yields a discarded value on malformed
  // output instead of throwing, which the next check catches.
  nlohmann::json parsed = nlohmann::json::parse(run.out, nullptr, false);
  if (parsed.is_discarded()) {
    if (error != nullptr) *error = "not JSON: " + run.out;
    return std::nullopt;
  }
  return parsed;
}

}  // namespace gavrel::testing
