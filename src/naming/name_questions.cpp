#include "naming/name_questions.h"

#include <algorithm>

#include "platform/file_system.h"
#include "platform/path.h"

namespace kavrin {
namespace {

// Listing a folder costs per entry a small part of what a lookup of one
// name costs. A folder's size in bytes tells roughly how many entries it
// has (ext4, xfs and tmpfs spend 20 to 30 bytes on a short name); listing
// pays when the folder has no more than this many entries per question.
constexpr std::uint64_t kBytesPerEntry = 32;
constexpr std::uint64_t kEntriesPerQuestion = 16;
// Below this many questions the listing, its probe and the size look-up
// cost more than the questions themselves.
constexpr std::size_t kFewQuestions = 8;

bool isAscii(TextView name) {
  return std::all_of(name.begin(), name.end(), [](char16_t c) { return c < 0x80; });
}

}  // namespace

struct NameQuestions::Folder {
  enum class Mode : std::uint8_t { Undecided, PerName, Listed };
  Text path;  // as first given
  std::size_t expected = 0;
  Mode mode = Mode::Undecided;
  bool missesSure = false;  // an ASCII name missing from the listing is absent
  FolderNames names;
};

NameQuestions::NameQuestions(const FileSystem& fs, DiskReads reads) : fs_(fs), reads_(reads) {}

NameQuestions::~NameQuestions() = default;

NameQuestions::Folder& NameQuestions::folder(TextView folder) {
  const TextView key = withoutTrailingSeparators(folder);
  if (last_ != nullptr && withoutTrailingSeparators(last_->path) == key) return *last_;
  auto& slot = folders_[Text(key)];
  if (!slot) {
    slot = std::make_unique<Folder>();
    slot->path = Text(folder);
  }
  last_ = slot.get();
  return *slot;
}

void NameQuestions::expect(Folder& folder, std::size_t questions) { folder.expected += questions; }

void NameQuestions::decide(Folder& folder) {
  folder.mode = Folder::Mode::PerName;
  if (reads_ == DiskReads::PerName) return;
  if (reads_ == DiskReads::Cheapest && folder.expected < kFewQuestions) return;
  FileIdentity identity;
  const bool sized = fs_.identity(folder.path, identity) == FsError::None && identity.kind == EntryKind::Folder;
  const std::uint64_t entries = sized ? identity.size / kBytesPerEntry : 0;
  if (reads_ == DiskReads::Cheapest && entries > kEntriesPerQuestion * folder.expected) return;
  if (!folder.names.read(fs_, folder.path, static_cast<std::size_t>(entries))) return;
  if (folder.names.entryCount() == 0) {
    // Nothing to find in any case or form; "." and ".." are never asked.
    folder.mode = Folder::Mode::Listed;
    folder.missesSure = true;
    return;
  }
  // The probe also shows that the folder can be searched: without that a
  // lookup finds nothing in it, listed or not, and so must every answer.
  const std::optional<Text> variant = folder.names.caseVariant();
  FileIdentity probed;
  const FsError seen = fs_.identity(joinPath(folder.path, variant ? TextView(*variant) : TextView(u".")), probed);
  if (variant ? seen != FsError::None && seen != FsError::NotFound : seen != FsError::None) return;
  folder.mode = Folder::Mode::Listed;
  // Without a variant to try, the case rule stays unknown: misses are asked.
  folder.missesSure = variant && seen == FsError::NotFound;
}

Presence NameQuestions::ask(Folder& f, TextView name, Question question) {
  if (f.mode == Folder::Mode::Undecided) decide(f);
  if (f.mode == Folder::Mode::Listed) {
    const Presence listed = f.names.find(name);
    if (listed != Presence::Absent || (f.missesSure && isAscii(name)))
      return question == Question::IsFolder && listed == Presence::Entry ? Presence::Absent : listed;
  }
  return askPath(joinPath(f.path, name), question);
}

Presence NameQuestions::askPath(TextView path, Question question) const {
  switch (question) {
    case Question::Exists: return fs_.exists(path) ? Presence::Entry : Presence::Absent;
    case Question::IsFolder: return fs_.isFolder(path) ? Presence::Folder : Presence::Absent;
    case Question::Kind: break;
  }
  return presenceOf(fs_.attributes(path));
}

Presence presenceOf(std::uint32_t attributes) {
  if (attributes == kInvalidAttributes) return Presence::Absent;
  return (attributes & kAttrFolder) != 0 ? Presence::Folder : Presence::Entry;
}

}  // namespace kavrin
