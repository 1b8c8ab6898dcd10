#include "persistence/project_file.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "persistence/profile_text.h"
#include "platform/path.h"

namespace kavrin {
namespace {

// The path as the standard library takes it. On Windows its wide form: a
// narrow one would pass through the ANSI code page and lose what that page
// cannot hold. Elsewhere the native bytes, which keep a name that is no
// UTF-8 as it is on the disk.
std::filesystem::path standardPath(TextView path) {
#ifdef _WIN32
  return std::filesystem::path(std::u16string(path));
#else
  return std::filesystem::path(toNative(path));
#endif
}

}  // namespace

std::optional<ProfileBytes> readProjectFile(TextView path, std::size_t maxBytes) {
  if (path.empty() || path.find(u'\0') != TextView::npos) return std::nullopt;
  const std::filesystem::path native = standardPath(path);
  std::error_code error;
  if (!std::filesystem::is_regular_file(native, error)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(native, error);
  if (error || size > maxBytes) return std::nullopt;
  std::ifstream in(native, std::ios::binary);
  if (!in) return std::nullopt;
  // What was there when the size was read; a file that grows meanwhile is
  // read no further.
  ProfileBytes file;
  file.units.resize((static_cast<std::size_t>(size) + 1) / 2);
  in.read(reinterpret_cast<char*>(file.units.data()), static_cast<std::streamsize>(size));
  if (in.bad()) return std::nullopt;
  file.size = static_cast<std::size_t>(in.gcount());
  return file;
}

void ensureProjectFile(FileSystem& fs, AtomicFile& files, TextView path, std::optional<TextView> header) {
  if (fs.exists(path)) return;
  std::string bytes(kUtf16LeMark);
  if (header) {
    appendUtf16Le(bytes, *header);
    appendUtf16Le(bytes, u'\0');
  }
  const Text prefix = folderPrefix(path) + u".kavrin-new-" + fileName(path);
  Text temporary = prefix;
  for (int i = 1; fs.exists(temporary); ++i) {
    if (i > 100) return;
    temporary = prefix + u"-" + fromInt(i);
  }
  if (!files.write(temporary, bytes)) return;
  if (!fs.rename(temporary, path)) fs.deleteFile(temporary);
}

}  // namespace kavrin
