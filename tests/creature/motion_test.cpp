// The creature's state and motion: the setters' blink rules, placing and leaning with degenerate
// axes, the walk-grid search, the two-bone IK, the lean at the door, the pose solver's head turn
// and blinks, and a long chase in a walled room with fake callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "creature/creature.h"
#include "creature_test_util.h"

using namespace ctest;
using creature::bones;
using creature::chasePath;
using creature::limbChains;
using creature::state;

namespace {

void LoadFigure() {
  ResetCreature();
  ASSERT_TRUE(LoadCreatureSkin(GeneratedSkinPath()));
}

int32_t Bone(const char* name) {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return static_cast<int32_t>(i);
  return -1;
}

Vec3 Row(const CreatureBone& b, int k) { return {b.worldFrame[k * 3], b.worldFrame[k * 3 + 1], b.worldFrame[k * 3 + 2]}; }

// Every axis, position and bone is finite, and the body axes are unit and perpendicular.
void ExpectSound(const char* what) {
  ASSERT_TRUE(Finite(state.bodyPoint)) << what;
  ASSERT_NEAR(Len(state.bodyUp), 1, 1e-3f) << what;
  ASSERT_NEAR(Len(state.bodyForward), 1, 1e-3f) << what;
  for (const CreatureBone& b : bones) {
    ASSERT_TRUE(Finite(b.worldHead)) << what << " " << b.name;
    for (float f : b.worldFrame) ASSERT_TRUE(std::isfinite(f)) << what << " " << b.name;
  }
  for (const LimbChain& c : limbChains) ASSERT_TRUE(Finite(c.plantedTip)) << what;
}

TEST(CreatureSetters, BlinkRules) {
  ResetCreature();
  SetCreatureEngaged(true);
  EXPECT_FLOAT_EQ(state.blinkLeft, 0.16f);
  EXPECT_FLOAT_EQ(state.nextBlinkIn, 4.8f);
  state.blinkLeft = 0.05f;
  SetCreatureEngaged(true);  // no edge: no new blink
  EXPECT_FLOAT_EQ(state.blinkLeft, 0.05f);
  SetCreatureEngaged(false);
  EXPECT_FLOAT_EQ(state.blinkLeft, 0.05f);

  SetCreaturePosture(false, false);  // was not leaning in: nothing cancelled
  EXPECT_FLOAT_EQ(state.blinkLeft, 0.05f);
  SetCreaturePosture(true, true);
  SetCreaturePosture(false, true);
  EXPECT_EQ(state.blinkLeft, 0.0f);
  EXPECT_FLOAT_EQ(state.nextBlinkIn, 3.6f);
  EXPECT_TRUE(state.reducedScares);

  struct Case {
    int32_t action;
    bool heldBefore, heldAfter;
    float nextBlink;
  };
  const Case cases[] = {{-1, true, true, 7.0f}, {0, false, false, 3.4f}, {5, false, true, 3.4f},
                        {6, true, false, 3.4f}, {7, true, true, 3.4f}};
  for (const Case& c : cases) {
    state.gestureHeld = c.heldBefore;
    state.actionClock = 4;
    SetCreatureAction(c.action);
    EXPECT_EQ(state.gestureHeld, c.heldAfter) << c.action;
    EXPECT_FLOAT_EQ(state.nextBlinkIn, c.nextBlink) << c.action;
    EXPECT_EQ(state.actionClock, 0.0f);
  }
  StartCreatureImpulse(0.7f);
  EXPECT_FLOAT_EQ(state.blinkLeft, 0.145f);
  EXPECT_FLOAT_EQ(state.nextBlinkIn, 2.4f);
  EXPECT_EQ(state.impulseClock, 0.0f);
}

// Degenerate axes keep the stated fallbacks, and a few frames later everything is still finite.
TEST(CreaturePlacing, DegenerateAxesStayFinite) {
  struct Case {
    const char* what;
    Vec3 up, forward;
    bool lean;
    Vec3 leanDir;
    Vec3 wantForward;
  };
  const Case cases[] = {
      {"forward along up", {0, 1, 0}, {0, 2, 0}, false, {}, {0, 1, 0}},
      {"zero up", {0, 0, 0}, {1, 0, 0}, false, {}, {1, 0, 0}},
      {"zero forward", {0, 1, 0}, {0, 0, 0}, false, {}, {0, 1, 0}},
      {"non-finite forward", {0, 1, 0}, {NAN, 0, 0}, false, {}, {0, 1, 0}},
      {"lean with zero direction", {0, 1, 0}, {-1, 0, 0}, true, {0, 0, 0}, {}},
      {"lean straight up", {0, 1, 0}, {-1, 0, 0}, true, {0, 3, 0}, {}},
  };
  for (const Case& c : cases) {
    LoadFigure();
    PlaceCreature({3, 0, 2.5f}, c.up, c.forward, RoomWalkable, cRoomW, cRoomD);
    if (!c.lean) {
      EXPECT_NEAR(state.bodyForward.x, c.wantForward.x, 1e-6f) << c.what;
      EXPECT_NEAR(state.bodyForward.y, c.wantForward.y, 1e-6f) << c.what;
    } else {
      StartCreatureLean({3, 1.3f, 2.5f}, c.leanDir);
      EXPECT_NEAR(Len(state.leanDir), 1, 1e-6f) << c.what;
      if (Len(c.leanDir) == 0) EXPECT_EQ(state.leanDir.y, 1.0f) << c.what;
    }
    for (int i = 0; i < 20; ++i) {
      UpdateCreature(0.016f, {4, 1.6f, 3}, RoomRayCast, nullptr);
      ExpectSound(c.what);
    }
  }
}

TEST(CreaturePlacing, TorsoCentreAndChains) {
  ResetCreature();
  ASSERT_TRUE(LoadBytes(SmallSkin({"spine", "neck"})));
  PlaceCreature({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, RoomWalkable, 6, 5);
  EXPECT_FLOAT_EQ(state.torsoCentre.y, 1.9f) << "no pelvis";
  EXPECT_TRUE(limbChains.empty());

  // No left hand: chain 1 without a tip. No left forearm: no chain 1, the rest in order.
  ASSERT_TRUE(LoadBytes(SmallSkin({"pelvis", "neck", "upperarm.L", "forearm.L", "thigh.R", "shin.R", "foot.R"})));
  PlaceCreature({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, RoomWalkable, 6, 5);
  EXPECT_NEAR(state.torsoCentre.y, 1.2f * 0.5f * (0 + 0.5f), 1e-6f);
  ASSERT_EQ(limbChains.size(), 2u);
  EXPECT_EQ(limbChains[0].tipBone, -1);
  EXPECT_EQ(limbChains[0].gaitGroup, 0);
  EXPECT_EQ(limbChains[1].side, -1.0f);
  EXPECT_EQ(limbChains[1].tipBone, 6);
  ASSERT_TRUE(LoadBytes(SmallSkin({"pelvis", "upperarm.L", "hand.L", "thigh.R", "shin.R"})));
  PlaceCreature({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, RoomWalkable, 6, 5);
  ASSERT_EQ(limbChains.size(), 1u);
  EXPECT_EQ(limbChains[0].rootBone, 3);
}

// ---- Walk-grid search -----------------------------------------------------------------------

// The open cells of the search tests, as a set of (column, row) given per test.
std::vector<std::pair<int, int>> gOpen;
bool OpenCells(float x, float z) {
  const int i = int(x * 4), j = int(z * 4);
  return std::find(gOpen.begin(), gOpen.end(), std::make_pair(i, j)) != gOpen.end();
}
bool AllOpen(float, float) { return true; }
Vec3 Centre(int i, int j) { return {(i + 0.5f) * 0.25f, 0, (j + 0.5f) * 0.25f}; }

void Search(Vec3 from, Vec3 to, float w = 10, float d = 10, WalkableFn walk = OpenCells) {
  state.walkable = walk;
  state.walkGridWidth = w;
  state.walkGridDepth = d;
  state.bodyPoint = from;
  SearchChasePath(to);
}

TEST(ChaseSearch, StartCellsPathsAndCorners) {
  ResetCreature();
  // A blocked start finds an open cell 11 cells away in its row; at 12 it keeps the blocked cell.
  gOpen = {{16, 5}, {17, 5}};
  Search(Centre(5, 5), Centre(17, 5));
  ASSERT_FALSE(chasePath.empty());
  EXPECT_FLOAT_EQ(chasePath.front().x, Centre(16, 5).x);
  gOpen = {{17, 5}};
  Search(Centre(5, 5), Centre(17, 5));
  EXPECT_TRUE(chasePath.empty()) << "the blocked start has no open neighbour";

  // Two cells touching at a corner join only when both cells beside the corner are open.
  gOpen = {{2, 2}, {3, 3}};
  Search(Centre(2, 2), Centre(3, 3));
  EXPECT_TRUE(chasePath.empty());
  gOpen = {{2, 2}, {3, 3}, {3, 2}, {2, 3}};
  Search(Centre(2, 2), Centre(3, 3));
  EXPECT_EQ(chasePath.size(), 2u);

  // Same cell: a path of that one cell.
  Search(Centre(2, 2), Centre(2, 2));
  ASSERT_EQ(chasePath.size(), 1u);
  EXPECT_EQ(chasePath[0].y, 0.0f);

  // Beyond the grid's edge: the nearest edge cell; a straight run along the edge.
  Search({-5, 0, -5}, Centre(4, 0), 10, 10, AllOpen);
  ASSERT_EQ(chasePath.size(), 5u);
  EXPECT_FLOAT_EQ(chasePath.front().x, Centre(0, 0).x);
  EXPECT_FLOAT_EQ(chasePath.back().x, Centre(4, 0).x);

  // Grids under one cell, or not numbers: nothing to search.
  for (float w : {0.0f, 0.2f, -3.0f, NAN}) {
    chasePath.push_back({1, 0, 1});
    Search({0.1f, 0, 0.1f}, {0.1f, 0, 0.1f}, w, 10, AllOpen);
    EXPECT_TRUE(chasePath.empty()) << w;
  }
}

// ---- Two-bone IK ----------------------------------------------------------------------------

class LimbIk : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCreature();
    // An upper bone of 0.6 m and a lower one of 0.48 m (after scaling).
    ASSERT_TRUE(LoadBytes(SmallSkin({"pelvis", "upperarm.L", "forearm.L"})));
    PlaceCreature({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, AllOpen, 10, 10);
    for (size_t i = 0; i < bones.size(); ++i) UpdateBoneWorld(static_cast<int32_t>(i));
    chain = limbChains.at(0);
  }
  Vec3 End() const {
    const CreatureBone& m = bones[chain.midBone];
    const Vec3 r = Row(m, 1);
    return {m.worldHead.x + r.x * m.length, m.worldHead.y + r.y * m.length, m.worldHead.z + r.z * m.length};
  }
  LimbChain chain;
};

TEST_F(LimbIk, ReachesBendsAndStretches) {
  const Vec3 A = bones[chain.rootBone].worldHead;
  const float a = bones[chain.rootBone].length, b = bones[chain.midBone].length;
  // Within reach: the end lands on the target and the knee bends toward the pole.
  const Vec3 target{A.x + 0.3f, A.y - 0.5f, A.z + 0.2f};
  SolveLimbChain(chain, target, {0, 0, 1});
  EXPECT_LT(Len(SubV(End(), target)), 1e-4f);
  EXPECT_GT(bones[chain.midBone].worldHead.z, A.z + 0.2f * 0.5f);
  // Out of reach: straight toward it, 1 mm short of full stretch.
  const Vec3 far{A.x + 5, A.y, A.z};
  SolveLimbChain(chain, far, {0, 0, 1});
  EXPECT_NEAR(Len(SubV(End(), A)), a + b - 0.001f, 1e-4f);
  EXPECT_NEAR(End().y, A.y, 1e-3f);
  // At the root: folded to |a - b| + 1 mm, still finite; a pole along the line gives (0, 1, 0).
  SolveLimbChain(chain, A, {0, 0, 1});
  EXPECT_NEAR(Len(SubV(End(), A)), std::fabs(a - b) + 0.001f, 1e-3f);
  const Vec3 side{A.x + 0.8f, A.y, A.z};
  SolveLimbChain(chain, side, {1, 0, 0});
  EXPECT_LT(Len(SubV(End(), side)), 1e-4f);
  EXPECT_GT(bones[chain.midBone].worldHead.y, A.y + 0.1f) << "bent toward (0, 1, 0)";
  SolveLimbChain(chain, {A.x, A.y - 0.8f, A.z}, {0, -1, 0});
  EXPECT_TRUE(Finite(End()));
}

// ---- Pose solver ----------------------------------------------------------------------------

// The head turns toward a target behind it by at most 2 rad, shared by neck and head.
TEST(CreaturePose, HeadTurnIsLimited) {
  LoadFigure();
  PlaceCreature({3, 0, 2.5f}, {0, 1, 0}, {0, 0, 1}, RoomWalkable, cRoomW, cRoomD);
  state.lunging = true;  // no sway
  const int32_t head = Bone("head");
  auto facing = [&](Vec3 target) {
    SolveCreaturePose(0, target);
    const CreatureBone& h = bones[head];
    Vec3 f{};
    for (int i = 0; i < 3; ++i) {
      const Vec3 r = Row(h, i);
      f = {f.x + r.x * h.restFrame[i * 3 + 2], f.y + r.y * h.restFrame[i * 3 + 2], f.z + r.z * h.restFrame[i * 3 + 2]};
    }
    return f;
  };
  for (size_t i = 0; i < bones.size(); ++i) UpdateBoneWorld(static_cast<int32_t>(i));
  const Vec3 h = bones[head].worldHead;
  Vec3 rest{};
  for (int i = 0; i < 3; ++i) {
    const Vec3 r = Row(bones[head], i);
    const float k = bones[head].restFrame[i * 3 + 2];
    rest = {rest.x + r.x * k, rest.y + r.y * k, rest.z + r.z * k};
  }
  const Vec3 ahead = facing({h.x + rest.x * 5, h.y + rest.y * 5, h.z + rest.z * 5});
  EXPECT_GT(DotV(ahead, rest), 0.999f) << "a target straight ahead turns nothing";
  const Vec3 behind = facing({h.x - rest.x * 5, h.y - rest.y * 5, h.z - rest.z * 5});
  const float turned = std::acos(std::clamp(DotV(rest, behind), -1.0f, 1.0f));
  EXPECT_LE(turned, 2.0f + 1e-3f);
  EXPECT_GE(turned, 1.9f);
}

// A turned bone carries every bone below it, at any depth and in any branch: after the pose each
// bone's head sits where its parent's posed frame puts it, and a bone nothing turns keeps its
// parent-derived frame.
TEST(CreaturePose, TurnsCarryEveryDescendant) {
  SkinWriter w;
  w.Magic();
  w.U32(6);
  w.Bone("pelvis", -1, {0, 0, 0}, {0, 0.5f, 0});
  w.Bone("hair1", 0, {0, 0.5f, 0}, {0, 0.6f, 0.05f});
  w.Bone("tail", 0, {0, 0.5f, 0}, {0.2f, 0.4f, 0});
  w.Bone("hair2", 1, {0, 0.6f, 0.05f}, {0, 0.7f, 0.1f});
  w.Bone("tailtip", 2, {0.2f, 0.4f, 0}, {0.4f, 0.3f, 0});
  w.Bone("hair3", 3, {0, 0.7f, 0.1f}, {0, 0.8f, 0.15f});
  w.U32(0);
  ResetCreature();
  ASSERT_TRUE(LoadBytes(w.bytes));
  PlaceCreature({3, 0, 2.5f}, {0, 1, 0}, {0, 0, 1}, RoomWalkable, cRoomW, cRoomD);
  for (int frame = 0; frame < 30; ++frame) SolveCreaturePose(1.0f / 60, {3, 1.6f, 5});
  const std::vector<CreatureBone> posed = bones;
  for (size_t i = 1; i < bones.size(); ++i) {
    UpdateBoneWorld(static_cast<int32_t>(i));
    const Vec3 a = posed[i].worldHead, b = bones[i].worldHead;
    EXPECT_LT(Len(SubV(a, b)), 1e-6f) << bones[i].name;
    if (bones[i].name.rfind("tail", 0) == 0) {
      for (int k = 0; k < 9; ++k) {
        EXPECT_FLOAT_EQ(posed[i].worldFrame[k], bones[i].worldFrame[k]) << bones[i].name;
      }
    }
    bones[i] = posed[i];
  }
  // The sway and the hair did turn something.
  EXPECT_GT(Len(SubV(posed[4].worldHead, posed[2].worldHead)), 0.0f);
}

// A 0.16 s blink closes the lids over 0.043 s, holds them shut for 0.022 s and opens them.
TEST(CreaturePose, BlinkTiming) {
  LoadFigure();
  PlaceCreature({3, 0, 2.5f}, {0, 1, 0}, {0, 0, 1}, RoomWalkable, cRoomW, cRoomD);
  const int32_t lid = Bone("lid.L"), head = Bone("head");
  auto lidAngle = [&]() {
    return std::acos(std::clamp(DotV(Row(bones[lid], 1), Row(bones[head], 1)), -1.0f, 1.0f));
  };
  state.nextBlinkIn = 100;
  SolveCreaturePose(0, {3, 1.6f, 5});
  const float open = lidAngle();
  SetCreatureEngaged(true);
  state.nextBlinkIn = 100;
  struct Sample {
    float at, closure;
  };
  const Sample samples[] = {{0.0215f, 0.5f}, {0.05f, 1.0f}, {0.06f, 1.0f}, {0.1125f, 0.5f}, {0.17f, 0.0f}};
  float t = 0;
  for (const Sample& s : samples) {
    SolveCreaturePose(s.at - t, {3, 1.6f, 5});
    t = s.at;
    EXPECT_NEAR(std::fabs(lidAngle() - open), 0.85f * s.closure, 0.01f) << "at " << s.at;
  }
}

// The lean at the door holds the midpoint of the eyes at the anchor while idle, and stays sound
// through a talking, pushing, admitting conversation.
TEST(CreatureLean, EyesStayAtTheAnchor) {
  LoadFigure();
  PlaceCreature({23.8f, 0, 11.2375f}, {0, 1, 0}, {-1, 0, 0}, RoomWalkable, 23.2f, 20.3f);
  SetCreatureMotion(0, 0);
  const Vec3 anchor{23.5f, 1.282f, 11.2375f};
  StartCreatureLean(anchor, {1, 0, 0});
  const int32_t eyeL = Bone("eye.L"), eyeR = Bone("eye.R");
  const Vec3 player{20.5f, 1.6f, 11.2f};
  for (int i = 0; i < 120; ++i) {
    UpdateCreature(1.0f / 60, player, nullptr, nullptr);
    ExpectSound("idle lean");
    const Vec3 mid = {(bones[eyeL].worldHead.x + bones[eyeR].worldHead.x) / 2,
                      (bones[eyeL].worldHead.y + bones[eyeR].worldHead.y) / 2,
                      (bones[eyeL].worldHead.z + bones[eyeR].worldHead.z) / 2};
    // Idle, the eye target is the anchor with the breath and the slow sideways sway on it.
    const float T = state.clock;
    const float breath = std::sin(1.61f * T + 0.22f * std::sin(0.54f * T));
    const Vec3 E{anchor.x, anchor.y + 0.006f * breath,
                 anchor.z + 0.013f * std::sin(0.91f * T) + 0.007f * std::sin(1.94f * T)};
    ASSERT_LT(Len(SubV(mid, E)), 0.002f) << "frame " << i;
  }
  for (int i = 0; i < 600; ++i) {
    SetCreatureSpeech(0.5f + 0.5f * std::sin(i * 0.3f), i % 200 > 120, i > 300, i > 450, 0.4f * std::sin(i * 0.1f));
    SetCreatureEngaged(i % 150 < 90);
    SetCreaturePosture(i % 240 < 60, false);
    if (i % 97 == 0) SetCreatureAction(i / 97 % 8 - 1);
    if (i % 131 == 0) StartCreatureImpulse(0.8f);
    UpdateCreature(1.0f / 60, player, nullptr, nullptr);
    ExpectSound("talking lean");
  }
  // An over-long frame advances every clock by at most 0.05 s.
  const float clock = state.clock;
  UpdateCreature(0.2f, player, nullptr, nullptr);
  EXPECT_NEAR(state.clock - clock, 0.05f, 1e-6f);
  // Inactive: nothing changes, not even the clock.
  DeactivateCreature();
  UpdateCreature(0.016f, player, nullptr, nullptr);
  EXPECT_NEAR(state.clock - clock, 0.05f, 1e-6f);
}

// ---- A long chase in a walled room ------------------------------------------------------------

struct SoundLog {
  float clock;
  bool hook;
  float strength;
};
std::vector<SoundLog> gSounds;
void RecordSound(Vec3 p, bool hook, float strength, float bias) {
  gSounds.push_back({state.clock, hook, strength});
  EXPECT_TRUE(Finite(p));
  EXPECT_EQ(std::fabs(bias), 1.0f);
}

TEST(CreatureChase, SixtySecondsInAWalledRoom) {
  LoadFigure();
  gSounds.clear();
  PlaceCreature({1, 0, 1}, {0, 1, 0}, {1, 0, 0}, RoomWalkable, cRoomW, cRoomD);
  // The player moves between corners every 10 s.
  const Vec3 spots[] = {{5, 1.6f, 4}, {1, 1.6f, 4}, {5, 1.6f, 1}, {3, 1.6f, 2.5f}, {1, 1.6f, 1}, {5, 1.6f, 4}};
  int reached = 0, switches = 0;
  int32_t lastGroup = state.activeGaitGroup;
  bool climbed = false;
  for (int frame = 0; frame < 60 * 60; ++frame) {
    const Vec3 target = spots[frame / 600];
    UpdateCreature(1.0f / 60, target, RoomRayCast, RecordSound);
    ExpectSound("chase");
    const Vec3 P = state.bodyPoint;
    ASSERT_GT(P.x, 0.0f);
    ASSERT_LT(P.x, cRoomW);
    ASSERT_GT(P.y, 0.0f);
    ASSERT_LT(P.y, cRoomH);
    ASSERT_GT(P.z, 0.0f);
    ASSERT_LT(P.z, cRoomD);
    ASSERT_NEAR(DotV(state.bodyUp, state.bodyForward), 0, 1e-3f);
    if (frame % 600 == 599 && std::hypot(target.x - P.x, target.z - P.z) < 1.2f) ++reached;
    if (state.activeGaitGroup != lastGroup) ++switches;
    lastGroup = state.activeGaitGroup;
    climbed = climbed || state.bodyUp.y < -0.7f;
  }
  EXPECT_GE(reached, 4) << "the figure reaches most of the player's spots";
  EXPECT_GT(switches, 20) << "the gait groups take turns";
  EXPECT_TRUE(climbed) << "with a clear path overhead he takes the ceiling";
  int palms = 0, hooks = 0;
  float lastPalm = -1, lastHook = -1;
  for (const SoundLog& s : gSounds) {
    EXPECT_GE(s.strength, 0.48f);
    EXPECT_LE(s.strength, 1.0f);
    float& last = s.hook ? lastHook : lastPalm;
    if (last >= 0) EXPECT_GE(s.clock - last, s.hook ? 0.105f - 1e-4f : 0.18f - 1e-4f);
    last = s.clock;
    ++(s.hook ? hooks : palms);
  }
  EXPECT_GT(palms, 10);
  EXPECT_GT(hooks, 10);
}

// The lunge flies at the target and stops 1.12 m short; from 1.0 m it only turns.
TEST(CreatureChase, LungeStopsShortOfTheTarget) {
  LoadFigure();
  PlaceCreature({1, 0, 2.5f}, {0, 1, 0}, {1, 0, 0}, RoomWalkable, cRoomW, cRoomD);
  StartCreatureLunge();
  const Vec3 target{5, 1.5f, 2.5f};
  for (int i = 0; i < 120; ++i) UpdateCreature(1.0f / 60, target, RoomRayCast, RecordSound);
  EXPECT_NEAR(Len(SubV(target, state.bodyPoint)), 1.12f, 1e-3f);
  const Vec3 before = state.bodyPoint, up = state.bodyUp;
  const Vec3 near{before.x + 1.0f, before.y, before.z};
  UpdateCreature(1.0f / 60, near, RoomRayCast, nullptr);
  EXPECT_EQ(before.x, state.bodyPoint.x);
  EXPECT_GT(std::fabs(DotV(up, state.bodyUp) - 1), 1e-7f) << "it still turns";
}

}  // namespace
