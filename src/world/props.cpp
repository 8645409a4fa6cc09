// Props in play: the frame's physics step with the player's capsule, the hold controller (pick up,
// carry, turn, drop, throw), the pick ray, the strongest impact, and putting props back or taking
// them out of the world.
//
// The frame director calls UpdateHold and then StepPhysics once a frame; everything else is a
// query or a one-off operation between frames. No library lock is held across a call into the
// body interface, and the layer and mass edits are never made inside the library's update.
#include <Jolt/Jolt.h>

#include <Jolt/Physics/Body/Body.h>
#include <Jolt/Physics/Body/BodyInterface.h>
#include <Jolt/Physics/Body/BodyLock.h>
#include <Jolt/Physics/Collision/CastResult.h>
#include <Jolt/Physics/Collision/RayCast.h>

#include <algorithm>
#include <cmath>

#include "world/physics_internal.h"

namespace {

// These numbers are row indices in the collision table behind ObjectLayersCollide, so they must
// change together with that table and the layer constants in physics.cpp.
constexpr uint16_t cLayerProp = 1, cLayerHeld = 2;
constexpr uint32_t cNoBody = 0xFFFFFFFFu;
constexpr float cMaxAccumulated = 1.0f / 15.0f;  // a long frame slows the world instead
// Matches cMaxAccumulated: 8 steps of 1/120 s are exactly 1/15 s, so a full accumulator is used up
// in one frame.
constexpr int cMaxSubSteps = 8;
// Half height 0.57 plus radius 0.28 of the player's capsule, which puts its lower end on the floor
// at y = 0.
constexpr float cPlayerCentreY = 0.85f;
constexpr float cReach = 2.0f;
constexpr float cWallGap = 0.15f;  // the held prop keeps this far in front of statics

// State of the one prop in the hand. `held` indexes PhysicsGameState::props, with -1 for an empty
// hand. The saved mass values mean something only between PickUp, which fills them, and
// ReleaseHeld, which writes them back.
struct HoldState {
  int32_t held = -1;
  float holdDistance = 1.5f;
  float breakDistance = 2.4f;
  float carryFactor = 1.0f;
  // Rotation of the prop relative to the camera, so that it turns with the view.
  JPH::Quat holdRotation = JPH::Quat::sIdentity();
  // From the grabbed point to the centre of mass, in camera space.
  JPH::Vec3 grabOffset = JPH::Vec3::sZero();
  JPH::Vec3 target = JPH::Vec3::sZero();
  // Start of the path that the frame's substeps interpolate along; `target` is its end.
  JPH::Vec3 previousTarget = JPH::Vec3::sZero();
  JPH::Vec3 targetVelocity = JPH::Vec3::sZero();
  JPH::Quat targetRotation = JPH::Quat::sIdentity();
  float savedInvMass = 0.0f;
  JPH::Vec3 savedInvInertia = JPH::Vec3::sZero();
  JPH::Quat savedInertiaRotation = JPH::Quat::sIdentity();
  uint32_t throwCounter = 0;
};

HoldState gHold;

// Dereferences the physics system unchecked, so callers test PhysicsSystemInternal() first. This
// interface locks bodies itself and must not be used while a body lock is held.
JPH::BodyInterface& Bodies() { return PhysicsSystemInternal()->GetBodyInterface(); }

// Tests the id alone: a parked prop, whose body is out of the world, still passes.
bool ValidBody(uint32_t body) { return body != cNoBody && !JPH::BodyID(body).IsInvalid(); }

// Pitch is negated because a positive turn about X tips +Z downward. This way the rotated +Z axis
// equals ViewDirection for the same angles.
JPH::Quat CameraRotation(float yaw, float pitch) {
  return JPH::Quat::sRotation(JPH::Vec3::sAxisY(), yaw) * JPH::Quat::sRotation(JPH::Vec3::sAxisX(), -pitch);
}

JPH::Vec3 ViewDirection(float yaw, float pitch) {
  return JPH::Vec3(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch));
}

JPH::Vec3 ToJolt(Vec3 v) { return JPH::Vec3(v.x, v.y, v.z); }

// A zero vector comes back unchanged for a limit of zero or more, so the division never sees a
// zero length.
JPH::Vec3 ClampLength(JPH::Vec3 v, float limit) {
  float len = v.Length();
  return len > limit ? v * (limit / len) : v;
}

