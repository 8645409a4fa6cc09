// GPU side of the renderer on a real device (lavapipe, software Vulkan): bring-up, the shader
// modules and pipelines, the fatal reports of missing shaders, a drawn frame read back, instance
// buffer growth and the stop after an error storm. Offscreen: no window, no surface.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "platform/log.h"
#include "platform/platform.h"
#include "render/render.h"
#include "world/world.h"

#include "gpu_test_util.h"

namespace {

const char* const cShaderFiles[] = {"psx.wgsl", "sky.wgsl", "film.wgsl", "rt_common.wgsl", "rt_probes.wgsl"};

// A fresh folder with the built shaders, made the current directory (the renderer reads
// "shaders/" and writes "quillmere.log" relative to it). `skip` is left out, `blank` left empty.
std::string MakeRunFolder(const char* skip = nullptr, const char* blank = nullptr) {
  // A death test's child runs the test body again: it takes the folder its parent made.
  if (const char* inherited = plat::GetEnv("QM_GPU_TEST_FOLDER")) {
    EXPECT_TRUE(plat::SetCurrentDir(inherited));
    return inherited;
  }
  char pattern[] = "/tmp/qm_gpu_test_XXXXXX";
  const char* dir = mkdtemp(pattern);
  EXPECT_NE(dir, nullptr);
  std::string folder = dir ? dir : "/tmp";
  plat::CreateDir(plat::JoinPath(folder, "shaders"));
  for (const char* name : cShaderFiles) {
    if (skip && std::string(name) == skip) continue;
    std::string to = plat::JoinPath(plat::JoinPath(folder, "shaders"), name);
    if (blank && std::string(name) == blank) {
      plat::WriteFileAtomic(to, "");
      continue;
    }
    EXPECT_TRUE(plat::CopyFileOver(std::string(QM_RUNTIME_DIR) + "/shaders/" + name, to)) << name;
  }
  EXPECT_TRUE(plat::SetCurrentDir(folder));
  return folder;
}

std::string ReadLog() {
  std::string text;
  plat::ReadWholeFile(cLogFileName, &text);
  return text;
}

int CountLines(const std::string& text, const std::string& prefix) {
  int n = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (text.compare(start, prefix.size(), prefix) == 0) ++n;
    start = end + 1;
  }
  return n;
}

int gReadyCalls = 0;
void OnReadyCreateObjects() {
  ++gReadyCalls;
  CreateRendererObjects();
}

using gputest::PumpUntil;
using gputest::WaitForQueue;

// The off-screen colour target as RGBA8 rows of cTargetWidth pixels.
std::vector<uint8_t> ReadTarget() {
  std::vector<uint8_t> pixels;
  EXPECT_TRUE(gputest::ReadTexture(GetRendererObjects().target, cTargetWidth, cTargetHeight, &pixels));
  return pixels;
}

uint32_t Brightness(const std::vector<uint8_t>& px, uint32_t x, uint32_t y) {
  const uint8_t* p = &px[(size_t{y} * cTargetWidth + x) * 4];
  return uint32_t{p[0]} + p[1] + p[2];
}

// A 4 × 4 m quad facing the camera (normal −z) at z = 3, textured from a white atlas corner.
Model& MakeQuadModel() {
  Model& m = GetModelCache()["gpu_test_quad"];
  m = Model{};
  Submesh sub;
  const float c[4][2] = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};
  for (const auto& xy : c) {
    ModelVertex v{xy[0], xy[1], 0, 0, 0, 0, 0, -1};
    sub.vertices.push_back(v);
  }
  sub.indices = {0, 2, 1, 0, 3, 2, 0, 1, 2, 0, 2, 3};  // both windings: visible from either side
  sub.slot = MakeAtlasSlot(0, 0, 8, 8);
  m.submeshes.push_back(sub);
  m.minX = -2, m.minY = -2, m.minZ = 0, m.maxX = 2, m.maxY = 2, m.maxZ = 0;
  return m;
}

class GpuDevice : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new std::string(MakeRunFolder());
    InitGpu(nullptr, 0, OnReadyCreateObjects);
    if (GetGpuContext().device) {
      std::vector<uint8_t> atlas(size_t{cAtlasTextureSize} * cAtlasTextureSize * 4, 0);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          for (int k = 0; k < 4; ++k) atlas[(size_t(y) * cAtlasTextureSize + x) * 4 + k] = 255;
      WriteAtlasTexture(atlas.data());
      WaitForQueue();
    }
  }
  void SetUp() override {
    ASSERT_NE(GetGpuContext().device, nullptr) << "no device: is VK_DRIVER_FILES set (env.sh)?";
    plat::SetCurrentDir(*folder_);
  }
  static std::string* folder_;
};
std::string* GpuDevice::folder_ = nullptr;

