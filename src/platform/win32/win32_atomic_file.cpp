/*
 * Writes a whole file through a temporary one so the target is never seen half written. begin
 * checks the target, then creates a uniquely named hidden file in the target's folder and hands
 * back a Win32Stream that owns its handle and both paths. The caller appends, then commits: the
 * bytes are flushed, the handle closed, and the file put in the target's place. ok_ keeps the
 * first write failure, and a stream destroyed without a successful commit deletes its temporary
 * file.
 */
#include "platform/win32/win32_atomic_file.h"

#include <windows.h>

#include <random>

#include "platform/path.h"
#include "platform/win32/win32_handle.h"
#include "platform/win32/win32_names.h"
#include "platform/win32/win32_text.h"

namespace kavrin {
namespace {

using win32::Handle;

// Twelve hex digits from the low 48 bits of one draw of a per-thread generator, seeded once per
// thread.
std::wstring temporaryName() {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  constexpr wchar_t kDigits[] = L"0123456789abcdef";
  std::wstring name = L".kavrin-save-";
  std::uint64_t bits = random();
  for (int i = 0; i < 12; ++i, bits >>= 4) name.push_back(kDigits[bits & 0xF]);
  return name;
}

class Win32Stream : public AtomicFile::Stream {
 public:
  Win32Stream(Handle file, std::wstring temporary, std::wstring target)
      : file_(std::move(file)), temporary_(std::move(temporary)), target_(std::move(target)) {}
  ~Win32Stream() override {
    if (!committed_) {
      file_.close();
      ::DeleteFileW(temporary_.c_str());
    }
  }

  bool append(std::string_view bytes) override {
    while (ok_ && !bytes.empty()) {
      // WriteFile takes a DWORD length, so each call writes at most 1 GiB.
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
      DWORD put = 0;
      // A write that reports no progress ends the loop as a failure instead of spinning on the
      // same bytes.
      ok_ = ::WriteFile(file_.get(), bytes.data(), chunk, &put, nullptr) && put > 0;
      bytes.remove_prefix(put);
    }
    return ok_;
  }

  bool commit() override {
    // The file was opened with no sharing, so it is flushed and closed before the rename or
    // replace has to open it.
    if (!ok_ || !::FlushFileBuffers(file_.get()) || !file_.close()) return false;
    committed_ = putInPlace();
    return committed_;
  }

 private:
  bool putInPlace() {
    // ReplaceFileW only when the target exists; MoveFileExW without replace then fails if a target
    // has appeared since, commit answers false, and the destructor deletes the temporary file.
    if (::GetFileAttributesW(target_.c_str()) != INVALID_FILE_ATTRIBUTES)
      return ::ReplaceFileW(target_.c_str(), temporary_.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                            nullptr);
    return ::MoveFileExW(temporary_.c_str(), target_.c_str(), MOVEFILE_WRITE_THROUGH);
  }

  Handle file_;
  std::wstring temporary_;
  std::wstring target_;
  bool ok_ = true;
  bool committed_ = false;
};

}  // namespace

std::unique_ptr<AtomicFile::Stream> Win32AtomicFile::begin(TextView path) {
  const auto target = win32::callPath(path);
  // A path callPath cannot take, or whose name isPlainName refuses, gives nullptr.
  if (!target || !win32::isPlainName(nameView(path, kWindowsPaths))) return nullptr;
  const Text folder = folderPrefix(path, kWindowsPaths);
  // Up to 16 names are tried; only a name already taken tries the next, and any other error ends
  // the attempt.
  for (int attempt = 0; attempt < 16; ++attempt) {
    const auto temporary = win32::callPath(folder + win32::fromWide(temporaryName()));
    if (!temporary) return nullptr;
    Handle file(::CreateFileW(temporary->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.valid()) return std::make_unique<Win32Stream>(std::move(file), *temporary, *target);
    if (::GetLastError() != ERROR_FILE_EXISTS) return nullptr;
  }
  return nullptr;
}

}  // namespace kavrin
