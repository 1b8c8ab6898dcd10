// The About box, template 1000: no title bar, the etched frame round the
// whole box is its border, and the picture is painted left of the text area.

#include "ui/dialog_template.h"

namespace kavrin {
namespace {

using K = ControlKind;
constexpr int kNone = kNoNumber;

constexpr ControlTemplate kControls[] = {
    {kNone, K::SunkenFrame, u"", 111, 10, 136, 68},
    {kNone, K::EtchedFrame, u"", 0, 0, 257, 87},
    {1007, K::Label, u"Kavrin v2.3", 121, 16, 117, 8},
    {1004, K::Label, u"Author:  Kavrin team", 117, 29, 76, 8},
    {1005, K::Label, u"eMail:", 117, 40, 20, 8},
    {1002, K::Link, u"<a>kavrin@example.org</a>", 139, 39, 72, 8, kFixed, kTabStop},
    {1006, K::Label, u"Home Page:", 117, 49, 40, 8},
    {1003, K::Link, u"<a>Check for Update</a>", 159, 50, 57, 8, kFixed, kTabStop},
    {kNone, K::EtchedLine, u"", 120, 63, 119, 1},
};

constexpr DialogTemplate kAbout{1000, u"", 257, 87, kTopmost, kControls};

}  // namespace

const DialogTemplate& aboutTemplate() { return kAbout; }

}  // namespace kavrin
