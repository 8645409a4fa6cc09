// Shared fixtures of the creature tests: a skin file writer for small hand-made skeletons, the
// generated skin, a reset of the module state, and a walled test room with its ray cast and walk
// test.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "creature/creature.h"

namespace ctest {

/// Builds a skin file in memory, field by field, so a test can write exactly the fault it needs.
struct SkinWriter {
  std::vector<uint8_t> bytes;
  void Raw(const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    bytes.insert(bytes.end(), b, b + n);
  }
  void U16(uint16_t v) { Raw(&v, 2); }
  void U32(uint32_t v) { Raw(&v, 4); }
  void F32(float v) { Raw(&v, 4); }
  void Magic() { Raw("SKN1", 4); }
  /// A bone along +y from head to tail with the identity frame.
  void Bone(const char* name, int32_t parent, Vec3 head, Vec3 tail) {
    char n[32] = {};
    std::strncpy(n, name, 32);
    Raw(n, 32);
    U32(static_cast<uint32_t>(parent));
    for (float f : {head.x, head.y, head.z, tail.x, tail.y, tail.z}) F32(f);
    for (float f : {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f}) F32(f);
  }
  void Texture(uint16_t w, uint16_t h) {
    U16(w);
    U16(h);
    bytes.resize(bytes.size() + size_t(w) * h * 4, 0x80);
  }
  void Vertex(Vec3 p, uint8_t joint, float weight = 1) {
    for (float f : {p.x, p.y, p.z, 0.f, 0.f, 1.f, 0.f, 0.f}) F32(f);
    const uint8_t j[4] = {joint, 0, 0, 0};
    Raw(j, 4);
    for (float f : {weight, 0.f, 0.f, 0.f}) F32(f);
  }
};

/// Skeleton and one part: n bones named as given, a chain up +y, each 0.5 m; a triangle on bone 0.
inline std::vector<uint8_t> SmallSkin(const std::vector<const char*>& names) {
  SkinWriter w;
  w.Magic();
  w.U32(static_cast<uint32_t>(names.size()));
  for (size_t i = 0; i < names.size(); ++i)
    w.Bone(names[i], static_cast<int32_t>(i) - 1, {0, 0.5f * i, 0}, {0, 0.5f * (i + 1), 0});
  w.U32(1);
  w.Texture(2, 2);
  w.U32(3);
  for (int k = 0; k < 3; ++k) w.Vertex({0.1f * k, 0.1f, 0}, 0);
  w.U32(3);
  for (uint32_t k = 0; k < 3; ++k) w.U32(k);
  return w.bytes;
}

inline bool LoadBytes(const std::vector<uint8_t>& b) { return LoadCreatureSkinFromBytes(b.data(), b.size()); }

inline std::string GeneratedSkinPath() { return std::string(QM_RUNTIME_DIR) + "/assets/tall_man.skn"; }

/// Back to the program's starting state (the generator is left running, as in the game).
inline void ResetCreature() {
  creature::state = CreatureState{};
  creature::limbChains.clear();
  creature::chasePath.clear();
}

/// A room 6 m x 5 m (x from 0, z from 0), 3 m high, with four walls.
constexpr float cRoomW = 6, cRoomD = 5, cRoomH = 3;

inline RayHit& RoomRayCast(RayHit& out, Vec3 o, Vec3 d, float maxDistance) {
  out = RayHit{};
  out.distance = maxDistance;
  struct Plane { int axis; float at; float sign; };
  const Plane planes[6] = {{1, 0, 1}, {1, cRoomH, -1}, {0, 0, 1}, {0, cRoomW, -1}, {2, 0, 1}, {2, cRoomD, -1}};
  for (const Plane& p : planes) {
    const float oc = p.axis == 0 ? o.x : (p.axis == 1 ? o.y : o.z);
    const float dc = p.axis == 0 ? d.x : (p.axis == 1 ? d.y : d.z);
    if (dc * p.sign >= -1e-6f) continue;  // moving away from or along the plane
    const float t = (p.at - oc) / dc;
    if (t < 0 || t >= out.distance) continue;
    out.hit = 1;
    out.distance = t;
    out.point = {o.x + d.x * t, o.y + d.y * t, o.z + d.z * t};
    out.normal = {p.axis == 0 ? p.sign : 0, p.axis == 1 ? p.sign : 0, p.axis == 2 ? p.sign : 0};
  }
  return out;
}

inline bool RoomWalkable(float x, float z) { return x > 0.3f && x < cRoomW - 0.3f && z > 0.3f && z < cRoomD - 0.3f; }

inline bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline float Len(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
inline float DotV(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 SubV(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

inline uint64_t Fnv(const void* data, size_t n, uint64_t h = 1469598103934665603ull) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

}  // namespace ctest
