// Probe lighting on a real device (lavapipe, software Vulkan, offscreen): start-up and its
// failures, the two shader modules, a full refresh of a small lit scene read back from
// "rt probes", the growth of "rt inst" and "rt nodes", grid rebuilds and mesh uploads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/platform.h"
#include "render/render.h"
#include "world/world.h"

#include "gpu_test_util.h"

namespace {

const std::string cShaders = std::string(QM_SOURCE_DIR) + "/shaders/";

// ---- Device helpers ----------------------------------------------------------------------------

void WaitForQueue() { ASSERT_TRUE(gputest::WaitForQueue()) << "the queue did not finish"; }

std::vector<uint8_t> ReadBack(WGPUBuffer source, uint64_t offset, uint64_t bytes) {
  std::vector<uint8_t> out;
  EXPECT_TRUE(gputest::ReadBuffer(source, offset, bytes, &out)) << "read-back map failed";
  return out;
}

// The scene buffers are not copy sources, so a small compute pass copies a range of one into a
// buffer that is. Offset and size in bytes, multiples of 4.
std::vector<uint8_t> ReadStorage(WGPUBuffer source, uint64_t offset, uint64_t bytes) {
  const GpuContext& gpu = GetGpuContext();
  const char* cCopy =
      "struct Range { first: u32, count: u32 };\n"
      "@group(0) @binding(0) var<storage, read> src: array<u32>;\n"
      "@group(0) @binding(1) var<storage, read_write> dst: array<u32>;\n"
      "@group(0) @binding(2) var<uniform> range: Range;\n"
      "@compute @workgroup_size(64) fn copyWords(@builtin(global_invocation_id) id: vec3u) {\n"
      "  if (id.x < range.count) { dst[id.x] = src[range.first + id.x]; }\n}\n";
  WGPUShaderModule module = CreateWgslModule(cCopy, "rt test copy");
  WGPUBindGroupLayoutEntry layoutEntries[3] = {};
  const WGPUBufferBindingType types[3] = {WGPUBufferBindingType_ReadOnlyStorage, WGPUBufferBindingType_Storage,
                                          WGPUBufferBindingType_Uniform};
  for (uint32_t i = 0; i < 3; ++i) {
    layoutEntries[i].binding = i;
    layoutEntries[i].visibility = WGPUShaderStage_Compute;
    layoutEntries[i].buffer.type = types[i];
  }
  WGPUBindGroupLayoutDescriptor ld{};
  ld.entryCount = 3;
  ld.entries = layoutEntries;
  WGPUBindGroupLayout groupLayout = wgpuDeviceCreateBindGroupLayout(gpu.device, &ld);
  WGPUPipelineLayoutDescriptor pld{};
  pld.bindGroupLayoutCount = 1;
  pld.bindGroupLayouts = &groupLayout;
  WGPUPipelineLayout pipelineLayout = wgpuDeviceCreatePipelineLayout(gpu.device, &pld);
  WGPUComputePipelineDescriptor pd{};
  pd.layout = pipelineLayout;
  pd.compute.module = module;
  pd.compute.entryPoint = MakeStringView("copyWords");
  WGPUComputePipeline pipeline = wgpuDeviceCreateComputePipeline(gpu.device, &pd);
  const uint32_t range[4] = {uint32_t(offset / 4), uint32_t(bytes / 4), 0, 0};
  WGPUBuffer rangeBuf = CreateLabelledBuffer(16, WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst, nullptr);
  wgpuQueueWriteBuffer(gpu.queue, rangeBuf, 0, range, sizeof range);
  WGPUBuffer dst = CreateLabelledBuffer(bytes, WGPUBufferUsage_Storage | WGPUBufferUsage_CopySrc, nullptr);
  WGPUBindGroupEntry entries[3] = {};
  const WGPUBuffer buffers[3] = {source, dst, rangeBuf};
  for (uint32_t i = 0; i < 3; ++i) {
    entries[i].binding = i;
    entries[i].buffer = buffers[i];
    entries[i].size = WGPU_WHOLE_SIZE;
  }
  WGPUBindGroupDescriptor gd{};
  gd.layout = groupLayout;
  gd.entryCount = 3;
  gd.entries = entries;
  WGPUBindGroup group = wgpuDeviceCreateBindGroup(gpu.device, &gd);
  WGPUCommandEncoder enc = wgpuDeviceCreateCommandEncoder(gpu.device, nullptr);
  WGPUComputePassEncoder pass = wgpuCommandEncoderBeginComputePass(enc, nullptr);
  wgpuComputePassEncoderSetPipeline(pass, pipeline);
  wgpuComputePassEncoderSetBindGroup(pass, 0, group, 0, nullptr);
  wgpuComputePassEncoderDispatchWorkgroups(pass, uint32_t((bytes / 4 + 63) / 64), 1, 1);
  wgpuComputePassEncoderEnd(pass);
  wgpuComputePassEncoderRelease(pass);
  gputest::Submit(enc);
  std::vector<uint8_t> out = ReadBack(dst, 0, bytes);
  wgpuBindGroupRelease(group);
  wgpuBindGroupLayoutRelease(groupLayout);
  wgpuPipelineLayoutRelease(pipelineLayout);
  wgpuBufferRelease(dst);
  wgpuBufferRelease(rangeBuf);
  wgpuComputePipelineRelease(pipeline);
  wgpuShaderModuleRelease(module);
  return out;
}

// One probe record as the update writes it.
struct ProbeRecord {
  float cube[6][4];
  float info[4];   // refreshes, mean hit distance, validity, back-face share
  float spare[4];  // position, frame counter
};
static_assert(sizeof(ProbeRecord) == 128);

std::vector<ProbeRecord> ReadProbes() {
  const rt::ProbeGpuState s = rt::GetProbeGpuState();
  const uint32_t count = rt::GetProbeGrid().probeCount;
  std::vector<uint8_t> bytes = ReadBack(s.probes, 0, uint64_t(count) * sizeof(ProbeRecord));
  std::vector<ProbeRecord> probes(count);
  std::memcpy(probes.data(), bytes.data(), bytes.size());
  return probes;
}

// ---- A small scene --------------------------------------------------------------------------------

// A horizontal square of side 2 h at height y, facing up, one texture.
struct Quad {
  std::vector<ModelVertex> vertices;
  std::vector<uint32_t> indices = {0, 2, 1, 0, 3, 2};
};

Quad MakeFloor(float h, float y) {
  Quad q;
  q.vertices = {{-h, y, -h, 0, 0, 0, 1, 0}, {h, y, -h, 1, 0, 0, 1, 0}, {h, y, h, 1, 1, 0, 1, 0}, {-h, y, h, 0, 1, 0, 1, 0}};
  return q;
}

uint32_t RegisterQuad(const Quad& q, uint32_t texture) {
  rt::ProbeSubmesh sub;
  sub.vertices = reinterpret_cast<const float*>(q.vertices.data());
  sub.vertexCount = uint32_t(q.vertices.size());
  sub.indices = q.indices.data();
  sub.indexCount = uint32_t(q.indices.size());
  sub.texture = texture;
  return rt::AddProbeMesh(&sub, 1);
}

rt::RtMeshInstance Place(uint32_t meshId, float x, float y, float z) {
  rt::RtMeshInstance p;
  p.meshId = meshId;
  p.translation[0] = x;
  p.translation[1] = y;
  p.translation[2] = z;
  return p;
}

rt::ProbeLight PointLight(float x, float y, float z, float intensity, bool enabled) {
  rt::ProbeLight l;
  l.position[0] = x;
  l.position[1] = y;
  l.position[2] = z;
  l.range = 8;
  l.colour[0] = l.colour[1] = l.colour[2] = 1;
  l.intensity = intensity;
  l.direction[1] = -1;
  l.enabled = enabled ? 1 : 0;
  return l;
}

// Records and submits `frames` probe updates, each in its own encoder as the renderer does.
void RunUpdates(int frames, std::span<const rt::RtMeshInstance> placements, std::span<const rt::ProbeLight> lights,
                float hour, const rt::SkyParams& sky = rt::SkyParams{}) {
  const GpuContext& gpu = GetGpuContext();
  for (int i = 0; i < frames; ++i) {
    WGPUCommandEncoder enc = wgpuDeviceCreateCommandEncoder(gpu.device, nullptr);
    rt::UpdateProbeLighting(enc, placements, lights, hour, sky);
    gputest::Submit(enc);
  }
  WaitForQueue();
}

// The device comes up once for the whole program; each test starts the probe lighting afresh.
class ProbeGpu : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!GetGpuContext().device) InitGpu(nullptr, 0, nullptr);
  }
  void SetUp() override {
    ASSERT_NE(GetGpuContext().device, nullptr) << "no WebGPU device (is VK_DRIVER_FILES set for lavapipe?)";
    errorsBefore = GetGpuContext().reportedErrors;
    ASSERT_TRUE(rt::init(GetGpuContext().device, GetGpuContext().queue, cShaders.c_str(), 1));
  }
  void TearDown() override {
    WaitForQueue();
    EXPECT_EQ(GetGpuContext().reportedErrors, errorsBefore) << "uncaptured GPU errors (see the gpu: lines)";
    rt::ShutdownProbeLighting();
  }

  // Floor of side 4 m at y = 0 as the merged static mesh; the grid box above it.
  void BuildLitFloor() {
    const uint32_t grey = 0xFFB0B0B0u;
    const uint32_t tex = rt::AddTexels(&grey, 1, 1);
    floor = MakeFloor(2.0f, 0.0f);
    floorMesh = RegisterQuad(floor, tex);
    const rt::RtMeshInstance placed = Place(floorMesh, 0, 0, 0);
    staticMesh = rt::AddStaticGeometry(std::span(&placed, 1));
    rt::CreateProbeBuffers();
    const float mn[3] = {-1.5f, 0.3f, -1.5f}, mx[3] = {1.5f, 1.8f, 1.5f};
    rt::SetProbeGridBox(mn, mx);
    placements = {Place(staticMesh, 0, 0, 0)};
  }

  int32_t errorsBefore = 0;
  Quad floor;
  uint32_t floorMesh = 0, staticMesh = 0;
  std::vector<rt::RtMeshInstance> placements;
};

