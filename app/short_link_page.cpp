#include "app/short_link_page.h"

#include <QAbstractButton>

#include "app/tool_runner.h"
#include "lookups/lookups.h"

namespace gavrel {
namespace {

using K = ControlKind;

// Places from the tab control's top-left corner. The note above the boxes,
// in the strip between the tab bar and the boxes, is the page's status line,
// as the notes under the other pages' query boxes are.
constexpr ControlRow kRows[] = {
    {K::TransparentLabel, "透明标签18", 8, 29, 480, 18, "*转换完成后，程序将自动复制全部长链接",
     kColorHintGrey},
    {K::MultiLineEdit, "编辑框_短链接输入", 8, 50, 232, 270, "", kColorBlack},
    {K::MultiLineEdit, "编辑框_长链接结果", 256, 50, 232, 270, "", kColorBlack},
    {K::Button, "按钮_短链接转长连接", 136, 328, 216, 32, "转换", kColorBlack},
};

}  // namespace

ShortLinkPage::ShortLinkPage(QTabWidget* tabs, const PageServices& services) : TabPage(tabs) {
  Controls& ui = services.ui;
  AddControls(kRows);
  SetStatusLine("透明标签18", Control("编辑框_短链接输入"), services.runner);
  auto* run = qobject_cast<QAbstractButton*>(Control("按钮_短链接转长连接"));
  services.runner.AddRunButton(run, [&ui] { ResolveShortLinks(ui); });
}

}  // namespace gavrel
