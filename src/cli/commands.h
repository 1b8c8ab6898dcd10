#pragma once
// The commands' bodies. Each answers the exit status; bad input is thrown
// as BadInput before anything changed.

#include "cli/request.h"
#include "cli/session.h"

namespace kavrin::cli {

int runPreview(const Request& request, Session& session);
int runRename(const Request& request, Session& session);  // rename and copy
int runUndo(const Request& request, Session& session);
int runHistory(const Request& request, Session& session);
int runRecover(const Request& request, Session& session);

}  // namespace kavrin::cli
