// lookups/record_formats.h
//
// Batch records (lookups/batch_record.h) as bytes in each export format, the
// same for the command-line program's files and the window's export. Every
// format is exact and streamable: the header is written once at the start
// of a new output, then each record is one self-contained piece, so that a
// stop after any record leaves a whole file.
//  - CSV as RFC 4180 has it: fields separated by commas, records ended by
//    CR LF, a field quoted (with its quotes doubled) when it holds a comma, a
//    quote, CR or LF; a header line of the column names; a UTF-8 byte order
//    mark first unless asked not to, so that spreadsheet programs read UTF-8.
//    With csvProtect (the default) a value that a spreadsheet would take for
//    a formula (starting with =, +, -, @, tab or CR) gets a leading ', as
//    OWASP advises against CSV injection.
//  - TSV: fields separated by tabs, records ended by LF, a header line; in a
//    field backslash, tab, LF and CR are written \\, \t, \n and \r.
//  - JSON lines: one object per record on one line, ended by LF, the column
//    names as keys in column order, every value a string; control characters
//    escaped as JSON requires, other characters as UTF-8.
//  - Table: for people at a terminal; the input on a line, then one indented
//    "name  value" line per non-empty value, then a blank line. Control
//    characters, which could steer the terminal, are shown as blanks or "?".
// Example: CsvField("a,\"b\"") == "\"a,\"\"b\"\"\""
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lookups/batch_record.h"

namespace gavrel {

enum class RecordFormat { kTable, kCsv, kTsv, kJson };

struct RecordFormatOptions {
  bool bom = true;         // CSV: the UTF-8 byte order mark first
  bool csvProtect = true;  // CSV: a leading ' before formula-like values
};

// What a new output starts with: for CSV the byte order mark (when bom) and
// the header line, for TSV the header line, for JSON lines and the table
// nothing.
[[nodiscard]] std::string FormatHeader(RecordFormat format, BatchTool tool,
                                       const RecordFormatOptions& options = {});

// One record, ended by its line end (the table's block by a blank line).
[[nodiscard]] std::string FormatRecord(RecordFormat format, BatchTool tool,
                                       const BatchRecord& record,
                                       const RecordFormatOptions& options = {});

// One field as CSV writes it (quoted only when it must be); with protect, a
// value starting with =, +, -, @, tab or CR gets a leading ' first.
[[nodiscard]] std::string CsvField(std::string_view value, bool protect = false);
// The reverse of CsvField's protection: a value that starts with ' followed
// by one of =, +, -, @, tab or CR loses the '. Anything else stays.
[[nodiscard]] std::string CsvUnprotect(std::string_view value);
// One field as TSV writes it (backslash escapes for \ TAB LF CR).
[[nodiscard]] std::string TsvField(std::string_view value);
// The reverse of TsvField; an unknown escape "\x" stays as it stands.
[[nodiscard]] std::string TsvUnescape(std::string_view field);
// One value as the table shows it on one line.
[[nodiscard]] std::string TableValue(std::string_view value);

// Rows of any columns (not a tool's records: a history's, a watch list's)
// under the same rules. FormatRowsHeader: what a new output starts with
// (CSV: the byte order mark when bom, and the names; TSV: the names; else
// ""). FormatRow: one row, ended by its line end; JSON takes the column
// names as keys (fields beyond the columns are left out); the table shows
// the first two fields on a line, then each other non-empty one indented
// with its name.
[[nodiscard]] std::string FormatRowsHeader(RecordFormat format,
                                           const std::vector<std::string_view>& columns,
                                           const RecordFormatOptions& options = {});
[[nodiscard]] std::string FormatRow(RecordFormat format,
                                    const std::vector<std::string_view>& columns,
                                    const std::vector<std::string>& fields,
                                    const RecordFormatOptions& options = {});

// The UTF-8 byte order mark.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

}  // namespace gavrel
