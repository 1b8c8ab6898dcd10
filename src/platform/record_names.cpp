/*
 * Parses record file names and orders them, and turns a hold file's text into a name for messages.
 * recordOfFile tries the open suffix before the sealed one, and a name counts only when the text
 * before its suffix passes isValidId.
 */
#include "platform/record_names.h"

#include <algorithm>

namespace kavrin::record_names {
namespace {

constexpr std::size_t kMaxIdLength = 200;  // with a suffix well inside any name limit

bool isIdCharacter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
}

std::optional<Text> idBefore(TextView fileName, TextView suffix) {
  if (!fileName.ends_with(suffix)) return std::nullopt;
  fileName.remove_suffix(suffix.size());
  // A name that is only the suffix, such as ".open", leaves an empty id and is rejected.
  return isValidId(fileName) ? std::optional<Text>(Text(fileName)) : std::nullopt;
}

}  // namespace

bool isValidId(TextView id) {
  return !id.empty() && id.size() <= kMaxIdLength && id.front() != u'.' &&
         std::all_of(id.begin(), id.end(), isIdCharacter);
}

std::optional<RecordName> recordOfFile(TextView fileName) {
  if (std::optional<Text> id = idBefore(fileName, kOpenSuffix)) return RecordName{std::move(*id), true};
  if (std::optional<Text> id = idBefore(fileName, kSealedSuffix)) return RecordName{std::move(*id), false};
  return std::nullopt;
}

void sortNewestFirst(std::vector<RecordName>& names) {
  // Descending by the ids' text, so "b" comes before "a".
  std::sort(names.begin(), names.end(), [](const RecordName& a, const RecordName& b) { return a.id > b.id; });
}

Text holderOf(std::string_view text) {
  while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  const std::size_t space = text.find(' ');
  // Empty text, or text with no space, names no process.
  if (space == std::string_view::npos) return u"another running copy of Kavrin";
  return u"process " + fromUtf8(text.substr(0, space)) + u" (" + fromUtf8(text.substr(space + 1)) + u")";
}

}  // namespace kavrin::record_names
