// Probe scene trees: structural invariants of every built tree, and a CPU ray traversal of the
// trees compared hit for hit with brute force over the same triangles, on generated meshes, the
// merged static mesh, refitted meshes and the two-level instance tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/log.h"
#include "render/render.h"

#include "rt_test_util.h"

namespace {

using rt::BvhNode;
using rt::PrimRef;
using rt::RtMesh;
using rt::RtMeshInstance;
using rt::RtScene;
using rt::RtTriangle;
using rttest::cNoHit;
using rttest::HitBox;
using rttest::HitTriangle;
using rttest::Ray;
using rttest::TraceInstances;
using rttest::TraceMesh;

// ---- Generated meshes --------------------------------------------------------------------------

// Vertices as ModelVertex floats (position, uv, normal) plus a triangle list.
struct TestMesh {
  std::vector<float> vertices;
  std::vector<uint32_t> indices;
  uint32_t VertexCount() const { return uint32_t(vertices.size() / 8); }
  void Add(float x, float y, float z, float u = 0, float v = 0, float nx = 0, float ny = 1, float nz = 0) {
    const float f[8] = {x, y, z, u, v, nx, ny, nz};
    vertices.insert(vertices.end(), f, f + 8);
  }
  std::vector<float> Positions() const {
    std::vector<float> p;
    for (size_t i = 0; i < vertices.size(); i += 8) p.insert(p.end(), &vertices[i], &vertices[i] + 3);
    return p;
  }
};

// A lumpy sphere: a latitude-longitude grid with random radii, so the tree has real work.
TestMesh LumpySphere(int rings, int segments, uint32_t seed, float cx = 0, float cy = 0, float cz = 0) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> lump(0.8f, 1.2f);
  TestMesh m;
  for (int r = 0; r <= rings; ++r) {
    const float th = 3.14159265f * float(r) / float(rings);
    for (int s = 0; s < segments; ++s) {
      const float ph = 2 * 3.14159265f * float(s) / float(segments);
      const float rad = lump(rng);
      const float x = std::sin(th) * std::cos(ph), y = std::cos(th), z = std::sin(th) * std::sin(ph);
      m.Add(cx + rad * x, cy + rad * y, cz + rad * z, float(s), float(r), x, y, z);
    }
  }
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      const uint32_t a = r * segments + s, b = r * segments + (s + 1) % segments;
      const uint32_t c = a + segments, d = b + segments;
      m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
    }
  }
  return m;
}

// Random triangles of assorted sizes scattered in a box: overlapping and thin ones included.
TestMesh TriangleSoup(int count, uint32_t seed, float extent) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> pos(-extent, extent), size(0.01f, 1.5f), unit(-1, 1);
  TestMesh m;
  for (int i = 0; i < count; ++i) {
    const float cx = pos(rng), cy = pos(rng), cz = pos(rng), s = size(rng);
    for (int k = 0; k < 3; ++k) m.Add(cx + s * unit(rng), cy + s * unit(rng), cz + s * unit(rng), 0, 0, 0, 1, 0);
    const uint32_t b = uint32_t(i * 3);
    m.indices.insert(m.indices.end(), {b, b + 1, b + 2});
  }
  return m;
}

rt::ProbeSubmesh Submesh(const TestMesh& m, uint32_t texture = 0, uint32_t flags = 0) {
  rt::ProbeSubmesh s;
  s.vertices = m.vertices.data();
  s.vertexCount = m.VertexCount();
  s.indices = m.indices.data();
  s.indexCount = uint32_t(m.indices.size());
  s.texture = texture;
  s.flags = flags;
  return s;
}

uint32_t AddWhiteTexture(RtScene& scene) {
  const uint32_t white = 0xFFFFFFFFu;
  return rt::AddTexels(scene, &white, 1, 1);
}

uint32_t AddMesh(RtScene& scene, const TestMesh& m) {
  const rt::ProbeSubmesh s = Submesh(m, AddWhiteTexture(scene));
  return rt::BuildMeshBvh(scene, &s, 1);
}

// ---- Invariants ----------------------------------------------------------------------------------

bool IsEmptyBox(const float* mn, const float* mx) { return !(mn[0] <= mx[0]); }

bool Contains(const float* outerMin, const float* outerMax, const float* p, float eps = 1e-5f) {
  for (int k = 0; k < 3; ++k) {
    if (p[k] < outerMin[k] - eps || p[k] > outerMax[k] + eps) return false;
  }
  return true;
}

void TriangleCorners(const RtTriangle& t, float c[3][3]) {
  for (int k = 0; k < 3; ++k) {
    c[0][k] = t.p0[k];
    c[1][k] = t.p0[k] + t.edge1[k];
    c[2][k] = t.p0[k] + t.edge2[k];
  }
}

// Every triangle of the mesh in exactly one reachable leaf, every reachable node inside the
// mesh's range, every box containing its children (or its triangles' corners).
void ExpectMeshTreeValid(const RtScene& scene, const RtMesh& mesh) {
  std::vector<int> seen(mesh.triangleCount, 0);
  std::vector<uint32_t> stack = {mesh.nodeOffset};
  size_t visited = 0;
  while (!stack.empty()) {
    const uint32_t ni = stack.back();
    stack.pop_back();
    ASSERT_GE(ni, mesh.nodeOffset);
    ASSERT_LT(ni, mesh.nodeOffset + mesh.nodeCount);
    ASSERT_LE(++visited, mesh.nodeCount) << "cycle in the tree";
    const BvhNode& n = scene.nodes[ni];
    if (n.count > 0) {
      for (int32_t k = 0; k < n.count; ++k) {
        const int64_t ti = int64_t(n.left) + k - mesh.triangleOffset;
        ASSERT_GE(ti, 0);
        ASSERT_LT(ti, int64_t(mesh.triangleCount));
        ++seen[size_t(ti)];
        float c[3][3];
        TriangleCorners(scene.triangles[size_t(n.left + k)], c);
        for (const auto& p : c) EXPECT_TRUE(Contains(n.min, n.max, p)) << "leaf " << ni;
      }
    } else if (mesh.triangleCount > 0) {
      for (int side = 0; side < 2; ++side) {
        const BvhNode& child = scene.nodes[size_t(n.left + side)];
        if (IsEmptyBox(child.min, child.max)) continue;
        EXPECT_TRUE(Contains(n.min, n.max, child.min)) << "node " << ni;
        EXPECT_TRUE(Contains(n.min, n.max, child.max)) << "node " << ni;
      }
      stack.push_back(uint32_t(n.left));
      stack.push_back(uint32_t(n.left + 1));
    }
  }
  for (uint32_t i = 0; i < mesh.triangleCount; ++i) EXPECT_EQ(seen[i], 1) << "triangle " << i;
}

