/*
 * Tells the kind of volume a folder lies on. stat gives the folder's device number, mountOfDevice
 * finds that device's line in /proc/self/mountinfo, and kindOfType maps the line's type through
 * kTypes. Only when the type says nothing ("fuseblk") does volumeKindOf ask udev's database file
 * for the device, then read the device's first bytes against kSignatures, and finally fall back to
 * WindowsFamily. A failed read anywhere on that path yields nothing rather than an error, so only
 * the stat of the folder can make the call fail.
 */
#include "platform/posix/posix_volume_kind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/posix/posix_fd.h"
#include "platform/posix/posix_mounts.h"

namespace kavrin::posix {
namespace {

struct TypeKind {
  std::string_view type;
  VolumeKind kind;
};

// Types as the kernel, the FUSE drivers ("fuse." and their subtype) and
// udev's probe name them.
constexpr TypeKind kTypes[] = {
    {"vfat", VolumeKind::Vfat},
    {"msdos", VolumeKind::Vfat},
    {"fat", VolumeKind::Vfat},
    {"exfat", VolumeKind::Exfat},
    {"ntfs", VolumeKind::Ntfs},
    {"ntfs3", VolumeKind::Ntfs},
    {"cifs", VolumeKind::Smb},
    {"smb3", VolumeKind::Smb},
    {"smbfs", VolumeKind::Smb},
    // The FUSE FAT driver writes ASCII names only (and drops the entry when
    // asked for any other, so the names must be checked first).
    {"fuse.fusefat", VolumeKind::FatAsciiNames},
    {"fuse.exfat", VolumeKind::Exfat},
    {"fuse.ntfs-3g", VolumeKind::Ntfs},
    {"fuse.lowntfs-3g", VolumeKind::Ntfs},
    {"fuse.ntfs", VolumeKind::Ntfs},
};

// A file system's mark in its first sectors, at its offset.
struct Signature {
  std::size_t offset;
  std::string_view bytes;
  VolumeKind kind;
};

// Rows are tried in order and the first match wins; each mark is compared only at its own offset.
constexpr Signature kSignatures[] = {
    {3, "EXFAT   ", VolumeKind::Exfat},
    {3, "NTFS    ", VolumeKind::Ntfs},
    {82, "FAT32   ", VolumeKind::Vfat},
    {54, "FAT12   ", VolumeKind::Vfat},
    {54, "FAT16   ", VolumeKind::Vfat},
    {54, "FAT     ", VolumeKind::Vfat},
    {1080, "\x53\xEF", VolumeKind::Posix},  // the ext2, ext3 and ext4 magic number
};

// Enough to reach the farthest mark, the two bytes at offset 1080.
constexpr std::size_t kSignatureBytes = 2048;

// The space-separated fields of one line.
std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  while (!line.empty()) {
    const std::size_t end = line.find(' ');
    // An empty field, from a space at the front or two spaces in a row, is skipped: "a  b" gives
    // "a" and "b".
    if (end != 0) fields.push_back(line.substr(0, end));
    if (end == std::string_view::npos) break;
    line.remove_prefix(end + 1);
  }
  return fields;
}

// Both numbers must parse for the field to count: "8:1" matches major 8, minor 1; a field with no
// colon never matches.
bool isDevice(std::string_view field, unsigned major, unsigned minor) {
  const std::size_t colon = field.find(':');
  if (colon == std::string_view::npos) return false;
  unsigned readMajor = 0;
  unsigned readMinor = 0;
  const auto first = std::from_chars(field.data(), field.data() + colon, readMajor);
  const auto second = std::from_chars(field.data() + colon + 1, field.data() + field.size(), readMinor);
  return first.ec == std::errc() && second.ec == std::errc() && readMajor == major && readMinor == minor;
}

// An unreadable file reads as empty, which each caller takes as "no answer".
std::string readFile(const std::string& path) {
  std::ifstream file(path);
  if (!file) return {};
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// udev's database entry of a block device: lines "E:ID_FS_TYPE=exfat".
std::optional<VolumeKind> kindFromUdev(unsigned major, unsigned minor) {
  // Device 8:1 is looked up in "/run/udev/data/b8:1".
  const std::string entry = readFile("/run/udev/data/b" + std::to_string(major) + ":" + std::to_string(minor));
  constexpr std::string_view kKey = "E:ID_FS_TYPE=";
  const std::size_t at = entry.find(kKey);
  if (at == std::string::npos) return std::nullopt;
  const std::size_t end = entry.find('\n', at);
  // When the key is on the last line with no newline, end is npos and the length comes out huge;
  // substr clamps it to the rest of the text.
  return kindOfType(std::string_view(entry).substr(at + kKey.size(), end - at - kKey.size()));
}

std::optional<VolumeKind> kindFromDevice(const std::string& device) {
  // Only device nodes are opened; a network source such as "//server/share" goes straight to the
  // fallback.
  if (!device.starts_with("/dev/")) return std::nullopt;
  const FileDescriptor fd(::open(device.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return std::nullopt;
  std::array<char, kSignatureBytes> bytes{};
  const ssize_t n = ::pread(fd.get(), bytes.data(), bytes.size(), 0);
  // An empty or failed read tells nothing; a short read is still checked, and marks lying past its
  // end cannot match.
  if (n <= 0) return std::nullopt;
  return kindOfSignature(std::string_view(bytes.data(), static_cast<std::size_t>(n)));
}

}  // namespace

std::optional<MountLine> mountOfDevice(std::string_view table, unsigned major, unsigned minor) {
  while (!table.empty()) {
    const std::size_t end = table.find('\n');
    const std::string_view line = table.substr(0, end);
    // The last line may have no newline; the table then ends after it.
    table = end == std::string_view::npos ? std::string_view() : table.substr(end + 1);
    // ID PARENT MAJOR:MINOR ROOT POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER
    const std::vector<std::string_view> fields = fieldsOf(line);
    // Field 2 is MAJOR:MINOR; lines too short to have it are skipped.
    if (fields.size() < 3 || !isDevice(fields[2], major, minor)) continue;
    // The optional fields vary in number, so the type and source are found after the lone "-"
    // field.
    const auto dash = std::find(fields.begin() + 3, fields.end(), "-");
    // Needs the dash plus two fields after it; when no dash is found, dash is end and the line is
    // skipped.
    if (fields.end() - dash < 3) continue;
    return MountLine{decodeMountField(dash[1]), decodeMountField(dash[2])};
  }
  return std::nullopt;
}

std::optional<VolumeKind> kindOfType(std::string_view type) {
  for (const TypeKind& row : kTypes)
    if (row.type == type) return row.kind;
  // "fuseblk" hides the real type, so the caller must look further; every other unknown type, such
  // as "fuse.sshfs", counts as Posix.
  if (type == "fuseblk") return std::nullopt;
  return VolumeKind::Posix;
}

std::optional<VolumeKind> kindOfSignature(std::string_view firstBytes) {
  for (const Signature& row : kSignatures)
    if (firstBytes.size() >= row.offset + row.bytes.size() && firstBytes.substr(row.offset, row.bytes.size()) == row.bytes)
      return row.kind;
  return std::nullopt;
}

int volumeKindOf(const std::string& folder, VolumeKind& kind) {
  // Set first, so kind holds a defined value even when an errno is returned.
  kind = VolumeKind::Posix;
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  const unsigned major = ::major(st.st_dev);
  const unsigned minor = ::minor(st.st_dev);
  // A folder whose device no line names (a subvolume of btrfs) is on a
  // volume of the plain kind.
  const std::optional<MountLine> mount = mountOfDevice(readFile("/proc/self/mountinfo"), major, minor);
  if (!mount) return 0;
  if (const std::optional<VolumeKind> named = kindOfType(mount->type)) {
    kind = *named;
    return 0;
  }
  // udev's record is tried before the device itself, which may not be readable by this user.
  std::optional<VolumeKind> told = kindFromUdev(major, minor);
  if (!told) told = kindFromDevice(mount->source);
  kind = told.value_or(VolumeKind::WindowsFamily);
  return 0;
}

}  // namespace kavrin::posix
