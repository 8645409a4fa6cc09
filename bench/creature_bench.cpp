// One frame of the visitor's figure on the CPU: UpdateCreature (a chase through the built house
// with the house's ray cast, or the lean at the front door), then SkinCreaturePart on every part
// and the posed lighting proxy, as the frame director and the renderer ask for them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "creature/creature.h"
#include "platform/platform.h"
#include "world/world.h"

namespace {

bool SetUp() {
  static bool tried = false, ok = false;
  if (tried) return ok;
  tried = true;
  if (!plat::SetCurrentDir(QM_RUNTIME_DIR) || !InitPhysics()) return false;
  LoadHouseMap("assets/house.map");
  BuildHouse();
  ok = LoadCreatureSkin("assets/tall_man.skn");
  return ok;
}

std::vector<Vec3> gPositions, gNormals, gProxy;

void SkinAndProxy() {
  const size_t parts = GetCreatureMeshParts().size();
  for (size_t p = 0; p < parts; ++p) SkinCreaturePart(static_cast<int32_t>(p), gPositions, gNormals);
  BuildCreatureProxyMesh(false, gProxy, nullptr);
  benchmark::DoNotOptimize(gPositions.data());
  benchmark::DoNotOptimize(gProxy.data());
}

void BM_CreatureChaseFrame(benchmark::State& state) {
  if (!SetUp()) {
    state.SkipWithError("no house or no skin");
    return;
  }
  // In through the front door after the player, who walks the length of the flat.
  PlaceCreature({22.88f, 0, 11.2375f}, {0, 1, 0}, {-1, 0, 0}, IsWalkable, 23.2f, 20.3f);
  const Vec3 spots[] = {{19.5f, 1.6f, 11.0f}, {14.0f, 1.6f, 10.5f}, {8.0f, 1.6f, 6.0f}, {2.8f, 1.6f, 5.6f}};
  int frame = 0;
  for (auto _ : state) {
    UpdateCreature(1.0f / 60, spots[(frame++ / 240) % 4], SceneRayCast, nullptr);
    SkinAndProxy();
  }
}
BENCHMARK(BM_CreatureChaseFrame)->Unit(benchmark::kMillisecond)->Iterations(2000)->Repetitions(5);

void BM_CreatureLeanFrame(benchmark::State& state) {
  if (!SetUp()) {
    state.SkipWithError("no house or no skin");
    return;
  }
  PlaceCreature({23.8f, 0, 11.2375f}, {0, 1, 0}, {-1, 0, 0}, IsWalkable, 23.2f, 20.3f);
  SetCreatureMotion(0, 0);
  StartCreatureLean({23.5f, 1.282f, 11.2375f}, {1, 0, 0});
  int frame = 0;
  for (auto _ : state) {
    // A line spoken while he waits for an answer.
    SetCreatureSpeech(0.4f + 0.3f * (frame % 7) / 7.0f, frame % 300 > 200, false, false, 0.3f);
    SetCreatureEngaged(true);
    UpdateCreature(1.0f / 60, {20.5f, 1.6f, 11.2f}, SceneRayCast, nullptr);
    SkinAndProxy();
    ++frame;
  }
}
BENCHMARK(BM_CreatureLeanFrame)->Unit(benchmark::kMillisecond)->Iterations(2000)->Repetitions(5);

// The pose of the longest skeleton a skin may have: 256 hair bones in one chain, each turned
// every frame with every bone below it following.
void BM_PoseOfTheLongestHairChain(benchmark::State& state) {
  std::vector<uint8_t> skin = {'S', 'K', 'N', '1'};
  auto u32 = [&skin](uint32_t v) {
    for (int i = 0; i < 4; ++i) skin.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto f32 = [&u32](float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    u32(u);
  };
  constexpr uint32_t cBones = 256;
  u32(cBones);
  for (uint32_t i = 0; i < cBones; ++i) {
    char name[32] = {};
    std::snprintf(name, sizeof name, "hair%u", i);
    skin.insert(skin.end(), name, name + 32);
    u32(static_cast<uint32_t>(static_cast<int32_t>(i) - 1));
    for (float f : {0.0f, 0.01f * i, 0.0f, 0.0f, 0.01f * (i + 1), 0.0f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f})
      f32(f);
  }
  u32(0);
  if (!LoadCreatureSkinFromBytes(skin.data(), skin.size())) {
    state.SkipWithError("the chain was refused");
    return;
  }
  PlaceCreature({3, 0, 3}, {0, 1, 0}, {0, 0, 1}, [](float, float) { return true; }, 10, 10);
  for (auto _ : state) {
    SolveCreaturePose(1.0f / 60, {3, 1.6f, 6});
    benchmark::DoNotOptimize(GetCreatureMeshParts().data());
  }
}
BENCHMARK(BM_PoseOfTheLongestHairChain)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
