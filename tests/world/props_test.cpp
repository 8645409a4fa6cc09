// Props in play on real Jolt: the frame's step accumulator, picking up, carrying, turning and
// throwing, the break-away, the hold target in front of walls, the release layer, the player's
// push, impacts of released props, and parking and restoring.
#include <gtest/gtest.h>

#include <Jolt/Jolt.h>

#include <Jolt/Physics/Body/BodyInterface.h>

#include <cmath>

#include "world/physics_internal.h"
#include "world/world.h"

namespace {

constexpr float cFrame = 1.0f / 60.0f;
constexpr float cDown = -1.5707f;

JPH::BodyInterface& Bodies() { return PhysicsSystemInternal()->GetBodyInterface(); }
JPH::BodyID Id(int prop) { return JPH::BodyID(DynamicProps()[prop].body); }

// A world with the slabs and the player; the player is parked far from the props unless a test
// walks it in.
class PropsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InitPhysics());
    StepPhysics(0.0f, 20.0f, 18.0f);  // places the capsule
  }
  void TearDown() override { ShutdownPhysics(); }
  // A 0.2 m cube standing on its bottom face at (x, y, z).
  int Cube(float x, float y, float z, float mass = 1.0f) {
    return AddBoxPropBody(-1, x, y, z, 0, -0.1f, 0, -0.1f, 0.1f, 0.2f, 0.1f, mass);
  }
  // One frame of the hold controller and the physics with the player at (px, pz).
  void Frame(Vec3 eye, float yaw, float pitch, const HoldInput& in, float px = 20.0f, float pz = 18.0f) {
    UpdateHold(cFrame, eye, yaw, pitch, in);
    StepPhysics(cFrame, px, pz);
  }
  static HoldInput Grab() {
    HoldInput in;
    in.grab = in.hold = 1;
    return in;
  }
  static HoldInput Keep() {
    HoldInput in;
    in.hold = 1;
    return in;
  }
  JPH::Vec3 Com(int prop) { return JPH::Vec3(Bodies().GetCenterOfMassPosition(Id(prop))); }
};

TEST_F(PropsTest, AccumulatorRunsWholeStepsAndDropsTimeBeyondAFifteenth) {
  PhysicsGameState& s = PhysicsState();
  s.stepAccumulator = 0.0f;
  StepPhysics(0.004f, 20.0f, 18.0f);
  StepPhysics(0.004f, 20.0f, 18.0f);
  EXPECT_NEAR(s.stepAccumulator, 0.008f, 1e-6f) << "no step yet";
  StepPhysics(0.004f, 20.0f, 18.0f);
  EXPECT_NEAR(s.stepAccumulator, 0.012f - 1.0f / 120.0f, 1e-5f) << "one step ran";

  // A half-second frame: eight steps, nothing left over; the thrown marks show the count.
  s.stepAccumulator = 0.0f;
  s.thrown[0] = ThrownSlot{12345u, 1.0f};
  StepPhysics(0.5f, 20.0f, 18.0f);
  EXPECT_NEAR(s.stepAccumulator, 0.0f, 1e-6f);
  EXPECT_NEAR(s.thrown[0].secondsLeft, 1.0f - 8.0f / 120.0f, 1e-5f);
}

TEST_F(PropsTest, NoWorldMakesTheFrameCallsReturn) {
  ShutdownPhysics();
  StepPhysics(cFrame, 1, 1);
  UpdateHold(cFrame, {1, 1, 1}, 0, 0, Grab());
  EXPECT_FALSE(IsHolding());
  EXPECT_EQ(PickRay({1, 1, 1}, 0, 0, 2).kind, 0);
  EXPECT_EQ(TakeImpact().prop, -1);
  ParkProp(0);
  RestoreProp(0);
  ResetDynamicProps();
}

