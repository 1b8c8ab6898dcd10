/*
 * Describes each kavrin-cli command once, with its name, its usage after the program name, a
 * one-line summary and the help paragraphs. It also finds an entry by its Command value or by its
 * typed name. Both lookups are linear scans of the same static array. The details text carries its
 * own line breaks, so it is printed as it stands.
 */
#include "cli/command_table.h"

#include <algorithm>

namespace kavrin::cli {
namespace {

// commandSpec expects every Command value it is asked for to have an entry here. Names should be
// distinct, because commandNamed returns the first match.
constexpr CommandSpec kCommands[] = {
    {Command::Preview, "preview", "[OPTIONS] [PATH...]",
     "show every row's index, old name, new name and test result; change nothing",
     "The rows are the paths given, in their order, then those on standard input with -0, after the rows of\n"
     "a project given with --project. The test looks at the disk as a rename would: a row fails when its\n"
     "source is gone, its new name is taken or is no valid name. Ends with 1 when a row failed its test."},
    {Command::Rename, "rename", "[OPTIONS] [PATH...]", "rename the rows in place, each in its own folder",
     "The rows are tested first. When some fail, nothing is renamed unless --yes (rename every row; those\n"
     "that still cannot be renamed fail and are listed) or --skip-errors (rename only the rows that passed)\n"
     "is given, or the question on the terminal is answered yes. An existing file is never replaced.\n"
     "Every rename is recorded first, so that `kavrin-cli undo` or the window's Undo can reverse it."},
    {Command::Copy, "copy", "--to DIR [OPTIONS] [PATH...]", "write renamed copies of the rows into DIR",
     "As rename, but each row is copied into DIR under its new name (a folder with its whole tree) and the\n"
     "sources stay as they are. Nothing in DIR is replaced; a folder that is there already is merged into.\n"
     "Without --to, a project's destination is used."},
    {Command::Undo, "undo", "[OPTIONS]", "reverse the last rename or copy (made here or in the window)",
     "Reverses, newest first, every row the last operation did, each only while the disk still shows what\n"
     "the operation made there; anything else is left alone and listed. Copies are removed, never files\n"
     "that were in the destination before, and a folder only when it is empty."},
    {Command::History, "history", "[OPTIONS]", "list the recorded operations, newest first",
     "Shows when each operation started, what it was, how many rows it covered, where it worked, how it\n"
     "ended and whether `kavrin-cli undo` can still reverse it."},
    {Command::Recover, "recover", "[--finish | --reverse | --leave] [OPTIONS]",
     "finish or reverse an operation that a crash or a kill cut short",
     "Finds the record of an operation that did not end, tells how far it got from the disk, and then\n"
     "finishes it, reverses what it did, or leaves it as it is (the record is kept). Without a choice it\n"
     "asks on a terminal, and elsewhere only reports (ending with 1 when there is something to recover)."},
};

}  // namespace

// The span covers the whole static array, so it stays valid for the life of the program.
std::span<const CommandSpec> commandTable() { return kCommands; }

// Returns the first entry in table order with that command. The find_if result is dereferenced
// without a check, so the command must be in the table.
const CommandSpec& commandSpec(Command command) {
  return *std::find_if(std::begin(kCommands), std::end(kCommands),
                       [&](const CommandSpec& spec) { return spec.command == command; });
}

// Compares the exact characters of the name, so case and surrounding spaces matter: "Rename" or "
// rename" gives no command.
std::optional<Command> commandNamed(std::string_view name) {
  for (const CommandSpec& spec : kCommands)
    if (spec.name == name) return spec.command;
  // An unknown name yields nullopt rather than throwing, which leaves the reply to the caller.
  return std::nullopt;
}

}  // namespace kavrin::cli
