/*
 * Turns the article tool's batch records and the history page's records into table rows and export
 * files, choosing the format from the lowercased file suffix. Batch rows read their values by
 * column name from the tool's column list, with the input and status kept outside values. For
 * .xlsx, an XlsxTableWriter gets one row per record; publish or check times become date cells when
 * their ISO text parses and stay text otherwise. For .csv and .json/.jsonl, the header and every
 * formatted record are built as one byte string, then written through QSaveFile. Every failure
 * comes back as an ExportResult with a Chinese reason.
 */
#include "app/batch_export.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "history/atom_feed.h"
#include "history/history_rows.h"
#include "lookups/record_formats.h"
#include "lookups/xlsx_table.h"
#include "text/codepage.h"

namespace gavrel {
namespace {

// Where each value column of the article tool's records sits in values.
std::size_t ValueIndex(std::string_view column) {
  // BatchColumns lists input and status first, and records keep neither in values. So a column
  // found at position 4 reads values[2].
  const auto& columns = BatchColumns(BatchTool::kArticle);
  const auto found = std::find(columns.begin(), columns.end(), column);
  return static_cast<std::size_t>(found - columns.begin()) - 2;  // after input and status
}

std::string Value(const BatchRecord& record, std::string_view column) {
  const std::size_t i = ValueIndex(column);
  // An index past the end of values gives an empty string, so a short record shows blank cells
  // rather than failing.
  return i < record.values.size() ? record.values[i] : std::string();
}

// The table's columns after 状态, as record columns; "input" is 原链接.
constexpr std::string_view kShownColumns[] = {"original_id", "wechat_number", "nickname", "title",
                                              "publish_time", "permanent_link", "input"};
// Matches the loop below through i + 1: publish_time is index 4 in kShownColumns, and 4 + 1 == 5.
constexpr int kTimeColumn = 5;  // 发布时间, counting 状态 as 0

// The system's reasons an export meets, in Chinese; the others are
// "系统错误 N".
constexpr std::pair<std::errc, const char*> kSystemReasons[] = {
    {std::errc::no_such_file_or_directory, "没有那个文件或目录"},
    {std::errc::not_a_directory, "路径中有一段不是目录"},
    {std::errc::is_a_directory, "这是一个目录"},
    {std::errc::permission_denied, "权限不够"},
    {std::errc::operation_not_permitted, "不允许这样操作"},
    {std::errc::read_only_file_system, "文件系统是只读的"},
    {std::errc::no_space_on_device, "磁盘空间不足"},
    {std::errc::filename_too_long, "文件名太长"},
    {std::errc::cross_device_link, "不能跨文件系统移动"},
    {std::errc::device_or_resource_busy, "设备或资源正忙"},
    {std::errc::io_error, "输入/输出出错"},
};

// An empty error_code carries no system reason, so only the generic write failure is named.
QString SystemReason(std::error_code error) {
  if (!error) return QStringLiteral("写入失败");
  for (const auto& [known, words] : kSystemReasons) {
    // Comparing an error_code with a std::errc value tests equivalence through the generic
    // category, so system-specific codes for the same condition also match.
    if (error == known) return QString::fromUtf8(words);
  }
  return QStringLiteral("系统错误 %1").arg(error.value());
}

// Why a workbook was not written, in Chinese.
QString XlsxFailureReason(const XlsxResult& done) {
  using Failure = XlsxResult::Failure;
  // kNone with ok false falls out of the switch to the system reason, or to the generic failure
  // when no system error was set.
  switch (done.failure) {
    case Failure::kNone: break;
    case Failure::kCannotCreate:
    case Failure::kCannotMove: return SystemReason(done.systemError);
    case Failure::kCannotStart: return QStringLiteral("无法开始建立工作簿");
    case Failure::kCannotAddSheet: return QStringLiteral("无法在工作簿里加入工作表");
    case Failure::kTooManyRows:
      return QStringLiteral("行数超出一张工作表能容纳的上限（表头下 1,048,575 行）");
    case Failure::kLibrary:
      return QStringLiteral("Excel 工作簿库出错（libxlsxwriter 错误 %1）").arg(done.libraryError);
  }
  return SystemReason(done.systemError);
}

ExportResult XlsxExportResult(const QString& path, const XlsxResult& done) {
  // Success carries an empty error text.
  if (done.ok) return {true, {}};
  return {false, QStringLiteral("无法写入文件 %1：%2").arg(path, XlsxFailureReason(done))};
}

// The record format a text export's suffix names (letters folded before):
// csv, or json and jsonl; none for any other.
std::optional<RecordFormat> TextFormatOf(const QString& suffix) {
  // Callers lowercase the suffix first, so "CSV" matches too.
  if (suffix == QLatin1String("csv")) return RecordFormat::kCsv;
  if (suffix == QLatin1String("json") || suffix == QLatin1String("jsonl")) return RecordFormat::kJson;
  return std::nullopt;
}

ExportResult UnsupportedType(const QString& path) {
  return {false, QStringLiteral("不支持的文件类型：%1（可导出 .xlsx、.csv、.json）").arg(path)};
}

// QSaveFile writes to a temporary file and replaces path only on commit. A short write or a failed
// commit leaves the old file and reports QSaveFile's error text.
ExportResult WriteWhole(const QString& path, const std::string& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
          static_cast<qint64>(bytes.size()) ||
      !file.commit()) {
    return {false, QStringLiteral("无法写入文件 %1：%2").arg(path, file.errorString())};
  }
  return {true, {}};
}

ExportResult ExportXlsx(const QString& path, const std::vector<BatchRecord>& records) {
  std::vector<std::string> header;
  // The workbook's header comes from BatchTableHeaders, so its columns line up with the on-screen
  // table.
  for (const QString& name : BatchTableHeaders()) header.push_back(name.toStdString());
  XlsxTableWriter writer(path.toStdString(), header, "批量查询");
  for (const BatchRecord& record : records) {
    std::vector<XlsxCell> cells;
    cells.emplace_back(BatchStatusWords(record.status).toStdString());
    for (std::size_t i = 0; i < std::size(kShownColumns); ++i) {
      const std::string_view column = kShownColumns[i];
      // The input column comes from record.input, since values does not hold it.
      const std::string text = column == "input" ? record.input : Value(record, column);
      if (static_cast<int>(i) + 1 == kTimeColumn) {
        // If publish_time_iso does not parse as a date, the loop falls through and the displayed
        // publish_time text becomes the cell.
        if (const auto when = XlsxDateTimeOfIso(Value(record, "publish_time_iso"))) {
          cells.emplace_back(*when);
          continue;
        }
      }
      cells.emplace_back(text);
    }
    // Once AddRow fails, no further rows are tried; Finish then supplies the result that gets
    // reported.
    if (!writer.AddRow(cells)) break;
  }
  return XlsxExportResult(path, writer.Finish());
}

}  // namespace

