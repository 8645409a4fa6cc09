// The whole house built from the generated models in the program's assets/ folder: instance
// counts and the index mapping, journal edits against the real layout, lights and their links,
// walk tests, rays and occluder counts, and the scene dump against its golden copy.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/platform.h"
#include "world/world.h"
#include "world_test_util.h"

namespace {

constexpr size_t cBuiltIn = 178;  // 171 placements, 6 door leaves, the slot flap

// Builds the house from scratch with `journal` as the edit journal; `prepare` may put models of
// its own into the emptied cache first.
void Build(const std::string& journal, void (*prepare)() = nullptr) {
  ClearHouse();
  ShutdownModels();
  ShutdownPhysics();
  ASSERT_TRUE(InitPhysics());
  if (prepare) prepare();
  ParseHouseMap(journal);
  BuildHouse();
}

const Instance& At(size_t i) { return InstanceList().at(i); }

// Index of the first instance placed with `mesh` at scene index `scene`.
int64_t FindScene(int scene) {
  for (size_t i = 0; i < InstanceList().size(); ++i)
    if (InstanceList()[i].sceneIndex == scene) return static_cast<int64_t>(i);
  return -1;
}

int BodyOf(size_t instance) {
  for (size_t p = 0; p < DynamicProps().size(); ++p)
    if (DynamicProps()[p].instance == static_cast<int32_t>(instance)) return static_cast<int>(p);
  return -1;
}

class HouseBuild : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(plat::SetCurrentDir(QM_RUNTIME_DIR)); }
  static void TearDownTestSuite() {
    ClearHouse();
    ShutdownPhysics();
    ShutdownModels();
  }
};

TEST_F(HouseBuild, CountsAndIndexMapping) {
  Build("");
  const auto& list = InstanceList();
  ASSERT_EQ(list.size(), cBuiltIn);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(list[i].sceneIndex, static_cast<int32_t>(i));
  for (size_t i = 8; i < 14; ++i) {
    EXPECT_EQ(list[i].sceneIndex, -1);
    EXPECT_EQ(DoorList()[i - 8].instance, i);
    EXPECT_EQ(list[i].movable, 1);
  }
  for (size_t i = 14; i <= 176; ++i) EXPECT_EQ(list[i].sceneIndex, static_cast<int32_t>(i) - 6) << i;
  EXPECT_EQ(SlotFlapInstance(), 177);
  EXPECT_EQ(list[177].sceneIndex, -1);
  EXPECT_TRUE(list[177].mesh.empty());
  EXPECT_EQ(list[177].useMatrix, 1);
  EXPECT_FLOAT_EQ(list[177].y, -100.0f);
  EXPECT_EQ(DoorList().size(), 6u);

  struct Named {
    size_t index;
    const char* mesh;
  };
  const Named named[] = {{0, "floorgrid"},   {1, "ceilgrid"},     {2, "window_2_single"}, {6, "window_2_single"},
                         {7, "plan"},        {14, "bed_1"},       {70, "plate_mp_1"},     {171, "door_casing"},
                         {175, "door_casing"}, {176, "ruth_cup"}, {114, "cell_phone_1"}};
  for (const Named& n : named) EXPECT_EQ(list[n.index].mesh, n.mesh) << n.index;
  EXPECT_EQ(list[8].model, FindModel("front_leaf"));
  EXPECT_EQ(list[10].model, FindModel("locked_leaf"));

  // 61 box bodies and the potted cactus's hull, each moving its own instance.
  EXPECT_EQ(DynamicProps().size(), 62u);
  int withBody = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (BodyOf(i) < 0) continue;
    ++withBody;
    EXPECT_EQ(list[i].drawBias, -6) << list[i].mesh;
    EXPECT_EQ(list[i].useMatrix, 1);
    EXPECT_EQ(list[i].movable, 1);
  }
  EXPECT_EQ(withBody, 62);
  EXPECT_GE(BodyOf(static_cast<size_t>(FindScene(57))), 0);  // the cactus
}

TEST_F(HouseBuild, LoadsExactlyTheListedMeshes) {
  // The model generator writes the files HouseMeshNames() lists; the build must need no others.
  Build("");
  std::vector<std::string> loaded;
  for (const auto& [name, model] : GetModelCache())
    if (name != "floorgrid" && name != "ceilgrid" && name != "plan") loaded.push_back(name);
  std::vector<std::string> listed;
  for (std::string_view name : HouseMeshNames()) listed.emplace_back(name);
  EXPECT_EQ(loaded, listed);
}

