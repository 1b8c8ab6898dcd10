/*
 * Maps control numbers to SVG resource paths and builds icons from them. Each public function
 * first makes sure the library's resources are registered, so it can be called before anything
 * else is set up. iconForControl looks a control up in the table, adds an On-state picture for the
 * pin check and lets the icon theme replace the folder. buttonIcons runs it over every row.
 */
#include "ui/qt/button_icons.h"

#include <QString>
#include <algorithm>

#include "ui/control_numbers.h"

// Resources of a static library are registered by hand; Q_INIT_RESOURCE
// must be used outside any namespace.
static void registerKavrinResources() { Q_INIT_RESOURCE(kavrin); }

namespace kavrin {
namespace {

constexpr ButtonPicture kPictures[] = {
    {kAddAllButton, ":/icons/icon-add-all.svg"},
    {kClearAllButton, ":/icons/icon-remove-all.svg"},
    {kAddCheckedButton, ":/icons/icon-add-checked.svg"},
    {kRemoveCheckedButton, ":/icons/icon-remove-checked.svg"},
    {kCollapseButton, ":/icons/icon-collapse.svg"},
    {kDownButton, ":/icons/icon-down.svg"},
    {kExploreButton, ":/icons/icon-folder.svg"},
    {kGoButton, ":/icons/icon-go.svg"},
    {kHomeButton, ":/icons/icon-home.svg"},
    {kLoadButton, ":/icons/icon-project.svg"},
    {kRemoveDuplicatesButton, ":/icons/icon-remove-duplicates.svg"},
    {kRenameButton, ":/icons/icon-chequered-flag.svg"},
    {kAddSelectedButton, ":/icons/icon-add-selected.svg"},
    {kRemoveSelectedButton, ":/icons/icon-remove-selected.svg"},
    {kUndoButton, ":/icons/icon-undo.svg"},
    {kUpButton, ":/icons/icon-up.svg"},
    {kUpdateButton, ":/icons/icon-drive-refresh.svg"},
    {kTopCheck, ":/icons/icon-pin-off.svg"},
    {kAutomaticCheck, ":/icons/icon-automatic-digits.svg"},
    {kChangeDestinationCheck, ":/icons/icon-two-pages.svg"},
    {kDuplicateCheck, ":/icons/icon-copy-onto-stack.svg"},
    {kNumbersRadio, ":/icons/icon-index-numbers.svg"},
    {kLettersRadio, ":/icons/icon-index-letters.svg"},
    {kFixNameButton, ":/icons/icon-wand.svg"},
};

constexpr const char* kPinOn = ":/icons/icon-pin-on.svg";

void ensureResources() {
  // The static local runs the registration only on the first call; C++ makes this initialisation
  // happen once even when several threads call at the same time.
  static const bool registered = (registerKavrinResources(), true);
  (void)registered;
}

}  // namespace

std::span<const ButtonPicture> buttonPictures() { return kPictures; }

QIcon iconForControl(int control) {
  ensureResources();
  // The search is linear, and the first row with the number wins.
  const auto* row = std::find_if(std::begin(kPictures), std::end(kPictures),
                                 [control](const ButtonPicture& p) { return p.control == control; });
  // A number with no row gives a null icon; TemplateDialog::setIcon then shows the control's text
  // instead.
  if (row == std::end(kPictures)) return {};
  QIcon icon(QString::fromLatin1(row->resource));
  // An empty QSize lets the SVG serve every size, and a checkable button picks the On file while
  // it is checked.
  if (control == kTopCheck) icon.addFile(QString::fromLatin1(kPinOn), QSize(), QIcon::Normal, QIcon::On);
  // fromTheme returns the folder icon built above when the theme has no such name.
  if (control == kExploreButton) return QIcon::fromTheme(QStringLiteral("system-file-manager"), icon);
  return icon;
}

std::map<int, QIcon> buttonIcons() {
  std::map<int, QIcon> icons;
  // emplace keeps the first icon if a number appears twice.
  for (const ButtonPicture& picture : kPictures) icons.emplace(picture.control, iconForControl(picture.control));
  return icons;
}

QIcon windowIcon() {
  ensureResources();
  return QIcon(QStringLiteral(":/icons/kavrin.svg"));
}

QPixmap aboutPicture() {
  ensureResources();
  return QIcon(QStringLiteral(":/about-face.svg")).pixmap(QSize(107, 98));
}

}  // namespace kavrin