TEST_F(GpuDevice, ComesUpOnLavapipeThroughVulkan) {
  const GpuContext& gpu = GetGpuContext();
  EXPECT_EQ(gReadyCalls, 1) << "the device-ready callback runs once, inside InitGpu";
  EXPECT_EQ(gpu.backend, WGPUBackendType_Vulkan);
  EXPECT_EQ(gpu.adapterType, WGPUAdapterType_CPU);
  EXPECT_NE(std::string(gpu.adapterName).find("llvmpipe"), std::string::npos) << gpu.adapterName;
  EXPECT_NE(gpu.queue, nullptr);
  EXPECT_EQ(gpu.requestFailed, 0);
  EXPECT_EQ(gpu.timestampsAvailable, 1) << "lavapipe offers timestamp queries";
}

TEST_F(GpuDevice, EveryModuleCompilesAndEveryPipelineExists) {
  const RendererObjects& obj = GetRendererObjects();
  for (WGPUShaderModule module : {obj.psxModule, obj.filmModule}) {
    ASSERT_NE(module, nullptr);
    struct Result {
      bool done = false;
      std::string errors;
    } result;
    WGPUCompilationInfoCallbackInfo info{};
    info.mode = WGPUCallbackMode_AllowProcessEvents;
    info.callback = [](WGPUCompilationInfoRequestStatus, const WGPUCompilationInfo* ci, void* user, void*) {
      auto* r = static_cast<Result*>(user);
      for (size_t i = 0; ci && i < ci->messageCount; ++i) {
        if (ci->messages[i].type == WGPUCompilationMessageType_Error)
          r->errors += std::string(ci->messages[i].message.data, ci->messages[i].message.length) + "\n";
      }
      r->done = true;
    };
    info.userdata1 = &result;
    wgpuShaderModuleGetCompilationInfo(module, info);
    PumpUntil(result.done);
    EXPECT_TRUE(result.done);
    EXPECT_EQ(result.errors, "");
  }
  EXPECT_NE(obj.scenePipeline, nullptr);
  EXPECT_NE(obj.overlayPipeline, nullptr);
  EXPECT_NE(obj.skyPipeline, nullptr);
  EXPECT_NE(obj.outputPipeline, nullptr);
  EXPECT_NE(obj.filmGroup, nullptr);
  EXPECT_NE(obj.emptyProbeGroup, nullptr);
  EXPECT_NE(rt::GetProbeRenderLayout(), nullptr);
  EXPECT_EQ(obj.instanceCapacity, cInstanceStartCapacity);
  EXPECT_EQ(wgpuBufferGetSize(obj.instances), cInstanceStartCapacity * 80);
  EXPECT_EQ(wgpuBufferGetSize(obj.overlay), uint64_t{cOverlayCapacity} * 28);
  EXPECT_NE(obj.timestamps, nullptr);
  EXPECT_EQ(wgpuBufferGetSize(obj.timestampRead), 256u);
  WaitForQueue();
  // The probe-update module ("rt_probes") and every pipeline report through the error callback.
  EXPECT_EQ(GetGpuContext().reportedErrors, 0);
  EXPECT_EQ(CountLines(ReadLog(), "gpu: "), 0) << ReadLog();
}

