// The main window, template 1008. The source side keeps its place except the
// source list, which grows in height; the index list takes every extra pixel
// in both directions; the settings panel follows the right edge and the
// status line the bottom edge.

#include "ui/dialog_template.h"

namespace kavrin {
namespace {

using K = ControlKind;
using I = ButtonIcon;

// The anchor shared by the whole settings panel and the path row's buttons: they keep their
// distance from the right edge as the window grows.
constexpr Anchors kRight = kMovesRight;
constexpr ControlStyle kTab = kTabStop;

// Rows run in tab order, so moving a row moves its place in the Tab sequence. The numbers overlap
// the Fix Old Name dialog's (1058 is a label here, a check box there), which works because each
// dialog reaches its controls through its own kit. In each run of radio buttons only the first
// carries kTab, which gives the group its single tab stop.
constexpr ControlTemplate kControls[] = {
    // Source side.
    {1042, K::Edit, u"", 55, 7, 85, 12, kFixed, kTab},
    {1020, K::PushButton, u"Go", 146, 6, 22, 14, kFixed, kTab | kDefaultButton, I::Small},
    {1021, K::PushButton, u"Go", 167, 6, 11, 14, kFixed, kTab | kDropDownArrow},
    {1022, K::PushButton, u"Home", 38, 6, 15, 14, kFixed, kTab, I::Small},
    {1031, K::PushButton, u"Update", 22, 6, 15, 14, kFixed, kTab, I::Small},
    {1015, K::PushButton, u"Collapse", 6, 6, 15, 14, kFixed, kTab, I::Small},
    {1062, K::TreeView, u"", 7, 27, 170, 108, kFixed, kTab},
    {1034, K::CheckBox, u"H", 181, 154, 15, 14, kFixed, kTab | kPushLike},
    {1035, K::CheckBox, u"S", 200, 154, 15, 14, kFixed, kTab | kPushLike},
    {1050, K::ListView, u"", 7, 148, 170, 194, kGrowsHeight, kTab},
    {1027, K::PushButton, u">>", 181, 193, 34, 14, kFixed, kTab, I::Small},
    {1028, K::PushButton, u"<<", 181, 209, 34, 14, kFixed, kTab, I::Small},
    {1013, K::PushButton, u">>>>", 181, 241, 34, 14, kFixed, kTab, I::Small},
    {1014, K::PushButton, u"<<<<", 181, 257, 34, 14, kFixed, kTab, I::Small},
    {1010, K::PushButton, u"> All >", 181, 289, 34, 14, kFixed, kTab, I::Small},
    {1011, K::PushButton, u"< All <", 181, 305, 34, 14, kFixed, kTab, I::Small},

    // Index list, destination and status.
    {1058, K::Label, u"Path", 222, 9, 16, 8},
    {1040, K::Edit, u"", 240, 7, 86, 12, kGrowsWidth, kReadOnly},
    {1016, K::PushButton, u"Destination", 330, 6, 44, 14, kRight, kTab},
    {1018, K::PushButton, u"Explore", 374, 6, 16, 14, kRight, kTab, I::Small},
    {1049, K::ListView, u"", 219, 27, 170, 315, kGrowsWidth | kGrowsHeight, kTab},
    {1072, K::Label, u"Renaming:", 7, 347, 35, 8, kMovesDown},
    {1051, K::ProgressBar, u"", 44, 347, 288, 9, kGrowsWidth | kMovesDown},

    // Settings panel.
    {1046, K::GroupBox, u"General", 416, 5, 116, 37, kRight},
    {1032, K::CheckBox, u"Top", 424, 20, 15, 14, kRight, kTab | kPushLike, I::Small},
    {1063, K::EtchedLine, u"", 444, 19, 1, 17, kRight},
    {1036, K::CheckBox, u" Change Destination", 449, 20, 15, 14, kRight, kTab | kPushLike,
     I::Small},
    {1037, K::CheckBox, u"Doub", 466, 20, 15, 14, kRight, kTab | kPushLike, I::Small},
    {1025, K::PushButton, u"Rem", 483, 20, 15, 14, kRight, kTab, I::Small},
    {1064, K::EtchedLine, u"", 503, 19, 1, 17, kRight},
    {1023, K::PushButton, u"Load", 509, 20, 15, 14, kRight, kTab, I::Small},
    {1048, K::GroupBox, u"Type", 416, 50, 116, 30, kRight},
    // Each run of radio buttons is one exclusive group and one tab stop (Tab
    // reaches its ticked button, the arrow keys move within it).
    {1052, K::RadioButton, u"Files", 427, 64, 38, 10, kRight, kTab},
    {1053, K::RadioButton, u"Folders", 486, 64, 38, 10, kRight},
    {1047, K::GroupBox, u"Template", 416, 89, 116, 111, kRight},
    {1055, K::RadioButton, u"Num", 427, 105, 15, 14, kRight, kTab | kPushLike, I::Small},
    {1056, K::RadioButton, u"Let", 447, 105, 15, 14, kRight, kPushLike, I::Small},
    {1065, K::EtchedLine, u"", 470, 107, 1, 13, kRight},
    {1033, K::CheckBox, u" Automatic", 478, 105, 15, 14, kRight, kTab | kPushLike, I::Small},
    {1066, K::PushButton, u"Rem", 498, 105, 15, 14, kRight, kTab, I::Small},
    {1060, K::Label, u"Start From:", 428, 129, 38, 8, kRight},
    {1043, K::Edit, u"", 470, 127, 55, 12, kRight, kTab | kCommandOnChange},
    {1059, K::Label, u"Format:", 427, 146, 26, 8, kRight},
    {1041, K::Edit, u"", 456, 144, 55, 12, kRight, kTab | kCommandOnChange},
    {1019, K::PushButton, u"?", 513, 144, 13, 11, kRight, kTab},
    {1057, K::Label, u"Suffix:", 427, 163, 22, 8, kRight},
    {1039, K::Edit, u"", 470, 160, 55, 12, kRight, kTab | kCommandOnChange},
    {1024, K::PushButton, u"Preview", 444, 180, 60, 14, kRight, kTab},
    {1045, K::GroupBox, u"List", 416, 209, 116, 92, kRight},
    {1030, K::PushButton, u"UP", 441, 225, 21, 26, kRight, kTab, I::Small},
    {1017, K::PushButton, u"Down", 466, 225, 21, 26, kRight, kTab, I::Small},
    {1061, K::Label, u"Set Step", 497, 225, 28, 8, kRight},
    {1044, K::Edit, u"", 498, 236, 24, 14, kRight, kTab | kReadOnly},
    {1054, K::UpDown, u"", 522, 236, 10, 14, kRight, kTab},
    {1026, K::PushButton, u"Rename", 423, 261, 77, 31, kRight, kTab, I::CaptionSize},
    {1029, K::PushButton, u"Undo", 500, 261, 25, 31, kRight, kTab, I::Large},
    {1009, K::PushButton, u"&About", 427, 325, 96, 14, kRight, kTab},

    // Last in the tab order, though it sits with the status line.
    {1071, K::PushButton, u"Cancel", 340, 346, 50, 12, kMovesRight | kMovesDown, kTab},
};

// Unlike the Fix Old Name dialog, this template adds kResizable, so the user can resize the
// window. The rows' anchors then decide the result: kFixed rows stay put, kGrowsWidth and
// kGrowsHeight stretch, and kMovesRight and kMovesDown follow the right and bottom edges. This way
// the index list, path box and progress bar take the extra room while the source tree and buttons
// keep their place.
constexpr DialogTemplate kMainDialog{1008, u"Kavrin", 539, 362, kCaption | kResizable, kControls};

}  // namespace

// The template has static storage, so the returned reference stays valid for the whole run.
const DialogTemplate& mainDialogTemplate() { return kMainDialog; }

}  // namespace kavrin
