#include "ui/qt/fix_name_dialog.h"

#include "ui/control_tips.h"
#include "ui/qt/balloon_widget.h"
#include "ui/qt/control_tips_qt.h"  // before the kit, whose header needs it complete
#include "ui/qt/qt_window_kit.h"
#include "ui/qt/up_down_control.h"

namespace kavrin {

FixNameDialog::FixNameDialog(FixNameRules& rules, bool& fixDialogCreated, QWidget* owner)
    : TemplateDialog(fixNameTemplate(), owner),
      kit_(std::make_unique<QtWindowKit>(this, [this](int number) { return control(number); })),
      logic_(*kit_, rules, fixDialogCreated) {
  for (int number : {kFixCutStartUpDown, kFixCutEndUpDown})
    if (auto* upDown = qobject_cast<UpDownControl*>(control(number))) upDown->setRange(0, kMaxCut);
  installControlTips(*this, fixNameTips());
  logic_.hide = [this] { hide(); };
  // Connected before the set-up, which reports its own text changes as
  // commands that must not enable "Apply".
  connect(this, &TemplateDialog::command, this, [this](int number) { logic_.onCommand(number); });
  logic_.initDialog();
}

FixNameDialog::~FixNameDialog() = default;

FixNameDialog* showFixNameDialog(QWidget* owner, FixNameRules& rules, bool& fixDialogCreated) {
  FixNameDialog* dialog =
      fixDialogCreated ? owner->findChild<FixNameDialog*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
  if (dialog == nullptr) dialog = new FixNameDialog(rules, fixDialogCreated, owner);
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
  return dialog;
}

}  // namespace kavrin
