/*
 * Keeps the settings as lines in one file and serves them through a key object. readValues parses
 * the file once when a key opens, keeping the first line of each name (ASCII case ignored) and
 * dropping malformed or oversized lines. PosixSettingsKey then answers reads from memory. Each
 * write serializes every value again and hands the whole file to PosixAtomicFile, adopting the new
 * values only when that write succeeds. PosixSettingsStore resolves the path once, and it creates,
 * opens or removes the file on that path.
 */
#include "platform/posix/posix_settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/path.h"
#include "platform/posix/posix_atomic_file.h"
#include "platform/posix/posix_environment.h"
#include "platform/posix/posix_native.h"

namespace kavrin {
namespace {

// Binds both ways: reading drops a longer line, and write refuses a value whose line would exceed
// it, so whatever is written loads again.
constexpr std::size_t kMaxLineBytes = 64 * 1024;
// Past this much a file is not read further: its values are a few hundred
// bytes, and a runaway file must not fill the memory.
constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;
constexpr std::string_view kTextType = "text";
constexpr std::string_view kNumberType = "number";

// Which alternative data holds decides the type field written for it, "text" or "number".
struct Value {
  Text name;
  std::variant<Text, std::uint32_t> data;
};
using Values = std::vector<Value>;

// An empty Text here makes openKey, createKey and removeKey all fail.
Text settingsPath() {
  const std::optional<Text> config = posix::xdgFolder("XDG_CONFIG_HOME", u".config");
  return config ? joinPath(joinPath(*config, u"Kavrin"), u"settings") : Text();
}

bool isSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool isLeadSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isTrailSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void appendEscape(Text& out, char16_t c) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  out += u"\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(c >> shift) & 0xF]);
}

// The text with nothing left that would end a field or a line, or that has
// no UTF-8 form; a surrogate pair stays, to become one UTF-8 character.
std::string escape(TextView text) {
  Text out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (isLeadSurrogate(c) && i + 1 < text.size() && isTrailSurrogate(text[i + 1])) {
      out.push_back(c);
      out.push_back(text[++i]);
    } else if (c == u'\\') {
      out += u"\\\\";
    } else if (c < 0x20 || c == 0x7F || isSurrogate(c)) {
      appendEscape(out, c);
    } else {
      out.push_back(c);
    }
  }
  return toUtf8(out);
}

int hexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// Inverse of escape. It gives nullopt for a backslash followed by neither a backslash nor 'u' and
// four hex digits, a trailing one included. Hex may be in either case, and a decoded lone
// surrogate is kept as is, so it round-trips.
std::optional<Text> unescape(std::string_view field) {
  const Text in = fromUtf8(field);
  Text out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != u'\\') {
      out.push_back(in[i]);
    } else if (i + 1 < in.size() && in[i + 1] == u'\\') {
      out.push_back(u'\\');
      ++i;
    } else if (i + 5 < in.size() && in[i + 1] == u'u') {
      int unit = 0;
      for (std::size_t k = i + 2; k < i + 6; ++k) {
        const int digit = hexDigit(in[k]);
        if (digit < 0) return std::nullopt;
        unit = unit * 16 + digit;
      }
      out.push_back(static_cast<char16_t>(unit));
      i += 5;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

std::optional<std::uint32_t> parseNumber(std::string_view field) {
  // Ten digits at most keep the 64-bit sum from overflowing (9999999999 fits). The range check
  // then rejects "4294967296". Leading zeros pass: "0000000007" gives 7.
  if (field.empty() || field.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : field) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

std::string serializeLine(const Value& value) {
  std::string line = escape(value.name);
  if (const Text* text = std::get_if<Text>(&value.data)) {
    ((line += '\t') += kTextType) += '\t';
    line += escape(*text);
  } else {
    ((line += '\t') += kNumberType) += '\t';
    line += std::to_string(std::get<std::uint32_t>(value.data));
  }
  return line;
}

std::optional<Value> parseLine(std::string_view line) {
  // The first two tabs split name, type and data; a further tab in the data rejects the line,
  // because escape never writes one.
  const std::size_t first = line.find('\t');
  const std::size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const std::string_view type = line.substr(first + 1, second - first - 1);
  const std::string_view data = line.substr(second + 1);
  std::optional<Text> name = unescape(line.substr(0, first));
  if (!name || data.find('\t') != std::string_view::npos) return std::nullopt;
  if (type == kTextType) {
    std::optional<Text> text = unescape(data);
    if (text) return Value{std::move(*name), std::move(*text)};
  } else if (type == kNumberType) {
    if (const std::optional<std::uint32_t> number = parseNumber(data)) return Value{std::move(*name), *number};
  }
  return std::nullopt;
}

// The value's position, or values.size() when there is none of that name.
std::size_t indexOf(const Values& values, TextView name) {
  // Names match ignoring ASCII case, so "Width" and "width" are one value.
  std::size_t i = 0;
  while (i < values.size() && !equalsIgnoringAsciiCase(values[i].name, name)) ++i;
  return i;
}

void addLine(Values& values, std::string_view line) {
  std::optional<Value> value = parseLine(line);
  // A repeated name keeps its first line; later ones are dropped.
  if (value && indexOf(values, value->name) == values.size()) values.push_back(std::move(*value));
}

// Only a regular file is read; O_NONBLOCK keeps a pipe put in its place
// from blocking the open. A line counts only with its line end, so a cut
// file loses its last line instead of giving a shortened value.
Values readValues(const std::string& path) {
  Values values;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return values;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return values;
  }
  std::string line;
  bool tooLong = false;
  char buffer[16 * 1024];
  std::size_t total = 0;
  // Reading stops once the total reaches 16 MiB; the last read may go past it by up to one buffer,
  // and a line still without its end is lost.
  while (total < kMaxFileBytes) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // EINTR retries; end of file (0) or any other error ends the read.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    total += static_cast<std::size_t>(n);
    for (std::string_view rest(buffer, static_cast<std::size_t>(n)); !rest.empty();) {
      const std::size_t end = rest.find('\n');
      const std::string_view piece = rest.substr(0, end);
      // A line may span several reads in line. Once it passes 64 KiB its pieces are no longer
      // kept, it is dropped at its line end, and the flag resets for the next line.
      tooLong = tooLong || line.size() + piece.size() > kMaxLineBytes;
      if (!tooLong) line += piece;
      if (end == std::string_view::npos) break;
      if (!tooLong) addLine(values, line);
      line.clear();
      tooLong = false;
      rest.remove_prefix(end + 1);
    }
  }
  ::close(fd);
  return values;
}

