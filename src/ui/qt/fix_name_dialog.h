#pragma once
// The Fix Old Name dialog on Qt: the widgets of its template, a window kit of
// its own over them, and the dialog's logic. Modeless; "Ok", Escape and the
// close box only hide it, and it lives until its owner goes.

#include <memory>

#include "naming/fix_name_rules.h"
#include "ui/fix_name_dlg.h"
#include "ui/qt/dialog_builder.h"

namespace kavrin {

class QtWindowKit;

class FixNameDialog : public TemplateDialog {
  Q_OBJECT

 public:
  // rules and fixDialogCreated are the main window's and outlive the dialog.
  FixNameDialog(FixNameRules& rules, bool& fixDialogCreated, QWidget* owner);
  ~FixNameDialog() override;

 private:
  std::unique_ptr<QtWindowKit> kit_;
  CFixnameDlg logic_;
};

// The main window's command 1066: the first call creates the dialog as a
// child of owner, which deletes it with itself; later calls show the same
// dialog again, as the user left it, and bring it to the front. owner must
// not be null.
FixNameDialog* showFixNameDialog(QWidget* owner, FixNameRules& rules, bool& fixDialogCreated);

}  // namespace kavrin
