#include "app/main_window.h"

#include <string>
#include <vector>

#include <QApplication>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QSettings>
#include <QMimeData>
#include <QUrl>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include "app/article_account_page.h"
#include "app/batch_page.h"
#include "app/history_page.h"
#include "app/lookup_history.h"
#include "app/settings_dialog.h"
#include "app/artwork.h"
#include "app/control_factory.h"
#include "app/image_button.h"
#include "app/latest_article_page.h"
#include "app/open_address.h"
#include "app/project_links.h"
#include "app/resize_rule.h"
#include "app/run_short_links.h"
#include "app/short_link_page.h"
#include "app/widget_text.h"
#include "app/window_keys.h"
#include "app/window_fonts.h"
#include "http/http.h"
#include "text/codepage.h"

namespace gavrel {
namespace {

struct LinkButtonRow {
  ControlRow row;
  const char* tooltip;
  const char* address;
  bool songTypeFont;
};

// Places in the client area, under the tab control; visible on every page.
constexpr LinkButtonRow kLinkButtons[] = {
    {{ControlKind::ImageButton, "超级按钮3", 19, 375, 104, 32, "检查更新", kColorBlack},
     "",
     kUpdatePageAddress,
     false},
    {{ControlKind::ImageButton, "超级按钮1", 199, 379, 77, 22, "", kColorBlack},
     "反馈问题",
     kChatAddress,
     true},
    {{ControlKind::ImageButton, "超级按钮2", 352, 377, 110, 27, kPressButtonCaption, kColorBlack},
     kPressButtonTooltip,
     kPressSiteAddress,
     true},
};

// The gear at the end of the bottom row: the 设置 dialog. Its caption names
// it; it shows the gear drawn as a path, about as large as the caption's
// character would be.
constexpr ControlRow kSettingsButton = {ControlKind::ImageButton, "按钮_设置", 468, 377, 30, 27,
                                        "\u2699", kColorBlack};
constexpr qreal kGearSide = 15;

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      ui_(this),
      history_(std::make_unique<LookupHistory>()),
      runner_(this) {
  setWindowTitle(QString::fromStdString(WindowCaption()));
  setMinimumSize(kClientWidth, kClientHeight);
  resize(kClientWidth, kClientHeight);
  setFont(DefaultControlFont());
  UseButtonFace();
  setAutoFillBackground(true);
  setAcceptDrops(true);

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("高级选择夹"));
  RememberPlace(tabs_, QRect(0, 0, kTabsWidth, kTabsHeight), kStretchWidth | kStretchHeight);
  tabs_->setFocusPolicy(Qt::NoFocus);
  tabs_->tabBar()->setFocusPolicy(Qt::NoFocus);
  tabs_->tabBar()->setFont(SongTypeFont());
  tabs_->setUsesScrollButtons(false);

  const PageServices services{ui_, runner_, fetch_, *history_};
  batch_ = new BatchPage(tabs_, services);
  historyPage_ = new HistoryPage(tabs_, services);
  pages_ = {new ArticleAccountPage(tabs_, services), new LatestArticlePage(tabs_, services),
            new ShortLinkPage(tabs_, services), batch_, historyPage_};
  tabs_->addTab(pages_[0], QStringLiteral("查询公众号id"));
  tabs_->addTab(pages_[1], QStringLiteral("搜索订阅号最新文章"));
  tabs_->addTab(pages_[2], QStringLiteral("短链接转长连接"));
  tabs_->addTab(pages_[3], QStringLiteral("批量查询"));
  tabs_->addTab(pages_[4], QStringLiteral("历史"));
  tabs_->setCurrentIndex(0);
  pages_[0]->Build();
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int current) {
    if (auto* page = dynamic_cast<TabPage*>(tabs_->widget(current)); page && !page->Built()) {
      page->Build();
      SetTabOrder();
    }
    for (int i = 0; i < static_cast<int>(pages_.size()); ++i) {
      pages_[static_cast<std::size_t>(i)]->SetControlsVisible(i == current);
    }
  });
  // A control asked for by name before its page is built builds it.
  ui_.SetMakeMissing([this] { BuildToolPages(); });
  finishStartUp_.setSingleShot(true);
  connect(&finishStartUp_, &QTimer::timeout, this, [this] { FinishStartUp(); });

  AddLinkButtons();
  SetTabOrder();
  CentreOnPrimaryScreen();
  new WindowKeys(this, [this](int step) { StepPage(step); }, [this] { close(); });

  // The window's created event: with the focus on the note, no edit box
  // holds it when the window first shows, so both hints stay.
  ui_.FocusControl("透明标签1");

  // A record kept on a run's thread: the 历史 page reads the file again
  // on the window's thread (the run's thread is joined before the page goes).
  history_->SetOnKept([page = historyPage_] {
    QMetaObject::invokeMethod(page, [page] { page->HistoryChanged(); }, Qt::QueuedConnection);
  });
}

