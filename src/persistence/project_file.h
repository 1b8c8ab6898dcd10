#pragma once
// The project file on the disk: reading its bytes within a bound, and
// making sure a file exists before a load reads it.

#include <cstddef>
#include <optional>
#include <string>

#include "persistence/profile_text.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "platform/text.h"

namespace kavrin {

// The largest project file read: some 700,000 rows of ordinary paths. A load
// holds the file about twice over (its text and the rows), so a larger file
// would take a gigabyte or more; it reads as no file at all.
inline constexpr std::size_t kMaxProjectBytes = 256u << 20;

// The bytes of the regular file at the path; nothing when there is none,
// it cannot be read, or it is larger than maxBytes. Only a regular file is
// opened, so a pipe or device put in its place cannot block the caller.
std::optional<ProfileBytes> readProjectFile(TextView path, std::size_t maxBytes = kMaxProjectBytes);

// When nothing is at the path, creates a file there holding the mark FF FE
// and, with a header, that text and a zero character. Anything already at
// the path is left untouched, also when it appears meanwhile: the file is
// written under a temporary name and renamed to the path, and a rename never
// replaces. Failures are silent. (The hidden and system attributes a load
// asks for have no meaning here: hidden is a name beginning with ".".)
void ensureProjectFile(FileSystem& fs, AtomicFile& files, TextView path, std::optional<TextView> header);

}  // namespace kavrin
