// app/table_copy.cpp
#include "app/table_copy.h"

#include <algorithm>
#include <utility>

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>

namespace gavrel {
namespace {

// The table sends Ctrl+C here instead of copying on its own.
class CopyKeyFilter final : public QObject {
 public:
  CopyKeyFilter(QObject* parent, std::function<void()> copy)
      : QObject(parent), copy_(std::move(copy)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
      copy_();
      // Consuming the key press keeps the view from running its own copy; other events pass
      // through unchanged.
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> copy_;
};

}  // namespace

void AddCopyActions(QAbstractItemView* table, QObject* receiver, std::function<void()> copy) {
  table->setContextMenuPolicy(Qt::CustomContextMenu);
  // The filter's parent is table, so the filter is deleted with it.
  table->installEventFilter(new CopyKeyFilter(table, copy));
  // The connection ends when receiver is destroyed, and the menu action runs copy in receiver's
  // context.
  QObject::connect(table, &QWidget::customContextMenuRequested, receiver,
                   [table, receiver, copy](const QPoint& at) {
                     // The menu lives on the stack; exec blocks until the user picks the entry or
                     // dismisses the menu.
                     QMenu menu(table);
                     menu.addAction(QStringLiteral("复制"), receiver, copy);
                     menu.exec(table->viewport()->mapToGlobal(at));
                   });
}

CopiedCells SelectedCells(const QAbstractItemView& table) {
  QModelIndexList cells = table.selectionModel()->selectedIndexes();
  // With no selection, the current cell, if valid, is copied on its own.
  if (cells.isEmpty() && table.currentIndex().isValid()) cells << table.currentIndex();
  if (cells.isEmpty()) return {};
  std::sort(cells.begin(), cells.end());  // row by row, left to right
  // count is the number of cells, and column is the first cell's column after sorting.
  CopiedCells copied{.text = {}, .count = cells.size(), .column = cells.front().column()};
  int row = cells.front().row();
  for (qsizetype i = 0; i < cells.size(); ++i) {
    // A tab separates cells in one row and a line end starts a new row. For example, cells (0,0),
    // (0,1) and (1,0) give "a\tb\nc".
    if (i > 0) copied.text += cells[i].row() != row ? QStringLiteral("\n") : QStringLiteral("\t");
    row = cells[i].row();
    copied.text += cells[i].data().toString();
  }
  return copied;
}

QString CopiedCellsStatus(const CopiedCells& cells, const QStringList& headers) {
  if (cells.count == 1) {
    // headers.value gives an empty header for a column outside the list.
    return QStringLiteral("已复制%1：%2").arg(headers.value(cells.column), cells.text);
  }
  return QStringLiteral("已复制 %1 个单元格").arg(cells.count);
}

}  // namespace gavrel
