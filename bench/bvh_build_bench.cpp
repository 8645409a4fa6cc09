// BVH build beside a peer: our binned SAH builder and Embree 3's binned SAH builder
// (rtcBuildBVH, medium quality, binary nodes, leaves of at most 4) over the same triangle sets,
// in one run: a generated 100k-triangle mesh, a 100k-triangle soup and the built house's merged
// static geometry (the tree the start-up builds over the whole flat). Each build reports its SAH cost (unit traversal and intersection costs, areas
// relative to the root); after the run a table gives Embree / ours ratios of time and cost.
#include <benchmark/benchmark.h>
#include <embree3/rtcore.h>
#include <embree3/rtcore_builder.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "render/render.h"
#include "world/world.h"

#include "rt_test_util.h"

namespace {

struct Triangles {
  // Triangle i takes floats 9i to 9i+8, three corners of x, y, z with no sharing between
  // triangles, so a count is the length divided by nine.
  std::vector<float> corners;  // 9 floats per triangle
  size_t Count() const { return corners.size() / 9; }
};

// A lumpy sphere of about 100k triangles: a closed, evenly tessellated model-like surface.
Triangles LumpySphere100k() {
  // 224 rings of 224 quads at two triangles each give 100,352 triangles over 225 * 224 = 50,400
  // points.
  const int rings = 224, segments = 224;
  // The fixed seed gives every run of the same build the same surface, so times and costs can be
  // compared between runs.
  std::mt19937 rng(1);
  std::uniform_real_distribution<float> lump(0.97f, 1.03f);
  std::vector<float> v;
  for (int r = 0; r <= rings; ++r) {
    const float th = 3.14159265f * float(r) / float(rings);
    for (int s = 0; s < segments; ++s) {
      const float ph = 2 * 3.14159265f * float(s) / float(segments);
      // The lump is drawn once per grid point and not per triangle, so neighbouring triangles
      // share the displaced point and no cracks open between them.
      const float rad = 2.0f * lump(rng);
      v.insert(v.end(), {rad * std::sin(th) * std::cos(ph), rad * std::cos(th), rad * std::sin(th) * std::sin(ph)});
    }
  }
  Triangles t;
  auto put = [&](int i) { t.corners.insert(t.corners.end(), &v[size_t(i) * 3], &v[size_t(i) * 3] + 3); };
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      // The modulo joins the last segment back to the first. With r = 0 and s = 223 the quad is a
      // = 223, b = 0, c = 447, d = 224; without it b would be 224, a point of the next ring.
      const int a = r * segments + s, b = r * segments + (s + 1) % segments, c = a + segments, d = b + segments;
      put(a), put(c), put(b), put(b), put(c), put(d);
    }
  }
  return t;
}

// 100k triangles of mixed sizes scattered through a room-sized box: overlap and long slivers,
// closer to a furnished interior than a single closed surface.
Triangles Soup100k() {
  std::mt19937 rng(2);
  std::uniform_real_distribution<float> px(0, 24), py(0, 3), pz(0, 20), unit(-1, 1);
  // The rate of 8 makes the mean 1/8, so s averages about 0.145 and has a long tail of a few big
  // triangles. The 0.02 added below keeps s from reaching zero.
  std::exponential_distribution<float> size(8.0f);
  Triangles t;
  for (int i = 0; i < 100000; ++i) {
    const float cx = px(rng), cy = py(rng), cz = pz(rng), s = 0.02f + size(rng);
    // Each corner lies within s of the centre on every axis, so triangles near a wall may reach
    // outside the box. Braced lists are evaluated left to right, which fixes the order of the
    // random draws.
    for (int k = 0; k < 3; ++k) t.corners.insert(t.corners.end(), {cx + s * unit(rng), cy + s * unit(rng), cz + s * unit(rng)});
  }
  return t;
}

// The house as the start-up registers it: every model a probe mesh, every static placement
// merged (long triangles split) into one world mesh, the moving ones kept as placements.
struct HouseScene {
  rt::RtScene scene;
  std::vector<rt::RtMeshInstance> dynamics;
  uint32_t merged = 0;
  Triangles tris;  // the merged mesh's world-space triangles
  bool built = false;
};

