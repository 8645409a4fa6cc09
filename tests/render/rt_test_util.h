// CPU-side helpers shared by the probe scene tests and the BVH benchmark: a reference ray cast
// through the built trees (checked against brute force over the same triangles), and the
// house's models and placements gathered the way the start-up registers them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string_view>
#include <vector>

#include "render/render.h"
#include "world/world.h"

namespace rttest {

// ---- Ray casting ---------------------------------------------------------------------------------

struct Ray {
  float o[3], d[3];
};

constexpr float cNoHit = 1e30f;

// True when the ray meets the box before `tMax`; an empty box (min above max) is never met.
inline bool HitBox(const float* mn, const float* mx, const Ray& r, float tMax) {
  if (!(mn[0] <= mx[0])) return false;
  float t0 = 0, t1 = tMax;
  for (int k = 0; k < 3; ++k) {
    // A little slack: the box is built from p0 + edge, the triangle test uses p0 and edges.
    const float lo = mn[k] - 1e-4f, hi = mx[k] + 1e-4f;
    if (std::fabs(r.d[k]) < 1e-12f) {
      if (r.o[k] < lo || r.o[k] > hi) return false;
      continue;
    }
    float a = (lo - r.o[k]) / r.d[k], b = (hi - r.o[k]) / r.d[k];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  return true;
}

// Möller–Trumbore on the stored form (first vertex and two edges): the hit distance in units of
// the ray's direction, or cNoHit.
inline float HitTriangle(const rt::RtTriangle& t, const Ray& r) {
  const float* e1 = t.edge1;
  const float* e2 = t.edge2;
  const float p[3] = {r.d[1] * e2[2] - r.d[2] * e2[1], r.d[2] * e2[0] - r.d[0] * e2[2],
                      r.d[0] * e2[1] - r.d[1] * e2[0]};
  const float det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
  if (std::fabs(det) < 1e-12f) return cNoHit;
  const float inv = 1.0f / det;
  const float s[3] = {r.o[0] - t.p0[0], r.o[1] - t.p0[1], r.o[2] - t.p0[2]};
  const float u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) * inv;
  if (u < 0 || u > 1) return cNoHit;
  const float q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
  const float v = (r.d[0] * q[0] + r.d[1] * q[1] + r.d[2] * q[2]) * inv;
  if (v < 0 || u + v > 1) return cNoHit;
  const float tt = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) * inv;
  return tt > 1e-5f ? tt : cNoHit;
}

// The nearest hit below `best` in the bottom-level tree rooted at node `root`, else `best`.
inline float TraceMesh(const rt::RtScene& scene, uint32_t root, const Ray& r, float best) {
  std::vector<uint32_t> stack = {root};
  while (!stack.empty()) {
    const rt::BvhNode& n = scene.nodes[stack.back()];
    stack.pop_back();
    if (!HitBox(n.min, n.max, r, best)) continue;
    if (n.count > 0) {
      for (int32_t k = 0; k < n.count; ++k) best = std::min(best, HitTriangle(scene.triangles[size_t(n.left + k)], r));
    } else {
      stack.push_back(uint32_t(n.left));
      stack.push_back(uint32_t(n.left + 1));
    }
  }
  return best;
}

// The nearest hit in one mesh's tree, or cNoHit.
inline float TraceMesh(const rt::RtScene& scene, const rt::RtMesh& mesh, const Ray& r) {
  return TraceMesh(scene, mesh.nodeOffset, r, cNoHit);
}

// The nearest hit through both levels: the top-level tree `top` (its inner nodes name children
// from `base` on, as in the shared node buffer) over `insts`. Each instance's mesh is found by its
// root node, so a root that names no mesh's root counts as a miss; with a linear map t is the same
// in both spaces.
inline float TraceInstances(const rt::RtScene& scene, const std::vector<rt::BvhNode>& top, uint32_t base,
                            const std::vector<rt::RtInstance>& insts, const Ray& r) {
  float best = cNoHit;
  std::vector<uint32_t> stack = {0};
  while (!stack.empty()) {
    const rt::BvhNode& n = top[stack.back()];
    stack.pop_back();
    if (!HitBox(n.min, n.max, r, best)) continue;
    if (n.count == 0) {
      stack.push_back(uint32_t(n.left) - base);
      stack.push_back(uint32_t(n.left) - base + 1);
      continue;
    }
    for (int32_t k = 0; k < n.count; ++k) {
      const rt::RtInstance& in = insts[size_t(n.left + k)];
      Ray local;
      for (int i = 0; i < 3; ++i) {
        const float* w = in.worldToObject[i];
        local.o[i] = w[0] * r.o[0] + w[1] * r.o[1] + w[2] * r.o[2] + w[3];
        local.d[i] = w[0] * r.d[0] + w[1] * r.d[1] + w[2] * r.d[2];
      }
      for (const rt::RtMesh& m : scene.meshes) {
        if (m.nodeOffset == in.rootNode) best = std::min(best, TraceMesh(scene, m, local));
      }
    }
  }
  return best;
}

