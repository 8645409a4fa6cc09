// The physics world: layer table, world lifetime, shapes, the spawn push-out, the player's sensor
// contacts, the impact rule, the ceiling over the whole flat, and props coming to rest.
#include <gtest/gtest.h>

#include <Jolt/Jolt.h>

#include <Jolt/Physics/Body/BodyInterface.h>
#include <Jolt/Physics/Body/BodyLockInterface.h>
#include <Jolt/Physics/Collision/Shape/BoxShape.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unistd.h>

#include "world/physics_internal.h"
#include "world/world.h"
#include "world_test_util.h"

namespace fs = std::filesystem;

namespace {

JPH::BodyInterface& Bodies() { return PhysicsSystemInternal()->GetBodyInterface(); }
JPH::BodyID Id(uint32_t body) { return JPH::BodyID(body); }

void Steps(int n) {
  for (int i = 0; i < n; ++i) StepPhysicsFixed();
}

// A world with the two slabs and the player, torn down after each test.
class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(InitPhysics()); }
  void TearDown() override { ShutdownPhysics(); }
  // A 0.2 m cube prop standing on its own bottom face.
  int Cube(float x, float y, float z, float mass = 1.0f) {
    return AddBoxPropBody(-1, x, y, z, 0, -0.1f, 0, -0.1f, 0.1f, 0.2f, 0.1f, mass);
  }
  JPH::RVec3 Pos(int prop) { return Bodies().GetPosition(Id(DynamicProps()[prop].body)); }
};

TEST(PhysicsLayers, CollisionTableAndBroadPhase) {
  // Rows and columns 0 Static, 1 Prop, 2 Held, 3 unused, 4 Player, and one layer past the table.
  const bool expect[6][6] = {
      {0, 1, 1, 0, 0, 0}, {1, 1, 1, 1, 1, 0}, {1, 1, 1, 1, 0, 0},
      {0, 1, 1, 0, 1, 0}, {0, 1, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 0},
  };
  for (uint16_t a = 0; a < 6; ++a)
    for (uint16_t b = 0; b < 6; ++b) EXPECT_EQ(ObjectLayersCollide(a, b), expect[a][b]) << a << "," << b;
  for (uint16_t a = 0; a < 6; ++a) {
    EXPECT_TRUE(ObjectLayerMeetsBroadPhase(a, 1)) << a;
    EXPECT_EQ(ObjectLayerMeetsBroadPhase(a, 0), a == 1 || a == 2) << a;
  }
}

TEST(PhysicsLifetime, InitTwiceMakesOneWorldAndShutdownIsSafeWithoutOne) {
  ShutdownPhysics();  // nothing to tear down
  EXPECT_FALSE(HasPhysicsWorld());
  EXPECT_EQ(AddBoxPropBody(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1), -1);
  EXPECT_EQ(AddHullBody(0, 0, 0, 0, 0, {0, 0, 0}, 1), -1);
  AddStaticBox(0, 0, 0, 1, 1, 1);
  StepPhysicsFixed();
  ASSERT_TRUE(InitPhysics());
  ASSERT_TRUE(InitPhysics());
  EXPECT_EQ(PhysicsSystemInternal()->GetNumBodies(), 3u) << "ground, ceiling, player";
  JPH::BodyLockRead lock(PhysicsSystemInternal()->GetBodyLockInterface(), Id(PlayerBodyId()));
  ASSERT_TRUE(lock.Succeeded());
  EXPECT_TRUE(lock.GetBody().IsKinematic());
  EXPECT_EQ(lock.GetBody().GetObjectLayer(), 4);
  EXPECT_NEAR(lock.GetBody().GetPosition().GetY(), 0.85f, 1e-5);
  lock.ReleaseLock();
  ShutdownPhysics();
  ShutdownPhysics();
  EXPECT_FALSE(HasPhysicsWorld());
  EXPECT_TRUE(DynamicProps().empty());
  // The world can be made again after a shutdown (tests rely on it; the game does it once).
  ASSERT_TRUE(InitPhysics());
  EXPECT_EQ(PhysicsSystemInternal()->GetNumBodies(), 3u);
  ShutdownPhysics();
}

