// cli/resume_file.cpp
//
// The file is read in blocks and parsed record by record, so that a large
// output is never held whole. The CSV reader is hand-written: it reads
// exactly what lookups/record_formats.h writes (RFC 4180), a few lines of state, and
// it must know where each record ends in bytes, which a library reader
// does not tell.
#include "cli/resume_file.h"

#include "cli/platform_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "lookups/batch_record.h"
#include "lookups/record_formats.h"

namespace gavrel::cli {
namespace {

struct FileClose {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileClose>;

constexpr std::size_t kBlock = 1 << 16;

// One line ended by LF (a CR before it is dropped); false when the text
// ends first.
bool ReadLine(std::string_view text, std::size_t& pos, std::string& line) {
  const std::size_t end = text.find('\n', pos);
  if (end == std::string_view::npos) return false;
  line.assign(text.substr(pos, end - pos));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  pos = end + 1;
  return true;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(TsvUnescape(std::string_view(line).substr(start, tab - start)));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return fields;
}

// The format as the problem names it: "csv", "json" or "tsv".
std::string FormatKey(OutputFormat format) {
  switch (format) {
    case OutputFormat::kCsv: return "csv";
    case OutputFormat::kJson: return "json";
    default: return "tsv";
  }
}

// Reads the records of one format from the file, block by block.
class Reader {
 public:
  Reader(const std::string& path, OutputFormat format, Command command)
      : path_(path), format_(format), command_(command) {}

  ResumeState Run(std::FILE* file) {
    std::string buffer;
    std::uint64_t bufferStart = 0;  // file offset of buffer[0]
    bool first = true;
    char block[kBlock];
    while (true) {
      const std::size_t got = std::fread(block, 1, sizeof block, file);
      if (got == 0) break;
      buffer.append(block, got);
      if (first && format_ == OutputFormat::kCsv && buffer.size() < kUtf8Bom.size() &&
          !std::feof(file)) {
        continue;
      }
      std::size_t pos = 0;
      if (first) {
        first = false;
        if (buffer.starts_with(kUtf8Bom)) pos = kUtf8Bom.size();
      }
      while (!state_.problem.Failed() && Step(buffer, pos)) {
        state_.wholeLength = bufferStart + pos;
      }
      if (state_.problem.Failed()) return state_;
      buffer.erase(0, pos);
      bufferStart += pos;
    }
    if (std::ferror(file)) {
      state_.problem = {
          .kind = FileProblem::Kind::kCannotRead, .path = path_, .error = LastSystemError()};
    }
    return state_;
  }

 private:
  // Takes one record (or the header) from text at pos; false when the text
  // holds no whole one from there.
  bool Step(std::string_view text, std::size_t& pos) {
    std::vector<std::string> fields;
    if (format_ == OutputFormat::kJson) {
      std::string line;
      if (!ReadLine(text, pos, line)) return false;
      ++line_;
      const auto json = nlohmann::json::parse(line, nullptr, false);
      if (json.is_discarded() || !json.is_object() || !json.contains("input") ||
          !json.contains("status") || !json["input"].is_string() ||
          !json["status"].is_string()) {
        Fail({.kind = FileProblem::Kind::kResumeNotJson, .number = line_});
        return false;
      }
      std::vector<std::string> values;
      for (std::string_view name : BatchColumns(command_)) {
        const auto it = json.find(std::string(name));
        values.push_back(it != json.end() && it->is_string() ? it->get<std::string>() : "");
      }
      Take(std::move(values));
      return true;
    }
    if (format_ == OutputFormat::kCsv) {
      if (!ReadCsvRecord(text, pos, fields)) return false;
    } else {
      std::string line;
      if (!ReadLine(text, pos, line)) return false;
      fields = SplitTabs(line);
    }
    ++line_;
    const auto& names = BatchColumns(command_);
    if (!state_.hasHeader) {
      if (!std::equal(fields.begin(), fields.end(), names.begin(), names.end())) {
        Fail({.kind = FileProblem::Kind::kResumeWrongHeader,
              .detail = FormatKey(format_),
              .command = std::string(CommandName(command_))});
        return false;
      }
      state_.hasHeader = true;
      return true;
    }
    if (fields.size() != names.size()) {
      Fail({.kind = FileProblem::Kind::kResumeWrongFields,
            .number = line_ - 1,
            .count = fields.size(),
            .want = names.size()});
      return false;
    }
    Take(std::move(fields));
    return true;
  }

  // One record: its fields in column order (input, status, values). A
  // later record of the same input supersedes an earlier one; a status this
  // program does not write makes no record (the input is asked for again).
  void Take(std::vector<std::string> fields) {
    ++state_.records;
    if (format_ == OutputFormat::kCsv) {
      for (std::string& field : fields) field = CsvUnprotect(field);
    }
    std::optional<BatchRecord> record = RecordOfFields(std::move(fields));
    if (!record) return;
    std::string input = record->input;
    state_.latest.insert_or_assign(std::move(input), std::move(*record));
  }

  void Fail(FileProblem problem) {
    problem.path = path_;
    state_.problem = std::move(problem);
  }

  const std::string& path_;
  OutputFormat format_;
  Command command_;
  ResumeState state_;
  std::uint64_t line_ = 0;
};

}  // namespace

bool ReadCsvRecord(std::string_view text, std::size_t& pos, std::vector<std::string>& fields) {
  std::vector<std::string> got(1);
  std::size_t i = pos;
  bool quoted = false;      // inside a quoted field
  bool wasQuoted = false;   // the field began with a quote
  while (i < text.size()) {
    const char c = text[i];
    if (quoted) {
      if (c != '"') {
        got.back() += c;
        ++i;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        got.back() += '"';
        i += 2;
      } else if (i + 1 == text.size()) {
        return false;  // a quote at the very end: a doubled one may follow
      } else {
        quoted = false;
        ++i;
      }
    } else if (c == '"' && got.back().empty() && !wasQuoted) {
      quoted = wasQuoted = true;
      ++i;
    } else if (c == ',') {
      got.emplace_back();
      wasQuoted = false;
      ++i;
    } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      pos = i + (c == '\r' ? 2 : 1);
      fields = std::move(got);
      return true;
    } else if (c == '\r' && i + 1 == text.size()) {
      return false;  // its LF may still come
    } else {
      got.back() += c;
      ++i;
    }
  }
  return false;
}

ResumeState ReadResumeState(const std::string& path, OutputFormat format, Command command) {
  ResumeState state;
  if (format == OutputFormat::kTable) {
    state.problem = {.kind = FileProblem::Kind::kResumeFromTable, .path = path};
    return state;
  }
  FileHandle file(OpenFileForReading(path));
  if (!file) {
    if (errno == ENOENT) return state;
    state.problem = {
        .kind = FileProblem::Kind::kCannotRead, .path = path, .error = LastSystemError()};
    return state;
  }
  return Reader(path, format, command).Run(file.get());
}

}  // namespace gavrel::cli
