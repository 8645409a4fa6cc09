// Probe lighting, scene side: textures and meshes registered into the scene store, the one binned
// SAH builder every tree uses, the merged static mesh, the per-frame refit of animated meshes and
// the top-level tree over the frame's placements. All CPU; the GPU side uploads the arrays.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/log.h"
#include "render/render.h"

namespace rt {

namespace {

constexpr int cBins = 12;
constexpr float cBig = 1e30f;
// Leaves of the mesh trees hold up to 4 triangles, those of the top-level tree up to 2 instances.
constexpr uint32_t cMeshLeafSize = 4;
constexpr uint32_t cTopLeafSize = 2;
// A leaf is kept instead of splitting only while it is small enough for the shader's loop.
constexpr uint32_t cMaxSahLeaf = 16;
// Static triangles longer than 0.75 m are halved so the merged tree's boxes stay tight.
constexpr float cMaxEdgeSq = 0.5625f;
constexpr size_t cMaxSplitDepth = 4095;
// Fragments one static triangle may be cut into, and all of them together. The largest floor
// of the flat gives under 2000 and the whole flat about 138,000; the caps only stop the
// long triangles of a corrupt model from splitting into millions (seconds of building, and a
// tree the GPU would have to walk). Past them, triangles are kept whole.
constexpr size_t cMaxFragmentsPerTriangle = size_t(1) << 12;
constexpr size_t cMaxStaticFragments = size_t(1) << 18;
// Triangles the probe scene holds as a whole (the flat has about 200,000): a mesh that would pass
// this is left out of the scene, which then lights the flat without it.
constexpr size_t cMaxSceneTriangles = size_t(1) << 20;
// The rebuild of a refitted mesh is tried on the first call and every eighth after it.
constexpr uint32_t cRebuildEvery = 8;

struct Box {
  float min[3] = {cBig, cBig, cBig};
  float max[3] = {-cBig, -cBig, -cBig};
};

bool IsEmpty(const float* mn, const float* mx) { return !(mn[0] <= mx[0]); }

// The builder's innermost step; forced inline because a call per primitive and bin cost a third
// of the build time.
[[gnu::always_inline]] inline void Grow(Box& b, const float* mn, const float* mx) {
  for (int k = 0; k < 3; ++k) {
    b.min[k] = mn[k] < b.min[k] ? mn[k] : b.min[k];
    b.max[k] = b.max[k] < mx[k] ? mx[k] : b.max[k];
  }
}

void GrowPoint(Box& b, const float* p) { Grow(b, p, p); }

float Area(const Box& b) {
  if (IsEmpty(b.min, b.max)) return 0.0f;
  const float dx = b.max[0] - b.min[0], dy = b.max[1] - b.min[1], dz = b.max[2] - b.min[2];
  return 2.0f * (dx * dy + dy * dz + dz * dx);
}

struct WorkItem {
  uint32_t node, first, count;
};

int BinOf(const PrimRef& p, int axis, float cmin, float extent) {
  const float f = (p.centroid[axis] - cmin) * float(cBins) / extent;
  // Coordinates of a corrupt model (inf, NaN) must not turn into a bin outside the array.
  if (!(f >= 0.0f)) return 0;
  return f >= float(cBins - 1) ? cBins - 1 : int(f);
}

void SetLeaf(BvhNode& n, uint32_t first, uint32_t count) {
  n.left = int32_t(first);
  n.count = int32_t(count);
}

PrimRef TrianglePrim(const float* p0, const float* p1, const float* p2, uint32_t index) {
  PrimRef r;
  Box b;
  GrowPoint(b, p0);
  GrowPoint(b, p1);
  GrowPoint(b, p2);
  for (int k = 0; k < 3; ++k) {
    r.min[k] = b.min[k];
    r.max[k] = b.max[k];
    r.centroid[k] = (b.min[k] + b.max[k]) * 0.5f;
  }
  r.index = index;
  return r;
}

bool IsFinitePoint(const float* p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

void Sub(const float* a, const float* b, float* out) {
  for (int k = 0; k < 3; ++k) out[k] = a[k] - b[k];
}

// R · v for a row-by-row 3 × 3 matrix.
void Rotate(const float* r, const float* v, float* out) {
  for (int i = 0; i < 3; ++i) out[i] = r[i * 3] * v[0] + r[i * 3 + 1] * v[1] + r[i * 3 + 2] * v[2];
}

// The corners of a stored triangle.
void Corners(const RtTriangle& t, float p[3][3]) {
  for (int k = 0; k < 3; ++k) {
    p[0][k] = t.p0[k];
    p[1][k] = t.p0[k] + t.edge1[k];
    p[2][k] = t.p0[k] + t.edge2[k];
  }
}

int64_t WrapTexel(float v, uint32_t size) {
  // Bad texel coordinates of a corrupt model (huge or not finite) sample texel 0, never memory.
  const double f = std::floor(double(v));
  if (!std::isfinite(f) || size == 0) return 0;
  int64_t m = int64_t(std::fmod(f, double(size)));
  if (m < 0) m += size;
  return m;
}

uint32_t AverageColour(const RtTexture& tex, const float uv[3][2]) {
  static constexpr float cSamples[7][3] = {{1, 0, 0},       {0, 1, 0},       {0, 0, 1},
                                           {0.5f, 0.5f, 0}, {0, 0.5f, 0.5f}, {0.5f, 0, 0.5f},
                                           {1.0f / 3, 1.0f / 3, 1.0f / 3}};
  if (tex.width == 0 || tex.height == 0 || tex.texels.empty()) return 0;
  uint32_t sum[3] = {}, n = 0;
  for (const auto& w : cSamples) {
    const float u = w[0] * uv[0][0] + w[1] * uv[1][0] + w[2] * uv[2][0];
    const float v = w[0] * uv[0][1] + w[1] * uv[1][1] + w[2] * uv[2][1];
    const int64_t col = WrapTexel(u, tex.width), row = WrapTexel(v, tex.height);
    const uint32_t texel = tex.texels[size_t(row) * tex.width + size_t(col)];
    if ((texel >> 24) < 128) continue;
    for (int k = 0; k < 3; ++k) sum[k] += (texel >> (8 * k)) & 0xFF;
    ++n;
  }
  if (n == 0) return 0;
  uint32_t c = 255u << 24;
  for (int k = 0; k < 3; ++k) c |= uint32_t(double(sum[k]) / n + 0.5) << (8 * k);
  return c;
}

// Appends a locally indexed tree to the scene, moving inner lefts by the node offset and leaf
// lefts by the triangle offset.
void AppendTree(RtScene& scene, const std::vector<BvhNode>& tree, uint32_t nodeOffset, uint32_t triOffset) {
  for (BvhNode n : tree) {
    n.left += int32_t(n.count == 0 ? nodeOffset : triOffset);
    scene.nodes.push_back(n);
  }
}

BvhNode EmptyMeshNode() {
  BvhNode n;
  n.max[0] = n.max[1] = n.max[2] = -1.0f;
  return n;
}

// A triangle's data before it is ordered into the tree's leaves.
struct GatheredTriangle {
  RtTriangle tri;
  RtShade shade;
  uint32_t vertex[3];
};

// Appends a mesh whose triangles are in gathering order; `prims` index them.
uint32_t AppendMesh(RtScene& scene, const std::vector<GatheredTriangle>& gathered,
                    std::vector<PrimRef>& prims, bool keepVertexIndices) {
  RtMesh mesh;
  std::vector<BvhNode> tree;
  if (gathered.empty()) {
    tree.push_back(EmptyMeshNode());
  } else {
    BuildBvhSah(prims, tree, cMeshLeafSize);
  }
  mesh.nodeOffset = uint32_t(scene.nodes.size());
  mesh.nodeCount = uint32_t(tree.size());
  mesh.triangleOffset = uint32_t(scene.triangles.size());
  mesh.triangleCount = uint32_t(gathered.size());
  AppendTree(scene, tree, mesh.nodeOffset, mesh.triangleOffset);
  if (!gathered.empty()) {
    std::memcpy(mesh.boundsMin, tree[0].min, sizeof(mesh.boundsMin));
    std::memcpy(mesh.boundsMax, tree[0].max, sizeof(mesh.boundsMax));
  }
  for (const PrimRef& p : prims) {
    const GatheredTriangle& g = gathered[p.index];
    scene.triangles.push_back(g.tri);
    scene.shades.push_back(g.shade);
    if (keepVertexIndices) mesh.vertexIndices.insert(mesh.vertexIndices.end(), g.vertex, g.vertex + 3);
  }
  scene.meshes.push_back(std::move(mesh));
  scene.staticNodeCount = uint32_t(scene.nodes.size());
  return uint32_t(scene.meshes.size() - 1);
}

}  // namespace

// ---- Textures --------------------------------------------------------------------------------

uint32_t AddTexels(RtScene& scene, const uint32_t* texels, uint32_t width, uint32_t height) {
  RtTexture tex;
  tex.width = width;
  tex.height = height;
  const size_t n = size_t(width) * height;
  if (texels && n) tex.texels.assign(texels, texels + n);
  tex.texels.resize(n, 0);
  for (uint32_t t : tex.texels) {
    if ((t >> 24) < 128) {
      tex.hasCutout = 1;
      break;
    }
  }
  scene.texelOffsets.push_back(uint32_t(scene.texels.size()));
  scene.texels.insert(scene.texels.end(), tex.texels.begin(), tex.texels.end());
  scene.textures.push_back(std::move(tex));
  return uint32_t(scene.textures.size() - 1);
}

uint32_t FindOrAddSlotTexture(RtScene& scene, std::map<uint64_t, uint32_t>& slotTextures,
                              const uint32_t* atlas, uint32_t atlasWidth, uint32_t atlasHeight,
                              uint64_t slot) {
  const auto found = slotTextures.find(slot);
  if (found != slotTextures.end()) return found->second;
  const uint32_t x = uint32_t(slot & 0xFFFF), y = uint32_t((slot >> 16) & 0xFFFF);
  const uint32_t w = uint32_t((slot >> 32) & 0xFFFF), h = uint32_t((slot >> 48) & 0xFFFF);
  const uint32_t w1 = std::max(w, 1u), h1 = std::max(h, 1u);
  // Mid grey stands in for whatever the slot does not cover (an empty slot is all grey).
  std::vector<uint32_t> texels(size_t(w1) * h1, 0xFF808080u);
  if (w != 0 && atlas) {
    for (uint32_t r = 0; r < h1; ++r) {
      for (uint32_t c = 0; c < w1; ++c) {
        // A slot reaching past the atlas keeps grey there instead of reading outside the image.
        if (x + c < atlasWidth && y + r < atlasHeight) {
          texels[size_t(r) * w1 + c] = atlas[size_t(y + r) * atlasWidth + (x + c)];
        }
      }
    }
  }
  const uint32_t id = AddTexels(scene, texels.data(), w1, h1);
  slotTextures.emplace(slot, id);
  return id;
}

uint32_t ProbeSubmeshFlags(std::string_view meshName, int submeshIndex) {
  return (submeshIndex == 3 && meshName.substr(0, 7) == "window_") ? 1u : 0u;
}

// ---- Octahedral normals ----------------------------------------------------------------------

uint32_t EncodeOctNormal(float x, float y, float z) {
  const float s = std::fabs(x) + std::fabs(y) + std::fabs(z);
  if (!(s >= 1e-12f)) return 32768u | (32768u << 16);
  x /= s;
  y /= s;
  z /= s;
  if (z < 0.0f) {
    const float ox = x, oy = y;
    x = (1.0f - std::fabs(oy)) * (ox >= 0.0f ? 1.0f : -1.0f);
    y = (1.0f - std::fabs(ox)) * (oy >= 0.0f ? 1.0f : -1.0f);
  }
  auto quant = [](float v) {
    const float q = std::round((v * 0.5f + 0.5f) * 65535.0f);
    return uint32_t(std::clamp(q, 0.0f, 65535.0f));
  };
  return quant(x) | (quant(y) << 16);
}

void DecodeOctNormal(uint32_t word, float out[3]) {
  float a = float(word & 0xFFFF) / 65535.0f * 2.0f - 1.0f;
  float b = float(word >> 16) / 65535.0f * 2.0f - 1.0f;
  const float z = 1.0f - std::fabs(a) - std::fabs(b);
  if (z < 0.0f) {
    const float oa = a, ob = b;
    a = (1.0f - std::fabs(ob)) * (oa >= 0.0f ? 1.0f : -1.0f);
    b = (1.0f - std::fabs(oa)) * (ob >= 0.0f ? 1.0f : -1.0f);
  }
  out[0] = a;
  out[1] = b;
  out[2] = z;
}

// ---- The SAH builder -------------------------------------------------------------------------

void BuildBvhSah(std::vector<PrimRef>& prims, std::vector<BvhNode>& nodes, uint32_t maxLeafSize) {
  nodes.clear();
  nodes.reserve(prims.size() * 2 + 1);
  nodes.push_back(BvhNode{});
  std::vector<WorkItem> stack;
  stack.push_back({0, 0, uint32_t(prims.size())});

  struct Bin {
    Box box;
    uint32_t count = 0;
  };

  while (!stack.empty()) {
    const WorkItem item = stack.back();
    stack.pop_back();
    const uint32_t first = item.first, count = item.count;

    Box bounds, cbounds;
    for (uint32_t i = first; i < first + count; ++i) {
      const PrimRef& p = prims[i];
      if (!IsEmpty(p.min, p.max)) Grow(bounds, p.min, p.max);
      GrowPoint(cbounds, p.centroid);
    }
    {
      BvhNode& n = nodes[item.node];
      std::memcpy(n.min, bounds.min, sizeof(n.min));
      std::memcpy(n.max, bounds.max, sizeof(n.max));
    }
    if (count <= maxLeafSize) {
      SetLeaf(nodes[item.node], first, count);
      continue;
    }

    int bestAxis = -1, bestPlane = -1;
    float bestCost = 0.0f;
    // All three axes are binned in one pass over the range: the bins of one axis do not depend
    // on the others, and the range is read once instead of three times.
    bool useAxis[3];
    float axisMin[3], axisScale[3];
    for (int axis = 0; axis < 3; ++axis) {
      const float extent = cbounds.max[axis] - cbounds.min[axis];
      useAxis[axis] = extent >= 1e-7f;
      axisMin[axis] = cbounds.min[axis];
      axisScale[axis] = extent;
    }
    Bin bins[3][cBins];
    for (uint32_t i = first; i < first + count; ++i) {
      const PrimRef& p = prims[i];
      const bool valid = !IsEmpty(p.min, p.max);
      for (int axis = 0; axis < 3; ++axis) {
        if (!useAxis[axis]) continue;
        Bin& b = bins[axis][BinOf(p, axis, axisMin[axis], axisScale[axis])];
        ++b.count;
        if (valid) Grow(b.box, p.min, p.max);
      }
    }
    for (int axis = 0; axis < 3; ++axis) {
      if (!useAxis[axis]) continue;
      const Bin* axisBins = bins[axis];
      uint32_t leftCount[cBins - 1], rightCount[cBins - 1];
      float leftArea[cBins - 1], rightArea[cBins - 1];
      Box acc;
      uint32_t n = 0;
      for (int j = 0; j < cBins - 1; ++j) {
        n += axisBins[j].count;
        Grow(acc, axisBins[j].box.min, axisBins[j].box.max);
        leftCount[j] = n;
        leftArea[j] = n ? Area(acc) : 0.0f;
      }
      acc = Box{};
      n = 0;
      for (int j = cBins - 1; j > 0; --j) {
        n += axisBins[j].count;
        Grow(acc, axisBins[j].box.min, axisBins[j].box.max);
        rightCount[j - 1] = n;
        rightArea[j - 1] = n ? Area(acc) : 0.0f;
      }
      for (int j = 0; j < cBins - 1; ++j) {
        if (leftCount[j] == 0 || rightCount[j] == 0) continue;
        const float cost = float(leftCount[j]) * leftArea[j] + float(rightCount[j]) * rightArea[j];
        if (bestAxis < 0 || cost < bestCost) {
          bestAxis = axis;
          bestPlane = j;
          bestCost = cost;
        }
      }
    }

    uint32_t leftN;
    if (bestAxis < 0) {
      // Every centroid coincides (or no plane separates them): halve the range as it stands.
      leftN = count / 2;
    } else {
      if (count <= cMaxSahLeaf && bestCost >= Area(bounds) * float(count)) {
        SetLeaf(nodes[item.node], first, count);
        continue;
      }
      const float cmin = cbounds.min[bestAxis];
      const float extent = cbounds.max[bestAxis] - cmin;
      // Partition by swapping misplaced pairs from both ends.
      int64_t i = first, j = int64_t(first) + count - 1;
      while (true) {
        while (i <= j && BinOf(prims[size_t(i)], bestAxis, cmin, extent) <= bestPlane) ++i;
        while (i <= j && BinOf(prims[size_t(j)], bestAxis, cmin, extent) > bestPlane) --j;
        if (i >= j) break;
        std::swap(prims[size_t(i)], prims[size_t(j)]);
        ++i;
        --j;
      }
      leftN = uint32_t(i - first);
      if (leftN == 0 || leftN == count) {
        SetLeaf(nodes[item.node], first, count);
        continue;
      }
    }
    const uint32_t left = uint32_t(nodes.size());
    nodes.push_back(BvhNode{});
    nodes.push_back(BvhNode{});
    nodes[item.node].left = int32_t(left);
    nodes[item.node].count = 0;
    stack.push_back({left, first, leftN});
    stack.push_back({left + 1, first + leftN, count - leftN});
  }
}

double BvhSahCost(std::span<const BvhNode> nodes) {
  if (nodes.empty()) return 0.0;
  auto area = [](const BvhNode& n) {
    if (IsEmpty(n.min, n.max)) return 0.0;
    const double dx = double(n.max[0]) - n.min[0], dy = double(n.max[1]) - n.min[1],
                 dz = double(n.max[2]) - n.min[2];
    return 2.0 * (dx * dy + dy * dz + dz * dx);
  };
  const double root = area(nodes[0]);
  if (root <= 0.0) return 0.0;
  double cost = 0.0;
  for (const BvhNode& n : nodes) cost += area(n) / root * (n.count == 0 ? 1.0 : double(n.count));
  return cost;
}

// ---- Meshes ----------------------------------------------------------------------------------

uint32_t BuildMeshBvh(RtScene& scene, const ProbeSubmesh* submeshes, int32_t count) {
  std::vector<GatheredTriangle> gathered;
  uint32_t base = 0;
  for (int32_t s = 0; s < count; ++s) {
    const ProbeSubmesh& sm = submeshes[s];
    if (!(sm.flags & 1u) && sm.vertices && sm.indices) {
      const RtTexture* tex = sm.texture < scene.textures.size() ? &scene.textures[sm.texture] : nullptr;
      for (uint32_t i = 0; i + 2 < sm.indexCount; i += 3) {
        const uint32_t idx[3] = {sm.indices[i], sm.indices[i + 1], sm.indices[i + 2]};
        // An index past the sub-mesh's vertices (a corrupt model) drops that triangle only.
        if (idx[0] >= sm.vertexCount || idx[1] >= sm.vertexCount || idx[2] >= sm.vertexCount) continue;
        const float* v[3] = {sm.vertices + size_t(idx[0]) * 8, sm.vertices + size_t(idx[1]) * 8,
                             sm.vertices + size_t(idx[2]) * 8};
        // A corner at infinity or NaN (a corrupt model) has no box and no place in any tree.
        if (!IsFinitePoint(v[0]) || !IsFinitePoint(v[1]) || !IsFinitePoint(v[2])) continue;
        float nrm[3];
        for (int k = 0; k < 3; ++k) nrm[k] = v[0][5 + k] + v[1][5 + k] + v[2][5 + k];
        float len = std::sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2]);
        if (!(len >= 1e-6f)) {
          float e1[3], e2[3];
          Sub(v[1], v[0], e1);
          Sub(v[2], v[0], e2);
          nrm[0] = e1[1] * e2[2] - e1[2] * e2[1];
          nrm[1] = e1[2] * e2[0] - e1[0] * e2[2];
          nrm[2] = e1[0] * e2[1] - e1[1] * e2[0];
          len = std::sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2]);
          if (!(len >= 1e-12f)) continue;  // degenerate: no normal of any kind
        }
        for (float& c : nrm) c /= len;