TEST_F(PhysicsTest, BoxShapesOffsetAndMinimumSizes) {
  JPH::RefConst<JPH::Shape> centred = MakeBoxShape(-0.2f, -0.1f, -0.3f, 0.2f, 0.1f, 0.3f);
  EXPECT_EQ(centred->GetSubType(), JPH::EShapeSubType::Box);
  JPH::RefConst<JPH::Shape> standing = MakeBoxShape(-0.2f, 0.0f, -0.3f, 0.2f, 0.4f, 0.3f);
  EXPECT_EQ(standing->GetSubType(), JPH::EShapeSubType::RotatedTranslated);
  // The library keeps bounds around the centre of mass, which sits at the box's centre.
  EXPECT_NEAR(standing->GetCenterOfMass().GetY(), 0.2f, 1e-5);
  EXPECT_NEAR(standing->GetLocalBounds().GetExtent().GetY(), 0.2f, 1e-5);
  // A flat model still gets some height: 0.01 m half height as a prop...
  JPH::RefConst<JPH::Shape> flat = MakeBoxShape(-0.2f, 0.0f, -0.2f, 0.2f, 0.0f, 0.2f);
  EXPECT_NEAR(flat->GetLocalBounds().GetExtent().GetY(), 0.01f, 1e-5);
  // ...and 0.005 m as a static box.
  AddStaticBox(30, 1, 30, 31, 1, 31);
  JPH::BodyIDVector ids;
  PhysicsSystemInternal()->GetBodies(ids);
  JPH::AABox bounds = Bodies().GetShape(ids.back())->GetLocalBounds();
  EXPECT_NEAR(bounds.GetExtent().GetY(), 0.005f, 1e-5);
  EXPECT_NEAR(Bodies().GetPosition(ids.back()).GetX(), 30.5f, 1e-5);
}

TEST_F(PhysicsTest, HullBodiesFallBackToTheBoundsOfTheirPoints) {
  std::vector<float> cube;
  for (int i = 0; i < 8; ++i) cube.insert(cube.end(), {(i & 1) ? 0.1f : -0.1f, (i & 2) ? 0.3f : 0.0f, (i & 4) ? 0.1f : -0.1f});
  int good = AddHullBody(5, 0, 0, 0, 0, cube, 2.0f);
  // Collinear points make no hull; the last value is a partial triple and is ignored.
  int line = AddHullBody(6, 3, 0, 3, 0, {0, 0, 0, 0.5f, 0, 0, 1.0f, 0, 0, 99.0f}, 1.0f);
  ASSERT_EQ(good, 0);
  ASSERT_EQ(line, 1);
  EXPECT_EQ(DynamicProps()[0].instance, 5);
  EXPECT_EQ(DynamicProps()[0].mass, 2.0f);
  EXPECT_EQ(Bodies().GetShape(Id(DynamicProps()[0].body))->GetSubType(), JPH::EShapeSubType::ConvexHull);
  JPH::RefConst<JPH::Shape> fallback = Bodies().GetShape(Id(DynamicProps()[1].body));
  EXPECT_NE(fallback->GetSubType(), JPH::EShapeSubType::ConvexHull);
  EXPECT_NEAR(fallback->GetCenterOfMass().GetX(), 0.5f, 1e-4) << "bounds of the three whole points";
  EXPECT_NEAR(fallback->GetLocalBounds().GetExtent().GetX(), 0.5f, 1e-4);
  JPH::BodyLockRead lock(PhysicsSystemInternal()->GetBodyLockInterface(), Id(DynamicProps()[0].body));
  ASSERT_TRUE(lock.Succeeded());
  EXPECT_NEAR(1.0f / lock.GetBody().GetMotionProperties()->GetInverseMass(), 2.0f, 1e-4);
  EXPECT_EQ(lock.GetBody().GetUserData(), (uint64_t{1} << 32) | 0u);
  EXPECT_EQ(lock.GetBody().GetMotionProperties()->GetMotionQuality(), JPH::EMotionQuality::LinearCast);
}

