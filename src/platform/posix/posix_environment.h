#pragma once
// The environment as typed paths use it.

#include "platform/text.h"

namespace kavrin::posix {

// Every %NAME% whose NAME is set in the environment replaced by its value.
// An unknown name keeps its text; its closing "%" may then open the next
// name, so a lone "%" ("50%/%HOME%") stops nothing that follows.
Text expandVariables(TextView text);

}  // namespace kavrin::posix
