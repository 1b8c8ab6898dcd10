// The balloon's placement: wherever its point lies on the screen, the stem
// ends exactly there and the whole balloon stays on the screen.

#include <gtest/gtest.h>

#include <cstdlib>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QToolTip>

#include "ui/qt/balloon_widget.h"

namespace kavrin {
namespace {

class BalloonWidgetTest : public ::testing::Test {
 protected:
  BalloonWidgetTest() { owner.setGeometry(area.adjusted(50, 50, -50, -50)); }

  // The balloon at a point given relative to the screen's corners.
  BalloonWidget* balloonAt(QPoint point, const QString& text = "Type a number from 0 to 9.") {
    auto* balloon = new BalloonWidget(&owner, BalloonIcon::Warning, "Start From Error", text, point);
    balloon->show();
    return balloon;
  }

  QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget owner;
};

TEST_F(BalloonWidgetTest, StemEndsAtThePointAndTheBalloonStaysOnTheScreen) {
  struct Case {
    const char* name;
    QPoint point;
    bool below;
  };
  const Case cases[] = {
      {"middle", area.center(), true},
      {"top-left corner", area.topLeft() + QPoint(2, 2), true},
      {"right edge", QPoint(area.right() - 3, area.center().y()), true},
      {"bottom edge", QPoint(area.center().x(), area.bottom() - 5), false},
      {"bottom-right corner", area.bottomRight() - QPoint(1, 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BalloonWidget* balloon = balloonAt(c.point);
    EXPECT_EQ(balloon->stemPoint(), c.point);
    EXPECT_EQ(balloon->opensBelow(), c.below);
    EXPECT_TRUE(area.contains(balloon->frameGeometry())) << balloon->frameGeometry().x() << ","
                                                         << balloon->frameGeometry().y();
    // The stem is drawn: its point belongs to the balloon's shape.
    EXPECT_TRUE(balloon->mask().contains(balloon->mapFromGlobal(c.point)));
    delete balloon;
  }
}

TEST_F(BalloonWidgetTest, LongTextsWrapAndLineBreaksStartNewLines) {
  BalloonWidget* oneLine = balloonAt(area.topLeft(), "short");
  BalloonWidget* twoLines = balloonAt(area.topLeft(), "short\nshort");
  EXPECT_GT(twoLines->height(), oneLine->height());

  QString longText;
  for (int i = 0; i < 60; ++i) longText += "word ";
  BalloonWidget* wrapped = balloonAt(area.topLeft(), longText);
  EXPECT_LT(wrapped->width(), BalloonWidget::kMaxTextWidth + 60);
  const int lineHeight = twoLines->height() - oneLine->height();
  EXPECT_GT(wrapped->height(), oneLine->height() + 3 * lineHeight);
}

// The rightmost column of ink in the balloon's body, apart from its outline:
// rows that the outline crosses from side to side are left out, and so are
// the rounded corners.
int rightmostInk(BalloonWidget& balloon) {
  const QImage image = balloon.grab().toImage();
  const QColor base = balloon.palette().color(QPalette::ToolTipBase);
  const auto ink = [&](int x, int y) {
    const QColor c = image.pixelColor(x, y);
    return std::abs(c.red() - base.red()) + std::abs(c.green() - base.green()) + std::abs(c.blue() - base.blue()) > 150;
  };
  const int first = 4;
  const int last = image.width() - 12;
  int rightmost = -1;
  for (int y = 0; y < image.height(); ++y) {
    int count = 0;
    for (int x = first; x <= last; ++x) count += ink(x, y) ? 1 : 0;
    if (count > (last - first) / 2) continue;
    for (int x = last; x > rightmost; --x)
      if (ink(x, y)) rightmost = x;
  }
  return rightmost;
}

// Code 7 lists its expressions after tabs: a tab moves on to the next stop,
// every eight average characters, in the balloon's size and in its painting.
TEST_F(BalloonWidgetTest, TabsMoveOnToTheNextStop) {
  const int stop = 8 * QFontMetrics(QToolTip::font()).averageCharWidth();
  ASSERT_GT(stop, 0);
  // Text alone: a title would put ink of its own at the top.
  auto* tabbed = new BalloonWidget(&owner, BalloonIcon::None, "", "x\t\t\tx", area.center());
  auto* spaced = new BalloonWidget(&owner, BalloonIcon::None, "", "x   x", area.center());
  EXPECT_GE(tabbed->width() - spaced->width(), 2 * stop);
  EXPECT_GE(rightmostInk(*tabbed), 3 * stop);
  EXPECT_LT(rightmostInk(*spaced), 2 * stop);
  delete tabbed;
  delete spaced;
}

TEST_F(BalloonWidgetTest, AClickClosesAndDeletesIt) {
  QPointer<BalloonWidget> balloon = balloonAt(area.center());
  QTest::mouseClick(balloon, Qt::LeftButton, {}, QPoint(balloon->width() / 2, balloon->height() / 2));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(balloon);
}

}  // namespace
}  // namespace kavrin
