// app/batch_export.h
//
// The batch page's table and its exports. A row of the table is made from
// one record of the article tool (lookups/batch_record.h): 状态 in words,
// 原始ID, 微信号, 昵称, 标题, 发布时间, 永久链接 and 原链接 (the input as
// given). Exports of the records, by the file's extension:
//   .xlsx  the table as it shows, through lookups/xlsx_table.h: real cells,
//          text as text, 发布时间 a date cell (China time, as pages give it);
//   .csv   as gavrel-cli writes it: every column, UTF-8 with a byte order
//          mark, RFC 4180 quoting, formula-like values guarded;
//   .json  as gavrel-cli's JSON lines: one object per record and line.
// Any other extension is refused. A file is written whole or not at all:
// the old file under the name stays until the new one is complete.
// Example: ExportRecords("/tmp/a.xlsx", records) -> {.ok = true}
//
// Threads: any; pure apart from the file written.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "history/history_store.h"
#include "lookups/batch_record.h"

namespace gavrel {

// The table's column headers, left to right.
[[nodiscard]] QStringList BatchTableHeaders();
// A record's cells under those headers.
[[nodiscard]] QStringList BatchTableRow(const BatchRecord& record);
// The status in words: "成功" for kOk, else the status notice ("网络连接失败",
// "该文章已被发布者删除", "已取消", ...).
[[nodiscard]] QString BatchStatusWords(LookupStatus status);

struct ExportResult {
  bool ok = false;
  QString error;  // why not, in words for people
};

[[nodiscard]] ExportResult ExportRecords(const QString& path,
                                         const std::vector<BatchRecord>& records);

// The 历史 page's records (history/history_store.h), by the file's
// extension, whole or not at all as above:
//   .xlsx  the page's table (headers, then the cells as shown), 查询时间 a
//          date cell in UTC, as gavrel-cli's history workbook has it;
//   .csv, .json  as gavrel-cli's `history` writes them: the history's
//          columns (history/history_rows.h), checked_at in RFC 3339 UTC.
// headers and rows: the page's table headers and each record's cells.
[[nodiscard]] ExportResult ExportHistoryRecords(const QString& path, const QStringList& headers,
                                                const std::vector<history::LookupRecord>& records,
                                                const std::vector<QStringList>& rows);

}  // namespace gavrel
