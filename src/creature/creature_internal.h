// Vector helpers and shared constants of the creature's own files.
#pragma once

#include <cmath>
#include <cstring>

#include "creature/creature.h"

namespace creature {

/// Counts skin loads (from 1), so per-skeleton caches know when to gather again.
extern uint32_t skinGeneration;

inline Vec3 V(float x, float y, float z) { return Vec3{x, y, z}; }
inline Vec3 Add(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 Sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 Mul(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
/// Unit vector; (0, 1, 0) for a vector not longer than 1e-8, so no zero vector is ever divided.
inline Vec3 Normalise(Vec3 a) {
  const float l = Length(a);
  if (!(l > 1e-8f)) return {0, 1, 0};
  return Mul(a, 1.0f / l);
}
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
/// Row k of a row-major 3x3 frame.
inline Vec3 Row(const float* m, int k) { return {m[3 * k], m[3 * k + 1], m[3 * k + 2]}; }
inline void SetRow(float* m, int k, Vec3 v) {
  m[3 * k] = v.x;
  m[3 * k + 1] = v.y;
  m[3 * k + 2] = v.z;
}
/// Side axis S = U x F of the current body.
inline Vec3 BodySide() { return Cross(state.bodyUp, state.bodyForward); }
/// A vector given in body axes (x along S, y along F, z along U).
inline Vec3 FromBody(Vec3 v) {
  return Add(Add(Mul(BodySide(), v.x), Mul(state.bodyForward, v.y)), Mul(state.bodyUp, v.z));
}
/// Smooths x toward t at rate k over dt.
inline void Smooth(float& x, float t, float k, float dt) { x += (t - x) * (1.0f - std::exp(-k * dt)); }
/// The turn by angle about a unit axis.
inline Quat AxisAngle(Vec3 axis, float angle) {
  const float s = std::sin(angle * 0.5f);
  return {std::cos(angle * 0.5f), axis.x * s, axis.y * s, axis.z * s};
}
inline bool StartsWith(const std::string& s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}
/// Index of the first bone named exactly `name`, -1 when none.
int32_t FindBone(const char* name);
/// Turns a bone about its own head by q, then updates its descendants.
void TurnBone(int32_t bone, Quat q);
/// The world direction the model's +z takes when carried by the bone.
Vec3 BoneFacing(int32_t bone);
/// The moving mode's body motion: lunge and chase.
void RunLunge(float dt, Vec3 target);
void RunChase(float dt, Vec3 target, SceneRayCastFn rayCast);
/// The limbs' stepping pass of the moving mode.
void StepLimbs(float dt, SceneRayCastFn rayCast, CrawlSoundFn crawlSound);
/// The limb pass at the end of the pose solver.
void SolveLimbs(Vec3 target);

}  // namespace creature
