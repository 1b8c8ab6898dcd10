/*
 * Assembles a NamingJob and tests it. loadJob lays stored defaults, then a project, then the
 * options over the factory settings, repairing stored texts quietly and checking typed ones, then
 * gathers rows from the project, the arguments and standard input and refuses paths that cannot be
 * rows. testJob runs after loadJob on the same job. Both build a TemplateChecks over a local
 * detail text, which refusalLine reads to turn a CExcp into one BadInput line.
 */
#include "cli/naming_job.h"

#include <algorithm>
#include <optional>
#include <string>

#include "cli/exit_status.h"
#include "cli/refusal_text.h"
#include "indexlist/hand_in.h"
#include "indexlist/list_test_pass.h"
#include "naming/pass_setup.h"
#include "naming/template_checks.h"
#include "operations/held_rows.h"
#include "persistence/project_file.h"
#include "persistence/project_paths.h"
#include "persistence/project_reader.h"
#include "persistence/stored_defaults.h"
#include "platform/path.h"
#include "cli/native_services.h"

namespace kavrin::cli {
namespace {

// The window's stored defaults; factory values when there are none, or
// when the store reads incomplete (the window then goes back to them too).
void takeStoredDefaults(NamingJob& job) {
  NativeSettingsStore store;
  const std::unique_ptr<SettingsKey> key = store.openKey();
  // Either early return leaves the job as it was built, on the factory values.
  if (!key) return;
  StoredSettings values;
  if (!readStoredSettings(*key, values)) return;
  job.settings = values.naming;
  job.duplicates = values.Duplicate == 1;
}

std::vector<IndexItem> takeProject(NamingJob& job, TextView path, Session& session) {
  const Text shown = Text(path);
  // The three refusals are told apart, so the line says whether the file is missing, unreadable or
  // not a project.
  if (!session.fs.exists(path)) throw BadInput{shown + u": no such project file"};
  const std::optional<ProfileBytes> bytes = readProjectFile(path);
  if (!bytes) throw BadInput{shown + u": the project file cannot be read"};
  const ProjectReader reader(*bytes);
  if (!reader.accepted()) throw BadInput{shown + u": not a Kavrin project (Loading error target file not valid!)"};
  const ProjectSettings settings = reader.settings();
  // The destination and each row's source path are passed through projectPath with the project's
  // folder, found from the working folder and the path given.
  const Text folder = projectFolder(session.fs, session.workingFolder(), path);
  job.settings = settings.naming;
  job.destinationMode = settings.ChangeDestination == 1;
  job.destination = projectPath(session.fs, folder, settings.Destination);
  job.duplicates = settings.Duplicate == 1;
  std::vector<IndexItem> rows;
  rows.reserve(reader.rowCount());
  for (std::size_t i = 0; i < reader.rowCount(); ++i) {
    rows.push_back(reader.row(i));
    rows.back().SourcePath = projectPath(session.fs, folder, rows.back().SourcePath);
  }
  return rows;
}

// A text given as an option gets the check of a keystroke in its field.
template <class Check>
void checkTyped(Check check, TemplateChecks& checks, Text& detail) {
  try {
    check(checks);
  } catch (const CExcp& excp) {
    // refusalLine gets the CExcp together with detail, the text the TemplateChecks was built with.
    throw BadInput{refusalLine(excp, detail)};
  }
}

// The destination as an absolute path without "." or ".." parts, as the
// folder chooser gives it: a record names the folder it wrote into. One
// that cannot be found stays as given, and the test says so.
Text absoluteFolder(TextView given, Session& session) {
  HandInRefusal why = HandInRefusal::NotFound;
  const std::optional<FoundPath> found = resolveHandedIn(session.fs, session.workingFolder(), given, why);
  // Only a found folder is replaced by its resolved path; a file or a missing path stays as typed,
  // and the test pass reports it.
  return found && found->folder ? found->path : Text(given);
}

void takeOptions(const Request& request, NamingJob& job, TemplateChecks& checks, Text& detail, Session& session) {
  NamingSettings& s = job.settings;
  // Each option given overrides; one left unset keeps the value of the defaults or the project.
  if (request.folders) s.Type = *request.folders ? 0 : 1;
  if (request.automatic) s.AutomaticDigit = *request.automatic ? 1 : 0;
  // Switching the index's writing starts it afresh, as its radio buttons do.
  if (request.letters) {
    s.Numeric = *request.letters ? 0 : 1;
    // Done before --start below, so --letters --start C starts at C while --letters alone starts
    // at A.
    s.StartFrom = *request.letters ? u"A" : u"1";
  }
  if (request.start) {
    checkTyped([&](TemplateChecks& c) { c.validateStartFrom(*request.start, false, true); }, checks, detail);
    s.StartFrom = *request.start;
  }
  if (request.format) {
    checkTyped([&](TemplateChecks& c) {
      // validateFormat takes a Text it may change, so it gets a copy; Format keeps the option as
      // given.
      Text typed = *request.format;
      c.validateFormat(typed, false, true);
    }, checks, detail);
    s.Format = *request.format;
  }
  if (request.suffix) {
    if (!checks.validateSuffix(*request.suffix)) throw BadInput{refusalLine(makeExcp(kErrSuffixCharacter), detail)};
    s.Suffix = *request.suffix;
  }
  if (request.duplicates) job.duplicates = *request.duplicates;
  if (request.destination) {
    job.destinationMode = true;
    job.destination = absoluteFolder(*request.destination, session);
  }
  FixNameRules& rules = job.rules;
  if (request.replaceWhat) {
    rules.replaceWhat = *request.replaceWhat;
    rules.replaceLength = static_cast<std::int32_t>(rules.replaceWhat.size());
  }
  if (request.replaceWith) rules.replaceWith = *request.replaceWith;
  // Unlike the fields around it, this is set whether or not the option was given.
  rules.removeNumbers = request.removeDigits;
  if (request.cutStart) rules.cutFromStart = *request.cutStart;
  if (request.cutEnd) rules.cutFromEnd = *request.cutEnd;
  if (request.caseFix) rules.caseFix = *request.caseFix;
}

// The paths of standard input: each ended by a NUL (the last may lack it).
std::vector<Text> inputPaths(Session& session) {
  const std::string bytes = session.readAllInput();
  std::vector<Text> paths;
  // One path per NUL, plus one for a last path that lacks it.
  paths.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\0')) + 1);
  std::size_t from = 0;
  while (from < bytes.size()) {
    std::size_t end = bytes.find('\0', from);
    if (end == std::string::npos) end = bytes.size();
    paths.push_back(fromNative(std::string_view(bytes).substr(from, end - from)));
    // "a\0b" gives a and b, "a\0" just a, since the loop stops at the end; two NULs in a row give
    // an empty path, which checkHandedIn then judges.
    from = end + 1;
  }
  return paths;
}

// What the command line says instead of the window's "choose Folders".
Text reasonOf(HandInRefusal reason) {
  switch (reason) {
    // Only these two reasons are reworded to name the command-line options; the rest keep the
    // shared text.
    case HandInRefusal::Folder: return u"a folder (give --folders to rename folders)";
    case HandInRefusal::File: return u"not a folder (--folders renames folders only)";
    default: break;
  }
  return Text(refusalReason(reason));
}

[[noreturn]] void refuse(const std::vector<RefusedItem>& refused) {
  Text line = oneLine(refused.front().given) + u": " + reasonOf(refused.front().reason);
  // Names the first refused path only: three refused give "(and 2 more)".
  if (refused.size() > 1) line += u" (and " + fromInt(static_cast<std::int64_t>(refused.size() - 1)) + u" more)";
  throw BadInput{line};
}

}  // namespace

void loadJob(const Request& request, Session& session, NamingJob& job) {
  takeStoredDefaults(job);
  std::vector<IndexItem> projectRows;
  if (request.project) projectRows = takeProject(job, *request.project, session);
  Text detail;
  TemplateChecks checks(job.settings, detail, [] {});
  repairTemplateTexts(job.settings, checks, detail);
  takeOptions(request, job, checks, detail, session);
  // Checked after takeOptions, since --to turns destination mode on.
  if (request.command == Command::Copy && !job.destinationMode) throw BadInput{u"copy needs --to DIR"};
  if (request.command == Command::Rename && job.destinationMode)
    throw BadInput{u"this project copies into " + job.destination + u"; run kavrin-cli copy to do that"};

  // Project rows go in first, then the arguments, then standard input, which sets their order in
  // the list.
  job.list.insertRows(0, std::move(projectRows));
  std::vector<Text> given = request.paths;
  if (request.pathsOnInput)
    for (Text& path : inputPaths(session)) given.push_back(std::move(path));
  HandIn in = checkHandedIn(session.fs, std::move(given), session.workingFolder());
  // addHandedIn is given in.refused and whether duplicates are allowed, so refused is checked
  // again after it as well.
  if (!in.refused.empty()) refuse(in.refused);
  const bool permitted = job.destinationMode && job.duplicates;
  // The flag passed is whether the rows are folders; duplicates are allowed only when copying into
  // a destination.
  addHandedIn(job.list, std::move(in.found), !job.settings.files(), permitted, in.refused);
  if (!in.refused.empty()) refuse(in.refused);
  if (job.list.empty())
    throw BadInput{u"no rows: give paths, or -0 with NUL-separated paths on standard input, or --project FILE"};
}

TestPassOutcome testJob(NamingJob& job, Session& session, bool acting) {
  Text detail;
  TemplateChecks checks(job.settings, detail, [] {});
  try {
    if (acting && job.destinationMode) {
      // Only when acting; a preview goes on, and each row's Result names the destination problem.
      if (job.destination.empty()) throw makeExcp(kErrDestinationEmpty);
      if (!session.fs.isFolder(job.destination)) throw makeExcp(kErrDestinationMissing);
    }
    checkTemplate(job.settings, checks);
    const TestPassPlan plan = planTestPass(job.settings, job.rules, job.list.size(), job.destinationMode,
                                           job.destination, session.fs);
    const TestPassOutcome outcome = runTestPass(job.list, session.fs, plan, session.stop);
    // Held rows are counted only for a rename in place that ran to the end with errors; otherwise
    // heldByRows is set back to 0.
    job.heldByRows = !job.destinationMode && !outcome.cancelled && outcome.errors > 0
                         ? markRowsHeldByRows(job.list, session.fs)
                         : 0;
    return outcome;
  } catch (const CExcp& excp) {
    throw BadInput{refusalLine(excp, detail)};
  }
}

}  // namespace kavrin::cli
