// The physics world: object and broad-phase layers with the game's implementations of the
// library's interfaces, the contact listener, static boxes, the ground and ceiling slabs, the
// player's capsule and the dynamic prop bodies, and the fixed 1/120 s step.
//
// The library's interface classes live here and only here. They hold no game logic: the contact
// listener marks player-prop contacts as sensors (the library needs that answer inside the
// callback) and otherwise only appends what it saw to a list, which StepPhysicsFixed applies after
// the update, when no body is locked.
#include "world/physics_internal.h"

#include <Jolt/Core/Factory.h>
#include <Jolt/Core/JobSystemSingleThreaded.h>
#include <Jolt/Core/TempAllocator.h>
#include <Jolt/Physics/Body/BodyCreationSettings.h>
#include <Jolt/Physics/Body/BodyFilter.h>
#include <Jolt/Physics/Collision/CollideShape.h>
#include <Jolt/Physics/Collision/CollisionCollector.h>
#include <Jolt/Physics/Collision/ContactListener.h>
#include <Jolt/Physics/Collision/Shape/BoxShape.h>
#include <Jolt/Physics/Collision/Shape/CapsuleShape.h>
#include <Jolt/Physics/Collision/Shape/ConvexHullShape.h>
#include <Jolt/Physics/Collision/Shape/RotatedTranslatedShape.h>
#include <Jolt/RegisterTypes.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