// The order must stay 状态 followed by the kShownColumns order, eight headers for one status cell
// plus seven columns.
QStringList BatchTableHeaders() {
  return {QStringLiteral("状态"),     QStringLiteral("原始ID"),   QStringLiteral("微信号"),
          QStringLiteral("昵称"),     QStringLiteral("标题"),     QStringLiteral("发布时间"),
          QStringLiteral("永久链接"), QStringLiteral("原链接")};
}

QString BatchStatusWords(LookupStatus status) {
  if (status == LookupStatus::kOk) return QStringLiteral("成功");
  // Every status other than kOk uses its StatusNotice text, converted from the code-page Text to
  // UTF-8.
  return QString::fromStdString(TextToUtf8(StatusNotice(status)));
}

// The same cells as the workbook row, but all as text: no date cell here.
QStringList BatchTableRow(const BatchRecord& record) {
  QStringList row{BatchStatusWords(record.status)};
  for (const std::string_view column : kShownColumns) {
    row << QString::fromStdString(column == "input" ? record.input : Value(record, column));
  }
  return row;
}

ExportResult ExportHistoryRecords(const QString& path, const QStringList& headers,
                                  const std::vector<history::LookupRecord>& records,
                                  const std::vector<QStringList>& rows) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("xlsx")) {
    std::vector<std::string> header;
    for (const QString& name : headers) header.push_back(name.toStdString());
    XlsxTableWriter writer(path.toStdString(), header, "历史");
    // Pairs records and rows by index and stops at the shorter list, so surplus entries in either
    // are dropped.
    for (std::size_t i = 0; i < records.size() && i < rows.size(); ++i) {
      std::vector<XlsxCell> cells;
      for (int column = 0; column < rows[i].size(); ++column) {
        if (column == 0) {
          // Column 0 is replaced by the record's checkedAt as a date cell when its RFC 3339 form
          // parses, otherwise the row's own text is kept.
          if (const auto when = XlsxDateTimeOfIso(history::Rfc3339(records[i].checkedAt))) {
            cells.emplace_back(*when);
            continue;
          }
        }
        cells.emplace_back(rows[i][column].toStdString());
      }
      if (!writer.AddRow(cells)) break;
    }
    return XlsxExportResult(path, writer.Finish());
  }
  const std::optional<RecordFormat> format = TextFormatOf(suffix);
  if (!format) return UnsupportedType(path);
  // Text exports ignore headers and rows entirely and write the history's own columns and fields
  // for each record.
  std::string bytes = FormatRowsHeader(*format, history::HistoryColumns());
  for (const history::LookupRecord& record : records) {
    bytes += FormatRow(*format, history::HistoryColumns(), history::HistoryFields(record));
  }
  return WriteWhole(path, bytes);
}

ExportResult ExportRecords(const QString& path, const std::vector<BatchRecord>& records) {
  // Lowercasing lets "A.XLSX" pick the workbook writer.
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("xlsx")) return ExportXlsx(path, records);
  const std::optional<RecordFormat> format = TextFormatOf(suffix);
  if (!format) return UnsupportedType(path);
  std::string bytes = FormatHeader(*format, BatchTool::kArticle);
  for (const BatchRecord& record : records) bytes += FormatRecord(*format, BatchTool::kArticle, record);
  return WriteWhole(path, bytes);
}

}  // namespace gavrel
