// The count of source paths against a plain map, through long random runs
// of adds and removals: the table's removal moves entries back into holes,
// and a slip there loses or invents paths.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "indexlist/path_count.h"

namespace kavrin {
namespace {

TEST(PathCount, AgreesWithAMapThroughRandomAddsAndRemovals) {
  std::mt19937 random(99);
  for (int run = 0; run < 12; ++run) {
    const std::size_t universe = 5 + random() % 200;
    std::vector<Text> paths;
    for (std::size_t i = 0; i < universe; ++i) paths.push_back(u"/p/" + fromUtf8(std::to_string(random())));
    PathCount count;
    std::map<Text, int> expected;
    for (int step = 0; step < 2000; ++step) {
      const Text& path = paths[random() % universe];
      switch (random() % 7) {
        case 0: case 1: case 2:
          count.add(path);
          ++expected[path];
          break;
        case 3: case 4: case 5:
          count.remove(path);
          if (expected.count(path) != 0 && --expected[path] == 0) expected.erase(path);
          break;
        default:
          if (random() % 50 == 0) {
            count.clear();
            expected.clear();
          }
      }
      for (const Text& p : paths)
        ASSERT_EQ(count.contains(p), expected.count(p) != 0) << "run " << run << " step " << step;
    }
  }
}

// Long paths removed by the hundred: the room they took is given back and
// the paths that stay must still be found, with their counts.
TEST(PathCount, KeepsEveryPathThroughTheRoomOfRemovedOnesBeingTakenBack) {
  std::vector<Text> paths;
  for (int i = 0; i < 300; ++i) paths.push_back(Text(100, u'x') + u"/" + fromUtf8(std::to_string(i)));
  PathCount count;
  for (const Text& path : paths) count.add(path);
  for (int i = 0; i < 300; i += 3) count.add(paths[static_cast<std::size_t>(i)]);  // these twice
  for (int round = 0; round < 2; ++round)
    for (std::size_t i = 0; i < paths.size(); ++i)
      if (i % 5 != 0) count.remove(paths[i]);
  for (std::size_t i = 0; i < paths.size(); ++i)
    EXPECT_EQ(count.contains(paths[i]), i % 5 == 0) << i;
  for (std::size_t i = 1; i < paths.size(); i += 5) count.add(paths[i]);
  for (std::size_t i = 0; i < paths.size(); ++i)
    EXPECT_EQ(count.contains(paths[i]), i % 5 <= 1) << i;
}

// A batch holding each path several times counts each time, as one add per
// path would: a path goes only when removed as often as it came.
TEST(PathCount, AddingABatchCountsRepeatsAsSingleAddsDo) {
  std::vector<Text> batch;
  for (int round = 1; round <= 3; ++round)
    for (int i = 0; i < 100 * round; ++i) batch.push_back(Text(60, u'p') + fromUtf8(std::to_string(i)));
  PathCount count;
  count.add(batch[5]);
  count.addEach(batch.size(), [&](std::size_t i) { return TextView(batch[i]); });
  // Path i is there 3 - i / 100 times (and once more for path 5).
  for (int removal = 0; removal < 3; ++removal) {
    for (int i = 0; i < 300; ++i) count.remove(batch[static_cast<std::size_t>(i) + 300]);
    for (int i = 0; i < 300; ++i) {
      const int times = 3 - i / 100 + (i == 5 ? 1 : 0);
      EXPECT_EQ(count.contains(batch[static_cast<std::size_t>(i) + 300]), times > removal + 1) << i << " " << removal;
    }
  }
}

TEST(PathCount, ComparesExactly) {
  PathCount count;
  count.add(u"/a/B");
  EXPECT_TRUE(count.contains(u"/a/B"));
  EXPECT_FALSE(count.contains(u"/a/b"));
  EXPECT_FALSE(count.contains(u"/a/B/"));
  count.remove(u"/a/b");
  EXPECT_TRUE(count.contains(u"/a/B"));
}

}  // namespace
}  // namespace kavrin