// ---- Start-up ------------------------------------------------------------------------------------

TEST_F(ProbeGpu, StartsWithBothModulesAndTheFrameUniform) {
  const rt::ProbeGpuState s = rt::GetProbeGpuState();
  EXPECT_TRUE(s.started);
  ASSERT_NE(rt::GetProbeRenderLayout(), nullptr);
  ASSERT_NE(s.frame, nullptr);
  EXPECT_EQ(wgpuBufferGetSize(s.frame), 256u);
  // Nothing the first update makes exists yet.
  EXPECT_EQ(rt::GetProbeRenderBindGroup(), nullptr);
  EXPECT_EQ(s.probes, nullptr);
  EXPECT_EQ(rt::GetProbeStats().probeCount, 0u);

  // The renderer's copy of the common source compiles at group 1 next to a fragment stage that
  // uses the lookup and the sky, under a layout whose group 1 is the probe render layout.
  const std::string text = rt::ProbeShaderForRenderer();
  EXPECT_EQ(text.find("RT_GROUP"), std::string::npos);
  EXPECT_EQ(text.find("RT_PROBE_ACCESS"), std::string::npos);
  EXPECT_NE(text.find("@group(1)"), std::string::npos);
  const std::string source = text +
                             "\n@vertex fn vsTest(@builtin(vertex_index) i: u32) -> @builtin(position) vec4f {\n"
                             "  return vec4f(f32(i) - 1.0, 0.0, 0.5, 1.0);\n}\n"
                             "@fragment fn fsTest(@builtin(position) p: vec4f) -> @location(0) vec4f {\n"
                             "  let n = normalize(vec3f(0.2, 1.0, 0.1));\n"
                             "  return vec4f(rtSampleIrradiance(p.xyz, n) * rtFrame.skyScale + rtSkyRadiance(n), 1.0);\n}\n";
  WGPUShaderModule module = CreateWgslModule(source, "rt render test");
  WGPUBindGroupLayoutDescriptor emptyDesc{};
  WGPUBindGroupLayout empty = wgpuDeviceCreateBindGroupLayout(GetGpuContext().device, &emptyDesc);
  const WGPUBindGroupLayout groups[2] = {empty, rt::GetProbeRenderLayout()};
  WGPUPipelineLayoutDescriptor layoutDesc{};
  layoutDesc.bindGroupLayoutCount = 2;
  layoutDesc.bindGroupLayouts = groups;
  WGPUPipelineLayout layout = wgpuDeviceCreatePipelineLayout(GetGpuContext().device, &layoutDesc);
  WGPURenderPipeline pipeline = CreatePipeline(module, layout, "vsTest", "fsTest", nullptr, 0, false,
                                               WGPUCompareFunction_Always, false, WGPUCullMode_None,
                                               WGPUTextureFormat_RGBA8Unorm);
  EXPECT_NE(pipeline, nullptr);
  WaitForQueue();
  EXPECT_EQ(GetGpuContext().reportedErrors, errorsBefore);
  wgpuRenderPipelineRelease(pipeline);
  wgpuPipelineLayoutRelease(layout);
  wgpuBindGroupLayoutRelease(empty);
  wgpuShaderModuleRelease(module);
}

