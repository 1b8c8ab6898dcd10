#pragma once
// The commands of kavrin-cli: their names and what --help says of them.

#include <optional>
#include <span>
#include <string_view>

#include "cli/request.h"

namespace kavrin::cli {

struct CommandSpec {
  Command command;
  std::string_view name;
  std::string_view usage;    // after "kavrin-cli NAME"
  std::string_view summary;  // one line
  std::string_view details;  // paragraphs for --help
};

std::span<const CommandSpec> commandTable();
const CommandSpec& commandSpec(Command command);
std::optional<Command> commandNamed(std::string_view name);

// The bit of a command in an option's set of commands.
constexpr unsigned commandBit(Command command) { return 1u << static_cast<unsigned>(command); }

}  // namespace kavrin::cli
