// Benchmark program (not a test): starts as the real program does (the
// application, its name, version and desktop name, Qt's Chinese texts, the
// main window, which sets the program icon once it has been painted) and
// exits once the window has been painted for the first time.
#include <QApplication>

#include "app/main_window.h"
#include "app/qt_translations.h"
#include "first_paint.h"
#include "version/version.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Gavrel"));
  QApplication::setApplicationVersion(QString::fromLatin1(gavrel::kVersion));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(gavrel::kApplicationId));
  gavrel::LoadQtTranslations(app);

  gavrel::MainWindow window;
  new gavrel::benchmark::QuitAfterFirstPaint(window);
  window.show();
  return QApplication::exec();
}