// Missing and empty sources fail alike, with the one line on standard error and nothing created.
struct MissingSourceCase {
  const char* name;
  bool writeCommon, writeProbes;
  bool emptyProbes;
};
constexpr MissingSourceCase cMissingSources[] = {
    {"no common source", false, true, false},
    {"no probe source", true, false, false},
    {"empty probe source", true, true, true},
};

TEST(ProbeStart, MissingOrEmptySourceFailsWithItsLine) {
  if (!GetGpuContext().device) InitGpu(nullptr, 0, nullptr);
  ASSERT_NE(GetGpuContext().device, nullptr);
  for (const MissingSourceCase& c : cMissingSources) {
    char pattern[] = "/tmp/qm_rt_shaders_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = std::string(pattern) + "/";
    if (c.writeCommon) plat::CopyFileOver(cShaders + "rt_common.wgsl", folder + "rt_common.wgsl");
    if (c.writeProbes && c.emptyProbes) plat::WriteFileAtomic(folder + "rt_probes.wgsl", "");
    if (c.writeProbes && !c.emptyProbes) plat::CopyFileOver(cShaders + "rt_probes.wgsl", folder + "rt_probes.wgsl");

    ::testing::internal::CaptureStderr();
    const bool ok = rt::init(GetGpuContext().device, GetGpuContext().queue, folder.c_str(), 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok) << c.name;
    EXPECT_EQ(err, "[rt] shaders not found in " + folder + "\n") << c.name;
    EXPECT_FALSE(rt::GetProbeGpuState().started) << c.name;
    EXPECT_EQ(rt::GetProbeRenderLayout(), nullptr) << c.name;
    EXPECT_EQ(rt::GetProbeGpuState().frame, nullptr) << c.name;
    rt::ShutdownProbeLighting();
    std::filesystem::remove_all(pattern);
  }
}

