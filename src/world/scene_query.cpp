// Walk blockers and occluders, the furniture footprints that fill them, and the three queries
// other subsystems reach through callbacks: the walk test, the scene ray and the occluder count.
// None of them touches the physics world; each is one pass over a few hundred boxes.
#include <algorithm>
#include <cmath>

#include "world/house_internal.h"
#include "world/world.h"

namespace {

// Body radius of a walker (the player's capsule, the visitor's crawl).
constexpr float cBodyRadius = 0.28f;
// A blocker stops a walker only where its top is more than this above the feet.
constexpr float cStepHeight = 0.3f;
// Door leaves keep walkers this far away (squared: 0.1156).
constexpr float cDoorClearanceSq = 0.34f * 0.34f;
// The walkable interior: the walk grid 0..23.2 x 0..20.3 less the body radius.
constexpr float cInteriorMinX = 0.28f, cInteriorMaxX = 22.92f;
constexpr float cInteriorMinZ = 0.28f, cInteriorMaxZ = 20.02f;

struct BoxLists {
  std::vector<BlockerBox> blockers;
  std::vector<OccluderBox> occluders;
};
BoxLists gBoxes;

bool StrictlyInside(const OccluderBox& b, const Vec3& p) {
  return p.x > b.minX && p.x < b.maxX && p.y > b.minY && p.y < b.maxY && p.z > b.minZ && p.z < b.maxZ;
}

float Axis(const Vec3& v, int k) { return k == 0 ? v.x : (k == 1 ? v.y : v.z); }
float BoxMin(const OccluderBox& b, int k) { return k == 0 ? b.minX : (k == 1 ? b.minY : b.minZ); }
float BoxMax(const OccluderBox& b, int k) { return k == 0 ? b.maxX : (k == 1 ? b.maxY : b.maxZ); }

// Highest model-space surface straight above or below (cx, cz), or the model's top when no
// triangle covers that point.
float SurfaceHeight(const Model& model, float cx, float cz) {
  float best = -1e9f;
  for (const Submesh& sm : model.submeshes) {
    const size_t vertexCount = sm.vertices.size();
    for (size_t t = 0; t + 2 < sm.indices.size(); t += 3) {
      const uint32_t i0 = sm.indices[t], i1 = sm.indices[t + 1], i2 = sm.indices[t + 2];
      if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) continue;
      const ModelVertex& a = sm.vertices[i0];
      const ModelVertex& b = sm.vertices[i1];
      const ModelVertex& c = sm.vertices[i2];
      const float area2 = (b.px - a.px) * (c.pz - a.pz) - (c.px - a.px) * (b.pz - a.pz);
      if (std::fabs(area2) < 1e-9f) continue;
      const float wa = ((b.px - cx) * (c.pz - cz) - (c.px - cx) * (b.pz - cz)) / area2;
      const float wb = ((c.px - cx) * (a.pz - cz) - (a.px - cx) * (c.pz - cz)) / area2;
      const float wc = ((a.px - cx) * (b.pz - cz) - (b.px - cx) * (a.pz - cz)) / area2;
      if (wa < 0.0f || wb < 0.0f || wc < 0.0f) continue;
      best = std::max(best, wa * a.py + wb * b.py + wc * c.py);
    }
  }
  if (model.submeshes.empty() || !(best > -1e8f)) return model.maxY;
  return best;
}

}  // namespace

namespace house {
void PushBlocker(const BlockerBox& box) { gBoxes.blockers.push_back(box); }
void PushOccluder(const OccluderBox& box) { gBoxes.occluders.push_back(box); }
void ClearSceneBoxes() { gBoxes = BoxLists{}; }
}  // namespace house

const std::vector<BlockerBox>& BlockerBoxes() { return gBoxes.blockers; }
const std::vector<OccluderBox>& OccluderBoxes() { return gBoxes.occluders; }

void AddPropCollision(const Model& model, float x, float y, float z, float yaw) {
  const float c = std::cos(yaw), s = std::sin(yaw);
  // The footprint is shrunk a little so that furniture standing side by side does not close the
  // gap between them for walkers.
  const float lx[2] = {model.minX + 0.05f, model.maxX - 0.05f};
  const float lz[2] = {model.minZ + 0.05f, model.maxZ - 0.05f};
  float minX = 1e9f, minZ = 1e9f, maxX = -1e9f, maxZ = -1e9f;
  for (float px : lx) {
    for (float pz : lz) {
      const float wx = x + px * c + pz * s;
      const float wz = z - px * s + pz * c;
      minX = std::min(minX, wx);
      maxX = std::max(maxX, wx);
      minZ = std::min(minZ, wz);
      maxZ = std::max(maxZ, wz);
    }
  }
  const float cx = (model.minX + model.maxX) * 0.5f, cz = (model.minZ + model.maxZ) * 0.5f;
  const float top = y + SurfaceHeight(model, cx, cz);
  gBoxes.blockers.push_back({minX, minZ, maxX, maxZ, top});
  gBoxes.occluders.push_back({minX, y + model.minY, minZ, maxX, y + model.maxY, maxZ});
  // The physics box regains the full turned bounds the footprint gave up.
  const float m = 0.05f * (std::fabs(c) + std::fabs(s));
  AddStaticBox(minX - m, y + model.minY, minZ - m, maxX + m, y + model.maxY, maxZ + m);
}

