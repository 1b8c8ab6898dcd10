#include "platform/qt/gio_files.h"

#include <gio/gio.h>

#include <memory>
#include <utility>

#include "platform/posix/posix_native.h"

namespace kavrin::gio {
namespace {

struct Unref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct FreeError {
  void operator()(GError* error) const { g_error_free(error); }
};
struct FreeText {
  void operator()(gchar* text) const { g_free(text); }
};

// The bytes of a full path, or nothing: a relative one would be taken from
// the working folder, which names some other entry.
std::optional<std::string> fullPath(TextView path) {
  std::optional<std::string> native = posix::nativePath(path);
  if (!native || native->empty() || native->front() != '/') return std::nullopt;
  return native;
}

}  // namespace

std::optional<std::string> fileUri(TextView path) {
  const std::optional<std::string> native = fullPath(path);
  if (!native) return std::nullopt;
  const std::unique_ptr<gchar, FreeText> uri(g_filename_to_uri(native->c_str(), nullptr, nullptr));
  if (!uri) return std::nullopt;
  return std::string(uri.get());
}

TrashOutcome trash(TextView path) {
  const std::optional<std::string> native = fullPath(path);
  if (!native) {
    // Appended in place: g++ 12's optimised overlap check misreads a literal + text here.
    Text message = u"\u201C";
    message.append(path).append(u"\u201D is not a full path.");
    return {false, std::move(message)};
  }
  const std::unique_ptr<GFile, Unref> file(g_file_new_for_path(native->c_str()));
  GError* raw = nullptr;
  if (g_file_trash(file.get(), nullptr, &raw)) return {true, {}};
  const std::unique_ptr<GError, FreeError> error(raw);
  return {false, fromUtf8(error && error->message ? error->message : "The trash refused the entry.")};
}

}  // namespace kavrin::gio
