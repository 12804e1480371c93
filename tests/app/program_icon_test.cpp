// The installed icon comes from two drawings of one picture: the PNG sizes
// from the window's own icon code, the scalable one from
// packaging/program-icon.svg. These tests keep the two the same picture.
#include <cstdlib>

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPainter>
#include <QSvgRenderer>
#include <gtest/gtest.h>

#include "app/artwork.h"

namespace {

// The share of pixels where any channel of the two pictures differs by more
// than `tolerance` (0 to 255).
double ShareDiffering(const QImage& a, const QImage& b, int tolerance) {
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  int differing = 0;
  for (int row = 0; row < x.height(); ++row) {
    for (int col = 0; col < x.width(); ++col) {
      const QRgb p = x.pixel(col, row);
      const QRgb q = y.pixel(col, row);
      if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
          std::abs(qBlue(p) - qBlue(q)) > tolerance ||
          std::abs(qAlpha(p) - qAlpha(q)) > tolerance) {
        ++differing;
      }
    }
  }
  return static_cast<double>(differing) / (x.width() * x.height());
}

QImage RenderSvg(int side) {
  QSvgRenderer svg(QStringLiteral(GAVREL_ICON_SVG));
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  if (!svg.isValid()) return image;
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  svg.render(&painter);
  return image;
}

TEST(ProgramIcon, DrawnAtEveryInstalledSize) {
  for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(side);
    const QImage icon = gavrel::ProgramIconImage(side);
    EXPECT_EQ(icon.size(), QSize(side, side));
    // Transparent outside the rounded corner, opaque green in the middle
    // of the top edge.
    EXPECT_LT(qAlpha(icon.pixel(0, 0)), 32);
    EXPECT_EQ(qAlpha(icon.pixel(side / 2, 0)), 255);
  }
}

// The window's icon at sizes between and beyond the installed ones is
// drawn at that size, not scaled from a neighbour: every pixel is the
// drawing's own at that size (a scaled one blurs the one-pixel edge of the
// rounded square).
TEST(ProgramIcon, EverySizeIsDrawnAtThatSize) {
  int argc = 3;
  char name[] = "program_icon_test";
  char option[] = "-platform";
  char platform[] = "offscreen";
  char* argv[] = {name, option, platform, nullptr};
  const QGuiApplication app(argc, argv);
  const QIcon icon = gavrel::ProgramIcon();
  for (int side : {20, 40, 100, 512}) {
    SCOPED_TRACE(side);
    const QPixmap pixmap = icon.pixmap(QSize(side, side));
    ASSERT_EQ(pixmap.size(), QSize(side, side));
    EXPECT_EQ(ShareDiffering(pixmap.toImage(), gavrel::ProgramIconImage(side), 0), 0.0);
  }
  // Not square: the square drawing of the smaller side, centred.
  const QImage wide = icon.pixmap(QSize(48, 32)).toImage();
  ASSERT_EQ(wide.size(), QSize(48, 32));
  EXPECT_EQ(ShareDiffering(wide.copy(8, 0, 32, 32), gavrel::ProgramIconImage(32), 0), 0.0);
  EXPECT_EQ(qAlpha(wide.pixel(2, 16)), 0);
}

TEST(ProgramIcon, ScalablePictureMatchesTheDrawing) {
  const QSvgRenderer svg(QStringLiteral(GAVREL_ICON_SVG));
  ASSERT_TRUE(svg.isValid()) << GAVREL_ICON_SVG;
  EXPECT_EQ(svg.defaultSize(), QSize(256, 256));
  // Both go through Qt's painter and match to the pixel today; the margin
  // lets edges be smoothed a little differently. A shape moved or resized
  // by a few pixels at 256 (a magnifier handle 12 px shorter, a ring 3 px
  // to the side) or a clearly different colour differs over 0.3% or more.
  for (int side : {48, 256}) {
    SCOPED_TRACE(side);
    EXPECT_LT(ShareDiffering(RenderSvg(side), gavrel::ProgramIconImage(side), 48), 0.001);
  }
}

}  // namespace