namespace {

// ---------------------------------------------------------------------------------------------
// Layers
// ---------------------------------------------------------------------------------------------

// Rows and columns: 0 Static, 1 Prop, 2 Held, 3 (unused), 4 Player. The player touches props
// only (as sensors); the held prop collides with everything but the player.
constexpr bool cLayerTable[cPhysicsLayerCount][cPhysicsLayerCount] = {
    {false, true, true, false, false},
    {true, true, true, true, true},
    {true, true, true, true, false},
    {false, true, true, false, true},
    {false, true, false, true, false},
};

constexpr uint16_t cLayerStatic = 0, cLayerProp = 1, cLayerPlayer = 4;
constexpr uint64_t cPropTag = uint64_t{1} << 32;
constexpr float cImpactMinSpeed = 1.25f;  // m/s along the normal; slower touches make no sound

class ObjPair final : public JPH::ObjectLayerPairFilter {
 public:
  bool ShouldCollide(JPH::ObjectLayer a, JPH::ObjectLayer b) const override {
    return ObjectLayersCollide(a, b);
  }
};

class ObjVsBP final : public JPH::ObjectVsBroadPhaseLayerFilter {
 public:
  bool ShouldCollide(JPH::ObjectLayer layer, JPH::BroadPhaseLayer bp) const override {
    return ObjectLayerMeetsBroadPhase(layer, static_cast<uint8_t>(bp));
  }
};

class BPLayers final : public JPH::BroadPhaseLayerInterface {
 public:
  JPH::uint GetNumBroadPhaseLayers() const override { return 2; }
  JPH::BroadPhaseLayer GetBroadPhaseLayer(JPH::ObjectLayer layer) const override {
    return JPH::BroadPhaseLayer(layer == cLayerStatic ? 0 : 1);
  }
#if defined(JPH_EXTERNAL_PROFILE) || defined(JPH_PROFILE_ENABLED)
  const char* GetBroadPhaseLayerName(JPH::BroadPhaseLayer bp) const override {
    return static_cast<uint8_t>(bp) == 0 ? "static" : "moving";
  }
#endif
};

class SpawnFilter final : public JPH::ObjectLayerFilter {
 public:
  bool ShouldCollide(JPH::ObjectLayer layer) const override { return layer < 2; }
};

class PickFilter final : public JPH::ObjectLayerFilter {
 public:
  bool ShouldCollide(JPH::ObjectLayer layer) const override { return layer != cLayerPlayer; }
};

class StaticOnly final : public JPH::ObjectLayerFilter {
 public:
  bool ShouldCollide(JPH::ObjectLayer layer) const override { return layer == cLayerStatic; }
};

// Deepest penetration with something below the new body: only that can be fixed by lifting it.
class PenCollector final : public JPH::CollisionCollector<JPH::CollideShapeResult,
                                                          JPH::CollisionCollectorTraitsCollideShape> {
 public:
  float deepest = 0.0f;
  void Reset() override {
    CollisionCollector::Reset();
    ResetEarlyOutFraction(FLT_MAX);
    deepest = 0.0f;
  }
  void AddHit(const JPH::CollideShapeResult& hit) override {
    JPH::Vec3 a = hit.mPenetrationAxis;
    float len = a.Length();
    if (len > 1e-6f && a.GetY() / len < -0.5f) deepest = std::max(deepest, hit.mPenetrationDepth);
  }
};

// What the contact listener saw, applied after the update.
struct ContactEvent {
  uint8_t added = 0;  // 1 for a new contact (impact candidate), 0 for a persisted one
  uint32_t body[2] = {0, 0};
  uint16_t layer[2] = {0, 0};
  uint64_t userData[2] = {0, 0};
  float velocity[2][3] = {};
  float com[2][3] = {};
  float normal[3] = {};
};

void RecordContact(const JPH::Body& b1, const JPH::Body& b2, const JPH::ContactManifold& m,
                   JPH::ContactSettings& settings, bool added);

class CL final : public JPH::ContactListener {
 public:
  JPH::ValidateResult OnContactValidate(const JPH::Body&, const JPH::Body&, JPH::RVec3Arg,
                                        const JPH::CollideShapeResult&) override {
    return JPH::ValidateResult::AcceptAllContactsForThisBodyPair;
  }
  void OnContactAdded(const JPH::Body& b1, const JPH::Body& b2, const JPH::ContactManifold& m,
                      JPH::ContactSettings& settings) override {
    RecordContact(b1, b2, m, settings, true);
  }
  void OnContactPersisted(const JPH::Body& b1, const JPH::Body& b2, const JPH::ContactManifold& m,
                          JPH::ContactSettings& settings) override {
    RecordContact(b1, b2, m, settings, false);
  }
  void OnContactRemoved(const JPH::SubShapeIDPair&) override {}
};

// ---------------------------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------------------------

// The library's objects, owned here in creation order; destroyed in reverse by ShutdownPhysics.
struct PhysicsObjects {
  std::unique_ptr<JPH::Factory> factory;
  std::unique_ptr<JPH::TempAllocatorImpl> tempAllocator;
  std::unique_ptr<JPH::JobSystemSingleThreaded> jobSystem;
  std::unique_ptr<JPH::PhysicsSystem> system;
  BPLayers bpLayers;
  ObjVsBP objVsBp;
  ObjPair objPair;
  CL listener;
  std::vector<ContactEvent> events;
};

// Present exactly while the world exists.
std::unique_ptr<PhysicsObjects> gObjects;
SpawnFilter gSpawnFilter;
PickFilter gPickFilter;
StaticOnly gStaticOnly;
PhysicsGameState gState;
bool gTypesRegistered = false;

void Store3(float* out, JPH::Vec3Arg v) {
  out[0] = v.GetX(), out[1] = v.GetY(), out[2] = v.GetZ();
}

void RecordContact(const JPH::Body& b1, const JPH::Body& b2, const JPH::ContactManifold& m,
                   JPH::ContactSettings& settings, bool added) {
  uint16_t l1 = b1.GetObjectLayer(), l2 = b2.GetObjectLayer();
  bool playerProp = (l1 == cLayerPlayer && l2 == cLayerProp) || (l1 == cLayerProp && l2 == cLayerPlayer);
  // The player walks through props and pushes them aside by hand: no collision response.
  if (playerProp) settings.mIsSensor = true;
  if (!playerProp && !added) return;  // persisted contacts matter only for the trigger list
  ContactEvent e;
  e.added = added ? 1 : 0;
  const JPH::Body* bodies[2] = {&b1, &b2};
  for (int i = 0; i < 2; ++i) {
    e.body[i] = bodies[i]->GetID().GetIndexAndSequenceNumber();
    e.layer[i] = bodies[i]->GetObjectLayer();
    e.userData[i] = bodies[i]->GetUserData();
    Store3(e.velocity[i], bodies[i]->GetLinearVelocity());
    Store3(e.com[i], JPH::Vec3(bodies[i]->GetCenterOfMassPosition()));
  }
  Store3(e.normal, m.mWorldSpaceNormal);
  gObjects->events.push_back(e);
}

float RelativeNormalSpeed(const ContactEvent& e, int i) {
  int j = 1 - i;
  float s = 0.0f;
  for (int k = 0; k < 3; ++k) s += (e.velocity[i][k] - e.velocity[j][k]) * e.normal[k];
  return std::fabs(s);
}

void ApplyContactEvents() {
  for (const ContactEvent& e : gObjects->events) {
    bool playerProp = (e.layer[0] == cLayerPlayer && e.layer[1] == cLayerProp) ||
                      (e.layer[0] == cLayerProp && e.layer[1] == cLayerPlayer);
    if (playerProp) gState.triggerList.push_back(e.layer[0] == cLayerProp ? e.body[0] : e.body[1]);
    if (!e.added) continue;
    // Every prop makes impacts, also one just released and still passing through the player on
    // the held layer (a throw into a near wall, a drop at the feet); only touching the player or
    // the prop in the hand is silent, for both bodies.
    const int32_t held = HeldPropIndex();
    auto isProp = [](uint64_t user) { return (user >> 32) == 1; };
    auto isHeld = [&](int i) {
      return isProp(e.userData[i]) && held >= 0 && static_cast<int32_t>(e.userData[i] & 0xFFFFFFFFu) == held;
    };
    auto silent = [&](int i) { return e.layer[i] == cLayerPlayer || isHeld(i); };
    if (silent(0) || silent(1)) continue;
    for (int i = 0; i < 2; ++i) {
      if (!isProp(e.userData[i])) continue;
      ConsiderPropImpact(e.body[i], static_cast<int32_t>(e.userData[i] & 0xFFFFFFFFu), e.com[i][0],
                         e.com[i][1], e.com[i][2], RelativeNormalSpeed(e, i));
    }
  }
  gObjects->events.clear();
}

JPH::BodyInterface& Bodies() { return gObjects->system->GetBodyInterface(); }

void CreatePlayer() {
  JPH::CapsuleShapeSettings capsule(0.57f, 0.28f);
  capsule.SetDensity(1000.0f);
  JPH::ShapeSettings::ShapeResult shape = capsule.Create();
  if (shape.HasError()) return;
  JPH::BodyCreationSettings s(shape.Get(), JPH::RVec3(6.0f, 0.85f, 4.0f), JPH::Quat::sIdentity(),
                              JPH::EMotionType::Kinematic, cLayerPlayer);
  s.mMotionQuality = JPH::EMotionQuality::Discrete;
  s.mFriction = 0.2f;
  s.mRestitution = 0.0f;
  s.mLinearDamping = 0.05f;
  s.mAngularDamping = 0.05f;
  s.mAllowSleeping = false;
  s.mUserData = 0;
  gState.playerBody =
      Bodies().CreateAndAddBody(s, JPH::EActivation::Activate).GetIndexAndSequenceNumber();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Internal API
// ---------------------------------------------------------------------------------------------

bool ObjectLayersCollide(uint16_t a, uint16_t b) {
  if (a >= cPhysicsLayerCount || b >= cPhysicsLayerCount) return false;
  return cLayerTable[a][b];
}

bool ObjectLayerMeetsBroadPhase(uint16_t layer, uint8_t broadPhaseLayer) {
  if (broadPhaseLayer == 1) return true;
  if (layer >= cPhysicsLayerCount) return false;
  return cLayerTable[layer][cLayerStatic];
}

PhysicsGameState& PhysicsState() { return gState; }

// A thrown impact is never replaced by an unthrown one, so the sound of a throw is not lost to a
// harder knock elsewhere in the same frame.
void ConsiderPropImpact(uint32_t body, int32_t prop, float x, float y, float z, float speed) {
  if (speed < cImpactMinSpeed) return;
  bool thrown = false;
  for (ThrownSlot& slot : gState.thrown) {
    if (slot.secondsLeft > 0.0f && slot.body == body) {
      slot.secondsLeft = 0.0f;  // only the first impact after a throw counts as thrown
      thrown = true;
    }
  }
  PendingImpact& p = gState.pendingImpact;
  bool replace = p.prop < 0 || (thrown == (p.thrown != 0) && speed > p.speed) || (thrown && !p.thrown);
  if (!replace) return;
  p.prop = prop;
  p.x = x, p.y = y, p.z = z;
  p.speed = speed;
  p.thrown = thrown ? 1 : 0;
}
JPH::PhysicsSystem* PhysicsSystemInternal() { return gObjects ? gObjects->system.get() : nullptr; }
const JPH::ObjectLayerFilter& SpawnLayerFilter() { return gSpawnFilter; }
const JPH::ObjectLayerFilter& PickLayerFilter() { return gPickFilter; }
const JPH::ObjectLayerFilter& StaticOnlyLayerFilter() { return gStaticOnly; }

JPH::RefConst<JPH::Shape> MakeBoxShape(float minX, float minY, float minZ, float maxX, float maxY,
                                       float maxZ) {
  JPH::Vec3 h = JPH::Vec3::sMax((JPH::Vec3(maxX, maxY, maxZ) - JPH::Vec3(minX, minY, minZ)) * 0.5f,
                                JPH::Vec3::sReplicate(0.01f));
  float r = std::min(0.5f * h.ReduceMin(), 0.05f);
  JPH::Vec3 c = (JPH::Vec3(minX, minY, minZ) + JPH::Vec3(maxX, maxY, maxZ)) * 0.5f;
  JPH::RefConst<JPH::Shape> box = new JPH::BoxShape(h, r);
  if (c.LengthSq() <= 1e-12f) return box;
  JPH::RotatedTranslatedShapeSettings offset(c, JPH::Quat::sIdentity(), box);
  JPH::ShapeSettings::ShapeResult result = offset.Create();
  return result.HasError() ? box : result.Get();
}

int AddPropBody(int instance, const JPH::Shape* shape, float x, float y, float z, float yaw, float mass) {
  if (!gObjects) return -1;
  const int index = static_cast<int>(gState.props.size());
  DynamicProp prop;
  prop.instance = instance;
  prop.mass = mass;
  JPH::Quat rot(0.0f, std::sin(yaw * 0.5f), 0.0f, std::cos(yaw * 0.5f));
  JPH::BodyCreationSettings s(shape, JPH::RVec3(x, y, z), rot, JPH::EMotionType::Dynamic, cLayerProp);
  s.mMotionQuality = JPH::EMotionQuality::LinearCast;
  s.mFriction = 0.6f;
  s.mRestitution = 0.1f;
  s.mLinearDamping = 0.05f;
  s.mAngularDamping = 0.1f;
  s.mMaxLinearVelocity = 500.0f;
  s.mMaxAngularVelocity = 0.25f * JPH::JPH_PI * 60.0f;
  s.mGravityFactor = 1.0f;
  s.mAllowSleeping = true;
  s.mOverrideMassProperties = JPH::EOverrideMassProperties::CalculateInertia;
  // The library needs a positive mass; a zero mass from a caller would be a programming slip.
  s.mMassPropertiesOverride.mMass = std::max(mass, 0.001f);
  s.mUserData = cPropTag | static_cast<uint32_t>(index);
  JPH::BodyID id = Bodies().CreateAndAddBody(s, JPH::EActivation::Activate);
  prop.body = id.GetIndexAndSequenceNumber();
  if (!id.IsInvalid()) {
    // Props are placed resting on furniture whose top may sit a little above the placement
    // height: lift the body until nothing below it overlaps.
    JPH::IgnoreSingleBodyFilter self(id);
    PenCollector collector;
    for (int pass = 0; pass < 16; ++pass) {
      collector.Reset();
      gObjects->system->GetNarrowPhaseQuery().CollideShape(
          shape, JPH::Vec3::sReplicate(1.0f), Bodies().GetCenterOfMassTransform(id),
          JPH::CollideShapeSettings(), JPH::RVec3::sZero(), collector, {}, gSpawnFilter, self);
      if (collector.deepest < 0.002f) break;
      JPH::RVec3 p = Bodies().GetPosition(id);
      Bodies().SetPosition(id, p + JPH::Vec3(0.0f, collector.deepest + 0.002f, 0.0f),
                           JPH::EActivation::Activate);
    }
    JPH::RVec3 p = Bodies().GetPosition(id);
    JPH::Quat q = Bodies().GetRotation(id);
    prop.startX = p.GetX(), prop.startY = p.GetY(), prop.startZ = p.GetZ();
    prop.startQx = q.GetX(), prop.startQy = q.GetY(), prop.startQz = q.GetZ(), prop.startQw = q.GetW();
  } else {
    prop.startX = x, prop.startY = y, prop.startZ = z;
    prop.startQx = rot.GetX(), prop.startQy = rot.GetY(), prop.startQz = rot.GetZ(), prop.startQw = rot.GetW();
  }
  gState.props.push_back(prop);
  return index;
}

// ---------------------------------------------------------------------------------------------
// Public API
// ---------------------------------------------------------------------------------------------

bool InitPhysics() {
  if (gObjects) return true;
  gObjects = std::make_unique<PhysicsObjects>();
  JPH::RegisterDefaultAllocator();
  gObjects->factory = std::make_unique<JPH::Factory>();
  JPH::Factory::sInstance = gObjects->factory.get();
  JPH::RegisterTypes();
  gTypesRegistered = true;
  gObjects->tempAllocator = std::make_unique<JPH::TempAllocatorImpl>(4 * 1024 * 1024);
  gObjects->jobSystem = std::make_unique<JPH::JobSystemSingleThreaded>(2048);
  gObjects->system = std::make_unique<JPH::PhysicsSystem>();
  gObjects->system->Init(2048, 0, 4096, 4096, gObjects->bpLayers, gObjects->objVsBp, gObjects->objPair);
  gObjects->system->SetGravity(JPH::Vec3(0.0f, -9.81f, 0.0f));
  gObjects->system->SetContactListener(&gObjects->listener);
  gObjects->events.reserve(1024);
  gState = PhysicsGameState{};
  AddStaticBox(-40.0f, -1.0f, -40.0f, 52.0f, 0.0f, 48.0f);
  // The ceiling covers the whole flat (23.2 x 20.3 m) and a margin past the outer walls, so that
  // nothing thrown upward anywhere in the flat can leave it.
  AddStaticBox(-1.0f, 3.0f, -1.0f, 24.2f, 3.5f, 21.3f);
  CreatePlayer();
  return true;
}

void ShutdownPhysics() {
  if (!gObjects) return;
  gState.props.clear();
  ResetHoldState();
  gObjects->system.reset();
  gObjects->jobSystem.reset();
  gObjects->tempAllocator.reset();
  if (gTypesRegistered) JPH::UnregisterTypes();
  gTypesRegistered = false;
  JPH::Factory::sInstance = nullptr;
  gObjects->factory.reset();
  gObjects.reset();
  gState = PhysicsGameState{};
}

bool HasPhysicsWorld() { return gObjects != nullptr; }

void AddStaticBox(float minX, float minY, float minZ, float maxX, float maxY, float maxZ) {
  if (!gObjects) return;
  JPH::Vec3 lo(minX, minY, minZ), hi(maxX, maxY, maxZ);
  JPH::Vec3 h = JPH::Vec3::sMax((hi - lo) * 0.5f, JPH::Vec3::sReplicate(0.005f));
  JPH::Vec3 c = (lo + hi) * 0.5f;
  float r = std::min(0.5f * h.ReduceMin(), 0.05f);
  JPH::BoxShapeSettings box(h, r);
  box.SetDensity(1000.0f);
  JPH::ShapeSettings::ShapeResult shape = box.Create();
  if (shape.HasError()) return;
  JPH::BodyCreationSettings s(shape.Get(), JPH::RVec3(c), JPH::Quat::sIdentity(),
                              JPH::EMotionType::Static, cLayerStatic);
  s.mFriction = 0.6f;
  s.mRestitution = 0.0f;
  Bodies().CreateAndAddBody(s, JPH::EActivation::DontActivate);
  gState.broadPhaseOptimised = 0;
}

int AddBoxPropBody(int instance, float x, float y, float z, float yaw, float minX, float minY,
                   float minZ, float maxX, float maxY, float maxZ, float mass) {
  if (!gObjects) return -1;
  JPH::RefConst<JPH::Shape> shape = MakeBoxShape(minX, minY, minZ, maxX, maxY, maxZ);
  return AddPropBody(instance, shape, x, y, z, yaw, mass);
}

int AddHullBody(int instance, float x, float y, float z, float yaw, const std::vector<float>& points,
                float mass) {
  if (!gObjects) return -1;
  JPH::Array<JPH::Vec3> pts;
  JPH::Vec3 lo = JPH::Vec3::sReplicate(1e9f), hi = JPH::Vec3::sReplicate(-1e9f);
  for (size_t i = 0; i + 3 <= points.size(); i += 3) {
    JPH::Vec3 p(points[i], points[i + 1], points[i + 2]);
    pts.push_back(p);
    lo = JPH::Vec3::sMin(lo, p);
    hi = JPH::Vec3::sMax(hi, p);
  }
  JPH::RefConst<JPH::Shape> shape;
  if (!pts.empty()) {
    JPH::ConvexHullShapeSettings hull(pts, 0.05f);
    hull.mMaxErrorConvexRadius = 0.05f;
    hull.mHullTolerance = 0.001f;
    hull.SetDensity(1000.0f);
    JPH::ShapeSettings::ShapeResult result = hull.Create();
    if (result.IsValid()) shape = result.Get();
  }
  // Too few or degenerate points: the points' bounding box still gives the prop a body.
  if (shape == nullptr) {
    if (pts.empty()) lo = hi = JPH::Vec3::sZero();
    shape = MakeBoxShape(lo.GetX(), lo.GetY(), lo.GetZ(), hi.GetX(), hi.GetY(), hi.GetZ());
  }
  return AddPropBody(instance, shape, x, y, z, yaw, mass);
}

void StepPhysicsFixed() {
  if (!gObjects) return;
  // Static boxes arrive by the hundred during the build; one optimisation after the last of them
  // keeps the broad phase balanced without paying for it every step.
  if (!gState.broadPhaseOptimised) {
    gObjects->system->OptimizeBroadPhase();
    gState.broadPhaseOptimised = 1;
  }
  gState.triggerList.clear();
  gObjects->events.clear();
  gObjects->system->Update(cPhysicsStep, 2, gObjects->tempAllocator.get(), gObjects->jobSystem.get());
  ApplyContactEvents();
}

const std::vector<DynamicProp>& DynamicProps() { return gState.props; }

uint32_t PlayerBodyId() { return gState.playerBody; }