// The hold target: the grabbed point held at the hold distance along the view, pulled back so
// the prop stays short of walls and furniture instead of being pushed into them.
void ComputeHoldTarget(JPH::Vec3 eye, const JPH::Quat& cam) {
  // This is a goal for the centre of mass, not for the grabbed point, hence the added grab offset.
  JPH::Vec3 target = eye + cam * (JPH::Vec3(0.0f, 0.0f, gHold.holdDistance) + gHold.grabOffset);
  JPH::Vec3 toTarget = target - eye;
  float d = toTarget.Length();
  if (d > 1e-4f) {
    JPH::RRayCast ray{JPH::RVec3(eye), toTarget};
    JPH::RayCastResult hit;
    // The ray spans the whole way to the target, so the fraction scales d: with d = 2 and a hit at
    // 0.5, the target ends 2 * 0.5 - 0.15 = 0.85 m from the eye. Other props do not shorten it.
    if (PhysicsSystemInternal()->GetNarrowPhaseQuery().CastRay(ray, hit, {}, StaticOnlyLayerFilter(), {}))
      target = eye + toTarget * (std::max(d * hit.mFraction - cWallGap, 0.0f) / d);
  }
  gHold.target = target;
  gHold.targetRotation = (cam * gHold.holdRotation).Normalized();
}

// Steers the held prop by setting its velocities before a substep; `u` is the fraction of the
// frame's target path reached at the end of that substep. `mass` is the prop's real mass, not the
// lightened one, and must be positive because the force is divided by it.
void HoldSpring(JPH::BodyID id, float u, float mass) {
  JPH::BodyInterface& bodies = Bodies();
  JPH::Vec3 w = gHold.previousTarget + (gHold.target - gHold.previousTarget) * u;
  JPH::Vec3 v = bodies.GetLinearVelocity(id);
  JPH::Vec3 omega = bodies.GetAngularVelocity(id);
  JPH::Vec3 p = JPH::Vec3(bodies.GetCenterOfMassPosition(id));
  // Damping 40 is critical for stiffness 400 (2 * sqrt(400)), so the prop settles without
  // swinging. Scaling by mass makes light and heavy props respond alike until the 300 N cap: a 20
  // kg prop gets at most 15 m/s², or 0.125 m/s per substep.
  JPH::Vec3 force = ClampLength((400.0f * (w - p) + 40.0f * (gHold.targetVelocity - v)) * mass, 300.0f);
  JPH::Vec3 v2 = ClampLength(v + force * cPhysicsStep / mass, 8.0f);
  JPH::Quat e = (gHold.targetRotation * bodies.GetRotation(id).Conjugated()).Normalized();
  // q and -q are the same rotation; a non-negative w selects the shorter way round.
  if (e.GetW() < 0.0f) e = -e;
  JPH::Vec3 drive = JPH::Vec3::sZero();
  if (e.GetW() < 1.0f) {
    float angle = 2.0f * std::acos(std::min(std::fabs(e.GetW()), 1.0f));
    JPH::Vec3 axis = e.GetXYZ();
    // The turn rate is 100 times the remaining angle, capped at 6 rad/s, so the cap applies above
    // 0.06 rad.
    if (angle > 1e-5f && axis.Length() > 0.0f) drive = ClampLength(axis.Normalized() * angle * 100.0f, 6.0f);
  }
  // Closes a third of the gap per substep: from rest towards 6 rad/s it gives 2, then about 3.3.
  JPH::Vec3 omega2 = omega + (drive - omega) / 3.0f;
  bodies.SetLinearAndAngularVelocity(id, v2, omega2);
  bodies.ActivateBody(id);
}

