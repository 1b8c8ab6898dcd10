/*
 * Turns a click on the About box into opening a link's target or closing the box. The mail target
 * is built from the About template's label, so it follows the address shown.
 */
#include "ui/about_dlg.h"

#include <utility>

#include "ui/dialog_template.h"

namespace kavrin {

CAboutDlg::CAboutDlg(std::function<void(TextView)> openTarget) : openTarget_(std::move(openTarget)) {}

TextView CAboutDlg::linkText(TextView label) {
  constexpr TextView kOpen = u"<a>";
  constexpr TextView kClose = u"</a>";
  const std::size_t open = label.find(kOpen);
  if (open == TextView::npos) return label;
  const std::size_t start = open + kOpen.size();
  const std::size_t close = label.find(kClose, start);
  return label.substr(start, close == TextView::npos ? TextView::npos : close - start);
}

Text CAboutDlg::linkTarget(int control) {
  if (control == kAboutUpdateLink) return Text(kHomePage);
  if (control != kAboutMailLink) return {};
  const ControlTemplate* mail = aboutTemplate().find(kAboutMailLink);
  return mail == nullptr ? Text() : u"mailto:" + Text(linkText(mail->text));
}

Text CAboutDlg::linkTip(int control) { return control == kAboutUpdateLink ? Text(kHomePage) : Text(); }

bool CAboutDlg::onClick(int control) {
  const Text target = linkTarget(control);
  // An empty target means no link was hit, so the box closes. A link click keeps the box open even
  // when openTarget_ is empty.
  if (target.empty()) return true;
  if (openTarget_) openTarget_(target);
  return false;
}

}  // namespace kavrin