TEST_F(HouseBuild, RebuildWithTheModelsStillCachedGivesTheSameHouse) {
  Build("");
  const size_t planVertices = FindModel("plan")->submeshes[0].vertices.size();
  const size_t trimIndices = FindModel("plan")->submeshes[1].indices.size();
  const size_t occluders = OccluderBoxes().size();
  ClearHouse();
  ShutdownPhysics();
  ASSERT_TRUE(InitPhysics());
  BuildHouse();
  EXPECT_EQ(FindModel("plan")->submeshes[0].vertices.size(), planVertices);
  EXPECT_EQ(FindModel("plan")->submeshes[1].indices.size(), trimIndices);
  EXPECT_EQ(OccluderBoxes().size(), occluders);
  EXPECT_EQ(InstanceList().size(), cBuiltIn);
}

TEST_F(HouseBuild, FlagsOfTheLayout) {
  Build("");
  struct Flags {
    int scene;
    int light;
    int drawBias;
    int emissive;
  };
  const Flags flags[] = {
      {1, -1, -6, 0},   {11, 1, 0, 255},   {12, 10, 0, 255}, {26, 2, 0, 255},  {75, 4, 0, 255},
      {53, 0, -12, 255}, {67, 3, -12, 255}, {21, -1, -24, 0}, {49, -1, -24, 0},
      {35, -1, 0, 0},   // the one milk_lamp that neither glows nor follows a light
      {144, -1, 0, 255}, {148, -1, 0, 255}, {157, -1, 0, 255}, {8, -1, 0, 0},
  };
  for (const Flags& f : flags) {
    const Instance& inst = At(static_cast<size_t>(FindScene(f.scene)));
    EXPECT_EQ(inst.light, f.light) << f.scene;
    EXPECT_EQ(inst.drawBias, f.drawBias) << f.scene;
    EXPECT_EQ(inst.emissive, f.emissive) << f.scene;
  }
  EXPECT_FLOAT_EQ(FindModel("ceilgrid")->minY, 2.99f);
  EXPECT_FLOAT_EQ(FindModel("floorgrid")->submeshes[0].vertices.back().px, 23.5f);
  EXPECT_EQ(FindModel("floorgrid")->submeshes[0].vertices.size(), 48u * 42u);
  EXPECT_EQ(FindModel("ceilgrid")->submeshes[0].indices.size(), 41u * 47u * 6u);
  // Wall-flush placements: the bed's head is 0.13 m plus the model's depth from the west wall.
  const Instance& bed = At(14);
  EXPECT_FLOAT_EQ(bed.x, 0.13f + bed.model->maxZ);
  // Door casings sit at the centre of their doorways.
  EXPECT_FLOAT_EQ(At(171).x, 7.25f);
  EXPECT_FLOAT_EQ(At(175).x, 3.625f);
  EXPECT_NEAR(At(175).z, 8.3375f, 1e-5f);
  // Lights.
  ASSERT_EQ(LightList().size(), 19u);
  EXPECT_FLOAT_EQ(LightList()[18].position.x, 0.464f);
}

TEST_F(HouseBuild, JournalAgainstTheLayout) {
  // Scene 8 is the bed: moved. Scene 9 is the bedside table, so a bed edit there does nothing.
  Build("move 8 bed_1 1 0 2 0\nmove 9 bed_1 5 0 5 0\ndel 64 plate_mp_1\n");
  EXPECT_FLOAT_EQ(At(14).x, 1.0f);
  EXPECT_FLOAT_EQ(At(14).z, 2.0f);
  EXPECT_FLOAT_EQ(At(14).yaw, 0.0f);
  EXPECT_FLOAT_EQ(At(15).z, 19.2125f);
  // The deleted plate keeps its index, waits at y = -1000 and has no body; the other two plates do.
  EXPECT_EQ(At(70).deleted, 1);
  EXPECT_FLOAT_EQ(At(70).y, -1000.0f);
  EXPECT_EQ(BodyOf(70), -1);
  EXPECT_EQ(At(70).drawBias, 0);
  EXPECT_GE(BodyOf(static_cast<size_t>(FindScene(102))), 0);
  EXPECT_GE(BodyOf(static_cast<size_t>(FindScene(117))), 0);
  EXPECT_EQ(DynamicProps().size(), 61u);
  EXPECT_EQ(InstanceList().size(), cBuiltIn);
}

TEST_F(HouseBuild, DeleteThenMoveAndBack) {
  Build("del 8 bed_1\nmove 8 bed_1 1 0 2 0\n");
  EXPECT_EQ(At(14).deleted, 0);
  EXPECT_FLOAT_EQ(At(14).x, 1.0f);
  Build("move 8 bed_1 1 0 2 0\ndel 8 bed_1\n");
  EXPECT_EQ(At(14).deleted, 1);
}

