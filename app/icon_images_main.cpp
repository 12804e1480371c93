// Saves the program icon as PNG files for installing into the hicolor icon
// theme, drawn by the same code as the window's icon:
//   gavrel_icon_images <folder> <side>...  ->  <folder>/<side>.png for each side
// Exit status 0 when every file was written, 1 when one could not be, 2 for
// a bad command line. Needs no display.
#include <charconv>
#include <cstdio>
#include <string_view>

#include <QDir>
#include <QImage>
#include <QString>

#include "app/artwork.h"

namespace {

// A side from 1 to 1024 pixels, written as plain decimal digits; 0 otherwise.
int ReadSide(std::string_view text) {
  int side = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), side);
  if (error != std::errc() || end != text.data() + text.size() || side < 1 || side > 1024) return 0;
  return side;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: gavrel_icon_images <folder> <side>...\n", stderr);
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(folder.path())) {
    std::fprintf(stderr, "gavrel_icon_images: cannot make %s\n", argv[1]);
    return 1;
  }
  for (int i = 2; i < argc; ++i) {
    const int side = ReadSide(argv[i]);
    if (side == 0) {
      std::fprintf(stderr, "gavrel_icon_images: '%s' is not a side from 1 to 1024\n", argv[i]);
      return 2;
    }
    const QString path = folder.filePath(QStringLiteral("%1.png").arg(side));
    if (!gavrel::ProgramIconImage(side).save(path, "PNG")) {
      std::fprintf(stderr, "gavrel_icon_images: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
