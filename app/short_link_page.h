// app/short_link_page.h
//
// Page 3, "短链接转长连接": two multi-line boxes side by side, the text holding
// short links on the left and the list of permanent links on the right, the
// note above them, 透明标签18, as the page's status line, and
// 按钮_短链接转长连接, which runs the conversion on the window's tool runner
// (run_short_links.h says what the run does with the boxes).
// Example: tabs->addTab(new ShortLinkPage(tabs, services), "短链接转长连接");
#pragma once

#include "app/tab_page.h"

class QAbstractButton;

namespace gavrel {

class ShortLinkPage final : public TabPage {
 public:
  ShortLinkPage(QTabWidget* tabs, const PageServices& services);

 private:
  void MakeControls() override;
  void Start(QAbstractButton* run);

  PageServices services_;
};

}  // namespace gavrel
