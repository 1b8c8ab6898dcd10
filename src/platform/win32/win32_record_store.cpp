/*
 * Keeps the operation records as files in one folder, each reached by its id under an open or a
 * sealed name. Win32RecordStore builds both paths for an id, creates or reopens a record, and
 * hands it over as a Win32RecordFile that owns the writing handle. That handle shares reading
 * only, which is what held() and reopen() detect as a live writer. A record goes through create,
 * then append, sync and cutTo, then seal or discard; once sealed, only remove() deletes it. A
 * recovery takes a separate hold file, which its handle deletes on close and whose text names the
 * holder.
 */
#include "platform/win32/win32_record_store.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/path.h"
#include "platform/record_names.h"
#include "platform/win32/win32_handle.h"
#include "platform/win32/win32_known_folders.h"
#include "platform/win32/win32_listing.h"
#include "platform/win32/win32_text.h"

namespace kavrin {
namespace {

using win32::Handle;

using record_names::isValidId;
using record_names::kHoldSuffix;
using record_names::kOpenSuffix;
using record_names::kSealedSuffix;

// Readers and the held() probe share everything, so they never stand in the way of a writer's
// append, rename or delete.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The writer's handle: what it needs to append, cut, rename and delete.
constexpr DWORD kWriterAccess = GENERIC_READ | GENERIC_WRITE | DELETE;

// Empty when the known folder cannot be found; an empty folder then makes every path lookup in
// this file give nothing.
Text recordFolder() {
  const std::optional<Text> local = win32::knownFolder(win32::KnownFolder::LocalAppData);
  return local ? joinPath(*local, u"Kavrin", kWindowsPaths) : Text();
}

// Both names of one record, as native paths ready for the file calls.
struct RecordPaths {
  std::wstring open;
  std::wstring sealed;
};

// Nothing when the folder is empty, the id fails the name rule, or either path holds a NUL; the id
// is checked before it is joined to the folder.
std::optional<RecordPaths> recordPaths(const Text& folder, TextView id) {
  if (folder.empty() || !isValidId(id)) return std::nullopt;
  const Text stem = joinPath(folder, id, kWindowsPaths);
  const auto open = win32::callPath(stem + Text(kOpenSuffix));
  const auto sealed = win32::callPath(stem + Text(kSealedSuffix));
  if (!open || !sealed) return std::nullopt;
  return RecordPaths{*open, *sealed};
}

Handle openFile(const std::wstring& path, DWORD access, DWORD share, DWORD disposition, DWORD flags = 0) {
  return Handle(::CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL | flags,
                              nullptr));
}

// The record under whichever name it has, open first: a writer sealing it
// between the two tries is then still found under the second.
Handle openRecord(const RecordPaths& paths, DWORD access, DWORD share, bool& isOpen) {
  // isOpen is true only when the open name was found; it stays false when the sealed name is the
  // one that opens, or neither does.
  Handle file = openFile(paths.open, access, share, OPEN_EXISTING);
  isOpen = file.valid();
  // The sealed name is tried only when the open name is missing, so a sharing violation on the
  // open name is not replaced by a not-found on the sealed one.
  if (!file.valid() && ::GetLastError() == ERROR_FILE_NOT_FOUND)
    file = openFile(paths.sealed, access, share, OPEN_EXISTING);
  return file;
}

// Writes until every byte is out, in pieces of at most 1 GiB so each size fits a DWORD; 3 GiB goes
// as three calls when each is taken whole. A call that writes nothing counts as failure, so the
// loop cannot spin.
bool writeAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD put = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    if (!::WriteFile(file, bytes.data(), chunk, &put, nullptr) || put == 0) return false;
    bytes.remove_prefix(put);
  }
  return true;
}

