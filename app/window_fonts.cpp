#include "app/window_fonts.h"

#include <QApplication>
#include <QStringList>

namespace gavrel {

QFont SongTypeFont() {
  QFont font;
  font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("NSimSun"),
                    QStringLiteral("Microsoft YaHei"), QStringLiteral("Noto Sans CJK SC")});
  font.setPixelSize(12);
  font.setWeight(QFont::Normal);
  return font;
}

QFont DefaultControlFont() {
  QFont font = QApplication::font();
  // The default face may lack Chinese glyphs; fontconfig and Windows fall
  // back per glyph, but naming CJK faces next keeps the fallback predictable:
  // Windows' own Chinese interface face, then the common Linux one.
  QStringList families = font.families();
  if (families.isEmpty()) families << font.family();
  families << QStringLiteral("Microsoft YaHei") << QStringLiteral("Noto Sans CJK SC");
  font.setFamilies(families);
  font.setPixelSize(12);
  font.setWeight(QFont::Normal);
  return font;
}

}  // namespace gavrel