// Builds the house on the first successful call and returns the same object afterwards. If the
// folder or the physics cannot be set up, h stays empty and a later call tries again; callers
// detect this by a triangle count of zero.
const HouseScene& House() {
  static HouseScene h;
  if (h.built || !plat::SetCurrentDir(QM_RUNTIME_DIR) || !InitPhysics()) return h;
  h.built = true;
  LoadHouseMap("assets/house.map");
  BuildHouse();
  rt::RtScene& scene = h.scene;
  const uint32_t white = 0xFFFFFFFFu;
  // Every submesh gets this one white texel, since only the geometry matters to the builders
  // measured here.
  const uint32_t tex = rt::AddTexels(scene, &white, 1, 1);
  const std::map<const Model*, uint32_t> meshOf = rttest::BuildModelMeshes(scene, [&](const Submesh&) { return tex; });
  std::vector<rt::RtMeshInstance> statics;
  rttest::SplitHousePlacements(meshOf, &statics, &h.dynamics);
  h.merged = rt::BuildStaticGeometryBvh(scene, statics);
  const rt::RtMesh& m = scene.meshes[h.merged];
  // The scene's triangle array is shared by all its meshes, so the merged mesh is read as the
  // range of triangleCount entries starting at triangleOffset.
  for (uint32_t j = 0; j < m.triangleCount; ++j) {
    const rt::RtTriangle& tri = scene.triangles[m.triangleOffset + j];
    // Triangles are stored as one corner and two edges, so the other corners are p0 plus each
    // edge: p0 (1, 0, 0) with edge1 (0, 2, 0) gives (1, 2, 0).
    for (int k = 0; k < 3; ++k) h.tris.corners.push_back(tri.p0[k]);
    for (int k = 0; k < 3; ++k) h.tris.corners.push_back(tri.p0[k] + tri.edge1[k]);
    for (int k = 0; k < 3; ++k) h.tris.corners.push_back(tri.p0[k] + tri.edge2[k]);
  }
  // The world is taken down only after the corners are copied out; the benchmarks then work from h
  // alone.
  ClearHouse();
  ShutdownPhysics();
  ShutdownModels();
  return h;
}

// The first call generates both the sphere and the soup, whichever set is asked for. Benchmarks
// call this before their timed loop, so the generation is not measured. Any index other than 0 or
// 1 means the house.
const Triangles& Set(int which) {
  static const Triangles sphere = LumpySphere100k();
  static const Triangles soup = Soup100k();
  if (which == 0) return sphere;
  if (which == 1) return soup;
  return House().tris;
}

const char* SetName(int which) { return which == 0 ? "sphere100k" : which == 1 ? "soup100k" : "house"; }

// Must agree with the indices that Set and SetName understand and with the arguments registered
// for BM_Ours and BM_Embree, because main builds its row names from 0 up to this count.
constexpr int cSets = 3;

// ---- Our builder -----------------------------------------------------------------------------

std::vector<rt::PrimRef> OurPrims(const Triangles& t) {
  std::vector<rt::PrimRef> prims(t.Count());
  for (size_t i = 0; i < t.Count(); ++i) {
    rt::PrimRef& p = prims[i];
    const float* c = &t.corners[i * 9];
    for (int k = 0; k < 3; ++k) {
      p.min[k] = std::min({c[k], c[3 + k], c[6 + k]});
      p.max[k] = std::max({c[k], c[3 + k], c[6 + k]});
      // This is the centre of the bounding box, not the mean of the corners: x values 0, 0 and 3
      // give 1.5, not 1.
      p.centroid[k] = (p.min[k] + p.max[k]) * 0.5f;
    }
    p.index = uint32_t(i);
  }
  return prims;
}

// Times the conversion to PrimRefs together with the build. BM_Embree likewise fills its
// primitives inside the loop, so the two times cover the same work.
void BM_Ours(benchmark::State& state) {
  const Triangles& t = Set(int(state.range(0)));
  if (t.Count() == 0) {
    state.SkipWithError("no triangles (house assets missing?)");
    return;
  }
  // Declared outside the loop so that the last tree is still there to be costed afterwards, off
  // the clock.
  std::vector<rt::BvhNode> nodes;
  for (auto _ : state) {
    std::vector<rt::PrimRef> prims = OurPrims(t);
    // The leaf limit of 4 matches maxLeafSize in BM_Embree; with different limits the two SAH
    // costs would not compare like with like.
    rt::BuildBvhSah(prims, nodes, 4);
    benchmark::DoNotOptimize(nodes.data());
  }
  state.counters["sah"] = rt::BvhSahCost(nodes);
  state.counters["nodes"] = double(nodes.size());
  state.counters["tris"] = double(t.Count());
  state.SetLabel(SetName(int(state.range(0))));
}

// ---- Embree ----------------------------------------------------------------------------------

