// One frame of the built house, offscreen on the GPU the environment gives (lavapipe in CI):
// the CPU cost of RenderFrame (geometry already resident, culling, sorting, uniforms, the probe
// update and the scene pass recorded and submitted), and a frame submitted and waited for. The
// start-up is done as the device-ready initialisation does it: renderer objects, atlas, house,
// probe scene.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "platform/platform.h"
#include "render/render.h"
#include "world/world.h"

#include "gpu_test_util.h"

namespace {

bool gReady = false;

// Spins without a pause: the waited benchmarks time this wait.
void WaitForQueue() { gputest::WaitForQueue(gputest::Poll::spin); }

bool SetUpHouse() {
  if (gReady) return true;
  if (!plat::SetCurrentDir(QM_RUNTIME_DIR)) return false;
  InitGpu(nullptr, 0, CreateRendererObjects);
  if (!GetGpuContext().device) return false;
  InitPhysics();
  LoadHouseMap("assets/house.map");
  BuildHouse();
  WriteAtlasTexture(AtlasImage());
  const rt::ProbeSceneRegistration reg = rt::RegisterProbeScene(
      GetModelCache(), InstanceList().data(), InstanceList().size(), AtlasImage(), SlotFlapInstance(), -1, {}, {});
  SetProbeMeshes(reg.meshIds, reg.staticMeshId);
  RenderView& view = GetRenderView();
  view.x = 12.0f, view.eyeY = 1.6f, view.z = 10.0f, view.yaw = 0.6f, view.pitch = -0.1f;
  view.hour = 21.0f;
  view.slotFlapInstance = SlotFlapInstance();
  // The first frames upload the geometry and build the probe grid; measure after them.
  for (int i = 0; i < 3; ++i) RenderFrame(1.0f / 60, false, 0, 0, 0, 0, 0);
  WaitForQueue();
  std::printf("house: %zu instances, %u drawn, %zu lights\n", InstanceList().size(), GetRenderCounters().drawCount,
              LightList().size());
  gReady = true;
  return true;
}

void BM_RenderFrameCpu(benchmark::State& state) {
  if (!SetUpHouse()) {
    state.SkipWithError("no device, shaders or house");
    return;
  }
  RenderCounters& counters = GetRenderCounters();
  counters.cpuTimeSum = 0;
  counters.cpuSampleCount = 0;
  for (auto _ : state) {
    counters.frameStartCounter = plat::PerfCounter();
    benchmark::DoNotOptimize(RenderFrame(1.0f / 60, false, 0, 0, 0, 0, 0));
    state.PauseTiming();
    WaitForQueue();  // keep the software device from falling behind
    state.ResumeTiming();
  }
  counters.frameStartCounter = 0;
  state.counters["draws"] = double(counters.drawCount);
  state.counters["cpu_ms"] = counters.cpuSampleCount ? counters.cpuTimeSum * 1e3 / counters.cpuSampleCount : 0.0;
  state.counters["gpu_errors"] = double(GetGpuContext().reportedErrors);
}
// Fixed counts: every iteration also waits for the software device, outside the measured time.
BENCHMARK(BM_RenderFrameCpu)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_RenderFrameWaited(benchmark::State& state) {
  if (!SetUpHouse()) {
    state.SkipWithError("no device, shaders or house");
    return;
  }
  for (auto _ : state) {
    RenderFrame(1.0f / 60, false, 0, 0, 0, 0, 0);
    WaitForQueue();
  }
  state.counters["draws"] = double(GetRenderCounters().drawCount);
}
BENCHMARK(BM_RenderFrameWaited)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