bool renameThrough(HANDLE file, const std::wstring& path) {
  // FILE_RENAME_INFO ends in the name's first character, so room for the whole path is added to
  // the struct's size; the name needs no zero, because its length is given in bytes.
  std::vector<unsigned char> storage(sizeof(FILE_RENAME_INFO) + path.size() * sizeof(wchar_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(storage.data());
  // With no replacing, the rename fails if a record is already sealed under that name.
  info->ReplaceIfExists = FALSE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(path.size() * sizeof(wchar_t));
  path.copy(info->FileName, path.size());
  return ::SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(storage.size()));
}

// One record open for writing, owning its handle; open_ says whether the file still has its open
// name, which decides whether seal renames it and whether discard may delete it.
class Win32RecordFile : public RecordFile {
 public:
  Win32RecordFile(Handle file, RecordPaths paths, bool isOpen)
      : file_(std::move(file)), paths_(std::move(paths)), open_(isOpen) {}

  // Each append moves to the current end first, so bytes always land at the end whatever the file
  // position was.
  bool append(std::string_view bytes) override {
    LARGE_INTEGER end{};
    return file_.valid() && ::SetFilePointerEx(file_.get(), end, nullptr, FILE_END) && writeAll(file_.get(), bytes);
  }
  bool sync() override { return file_.valid() && ::FlushFileBuffers(file_.get()); }
  // Sets the end at size bytes from the start; a size past the current end grows the file instead
  // of cutting it.
  bool cutTo(std::size_t size) override {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(size);
    return file_.valid() && ::SetFilePointerEx(file_.get(), at, nullptr, FILE_BEGIN) && ::SetEndOfFile(file_.get());
  }

  // Data first, then the name; the hold goes last, with the handle.
  bool seal() override {
    // A second seal, or a seal after discard, finds the handle closed and succeeds without doing
    // anything.
    if (!file_.valid()) return true;  // sealed before
    if (!::FlushFileBuffers(file_.get())) return false;
    // A record reopened under its sealed name is only flushed and closed.
    if (open_ && !renameThrough(file_.get(), paths_.sealed)) return false;
    open_ = false;
    return file_.close();
  }

  // Deleted through the handle that holds it, so no other process takes
  // it for an interrupted record in between.
  bool discard() override {
    // Only a record still under its open name can be discarded; a sealed or closed one answers
    // false.
    if (!file_.valid() || !open_) return false;
    FILE_DISPOSITION_INFO dispose{TRUE};
    // Marks the file for deletion; it goes when the handle closes two lines below.
    if (!::SetFileInformationByHandle(file_.get(), FileDispositionInfo, &dispose, sizeof dispose)) return false;
    open_ = false;
    file_.close();
    return true;
  }

 private:
  Handle file_;
  RecordPaths paths_;
  bool open_;
};

// The process that holds a recovery, as its hold file says.
Text holderOf(const std::wstring& path) {
  // Reads at most 256 bytes; a missing or unreadable file gives an empty text to parse.
  const Handle file = openFile(path, GENERIC_READ, kShareAll, OPEN_EXISTING);
  char buffer[256];
  DWORD got = 0;
  if (!file.valid() || !::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) got = 0;
  return record_names::holderOf(std::string_view(buffer, got));
}

// The hold file's text: the process id, a space, the program's file name and a newline, such as
// "4120 app.exe\n".
std::string thisProcess() {
  std::wstring module(MAX_PATH, L'\0');
  const DWORD n = ::GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size()));
  const Text name = fileName(win32::fromWide(std::wstring_view(module.data(), n)), kWindowsPaths);
  return std::to_string(::GetCurrentProcessId()) + " " + toUtf8(name) + "\n";
}

// Owns the hold file's handle; destroying it closes the handle, which deletes the file because it
// was opened delete-on-close.
class Win32RecordHold : public RecordHold {
 public:
  explicit Win32RecordHold(Handle file) : file_(std::move(file)) {}

 private:
  Handle file_;  // deleted on close
};

}  // namespace

Win32RecordStore::Win32RecordStore() : folder_(recordFolder()) {}

Win32RecordStore::Win32RecordStore(Text folder) : folder_(std::move(folder)) {}

std::unique_ptr<RecordFile> Win32RecordStore::create(TextView id, Text& error) {
  if (!isValidId(id)) {
    error = u"Cannot write the operation record: \"" + Text(id) + u"\" is not a valid record name";
    return nullptr;
  }
  const std::optional<RecordPaths> paths = recordPaths(folder_, id);
  if (!paths) {
    error = u"Cannot write the operation record: there is no local application data folder to keep it in";
    return nullptr;
  }
  const auto fail = [&](DWORD cause) {
    error = u"Cannot write the operation record in " + folder_ + u": " + win32::systemMessage(cause);
    return nullptr;
  };
  if (!win32::makeFolders(folder_)) return fail(::GetLastError());
  // An existing record under either name is refused: the sealed name is checked here, and
  // CREATE_NEW on the next line refuses an existing open name.
  if (::GetFileAttributesW(paths->sealed.c_str()) != INVALID_FILE_ATTRIBUTES) return fail(ERROR_FILE_EXISTS);
  Handle file = openFile(paths->open, kWriterAccess, FILE_SHARE_READ, CREATE_NEW);
  if (!file.valid()) return fail(::GetLastError());
  return std::make_unique<Win32RecordFile>(std::move(file), *paths, true);
}

