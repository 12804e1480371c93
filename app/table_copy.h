// app/table_copy.h
//
// Copying cells out of a result table (the batch page's and the history
// page's): Ctrl+C and a 复制 context menu call the page's copy, which takes
// the selected cells as tab- and line-separated text and says what it copied.
// GUI thread only.
// Example:
//   AddCopyActions(table, this, [this] { CopySelection(); });
//   const CopiedCells cells = SelectedCells(*table);
//   if (cells.count > 0) SetClipboard(cells.text), ShowStatus(CopiedCellsStatus(cells, headers));
#pragma once

#include <functional>

#include <QString>
#include <QStringList>

class QAbstractItemView;
class QObject;

namespace gavrel {

// Makes Ctrl+C on table, and a 复制 entry in its context menu, call copy
// instead of the view's own copying. The filter and the menu live with table.
void AddCopyActions(QAbstractItemView* table, QObject* receiver, std::function<void()> copy);

struct CopiedCells {
  QString text;       // row by row, cells joined by tabs, rows by line ends
  qsizetype count = 0;  // 0: nothing selected and no current cell
  int column = -1;    // the column of the first cell
};

// The selected cells of table, or its current cell when none is selected.
[[nodiscard]] CopiedCells SelectedCells(const QAbstractItemView& table);

// "已复制<header>：<text>" for one cell (header from headers by its column),
// "已复制 N 个单元格" for more.
[[nodiscard]] QString CopiedCellsStatus(const CopiedCells& cells, const QStringList& headers);

}  // namespace gavrel
