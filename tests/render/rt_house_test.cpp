// The probe scene of the built house: every model registered, the static placements merged, the
// moving ones placed through the top-level tree, and rays through both levels compared hit for
// hit with brute force over the same triangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "platform/platform.h"
#include "render/render.h"
#include "world/world.h"

namespace {

constexpr float cNoHit = 1e30f;

struct Ray {
  float o[3], d[3];
};

bool HitBox(const float* mn, const float* mx, const Ray& r, float tMax) {
  if (!(mn[0] <= mx[0])) return false;
  float t0 = 0, t1 = tMax;
  for (int k = 0; k < 3; ++k) {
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

float HitTriangle(const rt::RtTriangle& t, const Ray& r) {
  const float* e1 = t.edge1;
  const float* e2 = t.edge2;
  const float p[3] = {r.d[1] * e2[2] - r.d[2] * e2[1], r.d[2] * e2[0] - r.d[0] * e2[2], r.d[0] * e2[1] - r.d[1] * e2[0]};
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

float TraceMesh(const rt::RtScene& scene, uint32_t root, const Ray& r, float best) {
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

void YawRows(float yaw, float* r) {
  const float c = std::cos(yaw), s = std::sin(yaw);
  const float rows[9] = {c, 0, s, 0, 1, 0, -s, 0, c};
  std::memcpy(r, rows, sizeof(rows));
}

// The house built once, its probe scene registered the way the start-up does it.
class HouseProbeScene : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(plat::SetCurrentDir(QM_RUNTIME_DIR));
    ClearHouse();
    ShutdownModels();
    ShutdownPhysics();
    ASSERT_TRUE(InitPhysics());
    LoadHouseMap("assets/house.map");
    BuildHouse();
    ASSERT_GT(InstanceList().size(), 100u);

    scene = new rt::RtScene();
    meshOf = new std::map<const Model*, uint32_t>();
    std::map<uint64_t, uint32_t> slotTextures;
    const uint32_t* atlas = reinterpret_cast<const uint32_t*>(AtlasImage());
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
        s.texture = rt::FindOrAddSlotTexture(*scene, slotTextures, atlas, cAtlasSize, cAtlasSize, sm.slot);
        s.flags = rt::ProbeSubmeshFlags(name, int(i));
        subs.push_back(s);
      }
      if (!subs.empty()) (*meshOf)[&model] = rt::BuildMeshBvh(*scene, subs.data(), int32_t(subs.size()));
    }
    statics = new std::vector<rt::RtMeshInstance>();
    dynamics = new std::vector<rt::RtMeshInstance>();
    const int64_t flap = SlotFlapInstance();
    for (size_t i = 0; i < InstanceList().size(); ++i) {
      const Instance& in = InstanceList()[i];
      const auto found = meshOf->find(in.model);
      if (in.deleted || found == meshOf->end()) continue;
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
      const bool moving = in.movable || in.useMatrix || in.emissive || int64_t(i) == flap;
      p.flags = in.emissive ? 1u : 0u;
      (moving ? dynamics : statics)->push_back(p);
    }
    staticMesh = rt::BuildStaticGeometryBvh(*scene, *statics);
  }
  static void TearDownTestSuite() {
    delete scene;
    delete meshOf;
    delete statics;
    delete dynamics;
    ClearHouse();
    ShutdownPhysics();
    ShutdownModels();
  }

  static std::vector<Ray> RaysInsideTheFlat(int count, uint32_t seed) {
    // Eye-level and floor-to-ceiling rays from points spread over the flat's box.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> x(0.3f, 24.0f), y(0.1f, 2.7f), z(0.3f, 20.0f), u(-1, 1);
    std::vector<Ray> rays;
    for (int i = 0; i < count; ++i) {
      Ray r{{x(rng), y(rng), z(rng)}, {u(rng), u(rng), u(rng)}};
      rays.push_back(r);
    }
    return rays;
  }

  static rt::RtScene* scene;
  static std::map<const Model*, uint32_t>* meshOf;
  static std::vector<rt::RtMeshInstance>* statics;
  static std::vector<rt::RtMeshInstance>* dynamics;
  static uint32_t staticMesh;
};

rt::RtScene* HouseProbeScene::scene = nullptr;
std::map<const Model*, uint32_t>* HouseProbeScene::meshOf = nullptr;
std::vector<rt::RtMeshInstance>* HouseProbeScene::statics = nullptr;
std::vector<rt::RtMeshInstance>* HouseProbeScene::dynamics = nullptr;
uint32_t HouseProbeScene::staticMesh = 0;

TEST_F(HouseProbeScene, MergedStaticMeshIsOneValidTree) {
  const rt::RtMesh& m = scene->meshes[staticMesh];
  ASSERT_GT(m.triangleCount, 1000u);
  EXPECT_EQ(scene->staticNodeCount, scene->nodes.size());
  EXPECT_EQ(m.nodeOffset + m.nodeCount, scene->nodes.size()) << "the merged mesh is registered last";
  // Every merged triangle in exactly one reachable leaf, boxes containing their children.
  std::vector<int> seen(m.triangleCount, 0);
  std::vector<uint32_t> stack = {m.nodeOffset};
  while (!stack.empty()) {
    const rt::BvhNode& n = scene->nodes[stack.back()];
    stack.pop_back();
    if (n.count > 0) {
      for (int32_t k = 0; k < n.count; ++k) ++seen[size_t(n.left + k) - m.triangleOffset];
      continue;
    }
    for (int side = 0; side < 2; ++side) {
      const rt::BvhNode& c = scene->nodes[size_t(n.left + side)];
      for (int k = 0; k < 3; ++k) {
        EXPECT_LE(n.min[k], c.min[k]);
        EXPECT_GE(n.max[k], c.max[k]);
      }
    }
    stack.push_back(uint32_t(n.left));
    stack.push_back(uint32_t(n.left + 1));
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), ptrdiff_t(m.triangleCount));
  // The flat spans about 24 × 3 × 20 m.
  EXPECT_NEAR(m.boundsMax[0] - m.boundsMin[0], 24.0f, 3.0f);
}

