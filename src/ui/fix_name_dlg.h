#pragma once
// The Fix Old Name dialog's logic: it edits a working copy of the main
// window's FixNameRules and writes the copy back only on "Apply" or "Ok".
// It reaches its own controls through a WindowKit of its own (the numbers
// below overlap the main window's), so tests drive it with a scripted kit.
//
// Threads: window thread only. The rules it writes are read by the test pass,
// which runs on the window thread as well and serves no window messages
// while it composes names, and the rename worker reads only the rows'
// Preview texts, never the rules. "Apply" replaces the whole record in one
// assignment from a copy built beforehand, so no reader ever meets a set that
// is half old and half new.

#include <cstdint>
#include <functional>

#include "naming/fix_name_rules.h"
#include "platform/window_kit.h"

namespace kavrin {

// The dialog's control numbers (template 233).
inline constexpr int kFixOkButton = 1;
inline constexpr int kFixCloseCommand = 2;  // Escape and the close box
inline constexpr int kFixCutStartField = 1045;
inline constexpr int kFixCutEndUpDown = 1056;
inline constexpr int kFixCutStartUpDown = 1057;
inline constexpr int kFixRemoveNumbersCheck = 1058;
inline constexpr int kFixCutEndField = 1059;
inline constexpr int kFixCaseStandardRadio = 1063;  // caseFix 1
inline constexpr int kFixCaseFirstLetterRadio = 1064;  // caseFix 2
inline constexpr int kFixCaseEachWordRadio = 1065;  // caseFix 3
inline constexpr int kFixCaseNoneRadio = 1066;  // caseFix 0
inline constexpr int kFixWithEdit = 1067;
inline constexpr int kFixReplaceEdit = 1068;
inline constexpr int kFixResetButton = 1069;
inline constexpr int kFixApplyButton = 1070;

// The range of both up-downs.
inline constexpr std::int32_t kMaxCut = 260;

class CFixnameDlg {
 public:
  // kit: the dialog's own controls. rules and fixDialogCreated belong to the
  // main window and outlive the dialog.
  CFixnameDlg(WindowKit& kit, FixNameRules& rules, bool& fixDialogCreated);

  // Set-up once the dialog's window exists: "Apply" off, the rules copied
  // and shown. Edits reported before it ends do not enable "Apply".
  void initDialog();

  // A command of the dialog: a button or box clicked, or the text of an edit
  // field changed (the front end reports nothing else).
  void onCommand(int number);

  // Hides the dialog ("Ok", Escape, the close box); set by the front end.
  std::function<void()> hide;

 private:
  void onRemoveNumbers();
  void onCase(std::int32_t caseFix);
  void onReset();
  void apply();

  void showCase();
  void setCut(int upDown, int buddy, std::int32_t value);
  std::int32_t cutOf(int upDown, int buddy, std::int32_t fallback);
  bool takeText(int control, Text& into);

  WindowKit& kit_;
  FixNameRules& rules_;
  bool& fixDialogCreated_;
  bool initDone_ = false;

  // The working copy. The cut counts live in the up-downs; they are kept
  // here only as last set or applied, for a kit that can read neither an
  // up-down nor its buddy.
  std::int32_t caseFix_ = 0;
  bool removeNumbers_ = false;
  Text replaceWhat_;
  Text replaceWith_;
  std::int32_t cutFromStart_ = 0;
  std::int32_t cutFromEnd_ = 0;
};

}  // namespace kavrin
