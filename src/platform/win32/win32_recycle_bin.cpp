/*
 * Sends one entry to the recycle bin through the shell's file operation, or leaves it in place.
 * recycle() parses the path into a shell item, queues a delete with recycle flags and a
 * RecycleOnlySink, and runs it. The sink sees each delete before it happens and aborts any that
 * would not recycle. The outcome comes first from the sink's flag, then from the operation's
 * result, then from its aborted flag.
 */
#include "platform/win32/win32_recycle_bin.h"

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "platform/win32/win32_com.h"
#include "platform/win32/win32_text.h"

namespace kavrin::win32 {
namespace {

// COM objects are never deleted through their interface (Release ends
// them), so the interface's destructor need not be virtual.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// Stops every delete that would not go to the bin; answers nothing else.
class RecycleOnlySink final : public IFileOperationProgressSink {
 public:
  // Set by PreDeleteItem when it stops an outright delete; recycle() reads it afterwards to give
  // that case a reason of its own.
  bool refusedOutright = false;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (id == IID_IUnknown || id == IID_IFileOperationProgressSink) {
      *out = static_cast<IFileOperationProgressSink*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Lives on the caller's stack for the one operation.
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE PreDeleteItem(DWORD flags, IShellItem*) override {
    // The shell sets this flag when the item will go to the bin; without it the delete would be
    // permanent, so E_ABORT stops it before anything is removed.
    if (flags & TSF_DELETE_RECYCLE_IF_POSSIBLE) return S_OK;
    refusedOutright = true;
    return E_ABORT;
  }

  // All other notifications answer S_OK, so the operation goes on.
  HRESULT STDMETHODCALLTYPE StartOperations() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE FinishOperations(HRESULT) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PreRenameItem(DWORD, IShellItem*, LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PostRenameItem(DWORD, IShellItem*, LPCWSTR, HRESULT, IShellItem*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PreMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PostMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT, IShellItem*) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PreCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PostCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT, IShellItem*) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PostDeleteItem(DWORD, IShellItem*, HRESULT, IShellItem*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PreNewItem(DWORD, IShellItem*, LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PostNewItem(DWORD, IShellItem*, LPCWSTR, LPCWSTR, DWORD, HRESULT, IShellItem*) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE UpdateProgress(UINT, UINT) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ResetTimer() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PauseTimer() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ResumeTimer() override { return S_OK; }
};

#pragma GCC diagnostic pop

// Releases the interface it holds when it leaves scope; in recycle() these are declared after the
// ComScope, so they are released before it ends.
template <typename T>
struct Released {
  T* pointer = nullptr;
  ~Released() {
    if (pointer != nullptr) pointer->Release();
  }
};

TrashOutcome refused(Text reason) { return {false, std::move(reason)}; }

// A failing HRESULT turned into the system's text for it, after a fixed prefix.
TrashOutcome failure(HRESULT result) {
  return refused(u"the recycle bin refused it: " + systemMessage(static_cast<unsigned long>(result)));
}

}  // namespace

TrashOutcome recycle(TextView path) {
  const auto native = callPath(path);
  // The native path is zero-terminated, so a NUL inside it would cut the path short.
  if (!native) return refused(u"the path holds a NUL character");
  const ComScope com;
  if (!com.usable()) return refused(u"the shell cannot be reached");
  Released<IShellItem> item;
  if (const HRESULT r = ::SHCreateItemFromParsingName(native->c_str(), nullptr, IID_PPV_ARGS(&item.pointer));
      FAILED(r))
    return failure(r);
  Released<IFileOperation> operation;
  if (const HRESULT r = ::CoCreateInstance(CLSID_FileOperation, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&operation.pointer));
      FAILED(r))
    return failure(r);
  // Recycle on delete, with no confirmation, progress or error window; FOFX_EARLYFAILURE stops at
  // the first failure, and FOF_NO_CONNECTED_ELEMENTS keeps the shell from taking files connected
  // to the entry along with it.
  constexpr DWORD kFlags = FOF_ALLOWUNDO | FOFX_RECYCLEONDELETE | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI |
                           FOFX_EARLYFAILURE | FOF_NO_CONNECTED_ELEMENTS;
  RecycleOnlySink sink;
  HRESULT r = operation.pointer->SetOperationFlags(kFlags);
  if (SUCCEEDED(r)) r = operation.pointer->DeleteItem(item.pointer, &sink);
  if (SUCCEEDED(r)) r = operation.pointer->PerformOperations();
  // Checked before the result, because the sink's abort also makes PerformOperations fail, and
  // that failure would hide this reason.
  if (sink.refusedOutright) return refused(u"this volume has no recycle bin, and the entry is not deleted outright");
  if (FAILED(r)) return failure(r);
  // An abort the sink did not cause still means the entry was not moved.
  BOOL aborted = FALSE;
  if (SUCCEEDED(operation.pointer->GetAnyOperationsAborted(&aborted)) && aborted)
    return refused(u"the recycle bin refused it");
  return {true, {}};
}

}  // namespace kavrin::win32
