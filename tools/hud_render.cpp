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

AtlasSlot Alloc(int w, int h, const uint8_t*) { return AtlasSlot(w) << 32 | AtlasSlot(h) << 48; }

void Key(void (*set)(MenuInput&)) {
  MenuInput in;
  set(in);
  UpdateMenus(1.0f / 60, in);
}

void Play() {
  StartPlaying();
  Hud() = HudInputs{};
  Hud().playerControl = true;
}

struct State {
  const char* name;
  std::function<void()> set;
};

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
    {"ruth", [] { Play(); Hud().tabHeld = true; }},
    {"gordon", [] { Play(); Hud().tabHeld = true; Hud().notesPage = 1; }},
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
  SetCommandLineText("--safe");
  SetOverlayCapacity(cOverlayCapacity);
  LoadSettingsAndMenus(Alloc);
  for (const State& s : cStates) {
    if (std::strcmp(s.name, argv[1]) != 0) continue;
    s.set();
    OverlayVertexList().clear();
    ComposeHud();
    static uint8_t font[cFontImageSide * cFontImageSide * 4];
    BuildMenuFontImage(font);
    const std::vector<uint8_t> img = hudraster::Rasterise(OverlayVertexList(), font, 0, 0);
    if (!png::Write(argv[2], img.data(), hudraster::cWidth, hudraster::cHeight)) {
      std::fprintf(stderr, "hud_render: cannot write %s\n", argv[2]);
      return 1;
    }
    return 0;
  }
  std::fprintf(stderr, "hud_render: no state named %s (--list names them)\n", argv[1]);
  return 2;
}