std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// lstat counts a symbolic link itself, even a dangling one, as the file existing.
bool entryExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Holds a snapshot taken at open: changes others make to the file later are not seen, and the next
// write replaces them with this key's values.
class PosixSettingsKey : public SettingsKey {
 public:
  PosixSettingsKey(Text path, Values values) : path_(std::move(path)), values_(std::move(values)) {}

  bool writeText(TextView name, TextView value) override { return write(name, Text(value)); }
  bool writeNumber(TextView name, std::uint32_t value) override { return write(name, value); }

  std::optional<Text> readText(TextView name) const override {
    const std::size_t i = indexOf(values_, name);
    const Text* text = i == values_.size() ? nullptr : std::get_if<Text>(&values_[i].data);
    // A name holding a number reads as absent here, as does a text longer than
    // kMaxStoredTextLength.
    if (text == nullptr || text->size() > kMaxStoredTextLength) return std::nullopt;
    return *text;
  }

  std::optional<std::uint32_t> readNumber(TextView name) const override {
    const std::size_t i = indexOf(values_, name);
    const std::uint32_t* number = i == values_.size() ? nullptr : std::get_if<std::uint32_t>(&values_[i].data);
    if (number == nullptr) return std::nullopt;
    return *number;
  }

  // Stores the values as they would be after the write, and keeps them only
  // when the file took them.
  bool write(TextView name, std::variant<Text, std::uint32_t> data) {
    Values next = values_;
    const std::size_t i = indexOf(next, name);
    if (i < next.size()) {
      // An existing name keeps its spelling and place and may change kind, text to number; a new
      // name goes last.
      next[i].data = std::move(data);
    } else {
      next.push_back(Value{Text(name), std::move(data)});
    }
    std::string bytes;
    for (const Value& value : next) {
      const std::string line = serializeLine(value);
      if (line.size() > kMaxLineBytes) return false;  // it would not load again
      (bytes += line) += '\n';
    }
    // On failure values_ stays as it was, so reads still match the file.
    if (!file_.write(path_, bytes)) return false;
    values_ = std::move(next);
    return true;
  }

 private:
  Text path_;
  Values values_;
  PosixAtomicFile file_;
};

}  // namespace

// The environment is read only here; later changes to it do not move the store.
PosixSettingsStore::PosixSettingsStore() : path_(settingsPath()) {}

std::unique_ptr<SettingsKey> PosixSettingsStore::openKey() {
  const std::optional<std::string> native = posix::nativePath(path_);
  // Null when there is no store or no file; an unreadable file still gives a key without values.
  if (path_.empty() || !native || !entryExists(*native)) return nullptr;
  return std::make_unique<PosixSettingsKey>(path_, readValues(*native));
}

std::unique_ptr<SettingsKey> PosixSettingsStore::createKey() {
  // Opening first keeps an existing file from being overwritten by the empty one below.
  if (std::unique_ptr<SettingsKey> key = openKey()) return key;
  const std::optional<std::string> native = posix::nativePath(path_);
  if (path_.empty() || !native || posix::makePrivateFolders(folderOf(*native)) != 0 || !PosixAtomicFile().write(path_, {}))
    return nullptr;
  return std::make_unique<PosixSettingsKey>(path_, Values());
}

bool PosixSettingsStore::removeKey() {
  const std::optional<std::string> native = posix::nativePath(path_);
  // Fails when the file cannot be unlinked, also when it is already gone.
  if (path_.empty() || !native || ::unlink(native->c_str()) != 0) return false;
  // The folder is ours; it goes too unless something else was put there.
  ::rmdir(folderOf(*native).c_str());
  return true;
}

}  // namespace kavrin
