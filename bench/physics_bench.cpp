// One fixed physics step of the whole house with every prop awake: the 62 props of the layout
// on their furniture, inside the walls and static furniture boxes of the flat.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <Jolt/Jolt.h>

#include <Jolt/Physics/Body/BodyInterface.h>

#include <filesystem>

#include "world/physics_internal.h"
#include "world/world.h"

namespace fs = std::filesystem;

static void BM_PhysicsStepAllPropsAwake(benchmark::State& state) {
  // The house loads its models from assets/ beside the program, like the game.
  fs::path old = fs::current_path();
  fs::path dir = fs::temp_directory_path() / ("qm_physics_bench_" + std::to_string(::getpid()));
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
  StepPhysicsFixed();  // the one broad-phase optimisation after the build
  for (auto _ : state) {
    bodies.ActivateBodies(props.data(), static_cast<int>(props.size()));
    StepPhysicsFixed();
  }
  state.counters["props"] = static_cast<double>(props.size());
  ClearHouse();
  ShutdownPhysics();
  ShutdownModels();
  fs::current_path(old);
  fs::remove_all(dir);
}
BENCHMARK(BM_PhysicsStepAllPropsAwake)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
