#include "platform/path.h"

namespace kavrin {

std::size_t lastSeparator(TextView path) { return path.rfind(kPathSeparator); }

TextView folderView(TextView path) {
  const std::size_t pos = lastSeparator(path);
  return pos == TextView::npos ? TextView() : path.substr(0, pos + 1);
}

Text folderPrefix(TextView path) { return Text(folderView(path)); }

TextView nameView(TextView path) {
  const std::size_t pos = lastSeparator(path);
  return pos == TextView::npos ? path : path.substr(pos + 1);
}

Text fileName(TextView path) { return Text(nameView(path)); }

Text joinPath(TextView folder, TextView name) {
  Text out(folder);
  if (!out.empty() && out.back() != kPathSeparator) out.push_back(kPathSeparator);
  std::size_t skip = 0;
  while (!out.empty() && skip < name.size() && name[skip] == kPathSeparator) ++skip;
  out.append(name.substr(skip));
  return out;
}

std::vector<Text> splitPath(TextView path) {
  std::vector<Text> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(kPathSeparator, start);
    if (end == TextView::npos) end = path.size();
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

Text pathRoot(TextView path) {
  return (!path.empty() && path[0] == kPathSeparator) ? Text(1, kPathSeparator) : Text();
}

bool samePath(TextView a, TextView b) { return a == b; }

Text pathKey(TextView path) { return Text(path); }

void appendPathKey(Text& out, TextView path) { out.append(path); }

bool isSingleComponent(TextView name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  for (char16_t c : name)
    if (c == kPathSeparator || c == u'\0') return false;
  return true;
}

}  // namespace kavrin