TEST_F(HouseBuild, JournalAdds) {
  // Light 8 stands at (5.075, 11.2375); light 6 at (24.5, 12.9).
  Build(
      "add opal_lamp 5.1 2.99 11.2 0 0\n"
      "add opal_lamp 5.275 2.99 11.2375 0 0\n"
      "add book_mp_1 12 0 15 0 0.5\n"
      "add wooden_crate_1 12 0 17 0 0\n"
      "add wooden_crate_1 14 0 17 0 0\n"
      "add no_such_mesh 1 0 1 0 0\n"
      "move 174 wooden_crate_1 13 0 18 0\n"
      // Lamps at lights 6, 7 and 11, and one at light 9, which is not a ceiling light.
      "add opal_lamp 24.55 2.99 12.85 0 0\n"
      "add opal_lamp 22.8 2.99 11.2 0 0\n"
      "add opal_lamp 14.05 2.99 11.2 0 0\n"
      "add opal_lamp 23.0 2.99 11.2375 0 0\n");
  ASSERT_EQ(InstanceList().size(), cBuiltIn + 9);
  const Instance& near = At(178);
  EXPECT_EQ(near.sceneIndex, 171);
  EXPECT_EQ(near.addedByJournal, 1);
  EXPECT_EQ(near.emissive, 1);
  EXPECT_EQ(near.light, 8);
  EXPECT_EQ(At(179).light, -1);  // 0.2 m away in x
  struct Lamp {
    size_t instance;
    int32_t light;
  };
  const Lamp lamps[] = {{183, 6}, {184, 7}, {185, 11}, {186, -1}};
  for (const Lamp& l : lamps) EXPECT_EQ(At(l.instance).light, l.light) << "instance " << l.instance;
  // A book with mass gets a body and no collision box; a crate with mass 0 gets collision and no body.
  EXPECT_GE(BodyOf(180), 0);
  EXPECT_EQ(At(180).emissive, 0);
  EXPECT_EQ(BodyOf(181), -1);
  EXPECT_EQ(DynamicProps().size(), 63u);
  // Added pieces can be addressed by the scene indices they took: the first crate was moved, and
  // its collision went with it.
  EXPECT_FLOAT_EQ(At(181).x, 13.0f);
  EXPECT_FLOAT_EQ(At(181).z, 18.0f);
  EXPECT_TRUE(IsBlocked(13, 18, 0));
  EXPECT_FLOAT_EQ(At(182).x, 14.0f);
}

size_t Triangles(const Model& m) {
  size_t n = 0;
  for (const Submesh& sm : m.submeshes) n += sm.indices.size() / 3;
  return n;
}

// A flat 200 x 200 grid of 80,000 triangles, well inside a model's own cap.
void PutDenseGrid() {
  Model& m = GetModelCache()["dense_grid"];
  Submesh sm;
  constexpr uint32_t cSide = 200;
  for (uint32_t i = 0; i <= cSide; ++i)
    for (uint32_t j = 0; j <= cSide; ++j)
      sm.vertices.push_back({0.005f * j, 0.0f, 0.005f * i, 0, 0, 0, 1, 0});
  for (uint32_t i = 0; i < cSide; ++i)
    for (uint32_t j = 0; j < cSide; ++j) {
      const uint32_t b = i * (cSide + 1) + j;
      sm.indices.insert(sm.indices.end(), {b, b + 1, b + cSide + 2, b, b + cSide + 2, b + cSide + 1});
    }
  m.submeshes.push_back(std::move(sm));
  m.minX = m.minY = m.minZ = 0;
  m.maxX = m.maxZ = 1;
  m.maxY = 0;
}

TEST_F(HouseBuild, AddsThatWouldPassTheScenesTrianglesAreDropped) {
  std::string journal;
  for (int i = 0; i < 20; ++i) journal += "add dense_grid 3 2.5 " + std::to_string(2 + i % 10) + " 0 0\n";
  journal += "add opal_lamp 5.1 2.99 11.2 0 0\n";  // a small one after them still fits
  static std::string logged;
  logged.clear();
  SetLogEcho([](const char* line) { logged += std::string(line) + "\n"; });
  Build(journal, PutDenseGrid);
  SetLogEcho(nullptr);
  size_t builtIn = 0, added = 0;
  for (size_t i = 0; i < InstanceList().size(); ++i) {
    const Instance& inst = InstanceList()[i];
    if (!inst.deleted) (inst.addedByJournal ? added : builtIn) += Triangles(*inst.model);
  }
  const size_t grid = Triangles(*FindModel("dense_grid"));
  ASSERT_EQ(grid, 80000u);
  const size_t fit = (1048576 - builtIn) / grid;
  ASSERT_LT(fit, 20u);
  EXPECT_EQ(InstanceList().size(), cBuiltIn + fit + 1);
  EXPECT_EQ(InstanceList().back().mesh, "opal_lamp");
  EXPECT_LE(builtIn + added, 1048576u);
  EXPECT_EQ(logged, "house.map: " + std::to_string(20 - fit) + " adds dropped: the flat would pass 1048576 triangles\n");
}

