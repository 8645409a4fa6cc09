// The renderer's GPU objects: the atlas, the low-resolution colour and depth targets, the uniform,
// instance and overlay buffers, the film sampler, the bind-group and pipeline layouts, the two
// shader modules and four pipelines, the film group and the timestamp queries. All of it is made
// once at start-up; only "instances" is ever replaced (by the frame renderer, when it grows).
#include <array>
#include <string>

#include "platform/log.h"
#include "render/render.h"
#include "render/render_internal.h"

namespace {

// One static record holds the handles, and CreateRendererObjects fills it in dependency order: the
// probe module first, then textures and buffers, layouts, shader modules, pipelines and bind
// groups. The creation helpers take the device from GetGpuContext, so none of this may run before
// InitGpu has delivered one. Other code sees the record through a const reference. After start-up,
// WriteAtlasTexture fills the atlas and ReplaceInstanceBuffer swaps the instance buffer together
// with its capacity.
RendererObjects gObjects;

// One mip level and one sample, which is what the single-sampled pipelines below expect of their
// attachments. The caller owns the returned reference.
WGPUTexture CreateTexture2D(uint32_t width, uint32_t height, WGPUTextureFormat format, WGPUTextureUsage usage,
                            const char* label) {
  WGPUTextureDescriptor desc{};
  desc.label = MakeStringView(label);
  desc.usage = usage;
  desc.dimension = WGPUTextureDimension_2D;
  desc.size = WGPUExtent3D{width, height, 1};
  desc.format = format;
  desc.mipLevelCount = 1;
  desc.sampleCount = 1;
  return wgpuDeviceCreateTexture(GetGpuContext().device, &desc);
}

// A minBindingSize of 0 moves WebGPU's size check from group creation to the draw call. Without
// dynamic offsets, setting a group takes no offset list.
WGPUBindGroupLayoutEntry BufferEntry(uint32_t binding, WGPUShaderStage visibility, WGPUBufferBindingType type) {
  WGPUBindGroupLayoutEntry e{};
  e.binding = binding;
  e.visibility = visibility;
  e.buffer.type = type;
  e.buffer.hasDynamicOffset = 0;
  e.buffer.minBindingSize = 0;
  return e;
}

// Float means filterable, which the film pass needs because it reads its texture through a linear
// sampler. A Depth32Float view would not fit this entry.
WGPUBindGroupLayoutEntry TextureEntry(uint32_t binding) {
  WGPUBindGroupLayoutEntry e{};
  e.binding = binding;
  e.visibility = WGPUShaderStage_Fragment;
  e.texture.sampleType = WGPUTextureSampleType_Float;
  e.texture.viewDimension = WGPUTextureViewDimension_2D;
  e.texture.multisampled = 0;
  return e;
}

// N comes from the array itself, so the count cannot drift from the entries. Callers may pass a
// temporary: it lives until the call returns, and the descriptor is read within it.
template <size_t N>
WGPUBindGroupLayout CreateGroupLayout(const std::array<WGPUBindGroupLayoutEntry, N>& entries) {
  WGPUBindGroupLayoutDescriptor desc{};
  desc.entryCount = N;
  desc.entries = entries.data();
  return wgpuDeviceCreateBindGroupLayout(GetGpuContext().device, &desc);
}

// The position in `groups` is the group index the shaders use, so reordering the array changes the
// meaning of every @group number.
WGPUPipelineLayout CreateLayout(const WGPUBindGroupLayout* groups, size_t count) {
  WGPUPipelineLayoutDescriptor desc{};
  desc.bindGroupLayoutCount = count;
  desc.bindGroupLayouts = groups;
  return wgpuDeviceCreatePipelineLayout(GetGpuContext().device, &desc);
}

// Vertex inputs of the two vertex-fed pipelines: SceneVertex (40 bytes) and OverlayVertex (28).
constexpr std::array<WGPUVertexAttribute, 4> cSceneAttributes = {{
    {nullptr, WGPUVertexFormat_Float32x3, 0, 0},   // position
    {nullptr, WGPUVertexFormat_Float32x2, 12, 1},  // texel coordinates
    {nullptr, WGPUVertexFormat_Float32x3, 20, 2},  // normal
    {nullptr, WGPUVertexFormat_Uint16x4, 32, 3},   // atlas rectangle with flags
}};
// Each row is chain pointer, format, byte offset and shader location. The offsets are the running
// sum of sizes: 8 + 8 + 4 + 8 = 28. Uint8x4 reaches the shader as whole numbers, not scaled to
// 0..1.
constexpr std::array<WGPUVertexAttribute, 4> cOverlayAttributes = {{
    {nullptr, WGPUVertexFormat_Float32x2, 0, 0},   // canvas position
    {nullptr, WGPUVertexFormat_Float32x2, 8, 1},   // texel offset in the cell
    {nullptr, WGPUVertexFormat_Uint8x4, 16, 2},    // colour 0..255
    {nullptr, WGPUVertexFormat_Uint16x4, 20, 3},   // atlas rectangle of the cell
}};
// The strides come from sizeof but the offsets above are written by hand, so a field added to
// either struct stops the build here instead of shifting the vertex data.
static_assert(sizeof(SceneVertex) == 40 && sizeof(OverlayVertex) == 28);

// A group at index 1 for the scene pass until the probe lighting has built its own: zeroed
// buffers of the right kinds, so the shaders see a grid of no probes and no lights.
WGPUBindGroup CreateEmptyProbeGroup(WGPUBuffer* frameOut) {
  // With no layout the function returns before writing *frameOut, so the caller's handle keeps its
  // earlier value.
  WGPUBindGroupLayout layout = rt::GetProbeRenderLayout();
  if (!layout) return nullptr;
  // Binding 0 is the uniform and 1 to 7 are storage buffers. Count and kinds have to agree with
  // the probe layout, or group creation fails validation.
  std::array<WGPUBindGroupEntry, 8> entries{};
  for (uint32_t i = 0; i < entries.size(); ++i) {
    // 256 bytes cover the frame uniform and one element of every storage array.
    WGPUBufferUsage usage = (i == 0 ? WGPUBufferUsage_Uniform : WGPUBufferUsage_Storage) | WGPUBufferUsage_CopyDst;
    entries[i].binding = i;
    // WebGPU zero-fills new buffers, so no write is needed to make them empty.
    entries[i].buffer = CreateLabelledBuffer(256, usage, nullptr);
    entries[i].offset = 0;
    entries[i].size = WGPU_WHOLE_SIZE;
  }
  WGPUBindGroupDescriptor desc{};
  desc.layout = layout;
  desc.entryCount = entries.size();
  desc.entries = entries.data();
  WGPUBindGroup group = wgpuDeviceCreateBindGroup(GetGpuContext().device, &desc);
  *frameOut = entries[0].buffer;
  // The loop starts at 1 because the reference to buffer 0 passes to the caller through frameOut.
  for (size_t i = 1; i < entries.size(); ++i) wgpuBufferRelease(entries[i].buffer);  // the group keeps them
  return group;
}

}  // namespace

