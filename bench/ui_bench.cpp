// The screens' per-frame and start-up costs: ComposeHud on the heaviest menus and HUD states,
// parsing settings.ini, and building the menu font image.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "talk/talk.h"
#include "ui/ui.h"

namespace {

// Puts the UI into a fixed state, then times composing it over and over; the last three cases time
// settings parsing and the font image alone. Most compose cases go through RunCompose, which calls
// Fresh, then a set-up step of simulated key presses or direct HUD values, then the timed loop.
// They share global menu, fact and HUD state in one process, so each compose case begins with
// Fresh.
AtlasSlot Alloc(int w, int h, const uint8_t*) {
  // Packs four 16-bit fields, lowest first: 512, 256, width, height. The casts come before the
  // shifts because shifting a 32-bit int by 32 or 48 is undefined. Every image gets the same first
  // two fields, and its pixels are ignored.
  return AtlasSlot(512) | AtlasSlot(256) << 16 | AtlasSlot(w) << 32 | AtlasSlot(h) << 48;
}

bool AllFound(int32_t) { return true; }
const std::array<ClueRow, cClueCount>& Clues() {
  static const std::array<ClueRow, cClueCount> rows = {{
      {"a", "ledger", "BOILER REPAIR   /   18 AUG", "", "Notebook on the hall shelf", ""},
      {"b", "tape", "VIDEO RETURN   /   19 AUG", "", "Tape beside the television", ""},
      {"c", "dinner", "THE HERON   /   20 AUG", "", "Matchbox in the kitchen", ""},
      {"d", "message", "LAST TEXT   /   21 AUG", "", "Phone under the cushion", ""},
      {"e", "calendar", "CALENDAR   /   21 AUG", "", "Calendar by the door", ""},
      {"f", "print17", "", "", "", ""},
      {"g", "print18", "", "", "", ""},
  }};
  return rows;
}

void Fresh() {
  static const std::string root = (std::filesystem::temp_directory_path() / "qm-ui-bench").string();
  // Set before the settings load, so that a path built from LOCALAPPDATA there leads into the
  // temporary folder.
  setenv("LOCALAPPDATA", root.c_str(), 1);
  SetCommandLineText("quillmere --safe");
  SetOverlayCapacity(cOverlayCapacity);
  LoadSettingsAndMenus(Alloc);
  ResetFacts();
  Hud() = HudInputs{};
  UiHooks hooks;
  hooks.clueRows = Clues;
  hooks.isClueFound = AllFound;
  SetUiHooks(hooks);
}

void Key(std::function<void(MenuInput&)> set, float dt = 1.0f / 60) {
  // A new input for each call, so a press lasts for one update and does not repeat in the next.
  MenuInput in;
  set(in);
  UpdateMenus(dt, in);
}

void RunCompose(benchmark::State& state, const std::function<void()>& setUp) {
  Fresh();
  setUp();
  for (auto _ : state) {
    ComposeHud();
    benchmark::DoNotOptimize(OverlayVertexList().data());
  }
  // Six vertices make one quad, so 600 vertices count as 100. Read after the loop, from the list
  // as last composed.
  state.counters["quads"] = double(OverlayVertexList().size() / 6);
}

void BM_ComposeOptions(benchmark::State& s) {
  RunCompose(s, [] { Key([](MenuInput& m) { m.down = 1; }); Key([](MenuInput& m) { m.confirm = 1; }); });
}
void BM_ComposeCreditsMidScroll(benchmark::State& s) {
  // Fifteen updates of one second each move the menus on by 15 seconds before the timing starts.
  RunCompose(s, [] { ShowEndCredits(); for (int i = 0; i < 15; ++i) Key([](MenuInput&) {}, 1.0f); });
}
void BM_ComposeEndings(benchmark::State& s) {
  RunCompose(s, [] { PushScreen(ScreenKind::Endings, 0, 0); });
}
void BM_ComposeConfirmOverPause(benchmark::State& s) {
  RunCompose(s, [] {
    StartPlaying();
    Key([](MenuInput& m) { m.escape = 1; });
    Key([](MenuInput& m) { m.up = 1; });
    Key([](MenuInput& m) { m.confirm = 1; });
  });
}
void BM_ComposeRuthCardAllFacts(benchmark::State& s) {
  RunCompose(s, [] {
    StartPlaying();
    for (const char* k : {"asked.ledger", "follow.ledger", "asked.tape", "asked.dinner", "follow.dinner",
                          "asked.message", "asked.envelope", "asked.departure", "claim.denied", "photo.pair"})
      SetFactInt(k, 1);
    Hud().playerControl = true;
    Hud().tabHeld = true;
  });
}
// Has its own set-up and loop instead of using RunCompose, because the history is drawn after
// ComposeHud in each pass; it therefore reports no quads counter.
void BM_ComposeHistoryUnderPause(benchmark::State& s) {
  // The history page itself as the conversation overlay would hand it over, then the pause menu.
  Fresh();
  StartPlaying();
  Key([](MenuInput& m) { m.escape = 1; });
  const char* rows[12];
  for (int i = 0; i < 12; ++i) rows[i] = i % 3 ? "Gwhat was said at the door, 30c" : "Yand what you said back to him";
  for (auto _ : s) {
    ComposeHud();
    DrawConversationHistory(OverlayQuadCallback, nullptr, rows, 12, 3, 12);
    benchmark::DoNotOptimize(OverlayVertexList().data());
  }
}
void BM_ComposeFloorPlan(benchmark::State& s) {
  RunCompose(s, [] { StartPlaying(); Hud().playerControl = true; Hud().mapHeld = true; Hud().playerX = 10; });
}
void BM_ComposePhotoEnvelope(benchmark::State& s) {
  RunCompose(s, [] {
    StartPlaying();
    Hud().playerControl = true;
    Hud().documentIndex = 5;
    Hud().documentTimer = 4;
  });
}
void BM_ComposeChaseTwoCaptions(benchmark::State& s) {
  RunCompose(s, [] {
    StartPlaying();
    // This set carries only isHolding; the clue hooks from Fresh are not in it.
    UiHooks hooks;
    hooks.isHolding = [] { return true; };
    SetUiHooks(hooks);
    Hud().breachClock = 5;
    Hud().unseenTime = 1;
  });
}
void BM_ComposeTrueEndingCard(benchmark::State& s) {
  RunCompose(s, [] { StartPlaying(); Hud().trueEndingClock = 30; });
}

void BM_ParseDefaultSettings(benchmark::State& state) {
  const std::string text = FormatSettingsText(Settings{});
  for (auto _ : state) {
    // A new object for each pass, so parsing starts from the defaults and not from the values of
    // the pass before.
    Settings s;
    ApplySettingsText(text, &s);
    benchmark::DoNotOptimize(s);
  }
}
void BM_ParseCommentedSettings4K(benchmark::State& state) {
  std::string text;
  const std::string base = FormatSettingsText(Settings{});
  while (text.size() < 4096) {
    text += "; a comment line the player left here, longer than most, to explain a setting\n";
    text += base;
  }
  // The loop stops at or past 4096 bytes; the cut makes the size exact and may end the text in the
  // middle of a line.
  text.resize(4096);
  for (auto _ : state) {
    Settings s;
    ApplySettingsText(text, &s);
    benchmark::DoNotOptimize(s);
  }
}
void BM_BuildFontImage(benchmark::State& state) {
  // Static, because four bytes for each pixel of the square image could be too much for the stack.
  static uint8_t image[cFontImageSide * cFontImageSide * 4];
  for (auto _ : state) {
    BuildMenuFontImage(image);
    benchmark::DoNotOptimize(image);
  }
}

}  // namespace

BENCHMARK(BM_ComposeOptions);
BENCHMARK(BM_ComposeCreditsMidScroll);
BENCHMARK(BM_ComposeEndings);
BENCHMARK(BM_ComposeConfirmOverPause);
BENCHMARK(BM_ComposeRuthCardAllFacts);
BENCHMARK(BM_ComposeHistoryUnderPause);
BENCHMARK(BM_ComposeFloorPlan);
BENCHMARK(BM_ComposePhotoEnvelope);
BENCHMARK(BM_ComposeChaseTwoCaptions);
BENCHMARK(BM_ComposeTrueEndingCard);
BENCHMARK(BM_ParseDefaultSettings);
BENCHMARK(BM_ParseCommentedSettings4K);
BENCHMARK(BM_BuildFontImage);
BENCHMARK_MAIN();
