// Reads any bytes as a profile file, writes the document and reads that
// again. What is read once must be a fixed point: the second reading gives
// the same document and writes the same bytes. Every name read must be found
// again in any ASCII case, and a write must land where its contract says.
// Crashes, leaks, undefined behaviour and hangs are the sanitizers' and
// libFuzzer's to report.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "persistence/profile_document.h"

namespace {

using kavrin::ProfileDocument;
using kavrin::Text;

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "profile invariant broken: %s\n", what);
  std::abort();
}

void checkLookUps(const ProfileDocument& doc) {
  for (const Text& section : doc.sections()) {
    const Text folded = kavrin::toAsciiUpper(section);
    require(doc.hasSection(folded), "section found in another case");
    for (const Text& key : doc.keys(section)) {
      const Text value = doc.getString(section, key, u"\uFFFF missing");
      require(value != u"\uFFFF missing", "key of keys() found");
      require(doc.getString(folded, kavrin::toAsciiUpper(key)) == value, "key found in another case");
      require(doc.getString(section, key, {}, 260).size() <= 259, "buffer limit");
      doc.getInt(section, key);
    }
  }
}

// Writing an existing key keeps the key order; a new key goes last.
void checkWrites(ProfileDocument doc) {
  const auto sections = doc.sections();
  if (sections.empty()) return;
  const Text& section = sections.back();
  const auto keys = doc.keys(section);
  if (!keys.empty()) {
    require(doc.setString(section, keys.front(), u"replaced"), "replace accepted");
    require(doc.keys(section) == keys, "replace keeps the order");
    require(doc.getString(section, keys.front()) == u"replaced", "replaced value read");
  }
  if (doc.getString(section, u"fuzz-new", u"-") == u"-") {
    require(doc.setInt(section, u"fuzz-new", -12), "append accepted");
    require(doc.keys(section).back() == u"fuzz-new", "new key goes last");
    require(doc.getInt(section, u"fuzz-new") == -12, "integer read back");
  }
  require(ProfileDocument::parse(doc.serialize()) == doc, "changed document round trip");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ProfileDocument doc = ProfileDocument::parse(bytes);
  const std::string written = doc.serialize();
  // A line of one byte ("[") is the most the writer can add to: "[]" CR LF.
  require(written.size() <= 2 + 8 * size, "written size bounded by the input's");
  const ProfileDocument back = ProfileDocument::parse(written);
  require(back == doc, "read, write, read gives the same document");
  require(back.serialize() == written, "writing again gives the same bytes");
  checkLookUps(doc);
  checkWrites(doc);
  return 0;
}