void MainWindow::BuildToolPages() {
  bool built = false;
  for (std::size_t i = 1; i < kToolPages; ++i) {
    if (pages_[i]->Built()) continue;
    pages_[i]->Build();
    built = true;
  }
  if (built) SetTabOrder();
}

void MainWindow::FinishStartUp() {
  if (startUpFinished_) return;
  startUpFinished_ = true;
  finishStartUp_.stop();
  BuildToolPages();
  // The icon of the application: of this window and of every dialog and
  // notice it opens. Drawn at four sizes for the window system.
  QApplication::setWindowIcon(ProgramIcon());
  engineWarmUp_ = std::jthread([] { static_cast<void>(WarmUpWebVisits()); });
}

void MainWindow::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (startUpFinished_ || firstPainted_) return;
  firstPainted_ = true;
  // Once the events of this frame are handled (it is drawn and sent to the
  // screen), a zero-interval timer: it fires when the event loop is next
  // idle, so the user's first input and the frame come first.
  finishStartUp_.stop();
  QMetaObject::invokeMethod(
      this, [this] { finishStartUp_.start(0); }, Qt::QueuedConnection);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitToHost(this, QSize(kClientWidth, kClientHeight));
  FitToHost(tabs_, QSize(kTabsWidth, kTabsHeight));
}

MainWindow::~MainWindow() {
  runner_.Abandon();
  history_->SetOnKept({});
  const auto children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* child : children) delete child;
}

void MainWindow::AddLinkButtons() {
  for (const LinkButtonRow& link : kLinkButtons) {
    auto* button = static_cast<ImageButton*>(MakeControl(link.row, this));
    if (link.songTypeFont) button->setFont(SongTypeFont());
    if (*link.tooltip != '\0') button->setToolTip(QString::fromUtf8(link.tooltip));
    const std::string address = link.address;
    connect(button, &ImageButton::clicked, this,
            [address] { OpenAddress(Utf8ToText(address)); });
  }
  auto* gear = static_cast<ImageButton*>(MakeControl(kSettingsButton, this));
  gear->setToolTip(QStringLiteral("设置"));
  gear->setSymbol(GearSymbol(), kGearSide);
  connect(gear, &ImageButton::clicked, this, [this] { OpenSettings(); });
  if (auto* feedback = findChild<ImageButton*>(QStringLiteral("超级按钮1"))) {
    feedback->setPictureSource([](qreal ratio) { return FeedbackPicture(ratio); });
  }
}

void MainWindow::SetTabOrder() {
  std::vector<QWidget*> chain;
  for (const TabPage* page : pages_) {
    const std::vector<QWidget*> pageChain = page->TabChain();
    chain.insert(chain.end(), pageChain.begin(), pageChain.end());
  }
  for (const LinkButtonRow& link : kLinkButtons) {
    if (auto* button = findChild<QWidget*>(QString::fromUtf8(link.row.name))) chain.push_back(button);
  }
  if (auto* gear = findChild<QWidget*>(QString::fromUtf8(kSettingsButton.name))) chain.push_back(gear);
  // The Tab key skips the controls of hidden pages and those that take no
  // focus. The status lines at the head of each page's chain take none, but
  // the window gives the focus to page 1's when it opens, so Tab must go on
  // from there to the query box; setTabOrder links only widgets that take
  // focus, so they take it for as long as the chain is built.
  std::vector<QWidget*> noFocus;
  for (QWidget* widget : chain) {
    if (widget->focusPolicy() != Qt::NoFocus) continue;
    noFocus.push_back(widget);
    widget->setFocusPolicy(Qt::ClickFocus);
  }
  for (std::size_t i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
  for (QWidget* widget : noFocus) widget->setFocusPolicy(Qt::NoFocus);
}

void MainWindow::CentreOnPrimaryScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  // The outer size counts the frame where the platform already knows it;
  // move() places the frame's top-left corner.
  const QRect area = screen->geometry();
  const QSize outer = frameGeometry().size();
  move(area.x() + (area.width() - outer.width()) / 2,
       area.y() + (area.height() - outer.height()) / 2);
}

