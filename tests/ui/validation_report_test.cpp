/*
 * Tests that the error-code table matches a list of user-facing rows written out independently,
 * and that showValidationError renders each code through a fake window kit, which records every
 * balloon and message box it is asked to show. Balloon rows must produce exactly one balloon on
 * the row's control. The no-items code must produce a message box and no balloon. Codes missing
 * from the table must still produce a balloon.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fakes/scripted_window_kit.h"
#include "naming/control_numbers.h"
#include "naming/error_codes.h"
#include "ui/validation_report.h"

namespace kavrin {
namespace {

using testing::ScriptedWindowKit;

// Mirrors the fields of ErrorCodeRow, but holds TextView so expected and actual text compare by
// content. Rows must stay in the table's order, because the first test compares them by index.
struct Row {
  std::int32_t code;
  int control;
  ReportShape shape;
  BalloonIcon icon;
  ReportTitle titleKind;
  TextView title;
  TextView text;
};

// Short aliases keep most table rows on one line.
constexpr auto B = ReportShape::Balloon;
constexpr auto W = BalloonIcon::Warning;
constexpr auto E = BalloonIcon::Error;
constexpr auto Fixed = ReportTitle::Fixed;
constexpr auto Detail = ReportTitle::Detail;

// The texts are what the user reads, so they are the behaviour: every one is
// written out here independently of the table.
const Row kExpected[] = {
    {1, 1039, B, W, Detail, u"", u"You can not use any of the following characters:   \\ / : * ? \" < > |"},
    {2, 1043, B, W, Detail, u"", u"You can only type numbers here."},
    {3, kMainWindow, ReportShape::MessageBox, W, Fixed, u"Kavrin", u"No Item has been found!"},
    {6, 1041, B, W, Fixed, u"Set Format", u"Error #6 You must set a format text!"},
    {7, 1041, B, E, Fixed, u"Check Format...",
     u"Format error, you just can use the flawing expressions\n\t/i\tSet number\n\t/n\tSet file name\n\n"
     u"Example1:     IMAGE00 /i\nExample2:     /i Song /n"},
    {8, 1041, B, E, Fixed, u"Check Format...", u"Error #8 You must use at least one /i expression\n See Help ( ? )"},
    {9, 1041, B, W, Detail, u"", u"You can not use any of the following characters:   \\ : * ? \" < > |"},
    {10, 1043, B, E, ReportTitle::None, u"",
     u"You can not use any of the following words:   UX, AUX, CON, NULL, PRN\n Because of windows file naming limits."},
    {11, 1043, B, W, Detail, u"", u"You can only type letters here."},
    {12, 1043, B, W, Detail, u"", u"\u201cA\u201d at the beginning must be set alone"},
    {13, 1043, B, W, Detail, u"", u"\u201cA\u201d cannot be between letters"},
    {14, 1040, B, E, Fixed, u"Destination Error", u"Destination path must be set!"},
    {15, 1040, B, E, Fixed, u"Destination Error", u"Destination path not found!"},
    {16, 1043, B, E, Fixed, u"Check Start From...", u"The start number must lie between -2147483648 and 2147483647."},
    {17, 1043, B, E, Fixed, u"Check Start From...",
     u"The start must be written in the letters A to Z only,\n and can not be larger than QWWFQYU."},
    {18, 1043, B, E, Fixed, u"Too Many Items",
     u"The index of the last item would be larger than 2147483647.\n Choose a smaller start number or fewer items."},
    {19, 1043, B, E, Fixed, u"Too Many Items",
     u"The index of the last item would be larger than QWWFQYU.\n Choose a smaller start or fewer items."},
};

// Comparing by index means a reordered table fails even if every row is present.
TEST(ErrorCodeTable, HoldsExactlyTheseRows) {
  const auto table = errorCodeTable();
  ASSERT_EQ(table.size(), std::size(kExpected));
  for (std::size_t i = 0; i < table.size(); ++i) {
    const ErrorCodeRow& got = table[i];
    const Row& want = kExpected[i];
    // Tags any failure in this iteration with the error code, so a mismatch names its row.
    SCOPED_TRACE(want.code);
    EXPECT_EQ(got.code, want.code);
    EXPECT_EQ(got.control, want.control);
    EXPECT_EQ(got.shape, want.shape);
    EXPECT_EQ(got.icon, want.icon);
    EXPECT_EQ(got.titleKind, want.titleKind);
    EXPECT_EQ(TextView(got.title), want.title);
    EXPECT_EQ(TextView(got.text), want.text);
    // Lookup must return the address of this very table entry, not an equal row elsewhere.
    EXPECT_EQ(findErrorCode(want.code), &got);
    EXPECT_EQ(makeExcp(want.code).control, want.control);
  }
  // The codes 4 and 5 have no rows, so lookup must report them as absent.
  EXPECT_EQ(findErrorCode(4), nullptr);
  EXPECT_EQ(findErrorCode(5), nullptr);
}

// Each balloon row gets a fresh kit so exactly one balloon is recorded per code. Detail rows take
// the caller's detail string as their title, and the other rows keep their own title: code 1 shows
// "Unacceptable Character ' * '", while code 6 shows "Set Format".
TEST(ShowValidationError, BalloonAtTheCodesControlWithItsTitle) {
  const Text detail = u"Unacceptable Character ' * '";
  for (const Row& row : kExpected) {
    if (row.shape != B) continue;
    SCOPED_TRACE(row.code);
    ScriptedWindowKit kit;
    const BalloonHandle handle = showValidationError(kit, makeExcp(row.code), detail);
    ASSERT_EQ(kit.balloons.size(), 1u);
    const auto& shown = kit.balloons[0];
    EXPECT_EQ(handle, shown.handle);
    // A nonzero handle distinguishes a balloon from the message-box path, which returns 0.
    EXPECT_NE(handle, 0);
    EXPECT_EQ(shown.control, row.control);
    EXPECT_EQ(shown.icon, row.icon);
    EXPECT_EQ(shown.title, row.titleKind == Detail ? TextView(detail) : row.title);
    EXPECT_EQ(shown.text, row.text);
    EXPECT_TRUE(kit.messages.empty());
  }
}

// The detail text is passed but must not appear anywhere, since this code goes to a message box
// with a fixed caption and text.
TEST(ShowValidationError, NoItemsIsAMessageBoxAndNoBalloon) {
  ScriptedWindowKit kit;
  EXPECT_EQ(showValidationError(kit, makeExcp(kErrNoItems), u"ignored"), 0);
  ASSERT_EQ(kit.messages.size(), 1u);
  EXPECT_EQ(kit.messages[0].text, u"No Item has been found!");
  EXPECT_EQ(kit.messages[0].caption, u"Kavrin");
  EXPECT_EQ(kit.messages[0].icon, MessageIcon::Warning);
  EXPECT_EQ(kit.messages[0].buttons, MessageButtons::Ok);
  EXPECT_TRUE(kit.balloons.empty());
}

// Code 42 has no row, so the balloon falls back to the control carried in the exception itself.
// Its text becomes "Error #" followed by the code.
TEST(ShowValidationError, ACodeOutsideTheTableStillSaysSomething) {
  ScriptedWindowKit kit;
  showValidationError(kit, CExcp{42, 0, kFormatEdit}, u"");
  ASSERT_EQ(kit.balloons.size(), 1u);
  EXPECT_EQ(kit.balloons[0].control, kFormatEdit);
  EXPECT_EQ(kit.balloons[0].text, u"Error #42");
}

}  // namespace
}  // namespace kavrin
