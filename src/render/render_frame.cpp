// The frame: new model geometry to the GPU, the visitor's skinned mesh, per-instance records with
// culling and front-to-back order, lights and uniforms, the HUD overlay, the probe update, the
// scene pass into the 1278 × 720 target, the film pass into the window, present, and the CPU and
// GPU timing of the performance line.
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/log.h"
#include "platform/platform.h"
#include "render/render.h"
#include "render/render_internal.h"
#include "world/world.h"

namespace {

// One visible instance: its sort key in metres of view depth, and its index in the instance list.
struct SortEntry {
  float key;
  uint32_t index;
};

// Renderer state that outlives a frame. The vectors are cleared and refilled rather than made
// anew, so their storage is reused once it has grown to the scene's size.
struct FrameState {
  WGPUBuffer sceneVertices = nullptr;  // "scene vertices"
  WGPUBuffer sceneIndices = nullptr;   // "scene indices"
  // Capacities and counts are in elements, not bytes; an index takes 4 bytes. Data is only
  // appended at the counts, until a rebuild sets both back to zero.
  uint64_t vertexCapacity = 0, indexCapacity = 0;
  uint32_t sceneVertexCount = 0, sceneIndexCount = 0;
  // One record per entry of the instance list, deleted ones included, so a list index is also a
  // record index.
  std::vector<GpuInstance> instances;
  // Instance list indices that passed culling, nearest first.
  std::vector<uint32_t> drawList;
  std::vector<SortEntry> sortList;
  std::vector<OverlayVertex> overlay;
  std::vector<SceneVertex> scratchVertices;
  std::vector<uint32_t> scratchIndices;
  WGPUBindGroup sceneGroup = nullptr;
  // Set whenever a buffer named by the scene bind group is replaced; RefreshSceneGroup then makes
  // the group again before the scene pass uses it.
  bool sceneGroupStale = true;
  float time = 0;
  int32_t frameNumber = 0;
  bool statsLogged = false;
  bool stopLogged = false;
  std::vector<rt::RtMeshInstance> placements;
  std::vector<rt::ProbeLight> probeLights;
  std::vector<float> proxyPositions;
  // True from the map request until its callback runs. While it is set no copy into the readback
  // buffer is recorded, because a submit that uses a mapped buffer is a validation error.
  bool readbackPending = false;
  // Keyed by model address, so a model has to stay where it is in memory for its probe mesh to be
  // found.
  std::map<const Model*, uint32_t> probeMeshIds;
  uint32_t staticMeshId = 0;
  bool hasStaticMesh = false;
  const Model* ceilgrid = nullptr;
  bool ceilgridLooked = false;
};

FrameState gFrame;
RenderView gView;
RenderHooks gHooks;
RenderCounters gCounters;

constexpr uint64_t cMinVertexCapacity = 65536;
constexpr uint64_t cMinIndexCapacity = 262144;
// The draw-order bias of an instance is in units of 1/102.4 m of depth key.
constexpr float cDrawBiasScale = 0.009765625f;
// An inactive visitor is parked below the floor.
constexpr float cParkedBelowY = -40.0f;
// GPU time is sampled on one frame in this many.
constexpr int32_t cTimingInterval = 30;

// The submesh's slot, screen and flags are written into every vertex, which is what lets a model
// of several submeshes be drawn with a single indexed call.
void StoreVertex(const Submesh& sub, const ModelVertex& v, SceneVertex* out) {
  *out = MakeSceneVertex(&v.px, sub.slot, sub.screen, sub.flag1, sub.flag2);
}

// Every model whose first vertex is negative goes into the shared scene buffers; when they are
// too small for it both are made anew with headroom and every model is uploaded again.
void UploadNewGeometry() {
  ModelCache& cache = GetModelCache();
  uint64_t pendingVertices = 0, pendingIndices = 0;
  for (auto& [name, model] : cache) {
    if (model.firstVertex >= 0) continue;
    for (const Submesh& sub : model.submeshes) {
      pendingVertices += sub.vertices.size();
      pendingIndices += sub.indices.size();
    }
  }
  // Models without vertices add nothing here, so they alone never trigger an upload or a rebuild.
  if (pendingVertices == 0) return;

  const GpuContext& gpu = GetGpuContext();
  if (gFrame.sceneVertexCount + pendingVertices > gFrame.vertexCapacity ||
      gFrame.sceneIndexCount + pendingIndices > gFrame.indexCapacity) {
    // The new size counts the whole cache, uploaded models too, since the old buffers' contents
    // are not copied across.
    uint64_t n = 0, m = 0;
    for (auto& [name, model] : cache) {
      for (const Submesh& sub : model.submeshes) {
        n += sub.vertices.size();
        m += sub.indices.size();
      }
    }
    // Release only drops this reference; WebGPU keeps a buffer alive for work already submitted
    // that still reads it.
    if (gFrame.sceneVertices) wgpuBufferRelease(gFrame.sceneVertices);
    if (gFrame.sceneIndices) wgpuBufferRelease(gFrame.sceneIndices);
    // A quarter of headroom, with a floor: 40000 vertices would ask for 50000 and get 65536, while
    // 80000 get 100000.
    gFrame.vertexCapacity = std::max(cMinVertexCapacity, n + n / 4);
    gFrame.indexCapacity = std::max(cMinIndexCapacity, m + m / 4);
    const WGPUBufferUsage common = WGPUBufferUsage_Storage | WGPUBufferUsage_CopyDst;
    gFrame.sceneVertices = CreateLabelledBuffer(gFrame.vertexCapacity * sizeof(SceneVertex),
                                                WGPUBufferUsage_Vertex | common, "scene vertices");
    gFrame.sceneIndices =
        CreateLabelledBuffer(gFrame.indexCapacity * 4, WGPUBufferUsage_Index | common, "scene indices");
    gFrame.sceneVertexCount = 0;
    gFrame.sceneIndexCount = 0;
    // Marking every model as not uploaded makes the loop below write them all again from offset
    // zero. Offsets from before the rebuild are void.
    for (auto& [name, model] : cache) model.firstVertex = -1;
  }

  for (auto& [name, model] : cache) {
    if (model.firstVertex >= 0) continue;
    gFrame.scratchVertices.clear();
    gFrame.scratchIndices.clear();
    for (const Submesh& sub : model.submeshes) {
      // Indices are made absolute within the shared buffer, so draws use a base vertex of 0. With
      // 1000 vertices already in the scene and 24 from this model's earlier submeshes, base is
      // 1024 and a local index 3 becomes 1027.
      uint32_t base = gFrame.sceneVertexCount + static_cast<uint32_t>(gFrame.scratchVertices.size());
      for (const ModelVertex& v : sub.vertices) {
        gFrame.scratchVertices.emplace_back();
        StoreVertex(sub, v, &gFrame.scratchVertices.back());
      }
      for (uint32_t index : sub.indices) gFrame.scratchIndices.push_back(index + base);
    }
    if (gFrame.scratchVertices.empty()) continue;  // never drawn; stays not uploaded
    model.firstVertex = static_cast<int32_t>(gFrame.sceneVertexCount);
    model.vertexCount = static_cast<int32_t>(gFrame.scratchVertices.size());
    model.firstIndex = static_cast<int32_t>(gFrame.sceneIndexCount);
    model.indexCount = static_cast<int32_t>(gFrame.scratchIndices.size());
    wgpuQueueWriteBuffer(gpu.queue, gFrame.sceneVertices, uint64_t{gFrame.sceneVertexCount} * sizeof(SceneVertex),
                         gFrame.scratchVertices.data(), gFrame.scratchVertices.size() * sizeof(SceneVertex));
    if (!gFrame.scratchIndices.empty()) {
      wgpuQueueWriteBuffer(gpu.queue, gFrame.sceneIndices, uint64_t{gFrame.sceneIndexCount} * 4,
                           gFrame.scratchIndices.data(), gFrame.scratchIndices.size() * 4);
    }
    gFrame.sceneVertexCount += static_cast<uint32_t>(gFrame.scratchVertices.size());
    gFrame.sceneIndexCount += static_cast<uint32_t>(gFrame.scratchIndices.size());
  }
}

// Gives null when the view's visitor index is negative or past the end of the list. The pointer
// refers into the list itself, so it is looked up again each frame and not kept.
const Instance* VisitorInstance() {
  const std::vector<Instance>& list = InstanceList();
  if (gView.visitorInstance < 0 || gView.visitorInstance >= static_cast<int64_t>(list.size())) return nullptr;
  return &list[static_cast<size_t>(gView.visitorInstance)];
}

// The creature update skins the visitor's vertices in place each frame: rewrite its range of the
// scene buffer and hand its proxy to the probe lighting.
void HandOffVisitor() {
  const Instance* visitor = VisitorInstance();
  const Model* model = gView.visitorModel;
  if (!visitor || !model || visitor->y <= cParkedBelowY) return;
  if (model->firstVertex >= 0 && gFrame.sceneVertices) {
    gFrame.scratchVertices.clear();
    for (const Submesh& sub : model->submeshes) {
      for (const ModelVertex& v : sub.vertices) {
        gFrame.scratchVertices.emplace_back();
        StoreVertex(sub, v, &gFrame.scratchVertices.back());
      }
    }
    // The write goes ahead only while the vertex count equals the count at upload; a larger one
    // would run over the next model's vertices. Indices stay as they are, since skinning moves
    // vertices without changing the triangles.
    if (static_cast<int32_t>(gFrame.scratchVertices.size()) == model->vertexCount && model->vertexCount > 0) {
      wgpuQueueWriteBuffer(GetGpuContext().queue, gFrame.sceneVertices,
                           uint64_t(model->firstVertex) * sizeof(SceneVertex), gFrame.scratchVertices.data(),
                           gFrame.scratchVertices.size() * sizeof(SceneVertex));
    }
  }
  // The probes get a separate set of proxy positions from the hook, not the skinned vertices. A
  // model without a registered probe mesh is passed over.
  auto id = gFrame.probeMeshIds.find(model);
  if (id != gFrame.probeMeshIds.end() && gHooks.creatureProxyPositions) {
    gFrame.proxyPositions.clear();
    gHooks.creatureProxyPositions(gFrame.proxyPositions);
    // No count goes with the pointer, so the hook has to supply as many positions as the
    // registered mesh expects.
    if (!gFrame.proxyPositions.empty()) rt::UpdateProbeMesh(id->second, gFrame.proxyPositions.data());
  }
}

// Fills a row-major 3x3 rotation, either copied from the instance's own matrix or built from its
// yaw about the Y axis.
void RotationRows(const Instance& inst, float rows[3][3]) {
  if (inst.useMatrix == 1) {
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) rows[r][c] = inst.rotation[static_cast<size_t>(r * 3 + c)];
    return;
  }
  float c = std::cos(inst.yaw), s = std::sin(inst.yaw);
  // Yaw turns local +Z towards +X: at a quarter turn c is 0 and s is 1, so (0, 0, 1) becomes (1,
  // 0, 0). This matches the camera's forward vector, which uses sin(yaw) for x and cos(yaw) for z.
  const float yawRows[3][3] = {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
  std::copy(&yawRows[0][0], &yawRows[0][0] + 9, &rows[0][0]);
}

// Makes a GPU record for every instance, then a depth-sorted list of those worth drawing. It runs
// after UploadNewGeometry because it reads the models' first vertex and index count, and before
// WriteGlobals, which may put the camera pose back.
void BuildInstances() {
  const std::vector<Instance>& list = InstanceList();
  const std::vector<Light>& lights = LightList();
  // The name is looked up on the first build only, and the result is kept even when it is null.
  if (!gFrame.ceilgridLooked) {
    gFrame.ceilgrid = FindModel("ceilgrid");
    gFrame.ceilgridLooked = true;
  }
  const float eye[3] = {gView.x, gView.eyeY, gView.z};
  const float cp = std::cos(gView.pitch);
  // Unit length by construction, which IsSphereVisible relies on. Positive pitch looks up.
  const float forward[3] = {std::sin(gView.yaw) * cp, std::sin(gView.pitch), std::cos(gView.yaw) * cp};

  gFrame.instances.resize(list.size());
  gFrame.sortList.clear();
  for (size_t i = 0; i < list.size(); ++i) {
    const Instance& inst = list[i];
    const Model* model = inst.model;
    GpuInstanceSource src;
    src.matrix = inst.useMatrix == 1 ? inst.rotation.data() : nullptr;
    src.yaw = inst.yaw;
    src.position[0] = inst.x;
    src.position[1] = inst.y;
    src.position[2] = inst.z;
    src.emissive = inst.emissive != 0;
    // A light index outside the list counts as no light, and the dimmer then falls back to 1,
    // which leaves the instance undimmed.
    src.hasLinkedLight = inst.light >= 0 && inst.light < static_cast<int32_t>(lights.size());
    src.linkedDimmer = src.hasLinkedLight ? lights[static_cast<size_t>(inst.light)].dimmer : 1.0f;
    // The test for a model keeps an instance without one from matching a null ceilgrid pointer.
    src.isCeilgrid = model && model == gFrame.ceilgrid;
    src.isVisitor = model && model == gView.visitorModel;
    src.creatureShown = gView.creatureShown;
    src.modelFirstVertex = model ? model->firstVertex : -1;
    GpuInstance& gi = gFrame.instances[i];
    gi = MakeGpuInstance(src);

    // Skipped instances have already had their record written, so the records behind them keep
    // their places.
    if (inst.deleted || !model || model->indexCount <= 0) continue;
    // The middle of the model's box in local space, moved to the world below with the same rows
    // the GPU gets; the fourth column is the translation.
    const float local[3] = {(model->minX + model->maxX) * 0.5f, (model->minY + model->maxY) * 0.5f,
                            (model->minZ + model->maxZ) * 0.5f};
    float centre[3];
    for (int r = 0; r < 3; ++r)
      centre[r] = gi.rows[r][0] * local[0] + gi.rows[r][1] * local[1] + gi.rows[r][2] * local[2] + gi.rows[r][3];
    const float ex = model->maxX - model->minX, ey = model->maxY - model->minY, ez = model->maxZ - model->minZ;
    // Half the box diagonal encloses the box at any rotation, and 0.1 m is added as a margin. A 2
    // x 2 x 1 box has a diagonal of 3 and a radius of 1.6.
    const float radius = 0.5f * std::sqrt(ex * ex + ey * ey + ez * ez) + 0.1f;
    float depth = 0;
    if (!IsSphereVisible(centre, radius, eye, forward, &depth)) continue;
    // A positive bias makes an instance draw later and a negative one earlier: at depth 5 a bias
    // of 64 gives a key of 5.625. The bias affects order only, not culling or position.
    gFrame.sortList.push_back({depth + static_cast<float>(inst.drawBias) * cDrawBiasScale, static_cast<uint32_t>(i)});
  }
  // Near instances go first so that the depth test can reject what they hide. Equal keys may come
  // out in either order, since std::sort is not stable.
  std::sort(gFrame.sortList.begin(), gFrame.sortList.end(),
            [](const SortEntry& a, const SortEntry& b) { return a.key < b.key; });
  gFrame.drawList.clear();
  for (const SortEntry& e : gFrame.sortList) gFrame.drawList.push_back(e.index);
  gCounters.drawCount = static_cast<uint32_t>(gFrame.drawList.size());
}

// Keeps the order and number of the light list, switched-off lights included, with the enabled
// value passed along in each entry.
void BuildProbeLights() {
  gFrame.probeLights.clear();
  for (const Light& l : LightList()) gFrame.probeLights.push_back(MakeProbeLight(l));
}

// Packs the same lights twice, once against the camera pose and once against the default pose,
// into two uniform blocks. It needs this frame's probeLights, and a camera pose not yet put back
// by WriteGlobals.
void WriteLights() {
  const LookTuning& look = GetLookTuning();
  LightPose camera;
  camera.x = gView.x;
  camera.y = gView.eyeY;
  camera.z = gView.z;
  camera.cosYaw = std::cos(gView.yaw);
  camera.sinYaw = std::sin(gView.yaw);
  camera.cosPitch = std::cos(gView.pitch);
  camera.sinPitch = std::sin(gView.pitch);
  LightBlock viewBlock, worldBlock;
  PackLights(camera, gFrame.probeLights, &viewBlock);
  PackLights(LightPose{}, gFrame.probeLights, &worldBlock);
  SetLightBlockLook(&viewBlock, look, gView.gameMenuOpen);
  SetLightBlockLook(&worldBlock, look, gView.gameMenuOpen);
  const RendererObjects& obj = GetRendererObjects();
  wgpuQueueWriteBuffer(GetGpuContext().queue, obj.lightsView, 0, &viewBlock, sizeof viewBlock);
  wgpuQueueWriteBuffer(GetGpuContext().queue, obj.lightsWorld, 0, &worldBlock, sizeof worldBlock);
}

void WriteGlobals(float frameTime, bool cameraOverride, float ox, float oy, float oz, float oyaw, float opitch) {
  // The clock adds up the frame times it is given, and the film parameters read the same clock
  // later in the frame.
  gFrame.time += frameTime;
  FrameGlobals globals = MakeFrameGlobals(
      gView.x, gView.eyeY, gView.z, gView.yaw, gView.pitch, gView.focalLength, gView.sceneLevel,
      GetLookTuning().vertexSnap, gFrame.time, gView.peepholeBlend,
      SequenceClock(gView.trueEndingTimer, gView.tapeTimer, gView.tapeSecondRing));
  // This frame still draws from the moved camera; the HUD and every later frame see the pose the
  // frame director had before its one-frame move.
  if (cameraOverride) {
    gView.x = ox;
    gView.eyeY = oy;
    gView.z = oz;
    gView.yaw = oyaw;
    gView.pitch = opitch;
  }
  wgpuQueueWriteBuffer(GetGpuContext().queue, GetRendererObjects().globals, 0, &globals, sizeof globals);
}

void WriteInstancesAndOverlay() {
  const GpuContext& gpu = GetGpuContext();
  // Growing to twice the need avoids a new buffer for each added instance: 300 instances over the
  // capacity make room for 600. The old bind group still names the old buffer, hence the stale
  // mark.
  if (gFrame.instances.size() > GetRendererObjects().instanceCapacity) {
    ReplaceInstanceBuffer(uint64_t{gFrame.instances.size()} * 2);
    gFrame.sceneGroupStale = true;
  }
  const RendererObjects& obj = GetRendererObjects();
  if (!gFrame.instances.empty()) {
    wgpuQueueWriteBuffer(gpu.queue, obj.instances, 0, gFrame.instances.data(),
                         gFrame.instances.size() * sizeof(GpuInstance));
  }
  if (!gFrame.overlay.empty()) {
    wgpuQueueWriteBuffer(gpu.queue, obj.overlay, 0, gFrame.overlay.data(), gFrame.overlay.size() * sizeof(OverlayVertex));
  }
}

// Has to run after WriteInstancesAndOverlay, which may replace the instance buffer, and before
// RecordScenePass, which binds the group.
void RefreshSceneGroup() {
  if (!gFrame.sceneGroupStale) return;
  const RendererObjects& obj = GetRendererObjects();
  if (gFrame.sceneGroup) wgpuBindGroupRelease(gFrame.sceneGroup);
  WGPUBindGroupEntry entries[5] = {};
  WGPUBuffer buffers[4] = {obj.globals, obj.lightsView, obj.lightsWorld, obj.instances};
  // The instance binding spans the whole capacity, not the current count, so the group stays valid
  // while the list grows within the buffer.
  uint64_t sizes[4] = {sizeof(FrameGlobals), sizeof(LightBlock), sizeof(LightBlock),
                       obj.instanceCapacity * sizeof(GpuInstance)};
  for (uint32_t i = 0; i < 4; ++i) {
    entries[i].binding = i;
    entries[i].buffer = buffers[i];
    entries[i].size = sizes[i];
  }
  entries[4].binding = 4;
  entries[4].textureView = obj.atlasView;
  WGPUBindGroupDescriptor desc{};
  desc.layout = obj.sceneGroupLayout;
  desc.entryCount = 5;
  desc.entries = entries;
  gFrame.sceneGroup = wgpuDeviceCreateBindGroup(GetGpuContext().device, &desc);
  gFrame.sceneGroupStale = false;
}

// Lists what the probe lighting traces against: the merged static mesh first, then single
// placements for things that move, glow or carry their own matrix. The rest is already inside the
// merged mesh, and placing it again would double that geometry.
void BuildPlacements() {
  gFrame.placements.clear();
  if (gFrame.hasStaticMesh) {
    rt::RtMeshInstance merged;
    merged.meshId = gFrame.staticMeshId;
    gFrame.placements.push_back(merged);
  }
  const std::vector<Instance>& list = InstanceList();
  for (size_t i = 0; i < list.size(); ++i) {
    const Instance& inst = list[i];
    if (inst.deleted || !inst.model) continue;
    // Instances whose model has no registered probe mesh do not take part in probe lighting,
    // though they may still be drawn.
    auto id = gFrame.probeMeshIds.find(inst.model);
    if (id == gFrame.probeMeshIds.end()) continue;
    const int64_t index = static_cast<int64_t>(i);
    const bool isVisitor = index == gView.visitorInstance;
    // Exactly the placements the static merge at start-up left out.
    if (!(inst.movable || inst.useMatrix == 1 || inst.emissive || index == gView.slotFlapInstance || isVisitor))
      continue;
    if (isVisitor && inst.y < cParkedBelowY) continue;
    rt::RtMeshInstance p;
    p.meshId = id->second;
    float rows[3][3];
    RotationRows(inst, rows);
    std::copy(&rows[0][0], &rows[0][0] + 9, p.rotation);
    p.translation[0] = inst.x;
    p.translation[1] = inst.y;
    p.translation[2] = inst.z;
    // Bit 1 marks an emissive placement and bit 2 the shown visitor, so an emissive visitor that
    // is shown carries 3.
    p.flags = inst.emissive ? 1u : 0u;
    if (isVisitor && gView.creatureShown) p.flags |= 2u;
    gFrame.placements.push_back(p);
  }
}

void TimestampWrites(WGPUPassTimestampWrites* writes, uint32_t begin, uint32_t end) {
  *writes = WGPUPassTimestampWrites{};
  writes->querySet = GetRendererObjects().timestamps;
  writes->beginningOfPassWriteIndex = begin;
  writes->endOfPassWriteIndex = end;
}

// Records sky, scene and overlay, in that order, into the off-screen target. All buffers and bind
// groups must be up to date by now, and draws follow drawList as BuildInstances left it.
void RecordScenePass(WGPUCommandEncoder encoder) {
  const RendererObjects& obj = GetRendererObjects();
  WGPURenderPassColorAttachment colour{};
  colour.view = obj.targetView;
  // WebGPU demands the undefined slice for a view that is not 3D; a zero-filled descriptor would
  // name slice 0 and fail validation.
  colour.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
  colour.loadOp = WGPULoadOp_Clear;
  colour.storeOp = WGPUStoreOp_Store;
  colour.clearValue = WGPUColor{0, 0, 0, 1};
  // Reversed depth: cleared to 0 (far); the scene keeps fragments greater than or equal.
  WGPURenderPassDepthStencilAttachment depth{};
  depth.view = obj.depthView;
  depth.depthLoadOp = WGPULoadOp_Clear;
  // Depth is needed only within this pass, so it is not kept.
  depth.depthStoreOp = WGPUStoreOp_Discard;
  depth.depthClearValue = 0.0f;
  WGPUPassTimestampWrites writes;
  WGPURenderPassDescriptor desc{};
  desc.colorAttachmentCount = 1;
  desc.colorAttachments = &colour;
  desc.depthStencilAttachment = &depth;
  if (obj.timestamps) {
    // Slot 0 is the start of the scene pass and slot 1 the end of the film pass, so their
    // difference covers both. Slots 4 and 5 take the inner end and start and are not resolved.
    TimestampWrites(&writes, 0, 4);
    desc.timestampWrites = &writes;
  }
  WGPURenderPassEncoder pass = wgpuCommandEncoderBeginRenderPass(encoder, &desc);
  wgpuRenderPassEncoderSetViewport(pass, 0, 0, cTargetWidth, cTargetHeight, 0, 1);
  wgpuRenderPassEncoderSetScissorRect(pass, 0, 0, cTargetWidth, cTargetHeight);
  wgpuRenderPassEncoderSetBindGroup(pass, 0, gFrame.sceneGroup, 0, nullptr);
  WGPUBindGroup probeGroup = rt::GetProbeRenderBindGroup();
  // The pipelines expect something in group 1 even before the probe lighting has a group of its
  // own.
  wgpuRenderPassEncoderSetBindGroup(pass, 1, probeGroup ? probeGroup : obj.emptyProbeGroup, 0, nullptr);

  wgpuRenderPassEncoderSetPipeline(pass, obj.skyPipeline);
  // Three vertices and no vertex buffer: the shader makes the positions from the vertex index.
  wgpuRenderPassEncoderDraw(pass, 3, 1, 0, 0);

  const std::vector<Instance>& list = InstanceList();
  if (gFrame.sceneVertices && gFrame.sceneIndices && !gFrame.drawList.empty()) {
    wgpuRenderPassEncoderSetPipeline(pass, obj.scenePipeline);
    wgpuRenderPassEncoderSetVertexBuffer(pass, 0, gFrame.sceneVertices, 0,
                                         uint64_t{gFrame.sceneVertexCount} * sizeof(SceneVertex));
    wgpuRenderPassEncoderSetIndexBuffer(pass, gFrame.sceneIndices, WGPUIndexFormat_Uint32, 0,
                                        uint64_t{gFrame.sceneIndexCount} * 4);
    // The instance index goes in as the first instance, which points the draw at its record in the
    // instance buffer. Models in drawList are known to be non-null and to have indices, as
    // BuildInstances dropped the others.
    for (uint32_t i : gFrame.drawList) {
      const Model* model = list[i].model;
      wgpuRenderPassEncoderDrawIndexed(pass, static_cast<uint32_t>(model->indexCount), 1,
                                       static_cast<uint32_t>(model->firstIndex), 0, i);
    }
  }

  // The overlay goes on last, into the same target, so it passes through the film pass together
  // with the scene.
  if (!gFrame.overlay.empty()) {
    wgpuRenderPassEncoderSetScissorRect(pass, 0, 0, cTargetWidth, cTargetHeight);
    wgpuRenderPassEncoderSetPipeline(pass, obj.overlayPipeline);
    wgpuRenderPassEncoderSetVertexBuffer(pass, 0, obj.overlay, 0, gFrame.overlay.size() * sizeof(OverlayVertex));
    wgpuRenderPassEncoderDraw(pass, static_cast<uint32_t>(gFrame.overlay.size()), 1, 0, 0);
  }
  wgpuRenderPassEncoderEnd(pass);
  wgpuRenderPassEncoderRelease(pass);
  // Counts recorded scene passes, so frames that return early do not move the GPU timing interval
  // along.
  ++gFrame.frameNumber;
}

// Draws one full-window triangle into the window's image, cut down to the letterbox scissor. It
// must be recorded after the scene pass.
void RecordFilmPass(WGPUCommandEncoder encoder, WGPUTextureView windowView, const Letterbox& box, int32_t w,
                    int32_t h) {
  const RendererObjects& obj = GetRendererObjects();
  WGPURenderPassColorAttachment colour{};
  colour.view = windowView;
  colour.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
  colour.loadOp = WGPULoadOp_Clear;
  colour.storeOp = WGPUStoreOp_Store;
  colour.clearValue = WGPUColor{0, 0, 0, 1};
  WGPUPassTimestampWrites writes;
  WGPURenderPassDescriptor desc{};
  desc.colorAttachmentCount = 1;
  desc.colorAttachments = &colour;
  if (obj.timestamps) {
    TimestampWrites(&writes, 5, 1);
    desc.timestampWrites = &writes;
  }
  WGPURenderPassEncoder pass = wgpuCommandEncoderBeginRenderPass(encoder, &desc);
  wgpuRenderPassEncoderSetViewport(pass, 0, 0, static_cast<float>(w), static_cast<float>(h), 0, 1);
  // The letterbox bars keep the clear colour.
  wgpuRenderPassEncoderSetScissorRect(pass, box.scissorX, box.scissorY, box.scissorW, box.scissorH);
  wgpuRenderPassEncoderSetPipeline(pass, obj.outputPipeline);
  wgpuRenderPassEncoderSetBindGroup(pass, 0, obj.filmGroup, 0, nullptr);
  wgpuRenderPassEncoderDraw(pass, 3, 1, 0, 0);
  wgpuRenderPassEncoderEnd(pass);
  wgpuRenderPassEncoderRelease(pass);
}

// Runs inside wgpuInstanceProcessEvents once the copied timestamps can be read.
void OnTimestampsMapped(WGPUMapAsyncStatus status, WGPUStringView, void*, void*) {
  const RendererObjects& obj = GetRendererObjects();
  if (status == WGPUMapAsyncStatus_Success) {
    const uint64_t* t = static_cast<const uint64_t*>(wgpuBufferGetConstMappedRange(obj.timestampRead, 0, 32));
    // Timestamps may run backwards or repeat, and the difference is unsigned, so a sample that
    // does not increase is dropped instead of wrapping to a huge value.
    if (t && t[1] > t[0]) {
      // Slots 2 and 3 hold the probe time, counted as 0 when out of order. Values are in
      // nanoseconds and the sum in milliseconds: 3000000 for the passes and 1000000 for the probes
      // add 4.0.
      const uint64_t probe = t[3] >= t[2] ? t[3] - t[2] : 0;
      gCounters.gpuTimeSum += static_cast<double>((t[1] - t[0]) + probe) * 1e-6;
      gCounters.gpuSampleCount += 1;
    }
    wgpuBufferUnmap(obj.timestampRead);
  }
  // Cleared on failure too, otherwise one failed map would end GPU sampling for good.
  gFrame.readbackPending = false;
}

// A device that is gone or drowning in errors draws nothing the player can see: say so once and
// let the frame director end the loop.
bool StopIfUnhealthy() {
  if (IsGpuHealthy()) return false;
  if (!gFrame.stopLogged) {
    gFrame.stopLogged = true;
    const GpuContext& gpu = GetGpuContext();
    if (!gpu.device) {
      LogLine("render: no GPU device, stopping");
    } else if (gpu.deviceLost) {
      LogLine("render: the GPU device was lost, stopping");
    } else {
      LogLinef("render: %d uncaptured GPU errors, stopping", gpu.reportedErrors);
    }
  }
  return true;
}

}  // namespace