TEST_F(PropsTest, ThrowSpeedAndCarryFactorFollowTheMass) {
  struct Case {
    float mass, throwSpeed, carry;
  } cases[] = {{0.4f, 12.0f, 1.0f}, {5.0f, 2.0f, 1.0f}, {10.0f, 1.0f, 0.9f},
               {20.0f, 0.5f, 0.7f}, {30.0f, 1.0f / 3.0f, 0.5f}, {100.0f, 0.1f, 0.5f}};
  float x = 2.0f;
  for (const Case& c : cases) {
    int prop = Cube(x, 0.0f, 2.0f, c.mass);
    Vec3 eye{x, 1.2f, 2.0f};
    Frame(eye, 0, cDown, Grab());
    ASSERT_EQ(HeldPropIndex(), prop) << c.mass;
    EXPECT_NEAR(CarrySpeedFactor(), c.carry, 1e-5f) << c.mass;
    HoldInput toss = Keep();
    toss.throwPressed = 1;
    // Thrown straight ahead (yaw 0, level): along +z.
    UpdateHold(cFrame, eye, 0, 0, toss);
    EXPECT_FALSE(IsHolding());
    EXPECT_EQ(CarrySpeedFactor(), 1.0f);
    JPH::Vec3 v = Bodies().GetLinearVelocity(Id(prop));
    EXPECT_NEAR(v.GetZ(), c.throwSpeed, 1e-3f) << c.mass;
    EXPECT_NEAR(v.GetX(), 0.0f, 1e-4f);
    x += 1.5f;
  }
}

TEST_F(PropsTest, HoldDistanceFromThePickUpAndTheWheel) {
  // The eye at cube-centre height looks level at the cube's front face `d` metres away.
  struct Case {
    float d, held;
  } cases[] = {{1.2f, 1.12f}, {0.5f, 1.0f}, {1.95f, 1.87f}};
  float x = 2.0f;
  for (const Case& c : cases) {
    int prop = Cube(x, 0.0f, 2.0f + c.d + 0.1f);
    Vec3 eye{x, 0.1f, 2.0f};
    UpdateHold(cFrame, eye, 0, 0, Grab());
    ASSERT_EQ(HeldPropIndex(), prop);
    EXPECT_NEAR(HoldDistance(), c.held, 1e-3f) << c.d;
    ReleaseHeld(true);
    x += 1.0f;
  }
  Cube(x, 0.0f, 3.3f);  // face 1.2 m away: held at 1.12
  Vec3 eye{x, 0.1f, 2.0f};
  UpdateHold(cFrame, eye, 0, 0, Grab());
  HoldInput wheel = Keep();
  struct Step {
    float steps, expect;
  } steps[] = {{1, 1.22f}, {3, 1.52f}, {10, 2.0f}, {-2, 1.8f}, {-20, 1.0f}};
  for (const Step& s : steps) {
    wheel.wheel = s.steps;
    UpdateHold(cFrame, eye, 0, 0, wheel);
    EXPECT_NEAR(HoldDistance(), s.expect, 1e-4f) << s.steps;
  }
}

TEST_F(PropsTest, PulledRoundAWallThePropBreaksAwayBeyondTheBreakDistance) {
  AddStaticBox(3.0f, 0.0f, -10.0f, 3.2f, 3.0f, 10.0f);
  int prop = Cube(2.5f, 0.0f, 1.6f);
  Vec3 eye{2.5f, 0.1f, 0.0f};
  Frame(eye, 0, 0, Grab());
  ASSERT_EQ(HeldPropIndex(), prop);
  EXPECT_NEAR(HoldBreakDistance(), 2.4f, 1e-3f) << "grabbed 1.6 m away: 1.1 x 2 + 0.2";
  // The eye walks past the wall's far side; the prop stays caught on the near side.
  bool dropped = false;
  for (float x = 3.3f; x < 7.0f && !dropped; x += 0.05f) {
    eye.x = x;
    float before = (Com(prop) - JPH::Vec3(eye.x, eye.y, eye.z)).Length();
    Frame(eye, 0, 0, Keep());
    if (!IsHolding()) {
      dropped = true;
      EXPECT_GT(before, 2.4f) << "let go only beyond the break distance";
    }
  }
  EXPECT_TRUE(dropped);
  EXPECT_LT(Com(prop).GetX(), 3.0f) << "the wall held it back";
}

