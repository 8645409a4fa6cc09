// The figure in the built house: a chase from the break-in spot behind the front door through
// the flat with the house's own walk test and scene ray cast, and the crawl dump of a scripted
// run, the same bytes on every run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "creature/creature.h"
#include "creature_test_util.h"
#include "platform/platform.h"
#include "world/world.h"
#include "../test_files.h"

using namespace ctest;
using creature::bones;
using creature::state;

namespace {

class HouseChase : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A private folder that sees the program's assets, so this log stays apart from other tests'.
    char pattern[] = "/tmp/qm_creature_house_XXXXXX";
    const char* dir = mkdtemp(pattern);
    ASSERT_NE(dir, nullptr);
    LinkOrCopyFolder(std::filesystem::path(QM_RUNTIME_DIR) / "assets", std::filesystem::path(dir) / "assets");
    ASSERT_TRUE(plat::SetCurrentDir(dir));
    ClearHouse();
    ShutdownModels();
    ShutdownPhysics();
    ASSERT_TRUE(InitPhysics());
    LoadHouseMap("assets/house.map");
    BuildHouse();
  }
  static void TearDownTestSuite() {
    ClearHouse();
    ShutdownModels();
    ShutdownPhysics();
  }
  // As at program start, then in through the front door where the break-in leaves him.
  void StartAtTheBreakIn() {
    ResetCreature();
    creature::creatureRng.seed(7);
    ASSERT_TRUE(LoadCreatureSkin(GeneratedSkinPath()));
    PlaceCreature({22.88f, 0, 11.2375f}, {0, 1, 0}, {-1, 0, 0}, IsWalkable, 23.2f, 20.3f);
    SetCreatureAction(0);
  }
};

bool InsideOccluder(Vec3 p) {
  for (const OccluderBox& b : OccluderBoxes())
    if (p.x > b.minX && p.x < b.maxX && p.y > b.minY && p.y < b.maxY && p.z > b.minZ && p.z < b.maxZ) return true;
  return false;
}

// The player walks from the hall into the living room and on to the far end of the flat.
Vec3 PlayerAt(int frame) {
  static const Vec3 spots[] = {{19.5f, 1.6f, 11.0f}, {14.0f, 1.6f, 10.5f}, {8.0f, 1.6f, 6.0f}, {2.8f, 1.6f, 5.6f}};
  return spots[std::min(frame / 900, 3)];
}

TEST_F(HouseChase, StaysInTheFlatAndOutOfTheFurniture) {
  StartAtTheBreakIn();
  float nearest = 1e9f;
  for (int frame = 0; frame < 60 * 60; ++frame) {
    const Vec3 target = PlayerAt(frame);
    UpdateCreature(1.0f / 60, target, SceneRayCast, nullptr);
    const Vec3 P = state.bodyPoint;
    ASSERT_TRUE(Finite(P)) << frame;
    ASSERT_GT(P.x, 0.0f) << frame;
    ASSERT_LT(P.x, 23.2f) << frame;
    ASSERT_GT(P.y, 0.0f) << frame;
    ASSERT_LT(P.y, 3.0f) << frame;
    ASSERT_GT(P.z, 0.0f) << frame;
    ASSERT_LT(P.z, 20.3f) << frame;
    ASSERT_FALSE(InsideOccluder(P)) << "frame " << frame << " at " << P.x << " " << P.y << " " << P.z;
    ASSERT_NEAR(Len(state.bodyUp), 1, 1e-3f);
    ASSERT_NEAR(DotV(state.bodyUp, state.bodyForward), 0, 1e-3f);
    if (frame >= 2700) nearest = std::min(nearest, std::hypot(P.x - target.x, P.z - target.z));
  }
  EXPECT_LT(nearest, 2.0f) << "he catches up with the player at the far end of the flat";
}

std::string RunScriptedDump(const std::string& path) {
  plat::SetEnv("CRAWLDUMP", path.c_str());
  for (int frame = 0; frame < 240; ++frame) UpdateCreature(1.0f / 60, PlayerAt(frame * 4), SceneRayCast, nullptr);
  unsetenv("CRAWLDUMP");
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST_F(HouseChase, CrawlDumpIsTheSameOnEveryRun) {
  // Per process: other checkouts may run this test at the same moment.
  const std::string path = ::testing::TempDir() + "crawl_dump_" + std::to_string(::getpid()) + ".txt";
  StartAtTheBreakIn();
  const std::string first = RunScriptedDump(path);
  StartAtTheBreakIn();
  const std::string second = RunScriptedDump(path);
  EXPECT_EQ(first, second);

  std::istringstream lines(first);
  std::string line;
  size_t count = 0, feet = 0, body = 0;
  while (std::getline(lines, line)) {
    if (count < bones.size()) EXPECT_EQ(line.substr(0, line.find(' ')), bones[count].name);
    if (line.rfind("FOOT ", 0) == 0) ++feet;
    if (line.rfind("BODY ", 0) == 0) {
      ++body;
      float x, y, z;
      ASSERT_EQ(std::sscanf(line.c_str(), "BODY %f %f %f", &x, &y, &z), 3);
      EXPECT_GT(x, 0.28f);
      EXPECT_LT(x, 22.92f);
      EXPECT_GT(y, 0.0f);
      EXPECT_LT(y, 3.0f);
      EXPECT_GT(z, 0.28f);
      EXPECT_LT(z, 20.02f);
    }
    ++count;
  }
  EXPECT_EQ(count, bones.size() + 9);
  EXPECT_EQ(feet, 8u);
  EXPECT_EQ(body, 1u);
#if !defined(__SANITIZE_ADDRESS__) && defined(__OPTIMIZE__) && !defined(_WIN32)
  // Golden of the optimised Linux build (the debug and sanitizer builds may round differently,
  // and the Windows C library's sin and cos differ in their last bits).
  EXPECT_EQ(Fnv(first.data(), first.size()), 18232007877037139016ull) << first.substr(first.rfind("BODY"));
#endif
}

}  // namespace
