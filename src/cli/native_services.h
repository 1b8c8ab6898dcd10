#pragma once
// The operating system's services as the build chose them, under names that
// name no platform, for the programs (kavrin-cli) that use them: the one
// place where a program's source is told which platform it runs on.

#ifdef _WIN32
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_record_store.h"
#include "platform/win32/win32_settings_store.h"

namespace kavrin {
using NativeFileSystem = Win32FileSystem;
using NativeRecordStore = Win32RecordStore;
using NativeSettingsStore = Win32SettingsStore;
}  // namespace kavrin
#else
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_record_store.h"
#include "platform/posix/posix_settings_store.h"

namespace kavrin {
using NativeFileSystem = PosixFileSystem;
using NativeRecordStore = PosixRecordStore;
using NativeSettingsStore = PosixSettingsStore;
}  // namespace kavrin
#endif