// Start-up inside the renderer block: a missing probe source ends the program with the line on
// standard error and the fatal report in the log.
TEST(ProbeStart, MissingSourceEndsTheProgramFromTheRendererBlock) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child runs this body again from the start, so the folder must not depend on the process.
  const std::string folder = plat::CurrentDir() + "/rt_missing_source_run";
  plat::CreateDir(folder);
  plat::CreateDir(folder + "/shaders");
  plat::RemoveFile(folder + "/" + cLogFileName);
  plat::RemoveFile(folder + "/shaders/rt_probes.wgsl");
  plat::CopyFileOver(cShaders + "rt_common.wgsl", folder + "/shaders/rt_common.wgsl");
  EXPECT_EXIT(
      {
        unsetenv("DISPLAY");  // no display: the message box returns at once
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_VIDEO_DRIVER", "dummy", 1);
        plat::SetCurrentDir(folder);
        InitGpu(nullptr, 0, CreateRendererObjects);
        std::exit(GetGpuContext().device ? 0 : 2);
      },
      ::testing::ExitedWithCode(1), "\\[rt\\] shaders not found in shaders/\n");
  std::string log;
  plat::ReadWholeFile(folder + "/" + cLogFileName, &log);
  EXPECT_NE(log.find("rt::init failed (shaders/rt_*.wgsl)\n"), std::string::npos) << log;
  std::filesystem::remove_all(folder);  // the child's log with it
}

// ---- Start-up registration -------------------------------------------------------------------------

// A square sub-mesh of side 0.5 m (small enough that the static merge keeps its two triangles).
Submesh SmallSquare(AtlasSlot slot, float y) {
  Submesh sm;
  sm.vertices = {{0, y, 0, 0, 0, 0, 1, 0}, {0.5f, y, 0, 1, 0, 0, 1, 0}, {0.5f, y, 0.5f, 1, 1, 0, 1, 0},
                 {0, y, 0.5f, 0, 1, 0, 1, 0}};
  sm.indices = {0, 2, 1, 0, 3, 2};
  sm.slot = slot;
  return sm;
}

Instance PlacedAt(Model* model, float x, float z) {
  Instance inst;
  inst.model = model;
  inst.x = x;
  inst.z = z;
  return inst;
}

