// lookups/record_formats.cpp
//
// The CSV and TSV writers are a few lines each: quoting by RFC 4180 is one
// rule, and no library on the platform writes it with the exact line ends
// and byte order mark wanted here. JSON goes through nlohmann::json, which
// escapes as the JSON grammar requires.
#include "lookups/record_formats.h"

#include <nlohmann/json.hpp>

namespace gavrel {
namespace {

// Puts the separator between fields but not after the last, passes each field through write, then
// adds end once. For example, {"a","b"} with ',' and "\r\n" gives "a,b\r\n", and an empty list
// gives only end.
template <typename Write>
std::string JoinLine(const std::vector<std::string>& fields, char separator, Write write,
                     std::string_view end) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += separator;
    line += write(fields[i]);
  }
  line += end;
  return line;
}

// What a spreadsheet reads as the start of a formula.
bool LooksLikeFormula(std::string_view value) {
  // A value counts as a formula when its first character is '=', '+', '-', '@', a tab or a
  // carriage return. The empty value never does. So "-5" counts, and with protection CsvField
  // writes it as "'-5".
  return !value.empty() && std::string_view("=+-@\t\r").find(value[0]) != std::string_view::npos;
}

std::vector<std::string> HeaderFields(BatchTool tool) {
  const auto& names = BatchColumns(tool);
  return {names.begin(), names.end()};
}

std::string JsonLine(BatchTool tool, const BatchRecord& record) {
  const auto& names = BatchColumns(tool);
  const std::vector<std::string> fields = RecordFields(record);
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (std::size_t i = 0; i < names.size(); ++i) {
    // A column with no field gets the empty string, so every column name is a key. Fields beyond
    // the names are dropped. ordered_json keeps the keys in column order.
    object[std::string(names[i])] = i < fields.size() ? fields[i] : std::string();
  }
  // Replace, not throw, should a value ever carry a broken UTF-8 sequence.
  return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string TableBlock(BatchTool tool, const BatchRecord& record) {
  const auto& names = BatchColumns(tool);
  const std::vector<std::string> fields = RecordFields(record);
  std::size_t width = 0;
  // The width is taken from names[1] onward because names[0] is never printed as a label; the
  // input stands alone on the block's first line.
  for (std::size_t i = 1; i < names.size(); ++i) width = std::max(width, names[i].size());
  std::string block = TableValue(record.input) + "\n";
  for (std::size_t i = 1; i < names.size() && i < fields.size(); ++i) {
    // An empty field leaves out its whole line, label included.
    if (fields[i].empty()) continue;
    block += "  ";
    block += names[i];
    // Pads each label to width plus two. With "nick" and "title", width is 5, so "nick" gets 3
    // blanks and "title" 2, and the values line up.
    block.append(width - names[i].size() + 2, ' ');
    block += TableValue(fields[i]);
    block += '\n';
  }
  block += '\n';
  return block;
}

}  // namespace

