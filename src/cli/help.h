#pragma once
// The help texts, made from the command and option tables.

#include <string>

#include "cli/request.h"

namespace kavrin::cli {

std::string generalHelp();
std::string commandHelp(Command command);
std::string versionText();

}  // namespace kavrin::cli