// ---- Ray casting -----------------------------------------------------------------------------

float BruteMesh(const RtScene& scene, const RtMesh& mesh, const Ray& r) {
  float best = cNoHit;
  for (uint32_t i = 0; i < mesh.triangleCount; ++i) {
    best = std::min(best, HitTriangle(scene.triangles[mesh.triangleOffset + i], r));
  }
  return best;
}

std::vector<Ray> RandomRays(int count, uint32_t seed, const float* mn, const float* mx) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> unit(0, 1);
  std::vector<Ray> rays;
  for (int i = 0; i < count; ++i) {
    Ray r;
    float target[3];
    for (int k = 0; k < 3; ++k) {
      const float e = mx[k] - mn[k];
      r.o[k] = mn[k] - e + 3 * e * unit(rng);  // from around the box
      target[k] = mn[k] + e * unit(rng);       // towards a point inside it
      r.d[k] = target[k] - r.o[k];
    }
    rays.push_back(r);
  }
  return rays;
}

void ExpectTraceMatchesBrute(const RtScene& scene, const RtMesh& mesh, int rayCount, uint32_t seed) {
  int hits = 0;
  for (const Ray& r : RandomRays(rayCount, seed, mesh.boundsMin, mesh.boundsMax)) {
    const float a = TraceMesh(scene, mesh, r), b = BruteMesh(scene, mesh, r);
    if (b < cNoHit) ++hits;
    ASSERT_EQ(a < cNoHit, b < cNoHit) << "one of tree and brute force missed";
    if (b < cNoHit) {
      EXPECT_NEAR(a, b, 1e-5f * std::max(1.0f, b));
    }
  }
  EXPECT_GT(hits, rayCount / 10) << "the rays should mostly hit something";
}

// ---- Bottom-level meshes ---------------------------------------------------------------------