// A mesh's triangle taken into the world by a placement, for brute force in world space.
inline rt::RtTriangle ToWorld(const rt::RtTriangle& t, const rt::RtMeshInstance& p) {
  rt::RtTriangle w = t;
  for (int i = 0; i < 3; ++i) {
    const float* R = p.rotation + i * 3;
    w.p0[i] = R[0] * t.p0[0] + R[1] * t.p0[1] + R[2] * t.p0[2] + p.translation[i];
    w.edge1[i] = R[0] * t.edge1[0] + R[1] * t.edge1[1] + R[2] * t.edge1[2];
    w.edge2[i] = R[0] * t.edge2[0] + R[1] * t.edge2[1] + R[2] * t.edge2[2];
  }
  return w;
}

// ---- The house's probe scene ---------------------------------------------------------------------

// Rotation about y by `yaw` rad, rows as in RtMeshInstance.
inline void YawRows(float yaw, float rows[9]) {
  const float c = std::cos(yaw), s = std::sin(yaw);
  const float r[9] = {c, 0, s, 0, 1, 0, -s, 0, c};
  std::memcpy(rows, r, sizeof(r));
}

// Every model of the model cache with a part that has both vertices and indices, built into
// `scene` as one mesh; `textureOf(submesh)` gives each part's texture. The mesh of each model.
template <typename TextureOf>
std::map<const Model*, uint32_t> BuildModelMeshes(rt::RtScene& scene, TextureOf textureOf) {
  std::map<const Model*, uint32_t> meshOf;
  for (auto& [name, model] : GetModelCache()) {
    std::vector<rt::ProbeSubmesh> subs;
    for (size_t i = 0; i < model.submeshes.size(); ++i) {
      const Submesh& sm = model.submeshes[i];
      if (sm.vertices.empty() || sm.indices.empty()) continue;
      rt::ProbeSubmesh s;
      s.vertices = &sm.vertices[0].px;
      s.vertexCount = uint32_t(sm.vertices.size());
      s.indices = sm.indices.data();
      s.indexCount = uint32_t(sm.indices.size());
      s.texture = textureOf(sm);
      s.flags = rt::ProbeSubmeshFlags(name, int(i));
      subs.push_back(s);
    }
    if (!subs.empty()) meshOf[&model] = rt::BuildMeshBvh(scene, subs.data(), int32_t(subs.size()));
  }
  return meshOf;
}

// The placements of the house's live instances of registered models, split as the start-up
// splits them: the moving ones (movable, matrix-placed, emissive, the slot flap) to `dynamics`,
// the rest, merged into the static mesh, to `statics`.
inline void SplitHousePlacements(const std::map<const Model*, uint32_t>& meshOf,
                                 std::vector<rt::RtMeshInstance>* statics,
                                 std::vector<rt::RtMeshInstance>* dynamics) {
  const int64_t flap = SlotFlapInstance();
  for (size_t i = 0; i < InstanceList().size(); ++i) {
    const Instance& in = InstanceList()[i];
    const auto found = meshOf.find(in.model);
    if (in.deleted || found == meshOf.end()) continue;
    rt::RtMeshInstance p;
    p.meshId = found->second;
    if (in.useMatrix) {
      std::memcpy(p.rotation, in.rotation.data(), sizeof(p.rotation));
    } else {
      YawRows(in.yaw, p.rotation);
    }
    p.translation[0] = in.x;
    p.translation[1] = in.y;
    p.translation[2] = in.z;
    p.flags = in.emissive ? 1u : 0u;
    const bool moving = in.movable || in.useMatrix || in.emissive || int64_t(i) == flap;
    (moving ? dynamics : statics)->push_back(p);
  }
}

}  // namespace rttest
