// The POSIX file-system services (written next).
