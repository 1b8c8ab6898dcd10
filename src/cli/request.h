#pragma once
// What the command line asks for, as the option table fills it in. Settings
// that are not given stay unset, so that a project's or the stored
// defaults' values show through.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/text.h"

namespace kavrin::cli {

enum class Command : std::uint8_t { Preview, Rename, Copy, Undo, History, Recover };

enum class RecoverChoice : std::uint8_t { Ask, Finish, Reverse, Leave };

struct Request {
  Command command = Command::Preview;
  bool help = false;

  // The template and the kind of rows.
  std::optional<Text> format;
  std::optional<Text> start;
  std::optional<Text> suffix;
  std::optional<bool> letters;   // the index as letters (true) or numbers (false)
  std::optional<bool> automatic;  // pad the index to a common width
  std::optional<bool> folders;   // the rows are folders (true) or files (false)
  std::optional<bool> duplicates;
  std::optional<Text> destination;  // copy --to

  // The fix rules of the old name.
  std::optional<Text> replaceWhat;
  std::optional<Text> replaceWith;
  bool removeDigits = false;
  std::optional<std::int32_t> cutStart;
  std::optional<std::int32_t> cutEnd;
  std::optional<std::int32_t> caseFix;

  // Where the rows come from, in this order: the project's, the paths given,
  // the NUL-separated paths on standard input.
  std::optional<Text> project;
  std::vector<Text> paths;
  bool pathsOnInput = false;

  // How to go on and what to print.
  bool yes = false;
  bool skipErrors = false;
  bool safeOrder = false;
  bool json = false;
  bool verbose = false;
  RecoverChoice recover = RecoverChoice::Ask;
  std::optional<Text> record;  // undo: an operation of the history
  std::size_t limit = 50;
};

}  // namespace kavrin::cli
