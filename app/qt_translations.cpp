#include "app/qt_translations.h"

#include <memory>
#include <string_view>

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace gavrel {
namespace {

// The edit boxes' context menu in the words our users expect. Qt's
// catalogue says 撤消 for Undo where 撤销 is the common form; the rest read
// as the catalogue has them, so the menu stays Chinese even where the
// catalogue is missing.
struct MenuWord {
  std::string_view source;  // Qt's English text, as QLineEdit and QWidgetTextControl ask
  const char* chinese;      // UTF-8
};
constexpr MenuWord kMenuWords[] = {
    {"&Undo", "撤销(&U)"},  {"&Redo", "重做(&R)"}, {"Cu&t", "剪切(&T)"},
    {"&Copy", "复制(&C)"},  {"&Paste", "粘贴(&P)"}, {"Delete", "删除"},
    {"Select All", "全选"},
};

// Answers for the context menus of single-line boxes (QLineEdit) and
// multi-line ones (QWidgetTextControl, behind QPlainTextEdit and QTextEdit);
// every other text is left to the translators installed before it.
class MenuWording final : public QTranslator {
 public:
  using QTranslator::QTranslator;

  QString translate(const char* context, const char* sourceText, const char* disambiguation,
                    int n) const override {
    Q_UNUSED(disambiguation);
    Q_UNUSED(n);
    if (context == nullptr || sourceText == nullptr) return {};
    const std::string_view where(context);
    if (where != "QLineEdit" && where != "QWidgetTextControl") return {};
    for (const MenuWord& word : kMenuWords) {
      if (word.source == sourceText) return QString::fromUtf8(word.chinese);
    }
    return {};
  }

  // Not empty, though it loads no file: an empty translator is not asked.
  bool isEmpty() const override { return false; }
};

}  // namespace

bool LoadQtTranslations(QCoreApplication& app) {
  const QString folders[] = {
      QLibraryInfo::path(QLibraryInfo::TranslationsPath),
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
  };
  bool loaded = false;
  for (const QString& folder : folders) {
    auto translator = std::make_unique<QTranslator>(&app);  // app owns it
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)) continue;
    QCoreApplication::installTranslator(translator.release());
    loaded = true;
    break;
  }
  // Installed last, so asked first; app owns it.
  QCoreApplication::installTranslator(std::make_unique<MenuWording>(&app).release());
  return loaded;
}

}  // namespace gavrel
