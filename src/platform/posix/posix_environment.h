#pragma once
// The environment as typed paths use it.

#include <optional>
#include <string>

#include "platform/text.h"

namespace kavrin::posix {

// Every %NAME% whose NAME is set in the environment replaced by its value.
// An unknown name keeps its text; its closing "%" may then open the next
// name, so a lone "%" ("50%/%HOME%") stops nothing that follows.
Text expandVariables(TextView text);

// An environment variable's value when it is an absolute path.
std::optional<Text> absoluteVariable(const char* name);

// A base folder of the user's as the XDG variable names it, or
// $HOME/belowHome when the variable is unset, empty or not absolute
// ("XDG_CONFIG_HOME" and ".config"). Nothing without an absolute HOME.
std::optional<Text> xdgFolder(const char* variable, TextView belowHome);

// Makes every missing folder of the absolute path, private to the user
// (0700). Answers 0 when the folder is there, else the errno value that
// stopped it (ENOTDIR when something else stands at the path).
int makePrivateFolders(const std::string& folder);

}  // namespace kavrin::posix