TEST_F(GpuDevice, AFrameOfSimpleGeometryIsNotBlackAndFollowsTheHour) {
  Model& quad = MakeQuadModel();
  Instance inst;
  inst.model = &quad;
  inst.x = 0, inst.y = 1.6f, inst.z = 3.0f;
  int64_t index = AppendInstance(inst);
  Light lamp;
  lamp.position = Vec3{0, 1.6f, 1.0f};
  lamp.range = 8;
  lamp.colour = Vec3{1, 0.9f, 0.8f};
  lamp.intensity = 3;
  lamp.dimmer = 1;
  LightList().push_back(lamp);

  RenderView& view = GetRenderView();
  view = RenderView{};
  view.x = 0, view.eyeY = 1.6f, view.z = 0, view.yaw = 0, view.pitch = 0;
  view.hour = 12.0f;
  ASSERT_TRUE(RenderFrame(1.0f / 60, false, 0, 0, 0, 0, 0));
  EXPECT_GE(quad.firstVertex, 0) << "the model was uploaded";
  EXPECT_EQ(GetRenderCounters().drawCount, 1u);
  std::vector<uint8_t> noon = ReadTarget();
  const uint32_t cx = cTargetWidth / 2, cy = cTargetHeight / 2;
  EXPECT_GT(Brightness(noon, cx, cy), 30u) << "the lit quad in the middle";

  // Turned away from the quad, a little up: only sky, brighter at noon than at midnight.
  view.z = -3.0f;
  view.yaw = 3.14159265f;
  view.pitch = 0.3f;
  ASSERT_TRUE(RenderFrame(1.0f / 60, false, 0, 0, 0, 0, 0));
  EXPECT_EQ(GetRenderCounters().drawCount, 0u) << "the quad is culled when behind the view";
  uint32_t noonSky = Brightness(ReadTarget(), cx, cy);
  view.hour = 0.5f;
  ASSERT_TRUE(RenderFrame(1.0f / 60, false, 0, 0, 0, 0, 0));
  uint32_t midnightSky = Brightness(ReadTarget(), cx, cy);
  EXPECT_GT(noonSky, 0u);
  EXPECT_GT(noonSky, midnightSky + 20) << "noon " << noonSky << ", midnight " << midnightSky;

  // A camera override leaves this frame's view alone and puts the given pose back afterwards.
  ASSERT_TRUE(RenderFrame(1.0f / 60, true, 1, 2, 3, 0.5f, 0.25f));
  EXPECT_FLOAT_EQ(view.x, 1);
  EXPECT_FLOAT_EQ(view.eyeY, 2);
  EXPECT_FLOAT_EQ(view.z, 3);
  EXPECT_FLOAT_EQ(view.yaw, 0.5f);
  EXPECT_FLOAT_EQ(view.pitch, 0.25f);

  GetInstance(index)->deleted = 1;
  LightList().pop_back();
  WaitForQueue();
  EXPECT_EQ(CountLines(ReadLog(), "gpu: "), 0) << ReadLog();
  EXPECT_EQ(CountLines(ReadLog(), "RT: "), 1) << "the probe statistics line is written by the first frame only";
}

// A floor that runs under the camera and on behind it: the triangles that cross the camera plane
// must be clipped, not smeared across the sky above the horizon.
TEST_F(GpuDevice, AFloorPassingUnderTheCameraStaysBelowTheHorizon) {
  Model& floor = GetModelCache()["gpu_test_floor"];
  floor = Model{};
  Submesh sub;
  const float c[4][2] = {{-3, -20}, {3, -20}, {3, 20}, {-3, 20}};
  for (const auto& xz : c) sub.vertices.push_back(ModelVertex{xz[0], 0, xz[1], 0, 0, 0, 1, 0});
  sub.indices = {0, 2, 1, 0, 3, 2, 0, 1, 2, 0, 2, 3};
  sub.slot = MakeAtlasSlot(0, 0, 8, 8);
  floor.submeshes.push_back(sub);
  floor.minX = -3, floor.minY = 0, floor.minZ = -20, floor.maxX = 3, floor.maxY = 0, floor.maxZ = 20;
  Instance inst;
  inst.model = &floor;
  int64_t index = AppendInstance(inst);

  RenderView& view = GetRenderView();
  view = RenderView{};
  view.x = 0, view.eyeY = 1.6f, view.z = 0, view.yaw = 0.3f, view.pitch = 0;
  view.hour = 12.0f;
  ASSERT_TRUE(RenderFrame(1.0f / 60, false, 0, 0, 0, 0, 0));
  std::vector<uint8_t> withFloor = ReadTarget();
  GetInstance(index)->deleted = 1;
  ASSERT_TRUE(RenderFrame(1.0f / 60, false, 0, 0, 0, 0, 0));
  std::vector<uint8_t> skyOnly = ReadTarget();

  auto differs = [&](uint32_t x, uint32_t y) {
    int d = int(Brightness(withFloor, x, y)) - int(Brightness(skyOnly, x, y));
    return d > 40 || d < -40;
  };
  int above = 0, below = 0;
  for (uint32_t y = 0; y < cTargetHeight; y += 4)
    for (uint32_t x = 0; x < cTargetWidth; x += 4) {
      if (y < cTargetHeight / 2 - 30 && differs(x, y)) ++above;
      if (y > cTargetHeight - 60 && differs(x, y)) ++below;
    }
  EXPECT_EQ(above, 0) << "floor pixels above the horizon";
  EXPECT_GT(below, 100) << "the floor at the bottom of the view";
}