// Copies a scene light into the form the probe lighting takes. Intensity and dimmer are multiplied
// here, so 2 at a dimmer of 0.5 arrives as 1.
rt::ProbeLight MakeProbeLight(const Light& l) {
  rt::ProbeLight p;
  p.position[0] = l.position.x;
  p.position[1] = l.position.y;
  p.position[2] = l.position.z;
  p.range = l.range;
  p.colour[0] = l.colour.x;
  p.colour[1] = l.colour.y;
  p.colour[2] = l.colour.z;
  p.intensity = l.intensity * l.dimmer;  // the live dimmer scales what the probes see
  p.direction[0] = l.direction.x;
  p.direction[1] = l.direction.y;
  p.direction[2] = l.direction.z;
  p.outerCos = l.outerCos;
  p.innerCos = l.innerCos;
  p.extraA = l.extraA;
  p.extraB = l.extraB;
  p.probeExtra = l.probeExtra;
  p.enabled = l.enabled;
  return p;
}

// A mutable reference: callers write the camera and game state here before RenderFrame reads them,
// and RenderFrame may write the pose back.
RenderView& GetRenderView() { return gView; }
void SetRenderHooks(const RenderHooks& hooks) { gHooks = hooks; }
RenderCounters& GetRenderCounters() { return gCounters; }