struct EmbreeNode {
  bool leaf = false;
  uint32_t count = 0;  // leaf: primitives
  // Inner nodes fill child and bounds, leaves only count. A node holds the boxes of its children
  // but not its own, so whoever walks the tree has to pass each node's box down from its parent.
  void* child[2] = {};
  RTCBounds bounds[2] = {};
};

// Embree may call this from several build threads at once, so memory comes from the allocator it
// passes in. That memory is raw, hence the placement new, and belongs to the RTCBVH: nodes are
// never deleted one by one.
void* CreateNode(RTCThreadLocalAllocator alloc, unsigned int childCount, void*) {
  void* mem = rtcThreadLocalAlloc(alloc, sizeof(EmbreeNode), 16);
  return new (mem) EmbreeNode();
}

void SetChildren(void* node, void** children, unsigned int childCount, void*) {
  // The bound of 2 is the size of the child array and agrees with the maxBranchingFactor set in
  // BM_Embree.
  for (unsigned int i = 0; i < childCount && i < 2; ++i) static_cast<EmbreeNode*>(node)->child[i] = children[i];
}

void SetBounds(void* node, const RTCBounds** bounds, unsigned int childCount, void*) {
  // The boxes are copied by value, so the node does not depend on Embree's pointers after the
  // call.
  for (unsigned int i = 0; i < childCount && i < 2; ++i) static_cast<EmbreeNode*>(node)->bounds[i] = *bounds[i];
}

// The primitives themselves are ignored, because the cost needs only how many a leaf holds.
void* CreateLeaf(RTCThreadLocalAllocator alloc, const RTCBuildPrimitive*, size_t count, void*) {
  void* mem = rtcThreadLocalAlloc(alloc, sizeof(EmbreeNode), 16);
  EmbreeNode* n = new (mem) EmbreeNode();
  n->leaf = true;
  n->count = uint32_t(count);
  return n;
}

double BoxArea(const RTCBounds& b) {
  // Widening to double before subtracting avoids rounding in float. A box of 1 by 2 by 3 gives 2 *
  // (2 + 6 + 3) = 22.
  const double dx = double(b.upper_x) - b.lower_x, dy = double(b.upper_y) - b.lower_y,
               dz = double(b.upper_z) - b.lower_z;
  return 2.0 * (dx * dy + dy * dz + dz * dx);
}

// The same cost as rt::BvhSahCost, walked over Embree's tree.
void EmbreeCost(const EmbreeNode* n, double area, double rootArea, double* cost, size_t* nodes) {
  ++*nodes;
  // An inner node costs its relative area once, a leaf its relative area times its primitives. A
  // root of area 10 over leaves of areas 6 and 4 holding 3 and 2 triangles costs 1 + 0.6 * 3 + 0.4
  // * 2 = 3.6, over 3 nodes.
  if (n->leaf) {
    *cost += area / rootArea * n->count;
    return;
  }
  *cost += area / rootArea;
  for (int i = 0; i < 2; ++i) {
    if (n->child[i]) EmbreeCost(static_cast<const EmbreeNode*>(n->child[i]), BoxArea(n->bounds[i]), rootArea, cost, nodes);
  }
}

void FillEmbreePrims(const Triangles& t, std::vector<RTCBuildPrimitive>& prims) {
  // Only the first call has to allocate; later iterations reuse the storage. The contents are
  // written anew each time because rtcBuildBVH may reorder the array it is given.
  prims.resize(t.Count());
  for (size_t i = 0; i < t.Count(); ++i) {
    const float* c = &t.corners[i * 9];
    RTCBuildPrimitive& p = prims[i];
    p.lower_x = std::min({c[0], c[3], c[6]});
    p.lower_y = std::min({c[1], c[4], c[7]});
    p.lower_z = std::min({c[2], c[5], c[8]});
    p.upper_x = std::max({c[0], c[3], c[6]});
    p.upper_y = std::max({c[1], c[4], c[7]});
    p.upper_z = std::max({c[2], c[5], c[8]});
    p.geomID = 0;
    p.primID = unsigned(i);
  }
}

