#pragma once
// The pictures of the main window's icon buttons, of the window itself and of
// the About box, drawn as SVG and built into the program's resources.

#include <QIcon>
#include <QPixmap>
#include <map>
#include <span>

namespace kavrin {

struct ButtonPicture {
  int control;
  const char* resource;  // path in the resources
};

// Every icon button and its picture, in control-number order. "Top" 1032
// is listed with its "off" picture; its icon carries both (see below).
std::span<const ButtonPicture> buttonPictures();

// The icon of an icon button, a null icon for any other control. The icon
// of "Top" 1032 holds the pin seen from the side as its Off state and the
// pin pushed in as its On state, so a checkable button shows the picture of
// its check state by itself. "Explore" 1018 takes the desktop's file-manager
// icon when the icon theme has one, else our folder.
QIcon iconForControl(int control);

// iconForControl() of every icon button, by number: what the main window's
// built dialog takes at start-up.
std::map<int, QIcon> buttonIcons();

// The page with the numbered list, in every size the window needs.
QIcon windowIcon();

// The grinning face of the About box, 107 by 98 pixels on a transparent
// ground.
QPixmap aboutPicture();

}  // namespace kavrin