// A low strip of wall close beside the camera, from 0.2 m to 2 m ahead and 0.6 m above and below
// the eye: it is seen only about 30 degrees or more off the view axis, towards the left edge,
// with the peephole's lens or without. A lens that shrinks the projected radius of every vertex
// folds its near corners (80 degrees off axis) back into the middle of the view, and the wall
// streaks across the centre. (Its edges stay straight lines on screen, so the strip is kept low.)
TEST_F(GpuDevice, ThePeepholeLensKeepsAWallBesideTheCameraAtTheEdgeOfTheView) {
  Model& wall = GetModelCache()["gpu_test_side_wall"];
  wall = Model{};
  Submesh sub;
  const float c[4][2] = {{0.2f, 1.0f}, {2, 1.0f}, {2, 2.2f}, {0.2f, 2.2f}};
  for (const auto& zy : c) sub.vertices.push_back(ModelVertex{-1, zy[1], zy[0], 0, 0, 1, 0, 0});
  sub.indices = {0, 2, 1, 0, 3, 2, 0, 1, 2, 0, 2, 3};
  sub.slot = MakeAtlasSlot(0, 0, 8, 8);
  wall.submeshes.push_back(sub);
  wall.minX = -1, wall.minY = 1.0f, wall.minZ = 0.2f, wall.maxX = -1, wall.maxY = 2.2f, wall.maxZ = 2;
  Instance inst;
  inst.model = &wall;
  inst.emissive = 1;  // evenly bright, whatever the lights
  const int64_t index = AppendInstance(inst);

  for (float blend : {0.0f, 0.5f, 1.0f}) {
    SCOPED_TRACE(testing::Message() << "lens blend " << blend);
    RenderView& view = GetRenderView();
    view = RenderView{};
    view.x = 0, view.eyeY = 1.6f, view.z = 0, view.yaw = 0, view.pitch = 0;
    view.hour = 0.5f;
    view.peepholeBlend = blend;
    GetInstance(index)->deleted = 0;
    ASSERT_TRUE(RenderFrame(1.0f / 60, false, 0, 0, 0, 0, 0));
    std::vector<uint8_t> withWall = ReadTarget();
    GetInstance(index)->deleted = 1;
    ASSERT_TRUE(RenderFrame(1.0f / 60, false, 0, 0, 0, 0, 0));
    std::vector<uint8_t> without = ReadTarget();

    int nearCentre = 0, atLeftEdge = 0;
    for (uint32_t y = 0; y < cTargetHeight; y += 3)
      for (uint32_t x = 0; x < cTargetWidth; x += 3) {
        const int d = int(Brightness(withWall, x, y)) - int(Brightness(without, x, y));
        if (d < 60 && d > -60) continue;
        // Canvas pixels from the centre of the view.
        const float cx = (float(x) - cTargetWidth / 2.0f) / 3.0f, cy = (float(y) - cTargetHeight / 2.0f) / 3.0f;
        if (cx * cx + cy * cy < 50.0f * 50.0f) ++nearCentre;
        if (cx < -150.0f) ++atLeftEdge;
      }
    EXPECT_EQ(nearCentre, 0) << "wall pixels within 50 canvas pixels of the centre";
    EXPECT_GT(atLeftEdge, 100) << "the wall towards the left edge";
  }
  WaitForQueue();
  EXPECT_EQ(CountLines(ReadLog(), "gpu: "), 0) << ReadLog();
}

TEST_F(GpuDevice, InstanceBufferGrowsToTwiceTheNeedWhenOutgrown) {
  const size_t before = InstanceList().size();
  const size_t wanted = cInstanceStartCapacity + 10;
  Instance empty;  // no model: a record, never drawn
  for (size_t i = before; i < wanted; ++i) AppendInstance(empty);
  ASSERT_TRUE(RenderFrame(1.0f / 60, false, 0, 0, 0, 0, 0));
  const RendererObjects& obj = GetRendererObjects();
  EXPECT_EQ(obj.instanceCapacity, 2 * InstanceList().size());
  EXPECT_EQ(wgpuBufferGetSize(obj.instances), 2 * InstanceList().size() * 80);
  // A second frame with the same count keeps the buffer.
  WGPUBuffer grown = obj.instances;
  ASSERT_TRUE(RenderFrame(1.0f / 60, false, 0, 0, 0, 0, 0));
  EXPECT_EQ(obj.instances, grown);
  WaitForQueue();
  EXPECT_EQ(CountLines(ReadLog(), "gpu: "), 0) << ReadLog();
}

