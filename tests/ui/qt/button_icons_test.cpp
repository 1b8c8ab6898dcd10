// The pictures come from the built-in resources and really draw: a missing
// resource, a broken SVG or a missing svg plugin all give empty pixmaps.

#include <gtest/gtest.h>

#include <QImage>

#include "ui/control_numbers.h"
#include "ui/dialog_template.h"
#include "ui/qt/button_icons.h"

namespace kavrin {
namespace {

// Whether any pixel of the picture is not fully transparent.
bool drawsSomething(const QPixmap& pixmap) {
  const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) return true;
  return false;
}

TEST(ButtonIcons, EveryIconButtonDrawsItsPictureAtSmallAndLargeSizes) {
  for (const ButtonPicture& picture : buttonPictures()) {
    const QIcon icon = iconForControl(picture.control);
    ASSERT_FALSE(icon.isNull()) << picture.control;
    for (int size : {16, 48}) {
      const QPixmap pixmap = icon.pixmap(size, size);
      EXPECT_EQ(pixmap.size(), QSize(size, size)) << picture.resource;
      EXPECT_TRUE(drawsSomething(pixmap)) << picture.resource << " at " << size;
    }
  }
}

// The main window's template marks its icon buttons; the pictures must match
// those marks one for one.
TEST(ButtonIcons, ExactlyTheButtonsMarkedForAPictureHaveOne) {
  const std::map<int, QIcon> icons = buttonIcons();
  for (const ControlTemplate& c : mainDialogTemplate().controls) {
    if (c.number == kNoNumber) continue;
    EXPECT_EQ(icons.count(c.number) == 1, c.icon != ButtonIcon::None) << c.number;
  }
  for (const auto& [number, icon] : icons) EXPECT_NE(mainDialogTemplate().find(number), nullptr) << number;
}

TEST(ButtonIcons, TopShowsAnotherPinWhileChecked) {
  const QIcon icon = iconForControl(kTopCheck);
  const QImage off = icon.pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off).toImage();
  const QImage on = icon.pixmap(QSize(16, 16), QIcon::Normal, QIcon::On).toImage();
  EXPECT_TRUE(drawsSomething(QPixmap::fromImage(on)));
  EXPECT_NE(off, on);
}

TEST(ButtonIcons, WindowIconAndAboutPictureDraw) {
  EXPECT_TRUE(drawsSomething(windowIcon().pixmap(16, 16)));
  EXPECT_TRUE(drawsSomething(windowIcon().pixmap(48, 48)));
  const QPixmap face = aboutPicture();
  EXPECT_EQ(face.size(), QSize(107, 98));
  EXPECT_TRUE(drawsSomething(face));
}

}  // namespace
}  // namespace kavrin
