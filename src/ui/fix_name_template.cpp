// The Fix Old Name dialog, template 233: the four rules numbered in the
// order in which they are applied. It does not resize.

#include "ui/dialog_template.h"

namespace kavrin {
namespace {

using K = ControlKind;
// Rows numbered kNone are the labels and the frame, which the dialog's logic never addresses by
// number.
constexpr int kNone = kNoNumber;
constexpr ControlStyle kTab = kTabStop;

// The numbered rows must keep the values of the kFix constants in fix_name_dlg.h, since the dialog
// reaches its controls only by these numbers. Each read-only cut field comes just before its
// up-down, so the count is changed through the arrows. kCommandOnChange still sends a command on
// each change, which enables "Apply". Escape and the close box send 2, which has no row here.
constexpr ControlTemplate kControls[] = {
    {kNone, K::Label, u"/n expression must be used in format!", 26, 9, 122, 8},
    {kNone, K::EtchedFrame, u"", 6, 25, 164, 160},
    {kNone, K::Label, u"1 >", 10, 39, 12, 8},
    {kNone, K::Label, u"Replace:", 30, 39, 29, 8},
    {1068, K::Edit, u"", 63, 37, 31, 12, kFixed, kTab | kCommandOnChange},
    {kNone, K::Label, u"With:", 104, 39, 18, 8},
    {1067, K::Edit, u"", 126, 37, 31, 12, kFixed, kTab | kCommandOnChange},
    {kNone, K::Label, u"2 >", 10, 58, 12, 8},
    {1058, K::CheckBox, u" Remove numbers.", 28, 58, 76, 10, kFixed, kTab},
    {kNone, K::Label, u"3 >", 10, 83, 12, 8},
    {kNone, K::Label, u"Remove from beginning:", 30, 83, 79, 8},
    {1045, K::Edit, u"", 116, 80, 15, 14, kFixed, kTab | kReadOnly | kCommandOnChange},
    {1057, K::UpDown, u"", 132, 80, 11, 14, kFixed, kTab},
    {kNone, K::Label, u"Remove from end:", 30, 106, 60, 8},
    {1059, K::Edit, u"", 100, 103, 15, 14, kFixed, kTab | kReadOnly | kCommandOnChange},
    {1056, K::UpDown, u"", 116, 103, 11, 14, kFixed, kTab},
    {kNone, K::Label, u"4 >", 10, 131, 12, 8},
    // The first radio button is the group's one tab stop.
    {1066, K::RadioButton, u" No case fix.", 28, 131, 56, 10, kFixed, kTab},
    {1063, K::RadioButton, u" Standard English letters case.", 28, 142, 113, 10},
    {1064, K::RadioButton, u" First letter to upper case.", 28, 153, 100, 10},
    {1065, K::RadioButton, u" First letter in each word upper case.", 28, 164, 134, 10},
    {1, K::PushButton, u"Ok", 6, 199, 32, 14, kFixed, kTab | kDefaultButton},
    {1070, K::PushButton, u"Apply", 42, 199, 32, 14, kFixed, kTab},
    {1069, K::PushButton, u"Reset", 138, 199, 32, 14, kFixed, kTab},
};

// Only kCaption, without kResizable, matches the kFixed anchors the numbered rows carry, so the
// layout stays as created.
constexpr DialogTemplate kFixName{233, u"Fix Old Name", 176, 223, kCaption, kControls};

}  // namespace

const DialogTemplate& fixNameTemplate() { return kFixName; }

}  // namespace kavrin
