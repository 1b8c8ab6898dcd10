/*
 * Builds the help and version texts from the command and option tables, so a new table entry shows
 * up in the help with no edit here. Every command's help and the general help end with the same
 * exit-status paragraph.
 */
#include "cli/help.h"

#include "cli/command_table.h"
#include "cli/options.h"

namespace kavrin::cli {
namespace {

constexpr std::string_view kStatusText =
    "Exit status: 0 every row done (preview: every row passed its test), 1 some rows failed or were\n"
    "not done (they are listed), 2 bad input (nothing changed), 128+N stopped by signal N (130: Ctrl+C)\n"
    "between two steps; the record then says what was done and `kavrin-cli undo` reverses it.\n";

// Lays out one option row: names from column 2, a missing alias padded to the width of "-0, " so
// long names line up, and help from column 26; "  -0, --null" is 12 characters and gets 14 spaces.
std::string optionLine(const OptionSpec& option) {
  std::string line = "  ";
  if (option.alias.empty()) {
    line += "    ";
  } else {
    line += option.alias;
    line += ", ";
  }
  line += option.name;
  if (!option.value.empty()) {
    line += ' ';
    line += option.value;
  }
  constexpr std::size_t kColumn = 26;
  // A name part that reaches column 26 puts the help on the next line, indented the full 26
  // spaces.
  if (line.size() >= kColumn) line += '\n';
  line.append(line.size() < kColumn ? kColumn - line.size() : kColumn, ' ');
  line += option.help;
  line += '\n';
  return line;
}

}  // namespace

std::string generalHelp() {
  std::string text =
      "Usage: kavrin-cli COMMAND [OPTIONS] [PATH...]\n"
      "Renames files or folders so that their new names carry a running index, with the same checks,\n"
      "record and undo as the Kavrin window. Nothing is ever replaced.\n\nCommands:\n";
  for (const CommandSpec& spec : commandTable()) {
    std::string name = "  " + std::string(spec.name);
    // resize pads shorter names with spaces and cuts longer ones, so each summary starts in column
    // 12.
    name.resize(12, ' ');
    text += name + std::string(spec.summary) + "\n";
  }
  text +=
      "\nkavrin-cli COMMAND --help shows a command's options; man kavrin-cli says more.\n\n"
      "Examples:\n"
      "  kavrin-cli preview --format 'IMG_/i' *.jpg\n"
      "  find . -name '*.jpg' -print0 | sort -z | kavrin-cli rename -0 --format '/n-/i' --start 100\n"
      "  kavrin-cli undo\n\n";
  return text + std::string(kStatusText);
}

std::string commandHelp(Command command) {
  const CommandSpec& spec = commandSpec(command);
  std::string text = "Usage: kavrin-cli " + std::string(spec.name) + " " + std::string(spec.usage) + "\n" +
                     std::string(spec.summary) + ".\n\n" + std::string(spec.details) + "\n\nOptions:\n";
  for (const OptionSpec& option : optionTable())
    if ((option.commands & commandBit(command)) != 0) text += optionLine(option);
  return text + "\n" + std::string(kStatusText);
}

std::string versionText() { return "kavrin-cli " KAVRIN_VERSION "\n"; }

}  // namespace kavrin::cli
