// Benchmark program (not a test): the smallest Qt 6 Widgets window program,
// a plain window of the main window's size with a title, which exits once
// it has been painted for the first time. The yardstick the real window's
// start-up is measured against.
#include <QApplication>
#include <QWidget>

#include "first_paint.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("minimal"));
  window.resize(504, 412);
  new gavrel::benchmark::QuitAfterFirstPaint(window);
  window.show();
  return QApplication::exec();
}