// Which models take part, which placements are merged, how textures are shared, the visitor's
// proxy and the see-through fourth part of a window.
TEST_F(ProbeGpu, RegistrationPicksTheModelsAndStaticPlacements) {
  const AtlasSlot shared = MakeAtlasSlot(0, 0, 2, 2), glass = MakeAtlasSlot(2, 0, 1, 1), none = MakeAtlasSlot(0, 0, 0, 0);
  std::vector<uint32_t> atlas(size_t(cAtlasSize) * cAtlasSize, 0xFF204060u);
  ModelCache models;
  Model& chair = models["a_chair"];
  chair.submeshes = {SmallSquare(shared, 0.4f), SmallSquare(shared, 0.8f)};
  Model& broken = models["b_broken"];  // each part lacks either indices or vertices
  broken.submeshes = {SmallSquare(shared, 0), SmallSquare(shared, 0)};
  broken.submeshes[0].indices.clear();
  broken.submeshes[1].vertices.clear();
  Model& visitor = models["tall_man"];
  visitor.submeshes = {SmallSquare(shared, 0)};  // replaced by the proxy below
  Model& window = models["window_big"];
  window.submeshes = {SmallSquare(glass, 0), SmallSquare(glass, 0.5f), SmallSquare(glass, 1), SmallSquare(glass, 1.5f)};
  Model& narrow = models["window_narrow"];  // fewer than four parts: registered whole
  narrow.submeshes = {SmallSquare(none, 0), SmallSquare(none, 0.5f), SmallSquare(none, 1)};
  models["z_empty"];  // no parts at all

  std::vector<Instance> instances;
  instances.push_back(PlacedAt(&chair, 2, 3));  // 0: static, turned a quarter
  instances.back().yaw = 1.5707964f;
  for (int kind = 0; kind < 4; ++kind) {          // 1..4: movable, emissive, deleted, matrix
    instances.push_back(PlacedAt(&chair, 5, 5));
    Instance& i = instances.back();
    (kind == 0 ? i.movable : kind == 1 ? i.emissive : kind == 2 ? i.deleted : i.useMatrix) = 1;
  }
  instances.push_back(PlacedAt(&chair, 6, 6));   // 5: the slot flap
  instances.push_back(PlacedAt(&visitor, 0, 0));  // 6: the visitor
  instances.push_back(PlacedAt(&broken, 7, 7));   // 7: a model without a mesh
  instances.push_back(PlacedAt(&window, 1, 1));   // 8: static

  const std::vector<float> proxy = {0, 0, 0, 0.3f, 0, 0, 0, 1.8f, 0};
  const std::vector<uint32_t> proxyIndices = {0, 1, 2};
  const rt::ProbeSceneRegistration reg = rt::RegisterProbeScene(
      models, instances.data(), instances.size(), reinterpret_cast<const uint8_t*>(atlas.data()), 5, 6, proxy,
      proxyIndices);

  EXPECT_EQ(reg.meshCount, 4u);
  EXPECT_EQ(reg.meshIds.size(), 4u);
  for (const char* name : {"a_chair", "tall_man", "window_big", "window_narrow"}) {
    EXPECT_EQ(reg.meshIds.count(&models.find(name)->second), 1u) << name;
    EXPECT_EQ(rt::ProbeMeshId(&models.find(name)->second), int64_t(reg.meshIds.at(&models.find(name)->second))) << name;
  }
  EXPECT_EQ(rt::ProbeMeshId(&broken), -1);
  EXPECT_EQ(rt::ProbeMeshId(&models["z_empty"]), -1);
  // Name order: chair 0, visitor 1, the two windows 2 and 3, then the merged mesh.
  EXPECT_EQ(reg.meshIds.at(&chair), 0u);
  EXPECT_EQ(reg.meshIds.at(&visitor), 1u);
  EXPECT_EQ(reg.staticMeshId, 4u);
  EXPECT_EQ(reg.staticPlacementCount, 2u);

  const rt::RtScene& scene = rt::GetProbeScene();
  EXPECT_EQ(scene.meshes[reg.meshIds.at(&chair)].triangleCount, 4u);
  EXPECT_EQ(scene.meshes[reg.meshIds.at(&visitor)].triangleCount, 1u);            // the proxy, not the model
  EXPECT_EQ(scene.meshes[reg.meshIds.at(&window)].triangleCount, 6u);             // glass left out
  EXPECT_EQ(scene.meshes[reg.meshIds.at(&narrow)].triangleCount, 6u);
  EXPECT_EQ(scene.meshes[reg.staticMeshId].triangleCount, 4u + 6u);
  // Textures: the chair's shared slot once, the visitor's texel, the glass slot, the empty slot.
  ASSERT_EQ(scene.textures.size(), 4u);
  EXPECT_EQ(scene.textures[0].texels, std::vector<uint32_t>(4, 0xFF204060u));
  EXPECT_EQ(scene.textures[1].texels, std::vector<uint32_t>{57u | 36u << 8 | 36u << 16 | 255u << 24});
  EXPECT_EQ(scene.textures[3].texels, std::vector<uint32_t>{0xFF808080u});
  // The turned chair at (2, 0, 3): its 0.5 m squares cover x 2..2.5 and z 2.5..3 in the world.
  const rt::RtMesh& merged = scene.meshes[reg.staticMeshId];
  EXPECT_NEAR(merged.boundsMin[0], 1.0f, 1e-4f);  // the window at x 1
  EXPECT_NEAR(merged.boundsMax[0], 2.5f, 1e-4f);
  EXPECT_NEAR(merged.boundsMin[2], 1.0f, 1e-4f);
  EXPECT_NEAR(merged.boundsMax[2], 3.0f, 1e-4f);

  const rt::ProbeGpuState s = rt::GetProbeGpuState();
  EXPECT_NE(s.nodes, nullptr);
  EXPECT_EQ(s.instanceCapacity, 1024u);
  const rt::ProbeGrid& grid = rt::GetProbeGrid();
  EXPECT_TRUE(grid.rebuildPending);
  EXPECT_FLOAT_EQ(grid.boxMin[1], 0.3f);
  EXPECT_FLOAT_EQ(grid.boxMax[0], 24.1f);
  EXPECT_FLOAT_EQ(grid.boxMax[2], 20.1f);
}