// A grid model of `n` × `n` quads (about 4 n² vertices) far behind the camera, never drawn.
Model& MakeGridModel(const char* name, int n) {
  Model& m = GetModelCache()[name];
  m = Model{};
  Submesh sub;
  for (int i = 0; i < n * n; ++i) {
    const float x = float(i % n), y = float(i / n);
    const uint32_t base = static_cast<uint32_t>(sub.vertices.size());
    for (int k = 0; k < 4; ++k) sub.vertices.push_back(ModelVertex{x + (k & 1), y + (k >> 1), 0, 0, 0, 0, 0, -1});
    for (uint32_t idx : {0u, 1u, 3u, 0u, 3u, 2u}) sub.indices.push_back(base + idx);
  }
  sub.slot = MakeAtlasSlot(0, 0, 8, 8);
  m.submeshes.push_back(sub);
  m.minX = 0, m.minY = 0, m.minZ = 0, m.maxX = float(n), m.maxY = float(n), m.maxZ = 0;
  return m;
}

TEST_F(GpuDevice, OutgrownSceneBuffersAreRemadeAndEveryModelUploadedAgain) {
  GetRenderView() = RenderView{};
  Model& late = MakeGridModel("zz_gpu_grid_first", 100);  // 40,000 vertices
  ASSERT_TRUE(RenderFrame(1.0f / 60, false, 0, 0, 0, 0, 0));
  ASSERT_GE(late.firstVertex, 0);
  EXPECT_EQ(late.vertexCount, 40000);
  // A second model takes the total past 65,536: both buffers are made anew and the models are
  // uploaded again in name order, so the new one (sorted first) now starts before the old one.
  Model& early = MakeGridModel("aa_gpu_grid_second", 90);  // 32,400 vertices
  ASSERT_TRUE(RenderFrame(1.0f / 60, false, 0, 0, 0, 0, 0));
  ASSERT_GE(early.firstVertex, 0);
  EXPECT_LT(early.firstVertex, late.firstVertex);
  EXPECT_GE(late.firstVertex, early.firstVertex + early.vertexCount);
  EXPECT_EQ(late.firstIndex - early.firstIndex >= early.indexCount, true);
  WaitForQueue();
  EXPECT_EQ(CountLines(ReadLog(), "gpu: "), 0) << ReadLog();
}

TEST_F(GpuDevice, OverlayQuadsLandOnTheCanvas) {
  GetRenderView() = RenderView{};
  GetRenderView().pitch = -1.5f;  // at the ground: a dark, even background
  RenderHooks hooks;
  hooks.composeHud = [](std::vector<OverlayVertex>& overlay) {
    overlay.clear();
    OverlayVertex quad[6];
    // A white 8 × 8 cell at canvas (100, 50)..(140, 90).
    MakeOverlayQuad(100, 50, 140, 90, 0, 0, 8, 8, 255, 255, 255, quad);
    overlay.insert(overlay.end(), quad, quad + 6);
  };
  SetRenderHooks(hooks);
  ASSERT_TRUE(RenderFrame(1.0f / 60, false, 0, 0, 0, 0, 0));
  SetRenderHooks(RenderHooks{});
  std::vector<uint8_t> px = ReadTarget();
  // Canvas pixels are 3 × 3 target pixels.
  EXPECT_GT(Brightness(px, 120 * 3, 70 * 3), Brightness(px, 200 * 3, 70 * 3) + 150);
  EXPECT_LT(Brightness(px, 98 * 3, 70 * 3), Brightness(px, 120 * 3, 70 * 3));
  WaitForQueue();
  EXPECT_EQ(CountLines(ReadLog(), "gpu: "), 0) << ReadLog();
}

