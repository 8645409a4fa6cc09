// Physics world internals for the house subsystem's own files (prop stepping, holding, picking)
// and its tests and benchmarks: the module state behind world.h's physics section and the pieces
// of the library it uses. Other subsystems use world.h only.
#pragma once

#include <Jolt/Jolt.h>

#include <Jolt/Physics/Collision/ObjectLayer.h>
#include <Jolt/Physics/Collision/Shape/Shape.h>
#include <Jolt/Physics/PhysicsSystem.h>

#include "world/world.h"

/// One live "thrown" mark: the body's first impact within `secondsLeft` counts as thrown.
struct ThrownSlot {
  uint32_t body = 0xFFFFFFFFu;
  float secondsLeft = 0.0f;
};

/// The strongest prop impact recorded since it was last taken (prop -1: none).
struct PendingImpact {
  int32_t prop = -1;
  float x = 0.0f, y = 0.0f, z = 0.0f;  ///< the prop's centre of mass at the impact (m)
  float speed = 0.0f;                  ///< m/s along the contact normal
  uint8_t thrown = 0;
};

/// The game state of the physics world that the stepping and holding code reads and writes.
struct PhysicsGameState {
  uint32_t playerBody = 0xFFFFFFFFu;
  float prevPlayerTarget[3] = {0.0f, 0.0f, 0.0f};
  uint8_t broadPhaseOptimised = 0;  ///< cleared by every AddStaticBox, set by the next step
  uint8_t playerPlaced = 0;
  float stepAccumulator = 0.0f;  ///< seconds
  std::vector<DynamicProp> props;
  std::vector<uint32_t> triggerList;  ///< props the player's capsule overlapped in the last step
  ThrownSlot thrown[4];
  PendingImpact pendingImpact;
};

/// The physics game state (valid with or without a world).
PhysicsGameState& PhysicsState();
/// The library's physics system, or nullptr without a world.
JPH::PhysicsSystem* PhysicsSystemInternal();
/// Object-layer filters for queries: Static and Prop only (spawn push-out), every layer but the
/// player (pick rays), Static only (hold-target rays).
const JPH::ObjectLayerFilter& SpawnLayerFilter();
const JPH::ObjectLayerFilter& PickLayerFilter();
const JPH::ObjectLayerFilter& StaticOnlyLayerFilter();
/// Box shape between two model-space corners (half extents at least 0.01 m), offset when the box
/// is not centred on the origin.
JPH::RefConst<JPH::Shape> MakeBoxShape(float minX, float minY, float minZ, float maxX, float maxY,
                                       float maxZ);
/// Creates a dynamic prop body from `shape`, lifts it out of what it was placed in and appends its
/// DynamicProp. Returns the prop index; -1 without a world.
int AddPropBody(int instance, const JPH::Shape* shape, float x, float y, float z, float yaw, float mass);
/// The impact rule for one prop body that hit something at `speed` (m/s along the normal): below
/// 1.25 m/s nothing; a live thrown mark of the body is consumed and makes it a thrown impact; it
/// replaces the pending impact when stronger than one of the same kind, or thrown over unthrown.
void ConsiderPropImpact(uint32_t body, int32_t prop, float x, float y, float z, float speed);
/// The collision table of the object layers (false for any layer above 4).
bool ObjectLayersCollide(uint16_t a, uint16_t b);
/// Whether an object layer is tested against broad-phase layer 0 (static) or 1 (moving).
bool ObjectLayerMeetsBroadPhase(uint16_t layer, uint8_t broadPhaseLayer);
/// The hold controller back to its start values, all but the throw counter (ShutdownPhysics).
void ResetHoldState();