// Until this has been called no instance finds a probe mesh and there is no merged mesh, so the
// placement list stays empty.
void SetProbeMeshes(const std::map<const Model*, uint32_t>& meshIds, uint32_t staticMeshId) {
  gFrame.probeMeshIds = meshIds;
  gFrame.staticMeshId = staticMeshId;
  gFrame.hasStaticMesh = true;
}

// Fits the 426 x 240 canvas into the window and returns its scale, its origin in window pixels and
// the scissor around the visible part.
Letterbox ComputeLetterbox(int32_t width, int32_t height, float trueEndingTimer) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  Letterbox box;
  float left, right;
  if (h <= w) {
    // The smaller ratio wins so that the canvas fits both ways. A 1920 x 1080 window gives 4.5
    // from the height against about 4.507 from the width, so x0 is 1.5 and y0 is 0.
    box.scale = std::min(h / 240.0f, w / 426.0f);
    box.x0 = (w - 426.0f * box.scale) * 0.5f;
    box.y0 = (h - 240.0f * box.scale) * 0.5f;
    left = box.x0;
    right = box.x0 + 426.0f * box.scale;
  } else {
    // Portrait shows the middle 320 columns (53..373) of the canvas.
    box.scale = std::min(h / 240.0f, w / 320.0f);
    // The origin belongs to the full canvas, so it lies 53 columns left of the visible part and
    // can be negative. At 1080 x 1920 the scale is 3.375, x0 is -178.875, and the visible part
    // runs from 0 to 1080.
    box.x0 = (w - 320.0f * box.scale) * 0.5f - 53.0f * box.scale;
    // Below 6.9 the picture sits a tenth of the way down, after that in the middle: 192 against
    // 555 pixels for a 1080 x 1920 window.
    box.y0 = trueEndingTimer < 6.9f ? 0.1f * h : (h - 240.0f * box.scale) * 0.5f;
    left = box.x0 + 53.0f * box.scale;
    right = box.x0 + 373.0f * box.scale;
  }
  // Edges are cut to whole pixels and held inside the window, because WebGPU rejects a scissor
  // that reaches outside the attachment. A window of size zero gives an empty scissor.
  int32_t x0 = std::max(0, static_cast<int32_t>(left));
  int32_t y0 = std::max(0, static_cast<int32_t>(box.y0));
  int32_t x1 = std::min(width, static_cast<int32_t>(right));
  int32_t y1 = std::min(height, static_cast<int32_t>(box.y0 + 240.0f * box.scale));
  box.scissorX = static_cast<uint32_t>(x0);
  box.scissorY = static_cast<uint32_t>(y0);
  box.scissorW = static_cast<uint32_t>(std::max(0, x1 - x0));
  box.scissorH = static_cast<uint32_t>(std::max(0, y1 - y0));
  return box;
}