void BM_Embree(benchmark::State& state) {
  const Triangles& t = Set(int(state.range(0)));
  if (t.Count() == 0) {
    state.SkipWithError("no triangles (house assets missing?)");
    return;
  }
  // The second argument picks the thread count: 1 limits the device to one thread, 0 passes no
  // configuration and leaves the choice to Embree.
  const bool oneThread = state.range(1) == 1;
  RTCDevice device = rtcNewDevice(oneThread ? "threads=1" : nullptr);
  RTCBVH bvh = rtcNewBVH(device);
  std::vector<RTCBuildPrimitive> prims;
  void* root = nullptr;
  for (auto _ : state) {
    FillEmbreePrims(t, prims);
    RTCBuildArguments args = rtcDefaultBuildArguments();
    args.buildQuality = RTC_BUILD_QUALITY_MEDIUM;
    // Two children per node, unit costs and leaves of at most 4 make this the same kind of tree
    // that BM_Ours builds and rt::BvhSahCost measures.
    args.maxBranchingFactor = 2;
    args.maxLeafSize = 4;
    args.minLeafSize = 1;
    args.traversalCost = 1.0f;
    args.intersectionCost = 1.0f;
    args.bvh = bvh;
    args.primitives = prims.data();
    args.primitiveCount = prims.size();
    // A capacity equal to the count leaves no spare room for primitives split in two, which the
    // medium quality does not need.
    args.primitiveArrayCapacity = prims.size();
    args.createNode = CreateNode;
    args.setNodeChildren = SetChildren;
    args.setNodeBounds = SetBounds;
    args.createLeaf = CreateLeaf;
    // Building again into the same bvh discards the nodes of the build before, so only the last
    // root may be used after the loop.
    root = rtcBuildBVH(&args);
    benchmark::DoNotOptimize(root);
  }
  // The root's own box is the union of its children's boxes.
  const EmbreeNode* r = static_cast<const EmbreeNode*>(root);
  RTCBounds rb = r->bounds[0];
  if (!r->leaf && r->child[1]) {
    rb.lower_x = std::min(rb.lower_x, r->bounds[1].lower_x);
    rb.lower_y = std::min(rb.lower_y, r->bounds[1].lower_y);
    rb.lower_z = std::min(rb.lower_z, r->bounds[1].lower_z);
    rb.upper_x = std::max(rb.upper_x, r->bounds[1].upper_x);
    rb.upper_y = std::max(rb.upper_y, r->bounds[1].upper_y);
    rb.upper_z = std::max(rb.upper_z, r->bounds[1].upper_z);
  }
  double cost = 0;
  size_t nodes = 0;
  // The root is passed its own area as both area and rootArea, so its term is exactly 1 and every
  // node below is weighed relative to it.
  EmbreeCost(r, BoxArea(rb), BoxArea(rb), &cost, &nodes);
  state.counters["sah"] = cost;
  state.counters["nodes"] = double(nodes);
  state.SetLabel(std::string(SetName(int(state.range(0)))) + (oneThread ? " 1 thread" : " all threads"));
  // The nodes live in the bvh's memory, so it can be released only once the cost walk is finished.
  rtcReleaseBVH(bvh);
  rtcReleaseDevice(device);
}

// Our full mesh registration (triangles, shades, tree) for scale: the builder is most of it.
void BM_OursMeshBvh(benchmark::State& state) {
  const Triangles& t = Set(int(state.range(0)));
  std::vector<float> verts;
  std::vector<uint32_t> idx;
  for (size_t i = 0; i < t.Count() * 3; ++i) {
    // Eight floats per vertex, of which only the first three vary. Corners are not shared, so the
    // indices simply count up from 0.
    verts.insert(verts.end(), {t.corners[i * 3], t.corners[i * 3 + 1], t.corners[i * 3 + 2], 0, 0, 0, 1, 0});
    idx.push_back(uint32_t(i));
  }
  for (auto _ : state) {
    // A fresh scene for each iteration keeps meshes from piling up; creating it and adding its
    // texel are part of the measured time.
    rt::RtScene scene;
    const uint32_t white = 0xFFFFFFFFu;
    rt::ProbeSubmesh s;
    s.vertices = verts.data();
    s.vertexCount = uint32_t(verts.size() / 8);
    s.indices = idx.data();
    s.indexCount = uint32_t(idx.size());
    s.texture = rt::AddTexels(scene, &white, 1, 1);
    benchmark::DoNotOptimize(rt::BuildMeshBvh(scene, &s, 1));
  }
  state.SetLabel(SetName(int(state.range(0))));
}

// The per-frame top-level tree over the house's placements: the merged static mesh first, then
// every moving, emissive or matrix-rotated placement.
void BM_HouseInstanceTree(benchmark::State& state) {
  const HouseScene& h = House();
  if (h.tris.Count() == 0) {
    state.SkipWithError("no house (assets missing?)");
    return;
  }
  std::vector<rt::RtMeshInstance> placements(1);
  // The merged mesh is already in world space, so its placement sets nothing but the mesh id.
  placements[0].meshId = h.merged;
  placements.insert(placements.end(), h.dynamics.begin(), h.dynamics.end());
  std::vector<rt::BvhNode> nodes;
  std::vector<rt::RtInstance> insts;
  for (auto _ : state) benchmark::DoNotOptimize(rt::BuildInstanceTree(h.scene, placements, nodes, insts));
  state.counters["placements"] = double(placements.size());
}
BENCHMARK(BM_HouseInstanceTree)->Unit(benchmark::kMicrosecond);

