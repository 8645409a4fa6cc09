// The probe scene of the built house: every model registered, the static placements merged, the
// moving ones placed through the top-level tree, and rays through both levels compared hit for
// hit with brute force over the same triangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "platform/platform.h"
#include "render/render.h"
#include "world/world.h"

#include "rt_test_util.h"

namespace {

using rttest::cNoHit;
using rttest::HitTriangle;
using rttest::Ray;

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
    *meshOf = rttest::BuildModelMeshes(*scene, [&](const Submesh& sm) {
      return rt::FindOrAddSlotTexture(*scene, slotTextures, atlas, cAtlasSize, cAtlasSize, sm.slot);
    });
    statics = new std::vector<rt::RtMeshInstance>();
    dynamics = new std::vector<rt::RtMeshInstance>();
    rttest::SplitHousePlacements(*meshOf, statics, dynamics);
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
    for (uint32_t j = 0; j < m.triangleCount; ++j) world.push_back(rttest::ToWorld(scene->triangles[m.triangleOffset + j], p));
  }

  int hits = 0;
  const std::vector<Ray> rays = RaysInsideTheFlat(400, 3);
  for (const Ray& r : rays) {
    float brute = cNoHit;
    for (const rt::RtTriangle& t : world) brute = std::min(brute, HitTriangle(t, r));
    const float tree = rttest::TraceInstances(*scene, top, base, insts, r);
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
