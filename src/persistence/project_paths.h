#pragma once
// The paths a project file holds (a row's SourcePath, the Destination) are
// outside input, and may be written relative. They are taken against the
// project file's own folder, never the folder the program happens to run
// in, so that a project names the same entries wherever it is opened and an
// operation's record names absolute paths only.

#include "platform/file_system.h"
#include "platform/text.h"

namespace kavrin {

// The folder a project file lies in, absolute: a relative projectPath is
// taken against workingFolder first.
Text projectFolder(const FileSystem& fs, TextView workingFolder, TextView projectPath);

// stored as an absolute path: unchanged when it is absolute (or empty), else
// taken against folder, without "." or ".." parts where the disk allows.
// One that cannot be found is joined to folder as it stands, so that the
// row fails as gone rather than acting somewhere else.
Text projectPath(const FileSystem& fs, TextView folder, TextView stored);

}  // namespace kavrin
