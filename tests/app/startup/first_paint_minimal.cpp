// Benchmark program (not a test): the smallest Qt 6 Widgets window program
// that shows what any Chinese window shows, one line of Chinese text and a
// button, in a window of the main window's size with a title; it exits once
// it has been painted for the first time. The yardstick the real window's
// start-up is measured against: loading the Chinese font is most of the
// cost of both.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "first_paint.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("minimal"));
  window.resize(504, 412);
  QLabel line(QStringLiteral("请输入微信文章链接"), &window);
  line.move(16, 37);
  QPushButton button(QStringLiteral("提取"), &window);
  button.setGeometry(302, 68, 180, 32);
  new gavrel::benchmark::QuitAfterFirstPaint(window);
  window.show();
  return QApplication::exec();
}
