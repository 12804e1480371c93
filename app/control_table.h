// app/control_table.h
//
// One row of a page's control table: what kind of control, its name, where
// it sits and how big it is, what it shows at first and in which colour.
// Each page keeps its rows in one static table; control_factory.h turns a
// row into a widget.
// Example: {ControlKind::Button, "按钮1", 426, 111, 56, 24, "复制", kColorBlack}
#pragma once

#include <cstdint>

#include "app/controls.h"

namespace gavrel {

enum class ControlKind {
  SingleLineEdit,    // QLineEdit
  MultiLineEdit,     // QPlainTextEdit: wraps, Enter breaks the line, no scroll bars
  Button,            // QPushButton
  TransparentLabel,  // QLabel without a background of its own
  StatusLine,        // a transparent label that shows a page's status (status_line.h)
  ImageButton,       // ImageButton: a caption or a picture, optionally a tooltip
  Table,             // QTableWidget: rows of results
};

// Places are in pixels from the top-left corner of the control's host: the
// tab control for the controls of a page, the client area otherwise. Texts
// are UTF-8 as written in our sources; colours are 0x00BBGGRR.
struct ControlRow {
  ControlKind kind;
  const char* name;
  int x, y, width, height;
  const char* text;
  std::uint32_t color;
};

// A copy button, the box of its own row, and what the box holds in words
// (for the status line: "已复制原始ID：gh_…").
struct CopyPair {
  const char* button;
  const char* box;
  const char* what;
};

}  // namespace gavrel
