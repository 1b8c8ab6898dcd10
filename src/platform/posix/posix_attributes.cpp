/*
 * Turns a POSIX mode and an entry's name into FileSystem attribute bits.
 */
#include "platform/posix/posix_attributes.h"

#include <sys/stat.h>

#include "platform/file_system.h"
#include "platform/posix/posix_native.h"

namespace kavrin::posix {

std::uint32_t kindAttributes(mode_t mode) {
  if (S_ISDIR(mode)) return kAttrFolder;
  if (S_ISREG(mode)) return 0;
  return kAttrSystem;
}

bool isHiddenName(std::string_view name) {
  return !name.empty() && name[0] == '.' && name != "." && name != "..";
}

std::uint32_t pathAttributes(const std::string& path) {
  struct stat st {};
  // stat follows links; when it fails, lstat answers for the link itself, so a dangling link gets
  // System.
  if (::stat(path.c_str(), &st) != 0 && ::lstat(path.c_str(), &st) != 0) return kInvalidAttributes;
  std::uint32_t bits = kindAttributes(st.st_mode);
  // Only the owner's write bit counts, whoever asks.
  if ((st.st_mode & S_IWUSR) == 0) bits |= kAttrReadOnly;
  if (isHiddenName(lastComponent(path))) bits |= kAttrHidden;
  return bits;
}

}  // namespace kavrin::posix
