#include "app/batch_export.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <string>

#include "history/atom_feed.h"
#include "history/history_rows.h"
#include "lookups/record_formats.h"
#include "lookups/xlsx_table.h"
#include "text/codepage.h"

namespace gavrel {
namespace {

// Where each value column of the article tool's records sits in values.
std::size_t ValueIndex(std::string_view column) {
  const auto& columns = BatchColumns(BatchTool::kArticle);
  const auto found = std::find(columns.begin(), columns.end(), column);
  return static_cast<std::size_t>(found - columns.begin()) - 2;  // after input and status
}

std::string Value(const BatchRecord& record, std::string_view column) {
  const std::size_t i = ValueIndex(column);
  return i < record.values.size() ? record.values[i] : std::string();
}

// The table's columns after 状态, as record columns; "input" is 原链接.
constexpr std::string_view kShownColumns[] = {"original_id", "wechat_number", "nickname", "title",
                                              "publish_time", "permanent_link", "input"};
constexpr int kTimeColumn = 5;  // 发布时间, counting 状态 as 0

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
  for (const QString& name : BatchTableHeaders()) header.push_back(name.toStdString());
  XlsxTableWriter writer(path.toStdString(), header, "批量查询");
  for (const BatchRecord& record : records) {
    std::vector<XlsxCell> cells;
    cells.emplace_back(BatchStatusWords(record.status).toStdString());
    for (std::size_t i = 0; i < std::size(kShownColumns); ++i) {
      const std::string_view column = kShownColumns[i];
      const std::string text = column == "input" ? record.input : Value(record, column);
      if (static_cast<int>(i) + 1 == kTimeColumn) {
        if (const auto when = XlsxDateTimeOfIso(Value(record, "publish_time_iso"))) {
          cells.emplace_back(*when);
          continue;
        }
      }
      cells.emplace_back(text);
    }
    if (!writer.AddRow(cells)) break;
  }
  const XlsxResult done = writer.Finish();
  if (done.ok) return {true, {}};
  return {false, QStringLiteral("无法写入文件 %1：%2")
                     .arg(path, QString::fromStdString(done.detail))};
}

}  // namespace

QStringList BatchTableHeaders() {
  return {QStringLiteral("状态"),     QStringLiteral("原始ID"),   QStringLiteral("微信号"),
          QStringLiteral("昵称"),     QStringLiteral("标题"),     QStringLiteral("发布时间"),
          QStringLiteral("永久链接"), QStringLiteral("原链接")};
}

QString BatchStatusWords(LookupStatus status) {
  if (status == LookupStatus::kOk) return QStringLiteral("成功");
  return QString::fromStdString(TextToUtf8(StatusNotice(status)));
}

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
    for (std::size_t i = 0; i < records.size() && i < rows.size(); ++i) {
      std::vector<XlsxCell> cells;
      for (int column = 0; column < rows[i].size(); ++column) {
        if (column == 0) {
          if (const auto when = XlsxDateTimeOfIso(history::Rfc3339(records[i].checkedAt))) {
            cells.emplace_back(*when);
            continue;
          }
        }
        cells.emplace_back(rows[i][column].toStdString());
      }
      if (!writer.AddRow(cells)) break;
    }
    const XlsxResult done = writer.Finish();
    if (done.ok) return {true, {}};
    return {false, QStringLiteral("无法写入文件 %1：%2")
                       .arg(path, QString::fromStdString(done.detail))};
  }
  RecordFormat format;
  if (suffix == QLatin1String("csv")) {
    format = RecordFormat::kCsv;
  } else if (suffix == QLatin1String("json") || suffix == QLatin1String("jsonl")) {
    format = RecordFormat::kJson;
  } else {
    return {false, QStringLiteral("不支持的文件类型：%1（可导出 .xlsx、.csv、.json）").arg(path)};
  }
  std::string bytes = FormatRowsHeader(format, history::HistoryColumns());
  for (const history::LookupRecord& record : records) {
    bytes += FormatRow(format, history::HistoryColumns(), history::HistoryFields(record));
  }
  return WriteWhole(path, bytes);
}

ExportResult ExportRecords(const QString& path, const std::vector<BatchRecord>& records) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("xlsx")) return ExportXlsx(path, records);
  RecordFormat format;
  if (suffix == QLatin1String("csv")) {
    format = RecordFormat::kCsv;
  } else if (suffix == QLatin1String("json") || suffix == QLatin1String("jsonl")) {
    format = RecordFormat::kJson;
  } else {
    return {false, QStringLiteral("不支持的文件类型：%1（可导出 .xlsx、.csv、.json）").arg(path)};
  }
  std::string bytes = FormatHeader(format, BatchTool::kArticle);
  for (const BatchRecord& record : records) bytes += FormatRecord(format, BatchTool::kArticle, record);
  return WriteWhole(path, bytes);
}

}  // namespace gavrel
