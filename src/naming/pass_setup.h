#pragma once
// What a pass over the rows needs before its first row, whoever starts it
// (the window's "Preview" and "Rename", the command line): the full checks
// of the template fields, the suffix trimmed, the index range checked, and
// the pass's plan. Also the quiet repair of template texts that come from a
// stored setting or a project file, which no keystroke check has seen.

#include <cstddef>

#include "naming/fix_name_rules.h"
#include "naming/naming_settings.h"
#include "naming/template_checks.h"
#include "naming/test_pass.h"

namespace kavrin {

class FileSystem;

// The full checks of "Start From:" and "Format:" (Format may be repaired),
// then the suffix of a files pass without its outer blanks. Throws CExcp
// on a refusal, with checks' errorDetail filled where the code wants it.
void checkTemplate(NamingSettings& settings, TemplateChecks& checks);

// The plan of a pass over rowCount rows after checkTemplate: throws CExcp
// when the start has no value or the index would run past its largest one.
// settings and rules are referred to by the plan and must outlive it.
TestPassPlan planTestPass(const NamingSettings& settings, const FixNameRules& rules, std::size_t rowCount,
                          bool destinationMode, TextView destination, const FileSystem& fs);

// A start, suffix or format that the checks refuse becomes its default
// ("1" or "A", none, "/i"); nothing is reported.
void repairTemplateTexts(NamingSettings& settings, TemplateChecks& checks, Text& errorDetail);

}  // namespace kavrin
