/*
 * Parses the command line into a Request through one table of options. Each entry gives a name, an
 * optional short alias, a placeholder for its value (empty for a flag), a mask of the commands
 * that accept it, its help line and a function that writes the value into the Request; optionTable
 * hands the same table to the help. parseCommandLine reads the command first, then applies options
 * in the order given, so a later option writing the same field wins. Clashes are checked too:
 * recovery choices as they come, --yes against --skip-errors at the end.
 */
#include "cli/options.h"

#include <string>

#include "cli/command_table.h"
#include "cli/exit_status.h"

namespace kavrin::cli {
namespace {

constexpr unsigned kPreview = commandBit(Command::Preview);
constexpr unsigned kRename = commandBit(Command::Rename);
constexpr unsigned kCopy = commandBit(Command::Copy);
constexpr unsigned kUndo = commandBit(Command::Undo);
constexpr unsigned kHistory = commandBit(Command::History);
constexpr unsigned kRecover = commandBit(Command::Recover);
// Masks join command bits so one entry can serve several commands; an option is accepted only when
// its mask holds the command's bit.
constexpr unsigned kNaming = kPreview | kRename | kCopy;
constexpr unsigned kActing = kRename | kCopy;
constexpr unsigned kAll = kNaming | kUndo | kHistory | kRecover;

// The largest cut, as the Fix Old Name dialog's up-downs allow.
constexpr std::int32_t kMaxCut = 260;

[[noreturn]] void refuseValue(std::string_view option, TextView value, std::string_view wanted) {
  std::string line(option);
  line += ": \"";
  line += toUtf8(value);
  line += "\" is not ";
  line += wanted;
  throw BadInput{fromUtf8(line)};
}

std::int32_t whole(std::string_view option, TextView value, std::int32_t low, std::int32_t high) {
  std::int64_t number = 0;
  // More than ten digits is refused before adding up, so the 64-bit sum cannot overflow: ten nines
  // stay below 10^10.
  if (value.empty() || value.size() > 10) refuseValue(option, value, "a whole number");
  for (const char16_t c : value) {
    // Only ASCII digits count, so a sign is refused too: --cut-start -1 says "is not a whole
    // number".
    if (!isAsciiDigit(c)) refuseValue(option, value, "a whole number");
    number = number * 10 + (c - u'0');
  }
  if (number < low || number > high)
    refuseValue(option, value, "between " + std::to_string(low) + " and " + std::to_string(high));
  return static_cast<std::int32_t>(number);
}

// The letter cases of the Fix Old Name dialog, by the caseFix value each
// stands for.
constexpr std::u16string_view kCases[] = {u"none", u"sentence", u"first-letter", u"each-word"};

std::int32_t letterCase(TextView value) {
  for (std::size_t i = 0; i < std::size(kCases); ++i)
    if (value == kCases[i]) return static_cast<std::int32_t>(i);
  refuseValue("--case", value, "none, sentence, first-letter or each-word");
}

RecoverChoice onlyChoice(Request& request, RecoverChoice choice) {
  // Repeating the same choice passes; a second, different choice is refused once recover is no
  // longer Ask.
  if (request.recover != RecoverChoice::Ask && request.recover != choice)
    throw BadInput{u"--finish, --reverse and --leave exclude each other"};
  return choice;
}

// The pairs --letters/--numbers, --auto/--no-auto and --folders/--files each write one field, so
// the last of a pair given wins.
constexpr OptionSpec kOptions[] = {
    {"--format", "", "TEXT", kNaming, "the template: /i stands for the index, /n for the old name (default /i)",
     [](Request& r, TextView v) { r.format = Text(v); }},
    {"--start", "", "VALUE", kNaming, "the first index: a number, or capital letters with --letters",
     [](Request& r, TextView v) { r.start = Text(v); }},
    {"--letters", "", "", kNaming, "write the index in letters (A, B, ... Z, BA, ...) and start from A",
     [](Request& r, TextView) { r.letters = true; }},
    {"--numbers", "", "", kNaming, "write the index in numbers and start from 1 (the default)",
     [](Request& r, TextView) { r.letters = false; }},
    {"--no-auto", "", "", kNaming, "do not pad the index with zeros (or A) to the width of the row count",
     [](Request& r, TextView) { r.automatic = false; }},
    {"--auto", "", "", kNaming, "pad the index to the width of the row count: 100 rows give 001 (the default)",
     [](Request& r, TextView) { r.automatic = true; }},
    {"--suffix", "", "EXT", kNaming, "give files this extension instead of their own",
     [](Request& r, TextView v) { r.suffix = Text(v); }},
    {"--folders", "", "", kNaming, "the rows are folders", [](Request& r, TextView) { r.folders = true; }},
    {"--files", "", "", kNaming, "the rows are files (the default)", [](Request& r, TextView) { r.folders = false; }},
    {"--replace", "", "TEXT", kNaming, "in the old name, replace TEXT (case-sensitive) by the --with text",
     [](Request& r, TextView v) { r.replaceWhat = Text(v); }},
    {"--with", "", "TEXT", kNaming, "what --replace puts in (default: nothing)",
     [](Request& r, TextView v) { r.replaceWith = Text(v); }},
    {"--remove-digits", "", "", kNaming, "remove the digits 0-9 from the old name",
     [](Request& r, TextView) { r.removeDigits = true; }},
    {"--cut-start", "", "N", kNaming, "remove N characters from the start of the old name",
     [](Request& r, TextView v) { r.cutStart = whole("--cut-start", v, 0, kMaxCut); }},
    {"--cut-end", "", "N", kNaming, "remove N characters from the end of the old name",
     [](Request& r, TextView v) { r.cutEnd = whole("--cut-end", v, 0, kMaxCut); }},
    {"--case", "", "CASE", kNaming, "letter case of the old name: none, sentence, first-letter or each-word",
     [](Request& r, TextView v) { r.caseFix = letterCase(v); }},
    {"--project", "", "FILE", kNaming, "take the rows and settings of a saved project (.kvn); options given override",
     [](Request& r, TextView v) { r.project = Text(v); }},
    {"--null", "-0", "", kNaming, "read more paths from standard input, each ended by a NUL byte",
     [](Request& r, TextView) { r.pathsOnInput = true; }},
    {"--to", "", "DIR", kPreview | kCopy, "the folder the copies go into",
     [](Request& r, TextView v) { r.destination = Text(v); }},
    {"--duplicates", "", "", kPreview | kCopy, "copy a path given twice once for each time",
     [](Request& r, TextView) { r.duplicates = true; }},
    {"--yes", "-y", "", kActing, "go on when rows failed the test (they are tried and fail again if they must)",
     [](Request& r, TextView) { r.yes = true; }},
    {"--skip-errors", "", "", kActing, "go on when rows failed the test, leaving those rows out",
     [](Request& r, TextView) { r.skipErrors = true; }},
    {"--safe-order", "", "", kRename,
     "rename the whole list in an order in which every new name is free when its turn comes (swaps and cycles "
     "through a hidden temporary name), when rows are held up only by other rows of the list",
     [](Request& r, TextView) { r.safeOrder = true; }},
    {"--finish", "", "", kRecover, "finish the interrupted operation",
     [](Request& r, TextView) { r.recover = onlyChoice(r, RecoverChoice::Finish); }},
    {"--reverse", "", "", kRecover, "reverse what the interrupted operation did",
     [](Request& r, TextView) { r.recover = onlyChoice(r, RecoverChoice::Reverse); }},
    {"--leave", "", "", kRecover, "leave it as it is; its record is kept for the history",
     [](Request& r, TextView) { r.recover = onlyChoice(r, RecoverChoice::Leave); }},
    {"--record", "", "ID", kUndo, "undo this operation of the history instead of the last one",
     [](Request& r, TextView v) { r.record = Text(v); }},
    {"--limit", "", "N", kHistory, "list at most N operations (default 50)",
     [](Request& r, TextView v) { r.limit = static_cast<std::size_t>(whole("--limit", v, 1, 1000000)); }},
    {"--json", "", "", kAll, "print the outcome as JSON on standard output", [](Request& r, TextView) { r.json = true; }},
    {"--verbose", "-v", "", kActing, "print every row's outcome as a table on standard output",
     [](Request& r, TextView) { r.verbose = true; }},
    {"--help", "-h", "", kAll, "show this help", [](Request& r, TextView) { r.help = true; }},
};

const OptionSpec* findOption(std::string_view given) {
  for (const OptionSpec& option : kOptions)
    if (given == option.name || (!option.alias.empty() && given == option.alias)) return &option;
  return nullptr;
}

// Arguments are the system's bytes, converted with fromNative like the paths on standard input.
Text argument(const char* arg) { return fromNative(arg); }

}  // namespace

std::span<const OptionSpec> optionTable() { return kOptions; }

ParsedLine parseCommandLine(int argc, const char* const* argv) {
  ParsedLine line;
  // A missing command is bad input, exit status 2, not help.
  if (argc < 2) throw BadInput{u"no command given; see kavrin-cli --help"};
  const std::string_view first = argv[1];
  if (first == "--help" || first == "-h" || first == "help") {
    // "help CMD" gives that command's help; "--help" or "-h", with or without more arguments, and
    // "help" alone give the general help, and nothing after is read.
    if (argc > 2 && first == "help") {
      const std::optional<Command> asked = commandNamed(argv[2]);
      if (!asked) throw BadInput{u"unknown command \"" + argument(argv[2]) + u"\"; see kavrin-cli --help"};
      line.request.command = *asked;
      line.request.help = true;
      return line;
    }
    line.generalHelp = true;
    return line;
  }
  if (first == "--version") {
    line.version = true;
    return line;
  }
  const std::optional<Command> command = commandNamed(first);
  if (!command) throw BadInput{u"unknown command \"" + argument(argv[1]) + u"\"; see kavrin-cli --help"};
  Request& request = line.request;
  request.command = *command;
  // Only preview, rename and copy take paths; every other command refuses a bare argument.
  const bool takesPaths = (commandBit(*command) & kNaming) != 0;
  bool optionsEnded = false;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An empty argument, one not starting with '-', and "-" alone are paths, as is everything
    // after "--"; options and paths may be mixed.
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      if (!takesPaths)
        throw BadInput{u"unexpected argument \"" + argument(argv[i]) + u"\" (" +
                       fromUtf8(commandSpec(*command).name) + u" takes no paths)"};
      request.paths.push_back(argument(argv[i]));
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // Only long options split at '=': "--start=5" gives name --start and value 5, while "-0=x" is
    // looked up whole and is unknown.
    const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
    const std::string_view name = arg.substr(0, equals);
    const OptionSpec* option = findOption(name);
    // An option that exists but not for this command gets its own message, pointing at that
    // command's help.
    if (option == nullptr || (option->commands & commandBit(*command)) == 0)
      throw BadInput{(option == nullptr ? u"unknown option " : u"option not known to this command: ") +
                     argument(std::string(name).c_str()) + u"; see kavrin-cli " +
                     fromUtf8(commandSpec(*command).name) + u" --help"};
    Text value;
    if (!option->value.empty()) {
      if (equals != std::string_view::npos) {
        value = fromNative(arg.substr(equals + 1));
      } else if (i + 1 < argc) {
        // Without '=', the next argument is the value even if it starts with '-', so --with -x
        // puts in "-x".
        value = argument(argv[++i]);
      } else {
        throw BadInput{fromUtf8(std::string(option->name) + " needs a value (" + std::string(option->value) + ")")};
      }
    } else if (equals != std::string_view::npos) {
      // A flag written with '=' is refused rather than having its value ignored.
      throw BadInput{fromUtf8(std::string(option->name) + " takes no value")};
    }
    // apply may throw BadInput itself, for a bad number, letter case or clashing recovery choice.
    option->apply(request, value);
  }
  // Checked after the loop, so the clash is found in either order.
  if (request.yes && request.skipErrors) throw BadInput{u"--yes and --skip-errors exclude each other"};
  return line;
}

}  // namespace kavrin::cli
