// tests/cli/csv_table.h
//
// A strict reader of RFC 4180 CSV for the tests, written apart from the
// program's own so that the two check each other: records end in CR LF
// (the last one too), a field is either plain (no quote, comma, CR or LF in
// it) or wholly quoted with its quotes doubled. Anything else is an error.
// Example: ReadCsv("a,\"b,\"\"c\"\"\"\r\n").rows == {{"a", "b,\"c\""}}
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gavrel::testing {

struct CsvTable {
  std::vector<std::vector<std::string>> rows;
  std::string error;  // "" when the text is exact CSV
};

inline CsvTable ReadCsv(std::string_view text) {
  CsvTable table;
  std::vector<std::string> row(1);
  std::size_t i = 0;
  auto fail = [&](const std::string& why) {
    table.error = why + " at byte " + std::to_string(i);
    return table;
  };
  bool fieldStart = true;
  while (i < text.size()) {
    const char c = text[i];
    if (fieldStart && c == '"') {
      ++i;
      while (true) {
        if (i >= text.size()) return fail("unterminated quoted field");
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            row.back() += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        row.back() += text[i++];
      }
      fieldStart = false;
      if (i < text.size() && text[i] != ',' && text[i] != '\r') {
        return fail("text after a closing quote");
      }
      continue;
    }
    if (c == ',') {
      row.emplace_back();
      fieldStart = true;
      ++i;
    } else if (c == '\r') {
      if (i + 1 >= text.size() || text[i + 1] != '\n') return fail("CR without LF");
      table.rows.push_back(std::move(row));
      row.assign(1, std::string());
      fieldStart = true;
      i += 2;
    } else if (c == '"' || c == '\n') {
      return fail("quote or LF in a plain field");
    } else {
      row.back() += c;
      fieldStart = false;
      ++i;
    }
  }
  if (row.size() != 1 || !row.front().empty()) return fail("last record without CR LF");
  return table;
}

}  // namespace gavrel::testing