const RendererObjects& GetRendererObjects() { return gObjects; }

// `depth` has to match the pass the pipeline is used in: WebGPU rejects a pipeline whose
// attachments differ from the pass's. That is why the overlay and sky ask for depth although they
// neither test nor write it.
WGPURenderPipeline CreatePipeline(WGPUShaderModule module, WGPUPipelineLayout layout, const char* vertexEntry,
                                  const char* fragmentEntry, const WGPUVertexBufferLayout* vertexBuffer,
                                  uint32_t vertexBufferCount, bool depth, WGPUCompareFunction depthCompare,
                                  bool depthWrite, WGPUCullMode cull, WGPUTextureFormat colourFormat) {
  WGPUColorTargetState target{};
  target.format = colourFormat;
  // Without blending a fragment replaces the stored colour, so a partial alpha is not mixed.
  target.blend = nullptr;
  target.writeMask = WGPUColorWriteMask_All;

  WGPUFragmentState fragment{};
  fragment.module = module;
  fragment.entryPoint = MakeStringView(fragmentEntry);
  fragment.targetCount = 1;
  fragment.targets = &target;

  WGPUDepthStencilState depthState{};
  depthState.format = WGPUTextureFormat_Depth32Float;
  depthState.depthWriteEnabled = depthWrite ? WGPUOptionalBool_True : WGPUOptionalBool_False;
  depthState.depthCompare = depthCompare;
  depthState.stencilReadMask = 0xFFFFFFFFu;
  depthState.stencilWriteMask = 0xFFFFFFFFu;

  WGPURenderPipelineDescriptor desc{};
  desc.layout = layout;
  desc.vertex.module = module;
  desc.vertex.entryPoint = MakeStringView(vertexEntry);
  // Passing nullptr and 0 gives a pipeline with no vertex input, as the sky and output passes use.
  // The two checks keep count and pointer in step.
  desc.vertex.bufferCount = vertexBuffer ? vertexBufferCount : 0;
  desc.vertex.buffers = vertexBufferCount ? vertexBuffer : nullptr;
  desc.primitive.topology = WGPUPrimitiveTopology_TriangleList;
  desc.primitive.stripIndexFormat = WGPUIndexFormat_Undefined;
  desc.primitive.frontFace = WGPUFrontFace_CCW;
  desc.primitive.cullMode = cull;
  desc.primitive.unclippedDepth = 0;
  // With `depth` false the state built above is ignored, so the Undefined compare of the output
  // pipeline never reaches WebGPU.
  desc.depthStencil = depth ? &depthState : nullptr;
  desc.multisample.count = 1;
  desc.multisample.mask = 0xFFFFFFFFu;
  desc.multisample.alphaToCoverageEnabled = 0;
  desc.fragment = &fragment;

  WGPURenderPipeline pipeline = wgpuDeviceCreateRenderPipeline(GetGpuContext().device, &desc);
  // This stops on a null handle; validation errors arrive through the device's error callback,
  // OnGpuError.
  if (!pipeline) FatalReport("pipeline failed");
  return pipeline;
}