// The player's body moves props out of its way by hand (their contacts with it are sensors), at
// least at a slow shuffle and at most at a brisk 3 m/s, away from the player.
void PushProps(JPH::Vec3 capsule, JPH::Vec3 walk) {
  JPH::BodyInterface& bodies = Bodies();
  for (uint32_t body : PhysicsState().triggerList) {
    JPH::BodyID id(body);
    JPH::Vec3 g = JPH::Vec3(bodies.GetCenterOfMassPosition(id)) - capsule;
    g.SetY(0.0f);
    // A prop centred on the player has no direction away from it, so the walking direction serves;
    // if the player stands still too, the prop is left alone.
    if (g.Length() < 1e-4f) g = walk;
    if (g.Length() < 1e-4f) continue;
    g = g.Normalized();
    // Walking straight at the prop at 1.5 m/s asks for 1.8; standing still or walking away asks
    // for 0.3.
    float wanted = std::min(std::max(walk.Dot(g), 0.0f) + 0.3f, 3.0f);
    JPH::Vec3 v = bodies.GetLinearVelocity(id);
    float s = v.Dot(g);
    // Only the missing speed along g is added, so sideways and falling motion survive, and a prop
    // already moving away fast enough is not slowed.
    if (wanted > s) {
      bodies.SetLinearVelocity(id, v + g * (wanted - s));
      bodies.ActivateBody(id);
    }
  }
}

// A released prop passes through the player until it is clear of the player's box; only then
// does it go back to the layer the player's capsule touches.
void RestoreLayers(float x, float z) {
  PhysicsGameState& s = PhysicsState();
  // About 0.05 m wider than the capsule on each side and 0.05 m taller, so contact does not begin
  // the moment the layer changes back.
  JPH::AABox player(JPH::Vec3(x - 0.33f, 0.0f, z - 0.33f), JPH::Vec3(x + 0.33f, 1.75f, z + 0.33f));
  for (size_t i = 0; i < s.props.size(); ++i) {
    DynamicProp& prop = s.props[i];
    if (!prop.layerSwitched || static_cast<int32_t>(i) == gHold.held || !ValidBody(prop.body)) continue;
    JPH::AABox box;
    {
      // The lock's scope ends before SetObjectLayer, which locks the same body and would otherwise
      // deadlock.
      JPH::BodyLockRead lock(PhysicsSystemInternal()->GetBodyLockInterface(), JPH::BodyID(prop.body));
      if (!lock.Succeeded()) continue;
      box = lock.GetBody().GetWorldSpaceBounds();
    }
    if (!box.Overlaps(player)) {
      Bodies().SetObjectLayer(JPH::BodyID(prop.body), cLayerProp);
      prop.layerSwitched = 0;
    }
  }
}

