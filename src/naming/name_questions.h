#pragma once
// What the test pass asks the disk, answered per folder the cheaper way:
// from one listing of the folder kept as a set of names (many names asked
// in it), or by asking the file system about each name (a few names in a
// folder of very many entries, a folder that cannot be listed).
//
// Both ways give the same answers for the same disk. A listed name is
// there. A name missing from the listing is taken as absent only when a
// lookup could not find it either: the folder is searchable and matches
// names exactly (a probe for another case of a listed name finds nothing),
// and the name is plain ASCII, so no folding of Unicode forms can make two
// texts one name. Every other miss is asked per name.
//
// Listings are taken when a folder is first asked about, so a cancelled
// pass reads nothing past where it stopped. The disk may change after the
// listing; the rename never replaces an entry, so a name taken since fails
// its row then, as it would if taken just after a per-name check.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "naming/folder_names.h"
#include "platform/text.h"

namespace kavrin {

class FileSystem;

enum class DiskReads : std::uint8_t {
  Cheapest,  // per folder, the listing or per-name calls, whichever costs less
  Listings,  // every folder that can be read whole is listed
  PerName,   // the file system is asked about each name
};

// Each costs one call when asked per name. Exists answers Entry for
// whatever stands there, a folder too; IsFolder answers Folder or Absent,
// following a link as a stat does; Kind answers all three.
enum class Question : std::uint8_t { Exists, IsFolder, Kind };

// What attributes() says stands at a path, in one call: it follows a link
// as a stat does and falls back to the entry itself (a dangling link) as
// exists() sees it.
Presence presenceOf(std::uint32_t attributes);

class NameQuestions {
 public:
  NameQuestions(const FileSystem& fs, DiskReads reads);
  ~NameQuestions();
  NameQuestions(const NameQuestions&) = delete;
  NameQuestions& operator=(const NameQuestions&) = delete;

  // A folder of this pass, by its path; the reference stays valid while
  // the questions live. Two spellings of one folder ("/a/b" and "/a/b/")
  // are one folder.
  struct Folder;
  Folder& folder(TextView path);

  // Announces questions about names in folder before the first is asked,
  // so that the folder is read the way that costs less for all of them.
  void expect(Folder& folder, std::size_t questions);

  // What stands at folder/name; name is one path component.
  Presence ask(Folder& folder, TextView name, Question question);
  // What stands at path, asked of the file system itself.
  Presence askPath(TextView path, Question question) const;

 private:
  void decide(Folder& folder);

  const FileSystem& fs_;
  DiskReads reads_;
  std::unordered_map<Text, std::unique_ptr<Folder>> folders_;
  Folder* last_ = nullptr;  // consecutive rows mostly share a folder
};

}  // namespace kavrin