TEST_F(PhysicsTest, SpawnPushOutLiftsOnlyOutOfWhatIsBelow) {
  AddStaticBox(-1, 0, -1, 1, 0.75f, 1);   // a table top at 0.75 m
  AddStaticBox(5, 0, -1, 6, 2.5f, 1);     // a wall face at x = 5
  struct Case {
    const char* what;
    float x, y;
    float startY;  // expected body position after the push-out
  };
  const Case cases[] = {
      {"3 cm into the table top", 0.0f, 0.72f, 0.752f},
      {"resting on the table", 0.0f, 0.75f, 0.75f},
      {"floating above it", 0.0f, 1.0f, 1.0f},
      {"3 cm into the wall from the side", 4.93f, 1.0f, 1.0f},
      {"1 cm into the floor", 3.0f, -0.01f, 0.002f},
  };
  for (const Case& c : cases) {
    int p = Cube(c.x, c.y, 0);
    EXPECT_NEAR(DynamicProps()[p].startY, c.startY, 0.0015f) << c.what;
    EXPECT_NEAR(Pos(p).GetX(), c.x, 1e-5) << c.what;
    Bodies().RemoveBody(Id(DynamicProps()[p].body));  // out of the way of the next case
  }
}

TEST_F(PhysicsTest, PlayerCapsuleOverlapsPropsAsASensor) {
  // The capsule stands at (6, 0.85, 4) with radius 0.28: this cube overlaps it by 0.13 m.
  int p = Cube(6.0f, 0.0f, 4.25f);
  const uint32_t body = DynamicProps()[p].body;
  for (int i = 0; i < 30; ++i) {
    StepPhysicsFixed();
    const std::vector<uint32_t>& triggers = PhysicsState().triggerList;
    ASSERT_NE(std::find(triggers.begin(), triggers.end(), body), triggers.end()) << "step " << i;
  }
  EXPECT_NEAR(Pos(p).GetZ(), 4.25f, 1e-3) << "no collision response pushed the prop";
  EXPECT_EQ(PhysicsState().pendingImpact.prop, -1) << "touching the player makes no impact";
  // Out of reach, it is no longer listed.
  Bodies().SetPosition(Id(body), JPH::RVec3(9, 0.1f, 9), JPH::EActivation::Activate);
  StepPhysicsFixed();
  EXPECT_TRUE(PhysicsState().triggerList.empty());
}

