#pragma once
// The options of kavrin-cli as one table: the name, the value it takes, the
// commands it applies to, its help line and what it sets in the request.
// The parser, the help text, the man page and the bash completion all
// follow this table.

#include <span>
#include <string_view>

#include "cli/request.h"

namespace kavrin::cli {

// Sets what the option stands for; throws BadInput for a value it cannot
// take.
using ApplyOption = void (*)(Request& request, TextView value);

struct OptionSpec {
  std::string_view name;   // "--format"
  std::string_view alias;  // "-0", or empty
  std::string_view value;  // the value's placeholder ("TEXT"), empty for a flag
  unsigned commands;       // commandBit() of each command it applies to
  std::string_view help;
  ApplyOption apply;
};

std::span<const OptionSpec> optionTable();

// argv[1] names the command (or asks for --help); options and paths follow
// in any order, "--name VALUE" or "--name=VALUE", and "--" ends the options.
// Arguments are taken as the system's bytes. Throws BadInput.
// Answers nothing when the program was asked for its general help.
struct ParsedLine {
  bool generalHelp = false;
  bool version = false;
  Request request;
};
ParsedLine parseCommandLine(int argc, const char* const* argv);

}  // namespace kavrin::cli