TEST_F(PropsTest, HoldTargetStopsShortOfAWall) {
  AddStaticBox(1.0f, 0.0f, 1.0f, 3.0f, 3.0f, 1.2f);  // a wall 1 m ahead of the eye
  int prop = Cube(2.0f, 0.0f, 0.6f);                  // face 0.5 m away: held at 1.0 m, centre 1.1 m
  Vec3 eye{2.0f, 0.1f, 0.0f};
  UpdateHold(cFrame, eye, 0, 0, Grab());
  ASSERT_EQ(HeldPropIndex(), prop);
  EXPECT_NEAR(HoldTarget().z, 0.85f, 1e-3f) << "0.15 m in front of the wall";
  EXPECT_NEAR(HoldTarget().x, 2.0f, 1e-4f);
  // Turning away from the wall gives the full distance again.
  UpdateHold(cFrame, eye, 3.14159265f, 0, Keep());
  EXPECT_NEAR(HoldTarget().z, -1.1f, 1e-3f);
}

TEST_F(PropsTest, ReleasedInsideThePlayerThePropKeepsTheHeldLayerUntilClear) {
  int prop = Cube(5.0f, 0.0f, 5.0f);
  Vec3 eye{5.0f, 1.2f, 5.0f};
  Frame(eye, 0, cDown, Grab(), 5.0f, 5.0f);
  ASSERT_TRUE(IsHolding());
  EXPECT_EQ(Bodies().GetObjectLayer(Id(prop)), 2);
  Frame(eye, 0, cDown, HoldInput{}, 5.0f, 5.0f);  // let go, standing over it
  EXPECT_FALSE(IsHolding());
  for (int i = 0; i < 20; ++i) StepPhysics(cFrame, 5.0f, 5.0f);
  EXPECT_EQ(Bodies().GetObjectLayer(Id(prop)), 2) << "still inside the player's box";
  EXPECT_TRUE(DynamicProps()[prop].layerSwitched);
  StepPhysics(cFrame, 5.5f, 5.0f);  // the player steps 0.5 m away: the 0.2 m cube is clear
  EXPECT_EQ(Bodies().GetObjectLayer(Id(prop)), 1);
  EXPECT_FALSE(DynamicProps()[prop].layerSwitched);
}

TEST_F(PropsTest, PlayerPushesPropsAwayAtWalkingSpeedPlusAShuffleCappedAtThree) {
  // One sub-step per call, the player walking along +x into a cube at rest ahead of it.
  struct Case {
    float speed, expect;
  } cases[] = {{0.0f, 0.3f}, {2.0f, 2.3f}, {4.0f, 3.0f}};
  float z = 2.0f;
  for (const Case& c : cases) {
    int prop = Cube(5.25f, 0.0f, z);
    for (int i = 0; i < 30; ++i) StepPhysicsFixed();  // at rest on the floor
    float px = 5.0f - c.speed / 120.0f;
    PhysicsState().playerPlaced = 0;
    StepPhysics(0.0f, px, z);
    PhysicsState().stepAccumulator = 0.0f;
    StepPhysics(1.0f / 120.0f, 5.0f, z);
    JPH::Vec3 v = Bodies().GetLinearVelocity(Id(prop));
    EXPECT_NEAR(v.GetX(), c.expect, 0.02f) << c.speed;
    EXPECT_NEAR(v.GetZ(), 0.0f, 0.02f);
    ParkProp(prop);
    z += 2.0f;
  }
}

TEST_F(PropsTest, PropUnderThePlayersCentreIsPushedAlongTheWalkOnly) {
  for (float speed : {0.0f, 2.0f}) {
    int prop = Cube(8.0f, 0.0f, 8.0f);
    for (int i = 0; i < 30; ++i) StepPhysicsFixed();
    JPH::Vec3 c = Com(prop);
    PhysicsState().playerPlaced = 0;
    StepPhysics(0.0f, c.GetX() - speed / 120.0f, c.GetZ());
    PhysicsState().stepAccumulator = 0.0f;
    StepPhysics(1.0f / 120.0f, c.GetX(), c.GetZ());
    JPH::Vec3 v = Bodies().GetLinearVelocity(Id(prop));
    if (speed == 0.0f)
      EXPECT_NEAR(JPH::Vec3(v.GetX(), 0, v.GetZ()).Length(), 0.0f, 0.02f) << "standing still: no push";
    else
      EXPECT_NEAR(v.GetX(), speed + 0.3f, 0.02f) << "along the walking direction";
    ParkProp(prop);
  }
}