void MainWindow::showEvent(QShowEvent* event) {
  if (!shownBefore_) {
    shownBefore_ = true;
    CentreOnPrimaryScreen();
    // A window that is shown but never painted (minimised at once) finishes
    // its start-up all the same.
    if (!firstPainted_) finishStartUp_.start(kFinishStartUpLatestMs);
  }
  QWidget::showEvent(event);
}

void MainWindow::UseButtonFace() {
  const QColor face = QApplication::palette(this).color(QPalette::Button);
  if (palette().color(QPalette::Window) == face && testAttribute(Qt::WA_SetPalette)) return;
  QPalette window = palette();
  window.setColor(QPalette::Window, face);
  setPalette(window);
}

void MainWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  const bool themeChanged = event->type() == QEvent::ApplicationPaletteChange ||
                            event->type() == QEvent::PaletteChange;
  if (!themeChanged || themeRefreshQueued_) return;
  // Once every widget has taken the new palette: the face, then the text
  // colours worked out against the new backgrounds.
  themeRefreshQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        UseButtonFace();
        RefreshTextColors(this);
        themeRefreshQueued_ = false;
      },
      Qt::QueuedConnection);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  runner_.Abandon();
  QWidget::closeEvent(event);
}

void MainWindow::SetFetchSettings(const FetchSettings& settings) {
  fetch_ = settings;
  fetch_.sogouCookies = &sogouCookies_;
}

void MainWindow::UseToolSettings(const ToolSettings& values) {
  toolSettings_ = values;
  ApplyToolSettings(values, fetch_);
  history_->SetEnabled(values.keepHistory);
}

SettingsDialog* MainWindow::OpenSettings() {
  auto* dialog = new SettingsDialog(toolSettings_, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::accepted, this, [this, dialog] {
    UseToolSettings(dialog->Values());
    QSettings settings;
    SaveToolSettings(settings, toolSettings_);
  });
  dialog->open();
  return dialog;
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addAction(QStringLiteral("设置…"), this, [this] { OpenSettings(); });
  menu.exec(event->globalPos());
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (!urls.isEmpty() && urls.front().isLocalFile()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.front().isLocalFile()) return;
  tabs_->setCurrentWidget(batch_);
  batch_->LoadFile(urls.front().toLocalFile());
  event->acceptProposedAction();
}

void MainWindow::StepPage(int step) {
  const int count = tabs_->count();
  if (count == 0) return;
  const int next = ((tabs_->currentIndex() + step) % count + count) % count;
  tabs_->setCurrentIndex(next);
  if (auto* page = dynamic_cast<TabPage*>(tabs_->widget(next))) page->FocusStart();
}

bool MainWindow::HoldsUncopiedResult() const {
  const auto copied = [this](const QString& text) { return ui_.WasCopied(text); };
  for (int i = 0; i < tabs_->count(); ++i) {
    const auto* page = dynamic_cast<const TabPage*>(tabs_->widget(i));
    if (page != nullptr && page->HoldsUncopiedResult(copied)) return true;
  }
  return false;
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  // Reaches the window only when the focused control did not take the key.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    if (runner_.Busy()) {
      runner_.Cancel();
    } else if (runner_.CancelledWithin(kEscapeAfterCancelMs)) {
      // A second press meant for the run that just ended: it stays.
    } else if (HoldsUncopiedResult()) {
      if (auto* page = dynamic_cast<TabPage*>(tabs_->currentWidget())) {
        page->ShowStatus(QString::fromUtf8(kUncopiedResultsNotice), StatusKind::kNote);
      }
    } else {
      close();
    }
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace gavrel
