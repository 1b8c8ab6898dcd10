#pragma once
// The About box's logic: the targets of its two links and what a click on
// the box does. The texts themselves are the About template's (1000).
//
// Threads: window thread only.

#include <functional>

#include "platform/text.h"

namespace kavrin {

inline constexpr int kAboutMailLink = 1002;
inline constexpr int kAboutUpdateLink = 1003;

// Where "Check for Update" leads.
inline constexpr TextView kHomePage = u"https://kavrin.example.org";

class CAboutDlg {
 public:
  // openTarget opens a link's target (a "mailto:" or a web address) with
  // the desktop's default program.
  explicit CAboutDlg(std::function<void(TextView)> openTarget);

  // The part of a link label between "<a>" and "</a>"; the whole label when
  // it has no such tags.
  static TextView linkText(TextView label);
  // Link 1002: "mailto:" and the address its label shows; link 1003: the
  // home page; nothing for any other control.
  static Text linkTarget(int control);
  // The tip a link shows while the mouse rests on it: the home page's
  // address for the update link, none for the e-mail link.
  static Text linkTip(int control);

  // A click of either mouse button on the box: on a link it opens the
  // link's target and the box stays; anywhere else (any other number) the
  // box closes. Answers whether it closes.
  bool onClick(int control);

 private:
  std::function<void(TextView)> openTarget_;
};

}  // namespace kavrin