TEST(MeshBvh, GeneratedMeshesAreValidAndTraceLikeBruteForce) {
  struct Case {
    const char* what;
    TestMesh mesh;
  };
  const Case cases[] = {
      {"lumpy sphere", LumpySphere(30, 40, 7)},
      {"triangle soup", TriangleSoup(1500, 11, 5)},
      {"small soup", TriangleSoup(9, 3, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RtScene scene;
    const uint32_t id = AddMesh(scene, c.mesh);
    const RtMesh& mesh = scene.meshes[id];
    EXPECT_EQ(mesh.triangleCount, c.mesh.indices.size() / 3);
    EXPECT_EQ(mesh.vertexIndices.size(), size_t(mesh.triangleCount) * 3);
    EXPECT_EQ(scene.staticNodeCount, scene.nodes.size());
    ExpectMeshTreeValid(scene, mesh);
    ExpectTraceMatchesBrute(scene, mesh, 400, 99);
    // Stored triangles match the vertices their indices name.
    const std::vector<float> pos = c.mesh.Positions();
    for (uint32_t j = 0; j < mesh.triangleCount; ++j) {
      const RtTriangle& t = scene.triangles[mesh.triangleOffset + j];
      const uint32_t a = mesh.vertexIndices[j * 3];
      ASSERT_EQ(std::memcmp(t.p0, &pos[a * 3], 12), 0);
    }
  }
}

TEST(MeshBvh, SecondMeshIsOffsetIntoSharedArrays) {
  RtScene scene;
  const uint32_t a = AddMesh(scene, LumpySphere(8, 8, 1));
  const uint32_t b = AddMesh(scene, TriangleSoup(200, 2, 3));
  EXPECT_EQ(a, 0u);
  EXPECT_EQ(b, 1u);
  const RtMesh& mb = scene.meshes[b];
  EXPECT_EQ(mb.nodeOffset, scene.meshes[a].nodeCount);
  EXPECT_EQ(mb.triangleOffset, scene.meshes[a].triangleCount);
  ExpectMeshTreeValid(scene, scene.meshes[a]);
  ExpectMeshTreeValid(scene, mb);
  ExpectTraceMatchesBrute(scene, mb, 200, 5);
}

TEST(MeshBvh, GatheringRules) {
  RtScene scene;
  const uint32_t tex = AddWhiteTexture(scene);
  // Sub-mesh 0: flagged out, 4 vertices. Sub-mesh 1: 7 indices (two triangles, one spare), plus
  // a degenerate triangle whose normals cancel and whose corners are collinear.
  TestMesh skipped;
  for (int i = 0; i < 4; ++i) skipped.Add(float(i), 0, 0);
  skipped.indices = {0, 1, 2};
  TestMesh kept;
  kept.Add(0, 0, 0);
  kept.Add(1, 0, 0);
  kept.Add(0, 0, 1);
  kept.Add(1, 0, 1);
  kept.Add(0, 0, 0, 0, 0, 0, 1, 0);
  kept.Add(1, 0, 0, 0, 0, 0, -1, 0);
  kept.Add(2, 0, 0, 0, 0, 0, 0, 0);
  kept.indices = {0, 1, 2, 1, 3, 2, 4, 5, 6, 3};  // 4, 5, 6 is degenerate; the 10th is spare
  const rt::ProbeSubmesh subs[2] = {Submesh(skipped, tex, 1), Submesh(kept, tex, 0)};
  const RtMesh& m = scene.meshes[rt::BuildMeshBvh(scene, subs, 2)];
  EXPECT_EQ(m.triangleCount, 2u);
  std::multiset<uint32_t> got(m.vertexIndices.begin(), m.vertexIndices.end());
  // The flagged sub-mesh's 4 vertices still shift the indices.
  const std::multiset<uint32_t> want = {4, 5, 6, 5, 7, 6};
  EXPECT_EQ(got, want);
  // Summed vertex normals (0, 1, 0) become the shading normal.
  float n[3];
  rt::DecodeOctNormal(scene.shades[m.triangleOffset].normal, n);
  EXPECT_NEAR(n[1] / (std::fabs(n[0]) + std::fabs(n[1]) + std::fabs(n[2])), 1.0f, 1e-4f);
}

TEST(MeshBvh, MeshWithoutTrianglesGetsOneEmptyNode) {
  RtScene scene;
  const rt::ProbeSubmesh none{};
  const uint32_t id = rt::BuildMeshBvh(scene, &none, 1);
  const RtMesh& m = scene.meshes[id];
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(m.nodeCount, 1u);
  EXPECT_EQ(m.triangleCount, 0u);
  EXPECT_TRUE(IsEmptyBox(m.boundsMin, m.boundsMax));
  const BvhNode& n = scene.nodes[m.nodeOffset];
  EXPECT_EQ(n.count, 0);
  EXPECT_EQ(n.min[0], 0.0f);
  EXPECT_EQ(n.max[0], -1.0f);
  EXPECT_TRUE(IsEmptyBox(n.min, n.max));
}

TEST(MeshBvh, CorruptTrianglesAreDroppedAlone) {
  RtScene scene;
  TestMesh m;
  m.Add(0, 0, 0);
  m.Add(1, 0, 0);
  m.Add(0, 1, 0);
  m.Add(INFINITY, 0, 0);
  m.Add(0, NAN, 0);
  // An index past the vertices, a corner at infinity, a NaN corner: only the first stays.
  m.indices = {0, 1, 2, 0, 1, 99, 0, 3, 2, 4, 1, 2};
  const RtMesh& mesh = scene.meshes[AddMesh(scene, m)];
  EXPECT_EQ(mesh.triangleCount, 1u);
  EXPECT_EQ(mesh.boundsMax[0], 1.0f);
}

TEST(MeshBvh, OctahedralNormalCorners) {
  struct Case {
    float x, y, z;
    uint32_t want;
  };
  const Case cases[] = {
      {0, 0, 1, 32768u | (32768u << 16)},
      {0, 0, -1, 65535u | (65535u << 16)},
      {0, 0, 0, 32768u | (32768u << 16)},
      {1, 0, 0, 65535u | (32768u << 16)},
      {0, -1, 0, 32768u | (0u << 16)},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::EncodeOctNormal(c.x, c.y, c.z), c.want) << c.x << c.y << c.z;
  // Round trip keeps the direction for normals all over the sphere.
  std::mt19937 rng(4);
  std::uniform_real_distribution<float> u(-1, 1);
  for (int i = 0; i < 500; ++i) {
    float v[3] = {u(rng), u(rng), u(rng)};
    const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (len < 0.1f) continue;
    for (float& c : v) c /= len;
    float d[3];
    rt::DecodeOctNormal(rt::EncodeOctNormal(v[0], v[1], v[2]), d);
    const float dl = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    EXPECT_GT((v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) / dl, 0.9999f);
  }
}

TEST(MeshBvh, AverageColourAndCutout) {
  RtScene scene;
  // 2 × 1 texture: an opaque red texel and a see-through one.
  const uint32_t texels[2] = {0xFF0000FFu, 0x7F00FF00u};
  const uint32_t tex = rt::AddTexels(scene, texels, 2, 1);
  EXPECT_EQ(scene.textures[tex].hasCutout, 1);
  TestMesh m;
  m.Add(0, 0, 0, 0.5f, 0.5f);  // every sample lands on column 0
  m.Add(1, 0, 0, 0.5f, 0.5f);
  m.Add(0, 1, 0, 0.5f, 0.5f);
  m.indices = {0, 1, 2};
  rt::ProbeSubmesh s = Submesh(m, tex);
  const RtMesh& opaque = scene.meshes[rt::BuildMeshBvh(scene, &s, 1)];
  EXPECT_EQ(scene.shades[opaque.triangleOffset].averageColour, 0xFF0000FFu);
  EXPECT_EQ(scene.triangles[opaque.triangleOffset].cutout, 1u);
  EXPECT_EQ(scene.shades[opaque.triangleOffset].textureSize, 2u | (1u << 16));
  // Negative coordinates wrap: u = −1 is column 1, the see-through texel: no opaque sample.
  TestMesh clear = m;
  for (size_t i = 0; i < clear.vertices.size(); i += 8) clear.vertices[i + 3] = -0.5f;
  s = Submesh(clear, tex);
  const RtMesh& seeThrough = scene.meshes[rt::BuildMeshBvh(scene, &s, 1)];
  EXPECT_EQ(scene.shades[seeThrough.triangleOffset].averageColour, 0u);
  const uint32_t opaqueTexel = 0x80FFFFFFu;
  EXPECT_EQ(scene.textures[rt::AddTexels(scene, &opaqueTexel, 1, 1)].hasCutout, 0);
}

TEST(MeshBvh, SlotTexturesAreSharedAndGreyWhereEmpty) {
  RtScene scene;
  std::map<uint64_t, uint32_t> slots;
  std::vector<uint32_t> atlas(16 * 16);
  for (uint32_t i = 0; i < atlas.size(); ++i) atlas[i] = 0xFF000000u | i;
  const uint64_t slot = 2ull | (3ull << 16) | (4ull << 32) | (2ull << 48);
  const uint32_t a = rt::FindOrAddSlotTexture(scene, slots, atlas.data(), 16, 16, slot);
  EXPECT_EQ(rt::FindOrAddSlotTexture(scene, slots, atlas.data(), 16, 16, slot), a);
  EXPECT_EQ(scene.textures[a].width, 4u);
  EXPECT_EQ(scene.textures[a].texels[5], 0xFF000000u | (4 * 16 + 3));  // row 1, column 1
  const uint32_t empty = rt::FindOrAddSlotTexture(scene, slots, atlas.data(), 16, 16, 5ull | (6ull << 16));
  EXPECT_EQ(scene.textures[empty].width, 1u);
  EXPECT_EQ(scene.textures[empty].texels[0], 0xFF808080u);
  const uint64_t flat = 0ull | (1ull << 16) | (3ull << 32);  // height 0: one row from the atlas
  const uint32_t row = rt::FindOrAddSlotTexture(scene, slots, atlas.data(), 16, 16, flat);
  EXPECT_EQ(scene.textures[row].height, 1u);
  EXPECT_EQ(scene.textures[row].texels[2], 0xFF000000u | (16 + 2));
  EXPECT_EQ(scene.texelOffsets[row], 8u + 1u);
  EXPECT_EQ(rt::ProbeSubmeshFlags("window_big", 3), 1u);
  EXPECT_EQ(rt::ProbeSubmeshFlags("window_big", 2), 0u);
  EXPECT_EQ(rt::ProbeSubmeshFlags("windows", 3), 0u);
}

// ---- The SAH builder -------------------------------------------------------------------------

PrimRef Prim(float x, float y, float z, float r, uint32_t index) {
  PrimRef p;
  const float c[3] = {x, y, z};
  for (int k = 0; k < 3; ++k) {
    p.min[k] = c[k] - r;
    p.max[k] = c[k] + r;
    p.centroid[k] = c[k];
  }
  p.index = index;
  return p;
}

TEST(BvhSah, LeafLimitsAndMiddleSplit) {
  std::vector<BvhNode> nodes;
  std::vector<PrimRef> four;
  for (uint32_t i = 0; i < 4; ++i) four.push_back(Prim(float(i) * 10, 0, 0, 1, i));
  rt::BuildBvhSah(four, nodes, 4);
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].count, 4);

  // Five primitives on one spot: no plane separates them, so the range is halved 2 | 3.
  std::vector<PrimRef> same;
  for (uint32_t i = 0; i < 5; ++i) same.push_back(Prim(1, 1, 1, 0.5f, i));
  rt::BuildBvhSah(same, nodes, 4);
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[0].count, 0);
  EXPECT_EQ(nodes[0].left, 1);
  EXPECT_EQ(nodes[1].count, 2);
  EXPECT_EQ(nodes[1].left, 0);
  EXPECT_EQ(nodes[2].count, 3);
  EXPECT_EQ(nodes[2].left, 2);
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(same[i].index, i) << "a middle split keeps the order";

  // Twelve big overlapping boxes with spread centres: splitting cannot pay, so one leaf of 12.
  auto same_box = [](uint32_t i) {
    PrimRef p = Prim(0, 0, 0, 100, i);
    p.centroid[0] = float(i) * 0.01f;
    return p;
  };
  std::vector<PrimRef> overlap;
  for (uint32_t i = 0; i < 12; ++i) overlap.push_back(same_box(i));
  rt::BuildBvhSah(overlap, nodes, 4);
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].count, 12);
  // Seventeen of them exceed what a leaf may hold and are split.
  for (uint32_t i = 12; i < 17; ++i) overlap.push_back(same_box(i));
  rt::BuildBvhSah(overlap, nodes, 4);
  EXPECT_GT(nodes.size(), 1u);
}