// Runs once per device, since each handle is assigned without releasing an earlier one.
void CreateRendererObjects() {
  const GpuContext& gpu = GetGpuContext();

  // Comes first because the probe layout and probe shader text are asked for further down. The
  // path is relative, so the working directory must contain shaders/.
  if (!rt::init(gpu.device, gpu.queue, "shaders/", 1)) FatalReport("rt::init failed (shaders/rt_*.wgsl)");

  gObjects.atlas = CreateTexture2D(cAtlasTextureSize, cAtlasTextureSize, WGPUTextureFormat_RGBA8Unorm,
                                   WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst, "vram");
  // The scene, overlay and sky pipelines name this same format; changing it here means changing
  // all three. The film pass then samples the result.
  gObjects.target = CreateTexture2D(
      cTargetWidth, cTargetHeight, WGPUTextureFormat_RGBA8Unorm,
      WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopySrc, "psx fb");
  gObjects.depth = CreateTexture2D(cTargetWidth, cTargetHeight, WGPUTextureFormat_Depth32Float,
                                   WGPUTextureUsage_RenderAttachment, "psx depth");
  gObjects.atlasView = wgpuTextureCreateView(gObjects.atlas, nullptr);
  gObjects.targetView = wgpuTextureCreateView(gObjects.target, nullptr);
  gObjects.depthView = wgpuTextureCreateView(gObjects.depth, nullptr);

  const WGPUBufferUsage uniform = WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst;
  gObjects.globals = CreateLabelledBuffer(sizeof(FrameGlobals), uniform, "globals");
  gObjects.lightsView = CreateLabelledBuffer(sizeof(LightBlock), uniform, "lights view");
  gObjects.lightsWorld = CreateLabelledBuffer(sizeof(LightBlock), uniform, "lights world");
  gObjects.film = CreateLabelledBuffer(sizeof(FilmParams), uniform, "film");
  // Capacity counts records, not bytes, and is set first because the buffer size is computed from
  // it.
  gObjects.instanceCapacity = cInstanceStartCapacity;
  gObjects.instances = CreateLabelledBuffer(gObjects.instanceCapacity * sizeof(GpuInstance),
                                            WGPUBufferUsage_Storage | WGPUBufferUsage_CopyDst, "instances");
  // Capacity counts vertices, and MakeOverlayQuad uses six for each quad.
  gObjects.overlay = CreateLabelledBuffer(uint64_t{cOverlayCapacity} * sizeof(OverlayVertex),
                                          WGPUBufferUsage_Vertex | WGPUBufferUsage_CopyDst, "overlay");

  // Address modes left at zero take WebGPU's default, clamp to edge. maxAnisotropy must be set,
  // because 0 is not a valid value.
  WGPUSamplerDescriptor sampler{};
  sampler.magFilter = WGPUFilterMode_Linear;
  sampler.minFilter = WGPUFilterMode_Linear;
  sampler.lodMinClamp = 0.0f;
  sampler.lodMaxClamp = 32.0f;
  sampler.compare = WGPUCompareFunction_Undefined;
  sampler.maxAnisotropy = 1;
  gObjects.filmSampler = wgpuDeviceCreateSampler(gpu.device, &sampler);

  const WGPUShaderStage both = WGPUShaderStage_Vertex | WGPUShaderStage_Fragment;
  // The instance records are read-only storage because WebGPU does not allow writable storage in
  // the vertex stage.
  gObjects.sceneGroupLayout = CreateGroupLayout(std::array<WGPUBindGroupLayoutEntry, 5>{
      BufferEntry(0, both, WGPUBufferBindingType_Uniform),
      BufferEntry(1, both, WGPUBufferBindingType_Uniform),
      BufferEntry(2, both, WGPUBufferBindingType_Uniform),
      BufferEntry(3, WGPUShaderStage_Vertex, WGPUBufferBindingType_ReadOnlyStorage),
      TextureEntry(4),
  });
  WGPUBindGroupLayoutEntry filmSamplerEntry{};
  filmSamplerEntry.binding = 2;
  filmSamplerEntry.visibility = WGPUShaderStage_Fragment;
  // A linear sampler can only be bound to an entry of the Filtering type.
  filmSamplerEntry.sampler.type = WGPUSamplerBindingType_Filtering;
  gObjects.filmGroupLayout = CreateGroupLayout(std::array<WGPUBindGroupLayoutEntry, 3>{
      BufferEntry(0, WGPUShaderStage_Fragment, WGPUBufferBindingType_Uniform),
      TextureEntry(1),
      filmSamplerEntry,
  });

  // The scene's own group is index 0 and the probe group index 1, the slot emptyProbeGroup is
  // built for.
  const WGPUBindGroupLayout sceneGroups[2] = {gObjects.sceneGroupLayout, rt::GetProbeRenderLayout()};
  gObjects.scenePipelineLayout = CreateLayout(sceneGroups, 2);
  gObjects.filmPipelineLayout = CreateLayout(&gObjects.filmGroupLayout, 1);

  std::string psx = ReadTextFile("shaders/psx.wgsl");
  std::string sky = ReadTextFile("shaders/sky.wgsl");
  // ReadTextFile returns an empty string for a missing file and for an empty one, so both end
  // here.
  if (psx.empty() || sky.empty()) FatalReport("missing shaders/psx.wgsl or shaders/sky.wgsl");
  // The three texts form one WGSL module, so their top-level names must not clash. The newlines
  // keep a closing line comment from swallowing the next text.
  std::string psxModule = rt::ProbeShaderForRenderer() + "\n" + psx + "\n" + sky;
  gObjects.psxModule = CreateWgslModule(psxModule, "psx");
  std::string film = ReadTextFile("shaders/film.wgsl");
  if (film.empty()) FatalReport("missing shaders/film.wgsl");
  gObjects.filmModule = CreateWgslModule(film, "film");

  WGPUVertexBufferLayout sceneInput{};
  sceneInput.stepMode = WGPUVertexStepMode_Vertex;
  sceneInput.arrayStride = sizeof(SceneVertex);
  sceneInput.attributeCount = cSceneAttributes.size();
  sceneInput.attributes = cSceneAttributes.data();
  WGPUVertexBufferLayout overlayInput{};
  overlayInput.stepMode = WGPUVertexStepMode_Vertex;
  overlayInput.arrayStride = sizeof(OverlayVertex);
  overlayInput.attributeCount = cOverlayAttributes.size();
  overlayInput.attributes = cOverlayAttributes.data();

  // Larger depth wins: over a stored 0.4, a fragment at 0.6 passes and one at 0.3 is dropped. The
  // depth target must therefore be cleared to the low end. At equal depth the later draw wins.
  gObjects.scenePipeline =
      CreatePipeline(gObjects.psxModule, gObjects.scenePipelineLayout, "vsScene", "fsScene", &sceneInput, 1, true,
                     WGPUCompareFunction_GreaterEqual, true, WGPUCullMode_Back, WGPUTextureFormat_RGBA8Unorm);
  // Shares fsScene, so the outputs of vsOverlay must match what that fragment shader takes in.
  // Draw order alone decides which overlay quad is on top.
  gObjects.overlayPipeline =
      CreatePipeline(gObjects.psxModule, gObjects.scenePipelineLayout, "vsOverlay", "fsScene", &overlayInput, 1,
                     true, WGPUCompareFunction_Always, false, WGPUCullMode_None, WGPUTextureFormat_RGBA8Unorm);
  // Always passing means the sky covers whatever was drawn before it, while leaving depth
  // untouched for draws that follow.
  gObjects.skyPipeline =
      CreatePipeline(gObjects.psxModule, gObjects.scenePipelineLayout, "vsSky", "fsSky", nullptr, 0, true,
                     WGPUCompareFunction_Always, false, WGPUCullMode_None, WGPUTextureFormat_RGBA8Unorm);
  // Takes the window's format, which OnDeviceCreated chooses before it calls the ready callback.
  gObjects.outputPipeline =
      CreatePipeline(gObjects.filmModule, gObjects.filmPipelineLayout, "vsOut", "psOut", nullptr, 0, false,
                     WGPUCompareFunction_Undefined, false, WGPUCullMode_None, gpu.surfaceFormat);

  // The film buffer and target view are never replaced, so this group stays valid. A group that
  // binds "instances" has to be rebuilt after each replacement.
  std::array<WGPUBindGroupEntry, 3> filmEntries{};
  filmEntries[0].binding = 0;
  filmEntries[0].buffer = gObjects.film;
  filmEntries[0].size = sizeof(FilmParams);
  filmEntries[1].binding = 1;
  filmEntries[1].textureView = gObjects.targetView;
  filmEntries[2].binding = 2;
  filmEntries[2].sampler = gObjects.filmSampler;
  WGPUBindGroupDescriptor filmGroup{};
  filmGroup.layout = gObjects.filmGroupLayout;
  filmGroup.entryCount = filmEntries.size();
  filmGroup.entries = filmEntries.data();
  gObjects.filmGroup = wgpuDeviceCreateBindGroup(gpu.device, &filmGroup);

  if (gpu.timestampsAvailable) {
    WGPUQuerySetDescriptor queries{};
    queries.type = WGPUQueryType_Timestamp;
    queries.count = cTimestampQueries;
    gObjects.timestamps = wgpuDeviceCreateQuerySet(gpu.device, &queries);
    // A timestamp takes 8 bytes, so 256 bytes hold 32. Two buffers are needed because WebGPU lets
    // MapRead combine only with CopyDst: results are resolved into the first and copied to the
    // second.
    gObjects.timestampResolve =
        CreateLabelledBuffer(256, WGPUBufferUsage_QueryResolve | WGPUBufferUsage_CopySrc, "ts resolve");
    gObjects.timestampRead = CreateLabelledBuffer(256, WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst, "ts read");
    rt::SetProbeTimestampQuery(gObjects.timestamps, 2);
  }

  gObjects.emptyProbeGroup = CreateEmptyProbeGroup(&gObjects.emptyProbeFrame);
}

