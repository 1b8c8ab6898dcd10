#include "ui/template_typing.h"

#include "naming/control_numbers.h"
#include "ui/validation_report.h"

namespace kavrin {
namespace {

int editOf(TemplateField field) {
  switch (field) {
    case TemplateField::StartFrom: return kStartFromEdit;
    case TemplateField::Format: return kFormatEdit;
    case TemplateField::Suffix: return kSuffixEdit;
  }
  return kMainWindow;
}

}  // namespace

void templateEditChanged(WindowKit& kit, TemplateChecks& checks, TemplateField field, BalloonHandle& openBalloon) {
  if (openBalloon != 0) {
    kit.closeBalloon(openBalloon);
    openBalloon = 0;
  }
  const int control = editOf(field);
  const std::optional<Text> read = kit.controlText(control);
  if (!read) return;  // nothing was read, so nothing is stored or refused
  const std::optional<TypingRefusal> refusal = checks.typed(field, read->substr(0, kTemplateFieldLength));
  if (!refusal) return;
  // Restoring the edit raises its change notification again; the refusal
  // already holds its own title, so that nested check cannot disturb it.
  kit.setControlText(control, refusal->restored);
  const int end = static_cast<int>(refusal->restored.size());
  kit.setCaret(control, end, end);
  openBalloon = showValidationError(kit, refusal->excp, refusal->detail);
}

}  // namespace kavrin
