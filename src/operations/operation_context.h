#pragma once
// What an operation body works with on the worker thread. The list is
// touched only inside onListThread(), which runs its closure on the thread
// that owns the list and returns when it is done; the file services are
// called directly.

#include <atomic>
#include <functional>

namespace kavrin {

class FileSystem;
class IndexList;
class ProgressReporter;

// Runs work on the list's own thread and returns when it has run.
using ListThreadCall = std::function<void(const std::function<void()>& work)>;

struct OperationContext {
  ListThreadCall onListThread;
  FileSystem& fs;
  IndexList& list;
  std::atomic<bool>& cancel;
  ProgressReporter& progress;
};

}  // namespace kavrin
