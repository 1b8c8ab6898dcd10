/*
 * Reads the mount table only as text and picks out the mount points under the user-media folders.
 * readMediaMountPoints loads /proc/self/mounts whole and passes it to mediaMountPoints. That
 * function splits the text into lines, takes each line's second field, decodes its octal escapes
 * with decodeMountField and keeps the point when it lies at or below a folder in kMediaFolders,
 * once each.
 */
#include "platform/posix/posix_mounts.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace kavrin::posix {
namespace {

constexpr std::string_view kMediaFolders[] = {"/media", "/run/media", "/mnt"};

bool isOctal(char c) { return c >= '0' && c <= '7'; }

bool isUserMedia(std::string_view mountPoint) {
  return std::any_of(std::begin(kMediaFolders), std::end(kMediaFolders), [&](std::string_view folder) {
    // The next character must be a separator or the end, so "/mnt" and "/mnt/usb" match but
    // "/mnt2" does not.
    return mountPoint.starts_with(folder) &&
           (mountPoint.size() == folder.size() || mountPoint[folder.size()] == '/');
  });
}

// The second field of a line: the mount point, still escaped.
std::string_view secondField(std::string_view line) {
  const std::size_t start = line.find(' ');
  if (start == std::string_view::npos) return {};
  const std::size_t end = line.find(' ', start + 1);
  // A line with no space gives "", which no media folder matches; a field with no space after it
  // runs to the line's end.
  return line.substr(start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1);
}

}  // namespace

std::string decodeMountField(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    // The test i + 3 < size needs three digits after the backslash, so a short escape at the end
    // is copied as it is. For example, "\040" becomes 0*64 + 4*8 + 0 = 32, a space.
    if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) && isOctal(field[i + 2]) &&
        isOctal(field[i + 3])) {
      out.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
      i += 3;
    } else {
      out.push_back(field[i]);
    }
  }
  return out;
}

std::vector<std::string> mediaMountPoints(std::string_view table) {
  std::vector<std::string> points;
  while (!table.empty()) {
    const std::size_t end = table.find('\n');
    const std::string_view line = table.substr(0, end);
    // A last line without a newline is still read, and the loop then ends on the empty rest.
    table = end == std::string_view::npos ? std::string_view() : table.substr(end + 1);
    std::string point = decodeMountField(secondField(line));
    if (isUserMedia(point) && std::find(points.begin(), points.end(), point) == points.end())
      points.push_back(std::move(point));
  }
  return points;
}

std::vector<std::string> readMediaMountPoints() {
  std::ifstream file("/proc/self/mounts");
  if (!file) return {};
  std::ostringstream table;
  table << file.rdbuf();
  return mediaMountPoints(table.str());
}

}  // namespace kavrin::posix
