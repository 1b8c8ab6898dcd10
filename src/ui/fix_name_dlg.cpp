#include "ui/fix_name_dlg.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace kavrin {
namespace {

// The radio buttons by the caseFix value each stands for.
constexpr int kCaseRadios[] = {kFixCaseNoneRadio, kFixCaseStandardRadio, kFixCaseFirstLetterRadio,
                               kFixCaseEachWordRadio};

// A whole decimal number, or nothing.
std::optional<std::int32_t> parseCount(TextView text) {
  if (text.empty() || text.size() > 6) return std::nullopt;
  std::int32_t value = 0;
  for (char16_t c : text) {
    if (!isAsciiDigit(c)) return std::nullopt;
    value = value * 10 + (c - u'0');
  }
  return value;
}

}  // namespace

CFixnameDlg::CFixnameDlg(WindowKit& kit, FixNameRules& rules, bool& fixDialogCreated)
    : kit_(kit), rules_(rules), fixDialogCreated_(fixDialogCreated) {}

void CFixnameDlg::initDialog() {
  initDone_ = false;
  kit_.setEnabled(kFixApplyButton, false);
  fixDialogCreated_ = true;
  caseFix_ = std::clamp<std::int32_t>(rules_.caseFix, 0, 3);
  removeNumbers_ = rules_.removeNumbers;
  replaceWhat_ = rules_.replaceWhat;
  replaceWith_ = rules_.replaceWith;
  kit_.setChecked(kFixRemoveNumbersCheck, removeNumbers_);
  showCase();
  kit_.setControlText(kFixReplaceEdit, replaceWhat_);
  kit_.setControlText(kFixWithEdit, replaceWith_);
  // The up-downs hold 16-bit positions: the low half of each count.
  setCut(kFixCutStartUpDown, kFixCutStartField, rules_.cutFromStart & 0xFFFF);
  setCut(kFixCutEndUpDown, kFixCutEndField, rules_.cutFromEnd & 0xFFFF);
  initDone_ = true;
}

void CFixnameDlg::onCommand(int number) {
  switch (number) {
    case kFixRemoveNumbersCheck:
      onRemoveNumbers();
      return;
    case kFixReplaceEdit:
    case kFixWithEdit:
    case kFixCutStartField:
    case kFixCutEndField:
      if (initDone_) kit_.setEnabled(kFixApplyButton, true);
      return;
    case kFixResetButton:
      onReset();
      return;
    case kFixApplyButton:
      apply();
      return;
    case kFixOkButton:
      apply();
      if (hide) hide();
      return;
    case kFixCloseCommand:
      if (hide) hide();
      return;
    default:
      break;
  }
  const auto* radio = std::find(std::begin(kCaseRadios), std::end(kCaseRadios), number);
  if (radio != std::end(kCaseRadios)) onCase(static_cast<std::int32_t>(radio - std::begin(kCaseRadios)));
}

void CFixnameDlg::onRemoveNumbers() {
  removeNumbers_ = !removeNumbers_;
  kit_.setEnabled(kFixApplyButton, true);
}

void CFixnameDlg::onCase(std::int32_t caseFix) {
  caseFix_ = caseFix;
  showCase();
  kit_.setEnabled(kFixApplyButton, true);
}

void CFixnameDlg::onReset() {
  replaceWhat_.clear();
  replaceWith_.clear();
  removeNumbers_ = false;
  caseFix_ = 0;
  kit_.setControlText(kFixReplaceEdit, replaceWhat_);
  kit_.setControlText(kFixWithEdit, replaceWith_);
  kit_.setChecked(kFixRemoveNumbersCheck, false);
  showCase();
  setCut(kFixCutStartUpDown, kFixCutStartField, 0);
  setCut(kFixCutEndUpDown, kFixCutEndField, 0);
  kit_.setEnabled(kFixApplyButton, true);
}

void CFixnameDlg::apply() {
  // As data exchange does: the first field that cannot be read stops the
  // reading, and the copy keeps what it held for it and for the rest.
  if (takeText(kFixReplaceEdit, replaceWhat_)) takeText(kFixWithEdit, replaceWith_);
  FixNameRules next;
  next.replaceLength = static_cast<std::int32_t>(replaceWhat_.size());
  next.replaceWhat = replaceWhat_;
  next.replaceWith = replaceWith_;
  next.removeNumbers = removeNumbers_;
  next.caseFix = caseFix_;
  next.cutFromStart = cutFromStart_ = cutOf(kFixCutStartUpDown, kFixCutStartField, cutFromStart_);
  next.cutFromEnd = cutFromEnd_ = cutOf(kFixCutEndUpDown, kFixCutEndField, cutFromEnd_);
  rules_ = std::move(next);
  kit_.setEnabled(kFixApplyButton, false);
}

void CFixnameDlg::showCase() {
  for (std::int32_t value = 0; value < 4; ++value) kit_.setChecked(kCaseRadios[value], value == caseFix_);
}

// Sets an up-down's position and, as the up-down itself would, its buddy's
// text: a kit that cannot set an up-down's position directly sets it
// through the buddy.
void CFixnameDlg::setCut(int upDown, int buddy, std::int32_t value) {
  value = std::clamp<std::int32_t>(value, 0, kMaxCut);
  (upDown == kFixCutStartUpDown ? cutFromStart_ : cutFromEnd_) = value;
  kit_.setControlText(upDown, fromInt(value));
  kit_.setControlText(buddy, fromInt(value));
}

// The up-down's position; a kit that cannot read an up-down reads its buddy,
// which always shows the position, and a kit that can read neither keeps the
// count last set or applied.
std::int32_t CFixnameDlg::cutOf(int upDown, int buddy, std::int32_t fallback) {
  for (int control : {upDown, buddy}) {
    const std::optional<Text> text = kit_.controlText(control);
    if (const std::optional<std::int32_t> value = text ? parseCount(*text) : std::nullopt)
      return std::min(*value, kMaxCut);
  }
  return fallback;
}

bool CFixnameDlg::takeText(int control, Text& into) {
  std::optional<Text> text = kit_.controlText(control);
  if (!text) {
    kit_.beep();
    kit_.setFocus(control);
    return false;
  }
  into = std::move(*text);
  return true;
}

}  // namespace kavrin
