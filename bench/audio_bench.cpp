// The audio layer under full load on a device-less 48 kHz engine:
// - mixing one 10 ms block with all 48 voices and 40 loops positioned (each through its
//   occlusion filter into the reverb) and the music streaming; target: median below 1 ms;
// - mixing 10 ms blocks of silence deep in a reverb tail, where feedback that is never flushed
//   would run on denormal numbers; same target;
// - UpdateAudio with every voice and slot busy and the house's occluder count as the query;
//   target: below 0.2 ms;
// - loading the generated bank (target below 20 ms) and a bank of 512 one-second entries
//   (target below 100 ms), each timed as the whole start-up of a device-less engine.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/audio_internal.h"
#include "world/world.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Wav(float seconds, float hz) {
  const size_t n = static_cast<size_t>(seconds * 48000.0f);
  std::vector<uint8_t> w(44 + n * 2);
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&w[at], &v, 4); };
  auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&w[at], &v, 2); };
  std::memcpy(&w[0], "RIFF", 4);
  put32(4, static_cast<uint32_t>(36 + n * 2));
  std::memcpy(&w[8], "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);
  put16(22, 1);
  put32(24, 48000);
  put32(28, 96000);
  put16(32, 2);
  put16(34, 16);
  std::memcpy(&w[36], "data", 4);
  put32(40, static_cast<uint32_t>(n * 2));
  for (size_t i = 0; i < n; ++i) {
    const int16_t v = static_cast<int16_t>(9000.0f * std::sin(6.2831853f * hz * static_cast<float>(i) / 48000.0f));
    std::memcpy(&w[44 + 2 * i], &v, 2);
  }
  return w;
}

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

std::string Bank(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries) {
  std::string b = "QUILLME1";
  PutU32(b, static_cast<uint32_t>(entries.size()));
  for (const auto& [name, data] : entries) {
    PutU32(b, static_cast<uint32_t>(name.size()));
    PutU32(b, static_cast<uint32_t>(data.size()));
    b += name;
    b.append(reinterpret_cast<const char*>(data.data()), data.size());
  }
  return b;
}