// A throw is marked once: its first impact is thrown, a later bounce is not.
TEST_F(PropsTest, ThrowAtAWallIsOneThrownImpactThenPlainOnes) {
  AddStaticBox(0.0f, 0.0f, 4.0f, 10.0f, 3.0f, 4.2f);
  int prop = Cube(5.0f, 0.0f, 1.0f, 0.4f);
  Vec3 eye{5.0f, 1.2f, 1.0f};
  Frame(eye, 0, cDown, Grab());
  ASSERT_TRUE(IsHolding());
  for (int i = 0; i < 10; ++i) Frame(eye, 0, cDown, Keep());
  TakeImpact();
  HoldInput toss = Keep();
  toss.throwPressed = 1;
  UpdateHold(cFrame, eye, 0, 0, toss);
  bool thrownSeen = false;
  for (int i = 0; i < 60; ++i) {
    StepPhysics(cFrame, 20.0f, 18.0f);
    ImpactEvent e = TakeImpact();
    if (e.prop != prop) continue;
    EXPECT_TRUE(e.thrown) << "the first impact after the throw";
    EXPECT_FALSE(thrownSeen) << "only the first impact is thrown";
    thrownSeen = true;
    EXPECT_GT(e.z, 3.5f) << "the wall";
    EXPECT_FLOAT_EQ(e.mass, 0.4f);
  }
  EXPECT_TRUE(thrownSeen);
  // Knocked into the wall again well within 2 s: a plain impact, the mark was used up.
  Bodies().SetLinearVelocity(Id(prop), JPH::Vec3(0, 0, 5));
  ImpactEvent again;
  for (int i = 0; i < 30 && again.prop < 0; ++i) {
    StepPhysics(cFrame, 20.0f, 18.0f);
    again = TakeImpact();
  }
  EXPECT_EQ(again.prop, prop);
  EXPECT_FALSE(again.thrown);
  EXPECT_EQ(TakeImpact().prop, -1) << "taken means cleared";
}

// Released props used to stay silent while still on the held layer inside the player's box.
TEST_F(PropsTest, ReleasedPropsNearThePlayerStillMakeImpacts) {
  // A throw at a wall 0.3 m ahead of the player.
  AddStaticBox(0.0f, 0.0f, 2.3f, 4.0f, 3.0f, 2.5f);
  int near = Cube(2.0f, 0.0f, 2.15f, 0.4f);
  Vec3 eye{2.0f, 1.6f, 2.0f};
  Frame(eye, 0, -1.46f, Grab(), 2.0f, 2.0f);
  ASSERT_EQ(HeldPropIndex(), near);
  for (int i = 0; i < 20; ++i) Frame(eye, 0, 0.0f, Keep(), 2.0f, 2.0f);
  TakeImpact();
  HoldInput toss = Keep();
  toss.throwPressed = 1;
  UpdateHold(cFrame, eye, 0, 0, toss);
  ImpactEvent thrown;
  for (int i = 0; i < 30 && thrown.prop < 0; ++i) {
    StepPhysics(cFrame, 2.0f, 2.0f);
    ImpactEvent e = TakeImpact();
    if (e.prop == near && e.thrown) thrown = e;
  }
  EXPECT_EQ(thrown.prop, near) << "the throw into the near wall is heard";

  // A drop at the feet while looking down.
  int dropped = Cube(6.0f, 0.0f, 6.3f, 1.0f);
  Vec3 eye2{6.0f, 1.6f, 6.0f};
  Frame(eye2, 0, -1.3f, Grab(), 6.0f, 6.0f);
  ASSERT_EQ(HeldPropIndex(), dropped);
  HoldInput closer = Keep();
  closer.wheel = -10;  // pulled in to 1 m, over the feet
  for (int i = 0; i < 30; ++i) Frame(eye2, 0, -1.3f, closer, 6.0f, 6.0f);
  ASSERT_GT(Com(dropped).GetY(), 0.3f) << "held up off the floor";
  Frame(eye2, 0, -1.3f, HoldInput{}, 6.0f, 6.0f);
  ImpactEvent landed;
  for (int i = 0; i < 60 && landed.prop != dropped; ++i) {
    StepPhysics(cFrame, 6.0f, 6.0f);
    landed = TakeImpact();
  }
  EXPECT_EQ(landed.prop, dropped) << "the drop at the feet is heard";
  EXPECT_FALSE(landed.thrown);
}

