#pragma once
// Paths handed to the program from outside: given on the command line or
// dropped from a file manager. Each is made absolute, without "." or ".."
// parts (the folder tree walks folder names), and checked on the disk; what
// cannot be taken is kept with its reason, for one message naming them all.

#include <optional>
#include <span>
#include <vector>

#include "browse/source_entry.h"
#include "platform/file_system.h"
#include "platform/text.h"

namespace kavrin {

class IndexList;

enum class HandInRefusal {
  NotFound,         // nothing at the path (or an empty text)
  NotLocal,         // a dropped item that names no local file
  NoWorkingFolder,  // relative, and the working folder is not known
  ParentAfterLink,  // ".." after a symbolic link, or after a name that is not there
  NotAFolder,       // written as a folder ("name/") but a file
  NoName,           // the root folder: there is no name to give a new one
  Folder,           // a folder while the index list takes files
  File,             // a file while the index list takes folders
  TooLong,          // longer than the system takes a path
};

struct RefusedItem {
  Text given;  // as it was handed in
  HandInRefusal reason;
};

struct FoundPath {
  Text path;  // absolute, no "." or ".." parts, no trailing separator
  bool folder = false;
};

struct HandIn {
  std::vector<FoundPath> found;  // in the order given
  std::vector<RefusedItem> refused;
};

// The absolute path given names and whether it is a folder, or nothing (and
// why). workingFolder is the
// process's working folder as the system reports it, which holds no
// symbolic links, so a ".." that climbs back into it is exact; a ".." after
// a name of given is taken only when that name is a real folder, since
// after a link the system would climb from the link's target instead.
std::optional<FoundPath> resolveHandedIn(const FileSystem& fs, TextView workingFolder, TextView given,
                                         HandInRefusal& why);

// Every given path resolved and looked up, and every item of notLocal
// refused as it is. The paths are looked up per folder the cheaper way (one
// listing of a folder that many of them lie in, else one call per path), as
// the test pass asks about its rows; both ways give the same outcome for the
// same disk. Taking given by value lets the found paths keep its texts.
HandIn checkHandedIn(const FileSystem& fs, std::vector<Text> given, TextView workingFolder,
                     std::span<const Text> notLocal = {});
HandIn checkHandedIn(const FileSystem& fs, std::span<const Text> given, TextView workingFolder,
                     std::span<const Text> notLocal = {});

// The folder a path lies in ("/" for a name right below the root).
Text containingFolder(TextView path);

// What the index list takes of found, as the source list would offer them:
// folders when folders is set, else files (the others go to refused). Each
// path once unless duplicates are permitted. They are numbered in their
// order like the entries of one listing ("1".."9", "01".."12"), selected.
std::vector<SourceEntry> entriesToAdd(std::span<const FoundPath> found, bool folders, bool duplicatesPermitted,
                                      std::vector<RefusedItem>& refused);

// Adds what the index list takes of found (entriesToAdd) as ">>" adds the
// selected source entries: at the marked row or the end, and each source
// once unless duplicates are permitted (also against the rows already
// there).
// The rows take the paths' texts from found.
void addHandedIn(IndexList& list, std::vector<FoundPath> found, bool folders, bool duplicatesPermitted,
                 std::vector<RefusedItem>& refused);
void addHandedIn(IndexList& list, std::span<const FoundPath> found, bool folders, bool duplicatesPermitted,
                 std::vector<RefusedItem>& refused);

// Why an item was refused, in a few words ("not found").
TextView refusalReason(HandInRefusal reason);

// One text naming each refused item with its reason (the first few, then
// how many more); empty when nothing was refused.
Text refusalMessage(std::span<const RefusedItem> refused);

}  // namespace kavrin