TEST(BvhSah, EveryPrimitiveInOneLeafAndRightChildFollowsLeft) {
  std::mt19937 rng(21);
  std::uniform_real_distribution<float> u(-10, 10), s(0.01f, 2);
  std::vector<PrimRef> prims;
  for (uint32_t i = 0; i < 3000; ++i) prims.push_back(Prim(u(rng), u(rng), u(rng), s(rng), i));
  prims[17].min[0] = 5;  // an empty box takes part in no bounds but is still placed
  prims[17].max[0] = -5;
  std::vector<BvhNode> nodes;
  rt::BuildBvhSah(prims, nodes, 2);
  std::vector<int> covered(prims.size(), 0);
  for (size_t i = 0; i < nodes.size(); ++i) {
    const BvhNode& n = nodes[i];
    if (n.count > 0) {
      for (int32_t k = 0; k < n.count; ++k) ++covered[size_t(n.left + k)];
    } else {
      EXPECT_GT(n.left, int32_t(i)) << "children follow their parent";
      ASSERT_LT(size_t(n.left + 1), nodes.size());
    }
  }
  for (size_t i = 0; i < prims.size(); ++i) EXPECT_EQ(covered[i], 1) << i;
  std::set<uint32_t> ids;
  for (const PrimRef& p : prims) ids.insert(p.index);
  EXPECT_EQ(ids.size(), prims.size()) << "the reorder is a permutation";
}

// ---- Static merge ----------------------------------------------------------------------------

RtMeshInstance Place(uint32_t mesh, float yaw, float tx, float ty, float tz) {
  RtMeshInstance p;
  p.meshId = mesh;
  const float c = std::cos(yaw), s = std::sin(yaw);
  const float r[9] = {c, 0, s, 0, 1, 0, -s, 0, c};
  std::memcpy(p.rotation, r, sizeof(r));
  p.translation[0] = tx;
  p.translation[1] = ty;
  p.translation[2] = tz;
  return p;
}

double TriangleArea(const RtTriangle& t) {
  const double c[3] = {double(t.edge1[1]) * t.edge2[2] - double(t.edge1[2]) * t.edge2[1],
                       double(t.edge1[2]) * t.edge2[0] - double(t.edge1[0]) * t.edge2[2],
                       double(t.edge1[0]) * t.edge2[1] - double(t.edge1[1]) * t.edge2[0]};
  return 0.5 * std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
}

