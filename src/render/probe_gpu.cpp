// Probe lighting, GPU side (namespace rt): start-up (shader sources and their tokens, the render
// and compute layouts, the probe-update pipeline, the "rt frame" uniform), the registration of the
// start-up scene, the storage buffers and their growth, the bind groups, and the per-frame probe
// update that records its compute pass into the frame's command encoder.
//
// The CPU side (BVH builders, probe grid arithmetic, light conversion, sky) is in rt_bvh.cpp and
// rt_probe.cpp; this file only moves their results to the device.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "render/render.h"
#include "world/world.h"

namespace {

// ---- Sizes -------------------------------------------------------------------------------------

constexpr uint64_t cFrameBufferBytes = 256;      // "rt frame", "rt frame probe"
// Start room of "rt inst", in records. UpdateProbeLighting compares the placement count with the
// live capacity and grows the buffer when needed, so this is a starting size and not a limit.
constexpr uint64_t cStartInstanceCapacity = 1024;
// 2 × 1024 + 2, the same formula GrowInstanceBuffers uses. A tree over 1024 placements has at most
// 2047 nodes, so it fits behind the static nodes. Change this together with
// cStartInstanceCapacity.
constexpr uint64_t cStartNodeHeadroom = 2050;    // top-level nodes room at the start capacity
// 32 × 64 bytes, tied to rt::cMaxRtLights. This buffer does not grow, and Write would cut off
// records past its end.
constexpr uint64_t cLightsBytes = 2048;          // 32 RtLight
constexpr uint64_t cProbeBytes = 128;            // one probe record
// Text put in place of RT_RAYS_VALUE in the probe shader. It has to agree with rt::cRaysPerProbe
// (64), which the statistics report.
constexpr const char* cRaysText = "64";

// The grid box of the flat (m), set at the end of the start-up registration.
constexpr float cFlatBoxMin[3] = {0.2f, 0.3f, 0.2f};
constexpr float cFlatBoxMax[3] = {24.1f, 2.8f, 20.1f};

// The visitor's model and its proxy's single colour (a dark, reddish grey).
constexpr const char* cCreatureMesh = "tall_man";
// RGBA8 with red in the low byte: red 57, green 36, blue 36, alpha 255 gives 0xFF242439. Alpha is
// at least 128, so the texture does not count as a cutout.
constexpr uint32_t cCreatureTexel = 57u | 36u << 8 | 36u << 16 | 255u << 24;

// ---- Module state --------------------------------------------------------------------------------

struct SceneBuffers {
  WGPUBuffer nodes = nullptr;   // "rt nodes"
  WGPUBuffer tris = nullptr;    // "rt tris"
  WGPUBuffer shade = nullptr;   // "rt shade"
  WGPUBuffer inst = nullptr;    // "rt inst"
  WGPUBuffer lights = nullptr;  // "rt lights"
  WGPUBuffer texels = nullptr;  // "rt texels"
  // Both capacities count records, not bytes. nodeCapacity covers the static nodes at the front of
  // "rt nodes" plus the room behind them for the top-level tree that each update rewrites.
  uint64_t instanceCapacity = 0;
  uint64_t nodeCapacity = 0;
};

// Device, queue and the timestamp query set are borrowed: ShutdownProbeLighting forgets them
// without releasing them. The layouts, pipeline, buffers and render group are owned here.
struct ProbeResources {
  WGPUDevice device = nullptr;
  WGPUQueue queue = nullptr;
  std::string shaderFolder;
  std::string commonSource, probeSource;
  uint32_t renderGroupIndex = 1;
  bool started = false;
  WGPUBindGroupLayout renderLayout = nullptr;
  WGPUBindGroupLayout computeLayout = nullptr;
  WGPUComputePipeline computePipeline = nullptr;
  WGPUBuffer frameBuffer = nullptr;  // "rt frame"
  rt::ProbeStats stats;
  WGPUQuerySet timestamps = nullptr;
  uint32_t firstQuery = 0;
  SceneBuffers scene;
  // Cleared whenever a buffer that the groups refer to is replaced, because a bind group stays
  // tied to the buffers it was made with. The next UpdateProbeLighting then builds both groups
  // again.
  bool bindGroupsValid = false;
  WGPUBindGroup renderGroup = nullptr;
  uint32_t bindGroupBuilds = 0;
};

struct ProbeGridGpu {
  rt::ProbeGrid grid;
  WGPUBuffer probes = nullptr;      // "rt probes"
  WGPUBuffer frameProbe = nullptr;  // "rt frame probe"
  WGPUBindGroup computeGroup = nullptr;
  // Kept apart from bindGroupsValid because the compute group also needs `frameProbe`, which the
  // first update creates after it has made the render group.
  bool computeGroupStale = true;
};

// The per-frame top-level arrays, kept so that their storage is reused.
struct FrameArrays {
  std::vector<rt::BvhNode> topNodes;
  std::vector<rt::RtInstance> topInstances;
};

ProbeResources gRes;
ProbeGridGpu gGrid;
FrameArrays gFrame;
rt::RtScene gScene;
// Keyed by the address of the Model, so lookups work only while the registered models stay where
// they were.
std::map<const Model*, uint32_t> gMeshIds;

// ---- WebGPU helpers ------------------------------------------------------------------------------

WGPUStringView View(const char* text) { return WGPUStringView{text, text ? std::strlen(text) : 0}; }

// Rounds up to a multiple of 16: 20 becomes 32, and 32 stays 32. Zero becomes 16, so an empty
// scene array still gets a buffer that can be bound, as WebGPU rejects empty bindings.
uint64_t Rounded(uint64_t bytes) { return bytes == 0 ? 16 : (bytes + 15) & ~uint64_t{15}; }

WGPUBuffer CreateBuffer(uint64_t bytes, WGPUBufferUsage usage, const char* label) {
  WGPUBufferDescriptor desc{};
  desc.label = View(label);
  desc.usage = usage;
  desc.size = Rounded(bytes);
  return wgpuDeviceCreateBuffer(gRes.device, &desc);
}

WGPUBuffer CreateStorage(uint64_t bytes, const char* label) {
  return CreateBuffer(bytes, WGPUBufferUsage_Storage | WGPUBufferUsage_CopyDst, label);
}

// Takes the handle by reference and nulls it, so releasing twice is harmless and a null check
// tells whether the buffer exists.
void Release(WGPUBuffer& b) {
  if (b) wgpuBufferRelease(b);
  b = nullptr;
}

void Release(WGPUBindGroup& g) {
  if (g) wgpuBindGroupRelease(g);
  g = nullptr;
}

// Writes a byte range that never reaches past the buffer: a write beyond the end would be a
// validation error that drops the whole write, so the part that fits is kept.
void Write(WGPUBuffer buffer, uint64_t offset, const void* data, uint64_t bytes) {
  if (!buffer || !data || bytes == 0) return;
  const uint64_t size = wgpuBufferGetSize(buffer);
  if (offset >= size) return;
  bytes = std::min(bytes, size - offset);
  // Rounds down, so up to three trailing bytes are left out: 10 bytes become 8. The records
  // written here are whole 4-byte words and lose nothing.
  bytes &= ~uint64_t{3};  // queue writes come in whole 4-byte words
  if (bytes == 0) return;
  wgpuQueueWriteBuffer(gRes.queue, buffer, offset, data, size_t(bytes));
}

// `firstRecord` counts records of T, not bytes: record 300 of the 32-byte BvhNode starts at byte
// 9600. The clipping in Write applies here too.
template <typename T>
void WriteArray(WGPUBuffer buffer, uint64_t firstRecord, const T* records, uint64_t count) {
  Write(buffer, firstRecord * sizeof(T), records, count * sizeof(T));
}

// Bindings 0..7 of both probe groups: the frame uniform, then the scene's storage arrays; binding
// 6 (the probes) is written by the update and only read by the renderer.
WGPUBindGroupLayout CreateProbeLayout(WGPUShaderStage visibility, bool probesWritable) {
  std::array<WGPUBindGroupLayoutEntry, 8> entries{};
  for (uint32_t i = 0; i < entries.size(); ++i) {
    // The entry index is the binding number, so the buffer list in CreateProbeBindGroup must keep
    // this same order.
    entries[i].binding = i;
    entries[i].visibility = visibility;
    if (i == 0) {
      entries[i].buffer.type = WGPUBufferBindingType_Uniform;
    } else if (i == 6 && probesWritable) {
      // This must match the access word put into the shader text: "read_write" goes with the
      // writable compute layout, "read" with the renderer's layout. A mismatch fails pipeline
      // validation.
      entries[i].buffer.type = WGPUBufferBindingType_Storage;
    } else {
      entries[i].buffer.type = WGPUBufferBindingType_ReadOnlyStorage;
    }
  }
  WGPUBindGroupLayoutDescriptor desc{};
  desc.entryCount = entries.size();
  desc.entries = entries.data();
  return wgpuDeviceCreateBindGroupLayout(gRes.device, &desc);
}

// Works on a copy, so the stored source keeps its tokens and can serve both the compute pipeline
// (group 0) and the renderer's module (its own group index).
std::string CommonSourceFor(const std::string& group, const char* probeAccess) {
  return rt::ReplaceAll(rt::ReplaceAll(gRes.commonSource, "RT_GROUP", group), "RT_PROBE_ACCESS", probeAccess);
}

WGPUComputePipeline CreateProbePipeline() {
  // The two texts are joined with no separator; rt_common.wgsl ends with a line feed.
  const std::string source =
      CommonSourceFor("0", "read_write") + rt::ReplaceAll(gRes.probeSource, "RT_RAYS_VALUE", cRaysText);
  // The descriptor only points into `source`, so that string has to stay alive until the module
  // has been created.
  WGPUShaderSourceWGSL wgsl{};
  wgsl.chain.sType = WGPUSType_ShaderSourceWGSL;
  wgsl.code = WGPUStringView{source.data(), source.size()};
  WGPUShaderModuleDescriptor moduleDesc{};
  moduleDesc.nextInChain = &wgsl.chain;
  moduleDesc.label = View("rt_probes");
  WGPUShaderModule module = wgpuDeviceCreateShaderModule(gRes.device, &moduleDesc);

  WGPUPipelineLayoutDescriptor layoutDesc{};
  layoutDesc.bindGroupLayoutCount = 1;
  layoutDesc.bindGroupLayouts = &gRes.computeLayout;
  WGPUPipelineLayout layout = wgpuDeviceCreatePipelineLayout(gRes.device, &layoutDesc);

  WGPUComputePipelineDescriptor desc{};
  desc.label = View("rt_probes");
  desc.layout = layout;
  desc.compute.module = module;
  desc.compute.entryPoint = View("rtProbeUpdate");
  WGPUComputePipeline pipeline = wgpuDeviceCreateComputePipeline(gRes.device, &desc);
  // The pipeline holds its own references to layout and module, so the local ones can go as soon
  // as it exists.
  if (layout) wgpuPipelineLayoutRelease(layout);
  if (module) wgpuShaderModuleRelease(module);
  return pipeline;
}

// ---- Per-frame steps ---------------------------------------------------------------------------

// New lattice for the box: "rt probes" is created again and zeroed, so every probe starts over.
void RebuildGrid() {
  // Has to come first: it computes the probe count that sizes the buffer below.
  rt::RebuildProbeGrid(gGrid.grid);
  Release(gGrid.probes);
  const uint64_t bytes = uint64_t(gGrid.grid.probeCount) * cProbeBytes;
  gGrid.probes = CreateBuffer(bytes, WGPUBufferUsage_Storage | WGPUBufferUsage_CopyDst | WGPUBufferUsage_CopySrc,
                              "rt probes");
  // Sized with the same rounding as the buffer, so the zeros also cover the padding at its end.
  const std::vector<uint8_t> zeros(size_t(Rounded(bytes)), 0);
  Write(gGrid.probes, 0, zeros.data(), zeros.size());
  gRes.bindGroupsValid = false;
}

// "rt inst" and "rt nodes" grow together: the top-level tree over n placements has at most
// 2n − 1 nodes, which must fit after the static nodes.
void GrowInstanceBuffers(size_t placementCount) {
  SceneBuffers& b = gRes.scene;
  // Takes twice the present need so that a slowly rising count does not recreate the buffers each
  // frame. For 1025 placements the new capacity is 2050 instances, and the node buffer gets the
  // static count plus 4102.
  b.instanceCapacity = 2 * uint64_t(placementCount);
  Release(b.inst);
  b.inst = CreateStorage(b.instanceCapacity * sizeof(rt::RtInstance), "rt inst");
  b.nodeCapacity = uint64_t(gScene.staticNodeCount) + 2 * b.instanceCapacity + 2;
  Release(b.nodes);
  b.nodes = CreateStorage(b.nodeCapacity * sizeof(rt::BvhNode), "rt nodes");
  // The new node buffer starts without the mesh trees, so they are uploaded again from the CPU
  // copy. Instance records and top-level nodes need no copy, since UpdateProbeLighting writes them
  // right after this.
  WriteArray(b.nodes, 0, gScene.nodes.data(), gScene.nodes.size());
  gRes.bindGroupsValid = false;
}

// Copies the meshes changed since the last update to the same offsets they have in the CPU arrays.
// This works because a refit rewrites a mesh in place and leaves its ranges where they are.
void UploadDirtyMeshes() {
  const SceneBuffers& b = gRes.scene;
  for (uint32_t id : gScene.dirtyMeshes) {
    if (id >= gScene.meshes.size()) continue;
    const rt::RtMesh& mesh = gScene.meshes[id];
    if (mesh.triangleCount > 0) {
      // Triangles and shades share one index, so the same offset and count serve both arrays.
      WriteArray(b.tris, mesh.triangleOffset, gScene.triangles.data() + mesh.triangleOffset, mesh.triangleCount);
      WriteArray(b.shade, mesh.triangleOffset, gScene.shades.data() + mesh.triangleOffset, mesh.triangleCount);
    }
    if (mesh.nodeCount > 0) {
      WriteArray(b.nodes, mesh.nodeOffset, gScene.nodes.data() + mesh.nodeOffset, mesh.nodeCount);
    }
  }
  gScene.dirtyMeshes.clear();
}

void RecordProbePass(WGPUCommandEncoder encoder, uint32_t groups) {
  // Declared outside the `if` because the pass descriptor keeps a pointer to it until the pass has
  // begun.
  WGPUPassTimestampWrites times{};
  WGPUComputePassDescriptor desc{};
  desc.label = View("rt probes");
  if (gRes.timestamps) {
    times.querySet = gRes.timestamps;
    times.beginningOfPassWriteIndex = gRes.firstQuery;
    times.endOfPassWriteIndex = gRes.firstQuery + 1;
    desc.timestampWrites = &times;
  }
  WGPUComputePassEncoder pass = wgpuCommandEncoderBeginComputePass(encoder, &desc);
  wgpuComputePassEncoderSetPipeline(pass, gRes.computePipeline);
  wgpuComputePassEncoderSetBindGroup(pass, 0, gGrid.computeGroup, 0, nullptr);
  // With no groups the pass is still begun and ended, so both timestamps are written even when
  // nothing is dispatched.
  if (groups > 0) wgpuComputePassEncoderDispatchWorkgroups(pass, groups, 1, 1);
  wgpuComputePassEncoderEnd(pass);
  wgpuComputePassEncoderRelease(pass);
}

// ---- Start-up registration ---------------------------------------------------------------------

// Registers one model; false when it yields no mesh (no sub-mesh with both vertices and indices).
bool RegisterModel(const std::string& name, const Model& model, std::map<uint64_t, uint32_t>& slotTextures,
                   const uint8_t* atlas, std::span<const float> proxyPositions,
                   std::span<const uint32_t> proxyIndices, uint32_t* meshId) {
  // The proxy replaces the model's own sub-meshes. RegisterProbeScene skips models without
  // sub-meshes before calling this, so the visitor's model still needs at least one to be
  // registered.
  if (name == cCreatureMesh) {
    // The visitor is traced through his proxy: rest-pose positions, one dark texel.
    std::vector<ModelVertex> vertices(proxyPositions.size() / 3);
    for (size_t i = 0; i < vertices.size(); ++i) {
      // Position, then uv (0, 0), then the normal (0, 1, 0). The uv points at the proxy's single
      // texel.
      vertices[i] = ModelVertex{proxyPositions[3 * i], proxyPositions[3 * i + 1], proxyPositions[3 * i + 2],
                                0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    }
    rt::ProbeSubmesh sub;
    // The builder reads eight floats per vertex through this pointer, so ModelVertex must stay
    // exactly that layout, and `vertices` must outlive the BuildMeshBvh call.
    sub.vertices = reinterpret_cast<const float*>(vertices.data());
    sub.vertexCount = uint32_t(vertices.size());
    sub.indices = proxyIndices.data();
    sub.indexCount = uint32_t(proxyIndices.size());
    sub.texture = rt::AddTexels(gScene, &cCreatureTexel, 1, 1);
    *meshId = rt::BuildMeshBvh(gScene, &sub, 1);
    return true;
  }
  const uint32_t* atlasTexels = reinterpret_cast<const uint32_t*>(atlas);
  std::vector<rt::ProbeSubmesh> subs;
  for (size_t i = 0; i < model.submeshes.size(); ++i) {
    const Submesh& sm = model.submeshes[i];
    if (sm.vertices.empty() || sm.indices.empty()) continue;
    rt::ProbeSubmesh sub;
    sub.vertices = reinterpret_cast<const float*>(sm.vertices.data());
    sub.vertexCount = uint32_t(sm.vertices.size());
    sub.indices = sm.indices.data();
    sub.indexCount = uint32_t(sm.indices.size());
    // `slotTextures` is shared across all models of the registration, so sub-meshes that use the
    // same atlas slot share one texture id. Without an atlas image both sizes are passed as 0.
    sub.texture = rt::FindOrAddSlotTexture(gScene, slotTextures, atlasTexels, atlas ? uint32_t(cAtlasSize) : 0,
                                           atlas ? uint32_t(cAtlasSize) : 0, sm.slot);
    // Uses the sub-mesh's index in the model, not its place in `subs`. If sub-mesh 1 is empty,
    // sub-mesh 3 sits third in `subs`, yet the window-glass rule must still see 3.
    sub.flags = rt::ProbeSubmeshFlags(name, int(i));
    subs.push_back(sub);
  }
  if (subs.empty()) return false;
  *meshId = rt::BuildMeshBvh(gScene, subs.data(), int32_t(subs.size()));
  return true;
}

// Rotation about y by `yaw` rad, rows as in RtMeshInstance.
void YawRows(float yaw, float rows[9]) {
  const float c = std::cos(yaw), s = std::sin(yaw);
  // At a yaw of π/2 the rows are (0, 0, 1), (0, 1, 0), (−1, 0, 0), which turns +x into −z.
  const float r[9] = {c, 0.0f, s, 0.0f, 1.0f, 0.0f, -s, 0.0f, c};
  std::memcpy(rows, r, sizeof r);
}

}  // namespace

namespace rt {

// ---- Start-up ------------------------------------------------------------------------------------

std::string ReadFileStream(const std::string& path) {
  // Missing and empty files both give an empty string, and init treats the two alike.
  std::string text;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return text;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
  std::fclose(f);
  return text;
}

bool init(WGPUDevice device, WGPUQueue queue, const char* shaderFolder, uint32_t renderGroupIndex) {
  // A second start (tests) begins from nothing rather than leaking the first one's objects.
  if (gRes.started) ShutdownProbeLighting();
  // Stored before anything is created, because the helpers take device and queue from the module
  // state and not as arguments.
  gRes.device = device;
  gRes.queue = queue;
  gRes.shaderFolder = shaderFolder ? shaderFolder : "";
  gRes.renderGroupIndex = renderGroupIndex;
  gRes.commonSource = ReadFileStream(gRes.shaderFolder + "rt_common.wgsl");
  gRes.probeSource = ReadFileStream(gRes.shaderFolder + "rt_probes.wgsl");
  // On this path `started` stays false and no GPU object has been made, so CreateProbeBuffers and
  // UpdateProbeLighting do nothing afterwards.
  if (gRes.commonSource.empty() || gRes.probeSource.empty()) {
    std::fprintf(stderr, "[rt] shaders not found in %s\n", gRes.shaderFolder.c_str());
    return false;
  }
  // Both layouts come before the pipeline, whose pipeline layout is built from `computeLayout`.
  gRes.renderLayout = CreateProbeLayout(WGPUShaderStage_Fragment | WGPUShaderStage_Compute, false);
  gRes.computeLayout = CreateProbeLayout(WGPUShaderStage_Compute, true);
  gRes.computePipeline = CreateProbePipeline();
  gRes.frameBuffer = CreateBuffer(cFrameBufferBytes, WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst, "rt frame");
  gRes.started = true;
  return true;
}

WGPUBindGroupLayout GetProbeRenderLayout() { return gRes.renderLayout; }

std::string ProbeShaderForRenderer() { return CommonSourceFor(std::to_string(gRes.renderGroupIndex), "read"); }

// Call after init, since a restart clears the stored query set. A null set turns the timing off.
// The set stays the caller's and has to live as long as updates are recorded.
void SetProbeTimestampQuery(WGPUQuerySet querySet, uint32_t firstIndex) {
  gRes.timestamps = querySet;
  gRes.firstQuery = firstIndex;
}

uint32_t AddTexels(const uint32_t* texels, uint32_t width, uint32_t height) {
  return AddTexels(gScene, texels, width, height);
}

uint32_t AddProbeMesh(const ProbeSubmesh* submeshes, int32_t count) { return BuildMeshBvh(gScene, submeshes, count); }

uint32_t AddStaticGeometry(std::span<const RtMeshInstance> placements) {
  return BuildStaticGeometryBvh(gScene, placements);
}

void CreateProbeBuffers() {
  if (!gRes.started) return;
  SceneBuffers& b = gRes.scene;
  // A repeated call replaces the earlier buffers instead of leaking them.
  Release(b.nodes);
  Release(b.tris);
  Release(b.shade);
  Release(b.inst);
  Release(b.lights);
  Release(b.texels);
  b.instanceCapacity = cStartInstanceCapacity;
  b.nodeCapacity = uint64_t(gScene.staticNodeCount) + cStartNodeHeadroom;
  b.nodes = CreateStorage(b.nodeCapacity * sizeof(BvhNode), "rt nodes");
  // Triangles, shades and texels get exactly the size registered so far. Refits keep those sizes,
  // but anything registered later has no room until this function runs again.
  b.tris = CreateStorage(gScene.triangles.size() * sizeof(RtTriangle), "rt tris");
  b.shade = CreateStorage(gScene.shades.size() * sizeof(RtShade), "rt shade");
  b.inst = CreateStorage(b.instanceCapacity * sizeof(RtInstance), "rt inst");
  b.lights = CreateStorage(cLightsBytes, "rt lights");
  b.texels = CreateStorage(gScene.texels.size() * sizeof(uint32_t), "rt texels");
  // "rt inst" and "rt lights" get no data here because each update fills them from the start.
  WriteArray(b.nodes, 0, gScene.nodes.data(), gScene.nodes.size());
  WriteArray(b.tris, 0, gScene.triangles.data(), gScene.triangles.size());
  WriteArray(b.shade, 0, gScene.shades.data(), gScene.shades.size());
  WriteArray(b.texels, 0, gScene.texels.data(), gScene.texels.size());
  gRes.bindGroupsValid = false;
}

void SetProbeGridBox(const float min[3], const float max[3]) { SetProbeGridBox(gGrid.grid, min, max); }

ProbeSceneRegistration RegisterProbeScene(const std::map<std::string, Model, std::less<>>& models,
                                          const Instance* instances, size_t instanceCount, const uint8_t* atlas,
                                          int64_t slotFlapInstance, int64_t creatureInstance,
                                          std::span<const float> proxyPositions,
                                          std::span<const uint32_t> proxyIndices) {
  ProbeSceneRegistration out;
  std::map<uint64_t, uint32_t> slotTextures;  // lives for this registration only
  // The map iterates in name order, so the same set of models gives the same mesh ids on each run.
  for (const auto& [name, model] : models) {
    if (model.submeshes.empty()) continue;
    uint32_t id = 0;
    if (RegisterModel(name, model, slotTextures, atlas, proxyPositions, proxyIndices, &id)) {
      out.meshIds[&model] = id;
    }
  }
  out.meshCount = out.meshIds.size();

  std::vector<RtMeshInstance> placements;
  for (size_t i = 0; i < instanceCount; ++i) {
    const Instance& inst = instances[i];
    const auto found = out.meshIds.find(inst.model);
    if (found == out.meshIds.end()) continue;
    // The merged mesh holds world-space triangles under a single placement, so movable instances
    // cannot be part of it. The placement built below carries only a yaw and flags 0, so a full
    // matrix or the emissive bit would be lost.
    if (inst.deleted || inst.movable || inst.useMatrix || inst.emissive) continue;
    // An index of −1 matches no instance, which is how "none" works here.
    if (int64_t(i) == slotFlapInstance || int64_t(i) == creatureInstance) continue;
    RtMeshInstance p;
    p.meshId = found->second;
    YawRows(inst.yaw, p.rotation);
    p.translation[0] = inst.x;
    p.translation[1] = inst.y;
    p.translation[2] = inst.z;
    p.flags = 0;
    placements.push_back(p);
  }
  out.staticPlacementCount = placements.size();
  // Comes after the models, because the placements refer to their mesh ids.
  out.staticMeshId = AddStaticGeometry(placements);
  gMeshIds = out.meshIds;

  // Comes after the last registration, because the buffer sizes and the start of the top-level
  // nodes follow from the finished arrays.
  CreateProbeBuffers();
  SetProbeGridBox(cFlatBoxMin, cFlatBoxMax);
  return out;
}

int64_t ProbeMeshId(const Model* model) {
  const auto found = gMeshIds.find(model);
  return found == gMeshIds.end() ? -1 : int64_t(found->second);
}

// ---- Per frame -----------------------------------------------------------------------------------

void UpdateProbeMesh(uint32_t meshId, const float* positions) {
  // Changes only the CPU copy; the data reaches the GPU in the next UpdateProbeLighting. The
  // length of `positions` is not checked, so it must cover all vertices the mesh indexes.
  if (meshId >= gScene.meshes.size() || !positions) return;
  RefitMesh(gScene, meshId, positions);
  MarkMeshDirty(gScene, meshId);
}

WGPUBindGroup CreateProbeBindGroup(WGPUBindGroupLayout layout, WGPUBuffer frameBuffer) {
  const SceneBuffers& b = gRes.scene;
  // Listed in binding order, 0 to 7. The probe buffer first exists once an update has built the
  // grid, so a group cannot be made before that.
  const std::array<WGPUBuffer, 8> buffers = {frameBuffer, b.nodes, b.tris, b.shade, b.inst, b.lights,
                                             gGrid.probes, b.texels};
  std::array<WGPUBindGroupEntry, 8> entries{};
  for (uint32_t i = 0; i < entries.size(); ++i) {
    entries[i].binding = i;
    entries[i].buffer = buffers[i];
    entries[i].offset = 0;
    entries[i].size = WGPU_WHOLE_SIZE;
  }
  WGPUBindGroupDescriptor desc{};
  desc.layout = layout;
  desc.entryCount = entries.size();
  desc.entries = entries.data();
  return wgpuDeviceCreateBindGroup(gRes.device, &desc);
}

void UpdateProbeLighting(WGPUCommandEncoder encoder, std::span<const RtMeshInstance> placements,
                         std::span<const ProbeLight> lights, float hour, const SkyParams& sky) {
  // Nothing to trace before the scene's buffers exist (start-up not finished or failed).
  if (!gRes.started || !gRes.scene.nodes || !encoder) return;
  SceneBuffers& b = gRes.scene;

  // The grid rebuild and the growth may both replace buffers, so they come before the uploads that
  // fill them and before the check that remakes the bind groups.
  if (gGrid.grid.rebuildPending) RebuildGrid();
  if (placements.size() > b.instanceCapacity) GrowInstanceBuffers(placements.size());
  UploadDirtyMeshes();

  // `base` is the static node count: the new top-level tree goes right behind the static nodes and
  // overwrites the previous frame's. Its inner nodes already hold indices offset by `base`, so it
  // must be written exactly there.
  const uint32_t base = BuildInstanceTree(gScene, placements, gFrame.topNodes, gFrame.topInstances);
  WriteArray(b.nodes, base, gFrame.topNodes.data(), gFrame.topNodes.size());
  WriteArray(b.inst, 0, gFrame.topInstances.data(), gFrame.topInstances.size());

  RtLight rtLights[cMaxRtLights];
  float lightSum = 0.0f;
  const uint32_t lightCount = ConvertProbeLights(lights, rtLights, &lightSum);
  // Records beyond `lightCount` keep old contents; the count in the frame uniform tells the shader
  // how many to use. With no lights nothing is written.
  WriteArray(b.lights, 0, rtLights, lightCount);

  if (!gRes.bindGroupsValid) {
    Release(gRes.renderGroup);
    // The render group's handle changes here, so the renderer has to fetch it again after the
    // update rather than keep an older one.
    gRes.renderGroup = CreateProbeBindGroup(gRes.renderLayout, gRes.frameBuffer);
    gGrid.computeGroupStale = true;
    gRes.bindGroupsValid = true;
    ++gRes.bindGroupBuilds;
  }

  const SkyState state = SunFromTimeOfDay(hour, sky);
  const float lightScale = ProbeLightScale(gGrid.grid, lightSum, state.rows[1][3] != 0.0f);
  // Built before AdvanceProbeGrid, because the uniform must carry the counter and offset that
  // belong to this dispatch.
  ProbeFrame frame = MakeProbeFrame(state, hour, gGrid.grid, lightCount, base, lightScale, sky);
  Write(gRes.frameBuffer, 0, &frame, sizeof frame);

  // A second uniform buffer is needed because queue writes take effect before the later submit.
  // Writing two versions into one buffer would leave both the update and the renderer with the
  // last one.
  if (!gGrid.frameProbe) {
    gGrid.frameProbe = CreateBuffer(cFrameBufferBytes, WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst,
                                    "rt frame probe");
  }
  // The update sees the sky unscaled; only the renderer's copy carries the light scale.
  frame.skyScale = 1.0f;
  Write(gGrid.frameProbe, 0, &frame, sizeof frame);

  if (gGrid.computeGroupStale) {
    Release(gGrid.computeGroup);
    gGrid.computeGroup = CreateProbeBindGroup(gRes.computeLayout, gGrid.frameProbe);
    gGrid.computeGroupStale = false;
  }

  // One twelfth of the probes, rounded up: 1000 probes give (1000 + 11) / 12 = 84 groups, so
  // twelve updates make 1008 refreshes and reach every probe.
  const uint32_t groups = ProbeDispatchCount(gGrid.grid);
  RecordProbePass(encoder, groups);
  // Moves the rolling offset on by the groups just recorded, so the next update continues with the
  // probes after them.
  AdvanceProbeGrid(gGrid.grid, groups);

  gRes.stats.probesRefreshed = groups;
  gRes.stats.raysPerProbe = cRaysPerProbe;
  gRes.stats.probeCount = gGrid.grid.probeCount;
  gRes.stats.staticNodeCount = base;
  gRes.stats.triangleCount = uint32_t(gScene.triangles.size());
  gRes.stats.instanceCount = uint32_t(gFrame.topInstances.size());
}

ProbeStats GetProbeStats() { return gRes.stats; }

WGPUBindGroup GetProbeRenderBindGroup() { return gRes.renderGroup; }

// ---- State and teardown --------------------------------------------------------------------------

ProbeGpuState GetProbeGpuState() {
  ProbeGpuState s;
  s.started = gRes.started;
  s.frame = gRes.frameBuffer;
  s.frameProbe = gGrid.frameProbe;
  s.nodes = gRes.scene.nodes;
  s.tris = gRes.scene.tris;
  s.shade = gRes.scene.shade;
  s.inst = gRes.scene.inst;
  s.lights = gRes.scene.lights;
  s.probes = gGrid.probes;
  s.texels = gRes.scene.texels;
  s.instanceCapacity = gRes.scene.instanceCapacity;
  s.nodeCapacity = gRes.scene.nodeCapacity;
  s.renderGroup = gRes.renderGroup;
  s.computeGroup = gGrid.computeGroup;
  s.bindGroupBuilds = gRes.bindGroupBuilds;
  return s;
}

// This and the grid getter return references to module state, so their contents change with later
// updates and are emptied by ShutdownProbeLighting.
const RtScene& GetProbeScene() { return gScene; }

const ProbeGrid& GetProbeGrid() { return gGrid.grid; }

void ShutdownProbeLighting() {
  Release(gGrid.computeGroup);
  Release(gRes.renderGroup);
  Release(gGrid.probes);
  Release(gGrid.frameProbe);
  SceneBuffers& b = gRes.scene;
  Release(b.nodes);
  Release(b.tris);
  Release(b.shade);
  Release(b.inst);
  Release(b.lights);
  Release(b.texels);
  Release(gRes.frameBuffer);
  // These three handles are not nulled one by one; the assignment to `gRes` below clears them.
  // Each release has to come before that reset, or the handle would be lost.
  if (gRes.computePipeline) wgpuComputePipelineRelease(gRes.computePipeline);
  if (gRes.computeLayout) wgpuBindGroupLayoutRelease(gRes.computeLayout);
  if (gRes.renderLayout) wgpuBindGroupLayoutRelease(gRes.renderLayout);
  gRes = ProbeResources{};
  // Resets the grid box as well, so a new start needs SetProbeGridBox or RegisterProbeScene again,
  // just as the scene has to be registered anew.
  gGrid = ProbeGridGpu{};
  gFrame = FrameArrays{};
  gScene = RtScene{};
  gMeshIds.clear();
}

}  // namespace rt