// The film pass drawn into an off-screen image of the window's format, `width` × `height`, with
// the letterbox of that size; returns RGB rows (alpha dropped) in red, green, blue order.
std::vector<uint8_t> ReadFilmImage(uint32_t width, uint32_t height) {
  const GpuContext& gpu = GetGpuContext();
  const RendererObjects& obj = GetRendererObjects();
  const Letterbox box = ComputeLetterbox(int32_t(width), int32_t(height), -1);
  const FilmParams film = MakeFilmParams(box.x0, box.y0, box.scale, 1.0f, 1.0f, 0, GetLookTuning());
  wgpuQueueWriteBuffer(gpu.queue, obj.film, 0, &film, sizeof film);
  WGPUTextureDescriptor td{};
  td.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc;
  td.dimension = WGPUTextureDimension_2D;
  td.size = WGPUExtent3D{width, height, 1};
  td.format = gpu.surfaceFormat;
  td.mipLevelCount = 1;
  td.sampleCount = 1;
  WGPUTexture image = wgpuDeviceCreateTexture(gpu.device, &td);
  WGPUTextureView view = wgpuTextureCreateView(image, nullptr);
  WGPUCommandEncoder enc = wgpuDeviceCreateCommandEncoder(gpu.device, nullptr);
  WGPURenderPassColorAttachment colour{};
  colour.view = view;
  colour.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
  colour.loadOp = WGPULoadOp_Clear;
  colour.storeOp = WGPUStoreOp_Store;
  colour.clearValue = WGPUColor{0, 0, 0, 1};
  WGPURenderPassDescriptor desc{};
  desc.colorAttachmentCount = 1;
  desc.colorAttachments = &colour;
  WGPURenderPassEncoder pass = wgpuCommandEncoderBeginRenderPass(enc, &desc);
  wgpuRenderPassEncoderSetScissorRect(pass, box.scissorX, box.scissorY, box.scissorW, box.scissorH);
  wgpuRenderPassEncoderSetPipeline(pass, obj.outputPipeline);
  wgpuRenderPassEncoderSetBindGroup(pass, 0, obj.filmGroup, 0, nullptr);
  wgpuRenderPassEncoderDraw(pass, 3, 1, 0, 0);
  wgpuRenderPassEncoderEnd(pass);
  wgpuRenderPassEncoderRelease(pass);
  gputest::Submit(enc);
  std::vector<uint8_t> rgba;
  EXPECT_TRUE(gputest::ReadTexture(image, width, height, &rgba));
  std::vector<uint8_t> rgb(size_t{width} * height * 3);
  const bool bgra = gpu.surfaceFormat == WGPUTextureFormat_BGRA8Unorm;
  for (size_t i = 0; i < size_t{width} * height; ++i) {
    const uint8_t* q = &rgba[i * 4];
    uint8_t* out = &rgb[i * 3];
    out[0] = bgra ? q[2] : q[0];
    out[1] = q[1];
    out[2] = bgra ? q[0] : q[2];
  }
  wgpuTextureViewRelease(view);
  wgpuTextureRelease(image);
  return rgb;
}

// A small lamp-bright spot on a dark night sky: its glow must fall off with distance. A glow
// gathered from one ring of taps at its radius paints a ring of copies there instead, brighter
// than the glow just beside the spot (seen as doubled lamps and rails in the flat).
TEST_F(GpuDevice, TheFilmGlowAroundASmallBrightSpotFallsOffWithDistance) {
  Model& quad = MakeQuadModel();
  Instance spot;
  spot.model = &quad;
  spot.useMatrix = 1;
  spot.rotation = {0.1f, 0, 0, 0, 0.1f, 0, 0, 0, 0.1f};  // a 0.4 m square
  spot.x = 0, spot.y = 1.6f, spot.z = 20.0f;             // about 3.4 canvas pixels across
  spot.emissive = 1;
  int64_t index = AppendInstance(spot);
  RenderView& view = GetRenderView();
  view = RenderView{};
  view.x = 0, view.eyeY = 1.6f, view.z = 0, view.yaw = 0, view.pitch = 0;
  view.hour = 0.5f;
  ASSERT_TRUE(RenderFrame(1.0f / 60, false, 0, 0, 0, 0, 0));
  EXPECT_EQ(GetRenderCounters().drawCount, 1u);
  // A window of the target's own size: one canvas pixel is three window pixels, centred.
  const uint32_t w = 1278, h = 720;
  std::vector<uint8_t> rgb = ReadFilmImage(w, h);
  GetInstance(index)->deleted = 1;
  // Mean brightness over the canvas pixels at `d` canvas pixels from the spot's centre, on the
  // four axis directions (averaging evens out the film grain).
  auto ring = [&](int d) {
    double sum = 0;
    int n = 0;
    const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& dir : dirs)
      for (int k = -1; k <= 1; ++k) {
        int x = int(w / 2) + dir[0] * d * 3 + k * (dir[1] != 0 ? 3 : 0);
        int y = int(h / 2) + dir[1] * d * 3 + k * (dir[0] != 0 ? 3 : 0);
        const uint8_t* p = &rgb[(size_t(y) * w + size_t(x)) * 3];
        sum += p[0] + p[1] + p[2];
        ++n;
      }
    return sum / n;
  };
  const double centre = ring(0), beside = ring(3), atRadius = ring(6), farAway = ring(20);
  EXPECT_GT(centre, farAway + 200) << "the spot itself";
  EXPECT_GT(beside, farAway + 6) << "a glow beside the spot";
  EXPECT_LE(atRadius, beside + 6) << "beside " << beside << ", at the glow radius " << atRadius;
  WaitForQueue();
  EXPECT_EQ(CountLines(ReadLog(), "gpu: "), 0) << ReadLog();
}

