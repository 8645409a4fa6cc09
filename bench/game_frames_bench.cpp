// The game's own start-up and frame director under a real window: brings the game up as the
// program does (SHOTWH-sized window, the device, the device-ready start-up), then runs 600 frames
// of the flat from the title pose and reports the median and worst frame time and the CPU time per
// frame (the renderer's own time without waiting on the GPU, as in the PERF line).
// Run from the program folder under an X server on lavapipe:
//   cd build/game && DISPLAY=:90 VK_DRIVER_FILES=... ./bench_game_frames
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "app/app.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

bool BringUp() {
  static bool tried = false, ok = false;
  if (tried) return ok;
  tried = true;
  plat::SetCurrentDir(plat::FolderOf(plat::ModuleFilePath()));
  if (!InitPlatform("Quillmere", 1280, 720, true, false, cInputCallbacks)) return false;
  StartGpu();
  ok = DeviceReady() == 1;
  return ok;
}

void BM_GameFrames(benchmark::State& state) {
  if (!BringUp()) {
    state.SkipWithError("no window or no GPU device");
    return;
  }
  const int frames = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::vector<double> times;
    times.reserve(frames);
    RenderCounters& rc = GetRenderCounters();
    double cpuSum = 0;
    int cpuCount = 0;
    for (int i = 0; i < frames; ++i) {
      const double cpuBefore = rc.cpuTimeSum;
      const int countBefore = rc.cpuSampleCount;
      int64_t t0 = plat::PerfCounter();
      PumpEvents();
      if (!RunFrame()) {
        state.SkipWithError("the renderer stopped");
        return;
      }
      times.push_back(plat::PerfSeconds(t0, plat::PerfCounter()));
      // The performance line may have reset the sums inside this frame.
      if (rc.cpuSampleCount >= countBefore) {
        cpuSum += rc.cpuTimeSum - cpuBefore;
        cpuCount += rc.cpuSampleCount - countBefore;
      }
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    state.SetIterationTime(sorted[sorted.size() / 2]);
    state.counters["median_ms"] = sorted[sorted.size() / 2] * 1000.0;
    state.counters["worst_ms"] = sorted.back() * 1000.0;
    state.counters["cpu_ms"] = cpuCount > 0 ? cpuSum * 1000.0 / cpuCount : -1.0;
    state.counters["draws"] = rc.drawCount;
  }
}
BENCHMARK(BM_GameFrames)->Arg(600)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