bool IsBlocked(float x, float z, float footY) {
  if (x < cInteriorMinX || z < cInteriorMinZ || x > cInteriorMaxX || z > cInteriorMaxZ) return true;
  for (const BlockerBox& b : gBoxes.blockers) {
    if (b.top > footY + cStepHeight && b.minX - cBodyRadius < x && x < b.maxX + cBodyRadius &&
        b.minZ - cBodyRadius < z && z < b.maxZ + cBodyRadius)
      return true;
  }
  for (const Door& d : DoorList()) {
    // The leaf runs 1 m from the hinge along (-cos a, sin a).
    const float ux = -std::cos(d.angle), uz = std::sin(d.angle);
    const float t = std::clamp((x - d.hingeX) * ux + (z - d.hingeZ) * uz, 0.0f, 1.0f);
    const float dx = x - (d.hingeX + ux * t), dz = z - (d.hingeZ + uz * t);
    if (dx * dx + dz * dz < cDoorClearanceSq) return true;
  }
  return false;
}

bool IsWalkable(float x, float z) { return !IsBlocked(x, z, 0.0f); }

RayHit& SceneRayCast(RayHit& out, Vec3 o, Vec3 d, float maxDistance) {
  out = RayHit{};
  float best = maxDistance;
  auto take = [&](float t, Vec3 n) {
    out.hit = 1;
    out.point = {o.x + d.x * t, o.y + d.y * t, o.z + d.z * t};
    out.normal = n;
    best = t;
  };
  if (d.y < -1e-6f) {
    const float t = -o.y / d.y;
    if (t >= 0.0f && t < best) take(t, {0, 1, 0});
  }
  if (d.y > 1e-6f) {
    const float t = (3.0f - o.y) / d.y;
    if (t >= 0.0f && t < best) take(t, {0, -1, 0});
  }
  for (const OccluderBox& b : gBoxes.occluders) {
    if (StrictlyInside(b, o)) continue;
    float tMin = -1e9f, tMax = 1e9f;
    int enterAxis = -1;
    float enterSign = 0.0f;
    bool parallelMiss = false;
    for (int k = 0; k < 3; ++k) {
      const float dk = Axis(d, k), ok = Axis(o, k);
      const float lo = BoxMin(b, k), hi = BoxMax(b, k);
      if (std::fabs(dk) < 1e-9f) {
        if (ok < lo || ok > hi) {
          parallelMiss = true;
          break;
        }
        continue;
      }
      const float t1 = (lo - ok) / dk, t2 = (hi - ok) / dk;
      const float near = std::min(t1, t2);
      if (near > tMin) {
        tMin = near;
        enterAxis = k;
        enterSign = t2 < t1 ? 1.0f : -1.0f;
      }
      tMax = std::min(tMax, std::max(t1, t2));
    }
    if (parallelMiss || enterAxis < 0 || tMin > tMax || tMin < 0.0f || tMin >= best) continue;
    Vec3 n{0, 0, 0};
    (enterAxis == 0 ? n.x : (enterAxis == 1 ? n.y : n.z)) = enterSign;
    take(tMin, n);
  }
  out.distance = best;
  return out;
}

int32_t CountOccluders(Vec3 listener, Vec3 source, ma_sound* sound, float dt) {
  const Vec3 r{source.x - listener.x, source.y - listener.y, source.z - listener.z};
  int32_t count = 0;
  for (const OccluderBox& b : gBoxes.occluders) {
    // A box around either end is the room that end stands in, not something between them.
    if (StrictlyInside(b, listener) || StrictlyInside(b, source)) continue;
    float enter = 0.0f, exit = 1.0f;
    bool missed = false;
    for (int k = 0; k < 3 && !missed; ++k) {
      const float rk = Axis(r, k), lk = Axis(listener, k);
      const float lo = BoxMin(b, k), hi = BoxMax(b, k);
      if (std::fabs(rk) < 1e-7f) {
        missed = lk < lo || lk > hi;
        continue;
      }
      const float t1 = (lo - lk) / rk, t2 = (hi - lk) / rk;
      enter = std::max(enter, std::min(t1, t2));
      exit = std::min(exit, std::max(t1, t2));
      missed = enter > exit;
    }
    if (!missed) ++count;
  }
  return count;
}
