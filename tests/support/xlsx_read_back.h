// tests/support/xlsx_read_back.h
//
// Reads an .xlsx file back with Python's openpyxl (Debian's /usr/bin/python3
// and python3-openpyxl), a reader that is not ours, for the tests of the
// exports. The result is the JSON that read_xlsx.py prints: the sheet's
// name, its frozen cell, whether the header is bold, and every cell with its
// type ("text", "number", "time", "empty") and value.
// Example: auto book = ReadXlsxBack(path); book->at("rows")[1][0]["value"] == "gh_1"
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace gavrel::testing {

// nullopt when openpyxl could not read the file; error then says why.
[[nodiscard]] std::optional<nlohmann::json> ReadXlsxBack(const std::string& path,
                                                         std::string* error = nullptr);

}  // namespace gavrel::testing
