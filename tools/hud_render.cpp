// hud_render: draws one named screen or HUD state headless and writes it as a 426 × 240 PNG for
// review, through the same composer, vertex list and rasteriser the image tests use.
//   hud_render <state> <out.png>     (hud_render --list names the states)
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "hud_raster.h"
#include "png_write.h"
#include "talk/talk.h"
#include "ui/ui.h"

namespace {

// Packs the width into bits 32 to 47 and the height into bits 48 to 63 and leaves the low 32 bits
// zero, so every slot sits at (0, 0). A 16 × 8 request gives 16 << 32 | 8 << 48. The font offset
// that main passes to Rasterise must agree with this origin.
AtlasSlot Alloc(int w, int h, const uint8_t*) { return AtlasSlot(w) << 32 | AtlasSlot(h) << 48; }

// Runs one menu frame of 1/60 s on a fresh MenuInput, so a press made in one call is not still
// held in the next.
void Key(void (*set)(MenuInput&)) {
  MenuInput in;
  set(in);
  UpdateMenus(1.0f / 60, in);
}

// Puts every HUD input back to its default, so call it before setting the fields of a state; a
// later call would wipe them.
void Play() {
  StartPlaying();
  Hud() = HudInputs{};
  Hud().playerControl = true;
}

// A state sets the menus, the facts and the inputs, and the composer draws the frame; a `direct`
// state draws its screen itself, as the composer would from inputs a tool cannot give it (a
// pending case return, a conversation log).
struct State {
  const char* name;
  std::function<void()> set;
  // When true, main neither clears the vertex list nor calls ComposeHud, so `set` must do the
  // clearing and drawing itself.
  bool direct = false;
};

// The timer is what remains of 6 after `open`: 2 gives 4, and 0.1 gives 5.9, a document that has
// barely opened.
void Document(int32_t index, float open) {
  Play();
  Hud().documentIndex = index;
  Hud().documentTimer = 6 - open;
}

// Clears the list first because main does not do so for direct states. The player stands at (12,
// 9) before the division by 1.45, about (8.28, 6.21) after it, facing half a turn round.
void PlanIn(FloorPlanMode mode) {
  OverlayVertexList().clear();
  DrawFloorPlan(OverlayQuadCallback, nullptr, 12.0f / 1.45f, 9.0f / 1.45f, 3.14159f, mode);
}

void Facts(std::initializer_list<std::pair<const char*, const char*>> facts) {
  for (const auto& [key, value] : facts) SetFact(key, value);
}

void Gordon(std::initializer_list<std::pair<const char*, const char*>> facts, int32_t night) {
  Play();
  Facts(facts);
  Hud().tabHeld = true;
  Hud().notesPage = 1;
  Hud().night = night;
}

// The order here is the order --list prints, and the first matching name wins. States that need
// several menu steps run them in sequence: "options" sends down and confirm as two separate
// frames, and "credits" advances ten one-second updates.
const State cStates[] = {
    {"title", [] {}},
    {"options", [] { Key([](MenuInput& m) { m.down = 1; }); Key([](MenuInput& m) { m.confirm = 1; }); }},
    {"pause", [] { Play(); Key([](MenuInput& m) { m.escape = 1; }); }},
    {"controls", [] { PushScreen(ScreenKind::Controls, 0, 0); }},
    {"endings", [] { PushScreen(ScreenKind::Endings, 0, 0); }},
    {"credits", [] { ShowEndCredits(); for (int i = 0; i < 10; ++i) UpdateMenus(1, MenuInput{}); }},
    {"plan", [] { Play(); Hud().mapHeld = true; Hud().playerX = 5; Hud().playerZ = 15; Hud().playerYaw = 3.4f; }},
    {"paper", [] { Play(); Hud().documentIndex = 0; Hud().documentTimer = 4; }},
    {"phone", [] { Play(); Hud().documentIndex = 3; Hud().documentTimer = 4; }},
    {"envelope", [] { Play(); Hud().documentIndex = 5; Hud().documentTimer = 4; }},
    {"ticket", [] { Play(); SetFactInt("case.claim", 1); Hud().tabHeld = true; Hud().ticketHold = 2; }},
    {"plan-landmark", [] { Play(); Hud().mapHeld = true; Hud().visitStartedTonight = true; Hud().playerX = 21;
                           Hud().playerZ = 11.2f; Hud().playerYaw = 1.5708f; }},
    {"plan-play-tape", [] { PlanIn(FloorPlanMode::PlayTape); }, true},
    {"plan-return", [] { PlanIn(FloorPlanMode::ReturnToGordon); }, true},
    {"doc-tape", [] { Document(1, 2); }},
    {"doc-dinner", [] { Document(2, 2); }},
    {"doc-calendar", [] { Document(4, 2); }},
    {"doc-print18", [] { Document(6, 2); }},
    {"doc-phone-opening", [] { Document(3, 0.1f); }},
    {"ruth", [] { Play(); Hud().tabHeld = true; }},
    {"ruth-every-fact",
     [] {
       Play();
       // Seven keys in three families set 21 facts, from "found.ledger" to "follow.print18".
       for (const char* key : {"ledger", "tape", "dinner", "message", "calendar", "print17", "print18"}) {
         for (const char* family : {"found.", "asked.", "follow."}) SetFactInt(std::string(family) + key, 1);
       }
       Facts({{"asked.departure", "1"}, {"claim.denied", "1"}, {"case.claim", "1"}});
       Hud().tabHeld = true;
       Hud().night = 5;
     }},
    {"gordon", [] { Play(); Hud().tabHeld = true; Hud().notesPage = 1; }},
    {"gordon-contradiction",
     [] {
       Gordon({{"claim.where", "cousin's"}, {"claim.told", "3"}, {"claim.old", "hospital"}, {"claim.oldNight", "2"},
               {"claim.prev", "1"}, {"asked.departure", "1"}, {"met", "1"}},
              3);
     }},
    {"gordon-confession",
     [] {
       Gordon({{"admitted", "1"}, {"admitted.night", "4"}, {"claim.where", "sister's"}, {"claim.told", "2"},
               {"held.chain", "1"}, {"asked.coat", "1"}},
              4);
     }},
    {"history",
     [] {
       static const char* const chunks[] = {"GEvening. Sorry to knock so late.", "YWho is it?",
                                            "GGordon, from the third floor.", "SThe chain rattles.", "HIs Ruth there?"};
       OverlayVertexList().clear();
       // The 5 is the length of `chunks` and must change with it.
       DrawConversationHistory(OverlayQuadCallback, nullptr, chunks, 5, 1, 2);
     },
     true},
    {"chase", [] { Play(); Hud().breachClock = 4; Hud().unseenTime = 1; }},
    {"death", [] { Play(); Hud().breachClock = 9; Hud().caughtClock = 3; }},
    {"caption", [] { Play(); Hud().openingCaptionTimer = 4; }},
    {"true-ending", [] { Play(); Hud().trueEndingClock = 16; }},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const State& s : cStates) std::printf("%s\n", s.name);
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: hud_render <state> <out.png>   (--list names the states)\n");
    return 2;
  }
  // Must come before the settings load, which then reads no settings file.
  SetCommandLineText("--safe");
  SetOverlayCapacity(cOverlayCapacity);
  LoadSettingsAndMenus(Alloc);
  for (const State& s : cStates) {
    if (std::strcmp(s.name, argv[1]) != 0) continue;
    s.set();
    // Clearing here would throw away the quads a direct state has just drawn.
    if (!s.direct) {
      OverlayVertexList().clear();
      ComposeHud();
    }
    // Four bytes a pixel; static storage keeps the image off the stack.
    static uint8_t font[cFontImageSide * cFontImageSide * 4];
    BuildMenuFontImage(font);
    const std::vector<uint8_t> img = hudraster::Rasterise(OverlayVertexList(), font, 0, 0);
    if (!png::Write(argv[2], img.data(), hudraster::cWidth, hudraster::cHeight)) {
      std::fprintf(stderr, "hud_render: cannot write %s\n", argv[2]);
      return 1;
    }
    // Six vertices make one quad, the same stride Rasterise walks, so 60 vertices print as 10
    // quads.
    std::printf("%s: %zu quads\n", s.name, OverlayVertexList().size() / 6);
    return 0;
  }
  // A matching state returns from inside the loop, so only an unknown name gets here.
  std::fprintf(stderr, "hud_render: no state named %s (--list names them)\n", argv[1]);
  return 2;
}