TEST_F(PhysicsTest, ImpactReplacementRules) {
  struct Hit {
    uint32_t body;
    float speed;
  };
  struct Case {
    const char* what;
    std::vector<Hit> hits;  // body b is prop b
    int prop;               // expected pending prop (-1 none)
    float speed;
    bool thrown;
  };
  const uint32_t thrownBody = 7;  // has a live thrown mark in every case
  const Case cases[] = {
      {"too slow", {{1, 1.24f}}, -1, 0, false},
      {"just fast enough", {{1, 1.25f}}, 1, 1.25f, false},
      {"equal speed keeps the first", {{1, 2.0f}, {2, 2.0f}}, 1, 2.0f, false},
      {"faster replaces", {{1, 2.0f}, {2, 3.0f}}, 2, 3.0f, false},
      {"thrown beats a harder unthrown hit", {{7, 1.3f}, {2, 9.0f}}, 7, 1.3f, true},
      {"thrown replaces unthrown", {{2, 9.0f}, {7, 1.3f}}, 7, 1.3f, true},
      {"only the first hit after a throw is thrown", {{7, 1.3f}, {7, 5.0f}}, 7, 1.3f, true},
      {"a slow hit does not use up the throw", {{7, 1.0f}, {7, 2.0f}}, 7, 2.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhysicsState().pendingImpact = PendingImpact{};
    for (ThrownSlot& s : PhysicsState().thrown) s = ThrownSlot{};
    PhysicsState().thrown[2] = ThrownSlot{thrownBody, 1.5f};
    for (const Hit& h : c.hits) ConsiderPropImpact(h.body, static_cast<int32_t>(h.body), 1, 2, 3, h.speed);
    const PendingImpact& p = PhysicsState().pendingImpact;
    EXPECT_EQ(p.prop, c.prop);
    if (c.prop >= 0) {
      EXPECT_FLOAT_EQ(p.speed, c.speed);
      EXPECT_EQ(p.thrown != 0, c.thrown);
      EXPECT_FLOAT_EQ(p.y, 2.0f);
    }
  }
  // An expired mark is no mark.
  PhysicsState().pendingImpact = PendingImpact{};
  PhysicsState().thrown[2] = ThrownSlot{thrownBody, 0.0f};
  ConsiderPropImpact(thrownBody, 7, 0, 0, 0, 3.0f);
  EXPECT_EQ(PhysicsState().pendingImpact.thrown, 0);
}

TEST_F(PhysicsTest, FallingPropRecordsItsImpactButNotOnTheHeldProp) {
  int dropped = Cube(2.0f, 0.5f, 2.0f, 0.5f);
  int resting = Cube(4.0f, 0.0f, 2.0f);
  Steps(60);
  const PendingImpact& p = PhysicsState().pendingImpact;
  EXPECT_EQ(p.prop, dropped) << "the resting prop's contact is too slow to count";
  EXPECT_NEAR(p.speed, std::sqrt(2 * 9.81f * 0.5f), 0.35f);
  EXPECT_NEAR(p.x, 2.0f, 0.01f);
  (void)resting;

  // A prop falling onto the prop in the hand records nothing, for either body.
  int held = Cube(8.0f, 0.0f, 2.0f, 5.0f);
  Steps(30);
  const Vec3 eye{8.0f, 1.2f, 2.0f};
  const float down = -1.5707f;
  HoldInput grab;
  grab.grab = grab.hold = 1;
  UpdateHold(1 / 60.0f, eye, 0.0f, down, grab);
  ASSERT_EQ(HeldPropIndex(), held);
  HoldInput keep;
  keep.hold = 1;
  for (int i = 0; i < 10; ++i) {
    UpdateHold(1 / 60.0f, eye, 0.0f, down, keep);
    StepPhysics(1 / 60.0f, 15.0f, 15.0f);
  }
  PhysicsState().pendingImpact = PendingImpact{};
  int onto = Cube(8.0f, 0.6f, 2.0f);
  for (int i = 0; i < 20; ++i) {
    UpdateHold(1 / 60.0f, eye, 0.0f, down, keep);
    StepPhysics(1 / 60.0f, 15.0f, 15.0f);
  }
  EXPECT_LT(Pos(onto).GetY(), 0.5f) << "it landed on the held prop";
  EXPECT_EQ(PhysicsState().pendingImpact.prop, -1);
}

// The ceiling slab used to cover only x 0..12, z 0..8, so a prop thrown upward elsewhere in the
// flat left it through the ceiling.
TEST_F(PhysicsTest, CeilingHoldsPropsThrownUpAnywhereInTheFlat) {
  const float spots[][2] = {{0.5f, 0.5f}, {6, 4}, {11.5f, 7.5f}, {13, 9}, {20, 4}, {4, 18}, {22.7f, 19.8f}, {12, 10.5f}};
  std::vector<int> props;
  for (const auto& s : spots) {
    int p = Cube(s[0], 1.0f, s[1], 0.3f);
    Bodies().SetLinearVelocity(Id(DynamicProps()[p].body), JPH::Vec3(0, 20, 0));
    props.push_back(p);
  }
  for (int i = 0; i < 240; ++i) {
    StepPhysicsFixed();
    for (size_t k = 0; k < props.size(); ++k) ASSERT_LT(Pos(props[k]).GetY(), 3.0f) << "spot " << k << " step " << i;
  }
}

// A room of 23.2 x 20.3 m with walls, tables and 60 props dropped in, some overlapping each other
// and the furniture: after 20 s of fixed steps everything is at rest inside the room.
TEST_F(PhysicsTest, PropsComeToRestInsideTheRoom) {
  const float W = 23.2f, D = 20.3f;
  AddStaticBox(-0.1f, 0, -0.1f, W + 0.1f, 3, 0.1f);
  AddStaticBox(-0.1f, 0, D - 0.1f, W + 0.1f, 3, D + 0.1f);
  AddStaticBox(-0.1f, 0, -0.1f, 0.1f, 3, D + 0.1f);
  AddStaticBox(W - 0.1f, 0, -0.1f, W + 0.1f, 3, D + 0.1f);
  for (int t = 0; t < 4; ++t) AddStaticBox(3.0f + 5 * t, 0, 5, 4.6f + 5 * t, 0.91f, 5.8f);
  uint32_t seed = 12345;
  auto rnd = [&] {
    seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
    return (seed % 10000) / 10000.0f;
  };
  for (int i = 0; i < 60; ++i) {
    float x, y, z;
    if (i < 16) {  // on the tables, placed a little into their tops
      x = 3.2f + 5 * (i % 4) + 1.2f * rnd(), y = 0.89f, z = 5.1f + 0.6f * rnd();
    } else if (i < 24) {  // a stack, each placed into the one below
      x = 12.0f, y = 0.18f * (i - 16), z = 12.0f;
    } else {
      x = 0.5f + (W - 1) * rnd(), y = 2.5f * rnd(), z = 0.5f + (D - 1) * rnd();
    }
    float w = 0.05f + 0.3f * rnd(), h = 0.02f + 0.3f * rnd();
    if (i % 7 == 3) {
      std::vector<float> pts;
      for (int k = 0; k < 12; ++k) pts.insert(pts.end(), {w * std::cos(k * 0.52f), h * (k & 1), w * std::sin(k * 0.52f)});
      AddHullBody(i, x, y, z, rnd() * 6.28f, pts, 0.2f + 3 * rnd());
    } else {
      AddBoxPropBody(i, x, y, z, rnd() * 6.28f, -w, 0, -w * 0.7f, w, h, w * 0.7f, 0.05f + 4 * rnd());
    }
  }
  Steps(20 * 120);
  for (size_t i = 0; i < DynamicProps().size(); ++i) {
    SCOPED_TRACE(i);
    JPH::BodyID id = Id(DynamicProps()[i].body);
    JPH::RVec3 p = Bodies().GetCenterOfMassPosition(id);
    EXPECT_TRUE(!Bodies().IsActive(id) || Bodies().GetLinearVelocity(id).Length() < 0.05f);
    EXPECT_GT(p.GetY(), 0.0f);
    EXPECT_LT(p.GetY(), 3.0f);
    EXPECT_GT(p.GetX(), 0.0f);
    EXPECT_LT(p.GetX(), W);
    EXPECT_GT(p.GetZ(), 0.0f);
    EXPECT_LT(p.GetZ(), D);
  }
}

// The whole house with every prop: after 20 s all props rest on something inside the flat.
class HousePhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("qm_house_physics_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    LinkOrCopyFolder(fs::path(QM_RUNTIME_DIR) / "assets", dir_ / "assets");
    fs::current_path(dir_);
    ASSERT_TRUE(InitPhysics());
    ParseHouseMap("");
    BuildHouse();
  }
  void TearDown() override {
    ClearHouse();
    ShutdownPhysics();
    ShutdownModels();
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  fs::path old_, dir_;
};

TEST_F(HousePhysicsTest, EveryPropComesToRestInsideTheFlat) {
  ASSERT_EQ(DynamicProps().size(), 62u);
  Steps(20 * 120);
  int awake = 0;
  for (size_t i = 0; i < DynamicProps().size(); ++i) {
    const DynamicProp& prop = DynamicProps()[i];
    SCOPED_TRACE(InstanceList()[prop.instance].mesh + " #" + std::to_string(i));
    JPH::BodyID id = Id(prop.body);
    JPH::RVec3 p = Bodies().GetCenterOfMassPosition(id);
    JPH::AABox box = Bodies().GetTransformedShape(id).GetWorldSpaceBounds();
    if (Bodies().IsActive(id)) {
      ++awake;
      EXPECT_LT(Bodies().GetLinearVelocity(id).Length(), 0.05f);
    }
    EXPECT_GT(box.mMin.GetY(), -0.01f) << "below the floor";
    EXPECT_LT(box.mMax.GetY(), 3.0f);
    EXPECT_GT(p.GetX(), 0.0f);
    EXPECT_LT(p.GetX(), 23.2f);
    EXPECT_GT(p.GetZ(), 0.0f);
    EXPECT_LT(p.GetZ(), 20.3f);
    // Props rest where the layout put them: nothing fell off its support or slid away.
    JPH::RVec3 now = Bodies().GetPosition(id);
    EXPECT_LT(prop.startY - now.GetY(), 0.25f) << "fell from " << prop.startY;
    EXPECT_LT(std::hypot(now.GetX() - prop.startX, now.GetZ() - prop.startZ), 0.5f);
  }
  RecordProperty("awake", awake);
}

}  // namespace