std::string CsvField(std::string_view value, bool protect) {
  // The apostrophe guard applies only when protect is asked for and the value looks like a
  // formula.
  const bool guard = protect && LooksLikeFormula(value);
  // A value with no comma, quote, CR or LF is written bare, with the apostrophe in front when
  // guarded.
  if (value.find_first_of(",\"\r\n") == std::string_view::npos) {
    return guard ? "'" + std::string(value) : std::string(value);
  }
  // When guarded, the apostrophe goes inside the opening quote and each quote is doubled. With
  // protection, =a,"b" becomes "'=a,""b""".
  std::string quoted = guard ? "\"'" : "\"";
  for (char c : value) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string CsvUnprotect(std::string_view value) {
  // Drops a leading apostrophe only when the rest would read as a formula, so "'abc" and a lone
  // "'" stay as they are. This undoes CsvField's guard.
  if (value.size() >= 2 && value[0] == '\'' && LooksLikeFormula(value.substr(1))) {
    return std::string(value.substr(1));
  }
  return std::string(value);
}

// Backslash is escaped too, so TsvUnescape can reverse every escape. A tab becomes the two
// characters "\t".
std::string TsvField(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string TsvUnescape(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    // A backslash at the very end is copied as it stands.
    if (field[i] != '\\' || i + 1 == field.size()) {
      out += field[i];
      continue;
    }
    switch (field[i + 1]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      // An unknown escape copies only the backslash. The continue skips the ++i, so the next
      // character is read on its own and "\x" stays "\x".
      default: out += field[i]; continue;  // keep "\x" whole
    }
    // Steps past the escape letter just turned into its character.
    ++i;
  }
  return out;
}

std::string TableValue(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto c = static_cast<unsigned char>(value[i]);
    // Tabs and line ends become blanks so a value stays on one line. Other C0 controls and DEL
    // become '?'.
    if (c == '\t' || c == '\n' || c == '\r') {
      out += ' ';
    } else if (c < 0x20 || c == 0x7F) {
      out += '?';
    } else if (c == 0xC2 && i + 1 < value.size() &&
               static_cast<unsigned char>(value[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(value[i + 1]) <= 0x9F) {
      // The two UTF-8 bytes of a C1 control become a single '?'.
      out += '?';  // U+0080..U+009F, the C1 controls, in UTF-8
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string FormatHeader(RecordFormat format, BatchTool tool,
                         const RecordFormatOptions& options) {
  switch (format) {
    case RecordFormat::kCsv:
      // The byte order mark goes in only with options.bom. Header names go through CsvField with
      // its default protection, not options.csvProtect.
      return (options.bom ? std::string(kUtf8Bom) : std::string()) +
             JoinLine(HeaderFields(tool), ',', [](std::string_view v) { return CsvField(v); },
                      "\r\n");
    case RecordFormat::kTsv: return JoinLine(HeaderFields(tool), '\t', TsvField, "\n");
    case RecordFormat::kJson:
    // JSON lines and table blocks name their columns in every record, so they have no header.
    case RecordFormat::kTable: return {};
  }
  // Reached only with a value outside the enumerators.
  return {};
}

std::string FormatRecord(RecordFormat format, BatchTool tool, const BatchRecord& record,
                         const RecordFormatOptions& options) {
  switch (format) {
    case RecordFormat::kCsv:
      // Unlike the header, record fields take the caller's formula protection.
      return JoinLine(RecordFields(record), ',',
                      [&](std::string_view v) { return CsvField(v, options.csvProtect); }, "\r\n");
    case RecordFormat::kJson: return JsonLine(tool, record);
    case RecordFormat::kTable: return TableBlock(tool, record);
    case RecordFormat::kTsv: return JoinLine(RecordFields(record), '\t', TsvField, "\n");
  }
  return {};
}

std::string FormatRowsHeader(RecordFormat format, const std::vector<std::string_view>& columns,
                             const RecordFormatOptions& options) {
  std::string header;
  switch (format) {
    case RecordFormat::kCsv:
      if (options.bom) header += kUtf8Bom;
      for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) header += ',';
        header += CsvField(columns[i]);
      }
      header += "\r\n";
      break;
    case RecordFormat::kTsv:
      for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) header += '\t';
        // TSV column names are written raw here, not through TsvField as FormatHeader writes them.
        header += columns[i];
      }
      header += '\n';
      break;
    case RecordFormat::kJson:
    case RecordFormat::kTable: break;
  }
  return header;
}

std::string FormatRow(RecordFormat format, const std::vector<std::string_view>& columns,
                      const std::vector<std::string>& fields, const RecordFormatOptions& options) {
  std::string row;
  switch (format) {
    case RecordFormat::kCsv:
      // For CSV and TSV, columns is not read; every field given is written.
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) row += ',';
        row += CsvField(fields[i], options.csvProtect);
      }
      row += "\r\n";
      break;
    case RecordFormat::kTsv:
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) row += '\t';
        row += TsvField(fields[i]);
      }
      row += '\n';
      break;
    case RecordFormat::kJson: {
      nlohmann::ordered_json object = nlohmann::ordered_json::object();
      // JSON pairs stop at the shorter of fields and columns.
      for (std::size_t i = 0; i < fields.size() && i < columns.size(); ++i) {
        object[std::string(columns[i])] = fields[i];
      }
      row = object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
      row += '\n';
      break;
    }
    case RecordFormat::kTable:
      // The first two fields share one line, two blanks apart. Each later non-empty field follows
      // on its own line under its column name, with two blanks and no alignment, unlike
      // TableBlock.
      row = TableValue(fields.size() > 0 ? fields[0] : "") + "  " +
            TableValue(fields.size() > 1 ? fields[1] : "") + "\n";
      for (std::size_t i = 2; i < fields.size() && i < columns.size(); ++i) {
        if (fields[i].empty()) continue;
        row += "  " + std::string(columns[i]) + "  " + TableValue(fields[i]) + "\n";
      }
      row += '\n';
      break;
  }
  return row;
}

}  // namespace gavrel