// The per-frame refit of a creature-sized mesh (about 2k triangles), rebuild calls included.
void BM_RefitMesh(benchmark::State& state) {
  rt::RtScene scene;
  std::vector<float> verts;
  std::vector<uint32_t> idx;
  const Triangles& sphere = Set(0);
  // Takes the first 2000 triangles of the sphere as 6000 separate corners. A ring has 448
  // triangles, so this is a cap of about four and a half rings around one pole.
  for (size_t i = 0; i < 2000 * 3; ++i) {
    const float* c = &sphere.corners[i * 3];
    verts.insert(verts.end(), {c[0], c[1], c[2], 0, 0, 0, 1, 0});
    idx.push_back(uint32_t(i));
  }
  const uint32_t white = 0xFFFFFFFFu;
  rt::ProbeSubmesh s;
  s.vertices = verts.data();
  s.vertexCount = uint32_t(verts.size() / 8);
  s.indices = idx.data();
  s.indexCount = uint32_t(idx.size());
  s.texture = rt::AddTexels(scene, &white, 1, 1);
  const uint32_t mesh = rt::BuildMeshBvh(scene, &s, 1);
  std::vector<float> pos(size_t(s.vertexCount) * 3);
  float phase = 0;
  for (auto _ : state) {
    phase += 0.01f;
    for (size_t i = 0; i < pos.size(); i += 3) {
      // Maps a packed position index to the eight-float vertex: i = 6 is vertex 2, whose x is
      // verts[16]. The offset is added to the rest position and not to the last frame's, so the
      // shape sways by at most 0.05 and never drifts away from the mesh the tree was built for.
      pos[i] = verts[i / 3 * 8] + 0.05f * std::sin(phase + float(i));
      pos[i + 1] = verts[i / 3 * 8 + 1];
      pos[i + 2] = verts[i / 3 * 8 + 2];
    }
    rt::RefitMesh(scene, mesh, pos.data());
  }
}
BENCHMARK(BM_RefitMesh)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_Ours)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
// The first argument is the triangle set, the second is 1 for a single thread and 0 for Embree's
// default.
BENCHMARK(BM_Embree)
    ->Args({0, 1})->Args({1, 1})->Args({2, 1})
    ->Args({0, 0})->Args({1, 0})->Args({2, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursMeshBvh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Keeps every run's time and cost so the ratios can be printed after the normal report.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Row {
    double ms = 0, sah = 0;
  };
  std::map<std::string, Row> rows;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // Aggregate rows and failed runs are left out, so a set that could not be loaded gets no row
      // and main skips it.
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      Row row;
      // The value is in the time unit of the benchmark; it is milliseconds for the rows main
      // reads, because BM_Ours and BM_Embree are both registered with kMillisecond.
      row.ms = r.GetAdjustedRealTime();
      const auto it = r.counters.find("sah");
      if (it != r.counters.end()) row.sah = it->second.value;
      // The key is the full name with its arguments, such as BM_Embree/2/1. Repeated runs of one
      // name overwrite each other, so the last one counts.
      rows[r.benchmark_name()] = row;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nours / Embree (time ratio: < 2 is the goal; SAH ratio: < 1.10 is the goal)\n");
  for (int set = 0; set < cSets; ++set) {
    const std::string ours = "BM_Ours/" + std::to_string(set);
    // A row is missing when a filter left the benchmark out or it failed. Checking with count
    // first matters, since operator[] would insert a row of zeros.
    if (!reporter.rows.count(ours)) continue;
    for (int one = 1; one >= 0; --one) {
      const std::string peer = "BM_Embree/" + std::to_string(set) + "/" + std::to_string(one);
      if (!reporter.rows.count(peer)) continue;
      const auto& a = reporter.rows[ours];
      const auto& b = reporter.rows[peer];
      // Both ratios are ours divided by Embree's, so smaller is better for us: 3 ms against 2 ms
      // prints 1.50x.
      std::printf("%-10s vs Embree %-11s  time %.2f ms / %.2f ms = %.2fx   SAH %.2f / %.2f = %.3f\n",
                  SetName(set), one ? "1 thread" : "all threads", a.ms, b.ms, a.ms / b.ms, a.sah, b.sah,
                  a.sah / b.sah);
    }
  }
  benchmark::Shutdown();
  return 0;
}
