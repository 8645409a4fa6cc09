// One frame of the frame director with the recording renderer on the built house, every prop
// awake: at the bedside outside a visit, at the front door during the first night's visit, and in
// the break-in search with a prop held. Built twice: with the physics step, and without it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <Jolt/Jolt.h>

#include <Jolt/Physics/Body/BodyInterface.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "creature/creature.h"
#include "platform/platform.h"
#include "story/story.h"
#include "world/physics_internal.h"
#include "world/world.h"

namespace fs = std::filesystem;

#ifdef QM_BENCH_NO_PHYSICS_STEP
// Linked in place of StepPhysics: the frame runs everything but the simulation step.
extern "C" void __wrap__Z11StepPhysicsfff(float, float, float) {}
#endif

namespace {

bool NoDrawing(float, bool, float, float, float, float, float) { return true; }

struct House {
  House() {
    old = fs::current_path();
    dir = fs::temp_directory_path() / ("qm_director_bench_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::create_directory_symlink(fs::path(QM_RUNTIME_DIR) / "assets", dir / "assets");
    fs::current_path(dir);
    plat::SetEnv("TALKSAVE", (dir / "save.ini").c_str());
    SetTalkDataFolder((fs::path(QM_RUNTIME_DIR) / "assets/talk").string());
    StartHeadless();
    SetFrameRenderer(NoDrawing);
    OnKey(cVkReturn, true, false);  // New game from the title
    RunFrameAt(1 / 60.0f);
    OnKey(cVkReturn, false, false);
    for (int i = 0; i < 5; ++i) RunFrameAt(1 / 60.0f);
  }
  ~House() {
    fs::current_path(old);
    fs::remove_all(dir);
  }
  void WakeProps() {
    JPH::BodyInterface& bodies = PhysicsSystemInternal()->GetBodyInterface();
    for (const DynamicProp& p : DynamicProps()) bodies.ActivateBody(JPH::BodyID(p.body));
  }
  fs::path old, dir;
};

House& TheHouse() {
  static House house;
  return house;
}

void BM_DirectorFrameOutsideAVisit(benchmark::State& state) {
  House& h = TheHouse();
  Pose() = cNewGamePose;
  for (auto _ : state) {
    h.WakeProps();
    RunFrameAt(1 / 60.0f);
  }
}
BENCHMARK(BM_DirectorFrameOutsideAVisit)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DirectorFrameInTheVisit(benchmark::State& state) {
  House& h = TheHouse();
  Pose() = PlayerPose{22.0f, 1.6f, 11.2375f, 1.5708f, 0.0f};
  for (int i = 0; i < 600 && !IsConversationActive(); ++i) RunFrameAt(1 / 60.0f);
  for (auto _ : state) {
    h.WakeProps();
    RunFrameAt(1 / 60.0f);
  }
  state.counters["visit"] = IsConversationActive() ? 1 : 0;
}
BENCHMARK(BM_DirectorFrameInTheVisit)->Unit(benchmark::kMicrosecond)->Iterations(300)->Repetitions(5)->ReportAggregatesOnly(true);

// The heaviest frame: the break-in search running, the player holding a prop, every prop awake.
void BM_DirectorFrameInTheBreakIn(benchmark::State& state) {
  House& h = TheHouse();
  // The visit before has ended: a break-in follows the visit, it does not run beside it.
  ResetConversationState();
  Director().doorSceneTimer = -1;
  for (int i = 0; i < 5; ++i) RunFrameAt(1 / 60.0f);
  // Hold the first prop a look straight down picks up, away from the front door: one carried up to
  // the door during a visit would be offered to him and leave the hand.
  for (const DynamicProp& p : DynamicProps()) {
    JPH::RVec3 c = PhysicsSystemInternal()->GetBodyInterface().GetCenterOfMassPosition(JPH::BodyID(p.body));
    if (std::hypot(c.GetX() - 23.2f, c.GetZ() - 11.2375f) < 4.0f) continue;
    Pose() = PlayerPose{c.GetX(), c.GetY() + 1.0f, c.GetZ(), 0.0f, -1.5707f};
    HoldInput grab;
    grab.grab = grab.hold = 1;
    UpdateHold(1 / 60.0f, {c.GetX(), c.GetY() + 1.0f, c.GetZ()}, 0.0f, -1.5707f, grab);
    if (IsHolding()) break;
  }
  OnKey('E', true, false);
  PlaceCreature({22.0f, 0.0f, 11.2375f}, {0, 1, 0}, {-1, 0, 0}, IsWalkable, 23.2f, 20.3f);
  DirectorState& d = Director();
  for (auto _ : state) {
    d.breachTimer = 3.0f;  // searching, long before he gives up
    d.caughtTimer = -1;
    d.hiddenTime = 0;
    h.WakeProps();
    RunFrameAt(1 / 60.0f);
  }
  OnKey('E', false, false);
  state.counters["holding"] = IsHolding() ? 1 : 0;
  state.counters["searching"] = d.breachTimer >= 2.23f && d.caughtTimer < 0 ? 1 : 0;
}
BENCHMARK(BM_DirectorFrameInTheBreakIn)->Unit(benchmark::kMicrosecond)->Iterations(300)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
