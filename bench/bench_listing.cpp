// The source list's listings on the real file system, against plain
// system-call loops over the same folders:
//   list_100k     one folder of 100,000 files listed into the source list,
//                 against a readdir loop over it; goal: at most 3;
//   subtree_100k  the subtree listing of 100 folders of 1,000 files each,
//                 against a recursive readdir walk over them; goal: at most 3.5.
//
// The files are made once per run in a fresh folder and removed at the end,
// in a scrambled order of their names, so that no file system hands them out
// already sorted. Both sides read folders the kernel has cached (each side's
// first trial warms them), so the figure is the cost of our bookkeeping over
// getdents: the names converted to texts, each folder's entries put in name
// order, the paths joined, the rows numbered.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench_ratio.h"
#include "browse/source_listing.h"
#include "growth_timing.h"
#include "platform/posix/posix_file_system.h"

namespace kavrin {
namespace {

constexpr std::int64_t kFolderFiles = 100'000;
constexpr std::int64_t kSubtreeFolders = 100;
constexpr std::int64_t kFilesPerFolder = 1'000;

std::string scratchRoot;
std::string flatFolder;     // kFolderFiles files
std::string subtreeFolder;  // kSubtreeFolders folders of kFilesPerFolder files

std::string numbered(const char* prefix, std::int64_t value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s%06lld.jpg", prefix, static_cast<long long>(value));
  return buffer;
}

void makeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0755) != 0) throw std::runtime_error("cannot make " + path);
}

// The numbers 1 to count, each once, in a scrambled order: 7919 is a prime
// that divides none of the counts, so i * 7919 runs through every remainder.
std::int64_t scrambled(std::int64_t i, std::int64_t count) { return i * 7919 % count + 1; }

void makeFiles(const std::string& folder, std::int64_t count) {
  for (std::int64_t i = 0; i < count; ++i) {
    const std::string name = numbered("DSC", scrambled(i, count));
    const int fd = ::open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create the files in " + folder);
    ::close(fd);
  }
}

void makeTrees() {
  flatFolder = scratchRoot + "/flat";
  makeFolder(flatFolder);
  makeFiles(flatFolder, kFolderFiles);
  subtreeFolder = scratchRoot + "/tree";
  makeFolder(subtreeFolder);
  for (std::int64_t i = 0; i < kSubtreeFolders; ++i) {
    const std::string folder = subtreeFolder + "/" + numbered("DIR", scrambled(i, kSubtreeFolders));
    makeFolder(folder);
    makeFiles(folder, kFilesPerFolder);
  }
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

void removeTree(const std::string& path) { ::nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS); }

// ---- Kavrin's side ---------------------------------------------------------

struct Session {
  Session() { listing.setType(SourceType::Files); }
  PosixFileSystem fs;
  SourceList list;
  SourceListing listing{fs, list};
};

// Whether the first row is the first file of firstFolder and the last row
// the last file of lastFolder, as name order has them.
bool inNameOrder(const SourceList& list, const std::string& firstFolder, const std::string& lastFolder) {
  const std::int64_t perFolder = firstFolder == lastFolder ? kFolderFiles : kFilesPerFolder;
  return toNative(list.entry(0).Path) == firstFolder + "/" + numbered("DSC", 1) &&
         toNative(list.entry(list.size() - 1).Path) == lastFolder + "/" + numbered("DSC", perFolder);
}

void BM_ListKavrin(benchmark::State& state) {
  bench::leastOf(
      state, [] { return std::make_unique<Session>(); },
      [](std::unique_ptr<Session>& session) { session->listing.listFolder(fromNative(flatFolder)); });
  Session check;
  check.listing.listFolder(fromNative(flatFolder));
  if (check.list.size() != static_cast<std::size_t>(kFolderFiles))
    state.SkipWithError("not every file was listed");
  else if (!inNameOrder(check.list, flatFolder, flatFolder))
    state.SkipWithError("the rows are not in name order");
}

void BM_SubtreeKavrin(benchmark::State& state) {
  const auto prepare = [] {
    auto session = std::make_unique<Session>();
    session->listing.listFolder(fromNative(subtreeFolder));
    return session;
  };
  bench::leastOf(state, prepare, [](std::unique_ptr<Session>& session) { session->listing.listSubtreeFiles(); });
  auto check = prepare();
  check->listing.listSubtreeFiles();
  if (check->list.size() != static_cast<std::size_t>(kSubtreeFolders * kFilesPerFolder))
    state.SkipWithError("not every file was listed");
  else if (!inNameOrder(check->list, subtreeFolder + "/" + numbered("DIR", 1),
                        subtreeFolder + "/" + numbered("DIR", kSubtreeFolders)))
    state.SkipWithError("the rows are not in name order");
}

// ---- The plain loops ---------------------------------------------------------

// Counts the regular files and hands every subfolder to onFolder.
template <class OnFolder>
std::int64_t readFolder(const std::string& folder, OnFolder onFolder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  std::int64_t files = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_type == DT_REG)
      ++files;
    else if (entry->d_type == DT_DIR && std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      onFolder(entry->d_name);
  }
  ::closedir(dir);
  return files;
}

std::int64_t walk(const std::string& folder) {
  std::vector<std::string> folders;
  std::int64_t files = readFolder(folder, [&](const char* name) { folders.push_back(folder + "/" + name); });
  for (const std::string& sub : folders) files += walk(sub);
  return files;
}

void BM_ListBaseline(benchmark::State& state) {
  std::int64_t files = 0;
  bench::leastOf(
      state, [] { return 0; }, [&](int) { files = readFolder(flatFolder, [](const char*) {}); });
  if (files != kFolderFiles) state.SkipWithError("the readdir loop missed files");
}

void BM_SubtreeBaseline(benchmark::State& state) {
  std::int64_t files = 0;
  bench::leastOf(
      state, [] { return 0; }, [&](int) { files = walk(subtreeFolder); });
  if (files != kSubtreeFolders * kFilesPerFolder) state.SkipWithError("the walk missed files");
}

// One iteration each: the case repeats its runs itself (leastOf).
void registerCases() {
  using Case = void (*)(benchmark::State&);
  const std::pair<const char*, Case> cases[] = {{"BM_ListKavrin", BM_ListKavrin},
                                                {"BM_ListBaseline", BM_ListBaseline},
                                                {"BM_SubtreeKavrin", BM_SubtreeKavrin},
                                                {"BM_SubtreeBaseline", BM_SubtreeBaseline}};
  for (const auto& [name, function] : cases)
    benchmark::RegisterBenchmark(name, function)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

std::string caseName(const char* function) { return std::string(function) + "/iterations:1/manual_time"; }

}  // namespace
}  // namespace kavrin

int main(int argc, char** argv) {
  using namespace kavrin;
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/kavrin-listbench-XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  scratchRoot = pattern;
  int status = 1;
  try {
    makeTrees();
    registerCases();
    const std::vector<bench::Ratio> ratios = {
        {"list_100k", caseName("BM_ListKavrin"), caseName("BM_ListBaseline")},
        {"subtree_100k", caseName("BM_SubtreeKavrin"), caseName("BM_SubtreeBaseline")},
    };
    const std::vector<std::string> details = {
        "file system: " + bench::fileSystemName(scratchRoot.c_str()) + " (" + scratchRoot + ")",
        "files: one folder of " + std::to_string(kFolderFiles) + "; a tree of " + std::to_string(kSubtreeFolders) +
            " folders of " + std::to_string(kFilesPerFolder),
    };
    status = bench::runAndPrintRatios(argc, argv, ratios, details);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
  }
  removeTree(scratchRoot);
  return status;
}
