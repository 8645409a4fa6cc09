// Cost of one ComposeHud for the heaviest screens the player can hold open: the Ruth card with
// every clue found and every answer given, the floor plan, and the photo envelope of a clue
// document. Each benchmark composes the same frame over and over; the medians of the repetitions
// are the figures to read (each must stay well under a frame's share, 0.3 ms).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "talk/talk.h"
#include "ui/ui.h"
#include "world/clues.h"

namespace {

AtlasSlot FontAt(int w, int h, const uint8_t*) {
  return AtlasSlot(512) | AtlasSlot(256) << 16 | AtlasSlot(w) << 32 | AtlasSlot(h) << 48;
}

// Menus loaded without reading any settings file, a game in play, the house's clue table.
void StartGame() {
  SetCommandLineText("quillmere --safe");
  LoadSettingsAndMenus(FontAt);
  SetOverlayCapacity(cOverlayCapacity);
  UiHooks hooks;
  hooks.clueRows = ClueRows;
  hooks.isClueFound = [](int32_t row) { return IsClueFound(row); };
  SetUiHooks(hooks);
  StartPlaying();
  ResetFacts();
  Hud() = HudInputs{};
  Hud().playerControl = true;
  Hud().night = 4;
}

void Compose(benchmark::State& state) {
  for (auto _ : state) {
    ComposeHud();
    benchmark::DoNotOptimize(OverlayVertexList().data());
  }
  state.counters["quads"] = double(OverlayVertexList().size() / 6);
}

void BM_ComposeRuthCardEveryFact(benchmark::State& state) {
  StartGame();
  for (const ClueRow& row : ClueRows()) {
    SetFactInt(std::string("found.") + row.key, 1);
    SetFactInt(std::string("asked.") + row.key, 1);
    SetFactInt(std::string("follow.") + row.key, 1);
  }
  for (const char* key : {"asked.departure", "asked.envelope", "claim.denied", "photo.pair", "case.claim"})
    SetFactInt(key, 1);
  SetFact("claim.where", "friend's in Spain");
  Hud().tabHeld = true;
  Hud().ticketHold = 1.0f;  // still the card, with the luggage-slip objective
  Compose(state);
}
BENCHMARK(BM_ComposeRuthCardEveryFact)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_ComposeFloorPlan(benchmark::State& state) {
  StartGame();
  Hud().mapHeld = true;
  Hud().visitStartedTonight = true;
  Hud().playerX = 12.4f;
  Hud().playerZ = 6.3f;
  Hud().playerYaw = 2.2f;
  Compose(state);
}
BENCHMARK(BM_ComposeFloorPlan)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_ComposePhotoEnvelope(benchmark::State& state) {
  StartGame();
  Hud().documentIndex = 5;
  Hud().documentTimer = 4.0f;  // open 2 s: in place, both handwritten lines shown
  Compose(state);
}
BENCHMARK(BM_ComposePhotoEnvelope)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
