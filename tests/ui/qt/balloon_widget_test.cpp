// The balloon's placement: wherever its point lies on the screen, the stem
// ends exactly there and the whole balloon stays on the screen.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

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

TEST_F(BalloonWidgetTest, AClickClosesAndDeletesIt) {
  QPointer<BalloonWidget> balloon = balloonAt(area.center());
  QTest::mouseClick(balloon, Qt::LeftButton, {}, QPoint(balloon->width() / 2, balloon->height() / 2));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(balloon);
}

}  // namespace
}  // namespace kavrin
