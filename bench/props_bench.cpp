// One frame of props in play on the built house: the hold controller and the frame's physics
// (1/60 s, two fixed steps) with every prop awake and one of them held.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <Jolt/Jolt.h>

#include <Jolt/Physics/Body/BodyInterface.h>

#include <filesystem>

#include "world/physics_internal.h"
#include "world/world.h"

namespace fs = std::filesystem;

static void BM_HoldAndStepOneFrame(benchmark::State& state) {
  fs::path old = fs::current_path();
  fs::path dir = fs::temp_directory_path() / ("qm_props_bench_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::create_directory_symlink(fs::path(QM_RUNTIME_DIR) / "assets", dir / "assets");
  fs::current_path(dir);
  InitPhysics();
  ParseHouseMap("");
  BuildHouse();
  JPH::BodyIDVector props;
  for (const DynamicProp& p : DynamicProps()) props.push_back(JPH::BodyID(p.body));
  JPH::BodyInterface& bodies = PhysicsSystemInternal()->GetBodyInterface();
  // Hold the first prop that a look straight down from above picks up.
  Vec3 eye{};
  for (const DynamicProp& p : DynamicProps()) {
    JPH::RVec3 c = bodies.GetCenterOfMassPosition(JPH::BodyID(p.body));
    eye = {c.GetX(), c.GetY() + 1.0f, c.GetZ()};
    HoldInput grab;
    grab.grab = grab.hold = 1;
    UpdateHold(1 / 60.0f, eye, 0, -1.5707f, grab);
    if (IsHolding()) break;
  }
  HoldInput keep;
  keep.hold = 1;
  StepPhysics(1 / 60.0f, eye.x + 1.0f, eye.z);
  for (auto _ : state) {
    state.PauseTiming();
    bodies.ActivateBodies(props.data(), static_cast<int>(props.size()));
    PhysicsState().stepAccumulator = 0.0f;  // exactly two steps each frame
    state.ResumeTiming();
    UpdateHold(1 / 60.0f, eye, 0, -1.5707f, keep);
    StepPhysics(1 / 60.0f + 1e-6f, eye.x + 1.0f, eye.z);
  }
  state.counters["props"] = static_cast<double>(props.size());
  state.counters["holding"] = IsHolding() ? 1 : 0;
  ClearHouse();
  ShutdownPhysics();
  ShutdownModels();
  fs::current_path(old);
  fs::remove_all(dir);
}
BENCHMARK(BM_HoldAndStepOneFrame)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