TEST_F(HouseBuild, WalkTests) {
  Build("");
  struct Case {
    const char* where;
    float x, z;
    bool blocked;
  };
  const Case cases[] = {
      {"the living room between the carpet and the television", 2.0f, 4.0f, false},
      {"the middle of the hall", 10.5f, 11.2375f, false},
      {"inside the wall between the bedrooms", 8.7f, 16.0f, true},
      {"in the closed bedroom doorway", 7.25f, 12.325f, true},
      {"on the bed", 1.2f, 16.82f, true},
      {"beyond the front door", 23.5f, 11.2375f, true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsBlocked(c.x, c.z, 0.0f), c.blocked) << c.where;
  // Swinging the bedroom door open frees its doorway.
  DoorList()[1].angle = DoorList()[1].maxAngle;
  EXPECT_FALSE(IsBlocked(7.25f, 12.325f, 0.0f));
}

TEST_F(HouseBuild, RaysAndOcclusion) {
  Build("");
  RayHit hit;
  // From the hall toward its north wall (z = 12.325, faces 0.1 m thick either side for the boxes).
  SceneRayCast(hit, {11.0f, 1.6f, 11.2f}, {0, 0, 1}, 10.0f);
  EXPECT_EQ(hit.hit, 1);
  EXPECT_NEAR(hit.distance, 12.225f - 11.2f, 1e-4f);
  EXPECT_FLOAT_EQ(hit.normal.z, -1.0f);
  // Straight down onto the floor of the living room.
  SceneRayCast(hit, {5, 1.6f, 5}, {0, -1, 0}, 10.0f);
  EXPECT_NEAR(hit.distance, 1.6f, 1e-6f);
  struct Case {
    const char* what;
    Vec3 listener, source;
    int count;
  };
  const Case cases[] = {
      {"same room", {3, 1.6f, 3}, {5, 1.6f, 6}, 0},
      {"through the wall between the bedrooms", {10, 1.6f, 16.6f}, {7.6f, 1.6f, 16.6f}, 1},
      // The two bedrooms' wardrobes stand back to back at this wall: from just above the east one,
      // the line passes over it, through the wall and into the west one.
      {"through the wall and the wardrobe", {9.2f, 2.5f, 18.4f}, {7.6f, 1.0f, 18.4f}, 2},
      {"through the wall, from inside a wardrobe", {8.2f, 1.0f, 18.4f}, {10.0f, 1.0f, 16.6f}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(CountOccluders(c.listener, c.source, nullptr, 0.0f), c.count) << c.what;
}

TEST_F(HouseBuild, SceneDumpMatchesGolden) {
  std::string journal;
  ASSERT_TRUE(plat::ReadWholeFile("assets/house.map", &journal));
  // The shipped journal is read without a word in the log: every line of it is a good edit.
  // (Caught through the echo: other test programs share the log file.)
  static std::string logged;
  logged.clear();
  SetLogEcho([](const char* line) { logged += std::string(line) + "\n"; });
  Build(journal);
  SetLogEcho(nullptr);
  EXPECT_EQ(logged, "");
  // Per process: other checkouts may run this test at the same moment.
  const std::string path = ::testing::TempDir() + "house_scene_" + std::to_string(::getpid()) + ".txt";
  ASSERT_TRUE(WriteSceneDump(path.c_str()));
  const std::string dump = worldtest::ReadText(path);
  const std::string header = dump.substr(0, dump.find('\n') + 1);
  EXPECT_EQ(header.size(), 175u);
  // Every live instance and every light has its line; the deleted box leaves a gap in the count.
  size_t instLines = 0, lightLines = 0;
  for (size_t pos = 0; (pos = dump.find('\n', pos)) != std::string::npos; ++pos) {
    if (dump.compare(pos + 1, 5, "inst ") == 0) ++instLines;
    if (dump.compare(pos + 1, 6, "light ") == 0) ++lightLines;
  }
  EXPECT_EQ(instLines, cBuiltIn + 2 - 1);
  EXPECT_EQ(lightLines, 19u);
  EXPECT_EQ(dump.find("\ninst 105 "), std::string::npos);  // scene 99, deleted by the journal

  const std::string golden = std::string(QM_SOURCE_DIR) + "/tests/world/golden/house_scene.txt";
  if (const char* update = std::getenv("QM_UPDATE_GOLDEN"); update && *update) {
    std::ofstream(golden, std::ios::binary) << dump;
    GTEST_SKIP() << "golden written: " << golden;
  }
  EXPECT_EQ(dump, worldtest::ReadText(golden)) << "regenerate with QM_UPDATE_GOLDEN=1 and review the diff";
}

TEST_F(HouseBuild, SceneDumpToAnUnwritablePathFails) {
  Build("");
  EXPECT_FALSE(WriteSceneDump("/no/such/folder/dump.txt"));
}

}  // namespace
