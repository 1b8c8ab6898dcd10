#pragma once
// What an operation body works with on the worker thread. The list is
// touched only inside kit.callOnWindowThread(); the file services are called
// directly.

#include <atomic>

namespace kavrin {

class FileSystem;
class IndexList;
class ProgressReporter;
class WindowKit;

struct OperationContext {
  WindowKit& kit;
  FileSystem& fs;
  IndexList& list;
  std::atomic<bool>& cancel;
  ProgressReporter& progress;
};

}  // namespace kavrin