TEST(StaticMerge, MergedMeshIsValidSplitAndCoversThePlacements) {
  RtScene scene;
  const uint32_t sphere = AddMesh(scene, LumpySphere(10, 12, 3));
  const uint32_t soup = AddMesh(scene, TriangleSoup(300, 8, 2));
  const rt::ProbeSubmesh none{};
  const uint32_t empty = rt::BuildMeshBvh(scene, &none, 1);
  const std::vector<RtMeshInstance> places = {Place(sphere, 0.3f, 4, 0, 0), Place(soup, 1.2f, -3, 1, 2),
                                              Place(empty, 0, 0, 0, 0), Place(sphere, 2.0f, 0, 0, 6)};
  double areaIn = 0;
  for (const RtMeshInstance& p : places) {
    const RtMesh& m = scene.meshes[p.meshId];
    for (uint32_t j = 0; j < m.triangleCount; ++j) areaIn += TriangleArea(scene.triangles[m.triangleOffset + j]);
  }
  const uint32_t id = rt::BuildStaticGeometryBvh(scene, places);
  const RtMesh& merged = scene.meshes[id];
  EXPECT_TRUE(merged.vertexIndices.empty());
  EXPECT_EQ(scene.staticNodeCount, scene.nodes.size());
  ExpectMeshTreeValid(scene, merged);
  ExpectTraceMatchesBrute(scene, merged, 400, 17);
  double areaOut = 0;
  for (uint32_t j = 0; j < merged.triangleCount; ++j) {
    const RtTriangle& t = scene.triangles[merged.triangleOffset + j];
    areaOut += TriangleArea(t);
    float c[3][3];
    TriangleCorners(t, c);
    for (int k = 0; k < 3; ++k) {
      const float* a = c[k];
      const float* b = c[(k + 1) % 3];
      const float d = (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
      EXPECT_LE(d, 0.5625f * 1.0001f) << "no edge longer than 0.75 m is left";
    }
  }
  EXPECT_NEAR(areaOut, areaIn, areaIn * 1e-4);
  EXPECT_GT(merged.triangleCount, scene.meshes[sphere].triangleCount * 2 + scene.meshes[soup].triangleCount);

  // The merged world mesh answers rays like the placed meshes themselves.
  for (const Ray& r : RandomRays(300, 23, merged.boundsMin, merged.boundsMax)) {
    float brute = cNoHit;
    for (const RtMeshInstance& p : places) {
      const RtMesh& m = scene.meshes[p.meshId];
      // Into the placement's space: rotation is orthonormal, so its transpose inverts it.
      Ray local;
      float o[3];
      for (int k = 0; k < 3; ++k) o[k] = r.o[k] - p.translation[k];
      for (int i = 0; i < 3; ++i) {
        local.o[i] = p.rotation[i] * o[0] + p.rotation[3 + i] * o[1] + p.rotation[6 + i] * o[2];
        local.d[i] = p.rotation[i] * r.d[0] + p.rotation[3 + i] * r.d[1] + p.rotation[6 + i] * r.d[2];
      }
      brute = std::min(brute, BruteMesh(scene, m, local));
    }
    const float tree = TraceMesh(scene, merged, r);
    // Splits can open hairline cracks at shared edges; a grazing ray may slip through one.
    if ((tree < cNoHit) != (brute < cNoHit)) continue;
    if (brute < cNoHit) {
      EXPECT_NEAR(tree, brute, 1e-3f * std::max(1.0f, brute));
    }
  }
}

TEST(StaticMerge, SplitRules) {
  struct Case {
    const char* what;
    float p[3][3];
    uint32_t want;  // triangles emitted
  };
  const Case cases[] = {
      {"longest edge exactly 0.75 m", {{0, 0, 0}, {0.75f, 0, 0}, {0.375f, 0.1f, 0}}, 1},
      {"longest edge 0.76 m, halves short", {{0, 0, 0}, {0.76f, 0, 0}, {0.38f, 0.1f, 0}}, 2},
  };
  for (const Case& c : cases) {
    RtScene scene;
    TestMesh m;
    for (const auto& p : c.p) m.Add(p[0], p[1], p[2], 0, 0, 0, 0, 1);
    m.indices = {0, 1, 2};
    const uint32_t id = AddMesh(scene, m);
    const RtMesh& merged = scene.meshes[rt::BuildStaticGeometryBvh(scene, std::vector{Place(id, 0, 0, 0, 0)})];
    EXPECT_EQ(merged.triangleCount, c.want) << c.what;
  }
  // Edges 0 (corner 0 to 1) and 1 (corner 1 to 2) exactly equal and longest (0.78125 m, all
  // values exact in float): the tie goes to edge 0, so corner 0, the midpoint of edge 0 and
  // corner 2 form one of the three fragments. Splitting edge 1 first would give three others.
  RtScene scene;
  TestMesh m;
  m.Add(0, 0, 0, 0, 0, 0, 0, 1);
  m.Add(0.78125f, 0, 0, 10, 0, 0, 0, 1);
  m.Add(0.3125f, 0.625f, 0, 0, 10, 0, 0, 1);
  m.indices = {0, 1, 2};
  const uint32_t id = AddMesh(scene, m);
  const RtMesh& merged = scene.meshes[rt::BuildStaticGeometryBvh(scene, std::vector{Place(id, 0, 0, 0, 0)})];
  ASSERT_EQ(merged.triangleCount, 3u);
  bool edge0First = false;
  for (uint32_t j = 0; j < merged.triangleCount; ++j) {
    float c[3][3];
    TriangleCorners(scene.triangles[merged.triangleOffset + j], c);
    auto has = [&](float x, float y) {
      for (const auto& p : c) {
        if (p[0] == x && p[1] == y) return true;
      }
      return false;
    };
    if (has(0, 0) && has(0.390625f, 0) && has(0.3125f, 0.625f)) {
      edge0First = true;
      // The midpoint carries the midpoint of its corners' texel coordinates (5, 0).
      const rt::RtShade& sh = scene.shades[merged.triangleOffset + j];
      for (int k = 0; k < 3; ++k) {
        if (c[k][0] == 0.390625f) {
          EXPECT_EQ(sh.uv[k][0], 5.0f);
        }
      }
    }
  }
  EXPECT_TRUE(edge0First);
}

std::vector<std::string>& MergeLog() {
  static std::vector<std::string> lines;
  return lines;
}

// The scene's bound is shared out before the merge gathers anything: placements in order while
// they fit, splits only from what is left over.
TEST(StaticMerge, PlacementsPastTheScenesTrianglesAreLeftOutBeforeGathering) {
  constexpr size_t cSceneBound = size_t(1) << 20;
  struct Case {
    const char* what;
    int small, long_;    // placements of a mesh of ten 0.1 m triangles, of one 3 m triangle
    size_t room;         // triangles the scene can still take once the meshes are in
    uint32_t want;       // merged triangles
    double area;         // their area, m²: whatever is merged is merged whole
    const char* line;    // the log line, or "" for none
  };
  const Case cases[] = {
      {"all fit", 3, 0, 100, 30, 0.15, ""},
      {"the late ones are left out", 5, 0, 35, 30, 0.15,
       "RT: 2 static placements would pass the scene's 1048576 triangles; they are left out"},
      {"one mesh larger than the room", 1, 0, 5, 0, 0.0,
       "RT: 1 static placements would pass the scene's 1048576 triangles; they are left out"},
      {"the splits take only what is left", 0, 1, 8, 8, 4.5, ""},
      {"no room for a split keeps the long one whole", 1, 1, 11, 11, 4.55, ""},
  };
  SetLogEcho([](const char* line) { MergeLog().emplace_back(line); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MergeLog().clear();
    RtScene scene;
    TestMesh small;
    for (int i = 0; i < 10; ++i) {
      small.Add(float(i), 0, 0);
      small.Add(float(i) + 0.1f, 0, 0);
      small.Add(float(i), 0.1f, 0);
      small.indices.insert(small.indices.end(), {uint32_t(3 * i), uint32_t(3 * i + 1), uint32_t(3 * i + 2)});
    }
    TestMesh big;
    big.Add(0, 0, 0);
    big.Add(3, 0, 0);
    big.Add(0, 3, 0);
    big.indices = {0, 1, 2};
    const uint32_t smallId = AddMesh(scene, small), bigId = AddMesh(scene, big);
    // Stand-in triangles fill the scene up to the room the case leaves.
    scene.triangles.resize(cSceneBound - c.room);
    scene.shades.resize(cSceneBound - c.room);
    std::vector<RtMeshInstance> places;
    for (int i = 0; i < c.small; ++i) places.push_back(Place(smallId, 0, 0, float(i), 0));
    for (int i = 0; i < c.long_; ++i) places.push_back(Place(bigId, 0, 0, 0, float(i + 1)));
    const RtMesh& merged = scene.meshes[rt::BuildStaticGeometryBvh(scene, places)];
    EXPECT_EQ(merged.triangleCount, c.want);
    EXPECT_LE(scene.triangles.size(), cSceneBound);
    double area = 0;
    for (uint32_t j = 0; j < merged.triangleCount; ++j) area += TriangleArea(scene.triangles[merged.triangleOffset + j]);
    EXPECT_NEAR(area, c.area, 1e-3);
    EXPECT_EQ(MergeLog(), *c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
  }
  SetLogEcho(nullptr);
}

TEST(StaticMerge, NothingToMergeGivesOneEmptyNode) {
  RtScene scene;
  const rt::ProbeSubmesh none{};
  const uint32_t empty = rt::BuildMeshBvh(scene, &none, 1);
  for (const std::vector<RtMeshInstance>& places :
       {std::vector<RtMeshInstance>{}, std::vector<RtMeshInstance>{Place(empty, 0, 1, 2, 3)}}) {
    const RtMesh& m = scene.meshes[rt::BuildStaticGeometryBvh(scene, places)];
    EXPECT_EQ(m.triangleCount, 0u);
    EXPECT_EQ(m.nodeCount, 1u);
    EXPECT_TRUE(IsEmptyBox(scene.nodes[m.nodeOffset].min, scene.nodes[m.nodeOffset].max));
  }
}

TEST(StaticMerge, NormalIsRotatedWithThePlacement) {
  RtScene scene;
  TestMesh m;
  m.Add(0, 0, 0, 0, 0, 1, 0, 0);
  m.Add(0, 0.1f, 0, 0, 0, 1, 0, 0);
  m.Add(0, 0, 0.1f, 0, 0, 1, 0, 0);
  m.indices = {0, 1, 2};
  const uint32_t id = AddMesh(scene, m);
  const RtMesh& merged =
      scene.meshes[rt::BuildStaticGeometryBvh(scene, std::vector{Place(id, 3.14159265f / 2, 0, 0, 0)})];
  float n[3];
  rt::DecodeOctNormal(scene.shades[merged.triangleOffset].normal, n);
  // Yaw rows (c, 0, s), (0, 1, 0), (−s, 0, c) turn +x into −z.
  EXPECT_NEAR(n[0], 0.0f, 1e-3f);
  EXPECT_LT(n[2], -0.99f);
}

// ---- Refit -----------------------------------------------------------------------------------

TEST(Refit, MovedVerticesKeepTheTreeValidAcrossRebuildsAndRefits) {
  RtScene scene;
  const TestMesh sphere = LumpySphere(16, 20, 5);
  AddMesh(scene, TriangleSoup(50, 1, 2));  // a mesh before it, so offsets are not zero
  const uint32_t id = AddMesh(scene, sphere);
  const uint32_t nodeCount = scene.meshes[id].nodeCount;
  std::vector<float> pos = sphere.Positions();
  for (int call = 0; call < 12; ++call) {
    SCOPED_TRACE(call);
    // Stretch and bend: each frame the shape moves further from its registered pose.
    for (size_t i = 0; i < pos.size(); i += 3) {
      pos[i] *= 1.08f;
      pos[i + 1] += 0.05f * std::sin(pos[i] * 3.0f);
      pos[i + 2] += 0.1f;
    }
    rt::RefitMesh(scene, id, pos.data());
    const RtMesh& m = scene.meshes[id];
    EXPECT_EQ(m.nodeCount, nodeCount);
    ExpectMeshTreeValid(scene, m);
    ExpectTraceMatchesBrute(scene, m, 150, 40 + call);
    for (uint32_t j = 0; j < m.triangleCount; ++j) {
      const RtTriangle& t = scene.triangles[m.triangleOffset + j];
      const float* a = &pos[size_t(m.vertexIndices[j * 3]) * 3];
      ASSERT_EQ(std::memcmp(t.p0, a, 12), 0) << "triangle " << j << " follows its vertex indices";
    }
    EXPECT_EQ(std::memcmp(m.boundsMin, scene.nodes[m.nodeOffset].min, 12), 0);
  }
  EXPECT_EQ(scene.refitCalls, 12u);
}

// Triangles along x, one per unit; mirroring x reverses the order a rebuild leaves them in.
TestMesh Row(int n) {
  TestMesh m;
  for (int i = 0; i < n; ++i) {
    m.Add(float(i) * 3, 0, 0);
    m.Add(float(i) * 3 + 1, 0, 0);
    m.Add(float(i) * 3, 1, 0);
    m.indices.insert(m.indices.end(), {uint32_t(i * 3), uint32_t(i * 3 + 1), uint32_t(i * 3 + 2)});
  }
  return m;
}

TEST(Refit, FirstCallAndEveryEighthRebuild) {
  RtScene scene;
  const TestMesh row = Row(40);
  const uint32_t id = AddMesh(scene, row);
  std::vector<float> pos = row.Positions();
  for (int call = 1; call <= 17; ++call) {
    // Mirrored on the rebuild calls only, so each rebuild finds the stored order reversed; the
    // calls between only shift the row, which a rebuild would not reorder either.
    for (size_t i = 0; i < pos.size(); i += 3) pos[i] = (call % 8 == 1) ? -pos[i] : pos[i] + 0.01f;
    const std::vector<uint32_t> before = scene.meshes[id].vertexIndices;
    rt::RefitMesh(scene, id, pos.data());
    const bool reordered = scene.meshes[id].vertexIndices != before;
    const bool rebuildCall = call == 1 || call == 9 || call == 17;
    EXPECT_EQ(reordered, rebuildCall) << "call " << call;
    ExpectMeshTreeValid(scene, scene.meshes[id]);
  }
}

TEST(Refit, SmallerRebuildFillsRangeAndLargerOneIsDropped) {
  // Spread out first (a real tree), then piled on one spot: the rebuild is a single leaf and the
  // rest of the range becomes empty filler leaves.
  RtScene scene;
  const TestMesh row = Row(12);
  const uint32_t id = AddMesh(scene, row);
  const RtMesh& m = scene.meshes[id];
  ASSERT_GT(m.nodeCount, 1u);
  std::vector<float> pile = row.Positions();
  // Same 50 m triangle stacked at depths a few 1e-8 m apart: the centroids still differ, but
  // every group's box has the same area in float, so no split can pay.
  for (size_t i = 0; i < pile.size(); i += 9) {
    const float z = float(i / 9) * 2e-8f;
    const float tri[9] = {0, 0, z, 50, 0, z, 0, 50, z};
    std::memcpy(&pile[i], tri, sizeof(tri));
  }
  rt::RefitMesh(scene, id, pile.data());
  EXPECT_EQ(scene.nodes[m.nodeOffset].count, 12);
  for (uint32_t i = 1; i < m.nodeCount; ++i) {
    const BvhNode& f = scene.nodes[m.nodeOffset + i];
    EXPECT_EQ(f.count, 1);
    EXPECT_EQ(f.left, int32_t(m.triangleOffset));
    EXPECT_EQ(f.min[0], 1.0f);
    EXPECT_EQ(f.max[0], -1.0f);
  }
  ExpectMeshTreeValid(scene, m);

  // The reverse: registered piled (one node), later spread out. The rebuilt tree would need more
  // nodes than the range holds, so the single node is refitted instead.
  RtScene scene2;
  TestMesh piled;
  for (int i = 0; i < 12; ++i) {
    const float z = float(i) * 2e-8f;
    piled.Add(0, 0, z);
    piled.Add(50, 0, z);
    piled.Add(0, 50, z);
    piled.indices.insert(piled.indices.end(), {uint32_t(i * 3), uint32_t(i * 3 + 1), uint32_t(i * 3 + 2)});
  }
  const uint32_t id2 = AddMesh(scene2, piled);
  const RtMesh& m2 = scene2.meshes[id2];
  ASSERT_EQ(m2.nodeCount, 1u);
  const std::vector<float> spread = row.Positions();
  const std::vector<uint32_t> order = m2.vertexIndices;
  rt::RefitMesh(scene2, id2, spread.data());
  EXPECT_EQ(m2.vertexIndices, order);
  EXPECT_EQ(scene2.nodes[m2.nodeOffset].count, 12);
  EXPECT_EQ(scene2.nodes[m2.nodeOffset].max[0], 34.0f);
  ExpectMeshTreeValid(scene2, m2);
}

TEST(Refit, DirtyListHoldsEachMeshOnce) {
  RtScene scene;
  rt::MarkMeshDirty(scene, 3);
  rt::MarkMeshDirty(scene, 1);
  rt::MarkMeshDirty(scene, 3);
  EXPECT_EQ(scene.dirtyMeshes, (std::vector<uint32_t>{3, 1}));
}

// ---- Instance tree ---------------------------------------------------------------------------

void GeneralRotation(float a, float b, float scale, float out[9]) {
  const float ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
  // Yaw then roll, scaled: not orthonormal, so the cofactor inverse is really exercised.
  const float yaw[9] = {ca, 0, sa, 0, 1, 0, -sa, 0, ca};
  const float roll[9] = {cb, -sb, 0, sb, cb, 0, 0, 0, 1};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      out[i * 3 + j] = scale * (roll[i * 3] * yaw[j] + roll[i * 3 + 1] * yaw[3 + j] + roll[i * 3 + 2] * yaw[6 + j]);
    }
  }
}

TEST(InstanceTree, TwoLevelTraversalMatchesBruteForceOverPlacements) {
  RtScene scene;
  const uint32_t sphere = AddMesh(scene, LumpySphere(8, 10, 2));
  const uint32_t soup = AddMesh(scene, TriangleSoup(80, 4, 1));
  const rt::ProbeSubmesh none{};
  const uint32_t empty = rt::BuildMeshBvh(scene, &none, 1);
  std::vector<RtMeshInstance> places;
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> u(-8, 8), ang(0, 6.28f), sc(0.5f, 1.5f);
  for (uint32_t i = 0; i < 37; ++i) {
    RtMeshInstance p;
    p.meshId = i % 5 == 4 ? empty : (i % 2 ? sphere : soup);
    GeneralRotation(ang(rng), ang(rng), sc(rng), p.rotation);
    p.translation[0] = u(rng);
    p.translation[1] = u(rng);
    p.translation[2] = u(rng);
    p.flags = i % 3;
    places.push_back(p);
  }
  std::vector<BvhNode> top;
  std::vector<rt::RtInstance> insts;
  const uint32_t base = rt::BuildInstanceTree(scene, places, top, insts);
  EXPECT_EQ(base, scene.staticNodeCount);
  size_t nonEmpty = 0;
  for (const RtMeshInstance& p : places) nonEmpty += p.meshId != empty;
  EXPECT_EQ(insts.size(), nonEmpty);
  for (const BvhNode& n : top) {
    if (n.count == 0) {
      EXPECT_GE(uint32_t(n.left), base);
    } else {
      EXPECT_LE(n.count, 16);
    }
  }

  const float lo[3] = {-9, -9, -9}, hi[3] = {9, 9, 9};
  int hits = 0;
  for (const Ray& r : RandomRays(300, 31, lo, hi)) {
    float brute = cNoHit;
    for (const RtMeshInstance& p : places) {
      const RtMesh& m = scene.meshes[p.meshId];
      for (uint32_t j = 0; j < m.triangleCount; ++j) {
        // The triangle taken to the world, tested there.
        brute = std::min(brute, HitTriangle(rttest::ToWorld(scene.triangles[m.triangleOffset + j], p), r));
      }
    }
    const float tree = TraceInstances(scene, top, base, insts, r);
    ASSERT_EQ(tree < cNoHit, brute < cNoHit);
    if (brute < cNoHit) {
      ++hits;
      EXPECT_NEAR(tree, brute, 1e-3f * std::max(1.0f, brute));
    }
  }
  EXPECT_GT(hits, 30);
}

TEST(InstanceTree, RecordsAndEmptyFrame) {
  RtScene scene;
  const uint32_t sphere = AddMesh(scene, LumpySphere(4, 6, 1));
  const rt::ProbeSubmesh none{};
  const uint32_t empty = rt::BuildMeshBvh(scene, &none, 1);
  std::vector<BvhNode> top;
  std::vector<rt::RtInstance> insts;

  // Nothing with bounds: one empty leaf and one zero instance.
  for (const std::vector<RtMeshInstance>& places :
       {std::vector<RtMeshInstance>{}, std::vector<RtMeshInstance>{Place(empty, 0, 1, 1, 1)}}) {
    const uint32_t base = rt::BuildInstanceTree(scene, places, top, insts);
    EXPECT_EQ(base, scene.staticNodeCount);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].count, 1);
    EXPECT_EQ(top[0].min[0], 1.0f);
    EXPECT_EQ(top[0].max[0], -1.0f);
    ASSERT_EQ(insts.size(), 1u);
    const rt::RtInstance zero{};
    EXPECT_EQ(std::memcmp(&insts[0], &zero, sizeof(zero)), 0);
  }

  // A singular rotation gets a zero world-to-object matrix; the record keeps R, t and flags.
  RtMeshInstance flat = Place(sphere, 0, 1, 2, 3);
  flat.rotation[4] = 0;  // y row zero: det 0
  flat.flags = 3;
  rt::BuildInstanceTree(scene, std::vector{flat}, top, insts);
  ASSERT_EQ(insts.size(), 1u);
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 4; ++k) EXPECT_EQ(insts[0].worldToObject[i][k], 0.0f);
  }
  EXPECT_EQ(insts[0].objectToWorld[0][3], 1.0f);
  EXPECT_EQ(insts[0].objectToWorld[2][3], 3.0f);
  EXPECT_EQ(insts[0].objectToWorld[0][0], 1.0f);
  EXPECT_EQ(insts[0].rootNode, scene.meshes[sphere].nodeOffset);
  EXPECT_EQ(insts[0].flags, 3u);

  // The world-to-object rows undo the placement.
  RtMeshInstance turned = Place(sphere, 0.7f, 5, -2, 1);
  rt::BuildInstanceTree(scene, std::vector{turned}, top, insts);
  const float p[3] = {0.3f, -0.2f, 0.9f};
  float w[3], back[3];
  for (int i = 0; i < 3; ++i) {
    const float* o = insts[0].objectToWorld[i];
    w[i] = o[0] * p[0] + o[1] * p[1] + o[2] * p[2] + o[3];
  }
  for (int i = 0; i < 3; ++i) {
    const float* o = insts[0].worldToObject[i];
    back[i] = o[0] * w[0] + o[1] * w[1] + o[2] * w[2] + o[3];
    EXPECT_NEAR(back[i], p[i], 1e-5f);
  }
}

}  // namespace