void PickUp(JPH::Vec3 eye, const JPH::Quat& cam, JPH::Vec3 f) {
  JPH::RRayCast ray{JPH::RVec3(eye), f * cReach};
  JPH::RayCastResult hit;
  if (!PhysicsSystemInternal()->GetNarrowPhaseQuery().CastRay(ray, hit, {}, PickLayerFilter(), {})) return;
  JPH::BodyInterface& bodies = Bodies();
  uint64_t user = bodies.GetUserData(hit.mBodyID);
  // The upper half of the user data is 1 for props, the lower half their index; static boxes and
  // the player carry 0.
  if ((user >> 32) != 1) return;
  int32_t index = static_cast<int32_t>(user & 0xFFFFFFFFu);
  PhysicsGameState& s = PhysicsState();
  if (index < 0 || index >= static_cast<int32_t>(s.props.size())) return;
  DynamicProp& prop = s.props[index];
  JPH::BodyID id = hit.mBodyID;
  float dist = cReach * hit.mFraction;
  JPH::Vec3 grabbed = eye + f * dist;
  JPH::Vec3 com = JPH::Vec3(bodies.GetCenterOfMassPosition(id));
  JPH::Quat rot = bodies.GetRotation(id);
  gHold.held = index;
  // Cancels the camera's rotation, so the first target rotation equals the prop's present one and
  // it does not jerk when grabbed.
  gHold.holdRotation = (cam.Conjugated() * rot).Normalized();
  gHold.grabOffset = cam.Conjugated() * (com - grabbed);
  // A hit at 1.5 m holds at 1.42 m; one at 0.4 m is pushed out to 1 m.
  gHold.holdDistance = std::clamp(dist - 0.08f, 1.0f, 2.0f);
  // Measured to the centre of mass, which can lie beyond the reach on a large prop: 1.5 m away
  // gives 2.4, 2.5 m away gives 2.95.
  gHold.breakDistance = 1.1f * std::max(2.0f, (com - eye).Length()) + 0.2f;
  {
    // Ten times lighter in contacts: the held prop does not shove furniture or shatter a stack.
    JPH::BodyLockWrite lock(PhysicsSystemInternal()->GetBodyLockInterface(), id);
    if (lock.Succeeded() && lock.GetBody().IsDynamic()) {
      JPH::MotionProperties* mp = lock.GetBody().GetMotionProperties();
      gHold.savedInvMass = mp->GetInverseMass();
      gHold.savedInvInertia = mp->GetInverseInertiaDiagonal();
      gHold.savedInertiaRotation = mp->GetInertiaRotation();
      mp->SetInverseMass(gHold.savedInvMass / 0.1f);
      mp->SetInverseInertia(gHold.savedInvInertia / 0.1f, gHold.savedInertiaRotation);
    }
  }
  // The spring has no term for weight, so with gravity on the prop would hang below its target.
  bodies.SetGravityFactor(id, 0.0f);
  // On this layer the prop still hits statics and other props but not the player. The mark below
  // tells RestoreLayers to undo the change later.
  bodies.SetObjectLayer(id, cLayerHeld);
  prop.layerSwitched = 1;
  bodies.ActivateBody(id);
  ComputeHoldTarget(eye, cam);
  // Without this the first substeps would sweep from the target of an earlier hold.
  gHold.previousTarget = gHold.target;
  gHold.targetVelocity = JPH::Vec3::sZero();
  // Full walking speed up to 5 kg, 0.75 at 17.5 kg, half from 30 kg upward.
  gHold.carryFactor = 1.0f - 0.5f * std::clamp((prop.mass - 5.0f) / 25.0f, 0.0f, 1.0f);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void ResetHoldState() {
  // Touches no body, so a held prop would keep its lightened mass and lack of gravity. That suits
  // shutdown, where the bodies go too; in a running world use ReleaseHeld.
  uint32_t throws = gHold.throwCounter;
  gHold = HoldState{};
  gHold.throwCounter = throws;
}

void StepPhysics(float dt, float x, float z) {
  JPH::PhysicsSystem* system = PhysicsSystemInternal();
  if (!system) return;
  PhysicsGameState& s = PhysicsState();
  // Done even when the frame is too short for a substep; StepPhysicsFixed then finds the flag set
  // and skips it.
  if (!s.broadPhaseOptimised) {
    system->OptimizeBroadPhase();
    s.broadPhaseOptimised = 1;
  }
  JPH::BodyInterface& bodies = Bodies();
  JPH::BodyID player(s.playerBody);
  JPH::Vec3 target(x, cPlayerCentreY, z);
  // The first call teleports the capsule; sweeping it from its creation point would give a huge
  // walking speed and fling props aside.
  if (!s.playerPlaced) {
    if (ValidBody(s.playerBody)) bodies.SetPosition(player, JPH::RVec3(target), JPH::EActivation::Activate);
    s.prevPlayerTarget[0] = x, s.prevPlayerTarget[1] = cPlayerCentreY, s.prevPlayerTarget[2] = z;
    s.playerPlaced = 1;
  }
  JPH::Vec3 previous(s.prevPlayerTarget[0], s.prevPlayerTarget[1], s.prevPlayerTarget[2]);
  s.stepAccumulator = std::min(s.stepAccumulator + std::max(dt, 0.0f), cMaxAccumulated);
  // The small margin keeps a full accumulator of 1/15 s at eight steps despite rounding.
  int n = std::min(static_cast<int>(s.stepAccumulator * 120.0f + 1e-3f), cMaxSubSteps);
  // The remainder carries over: 0.02 s gives two steps and leaves about 0.0033 s. The floor at
  // zero absorbs the rounding margin above.
  s.stepAccumulator = std::max(s.stepAccumulator - n * cPhysicsStep, 0.0f);
  JPH::Vec3 walk = n > 0 ? (target - previous) / (n * cPhysicsStep) : JPH::Vec3::sZero();
  walk.SetY(0.0f);
  for (int i = 1; i <= n; ++i) {
    float u = static_cast<float>(i) / static_cast<float>(n);
    JPH::Vec3 capsule = previous + (target - previous) * u;
    // MoveKinematic sets the velocity that reaches the point within this step, so it has to run
    // before each StepPhysicsFixed.
    if (ValidBody(s.playerBody))
      bodies.MoveKinematic(player, JPH::RVec3(capsule), JPH::Quat::sIdentity(), cPhysicsStep);
    if (gHold.held >= 0 && ValidBody(s.props[gHold.held].body))
      HoldSpring(JPH::BodyID(s.props[gHold.held].body), u, std::max(s.props[gHold.held].mass, 0.001f));
    // Marks age in simulated time, so a slowed long frame does not use them up early.
    for (ThrownSlot& slot : s.thrown)
      if (slot.secondsLeft > 0.0f) slot.secondsLeft -= cPhysicsStep;
    StepPhysicsFixed();
    // Must follow the step, which rebuilds the trigger list; the new velocities take effect in the
    // next substep.
    if (!s.triggerList.empty()) PushProps(capsule, walk);
  }
  // A frame without substeps keeps the old position, so its movement is spread over the next frame
  // that has some.
  if (n > 0) s.prevPlayerTarget[0] = x, s.prevPlayerTarget[1] = cPlayerCentreY, s.prevPlayerTarget[2] = z;
  RestoreLayers(x, z);
}

// Runs before StepPhysics, whose substeps follow the target set here. With an empty hand only a
// grab counts; otherwise letting go is checked first, then a throw, then wheel, rotation and break
// distance.
void UpdateHold(float dt, Vec3 eyePos, float yaw, float pitch, const HoldInput& input) {
  if (!PhysicsSystemInternal()) return;
  PhysicsGameState& s = PhysicsState();
  JPH::Vec3 eye = ToJolt(eyePos);
  JPH::Quat cam = CameraRotation(yaw, pitch);
  JPH::Vec3 f = ViewDirection(yaw, pitch);
  if (gHold.held < 0) {
    if (input.grab) PickUp(eye, cam, f);
    return;
  }
  DynamicProp& prop = s.props[gHold.held];
  if (!input.hold) {
    ReleaseHeld(true);
    return;
  }
  if (input.throwPressed) {
    // A 2 kg prop leaves at 5 m/s; anything under about 0.83 kg reaches the 12 m/s cap.
    float speed = std::min(10.0f / std::max(prop.mass, 0.001f), 12.0f);
    uint32_t body = prop.body;
    // Release first: it restores the real mass and empties the hand, without which the throw's
    // impact would be silent. No clamping, as the velocity is overwritten below.
    ReleaseHeld(false);
    // Four slots used in turn, so a fifth throw overwrites the oldest mark. The mark lasts 2 s.
    s.thrown[gHold.throwCounter % 4] = ThrownSlot{body, 2.0f};
    ++gHold.throwCounter;
    if (ValidBody(body)) Bodies().SetLinearAndAngularVelocity(JPH::BodyID(body), f * speed, JPH::Vec3::sZero());
    return;
  }
  gHold.holdDistance = std::clamp(gHold.holdDistance + input.wheel * 0.1f, 1.0f, 2.0f);
  if (input.rotate) {
    // Multiplied on the left of a camera-relative rotation, both turns go about the camera's axes,
    // whatever way the prop is facing.
    JPH::Quat ry = JPH::Quat::sRotation(JPH::Vec3::sAxisY(), -0.00704f * input.dx);
    JPH::Quat rx = JPH::Quat::sRotation(JPH::Vec3::sAxisX(), -0.00704f * input.dy);
    gHold.holdRotation = (ry * rx * gHold.holdRotation).Normalized();
  }
  if (ValidBody(prop.body)) {
    JPH::Vec3 com = JPH::Vec3(Bodies().GetCenterOfMassPosition(JPH::BodyID(prop.body)));
    // A prop stuck behind something is dropped here once the player walks too far from it.
    if ((com - eye).Length() > gHold.breakDistance) {
      ReleaseHeld(true);
      return;
    }
  }
  JPH::Vec3 old = gHold.target;
  ComputeHoldTarget(eye, cam);
  gHold.previousTarget = old;
  // Feeds the spring's damping so the prop keeps up with a moving view: 0.05 m in 0.02 s gives 2.5
  // m/s. The floor on dt avoids dividing by zero.
  gHold.targetVelocity = ClampLength((gHold.target - old) / std::max(dt, 1e-4f), 10.0f);
}

// Undoes PickUp's mass and gravity changes; `clamp` also limits the prop to 3 m/s and 3 rad/s, so
// a quick turn of the view is not a free throw. The layer stays Held until RestoreLayers or
// PutBack changes it.
void ReleaseHeld(bool clamp) {
  if (gHold.held < 0) return;
  PhysicsGameState& s = PhysicsState();
  uint32_t body = gHold.held < static_cast<int32_t>(s.props.size()) ? s.props[gHold.held].body : cNoBody;
  if (PhysicsSystemInternal() && ValidBody(body)) {
    JPH::BodyID id(body);
    {
      // Scoped so the lock is gone before the body interface calls below lock the same body.
      JPH::BodyLockWrite lock(PhysicsSystemInternal()->GetBodyLockInterface(), id);
      if (lock.Succeeded() && lock.GetBody().IsDynamic()) {
        JPH::MotionProperties* mp = lock.GetBody().GetMotionProperties();
        mp->SetInverseMass(gHold.savedInvMass);
        mp->SetInverseInertia(gHold.savedInvInertia, gHold.savedInertiaRotation);
      }
    }
    JPH::BodyInterface& bodies = Bodies();
    bodies.SetGravityFactor(id, 1.0f);
    if (clamp) {
      bodies.SetLinearAndAngularVelocity(id, ClampLength(bodies.GetLinearVelocity(id), 3.0f),
                                         ClampLength(bodies.GetAngularVelocity(id), 3.0f));
    }
  }
  gHold.held = -1;
  gHold.carryFactor = 1.0f;
}

void DropHeldProp() { ReleaseHeld(true); }
bool IsHolding() { return gHold.held >= 0; }
int32_t HeldPropIndex() { return gHold.held; }
bool IsHoldingAnd(bool flag) { return IsHolding() && flag; }
float CarrySpeedFactor() { return gHold.carryFactor; }
// A release leaves the distances and the target at their last values; only the held index and the
// carry factor are reset.
float HoldDistance() { return gHold.holdDistance; }
float HoldBreakDistance() { return gHold.breakDistance; }
Vec3 HoldTarget() { return {gHold.target.GetX(), gHold.target.GetY(), gHold.target.GetZ()}; }

// Kind 1 is a prop and 3 is whatever else was hit; without a world or a hit the default PickHit is
// returned.
PickHit PickRay(Vec3 eyePos, float yaw, float pitch, float length) {
  PickHit out;
  if (!PhysicsSystemInternal()) return out;
  JPH::Vec3 eye = ToJolt(eyePos);
  JPH::Vec3 f = ViewDirection(yaw, pitch);
  JPH::RRayCast ray{JPH::RVec3(eye), f * length};
  JPH::RayCastResult hit;
  if (!PhysicsSystemInternal()->GetNarrowPhaseQuery().CastRay(ray, hit, {}, PickLayerFilter(), {})) return out;
  out.distance = length * hit.mFraction;
  JPH::Vec3 p = eye + f * out.distance;
  out.x = p.GetX(), out.y = p.GetY(), out.z = p.GetZ();
  uint64_t user = Bodies().GetUserData(hit.mBodyID);
  if ((user >> 32) == 1) {
    out.kind = 1;
    out.prop = static_cast<int32_t>(user & 0xFFFFFFFFu);
  } else {
    out.kind = 3;
  }
  return out;
}

// Reading clears the pending impact, so each one is delivered once. Without a valid one the
// default event is returned.
ImpactEvent TakeImpact() {
  PhysicsGameState& s = PhysicsState();
  PendingImpact p = s.pendingImpact;
  s.pendingImpact = PendingImpact{};
  s.pendingImpact.prop = -1;
  ImpactEvent e;
  if (p.prop < 0 || p.prop >= DynamicPropCount()) return e;
  e.prop = p.prop;
  e.x = p.x, e.y = p.y, e.z = p.z;
  e.mass = s.props[p.prop].mass;
  e.speed = p.speed;
  e.thrown = p.thrown;
  return e;
}

namespace {
// One prop back at its start pose, at rest, on the prop layer, in the world.
void PutBack(DynamicProp& prop) {
  if (!ValidBody(prop.body)) return;
  JPH::BodyInterface& bodies = Bodies();
  JPH::BodyID id(prop.body);
  // The start pose was stored after AddPropBody's lifting, so the prop does not overlap its
  // furniture again. Waking waits until the end because a parked body is not in the world yet.
  bodies.SetPositionAndRotation(id, JPH::RVec3(prop.startX, prop.startY, prop.startZ),
                                JPH::Quat(prop.startQx, prop.startQy, prop.startQz, prop.startQw),
                                JPH::EActivation::DontActivate);
  bodies.SetLinearAndAngularVelocity(id, JPH::Vec3::sZero(), JPH::Vec3::sZero());
  if (prop.layerSwitched) {
    bodies.SetObjectLayer(id, cLayerProp);
    prop.layerSwitched = 0;
  }
  if (bodies.IsAdded(id))
    bodies.ActivateBody(id);
  else
    bodies.AddBody(id, JPH::EActivation::Activate);
}
}  // namespace

void ResetDynamicProps() {
  if (!PhysicsSystemInternal()) return;
  PhysicsGameState& s = PhysicsState();
  s.pendingImpact = PendingImpact{};
  for (ThrownSlot& slot : s.thrown) slot.secondsLeft = 0.0f;
  // Must come before PutBack, which restores neither mass nor gravity.
  ReleaseHeld(true);
  for (DynamicProp& prop : s.props) PutBack(prop);
}

void ParkProp(int32_t i) {
  if (!PhysicsSystemInternal() || i < 0 || i >= DynamicPropCount()) return;
  DynamicProp& prop = PhysicsState().props[i];
  if (!ValidBody(prop.body)) return;
  JPH::BodyInterface& bodies = Bodies();
  JPH::BodyID id(prop.body);
  if (!bodies.IsAdded(id)) return;
  // Release while the body is still in the world, so it does not come back lightened and
  // weightless.
  if (gHold.held == i) ReleaseHeld(true);
  bodies.SetPositionAndRotation(id, JPH::RVec3(0.0f, -100.0f, 0.0f), JPH::Quat::sIdentity(),
                                JPH::EActivation::DontActivate);
  // Removal does not destroy the body: its id stays valid and PutBack can add it again.
  bodies.RemoveBody(id);
}

// The prop returns to its start pose, not to where it was parked from; one still in the world is
// left alone.
void RestoreProp(int32_t i) {
  if (!PhysicsSystemInternal() || i < 0 || i >= DynamicPropCount()) return;
  DynamicProp& prop = PhysicsState().props[i];
  if (!ValidBody(prop.body) || Bodies().IsAdded(JPH::BodyID(prop.body))) return;
  PutBack(prop);
}

bool IsPropParked(int32_t i) {
  if (!PhysicsSystemInternal() || i < 0 || i >= DynamicPropCount()) return false;
  const DynamicProp& prop = PhysicsState().props[i];
  return ValidBody(prop.body) && !Bodies().IsAdded(JPH::BodyID(prop.body));
}

void GetPropPose(int32_t i, float* x, float* y, float* z, float rotation[9]) {
  *x = *y = *z = 0.0f;
  // Elements 0, 4 and 8 form the diagonal, so a failed lookup yields the identity at the origin.
  for (int k = 0; k < 9; ++k) rotation[k] = (k % 4 == 0) ? 1.0f : 0.0f;
  if (!PhysicsSystemInternal() || i < 0 || i >= DynamicPropCount()) return;
  const DynamicProp& prop = PhysicsState().props[i];
  if (!ValidBody(prop.body)) return;
  JPH::RVec3 p;
  JPH::Quat q;
  Bodies().GetPositionAndRotation(JPH::BodyID(prop.body), p, q);
  *x = p.GetX(), *y = p.GetY(), *z = p.GetZ();
  JPH::Mat44 m = JPH::Mat44::sRotation(q);
  // Written row by row: the element in row 1, column 2 goes to index 5.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) rotation[r * 3 + c] = m(r, c);
}

int32_t DynamicPropCount() { return static_cast<int32_t>(PhysicsState().props.size()); }
// Unlike the functions above it does not check the index: i must lie in 0 to DynamicPropCount() -
// 1.
int32_t DynamicPropInstance(int32_t i) { return PhysicsState().props[i].instance; }
