// The house's pieces on small fixtures: the edit journal and PlaceProp, wall runs and doors,
// lights with flicker and the light-out wave, furniture collision, walk tests, rays, occlusion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/log.h"
#include "world/world.h"
#include "world_test_util.h"

namespace {

using worldtest::PutBoxModel;

class HouseFixture : public ::testing::Test {
 protected:
  void SetUp() override { worldtest::ResetAll(); }
  void TearDown() override { worldtest::ResetAll(); }
};

// ---------------------------------------------------------------------------------------------
// Journal reading
// ---------------------------------------------------------------------------------------------

struct JournalCase {
  const char* what;
  std::string text;
  int edits;       // entries in the edit table
  int adds;        // accepted adds
};

class JournalTest : public HouseFixture {};

TEST_F(JournalTest, LinesThatAreAndAreNotEdits) {
  const JournalCase cases[] = {
      {"move", "move 8 bed_1 1 0 2 90\n", 1, 0},
      {"del", "del 9 bedside_table_1\n", 1, 0},
      {"add of a cached model", "add opal_lamp 5 2.99 11 0 0\n", 0, 1},
      {"move without its yaw", "move 8 bed_1 1 0 2\n", 0, 0},
      {"line beginning with a space", " move 8 bed_1 1 0 2 90\n", 0, 0},
      {"comment and blank lines", "# a note\n\n   \n", 0, 0},
      {"keyword not at the start", "x del 9 a\n", 0, 0},
      {"trailing text after the last field", "del 5 window_2_single and then some\n", 1, 0},
      {"no final line feed", "del 5 window_2_single", 1, 0},
      {"carriage returns", "move 8 bed_1 1 0 2 90\r\ndel 9 a\r\n", 2, 0},
      {"add of a model that does not exist", "add no_such_model 1 2 3 4 5\n", 0, 0},
      {"add with a folder in the name", "add sub/opal_lamp 1 2 3 4 5\n", 0, 0},
      {"add with a parent folder", "add ../opal_lamp 1 2 3 4 5\n", 0, 0},
      {"add with a backslash", "add ..\\x\\opal_lamp 1 2 3 4 5\n", 0, 0},
      {"add missing its mass", "add opal_lamp 1 2 3 4\n", 0, 0},
      {"not-a-number position", "move 8 bed_1 nan 0 2 90\n", 0, 0},
      {"infinite mass", "add opal_lamp 1 2 3 4 inf\n", 0, 0},
      {"two adds of one mesh", "add opal_lamp 1 2 3 4 0\nadd opal_lamp 1 2 3 4 0\n", 0, 2},
      // Lines are read whole: the tail of a long comment is no edit, and a long line is one bad line.
      {"long comment ending like an edit", "#" + std::string(398, 'c') + "del 2 window_2_single\n", 0, 0},
      {"line longer than 399 bytes", "del 5 window_2_single" + std::string(400, ' ') + "\ndel 6 x\n", 1, 0},
      {"399-byte line", "del 5 window_2_single" + std::string(378, ' ') + "\n", 1, 0},
      {"keyword run into the name", "addopal_lamp 1 2 3 4 5\nmove8 bed_1 1 0 2 90\ndel9 a\n", 0, 0},
      {"tab after the keyword", "del\t9 a\n", 1, 0},
      // Numbers the physics of the flat cannot hold are refused like a bad line.
      {"move far out of the flat", "move 0 floorgrid 1e30 1e30 1e30 0\n", 0, 0},
      {"add far out of the flat", "add opal_lamp 1e16 0 0 0 1\n", 0, 0},
      {"add of a huge mass", "add opal_lamp 1 2 3 4 1e9\n", 0, 0},
      {"huge yaw", "move 8 bed_1 1 0 2 1e20\n", 0, 0},
      {"at the edge of the reach", "move 8 bed_1 100 -100 100 -3600\nadd opal_lamp -100 0 100 0 1000\n", 1, 1},
  };
  for (const JournalCase& c : cases) {
    worldtest::ResetAll();
    PutBoxModel("opal_lamp", {-0.2f, -0.1f, -0.2f}, {0.2f, 0.0f, 0.2f});
    ParseHouseMap(c.text);
    EXPECT_EQ(static_cast<int>(MapEditTable().size()), c.edits) << c.what;
    EXPECT_EQ(static_cast<int>(MapAddList().size()), c.adds) << c.what;
  }
}

TEST_F(JournalTest, FieldsAreRead) {
  PutBoxModel("opal_lamp", {0, 0, 0}, {1, 1, 1});
  ParseHouseMap("move 8 bed_1 1.5 0 2.25 90\ndel 12 milk_lamp\nadd opal_lamp 5.075 2.99 11.2375 15 0.5\n");
  ASSERT_EQ(MapEditTable().count(8), 1u);
  const MapEdit& m = MapEditTable().at(8);
  EXPECT_EQ(m.mesh, "bed_1");
  EXPECT_FLOAT_EQ(m.x, 1.5f);
  EXPECT_FLOAT_EQ(m.z, 2.25f);
  EXPECT_FLOAT_EQ(m.yawDeg, 90.0f);
  EXPECT_EQ(m.deleted, 0);
  ASSERT_EQ(MapEditTable().count(12), 1u);
  EXPECT_EQ(MapEditTable().at(12).deleted, 1);
  EXPECT_EQ(MapEditTable().at(12).mesh, "milk_lamp");
  ASSERT_EQ(MapAddList().size(), 1u);
  const MapAdd& a = MapAddList()[0];
  EXPECT_EQ(a.mesh, "opal_lamp");
  EXPECT_FLOAT_EQ(a.x, 5.075f);
  EXPECT_FLOAT_EQ(a.yawDeg, 15.0f);
  EXPECT_FLOAT_EQ(a.mass, 0.5f);
}

TEST_F(JournalTest, LaterLineForTheSameSceneIndexReplacesTheEarlier) {
  ParseHouseMap("del 8 bed_1\nmove 8 bed_1 1 0 2 0\n");
  EXPECT_EQ(MapEditTable().at(8).deleted, 0);
  EXPECT_FLOAT_EQ(MapEditTable().at(8).x, 1.0f);
  worldtest::ResetAll();
  ParseHouseMap("move 8 bed_1 1 0 2 0\ndel 8 bed_1\n");
  EXPECT_EQ(MapEditTable().at(8).deleted, 1);
}

TEST_F(JournalTest, LongLinesAreWholeLinesAndOneBadLineEach) {
  // Read in pieces, the tail of this comment would delete a chair, and a 10 MB line would give a
  // log line per piece.
  const std::string text = "# " + std::string(397, 'x') + "del 7 chair_mp_1\n" +
                           "move " + std::string(10 << 20, '1') + "\ndel 8 bed_1\n";
  static std::string logged;  // through the echo: other test programs share the log file
  logged.clear();
  SetLogEcho([](const char* line) { logged += std::string(line) + "\n"; });
  ParseHouseMap(text);
  SetLogEcho(nullptr);
  EXPECT_EQ(MapEditTable().count(7), 0u);
  EXPECT_EQ(MapEditTable().count(8), 1u);
  EXPECT_EQ(logged, "house.map:2: line skipped: longer than 399 bytes\n");
}

TEST_F(JournalTest, AddsPastTheFiveHundredAndTwelfthAreRefusedWithOneLine) {
  PutBoxModel("opal_lamp", {-0.2f, -0.1f, -0.2f}, {0.2f, 0.0f, 0.2f});
  std::string text;
  for (int i = 0; i < 600; ++i) text += "add opal_lamp 1 2 3 4 0\n";
  text += "del 8 bed_1\n";
  static std::string logged;
  logged.clear();
  SetLogEcho([](const char* line) { logged += std::string(line) + "\n"; });
  ParseHouseMap(text);
  SetLogEcho(nullptr);
  EXPECT_EQ(MapAddList().size(), 512u);
  EXPECT_EQ(MapEditTable().count(8), 1u);  // other edits still count
  EXPECT_EQ(logged, "house.map:513: add skipped, and every later one: more than 512 adds\n");
}

TEST_F(JournalTest, MeshNamesLongerThan127AreCut) {
  ParseHouseMap("del 3 " + std::string(200, 'a') + "\n");
  ASSERT_EQ(MapEditTable().count(3), 1u);
  EXPECT_EQ(MapEditTable().at(3).mesh, std::string(127, 'a'));
}

TEST_F(JournalTest, MissingFileMeansNoEdits) {
  LoadHouseMap("no/such/folder/house.map");
  EXPECT_TRUE(MapEditTable().empty());
  EXPECT_TRUE(MapAddList().empty());
}

TEST_F(JournalTest, RefusedAddIsLogged) {
  ParseHouseMap("add ../../etc/passwd 1 2 3 4 5\n");
  const std::string log = worldtest::ReadText(cLogFileName);
  EXPECT_NE(log.find("house.map:1: add skipped: bad mesh name \"../../etc/passwd\""), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// PlaceProp
// ---------------------------------------------------------------------------------------------

class PlacePropTest : public HouseFixture {};

TEST_F(PlacePropTest, EditsApplyOnlyToTheirSceneIndexAndMesh) {
  PutBoxModel("bed_1", {-1, 0, -1}, {1, 0.5f, 1});
  PutBoxModel("bedside_table_1", {-0.2f, 0, -0.2f}, {0.2f, 0.6f, 0.2f});
  ParseHouseMap("move 0 bed_1 1 0 2 90\nmove 1 bed_1 5 0 5 0\ndel 2 bedside_table_1\n");
  PlaceProp("bed_1", 3, 0, 4, 270, false, 0);            // scene 0: moved
  PlaceProp("bedside_table_1", 6, 0, 7, 0, false, 0);    // scene 1: the edit names another mesh
  PlaceProp("bedside_table_1", 8, 0, 9, 0, true, 0);     // scene 2: deleted
  const auto& list = InstanceList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_FLOAT_EQ(list[0].x, 1.0f);
  EXPECT_FLOAT_EQ(list[0].z, 2.0f);
  EXPECT_NEAR(list[0].yaw, 3.14159265f / 2, 1e-6f);
  EXPECT_FLOAT_EQ(list[1].x, 6.0f);
  EXPECT_EQ(list[2].deleted, 1);
  EXPECT_FLOAT_EQ(list[2].y, -1000.0f);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list[static_cast<size_t>(i)].sceneIndex, i);
  EXPECT_EQ(list[0].light, -1);
  EXPECT_EQ(list[0].mesh, "bed_1");
  // The deleted table asked for collision but got none.
  EXPECT_TRUE(BlockerBoxes().empty());
}

TEST_F(PlacePropTest, WhichPlacementsGetCollision) {
  struct Case {
    const char* name;
    float y;
    bool collide;
    bool expected;
  };
  const Case cases[] = {
      {"table_large_3", 0.0f, true, true},
      {"table_large_3", 0.0f, false, false},
      {"carpet_mp_1", 0.0f, true, false},
      {"floorgrid", 0.0f, true, false},
      {"ceiling_lamp_2", 0.0f, true, false},
      {"doorway_1", 0.0f, true, false},
      {"wall_2", 0.0f, true, false},
      {"window_3", 0.0f, true, false},
      {"shelf_high", 2.0f, true, true},     // lowest point exactly at 2 m still collides
      {"shelf_higher", 2.01f, true, false},
  };
  for (const Case& c : cases) {
    worldtest::ResetAll();
    PutBoxModel(c.name, {-0.5f, 0, -0.5f}, {0.5f, 0.75f, 0.5f});
    PlaceProp(c.name, 5, c.y, 5, 0, c.collide, 0);
    EXPECT_EQ(BlockerBoxes().size(), c.expected ? 1u : 0u) << c.name;
    EXPECT_EQ(OccluderBoxes().size(), c.expected ? 1u : 0u) << c.name;
  }
}

// ---------------------------------------------------------------------------------------------
// Walls and doors
// ---------------------------------------------------------------------------------------------

class WallTest : public HouseFixture {
 protected:
  void SetUp() override {
    HouseFixture::SetUp();
    // A wall model with three textured submeshes (64 x 64 slots).
    Model& wall = PutBoxModel("wall_1", {0, 0, 0}, {1, 1, 1}, MakeAtlasSlot(0, 0, 64, 64));
    wall.submeshes.push_back(wall.submeshes[0]);
    wall.submeshes.push_back(wall.submeshes[0]);
    PutBoxModel("window_2_single", {-2, 0, -0.1f}, {2, 3, 0.1f});
  }
  const Model& Plan() { return *FindModel("plan"); }
  // Quads of submesh `sub` whose normal is `n`.
  int QuadsFacing(int sub, Vec3 n) {
    const Submesh& sm = Plan().submeshes[static_cast<size_t>(sub)];
    int count = 0;
    for (size_t v = 0; v < sm.vertices.size(); v += 4) {
      const ModelVertex& mv = sm.vertices[v];
      if (mv.nx == n.x && mv.ny == n.y && mv.nz == n.z) ++count;
    }
    return count;
  }
};

TEST_F(WallTest, PlainRunOf16UnitsHas24ColumnsOfCells) {
  BuildWallRun(0, 0, 16, 0, {});
  // 24 columns x 3 rows on each face, and one end cap of 3 rows at each end.
  EXPECT_EQ(QuadsFacing(0, {0, 0, 1}), 72);
  EXPECT_EQ(QuadsFacing(0, {0, 0, -1}), 72);
  EXPECT_EQ(QuadsFacing(0, {1, 0, 0}), 3);
  EXPECT_EQ(QuadsFacing(0, {-1, 0, 0}), 3);
  ASSERT_EQ(BlockerBoxes().size(), 1u);
  const BlockerBox& b = BlockerBoxes()[0];
  EXPECT_FLOAT_EQ(b.minX, 0.0f);
  EXPECT_FLOAT_EQ(b.maxX, 23.2f);
  EXPECT_FLOAT_EQ(b.minZ, -0.1f);
  EXPECT_FLOAT_EQ(b.maxZ, 0.1f);
  EXPECT_FLOAT_EQ(b.top, 3.0f);
  // Cells span 23.2 / 24 m along the run; u follows 0.25 per metre in texels of the slot.
  const Submesh& faces = Plan().submeshes[0];
  EXPECT_NEAR(faces.vertices[1].px - faces.vertices[0].px, 23.2f / 24.0f, 1e-5f);
  EXPECT_NEAR(faces.vertices[1].u, 0.25f * 23.2f / 24.0f * 64.0f, 1e-3f);
  EXPECT_NEAR(faces.vertices[0].v, 64.0f, 1e-4f);  // v = 1 - y / 3 at the floor
}

TEST_F(WallTest, EveryTriangleIsWoundAgainstItsNormal) {
  BuildWallRun(0, 0, 16, 0, {{4, 4.06f, 2}, {9.5f, 1, 0}});
  for (const Submesh& sm : Plan().submeshes) {
    ASSERT_EQ(sm.indices.size() % 3, 0u);
    for (size_t t = 0; t < sm.indices.size(); t += 3) {
      const ModelVertex& a = sm.vertices[sm.indices[t]];
      const ModelVertex& b = sm.vertices[sm.indices[t + 1]];
      const ModelVertex& c = sm.vertices[sm.indices[t + 2]];
      const float e1[3] = {b.px - a.px, b.py - a.py, b.pz - a.pz};
      const float e2[3] = {c.px - a.px, c.py - a.py, c.pz - a.pz};
      const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
      EXPECT_LE(n[0] * a.nx + n[1] * a.ny + n[2] * a.nz, 1e-9f);
    }
  }
}

TEST_F(WallTest, OpeningAtTheCursorLeavesNoSliver) {
  // A doorway starting 0.005 m after the run's start: no piece before it.
  BuildWallRun(0, 0, 2, 0, {{0.5f / 1.45f + 0.005f / 1.45f, 1.0f, 0}});
  // The lintel's occluder and the piece after it; only the latter blocks walking.
  ASSERT_EQ(OccluderBoxes().size(), 2u);
  EXPECT_FLOAT_EQ(OccluderBoxes()[0].minY, 2.1f);
  ASSERT_EQ(BlockerBoxes().size(), 1u);
  EXPECT_NEAR(BlockerBoxes()[0].minX, 1.005f, 1e-5f);
}

TEST_F(WallTest, LintelHasOneRowSoffitCrownAndOccluderOnly) {
  BuildWallRun(0, 0, 0, 0, {});  // an empty run only creates the wall model
  AddWallSegment(false, 0.0f, 0.0f, 1.0f, 2.1f, false, true, true);
  EXPECT_EQ(QuadsFacing(0, {0, 0, 1}), 1);   // N = 1 row, one column
  EXPECT_EQ(QuadsFacing(0, {0, -1, 0}), 1);  // the soffit
  // Two crown bands, each with a front, bottom and top on both sides; no chair rail, no skirting.
  EXPECT_EQ(static_cast<int>(Plan().submeshes[1].vertices.size() / 4), 2 * 2 * 3);
  ASSERT_EQ(OccluderBoxes().size(), 1u);
  EXPECT_FLOAT_EQ(OccluderBoxes()[0].minY, 2.1f);
  EXPECT_FLOAT_EQ(OccluderBoxes()[0].maxY, 3.0f);
  EXPECT_TRUE(BlockerBoxes().empty());
}

TEST_F(WallTest, BuildsNothingBeforeAWallRunMadeTheModel) {
  AddWallSegment(false, 0.0f, 0.0f, 1.0f, 0.0f, false, true, true);
  EXPECT_EQ(FindModel("plan"), nullptr);
  EXPECT_TRUE(OccluderBoxes().empty());
}

TEST_F(WallTest, WindowOpening) {
  // Along z: the window turns by 90 degrees; segments beside it get no cap on its side.
  BuildWallRun(2, 0, 2, 4, {{2, 1.0f, 2}});
  ASSERT_EQ(InstanceList().size(), 1u);
  const Instance& w = InstanceList()[0];
  EXPECT_EQ(w.mesh, "window_2_single");
  EXPECT_FLOAT_EQ(w.x, 2.9f);
  EXPECT_FLOAT_EQ(w.z, 2.9f);
  EXPECT_NEAR(w.yaw, 3.14159265f / 2, 1e-6f);
  // Caps face along the run: only the run's own two ends have them, the window's jambs are thin.
  EXPECT_EQ(QuadsFacing(0, {0, 0, -1}), 3);
  EXPECT_EQ(QuadsFacing(0, {0, 0, 1}), 3);
  // Two full-height pieces and the window's box block; the jambs add no boxes.
  EXPECT_EQ(BlockerBoxes().size(), 3u);
  EXPECT_EQ(OccluderBoxes().size(), 3u);
  const BlockerBox& windowBox = BlockerBoxes()[1];
  EXPECT_NEAR(windowBox.minZ, 2.4f, 1e-5f);
  EXPECT_NEAR(windowBox.maxZ, 3.4f, 1e-5f);
  // Along x the window keeps yaw 0.
  BuildWallRun(0, 4, 4, 4, {{2, 1.0f, 2}});
  EXPECT_FLOAT_EQ(InstanceList()[1].yaw, 0.0f);
}

TEST_F(WallTest, UnknownOpeningKindLeavesAGap) {
  BuildWallRun(0, 0, 4, 0, {{2, 1.0f, 1}});
  EXPECT_EQ(BlockerBoxes().size(), 2u);
  EXPECT_TRUE(InstanceList().empty());
}

TEST_F(WallTest, DoorsAndTheirLimits) {
  PutBoxModel("leaf", {-1, 0, -0.02f}, {0, 2.1f, 0.02f});
  PlaceDoor(23.2f, 11.7375f, -90, -90, "leaf");
  PlaceDoor(3.625f, 8.8375f, -90, -180, "leaf");
  ASSERT_EQ(DoorList().size(), 2u);
  const Door& front = DoorList()[0];
  EXPECT_EQ(front.minAngle, front.maxAngle);
  const Door& d = DoorList()[1];
  EXPECT_EQ(d.instance, 1u);
  EXPECT_NEAR(d.minAngle, -3.14159265f, 1e-6f);
  EXPECT_NEAR(d.maxAngle, -3.14159265f / 2, 1e-6f);
  EXPECT_EQ(d.angle, d.closedYaw);
  EXPECT_EQ(d.speed, 0.0f);
  EXPECT_EQ(d.drive, 0);
  const Instance& leaf = InstanceList()[1];
  EXPECT_EQ(leaf.sceneIndex, -1);
  EXPECT_EQ(leaf.movable, 1);
  EXPECT_FLOAT_EQ(leaf.z, 8.8375f);
}

// ---------------------------------------------------------------------------------------------
// Lights
// ---------------------------------------------------------------------------------------------

class LightTest : public HouseFixture {
 protected:
  void SetUp() override {
    HouseFixture::SetUp();
    BuildLights(LightList());
  }
  std::vector<Light>& L() { return LightList(); }
};

uint32_t Xorshift(uint32_t x) {
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return x;
}

TEST_F(LightTest, TheNineteenLights) {
  ASSERT_EQ(L().size(), 19u);
  for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(L()[k].flickerState, (k + 1) * 0x9E3779B9u) << k;
  EXPECT_FLOAT_EQ(L()[0].dimmer, 0.8f);
  EXPECT_EQ(L()[9].dimmer, 0.0f);   // the door beam starts dark
  EXPECT_EQ(L()[9].enabled, 0);
  EXPECT_EQ(L()[18].dimmer, 0.0f);  // the telephone glow starts dark
  EXPECT_EQ(L()[5].flickerMode, 2);
  EXPECT_FLOAT_EQ(L()[6].position.x, 24.5f);  // the porch, outside the front door
  EXPECT_FLOAT_EQ(L()[16].direction.z, -0.84f);
  for (const Light& l : L()) EXPECT_GE(l.innerCos, l.outerCos);
  // BuildLights starts from an empty list whatever it held.
  BuildLights(L());
  EXPECT_EQ(L().size(), 19u);
}

TEST_F(LightTest, FlickerTicksFollowTheAccumulator) {
  float acc = 0.0f;
  TickLightFlicker(0.12f, &acc);
  EXPECT_EQ(L()[0].ticks, 3);
  EXPECT_NEAR(acc, 0.02f, 1e-5f);
  float acc2 = 0.0f;
  TickLightFlicker(0.02f, &acc2);
  EXPECT_EQ(L()[0].ticks, 3);
  TickLightFlicker(0.02f, &acc2);
  EXPECT_EQ(L()[0].ticks, 4);
}

TEST_F(LightTest, SoftAndStrongFlickerChangeOnTheirTicks) {
  L()[1].flickerMode = 3;
  const uint32_t softSeed = L()[5].flickerState, strongSeed = L()[1].flickerState;
  std::vector<int> softChanges, strongChanges;
  float acc = 0.0f;
  for (int tick = 1; tick <= 12; ++tick) {
    const uint32_t soft = L()[5].flickerState, strong = L()[1].flickerState;
    TickLightFlicker(1.0f / 30.0f + 1e-6f, &acc);
    acc = 0.0f;
    if (L()[5].flickerState != soft) softChanges.push_back(tick);
    if (L()[1].flickerState != strong) strongChanges.push_back(tick);
  }
  EXPECT_EQ(softChanges, (std::vector<int>{4, 8, 12}));
  EXPECT_EQ(strongChanges, (std::vector<int>{2, 4, 6, 8, 10, 12}));
  // The values come from the light's own xorshift32 stream.
  uint32_t s = softSeed;
  for (int i = 0; i < 3; ++i) s = Xorshift(s);
  EXPECT_FLOAT_EQ(L()[5].dimmer, 0.85f + 0.15f * static_cast<float>(s & 0xFFFFFF) / 16777216.0f);
  uint32_t t = strongSeed;
  for (int i = 0; i < 6; ++i) t = Xorshift(t);
  EXPECT_FLOAT_EQ(L()[1].dimmer, 0.55f + 0.45f * static_cast<float>(t & 0xFFFFFF) / 16777216.0f);
}

TEST_F(LightTest, OutageBurstEndsAtFullBrightness) {
  Light& l = L()[2];
  l.flickerMode = 1;
  l.burstLeft = 3;
  float acc = 0.0f;
  for (int tick = 1; tick <= 3; ++tick) {
    TickLightFlicker(1.0f / 30.0f + 1e-6f, &acc);
    acc = 0.0f;
    if (tick < 3) {
      EXPECT_TRUE(l.dimmer == 0.12f || l.dimmer == 0.75f) << tick;
    }
  }
  EXPECT_EQ(l.dimmer, 1.0f);
  EXPECT_EQ(l.burstLeft, 0);
}

TEST_F(LightTest, OutageBurstsStartNowAndThen) {
  Light& l = L()[2];
  l.flickerMode = 1;
  int bursts = 0;
  float acc = 0.0f;
  for (int tick = 0; tick < 20000; ++tick) {
    const int before = l.burstLeft;
    TickLightFlicker(1.0f / 30.0f + 1e-6f, &acc);
    acc = 0.0f;
    if (before == 0 && l.burstLeft > 0) {
      ++bursts;
      EXPECT_GE(l.burstLeft, 3);
      EXPECT_LE(l.burstLeft, 9);
    }
  }
  // About 1.2 % of idle ticks start one.
  EXPECT_GT(bursts, 50);
  EXPECT_LT(bursts, 400);
}

TEST_F(LightTest, LightOutWave) {
  struct Case {
    float t;
    std::array<float, 4> factor;  // expected dimmer factor of 6, 7, 11, 8
    int count;
  };
  const Case cases[] = {
      {0.2f, {1.0f - 0.79f * 0.2f / 0.38f * 0.2f / 0.38f * (3 - 2 * 0.2f / 0.38f), 1, 1, 1}, 4},
      {1.0f, {0.21f, 0.21f, 1.0f - 0.79f * 0.06f / 0.38f * 0.06f / 0.38f * (3 - 2 * 0.06f / 0.38f), 1}, 4},
      {-0.1f, {1, 1, 1, 1}, 0},
      {4.5f, {1, 1, 1, 1}, 0},
      {4.49f, {1, 1, 1, 1}, 4},  // every light recovered by then
  };
  for (const Case& c : cases) {
    BuildLights(L());
    const SavedDimmers saved = LightOutWave(c.t, false);
    EXPECT_EQ(saved.count, c.count) << c.t;
    EXPECT_EQ(saved.index, (std::array<int32_t, 4>{6, 7, 11, 8}));
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(L()[static_cast<size_t>(saved.index[i])].dimmer, c.factor[i], 1e-4f) << c.t << " light " << i;
      if (c.count) {
        EXPECT_EQ(saved.previous[i], 1.0f);
      }
    }
  }
}

TEST_F(LightTest, WaveSkipsAndSpares) {
  EXPECT_EQ(LightOutWave(1.0f, true).count, 0);
  EXPECT_EQ(L()[6].dimmer, 1.0f);
  // Light 7 as the director's close beam keeps its dimmer; it is still saved.
  L()[7].range = 2.2f;
  L()[7].dimmer = 0.5f;
  SavedDimmers s = LightOutWave(1.0f, false);
  EXPECT_EQ(s.count, 4);
  EXPECT_EQ(s.previous[1], 0.5f);
  EXPECT_EQ(L()[7].dimmer, 0.5f);
  EXPECT_NEAR(L()[6].dimmer, 0.21f, 1e-5f);
  // Restoring from the saved record undoes the frame's changes.
  for (int i = 0; i < s.count; ++i) L()[static_cast<size_t>(s.index[i])].dimmer = s.previous[i];
  EXPECT_EQ(L()[6].dimmer, 1.0f);
  // A list of 11 lights is not the house's: nothing happens.
  L().resize(11);
  EXPECT_EQ(LightOutWave(1.0f, false).count, 0);
  EXPECT_EQ(L()[6].dimmer, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Collision boxes and queries
// ---------------------------------------------------------------------------------------------

class QueryTest : public HouseFixture {};

TEST_F(QueryTest, InteriorEdges) {
  struct Case {
    float x, z;
    bool blocked;
  };
  const Case cases[] = {{0.28f, 5, false}, {0.279f, 5, true}, {22.92f, 5, false}, {22.93f, 5, true},
                        {5, 0.28f, false}, {5, 0.27f, true},  {5, 20.02f, false}, {5, 20.03f, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsBlocked(c.x, c.z, 0.0f), c.blocked) << c.x << ", " << c.z;
    EXPECT_EQ(IsWalkable(c.x, c.z), !c.blocked);
  }
}

TEST_F(QueryTest, BlockerTopAgainstFootHeight) {
  // A table 1 x 1 m with its top at 0.75 m, and a rug 2 cm thick.
  Model& table = PutBoxModel("table", {-0.55f, 0, -0.55f}, {0.55f, 0.75f, 0.55f});
  AddPropCollision(table, 5, 0, 5, 0);
  Model& rug = PutBoxModel("rug", {-1.05f, 0, -1.05f}, {1.05f, 0.02f, 1.05f});
  AddPropCollision(rug, 10, 0, 10, 0);
  ASSERT_EQ(BlockerBoxes().size(), 2u);
  EXPECT_FLOAT_EQ(BlockerBoxes()[0].top, 0.75f);
  struct Case {
    float x, z, foot;
    bool blocked;
  };
  const Case cases[] = {
      {5, 5, 0.0f, true},        {5, 5, 0.5f, false},  // 0.75 is not above 0.8
      {5 + 0.5f + 0.279f, 5, 0, true}, {5 + 0.5f + 0.281f, 5, 0, false},
      {10, 10, 0.0f, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsBlocked(c.x, c.z, c.foot), c.blocked) << c.x << " " << c.foot;
}

TEST_F(QueryTest, FootprintAndTopOfTurnedFurniture) {
  // 2 m long along x, 1 m deep; a bump at one end reaches 1.2 m but the centre's surface is 0.5 m.
  Model& bench = PutBoxModel("bench", {-1, 0, -0.5f}, {1, 0.5f, 0.5f});
  Model bump = PutBoxModel("bump", {0.8f, 0, -0.5f}, {1, 1.2f, 0.5f});
  bench.submeshes.push_back(bump.submeshes[0]);
  bench.maxY = 1.2f;
  AddPropCollision(bench, 5, 0, 5, 3.14159265f / 2);
  const BlockerBox& b = BlockerBoxes()[0];
  EXPECT_NEAR(b.minX, 5 - 0.45f, 1e-5f);
  EXPECT_NEAR(b.maxX, 5 + 0.45f, 1e-5f);
  EXPECT_NEAR(b.minZ, 5 - 0.95f, 1e-5f);
  EXPECT_NEAR(b.maxZ, 5 + 0.95f, 1e-5f);
  EXPECT_NEAR(b.top, 0.5f, 1e-5f);
  const OccluderBox& o = OccluderBoxes()[0];
  EXPECT_FLOAT_EQ(o.minY, 0.0f);
  EXPECT_FLOAT_EQ(o.maxY, 1.2f);
  // A model without triangles under its centre stands as tall as its bounds.
  Model& ring = GetModelCache()["ring"];
  ring.minX = -1; ring.minY = 0; ring.minZ = -1; ring.maxX = 1; ring.maxY = 0.9f; ring.maxZ = 1;
  AddPropCollision(ring, 12, 0.1f, 12, 0);
  EXPECT_FLOAT_EQ(BlockerBoxes()[1].top, 1.0f);
}

TEST_F(QueryTest, DoorLeavesKeepWalkersAway) {
  PutBoxModel("leaf", {-1, 0, -0.02f}, {0, 2.1f, 0.02f});
  PlaceDoor(10, 10, 0, 90, "leaf");  // closed: the leaf runs from (10, 10) to (9, 10)
  EXPECT_TRUE(IsBlocked(9.5f, 10.33f, 0));
  EXPECT_FALSE(IsBlocked(9.5f, 10.35f, 0));
  EXPECT_TRUE(IsBlocked(8.68f, 10, 0));  // beyond the leaf's end, within 0.34 of it
  DoorList()[0].angle = 3.14159265f / 2;  // swung open: the leaf runs to (10, 11)
  EXPECT_FALSE(IsBlocked(9.5f, 10.33f, 0));
  EXPECT_TRUE(IsBlocked(10.33f, 10.5f, 0));
}

TEST_F(QueryTest, SceneRays) {
  Model& box = PutBoxModel("crate", {-0.55f, 0, -0.55f}, {0.55f, 1.0f, 0.55f});
  AddPropCollision(box, 8, 0, 5, 0);  // occluder x 7.5..8.5, y 0..1, z 4.5..5.5
  RayHit hit;
  SceneRayCast(hit, {5, 1.6f, 5}, {0, -1, 0}, 10);
  EXPECT_EQ(hit.hit, 1);
  EXPECT_FLOAT_EQ(hit.distance, 1.6f);
  EXPECT_FLOAT_EQ(hit.normal.y, 1.0f);
  EXPECT_FLOAT_EQ(hit.point.y, 0.0f);
  SceneRayCast(hit, {5, 1.6f, 5}, {0, -1, 0}, 1.0f);
  EXPECT_EQ(hit.hit, 0);
  EXPECT_FLOAT_EQ(hit.distance, 1.0f);
  SceneRayCast(hit, {5, 1.6f, 5}, {0, 1, 0}, 10);
  EXPECT_EQ(hit.hit, 1);
  EXPECT_NEAR(hit.distance, 1.4f, 1e-6f);
  EXPECT_FLOAT_EQ(hit.normal.y, -1.0f);
  // Toward the crate along +x: its -x face, normal pointing back.
  SceneRayCast(hit, {5, 0.5f, 5}, {1, 0, 0}, 10);
  EXPECT_EQ(hit.hit, 1);
  EXPECT_FLOAT_EQ(hit.distance, 2.5f);
  EXPECT_FLOAT_EQ(hit.normal.x, -1.0f);
  // From the other side, the +x face.
  SceneRayCast(hit, {11, 0.5f, 5}, {-1, 0, 0}, 10);
  EXPECT_FLOAT_EQ(hit.distance, 2.5f);
  EXPECT_FLOAT_EQ(hit.normal.x, 1.0f);
  // Along the crate's top face: parallel axes count their bounds inclusively.
  SceneRayCast(hit, {5, 1.0f, 5}, {1, 0, 0}, 10);
  EXPECT_EQ(hit.hit, 1);
  EXPECT_FLOAT_EQ(hit.distance, 2.5f);
  // From inside the crate the crate does not stop the ray.
  SceneRayCast(hit, {8, 0.5f, 5}, {1, 0, 0}, 10);
  EXPECT_EQ(hit.hit, 0);
  // A zero direction hits nothing.
  SceneRayCast(hit, {5, 0.5f, 5}, {0, 0, 0}, 10);
  EXPECT_EQ(hit.hit, 0);
  EXPECT_FLOAT_EQ(hit.distance, 10.0f);
  // A ray passing beside the crate.
  SceneRayCast(hit, {5, 0.5f, 6}, {1, 0, 0}, 10);
  EXPECT_EQ(hit.hit, 0);
}

TEST_F(QueryTest, OccluderCounts) {
  // A wall at z 4.9..5.1 and a wardrobe behind it.
  Model& wall = PutBoxModel("wall", {-2.05f, 0, -0.15f}, {2.05f, 3, 0.15f});
  AddPropCollision(wall, 5, 0, 5, 0);
  Model& wardrobe = PutBoxModel("wardrobe", {-0.55f, 0, -0.35f}, {0.55f, 2, 0.35f});
  AddPropCollision(wardrobe, 5, 0, 7, 0);
  struct Case {
    Vec3 listener, source;
    int count;
  };
  const Case cases[] = {
      {{5, 1.6f, 2}, {6, 1.6f, 3}, 0},  // same room
      {{5, 1.6f, 2}, {5, 1.6f, 6}, 1},  // through the wall
      {{5, 1.6f, 2}, {5, 1.6f, 9}, 2},  // wall and wardrobe
      {{5, 1.6f, 9}, {5, 1.0f, 7}, 0},  // the source inside the wardrobe is not muffled by it
      {{5, 1.0f, 7}, {5, 1.0f, 9}, 0},  // nor the listener inside it
      {{5, 2.5f, 6}, {5, 2.5f, 9}, 0},  // over the wardrobe
      {{5, 1.6f, 2}, {5, 1.6f, 2}, 0},  // one point
  };
  for (const Case& c : cases)
    EXPECT_EQ(CountOccluders(c.listener, c.source, nullptr, 0.016f), c.count)
        << c.listener.z << " -> " << c.source.z;
  worldtest::ResetAll();
  EXPECT_EQ(CountOccluders({0, 0, 0}, {1, 1, 1}, nullptr, 0), 0);
}

}  // namespace
