// hud_shot STATE OUT.png: composes one named HUD state headless (the facts, the frame director's
// values and the screen it implies) and writes the overlay as the game would draw it over a dark
// scene, a 426 × 240 PNG, for review. `hud_shot --list` prints the state names, one a line.
// Exit code 0 on success, 1 when the PNG cannot be written, 2 for an unknown state or bad usage.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../tools/hud_raster.h"
#include "../tools/png_write.h"
#include "talk/talk.h"
#include "ui/ui.h"
#include "world/clues.h"

namespace {

constexpr uint16_t cFontX = 512, cFontY = 256;

AtlasSlot FontAt(int w, int h, const uint8_t*) {
  return AtlasSlot(cFontX) | AtlasSlot(cFontY) << 16 | AtlasSlot(w) << 32 | AtlasSlot(h) << 48;
}

void Facts(std::initializer_list<std::pair<const char*, const char*>> facts) {
  for (const auto& [key, value] : facts) SetFact(key, value);
}

void FindAll() {
  for (const ClueRow& row : ClueRows()) SetFactInt(std::string("found.") + row.key, 1);
}

void Draw(const std::function<void()>& draw) {
  OverlayVertexList().clear();
  draw();
}

// A state sets the facts and the inputs; the composer then draws the frame, unless the state
// draws a screen directly (`direct`), as the composer would with inputs it cannot be given.
struct State {
  const char* name;
  std::function<void(HudInputs&)> set;
  bool direct = false;
};

void Plan(HudInputs& h, float x, float z, float yaw) {
  h.mapHeld = true;
  h.playerX = x;
  h.playerZ = z;
  h.playerYaw = yaw;
}

const std::vector<State>& States() {
  static const std::vector<State> states = {
      {"plan-find-door", [](HudInputs& h) { Plan(h, 4.0f, 8.5f, 1.2f); }},
      {"plan-landmark", [](HudInputs& h) { Plan(h, 21.0f, 11.2f, 1.5708f); h.visitStartedTonight = true; }},
      {"plan-play-tape",
       [](HudInputs& h) {
         Plan(h, 12.0f, 9.0f, 3.14159f);
         Draw([&] { DrawFloorPlan(OverlayQuadCallback, nullptr, h.playerX / 1.45f, h.playerZ / 1.45f, h.playerYaw,
                                  FloorPlanMode::PlayTape); });
       },
       true},
      {"plan-return",
       [](HudInputs& h) {
         Plan(h, 6.0f, 3.0f, 0.6f);
         Draw([&] { DrawFloorPlan(OverlayQuadCallback, nullptr, h.playerX / 1.45f, h.playerZ / 1.45f, h.playerYaw,
                                  FloorPlanMode::ReturnToGordon); });
       },
       true},
      {"doc-ledger", [](HudInputs& h) { h.documentIndex = 0; h.documentTimer = 4; }},
      {"doc-tape", [](HudInputs& h) { h.documentIndex = 1; h.documentTimer = 4; }},
      {"doc-dinner", [](HudInputs& h) { h.documentIndex = 2; h.documentTimer = 4; }},
      {"doc-phone", [](HudInputs& h) { h.documentIndex = 3; h.documentTimer = 4; }},
      {"doc-phone-opening", [](HudInputs& h) { h.documentIndex = 3; h.documentTimer = 5.9f; }},
      {"doc-calendar", [](HudInputs& h) { h.documentIndex = 4; h.documentTimer = 4; }},
      {"doc-print17", [](HudInputs& h) { h.documentIndex = 5; h.documentTimer = 4; }},
      {"doc-print18", [](HudInputs& h) { h.documentIndex = 6; h.documentTimer = 4; }},
      {"ticket", [](HudInputs& h) { Facts({{"case.claim", "1"}}); h.tabHeld = true; h.ticketHold = 1.5f; }},
      {"ruth-first-night", [](HudInputs& h) { h.tabHeld = true; }},
      {"ruth-every-fact",
       [](HudInputs& h) {
         FindAll();
         for (const ClueRow& row : ClueRows()) {
           SetFactInt(std::string("asked.") + row.key, 1);
           SetFactInt(std::string("follow.") + row.key, 1);
         }
         Facts({{"asked.departure", "1"}, {"claim.denied", "1"}, {"case.claim", "1"}});
         h.tabHeld = true;
         h.night = 5;
       }},
      {"gordon-first-night", [](HudInputs& h) { h.tabHeld = true; h.notesPage = 1; }},
      {"gordon-contradiction",
       [](HudInputs& h) {
         Facts({{"claim.where", "cousin's"}, {"claim.told", "3"}, {"claim.old", "hospital"}, {"claim.oldNight", "2"},
                {"claim.prev", "1"}, {"asked.departure", "1"}, {"met", "1"}});
         h.tabHeld = true;
         h.notesPage = 1;
         h.night = 3;
       }},
      {"gordon-confession",
       [](HudInputs& h) {
         Facts({{"admitted", "1"}, {"admitted.night", "4"}, {"claim.where", "sister's"}, {"claim.told", "2"},
                {"held.chain", "1"}, {"asked.coat", "1"}});
         h.tabHeld = true;
         h.notesPage = 1;
         h.night = 4;
       }},
      {"history",
       [](HudInputs&) {
         static const char* const chunks[] = {"GEvening. Sorry to knock so late.", "YWho is it?",
                                              "GGordon, from the third floor.", "SThe chain rattles.",
                                              "HIs Ruth there?"};
         Draw([] { DrawConversationHistory(OverlayQuadCallback, nullptr, chunks, 5, 1, 2); });
       },
       true},
      {"death", [](HudInputs& h) { h.breachClock = 9; h.caughtClock = 3; }},
  };
  return states;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const State& s : States()) std::printf("%s\n", s.name);
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: hud_shot STATE OUT.png   (hud_shot --list names the states)\n");
    return 2;
  }
  const State* state = nullptr;
  for (const State& s : States()) {
    if (std::strcmp(s.name, argv[1]) == 0) state = &s;
  }
  if (!state) {
    std::fprintf(stderr, "hud_shot: no state named %s (hud_shot --list names them)\n", argv[1]);
    return 2;
  }

  SetCommandLineText("hud_shot --safe");  // no settings file is read
  LoadSettingsAndMenus(FontAt);
  SetOverlayCapacity(cOverlayCapacity);
  SetUiHooks(UiHooks{});  // the house's clue table and facts; no state here shows a want
  ResetFacts();
  StartPlaying();
  HudInputs& h = Hud();
  h = HudInputs{};
  h.playerControl = true;
  state->set(h);
  if (!state->direct) ComposeHud();

  static uint8_t font[cFontImageSide * cFontImageSide * 4];
  BuildMenuFontImage(font);
  const std::vector<uint8_t> image = hudraster::Rasterise(OverlayVertexList(), font, cFontX, cFontY);
  if (!png::Write(argv[2], image.data(), hudraster::cWidth, hudraster::cHeight)) {
    std::fprintf(stderr, "hud_shot: cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("%s: %zu quads\n", state->name, OverlayVertexList().size() / 6);
  return 0;
}