// Tests a sphere against a cone around the view direction instead of the exact frustum. The
// forward vector must have unit length. The depth is written even when the result is false.
bool IsSphereVisible(const float centre[3], float radius, const float eye[3], const float forward[3], float* depth) {
  const float v[3] = {centre[0] - eye[0], centre[1] - eye[1], centre[2] - eye[2]};
  const float d = v[0] * forward[0] + v[1] * forward[1] + v[2] * forward[2];
  *depth = d;
  // A sphere that reaches past the eye plane is kept, even with its centre behind it.
  if (d < -radius) return false;
  const float lx = v[0] - d * forward[0], ly = v[1] - d * forward[1], lz = v[2] - d * forward[2];
  const float lateral = std::sqrt(lx * lx + ly * ly + lz * lz);
  // The allowed distance from the axis grows by 1.2 per metre of depth, plus 1.6 radii: at depth
  // 10 a sphere of radius 1 passes up to 13.6 m to the side.
  return lateral <= radius * 1.6f + d * 1.2f;
}

// Produces one frame from the current view. False means the GPU is unusable and the loop should
// end; a frame skipped for lack of pipelines or a window image still returns true. The override
// values are the pose to put back, not the pose to draw from.
bool RenderFrame(float frameTime, bool cameraOverride, float overrideX, float overrideY, float overrideZ,
                 float overrideYaw, float overridePitch) {
  const int64_t entryCounter = plat::PerfCounter();
  if (StopIfUnhealthy()) return false;
  const GpuContext& gpu = GetGpuContext();
  const RendererObjects& obj = GetRendererObjects();
  if (!obj.scenePipeline) return true;  // nothing made yet: nothing to draw

  // The order matters: upload sets the offsets that the visitor's rewrite and the instance records
  // need, and the lights must be packed before WriteGlobals restores an overridden camera.
  UploadNewGeometry();
  HandOffVisitor();
  BuildInstances();
  BuildProbeLights();
  WriteLights();
  WriteGlobals(frameTime, cameraOverride, overrideX, overrideY, overrideZ, overrideYaw, overridePitch);

  gFrame.overlay.clear();
  if (gHooks.composeHud) gHooks.composeHud(gFrame.overlay);
  // The overlay buffer does not grow, so vertices past its capacity are cut off and the write
  // stays in bounds.
  if (gFrame.overlay.size() > cOverlayCapacity) gFrame.overlay.resize(cOverlayCapacity);
  WriteInstancesAndOverlay();
  RefreshSceneGroup();

  if (gpu.surface && gHooks.windowPixelSize) {
    int32_t w = 0, h = 0;
    gHooks.windowPixelSize(&w, &h);
    // Compared with the size last seen, so the surface is configured only on a change, or after a
    // failed acquire has set the width to 0.
    if (w != gCounters.configuredWidth || h != gCounters.configuredHeight) {
      gCounters.configuredWidth = w;
      gCounters.configuredHeight = h;
      if (gHooks.windowSizeChanged) gHooks.windowSizeChanged(w, h);
      // A minimised window has no size to configure; the next real size configures it.
      if (w > 0 && h > 0)
        ConfigureSurface(static_cast<uint32_t>(w), static_cast<uint32_t>(h), rt::GetProbeGpuState().started);
    }
  }
  const int32_t w = gCounters.configuredWidth, h = gCounters.configuredHeight;
  const Letterbox box = ComputeLetterbox(w, h, gView.trueEndingTimer);
  FilmParams film = MakeFilmParams(box.x0, box.y0, box.scale, gFrame.time, gView.screenFade, gView.brightness,
                                   GetLookTuning());
  wgpuQueueWriteBuffer(gpu.queue, obj.film, 0, &film, sizeof film);

  WGPUSurfaceTexture windowImage{};
  WGPUTextureView windowView = nullptr;
  int64_t acquireTicks = 0;
  if (gpu.surface && w > 0 && h > 0) {
    const int64_t before = plat::PerfCounter();
    wgpuSurfaceGetCurrentTexture(gpu.surface, &windowImage);
    // Getting the window's image can block until the display frees one, so this wait is measured
    // and taken out of the CPU time below.
    acquireTicks = plat::PerfCounter() - before;
    if (windowImage.status != WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal &&
        windowImage.status != WGPUSurfaceGetCurrentTextureStatus_SuccessSuboptimal) {
      // The encoder does not exist yet, so the texture is all there is to release here. The frame
      // clock has already moved on.
      if (windowImage.texture) wgpuTextureRelease(windowImage.texture);
      gCounters.configuredWidth = 0;  // configure again next frame
      return true;
    }
    windowView = wgpuTextureCreateView(windowImage.texture, nullptr);
  }
  WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(gpu.device, nullptr);

  BuildPlacements();
  // Recorded into the same encoder ahead of the scene pass, so the GPU finishes the probe work
  // before the scene reads it.
  rt::UpdateProbeLighting(encoder, gFrame.placements, gFrame.probeLights, gView.hour, rt::SkyParams{});
  if (!gFrame.statsLogged) {
    gFrame.statsLogged = true;
    rt::ProbeStats stats = rt::GetProbeStats();
    LogLinef("RT: %u tris, %u probes, %u insts", stats.triangleCount, stats.probeCount, stats.instanceCount);
  }

  // Until the probe lighting has its own group the scene binds the empty one; its frame uniform
  // still carries this hour's sky, so the sky and the ambient light follow the clock.
  if (!rt::GetProbeRenderBindGroup() && obj.emptyProbeFrame) {
    const rt::SkyParams sky;
    rt::ProbeFrame frame = rt::MakeProbeFrame(rt::SunFromTimeOfDay(gView.hour, sky), gView.hour, rt::ProbeGrid{}, 0,
                                              0, 1.0f, sky);
    frame.probeCount = 0;
    wgpuQueueWriteBuffer(gpu.queue, obj.emptyProbeFrame, 0, &frame, sizeof frame);
  }
  RecordScenePass(encoder);
  if (windowView) RecordFilmPass(encoder, windowView, box, w, h);

  bool requestReadback = false;
  if (obj.timestamps) {
    wgpuCommandEncoderResolveQuerySet(encoder, obj.timestamps, 0, 4, obj.timestampResolve, 0);
    // RecordScenePass has already raised the frame number, so the first sample falls on frame 30.
    // If a readback is still pending then, the next chance is frame 60.
    if (!gFrame.readbackPending && gFrame.frameNumber % cTimingInterval == 0) {
      wgpuCommandEncoderCopyBufferToBuffer(encoder, obj.timestampResolve, 0, obj.timestampRead, 0, 32);
      requestReadback = true;
    }
  }

  WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
  wgpuQueueSubmit(gpu.queue, 1, &commands);
  wgpuCommandBufferRelease(commands);
  wgpuCommandEncoderRelease(encoder);
  // Time counts from the frame start counter when it is set, otherwise from entry. The sum is in
  // seconds: 20000 ticks less a wait of 12000, at a million ticks per second, add 0.008.
  const int64_t start = gCounters.frameStartCounter ? gCounters.frameStartCounter : entryCounter;
  gCounters.cpuTimeSum += static_cast<double>(plat::PerfCounter() - start - acquireTicks) /
                          static_cast<double>(plat::PerfFrequency());
  gCounters.cpuSampleCount += 1;

  if (requestReadback) {
    gFrame.readbackPending = true;
    WGPUBufferMapCallbackInfo mapped{};
    mapped.mode = WGPUCallbackMode_AllowProcessEvents;
    mapped.callback = OnTimestampsMapped;
    // Mapping is asked for only after the submit, because a submit that uses a buffer with a
    // pending map fails validation.
    wgpuBufferMapAsync(obj.timestampRead, WGPUMapMode_Read, 0, 32, mapped);
  }

  if (windowView) wgpuSurfacePresent(gpu.surface);
  // This is where the timestamp callback gets to run; the request allows it only during event
  // processing.
  wgpuInstanceProcessEvents(gpu.instance);
  // The view and texture are held until after present, and released only when an image was
  // acquired.
  if (windowView) wgpuTextureViewRelease(windowView);
  if (windowImage.texture) wgpuTextureRelease(windowImage.texture);
  // Checked again so that errors raised by this frame end the loop now rather than at the next
  // call.
  return !StopIfUnhealthy();
}