        GatheredTriangle g;
        std::memcpy(g.tri.p0, v[0], sizeof(g.tri.p0));
        Sub(v[1], v[0], g.tri.edge1);
        Sub(v[2], v[0], g.tri.edge2);
        g.tri.cutout = tex ? tex->hasCutout : 0;
        for (int c = 0; c < 3; ++c) {
          g.shade.uv[c][0] = v[c][3];
          g.shade.uv[c][1] = v[c][4];
        }
        if (tex) {
          g.shade.texelOffset = scene.texelOffsets[sm.texture];
          g.shade.textureSize = (tex->width & 0xFFFF) | (tex->height << 16);
          g.shade.averageColour = AverageColour(*tex, g.shade.uv);
        }
        g.shade.normal = EncodeOctNormal(nrm[0], nrm[1], nrm[2]);
        for (int c = 0; c < 3; ++c) g.vertex[c] = idx[c] + base;
        gathered.push_back(g);
      }
    }
    base += sm.vertexCount;
  }

  std::vector<PrimRef> prims;
  prims.reserve(gathered.size());
  for (uint32_t i = 0; i < gathered.size(); ++i) {
    const RtTriangle& t = gathered[i].tri;
    float p[3][3];
    Corners(t, p);
    // Box over the source positions, not the reconstructed corners, so it is exact.
    prims.push_back(TrianglePrim(p[0], p[1], p[2], i));
  }
  if (scene.triangles.size() + gathered.size() > cMaxSceneTriangles) {
    LogLinef("RT: a mesh of %zu triangles would pass the scene's %zu; it is left out", gathered.size(),
             cMaxSceneTriangles);
    gathered.clear();
    prims.clear();
  }
  return AppendMesh(scene, gathered, prims, true);
}

