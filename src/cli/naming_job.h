#pragma once
// The job of preview, rename and copy: the settings and the rows, put
// together as the window would have them, then tested.
//
// Settings come from the factory values, overlaid by the defaults the window
// stored ("Set As Defaults"), by a project given with --project, and last by
// the options given. Texts from the store or a project are repaired quietly,
// as the window repairs them when it shows them; texts given as options are
// checked as the window checks what is typed into its fields, and a refusal
// is bad input. The rows are a project's, then the paths given, then those
// on standard input, taken as the window takes paths handed to it.

#include "cli/request.h"
#include "cli/session.h"
#include "indexlist/index_list.h"
#include "naming/fix_name_rules.h"
#include "naming/naming_settings.h"
#include "naming/test_pass.h"

namespace kavrin::cli {

struct NamingJob {
  NamingSettings settings;
  FixNameRules rules;
  bool destinationMode = false;
  Text destination;
  bool duplicates = false;  // a path may be a row more than once (copies only)
  IndexList list;
  // After the test: rows of a rename in place whose new name only another
  // row of the list holds (their Result says so); a safe order renames them.
  std::size_t heldByRows = 0;
};

// Throws BadInput.
void loadJob(const Request& request, Session& session, NamingJob& job);

// The test pass over job.list, after the full checks of the template (a
// refusal is bad input). Before a rename or copy (acting) a destination
// that is not set or not a folder is refused first, as "Rename" refuses it;
// a preview shows it in every row's Result instead. Polls session.stop.
TestPassOutcome testJob(NamingJob& job, Session& session, bool acting);

}  // namespace kavrin::cli
