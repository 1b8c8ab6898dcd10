/*
 * Owns one kernel handle and closes it exactly once. A move hands the handle on and leaves
 * INVALID_HANDLE_VALUE behind, and copying is deleted.
 */
#pragma once
// A kernel handle closed when it goes out of scope.

#include <windows.h>

#include <utility>

namespace kavrin::win32 {

class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      close();
      handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { close(); }

  // Both INVALID_HANDLE_VALUE and null count as empty, since Win32 calls report failure with
  // either one.
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }
  bool close() {
    if (!valid()) return true;
    // The member is cleared before CloseHandle runs, so a failed close is never retried.
    return ::CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)) != 0;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace kavrin::win32
