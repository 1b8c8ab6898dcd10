#include "naming/pass_setup.h"

#include <algorithm>

#include "platform/file_system.h"

namespace kavrin {
namespace {

// Blanks at the start go first; when something is left, those at the end too.
void trimSuffix(Text& suffix) {
  suffix.erase(0, std::min(suffix.find_first_not_of(u' '), suffix.size()));
  if (!suffix.empty()) suffix.erase(suffix.find_last_not_of(u' ') + 1);
}

}  // namespace

void checkTemplate(NamingSettings& settings, TemplateChecks& checks) {
  checks.validateStartFrom(Text(settings.StartFrom), true, true);
  checks.validateFormat(settings.Format, true, true);
  if (settings.files() && !settings.Suffix.empty()) trimSuffix(settings.Suffix);
}

TestPassPlan planTestPass(const NamingSettings& settings, const FixNameRules& rules, std::size_t rowCount,
                          bool destinationMode, TextView destination, const FileSystem& fs) {
  // Never a wrong name in silence: a start without a value, or an index
  // that would pass its largest value within the pass, is refused here.
  checkIndexRange(settings, rowCount);
  TestPassPlan plan;
  plan.settings = &settings;
  plan.fixRules = &rules;
  plan.start = *startValue(settings);
  plan.destinationMode = destinationMode;
  plan.destinationOk = !destinationMode || fs.isFolder(destination);
  plan.destination = Text(destination);
  if (settings.files()) plan.extension = prepareSuffix(settings.Suffix);
  return plan;
}

void repairTemplateTexts(NamingSettings& settings, TemplateChecks& checks, Text& errorDetail) {
  if (!checks.validateStartFrom(Text(settings.StartFrom), true, false))
    settings.StartFrom = settings.numbers() ? u"1" : u"A";
  if (!checks.validateSuffix(settings.Suffix)) {
    settings.Suffix.clear();
    errorDetail.clear();  // nothing is reported
  }
  if (!checks.validateFormat(settings.Format, true, false)) settings.Format = u"/i";
}

}  // namespace kavrin
