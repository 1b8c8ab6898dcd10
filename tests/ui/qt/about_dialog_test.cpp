// The About box on the real widgets: its links open their targets and keep
// the box, a press anywhere else closes it.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QTest>

#include "ui/qt/about_dialog.h"

namespace kavrin {
namespace {

class AboutDialogTest : public ::testing::Test {
 protected:
  AboutDialogTest() { box.show(); }

  // A click on the first characters of a link label, which are its link.
  void clickLink(int number) {
    QWidget* link = box.control(number);
    ASSERT_NE(link, nullptr);
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(4, link->height() / 2));
  }

  std::vector<Text> opened;
  AboutDialog box{nullptr, [this](TextView target) { opened.emplace_back(target); }};
};

TEST_F(AboutDialogTest, LinksOpenTheirTargetsAndKeepTheBox) {
  clickLink(kAboutUpdateLink);
  clickLink(kAboutMailLink);
  EXPECT_EQ(opened, (std::vector<Text>{u"https://kavrin.example.org", u"mailto:kavrin@example.org"}));
  EXPECT_TRUE(box.isVisible());
  EXPECT_EQ(box.control(kAboutUpdateLink)->toolTip(), "https://kavrin.example.org");
  EXPECT_TRUE(box.control(kAboutMailLink)->toolTip().isEmpty());
}

// A screen reader hears links and presses them as the mouse would.
TEST_F(AboutDialogTest, LinksAreLinksToAScreenReader) {
  QAccessibleInterface* update = QAccessible::queryAccessibleInterface(box.control(kAboutUpdateLink));
  ASSERT_NE(update, nullptr);
  EXPECT_EQ(update->role(), QAccessible::Link);
  EXPECT_EQ(update->text(QAccessible::Name), "Check for Update");
  ASSERT_NE(update->actionInterface(), nullptr);
  update->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(QTest::qWaitFor([this] { return !opened.empty(); }, 2000));
  EXPECT_EQ(opened, (std::vector<Text>{u"https://kavrin.example.org"}));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&box)->text(QAccessible::Name), "About Kavrin");
}

TEST_F(AboutDialogTest, PressesOutsideTheLinksCloseItWithOk) {
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    box.show();
    QTest::mouseClick(&box, button, {}, QPoint(5, 5));
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), 1);
  }
  box.show();
  QTest::mouseClick(box.control(1007), Qt::LeftButton, {}, QPoint(2, 2));  // the title label
  EXPECT_FALSE(box.isVisible());
  EXPECT_TRUE(opened.empty());
}

TEST_F(AboutDialogTest, EnterEndsWithOneAndEscapeWithTwo) {
  QTest::keyClick(&box, Qt::Key_Return);
  EXPECT_EQ(box.result(), 1);
  box.show();
  QTest::keyClick(&box, Qt::Key_Escape);
  EXPECT_EQ(box.result(), 2);
  EXPECT_FALSE(box.isVisible());
}

}  // namespace
}  // namespace kavrin