/// A scratch program folder: its own log, the build's music and models, a bank of our choosing.
struct Folder {
  fs::path path;
  explicit Folder(const std::string& bank) {
    char tmpl[] = "/tmp/qm-audio-bench.XXXXXX";
    path = mkdtemp(tmpl);
    fs::create_directories(path / "assets");
    for (const auto& e : fs::directory_iterator(fs::path(QM_RUNTIME_DIR) / "assets"))
      if (e.path().filename() != "room.bank") fs::create_symlink(e.path(), path / "assets" / e.path().filename());
    fs::create_symlink(fs::path(QM_RUNTIME_DIR) / "music", path / "music");
    std::ofstream(path / "assets/room.bank", std::ios::binary) << bank;
    fs::current_path(path);
  }
  ~Folder() {
    fs::current_path("/");
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

bool StartDeviceless() {
  AudioStartOptions o;
  o.openDevice = false;
  return StartAudio(o);
}

// Every voice and loop slot busy and positioned around the listener, a third of them behind
// one occluder and a third behind two.
int32_t gFixedOccluders = 0;
int32_t CountThirds(Vec3, Vec3 source, ma_sound*, float) {
  return static_cast<int32_t>(std::fabs(source.x)) % 3;
}

void FillEverySlot(OcclusionQueryFn query) {
  SetOcclusionQuery(query);
  const Vec3 eye{11, 1.6f, 10}, ahead{1, 0, 0};
  SetListener(&eye, &ahead);
  for (int i = 0; i < cVoiceCount; ++i) {
    const float a = 0.13f * i;
    PlaySoundAt("knuckle", {11 + 6 * std::cos(a), 1.0f, 10 + 6 * std::sin(a)}, 0.5f, 1.0f, 1.0f);
  }
  for (int i = 0; i < cLoopSlotCount; ++i) {
    const float a = 0.17f * i;
    StartLoopAt("door_creak_loop", {11 + 4 * std::cos(a), 1.2f, 10 + 4 * std::sin(a)}, 0.4f, 0.8f, 1.2f, 0.5f);
  }
}

std::string LoadBank() {
  return Bank({{"knuckle", Wav(20.0f, 330.0f)}, {"door_creak_loop", Wav(2.0f, 220.0f)}, {"talk_blip", Wav(0.1f, 440.0f)}});
}

void BM_MixBlockFullLoad(benchmark::State& state) {
  Folder folder(LoadBank());
  if (!StartDeviceless()) {
    state.SkipWithError("no device-less engine");
    return;
  }
  FillEverySlot(CountThirds);
  UpdateAudio(0.6f);  // fades done
  std::vector<float> block(2 * 480);
  for (auto _ : state) {
    RenderAudio(block.data(), 480);
    benchmark::DoNotOptimize(block.data());
  }
  int voices = 0, nodes = 0;
  for (const Voice& v : Audio()->voices) voices += v.inUse, nodes += v.hasNode;
  for (const LoopSlot& s : Audio()->loops) voices += s.inUse, nodes += s.hasNode;
  state.counters["sounds"] = voices;
  state.counters["nodes"] = nodes;
  state.counters["music"] = Audio()->music.loaded;
  ShutdownAudio();
}
BENCHMARK(BM_MixBlockFullLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_MixBlockReverbTailInSilence(benchmark::State& state) {
  Folder folder(Bank({{"knuckle", Wav(0.2f, 330.0f)}}));
  fs::remove(folder.path / "music");  // silence means silence
  if (!StartDeviceless()) {
    state.SkipWithError("no device-less engine");
    return;
  }
  gFixedOccluders = 2;
  SetOcclusionQuery([](Vec3, Vec3, ma_sound*, float) { return gFixedOccluders; });
  const Vec3 eye{0, 1.6f, 0}, ahead{0, 0, 1};
  SetListener(&eye, &ahead);
  for (int i = 0; i < 8; ++i) PlaySoundAt("knuckle", {0, 1.6f, 3.0f + i}, 1.0f, 1.0f, 1.0f);
  std::vector<float> block(2 * 480);
  for (int i = 0; i < 300; ++i) {  // 3 s: the burst is over and the tail is far below hearing
    RenderAudio(block.data(), 480);
    UpdateAudio(0.01f);
  }
  for (auto _ : state) {
    RenderAudio(block.data(), 480);
    benchmark::DoNotOptimize(block.data());
  }
  float loudest = 0;
  for (float v : block) loudest = std::max(loudest, std::fabs(v));
  state.counters["last_block_peak"] = loudest;
  ShutdownAudio();
}
BENCHMARK(BM_MixBlockReverbTailInSilence)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_UpdateAudioEverySlotBusy(benchmark::State& state) {
  Folder folder(LoadBank());
  InitPhysics();
  LoadHouseMap("assets/house.map");
  BuildHouse();
  if (!StartDeviceless()) {
    state.SkipWithError("no device-less engine");
    return;
  }
  FillEverySlot(CountOccluders);
  for (auto _ : state) UpdateAudio(1.0f / 60.0f);
  state.counters["occluders"] = static_cast<double>(OccluderBoxes().size());
  ShutdownAudio();
  ClearHouse();
  ShutdownPhysics();
  ShutdownModels();
}
BENCHMARK(BM_UpdateAudioEverySlotBusy)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LoadGeneratedBank(benchmark::State& state) {
  std::ifstream in(fs::path(QM_RUNTIME_DIR) / "assets/room.bank", std::ios::binary);
  const std::string bank((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Folder folder(bank);
  fs::remove(folder.path / "music");
  for (auto _ : state) {
    StartDeviceless();
    state.PauseTiming();
    state.counters["sounds"] = static_cast<double>(Audio()->prototypes.size());
    ShutdownAudio();
    state.ResumeTiming();
  }
  state.counters["megabytes"] = static_cast<double>(bank.size()) / 1e6;
}
BENCHMARK(BM_LoadGeneratedBank)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Load512OneSecondEntries(benchmark::State& state) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> entries;
  const std::vector<uint8_t> second = Wav(1.0f, 440.0f);
  for (int i = 0; i < 512; ++i) entries.push_back({"impact_" + std::to_string(i), second});
  Folder folder(Bank(entries));
  fs::remove(folder.path / "music");
  for (auto _ : state) {
    StartDeviceless();
    state.PauseTiming();
    state.counters["sounds"] = static_cast<double>(Audio()->prototypes.size());
    ShutdownAudio();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Load512OneSecondEntries)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