// Fatal reports of the renderer block: each missing or empty shader ends the program with its
// own message in the log and exit code 1.
struct MissingShaderCase {
  const char* skip;
  const char* blank;
  const char* message;
};
constexpr MissingShaderCase cMissingShaderCases[] = {
    {"rt_common.wgsl", nullptr, "rt::init failed (shaders/rt_*.wgsl)"},
    {nullptr, "rt_probes.wgsl", "rt::init failed (shaders/rt_*.wgsl)"},
    {"psx.wgsl", nullptr, "missing shaders/psx.wgsl or shaders/sky.wgsl"},
    {nullptr, "sky.wgsl", "missing shaders/psx.wgsl or shaders/sky.wgsl"},
    {"film.wgsl", nullptr, "missing shaders/film.wgsl"},
    {nullptr, "film.wgsl", "missing shaders/film.wgsl"},
};

class MissingShader : public ::testing::TestWithParam<MissingShaderCase> {};

TEST_P(MissingShader, EndsTheProgramWithItsMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const MissingShaderCase c = GetParam();
  std::string folder = MakeRunFolder(c.skip, c.blank);
  plat::SetEnv("QM_GPU_TEST_FOLDER", folder.c_str());
  EXPECT_EXIT(
      {
        // No display: the message box returns at once.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_VIDEO_DRIVER", "dummy", 1);
        plat::SetCurrentDir(folder);
        InitGpu(nullptr, 0, CreateRendererObjects);
        std::exit(GetGpuContext().device ? 0 : 2);
      },
      ::testing::ExitedWithCode(1), "");
  unsetenv("QM_GPU_TEST_FOLDER");
  plat::SetCurrentDir(folder);
  EXPECT_NE(ReadLog().find(std::string(c.message) + "\n"), std::string::npos) << ReadLog();
  EXPECT_EQ(CountLines(ReadLog(), "gpu: "), 0) << ReadLog();
}

INSTANTIATE_TEST_SUITE_P(EachShader, MissingShader, ::testing::ValuesIn(cMissingShaderCases));

// An error storm leaves the game blind: the first 40 errors are logged, the rest dropped, and
// the frame renderer says so and returns false. Run in a child so the spoiled device dies with it.
TEST(GpuErrorStorm, StopsTheFrameLoopAfterTheLoggedErrors) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string folder = MakeRunFolder();
  plat::SetEnv("QM_GPU_TEST_FOLDER", folder.c_str());
  EXPECT_EXIT(
      {
        plat::SetCurrentDir(folder);
        InitGpu(nullptr, 0, CreateRendererObjects);
        if (!GetGpuContext().device) std::exit(2);
        if (!RenderFrame(0.016f, false, 0, 0, 0, 0, 0)) std::exit(4);  // healthy before the storm
        for (int i = 0; i < 45; ++i) {
          // Mapping for reading cannot be combined with storage: a validation error each time.
          WGPUBuffer bad = CreateLabelledBuffer(16, WGPUBufferUsage_MapRead | WGPUBufferUsage_Storage, nullptr);
          if (bad) wgpuBufferRelease(bad);
        }
        wgpuInstanceProcessEvents(GetGpuContext().instance);
        std::exit(RenderFrame(0.016f, false, 0, 0, 0, 0, 0) ? 5 : 3);
      },
      ::testing::ExitedWithCode(3), "");
  unsetenv("QM_GPU_TEST_FOLDER");
  plat::SetCurrentDir(folder);
  const std::string log = ReadLog();
  EXPECT_EQ(CountLines(log, "gpu: "), 40) << log;
  EXPECT_EQ(CountLines(log, "render: 45 uncaptured GPU errors, stopping"), 1) << log;
}