// ---- Probe update ----------------------------------------------------------------------------------

// After one full refresh (12 updates) every probe over a floor lit by a lamp holds light on its
// downward face, brighter than with the lamp off; its record names its place in the lattice.
TEST_F(ProbeGpu, FullRefreshOfALitFloorFillsEveryProbe) {
  BuildLitFloor();
  // 19:30: the sun has set and the moon has not risen, so the lamp is all the light there is.
  const float dusk = 19.5f;
  const rt::ProbeLight lamp = PointLight(0.3f, 2.2f, -0.2f, 3.0f, true);
  RunUpdates(12, placements, std::span(&lamp, 1), dusk);
  const rt::ProbeGrid& grid = rt::GetProbeGrid();
  ASSERT_EQ(grid.counts[0], 5u);
  ASSERT_EQ(grid.counts[1], 3u);
  ASSERT_EQ(grid.counts[2], 5u);
  EXPECT_EQ(rt::GetProbeStats().probesRefreshed, 7u);
  EXPECT_EQ(rt::GetProbeStats().probeCount, 75u);
  const std::vector<ProbeRecord> lit = ReadProbes();
  for (uint32_t i = 0; i < lit.size(); ++i) {
    const ProbeRecord& p = lit[i];
    SCOPED_TRACE(i);
    EXPECT_GE(p.info[0], 1.0f);  // refreshed at least once
    const uint32_t x = i % 5, y = (i / 5) % 3, z = i / 15;
    EXPECT_NEAR(p.spare[0], grid.origin[0] + 0.75f * x, 1e-4f);
    EXPECT_NEAR(p.spare[1], grid.origin[1] + 0.75f * y, 1e-4f);
    EXPECT_NEAR(p.spare[2], grid.origin[2] + 0.75f * z, 1e-4f);
    const float down = p.cube[3][0] + p.cube[3][1] + p.cube[3][2];
    const float up = p.cube[2][0] + p.cube[2][1] + p.cube[2][2];
    EXPECT_GT(down, 0.01f);
    EXPECT_GT(down, up);  // the lit floor below outshines the evening sky above
    EXPECT_TRUE(std::isfinite(down) && std::isfinite(up));
    EXPECT_NEAR(p.info[2], 1.0f, 1e-4f);  // open space, no back faces seen
  }

  rt::ShutdownProbeLighting();
  ASSERT_TRUE(rt::init(GetGpuContext().device, GetGpuContext().queue, cShaders.c_str(), 1));
  BuildLitFloor();
  const rt::ProbeLight off = PointLight(0.3f, 2.2f, -0.2f, 3.0f, false);
  RunUpdates(12, placements, std::span(&off, 1), dusk);
  const std::vector<ProbeRecord> dark = ReadProbes();
  ASSERT_EQ(dark.size(), lit.size());
  for (size_t i = 0; i < dark.size(); ++i) {
    EXPECT_LT(dark[i].cube[3][1] * 4.0f, lit[i].cube[3][1]) << i;
  }
}

// The update traces with its own copy of the frame uniform, whose sky scale is 1: the sky
// intensity only scales what the renderer makes of the probes, never the probes themselves.
TEST_F(ProbeGpu, TheSkyIntensityDoesNotReachTheProbes) {
  float up[2] = {};
  const float intensities[2] = {4.0f, 40.0f};
  for (int run = 0; run < 2; ++run) {
    if (run) {
      rt::ShutdownProbeLighting();
      ASSERT_TRUE(rt::init(GetGpuContext().device, GetGpuContext().queue, cShaders.c_str(), 1));
    }
    BuildLitFloor();
    rt::SkyParams sky;
    sky.skyIntensity = intensities[run];
    RunUpdates(12, placements, {}, 12.0f, sky);  // noon: the open sky lights every probe from above
    up[run] = ReadProbes()[37].cube[2][2];
  }
  EXPECT_GT(up[0], 0.01f);
  EXPECT_NEAR(up[1], up[0], 1e-4f * up[0]);
}