std::unique_ptr<RecordFile> Win32RecordStore::reopen(TextView id, Text& error) {
  const std::optional<RecordPaths> paths = recordPaths(folder_, id);
  if (!paths) {
    error = u"Cannot open the operation record \"" + Text(id) + u"\": it is not a valid record name";
    return nullptr;
  }
  bool isOpen = false;
  Handle file = openRecord(*paths, kWriterAccess, FILE_SHARE_READ, isOpen);
  if (!file.valid()) {
    // A sharing violation means another handle, a live writer's, still holds the record; any other
    // cause is reported with the system's text.
    const DWORD cause = ::GetLastError();
    error = u"The operation record " + Text(id) + u" in " + folder_ +
            (cause == ERROR_SHARING_VIOLATION ? Text(u" is in use by a running copy of Kavrin")
                                               : u": " + win32::systemMessage(cause));
    return nullptr;
  }
  // isOpen goes to the file, so a record found under its sealed name is not renamed again when it
  // is sealed.
  return std::make_unique<Win32RecordFile>(std::move(file), *paths, isOpen);
}

std::vector<RecordName> Win32RecordStore::list() const {
  std::vector<RecordName> names;
  if (folder_.empty()) return names;
  // The callback answers true for every entry, so the whole folder is walked; entries that are not
  // record files are skipped.
  win32::forEachFolderEntryUntil(folder_, [&](const DirEntry& entry) {
    if (std::optional<RecordName> record = record_names::recordOfFile(entry.name)) names.push_back(std::move(*record));
    return true;
  });
  record_names::sortNewestFirst(names);
  return names;
}

// Reads the whole record, open or sealed, even while a writer appends, since it shares everything;
// a failed read gives nothing, not the bytes read so far.
std::optional<std::string> Win32RecordStore::read(TextView id) const {
  const std::optional<RecordPaths> paths = recordPaths(folder_, id);
  if (!paths) return std::nullopt;
  bool isOpen = false;
  const Handle file = openRecord(*paths, GENERIC_READ, kShareAll, isOpen);
  if (!file.valid()) return std::nullopt;
  std::string bytes;
  // One 64 KiB buffer per thread, reused across calls rather than placed on the stack.
  static thread_local char buffer[64 * 1024];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) return std::nullopt;
    if (got == 0) return bytes;
    bytes.append(buffer, got);
  }
}

// A writer shares reading only: an open for writing fails while it lives.
bool Win32RecordStore::held(TextView id) const {
  const std::optional<RecordPaths> paths = recordPaths(folder_, id);
  if (!paths) return false;
  bool isOpen = false;
  // Write access serves only as a probe: it fails with a sharing violation exactly while a
  // writer's handle lives; a missing record or any other error reads as not held.
  const Handle file = openRecord(*paths, GENERIC_WRITE, kShareAll, isOpen);
  return !file.valid() && ::GetLastError() == ERROR_SHARING_VIOLATION;
}

// Only the sealed name is deleted: an open record is never touched.
bool Win32RecordStore::remove(TextView id) {
  const std::optional<RecordPaths> paths = recordPaths(folder_, id);
  // False for an invalid id, or when there is no sealed file or it cannot be deleted.
  return paths && ::DeleteFileW(paths->sealed.c_str());
}

std::unique_ptr<RecordHold> Win32RecordStore::hold(TextView id, Text& holder) {
  if (!isValidId(id) || folder_.empty()) {
    holder = u"the operation record \"" + Text(id) + u"\" is not a valid record name";
    return nullptr;
  }
  if (!win32::makeFolders(folder_)) {
    holder = u"the record folder " + folder_ + u" cannot be used: " + win32::systemMessage(::GetLastError());
    return nullptr;
  }
  const auto path = win32::callPath(joinPath(folder_, Text(id) + Text(kHoldSuffix), kWindowsPaths));
  if (!path) return nullptr;
  // Up to 100 tries with a 1 ms pause, for a hold file whose last holder has just closed it while
  // the system has not yet deleted it.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // A second holder's open for writing fails with a sharing violation while this handle lives,
    // because this open shares only reading and deleting.
    Handle file = openFile(*path, GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                           OPEN_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE);
    if (file.valid()) {
      // OPEN_ALWAYS may find an older file, so it is cut to zero bytes before this process's line
      // is written at its start.
      if (::SetEndOfFile(file.get()) && writeAll(file.get(), thisProcess()))
        return std::make_unique<Win32RecordHold>(std::move(file));
      holder = u"the hold on the record cannot be written in " + folder_ + u": " +
               win32::systemMessage(::GetLastError());
      return nullptr;
    }
    const DWORD cause = ::GetLastError();
    if (cause == ERROR_SHARING_VIOLATION) {
      // Someone holds it: the holder text becomes the process line read from the hold file.
      holder = holderOf(*path);
      return nullptr;
    }
    // Its last holder let go meanwhile: the file waits to be deleted.
    if (cause != ERROR_ACCESS_DENIED) {
      holder = u"the hold on the record cannot be made in " + folder_ + u": " + win32::systemMessage(cause);
      return nullptr;
    }
    ::Sleep(1);
  }
  holder = u"the hold on the record kept changing hands";
  return nullptr;
}

}  // namespace kavrin
