#pragma once
// A copy of a regular file that never replaces anything: the bytes go to a
// new hidden file (".kavrin-copy-…", made with CREATE_NEW) in the target's
// folder, which takes the source's last write time and read-only bit and is
// then given its name by a rename on its own handle that does not replace.
// A failure anywhere deletes the hidden file through the same handle.

#include <cstdint>
#include <string>

#include "platform/file_identity.h"
#include "platform/fs_error.h"

namespace kavrin::win32 {

// from (a link to a file is followed) copied to folder + name; folder ends
// in a separator. made is the new entry's identity, with the checksum of
// the bytes written when checksum is given.
FsError copyToNewIn(const std::wstring& from, const std::wstring& folder, const std::wstring& name,
                    FileIdentity& made, std::uint32_t* checksum);

}  // namespace kavrin::win32
