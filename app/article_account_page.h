// app/article_account_page.h
//
// Page 1, "查询公众号id": the article-link lookup. Its query box clears on
// every focus it gains and takes its hint back when left empty; 按钮_提取公众号ID,
// or Enter in the query box, runs the lookup on the window's tool runner
// (run_article_lookup.h says what the run does with the boxes); the note
// 透明标签1 is the page's status line; 按钮1 to 按钮6 and 按钮13 copy the box of
// their row.
// Example: tabs->addTab(new ArticleAccountPage(tabs, services), "查询公众号id");
#pragma once

#include "app/tab_page.h"

class QAbstractButton;

namespace gavrel {

class ArticleAccountPage final : public TabPage {
 public:
  ArticleAccountPage(QTabWidget* tabs, const PageServices& services);

 private:
  void MakeControls() override;
  void Start(QAbstractButton* run);

  PageServices services_;
};

}  // namespace gavrel
