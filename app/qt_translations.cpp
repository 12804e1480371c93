#include "app/qt_translations.h"

#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace gavrel {

bool LoadQtTranslations(QCoreApplication& app) {
  const QString folders[] = {
      QLibraryInfo::path(QLibraryInfo::TranslationsPath),
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
  };
  for (const QString& folder : folders) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)) continue;
    translator->setParent(&app);  // app owns it from here on
    QCoreApplication::installTranslator(translator.release());
    return true;
  }
  return false;
}

}  // namespace gavrel
