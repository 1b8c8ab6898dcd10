#pragma once
// The list of dropped items a file manager hands over (the "text/uri-list"
// format: one URI a line, lines ended by CR LF, "#" lines are comments).
// A local file's URI carries its name's bytes percent-encoded, so decoding
// them here, instead of through a toolkit's text conversion, keeps a name
// that is not UTF-8 exact.

#include <string_view>
#include <vector>

#include "platform/text.h"

namespace kavrin {

struct DroppedItems {
  std::vector<Text> paths;     // local files and folders, in the list's order
  std::vector<Text> notLocal;  // items that name no local file, as written
};

// Reads a "text/uri-list". A "file:" URI with no host or "localhost" is a
// local path: "file:///path", "file://localhost/path" and the short
// "file:/path" are taken. Anything else (another scheme, another host, a
// query or fragment, a bad escape, an escaped NUL, no absolute path) goes to
// notLocal.
DroppedItems parseUriList(std::string_view list);

}  // namespace kavrin