TEST_F(PropsTest, ParkRestoreAndReset) {
  int a = Cube(3.0f, 0.0f, 3.0f), b = Cube(4.0f, 0.0f, 3.0f);
  const DynamicProp start = DynamicProps()[a];
  Bodies().SetPosition(Id(a), JPH::RVec3(3.5f, 1.0f, 3.5f), JPH::EActivation::Activate);
  ParkProp(a);
  EXPECT_TRUE(IsPropParked(a));
  float x, y, z, r[9];
  GetPropPose(a, &x, &y, &z, r);
  EXPECT_FLOAT_EQ(y, -100.0f);
  ParkProp(a);  // already out: nothing
  EXPECT_TRUE(IsPropParked(a));
  EXPECT_EQ(PickRay({3.0f, 1.0f, 3.0f}, 0, cDown, 2.0f).kind, 3) << "the ray meets the floor, not the parked prop";

  RestoreProp(a);
  EXPECT_FALSE(IsPropParked(a));
  GetPropPose(a, &x, &y, &z, r);
  EXPECT_NEAR(x, start.startX, 1e-5f);
  EXPECT_NEAR(y, start.startY, 1e-5f);
  EXPECT_EQ(PickRay({3.0f, 1.0f, 3.0f}, 0, cDown, 2.0f).prop, a);

  // Reset: a moved prop and a parked prop both return to their start poses; a held one is let go.
  Bodies().SetPosition(Id(b), JPH::RVec3(6.0f, 2.0f, 6.0f), JPH::EActivation::Activate);
  ParkProp(a);
  Frame({4.0f, 1.2f, 3.0f}, 0, cDown, Grab());
  ResetDynamicProps();
  EXPECT_FALSE(IsHolding());
  EXPECT_FALSE(IsPropParked(a));
  for (int p : {a, b}) {
    GetPropPose(p, &x, &y, &z, r);
    EXPECT_NEAR(x, DynamicProps()[p].startX, 1e-5f);
    EXPECT_NEAR(z, DynamicProps()[p].startZ, 1e-5f);
    EXPECT_EQ(Bodies().GetObjectLayer(Id(p)), 1);
  }
}

TEST_F(PropsTest, PoseIsRowMajorAndPickRayTellsPropsFromTheRest) {
  int prop = AddBoxPropBody(-1, 2.0f, 0.0f, 2.0f, 1.5707964f, -0.1f, 0, -0.1f, 0.1f, 0.2f, 0.1f, 1.0f);
  float x, y, z, r[9];
  GetPropPose(prop, &x, &y, &z, r);
  // Turned 90 degrees about y: the body's x axis points along world -z, its z axis along +x.
  const float expect[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(r[k], expect[k], 1e-5f) << k;
  PickHit hit = PickRay({2.0f, 1.0f, 2.0f}, 0, cDown, 2.0f);
  EXPECT_EQ(hit.kind, 1);
  EXPECT_EQ(hit.prop, prop);
  EXPECT_NEAR(hit.distance, 0.8f, 1e-3f);
  EXPECT_NEAR(hit.y, 0.2f, 1e-3f);
  PickHit floor = PickRay({6.0f, 1.0f, 6.0f}, 0, cDown, 2.0f);
  EXPECT_EQ(floor.kind, 3);
  EXPECT_EQ(floor.prop, -1);
  EXPECT_EQ(PickRay({6.0f, 1.0f, 6.0f}, 0, 0, 2.0f).kind, 0);
  EXPECT_EQ(DynamicPropCount(), 1);
  EXPECT_EQ(DynamicPropInstance(prop), -1);
}

}  // namespace
