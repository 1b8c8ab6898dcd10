/* The floor of the cli_rename_100k figure: a process that does nothing but
 * rename the benchmark's files to their new names with renameat2 (never
 * replacing), in a loop, with names made on the way.
 *
 *   cli_rename_floor FOLDER COUNT
 *
 * renames FOLDER/DSC000001.jpg ... to FOLDER/IMAGE000001.jpg ... (six digits,
 * as kavrin-cli's "IMAGE/i" pads 100,000 rows). Ends 0 when every rename
 * went through. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s FOLDER COUNT\n", argv[0]);
    return 2;
  }
  const char* folder = argv[1];
  const long count = strtol(argv[2], NULL, 10);
  char from[4096];
  char to[4096];
  long failed = 0;
  for (long i = 1; i <= count; ++i) {
    snprintf(from, sizeof from, "%s/DSC%06ld.jpg", folder, i);
    snprintf(to, sizeof to, "%s/IMAGE%06ld.jpg", folder, i);
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) != 0) ++failed;
  }
  return failed == 0 ? 0 : 1;
}