// ---- Static merge ----------------------------------------------------------------------------

namespace {

struct WorkTriangle {
  float p[3][3];
  float uv[3][2];
};

}  // namespace

uint32_t BuildStaticGeometryBvh(RtScene& scene, std::span<const RtMeshInstance> placements) {
  // The scene's room is shared out before anything is gathered: placements are taken in order
  // while their triangles fit, and the splits may only use what is left over (each adds one), so
  // the merged mesh always fits and a flood of placements costs the late ones their light, not
  // the whole flat, and never the memory.
  const size_t room = cMaxSceneTriangles - std::min(scene.triangles.size(), cMaxSceneTriangles);
  std::vector<uint8_t> taken(placements.size(), 0);
  size_t planned = 0, skipped = 0;
  for (size_t i = 0; i < placements.size(); ++i) {
    if (placements[i].meshId >= scene.meshes.size()) continue;
    const size_t count = scene.meshes[placements[i].meshId].triangleCount;
    if (count > room - planned) {
      ++skipped;
      continue;
    }
    planned += count;
    taken[i] = 1;
  }
  if (skipped > 0)
    LogLinef("RT: %zu static placements would pass the scene's %zu triangles; they are left out", skipped,
             cMaxSceneTriangles);
  size_t splitsLeft = room - planned;

  std::vector<GatheredTriangle> emitted;
  std::vector<WorkTriangle> stack;
  for (size_t i = 0; i < placements.size(); ++i) {
    if (!taken[i]) continue;
    const RtMeshInstance& place = placements[i];
    const RtMesh& mesh = scene.meshes[place.meshId];
    const float* R = place.rotation;
    for (uint32_t j = mesh.triangleOffset; j < mesh.triangleOffset + mesh.triangleCount; ++j) {
      const RtTriangle& tri = scene.triangles[j];
      const RtShade& shade = scene.shades[j];
      WorkTriangle w;
      float e[3];
      Rotate(R, tri.p0, w.p[0]);
      for (int k = 0; k < 3; ++k) w.p[0][k] += place.translation[k];
      Rotate(R, tri.edge1, e);
      for (int k = 0; k < 3; ++k) w.p[1][k] = w.p[0][k] + e[k];
      Rotate(R, tri.edge2, e);
      for (int k = 0; k < 3; ++k) w.p[2][k] = w.p[0][k] + e[k];
      std::memcpy(w.uv, shade.uv, sizeof(w.uv));

      float n[3], rn[3];
      DecodeOctNormal(shade.normal, n);
      Rotate(R, n, rn);
      const uint32_t normal = EncodeOctNormal(rn[0], rn[1], rn[2]);

      stack.clear();
      stack.push_back(w);
      const size_t firstFragment = emitted.size();
      while (!stack.empty()) {
        WorkTriangle t = stack.back();
        stack.pop_back();
        float d[3];
        for (int k = 0; k < 3; ++k) {
          const float* a = t.p[k];
          const float* b = t.p[(k + 1) % 3];
          d[k] = (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
        }
        int k = 0;
        if (d[1] > d[k]) k = 1;
        if (d[2] > d[k]) k = 2;
        if (d[k] > cMaxEdgeSq && stack.size() <= cMaxSplitDepth && splitsLeft > 0 &&
            emitted.size() - firstFragment < cMaxFragmentsPerTriangle &&
            emitted.size() + stack.size() < cMaxStaticFragments) {
          --splitsLeft;
          const int k1 = (k + 1) % 3;
          float m[3], mu[2];
          for (int c = 0; c < 3; ++c) m[c] = (t.p[k][c] + t.p[k1][c]) * 0.5f;
          for (int c = 0; c < 2; ++c) mu[c] = (t.uv[k][c] + t.uv[k1][c]) * 0.5f;
          WorkTriangle a = t, b = t;
          std::memcpy(a.p[k1], m, sizeof(m));
          std::memcpy(a.uv[k1], mu, sizeof(mu));
          std::memcpy(b.p[k], m, sizeof(m));
          std::memcpy(b.uv[k], mu, sizeof(mu));
          stack.push_back(a);
          stack.push_back(b);
          continue;
        }
        GatheredTriangle g;
        g.tri = tri;  // keeps the cutout word and the two words after the edges
        std::memcpy(g.tri.p0, t.p[0], sizeof(g.tri.p0));
        Sub(t.p[1], t.p[0], g.tri.edge1);
        Sub(t.p[2], t.p[0], g.tri.edge2);
        g.shade = shade;  // texel offset, size, colour and trailing words as registered
        std::memcpy(g.shade.uv, t.uv, sizeof(g.shade.uv));
        g.shade.normal = normal;
        g.vertex[0] = g.vertex[1] = g.vertex[2] = 0;
        emitted.push_back(g);
      }
    }
  }

  std::vector<PrimRef> prims;
  prims.reserve(emitted.size());
  for (uint32_t i = 0; i < emitted.size(); ++i) {
    const RtTriangle& t = emitted[i].tri;
    float p[3][3];
    Corners(t, p);
    prims.push_back(TrianglePrim(p[0], p[1], p[2], i));
  }
  return AppendMesh(scene, emitted, prims, false);
}

// ---- Refit -----------------------------------------------------------------------------------

void MarkMeshDirty(RtScene& scene, uint32_t meshId) {
  if (std::find(scene.dirtyMeshes.begin(), scene.dirtyMeshes.end(), meshId) == scene.dirtyMeshes.end()) {
    scene.dirtyMeshes.push_back(meshId);
  }
}

void RefitMesh(RtScene& scene, uint32_t meshId, const float* positions) {
  const uint32_t call = scene.refitCalls++;
  if (meshId >= scene.meshes.size() || !positions) return;
  RtMesh& mesh = scene.meshes[meshId];
  if (mesh.triangleCount == 0 || mesh.vertexIndices.size() < size_t(mesh.triangleCount) * 3) return;
  const uint32_t t0 = mesh.triangleOffset, n0 = mesh.nodeOffset;

  for (uint32_t j = 0; j < mesh.triangleCount; ++j) {
    RtTriangle& t = scene.triangles[t0 + j];
    const float* a = positions + size_t(mesh.vertexIndices[j * 3 + 0]) * 3;
    const float* b = positions + size_t(mesh.vertexIndices[j * 3 + 1]) * 3;
    const float* c = positions + size_t(mesh.vertexIndices[j * 3 + 2]) * 3;
    std::memcpy(t.p0, a, sizeof(t.p0));
    Sub(b, a, t.edge1);
    Sub(c, a, t.edge2);
  }

  bool rebuilt = false;
  if (call % cRebuildEvery == 0) {
    std::vector<PrimRef> prims;
    prims.reserve(mesh.triangleCount);
    for (uint32_t j = 0; j < mesh.triangleCount; ++j) {
      float p[3][3];
      Corners(scene.triangles[t0 + j], p);
      prims.push_back(TrianglePrim(p[0], p[1], p[2], j));
    }
    std::vector<BvhNode> tree;
    BuildBvhSah(prims, tree, cMeshLeafSize);
    // The node range was sized at registration; a tree that would outgrow it is dropped so no
    // buffer ever has to move.
    if (tree.size() <= mesh.nodeCount) {
      std::vector<RtTriangle> tris(mesh.triangleCount);
      std::vector<RtShade> shades(mesh.triangleCount);
      std::vector<uint32_t> verts(size_t(mesh.triangleCount) * 3);
      for (uint32_t j = 0; j < mesh.triangleCount; ++j) {
        const uint32_t old = prims[j].index;
        tris[j] = scene.triangles[t0 + old];
        shades[j] = scene.shades[t0 + old];
        for (int k = 0; k < 3; ++k) verts[j * 3 + k] = mesh.vertexIndices[old * 3 + k];
      }
      std::copy(tris.begin(), tris.end(), scene.triangles.begin() + t0);
      std::copy(shades.begin(), shades.end(), scene.shades.begin() + t0);
      mesh.vertexIndices = std::move(verts);
      for (uint32_t i = 0; i < mesh.nodeCount; ++i) {
        BvhNode n;
        if (i < tree.size()) {
          n = tree[i];
          n.left += int32_t(n.count == 0 ? n0 : t0);
        } else {
          // Unreachable filler: a leaf with an empty box, so nothing ever enters it.
          n.min[0] = n.min[1] = n.min[2] = 1.0f;
          n.max[0] = n.max[1] = n.max[2] = -1.0f;
          n.left = int32_t(t0);
          n.count = 1;
        }
        scene.nodes[n0 + i] = n;
      }
      rebuilt = true;
    }
  }

  if (!rebuilt) {
    // Children always follow their parent, so a backwards pass refits every child first.
    for (uint32_t i = mesh.nodeCount; i-- > 0;) {
      BvhNode& n = scene.nodes[n0 + i];
      Box b;
      if (n.count > 0) {
        for (int32_t k = 0; k < n.count; ++k) {
          const uint32_t ti = uint32_t(n.left + k);
          if (ti >= scene.triangles.size()) continue;
          float p[3][3];
          Corners(scene.triangles[ti], p);
          for (const auto& q : p) GrowPoint(b, q);
        }
      } else {
        const BvhNode& l = scene.nodes[size_t(n.left)];
        const BvhNode& r = scene.nodes[size_t(n.left) + 1];
        Grow(b, l.min, l.max);
        Grow(b, r.min, r.max);
      }
      std::memcpy(n.min, b.min, sizeof(n.min));
      std::memcpy(n.max, b.max, sizeof(n.max));
    }
  }
  std::memcpy(mesh.boundsMin, scene.nodes[n0].min, sizeof(mesh.boundsMin));
  std::memcpy(mesh.boundsMax, scene.nodes[n0].max, sizeof(mesh.boundsMax));
}

// ---- Top-level tree --------------------------------------------------------------------------

uint32_t BuildInstanceTree(const RtScene& scene, std::span<const RtMeshInstance> placements,
                           std::vector<BvhNode>& nodesOut, std::vector<RtInstance>& instancesOut) {
  const uint32_t base = scene.staticNodeCount;
  std::vector<PrimRef> prims;
  prims.reserve(placements.size());
  for (uint32_t i = 0; i < placements.size(); ++i) {
    const RtMeshInstance& place = placements[i];
    if (place.meshId >= scene.meshes.size()) continue;
    const RtMesh& mesh = scene.meshes[place.meshId];
    if (IsEmpty(mesh.boundsMin, mesh.boundsMax)) continue;
    Box b;
    for (int j = 0; j < 8; ++j) {
      const float corner[3] = {(j & 1) ? mesh.boundsMax[0] : mesh.boundsMin[0],
                               (j & 2) ? mesh.boundsMax[1] : mesh.boundsMin[1],
                               (j >= 4) ? mesh.boundsMax[2] : mesh.boundsMin[2]};
      float w[3];
      Rotate(place.rotation, corner, w);
      for (int k = 0; k < 3; ++k) w[k] += place.translation[k];
      GrowPoint(b, w);
    }
    PrimRef p;
    for (int k = 0; k < 3; ++k) {
      p.min[k] = b.min[k];
      p.max[k] = b.max[k];
      p.centroid[k] = (b.min[k] + b.max[k]) * 0.5f;
    }
    p.index = i;
    prims.push_back(p);
  }

  instancesOut.clear();
  if (prims.empty()) {
    nodesOut.assign(1, BvhNode{});
    BvhNode& n = nodesOut[0];
    n.min[0] = 1.0f;
    n.max[0] = n.max[1] = n.max[2] = -1.0f;
    n.count = 1;
    instancesOut.push_back(RtInstance{});
    return base;
  }

  BuildBvhSah(prims, nodesOut, cTopLeafSize);
  for (BvhNode& n : nodesOut) {
    if (n.count == 0) n.left += int32_t(base);
  }
  instancesOut.reserve(prims.size());
  for (const PrimRef& p : prims) {
    const RtMeshInstance& place = placements[p.index];
    const float* R = place.rotation;
    const float* t = place.translation;
    RtInstance inst;
    for (int i = 0; i < 3; ++i) {
      inst.objectToWorld[i][0] = R[i * 3];
      inst.objectToWorld[i][1] = R[i * 3 + 1];
      inst.objectToWorld[i][2] = R[i * 3 + 2];
      inst.objectToWorld[i][3] = t[i];
    }
    const float det = R[0] * (R[4] * R[8] - R[5] * R[7]) - R[1] * (R[3] * R[8] - R[5] * R[6]) +
                      R[2] * (R[3] * R[7] - R[4] * R[6]);
    if (std::fabs(det) > 1e-12f) {
      const float inv[9] = {(R[4] * R[8] - R[5] * R[7]) / det, (R[2] * R[7] - R[1] * R[8]) / det,
                            (R[1] * R[5] - R[2] * R[4]) / det, (R[5] * R[6] - R[3] * R[8]) / det,
                            (R[0] * R[8] - R[2] * R[6]) / det, (R[2] * R[3] - R[0] * R[5]) / det,
                            (R[3] * R[7] - R[4] * R[6]) / det, (R[1] * R[6] - R[0] * R[7]) / det,
                            (R[0] * R[4] - R[1] * R[3]) / det};
      for (int i = 0; i < 3; ++i) {
        inst.worldToObject[i][0] = inv[i * 3];
        inst.worldToObject[i][1] = inv[i * 3 + 1];
        inst.worldToObject[i][2] = inv[i * 3 + 2];
        inst.worldToObject[i][3] = -(inv[i * 3] * t[0] + inv[i * 3 + 1] * t[1] + inv[i * 3 + 2] * t[2]);
      }
    }
    inst.rootNode = scene.meshes[place.meshId].nodeOffset;
    inst.flags = place.flags;
    instancesOut.push_back(inst);
  }
  return base;
}

}  // namespace rt