// Through a real window (needs an X server: DISPLAY): the surface is configured to the window's
// pixel size on the first frame and again after a resize, and frames present without errors.
TEST(GpuWindow, PresentsAndReconfiguresOnResize) {
  if (!plat::GetEnv("DISPLAY")) GTEST_SKIP() << "no X server";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string folder = MakeRunFolder();
  plat::SetEnv("QM_GPU_TEST_FOLDER", folder.c_str());
  EXPECT_EXIT(
      {
        plat::SetCurrentDir(folder);
#ifndef _WIN32
        SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "x11");
#endif
        if (!SDL_Init(SDL_INIT_VIDEO)) std::exit(10);
        static SDL_Window* window = SDL_CreateWindow("gpu test", 640, 480, SDL_WINDOW_RESIZABLE);
        if (!window) std::exit(11);
        SDL_PropertiesID props = SDL_GetWindowProperties(window);
#ifdef _WIN32
        void* display = SDL_GetPointerProperty(props, SDL_PROP_WINDOW_WIN32_INSTANCE_POINTER, nullptr);
        uint64_t xid = reinterpret_cast<uintptr_t>(SDL_GetPointerProperty(props, SDL_PROP_WINDOW_WIN32_HWND_POINTER, nullptr));
#else
        void* display = SDL_GetPointerProperty(props, SDL_PROP_WINDOW_X11_DISPLAY_POINTER, nullptr);
        uint64_t xid = static_cast<uint64_t>(SDL_GetNumberProperty(props, SDL_PROP_WINDOW_X11_WINDOW_NUMBER, 0));
#endif
        if (!display || !xid) std::exit(12);
        InitGpu(display, xid, CreateRendererObjects);
        if (!GetGpuContext().device || !GetGpuContext().surface) std::exit(13);
        RenderHooks hooks;
        hooks.windowPixelSize = [](int32_t* w, int32_t* h) { SDL_GetWindowSizeInPixels(window, w, h); };
        SetRenderHooks(hooks);
        for (int i = 0; i < 3; ++i)
          if (!RenderFrame(0.016f, false, 0, 0, 0, 0, 0)) std::exit(14);
        if (GetRenderCounters().configuredWidth != 640 || GetRenderCounters().configuredHeight != 480) std::exit(15);
        SDL_SetWindowSize(window, 800, 600);
        SDL_SyncWindow(window);
        for (int i = 0; i < 3; ++i)
          if (!RenderFrame(0.016f, false, 0, 0, 0, 0, 0)) std::exit(16);
        if (GetRenderCounters().configuredWidth != 800 || GetRenderCounters().configuredHeight != 600) std::exit(17);
        // GPU time: a read-back every thirtieth frame, from the scene pass's start to the film
        // pass's end, arriving during a later frame's event pump; milliseconds, not nanoseconds.
        RenderCounters& counters = GetRenderCounters();
        for (int i = 0; i < 120 && counters.gpuSampleCount == 0; ++i)
          if (!RenderFrame(0.016f, false, 0, 0, 0, 0, 0)) std::exit(20);
        if (counters.gpuSampleCount == 0 || !(counters.gpuTimeSum > 0.0)) std::exit(21);
        if (counters.gpuTimeSum / counters.gpuSampleCount > 1000.0) std::exit(22);
        if (counters.cpuSampleCount < 6) std::exit(23);
        const WGPUTextureFormat f = GetGpuContext().surfaceFormat;
        if (f != WGPUTextureFormat_BGRA8Unorm && f != WGPUTextureFormat_RGBA8Unorm) std::exit(18);
        std::exit(GetGpuContext().reportedErrors == 0 ? 3 : 19);
      },
      ::testing::ExitedWithCode(3), "");
  unsetenv("QM_GPU_TEST_FOLDER");
  plat::SetCurrentDir(folder);
  EXPECT_EQ(CountLines(ReadLog(), "gpu: "), 0) << ReadLog();
}

// With no usable Vulkan driver the adapter request fails; the bring-up says so and returns at
// once instead of pumping out its full wait.
TEST(GpuBringUp, AFailedAdapterRequestEndsTheWaitAtOnce) {
#ifdef _WIN32
  GTEST_SKIP() << "the driver list is read from the host's environment under Wine, out of the test's reach";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string folder = MakeRunFolder();
  plat::SetEnv("QM_GPU_TEST_FOLDER", folder.c_str());
  EXPECT_EXIT(
      {
        plat::SetCurrentDir(folder);
        setenv("VK_DRIVER_FILES", "/nonexistent/icd.json", 1);
        setenv("VK_ICD_FILENAMES", "/nonexistent/icd.json", 1);
        const int64_t t0 = plat::PerfCounter();
        InitGpu(nullptr, 0, CreateRendererObjects);
        const double seconds = plat::PerfSeconds(t0, plat::PerfCounter());
        if (GetGpuContext().device) std::exit(4);
        std::exit(seconds < 3.0 && GetGpuContext().requestFailed ? 3 : 5);
      },
      ::testing::ExitedWithCode(3), "");
  unsetenv("QM_GPU_TEST_FOLDER");
  plat::SetCurrentDir(folder);
  // One failed request per back end the platform tries (Linux has one; Windows falls back twice).
  const int failed = CountLines(ReadLog(), "requestAdapter failed: ");
  EXPECT_GE(failed, 1) << ReadLog();
  EXPECT_LE(failed, static_cast<int>(plat::GpuBackendOrder().size())) << ReadLog();
}

}  // namespace