// A slab placed (turned and moved) between the lamp and the floor shadows the floor: shadow rays
// find it through the top-level tree and the placement's transform.
TEST_F(ProbeGpu, APlacedSlabShadowsTheFloorBelowIt) {
  BuildLitFloor();
  const uint32_t grey = 0xFF909090u;
  const Quad slab = MakeFloor(0.6f, 0.0f);
  const uint32_t slabMesh = RegisterQuad(slab, rt::AddTexels(&grey, 1, 1));
  rt::CreateProbeBuffers();  // again, now that the slab is registered too
  const rt::ProbeLight lamp = PointLight(0.0f, 2.2f, 0.0f, 3.0f, true);
  rt::RtMeshInstance placedSlab = Place(slabMesh, 0.0f, 1.95f, 0.0f);
  const float turned[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};  // a quarter turn about y
  std::memcpy(placedSlab.rotation, turned, sizeof turned);

  float centreDown[2] = {};
  for (int withSlab = 0; withSlab < 2; ++withSlab) {
    std::vector<rt::RtMeshInstance> frame = placements;
    if (withSlab) frame.push_back(placedSlab);
    const float mn[3] = {-1.5f, 0.3f, -1.5f}, mx[3] = {1.5f, 1.8f, 1.5f};
    rt::SetProbeGridBox(mn, mx);  // start each run from zeroed probes
    RunUpdates(12, frame, std::span(&lamp, 1), 19.5f);
    const ProbeRecord centre = ReadProbes()[2 + 5 * (0 + 3 * 2)];  // (0, 0.425, 0), under the lamp
    centreDown[withSlab] = centre.cube[3][1];
  }
  EXPECT_GT(centreDown[0], 0.02f);
  EXPECT_LT(centreDown[1], 0.25f * centreDown[0]);
}

// With a query set handed over, the probe pass writes its begin and end times at the given index
// and the one after it.
TEST_F(ProbeGpu, ThePassWritesItsTimesIntoTheGivenQueries) {
  if (!GetGpuContext().timestampsAvailable) GTEST_SKIP() << "the device offers no timestamp queries";
  BuildLitFloor();
  WGPUQuerySetDescriptor qd{};
  qd.type = WGPUQueryType_Timestamp;
  qd.count = 6;
  WGPUQuerySet queries = wgpuDeviceCreateQuerySet(GetGpuContext().device, &qd);
  rt::SetProbeTimestampQuery(queries, 2);
  WGPUBuffer resolved = CreateLabelledBuffer(256, WGPUBufferUsage_QueryResolve | WGPUBufferUsage_CopySrc, nullptr);

  const GpuContext& gpu = GetGpuContext();
  WGPUCommandEncoder enc = wgpuDeviceCreateCommandEncoder(gpu.device, nullptr);
  rt::UpdateProbeLighting(enc, placements, {}, 12.0f, rt::SkyParams{});
  wgpuCommandEncoderResolveQuerySet(enc, queries, 2, 2, resolved, 0);
  gputest::Submit(enc);
  const std::vector<uint8_t> bytes = ReadBack(resolved, 0, 16);
  uint64_t t[2];
  std::memcpy(t, bytes.data(), sizeof t);
  EXPECT_GT(t[0], 0u);
  EXPECT_GE(t[1], t[0]);
  wgpuBufferRelease(resolved);
  wgpuQuerySetRelease(queries);
}

// The placements outgrow "rt inst" only past its capacity; then both it and "rt nodes" are made
// anew (twice the need, nodes for the static part plus the new tree), the static nodes are
// written into the new "rt nodes", and the probe groups are rebuilt.
TEST_F(ProbeGpu, InstanceAndNodeBuffersGrowWhenThePlacementsOutgrowThem) {
  BuildLitFloor();
  const uint64_t staticNodes = rt::GetProbeScene().staticNodeCount;
  RunUpdates(1, placements, {}, 12.0f);
  const rt::ProbeGpuState before = rt::GetProbeGpuState();
  EXPECT_EQ(before.instanceCapacity, 1024u);
  EXPECT_EQ(before.nodeCapacity, staticNodes + 2050);

  struct Case {
    size_t placements;
    uint64_t instanceCapacity;
  };
  for (const Case c : {Case{1024, 1024}, Case{1025, 2050}}) {
    SCOPED_TRACE(c.placements);
    std::vector<rt::RtMeshInstance> many = {Place(staticMesh, 0, 0, 0)};
    for (size_t i = 1; i < c.placements; ++i) many.push_back(Place(floorMesh, float(i % 32) * 5.0f, 3.0f, float(i / 32) * 5.0f));
    const rt::ProbeGpuState old = rt::GetProbeGpuState();
    RunUpdates(1, many, {}, 12.0f);
    const rt::ProbeGpuState s = rt::GetProbeGpuState();
    EXPECT_EQ(s.instanceCapacity, c.instanceCapacity);
    EXPECT_EQ(rt::GetProbeStats().instanceCount, c.placements);
    const bool grew = c.instanceCapacity != old.instanceCapacity;
    // Handles of released objects may be reused, so the rebuilds are counted instead.
    EXPECT_EQ(s.bindGroupBuilds, old.bindGroupBuilds + (grew ? 1u : 0u));
    EXPECT_EQ(wgpuBufferGetSize(s.inst), s.instanceCapacity * sizeof(rt::RtInstance));
    EXPECT_EQ(s.nodeCapacity, grew ? staticNodes + 2 * c.instanceCapacity + 2 : staticNodes + 2050);
    EXPECT_EQ(wgpuBufferGetSize(s.nodes), s.nodeCapacity * sizeof(rt::BvhNode));
  }
  const rt::RtScene& scene = rt::GetProbeScene();
  const std::vector<uint8_t> nodes = ReadStorage(rt::GetProbeGpuState().nodes, 0, scene.nodes.size() * sizeof(rt::BvhNode));
  EXPECT_EQ(std::memcmp(nodes.data(), scene.nodes.data(), nodes.size()), 0);
}

