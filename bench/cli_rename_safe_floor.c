/* The least a rename can cost that keeps what kavrin-cli promises, as plain
 * calls: the paths read from standard input (NUL-separated), the folder
 * listed once to see that every source is there and every new name free,
 * each source's identity taken (device, inode, size, modification time, what
 * an undo checks before it moves anything back), the plan written to a
 * record and synced before the first rename, then each file renamed with
 * renameat2 (never replacing) and the outcomes appended to the record and
 * synced every 4096 rows.
 *
 *   cli_rename_safe_floor FOLDER RECORD < paths
 *
 * renames FOLDER/DSC000001.jpg ... to FOLDER/IMAGE000001.jpg ... as
 * cli_rename_floor does. Ends 0 when every rename went through. */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <search.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

struct Row {
  const char* name; /* within the folder */
  char target[32];  /* "IMAGE" and the number of a camera name */
};

/* The listing as a set of names: open addressing, at most half full. */
struct Names {
  char** slots;
  size_t mask;
};

static size_t hashOf(const char* name) {
  size_t hash = 14695981039346656037u;
  for (; *name != '\0'; ++name) hash = (hash ^ (unsigned char)*name) * 1099511628211u;
  return hash;
}

static void addName(struct Names* names, char* name) {
  size_t at = hashOf(name) & names->mask;
  while (names->slots[at] != NULL) at = (at + 1) & names->mask;
  names->slots[at] = name;
}

static int listed(const struct Names* names, const char* name) {
  for (size_t at = hashOf(name) & names->mask; names->slots[at] != NULL; at = (at + 1) & names->mask)
    if (strcmp(names->slots[at], name) == 0) return 1;
  return 0;
}

/* Writes text; answers its length. */
static size_t text(char* out, const char* text) {
  const size_t n = strlen(text);
  memcpy(out, text, n);
  return n;
}

/* Writes a tab and the number in decimal; answers the length. */
static size_t number(char* out, unsigned long value) {
  char digits[24];
  size_t count = 0, n = 0;
  do digits[count++] = (char)('0' + value % 10); while ((value /= 10) != 0);
  out[n++] = '\t';
  while (count > 0) out[n++] = digits[--count];
  return n;
}

static int flush(int record, char* buffer, size_t* used) {
  const int ok = write(record, buffer, *used) == (ssize_t)*used && fdatasync(record) == 0;
  *used = 0;
  return ok;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s FOLDER RECORD < paths\n", argv[0]);
    return 2;
  }
  const char* folder = argv[1];
  const size_t prefix = strlen(folder) + 1;

  /* The paths. */
  size_t size = 0, room = 1 << 20;
  char* input = malloc(room);
  for (ssize_t got; (got = read(0, input + size, room - size)) > 0;)
    if ((size += (size_t)got) == room) input = realloc(input, room *= 2);
  size_t count = 0;
  for (size_t i = 0; i < size; ++i) count += input[i] == '\0';
  struct Row* rows = calloc(count, sizeof *rows);
  for (size_t i = 0, at = 0; at < size; ++i, at += strlen(input + at) + 1) {
    rows[i].name = input + at + prefix;
    snprintf(rows[i].target, sizeof rows[i].target, "IMAGE%s", rows[i].name + 3);
  }

  /* One listing: sources there, new names free. */
  struct Names names = {NULL, 0};
  size_t slots = 1024;
  while (slots < 4 * count) slots *= 2;
  names.slots = calloc(slots, sizeof *names.slots);
  names.mask = slots - 1;
  DIR* dir = opendir(folder);
  if (dir == NULL) return 1;
  for (struct dirent* entry; (entry = readdir(dir)) != NULL;) addName(&names, strdup(entry->d_name));
  closedir(dir);
  for (size_t i = 0; i < count; ++i)
    if (!listed(&names, rows[i].name) || listed(&names, rows[i].target)) return 1;

  /* Identities, and the plan in the record before acting. */
  const int at = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int record = open(argv[2], O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (at < 0 || record < 0) return 1;
  char* buffer = malloc(1 << 20);
  size_t used = 0;
  for (size_t i = 0; i < count; ++i) {
    struct stat id;
    if (fstatat(at, rows[i].name, &id, AT_SYMLINK_NOFOLLOW) != 0) return 1;
    if (used > (1 << 20) - 8192 && !flush(record, buffer, &used)) return 1;
    used += text(buffer + used, rows[i].name - prefix);
    buffer[used++] = '\t';
    used += text(buffer + used, rows[i].target);
    used += number(buffer + used, id.st_dev);
    used += number(buffer + used, id.st_ino);
    used += number(buffer + used, (unsigned long)id.st_size);
    used += number(buffer + used, (unsigned long)id.st_mtim.tv_sec);
    buffer[used++] = '\n';
  }
  if (!flush(record, buffer, &used)) return 1;

  /* The renames, their outcomes recorded in batches. */
  long failed = 0;
  for (size_t i = 0; i < count; ++i) {
    const int done = renameat2(at, rows[i].name, at, rows[i].target, RENAME_NOREPLACE) == 0;
    failed += !done;
    used += text(buffer + used, done ? "done" : "failed");
    used += number(buffer + used, i);
    buffer[used++] = '\n';
    if ((i + 1) % 4096 == 0 && !flush(record, buffer, &used)) return 1;
  }
  if (!flush(record, buffer, &used)) return 1;
  return failed == 0 ? 0 : 1;
}