TEST_F(HouseProbeScene, TwoLevelTraceMatchesBruteForce) {
  std::vector<rt::RtMeshInstance> placements;
  rt::RtMeshInstance merged;
  merged.meshId = staticMesh;
  placements.push_back(merged);
  placements.insert(placements.end(), dynamics->begin(), dynamics->end());
  std::vector<rt::BvhNode> top;
  std::vector<rt::RtInstance> insts;
  const uint32_t base = rt::BuildInstanceTree(*scene, placements, top, insts);
  ASSERT_GT(insts.size(), 10u);

  // Brute force over the world-space triangles of every placement.
  std::vector<rt::RtTriangle> world;
  for (const rt::RtMeshInstance& p : placements) {
    const rt::RtMesh& m = scene->meshes[p.meshId];
    for (uint32_t j = 0; j < m.triangleCount; ++j) {
      const rt::RtTriangle& t = scene->triangles[m.triangleOffset + j];
      rt::RtTriangle w = t;
      for (int i = 0; i < 3; ++i) {
        const float* R = p.rotation + i * 3;
        w.p0[i] = R[0] * t.p0[0] + R[1] * t.p0[1] + R[2] * t.p0[2] + p.translation[i];
        w.edge1[i] = R[0] * t.edge1[0] + R[1] * t.edge1[1] + R[2] * t.edge1[2];
        w.edge2[i] = R[0] * t.edge2[0] + R[1] * t.edge2[1] + R[2] * t.edge2[2];
      }
      world.push_back(w);
    }
  }

  int hits = 0;
  const std::vector<Ray> rays = RaysInsideTheFlat(400, 3);
  for (const Ray& r : rays) {
    float brute = cNoHit;
    for (const rt::RtTriangle& t : world) brute = std::min(brute, HitTriangle(t, r));
    float tree = cNoHit;
    std::vector<uint32_t> stack = {0};
    while (!stack.empty()) {
      const rt::BvhNode& n = top[stack.back()];
      stack.pop_back();
      if (!HitBox(n.min, n.max, r, tree)) continue;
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
        tree = TraceMesh(*scene, in.rootNode, local, tree);
      }
    }
    ASSERT_EQ(tree < cNoHit, brute < cNoHit);
    if (brute < cNoHit) {
      ++hits;
      EXPECT_NEAR(tree, brute, 1e-3f * std::max(1.0f, brute));
    }
  }
  // Inside a closed flat almost every ray meets a wall, floor, ceiling or furniture.
  EXPECT_GT(hits, 350);
}

}  // namespace
