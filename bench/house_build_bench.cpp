// Building the whole house as the start-up does: reading the shipped edit journal, loading every
// model (with its fix-ups and the long-edge split), packing the textures into the atlas, the
// walls, doors, furniture collision, prop bodies and lights. Each iteration starts from an empty
// model cache, atlas and house; creating and tearing down the physics world is not timed.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/platform.h"
#include "world/world.h"

namespace {

void BM_BuildHouse(benchmark::State& state) {
  if (!plat::SetCurrentDir(QM_RUNTIME_DIR)) {
    state.SkipWithError("cannot enter the program folder");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    ClearHouse();
    ShutdownModels();
    ShutdownPhysics();
    InitPhysics();
    state.ResumeTiming();
    LoadHouseMap("assets/house.map");
    BuildHouse();
    benchmark::DoNotOptimize(InstanceList().data());
  }
  state.counters["instances"] = static_cast<double>(InstanceList().size());
  state.counters["models"] = static_cast<double>(GetModelCache().size());
  state.counters["atlas_rows"] = GetAtlasShelf().shelfY + GetAtlasShelf().shelfHeight;
  ClearHouse();
  ShutdownPhysics();
  ShutdownModels();
}
BENCHMARK(BM_BuildHouse)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
