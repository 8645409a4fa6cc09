// Fuzzes the skin parser with any byte string. An accepted skin must keep the invariants the rest
// of the figure relies on, and a few frames of every mode run on it: a crawl over a floor, the
// lean, the skinning of every part and the lighting proxy.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "creature/creature.h"

namespace {

RayHit& Floor(RayHit& out, Vec3 o, Vec3 d, float maxDistance) {
  out = RayHit{};
  out.distance = maxDistance;
  if (d.y < -1e-6f) {
    const float t = -o.y / d.y;
    if (t >= 0 && t < maxDistance) {
      out.hit = 1;
      out.distance = t;
      out.point = {o.x + d.x * t, 0, o.z + d.z * t};
      out.normal = {0, 1, 0};
    }
  }
  return out;
}
bool Walkable(float x, float z) { return x > 0.5f && z > 0.5f && x < 3.5f && z < 3.5f; }
void Sound(Vec3, bool, float, float) {}

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  creature::state = CreatureState{};
  creature::limbChains.clear();
  if (!LoadCreatureSkinFromBytes(data, size)) {
    Check(creature::bones.empty() && creature::meshParts.empty());
    return 0;
  }
  const auto& bones = creature::bones;
  Check(bones.size() <= 256);
  for (size_t i = 0; i < bones.size(); ++i) Check(bones[i].parent < static_cast<int32_t>(i) && bones[i].parent >= -1);
  for (const CreatureMeshPart& p : GetCreatureMeshParts()) {
    Check(p.indices.size() % 3 == 0);
    for (uint32_t i : p.indices) Check(i < p.positions.size());
    for (uint8_t j : p.joints) Check(j < bones.size());
    Check(p.texels.size() == size_t(p.texWidth) * p.texHeight * 4);
  }
  std::vector<Vec3> positions, normals;
  PlaceCreature({2, 0, 2}, {0, 1, 0}, {1, 0, 0}, Walkable, 4, 4);
  for (int i = 0; i < 3; ++i) UpdateCreature(0.03f, {3, 1.6f, 3}, Floor, Sound);
  StartCreatureLean({2, 1.3f, 2}, {1, 0, 0});
  for (int i = 0; i < 2; ++i) UpdateCreature(0.03f, {3, 1.6f, 3}, nullptr, nullptr);
  for (size_t p = 0; p < GetCreatureMeshParts().size(); ++p) {
    SkinCreaturePart(static_cast<int32_t>(p), positions, normals);
    Check(positions.size() == GetCreatureMeshParts()[p].positions.size());
  }
  BuildCreatureProxyMesh(false, positions, nullptr);
  return 0;
}
