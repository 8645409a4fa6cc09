// The probe lighting's per-frame step on the built house, offscreen on the GPU the environment
// gives (lavapipe in CI): the CPU cost of one UpdateProbeLighting (top-level tree, uploads, the
// recorded compute pass), and one update submitted and waited for, which on a software device is
// the time the probe pass takes. The scene is registered once, as the start-up does.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/platform.h"
#include "render/render.h"
#include "world/world.h"

#include "gpu_test_util.h"

namespace {

struct HouseScene {
  bool ready = false;
  std::vector<rt::RtMeshInstance> placements;
  std::vector<rt::ProbeLight> lights;
};

HouseScene gHouse;

// Spins without a pause: the waited benchmarks time this wait.
void WaitForQueue() { gputest::WaitForQueue(gputest::Poll::spin); }

// The frame's placements as the renderer makes them: the merged static mesh, then every
// instance the merge left out.
void BuildFrameLists(uint32_t staticMeshId) {
  gHouse.placements.clear();
  rt::RtMeshInstance merged;
  merged.meshId = staticMeshId;
  gHouse.placements.push_back(merged);
  const std::vector<Instance>& list = InstanceList();
  for (size_t i = 0; i < list.size(); ++i) {
    const Instance& inst = list[i];
    const int64_t mesh = rt::ProbeMeshId(inst.model);
    if (inst.deleted || mesh < 0) continue;
    if (!inst.movable && !inst.useMatrix && !inst.emissive && int64_t(i) != SlotFlapInstance()) continue;
    rt::RtMeshInstance p;
    p.meshId = uint32_t(mesh);
    if (inst.useMatrix) {
      for (int k = 0; k < 9; ++k) p.rotation[k] = inst.rotation[k];
    } else {
      const float c = std::cos(inst.yaw), s = std::sin(inst.yaw);
      const float r[9] = {c, 0, s, 0, 1, 0, -s, 0, c};
      for (int k = 0; k < 9; ++k) p.rotation[k] = r[k];
    }
    p.translation[0] = inst.x;
    p.translation[1] = inst.y;
    p.translation[2] = inst.z;
    p.flags = inst.emissive ? 1u : 0u;
    gHouse.placements.push_back(p);
  }
  gHouse.lights.clear();
  for (const Light& l : LightList()) gHouse.lights.push_back(MakeProbeLight(l));
}

bool SetUpHouse() {
  if (gHouse.ready) return true;
  if (!plat::SetCurrentDir(QM_RUNTIME_DIR)) return false;
  InitGpu(nullptr, 0, nullptr);
  const GpuContext& gpu = GetGpuContext();
  if (!gpu.device || !rt::init(gpu.device, gpu.queue, "shaders/", 1)) return false;
  InitPhysics();
  LoadHouseMap("assets/house.map");
  BuildHouse();
  const rt::ProbeSceneRegistration reg = rt::RegisterProbeScene(
      GetModelCache(), InstanceList().data(), InstanceList().size(), AtlasImage(), SlotFlapInstance(), -1, {}, {});
  BuildFrameLists(reg.staticMeshId);
  std::printf("probe scene: %zu meshes, %zu static placements, %zu triangles, %zu frame placements\n",
              reg.meshCount, reg.staticPlacementCount, rt::GetProbeScene().triangles.size(),
              gHouse.placements.size());
  gHouse.ready = true;
  return true;
}

// One update recorded into an encoder of its own; submitted when `submit`.
void OneUpdate(bool submit) {
  const GpuContext& gpu = GetGpuContext();
  WGPUCommandEncoder enc = wgpuDeviceCreateCommandEncoder(gpu.device, nullptr);
  rt::UpdateProbeLighting(enc, gHouse.placements, gHouse.lights, 21.0f, rt::SkyParams{});
  WGPUCommandBuffer cmd = wgpuCommandEncoderFinish(enc, nullptr);
  if (submit) wgpuQueueSubmit(gpu.queue, 1, &cmd);
  wgpuCommandBufferRelease(cmd);
  wgpuCommandEncoderRelease(enc);
}

void BM_ProbeUpdateRecord(benchmark::State& state) {
  if (!SetUpHouse()) {
    state.SkipWithError("no device, shaders or house");
    return;
  }
  OneUpdate(true);  // the first update builds the grid and the groups
  WaitForQueue();
  for (auto _ : state) OneUpdate(false);
  state.counters["placements"] = double(gHouse.placements.size());
}
BENCHMARK(BM_ProbeUpdateRecord)->Unit(benchmark::kMicrosecond);

void BM_ProbeUpdateSubmitted(benchmark::State& state) {
  if (!SetUpHouse()) {
    state.SkipWithError("no device, shaders or house");
    return;
  }
  for (auto _ : state) {
    OneUpdate(true);
    WaitForQueue();
  }
  state.counters["probes_per_update"] = double(rt::GetProbeStats().probesRefreshed);
  state.counters["gpu_errors"] = double(GetGpuContext().reportedErrors);
}
BENCHMARK(BM_ProbeUpdateSubmitted)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