// `rgba` must hold the whole atlas, four bytes a texel in tightly packed rows. The queue takes its
// copy during the call, so the caller may reuse the memory at once.
void WriteAtlasTexture(const uint8_t* rgba) {
  if (!gObjects.atlas || !rgba) return;
  WGPUTexelCopyTextureInfo dst{};
  dst.texture = gObjects.atlas;
  dst.aspect = WGPUTextureAspect_All;
  WGPUTexelCopyBufferLayout layout{};
  layout.bytesPerRow = cAtlasTextureSize * 4;
  layout.rowsPerImage = cAtlasTextureSize;
  WGPUExtent3D size{cAtlasTextureSize, cAtlasTextureSize, 1};
  wgpuQueueWriteTexture(GetGpuContext().queue, &dst, rgba, size_t{cAtlasTextureSize} * cAtlasTextureSize * 4,
                        &layout, &size);
}

// The frame renderer replaces "instances" when the instances outgrow it.
void ReplaceInstanceBuffer(uint64_t capacity) {
  // This drops only the record's own reference; a bind group made earlier still holds the old
  // buffer. Contents are not carried over, so the caller must rebuild that group and write the
  // instances again.
  if (gObjects.instances) wgpuBufferRelease(gObjects.instances);
  gObjects.instanceCapacity = capacity;
  gObjects.instances = CreateLabelledBuffer(capacity * sizeof(GpuInstance),
                                            WGPUBufferUsage_Storage | WGPUBufferUsage_CopyDst, "instances");
}