// A new grid box lays the lattice out anew at the next update: "rt probes" is replaced and
// zeroed, the slice restarts at probe 0, and only that slice holds light afterwards.
TEST_F(ProbeGpu, ANewGridBoxRestartsTheProbesFromZero) {
  BuildLitFloor();
  const rt::ProbeLight lamp = PointLight(0.0f, 2.0f, 0.0f, 3.0f, true);
  RunUpdates(3, placements, std::span(&lamp, 1), 0.0f);
  EXPECT_EQ(rt::GetProbeGrid().rollingOffset, 21u);
  const WGPUBuffer oldProbes = rt::GetProbeGpuState().probes;

  const float mn[3] = {-1.5f, 0.3f, -1.5f}, mx[3] = {1.5f, 1.0f, 1.5f};  // 2 probes high, 50 in all
  rt::SetProbeGridBox(mn, mx);
  RunUpdates(1, placements, std::span(&lamp, 1), 0.0f);
  EXPECT_NE(rt::GetProbeGpuState().probes, oldProbes);
  EXPECT_EQ(rt::GetProbeGrid().probeCount, 50u);
  EXPECT_EQ(rt::GetProbeGrid().rollingOffset, 5u);
  EXPECT_EQ(wgpuBufferGetSize(rt::GetProbeGpuState().probes), 50u * 128u);
  const std::vector<ProbeRecord> probes = ReadProbes();
  for (size_t i = 0; i < probes.size(); ++i) {
    EXPECT_EQ(probes[i].info[0], i < 5 ? 1.0f : 0.0f) << i;
  }
}

// A mesh changed by UpdateProbeMesh reaches "rt tris" at the next update, at its own range.
TEST_F(ProbeGpu, ARefittedMeshIsUploadedAtTheNextUpdate) {
  const uint32_t grey = 0xFF808080u;
  const uint32_t tex = rt::AddTexels(&grey, 1, 1);
  const Quad first = MakeFloor(1.0f, 0.0f);
  RegisterQuad(first, tex);
  const Quad moving = MakeFloor(0.5f, 1.0f);
  const uint32_t movingMesh = RegisterQuad(moving, tex);
  const rt::RtMeshInstance placed = Place(0, 0, 0, 0);
  const uint32_t staticMesh = rt::AddStaticGeometry(std::span(&placed, 1));
  rt::CreateProbeBuffers();
  const std::vector<rt::RtMeshInstance> frame = {Place(staticMesh, 0, 0, 0), Place(movingMesh, 0, 0, 0)};

  std::vector<float> positions;
  for (const ModelVertex& v : moving.vertices) positions.insert(positions.end(), {v.px, v.py + 0.5f, v.pz});
  rt::UpdateProbeMesh(movingMesh, positions.data());
  rt::UpdateProbeMesh(movingMesh, positions.data());
  EXPECT_EQ(rt::GetProbeScene().dirtyMeshes.size(), 1u);
  RunUpdates(1, frame, {}, 12.0f);
  EXPECT_TRUE(rt::GetProbeScene().dirtyMeshes.empty());

  const rt::RtScene& scene = rt::GetProbeScene();
  const rt::RtMesh& mesh = scene.meshes[movingMesh];
  ASSERT_EQ(mesh.triangleCount, 2u);
  EXPECT_FLOAT_EQ(scene.triangles[mesh.triangleOffset].p0[1], 1.5f);
  const std::vector<uint8_t> tris = ReadStorage(rt::GetProbeGpuState().tris, mesh.triangleOffset * sizeof(rt::RtTriangle),
                                             mesh.triangleCount * sizeof(rt::RtTriangle));
  EXPECT_EQ(std::memcmp(tris.data(), &scene.triangles[mesh.triangleOffset], tris.size()), 0);
}

}  // namespace
