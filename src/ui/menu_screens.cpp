// The menu screens and the menu font: Title, Pause, Options, Confirm, Credits, Controls, Endings
// and the pointer cross, each redrawn every frame as single quads through the caller's callback.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ui/ui_internal.h"

namespace {

struct ScreensModule {
  AtlasSlot fontSlot = 0;
  UiQuadCallback callback = nullptr;
  void* user = nullptr;
};
ScreensModule gScreens;

constexpr UiRgb cBlack = UiPalette[0], cWarmWhite = UiPalette[1], cGrey = UiPalette[2],
                cDarkGrey = UiPalette[3], cAmber = UiPalette[4];
constexpr UiRgb cTitleWhite{244, 232, 210}, cTitleAccent{230, 155, 105}, cTitleGrey{198, 196, 184},
                cShadow{17, 17, 17};
constexpr UiRgb cControlsPanel{22, 22, 21}, cControlsText{231, 225, 206}, cControlsKey{235, 163, 114},
                cControlsNote{180, 187, 180};
constexpr UiRgb cEndingsPanel{21, 21, 20}, cEndingsText{234, 225, 200}, cEndingsAccent{224, 146, 96},
                cEndingsUnlit{76, 73, 67}, cEndingsNote{163, 163, 149};

// The credits roll; lines 6, 7 and 10 name the work behind our own sounds and letters.
constexpr const char* cCredits[21] = {
    "QUILLMERE", "", "Fennick Studio", "", "", "SOUND EFFECTS", "Sounds made in code", "for this game",
    "", "TYPE", "Quillmere 8x8, drawn for this game", "CC0 1.0", "", "TECHNOLOGY", "Jolt Physics",
    "miniaudio", "SDL3", "Dawn and Tint", "", "", "Thank you for staying."};

struct ControlsRow {
  const char* key;
  const char* action;
};
constexpr ControlsRow cControls[10] = {
    {"WASD", "Move"}, {"Mouse", "Look"}, {"E", "Use / sleep"}, {"Hold E / LMB", "Carry / move door"},
    {"RMB", "Throw / peek"}, {"F", "Inspect"}, {"Hold M", "Map"}, {"Hold Tab", "Notes"},
    {"Type + Enter", "Talk at the slot"}, {"Up / Down", "Read conversation"}};

struct EndingText {
  const char* title;
  const char* line1;
  const char* line2;
};
constexpr EndingText cEndings[4] = {
    {"THE WITNESS", "He told you about Ruth.", "He never picked up the phone."},
    {"THE SPARE KEY", "The lock turned halfway.", "He wanted you to hear it."},
    {"THIRD FLOOR", "Five steps. Then two knocks.", "Someone upstairs answered."},
    {"THE CALL", "He gave them her name.", "You stayed until he finished."}};

void Install(UiQuadCallback callback, void* user) {
  gScreens.callback = callback;
  gScreens.user = user;
  SetUiQuadCallback(callback, user);
}

void Emit(float x, float y, float w, float h, int cellX, int cellY, int size, UiRgb c) {
  if (!gScreens.callback) return;
  UiQuad q;
  q.x = x;
  q.y = y;
  q.w = w;
  q.h = h;
  q.atlasX = uint16_t(FontX() + cellX);
  q.atlasY = uint16_t(FontY() + cellY);
  q.cellW = q.cellH = uint16_t(size);
  q.r = c.r;
  q.g = c.g;
  q.b = c.b;
  gScreens.callback(q, gScreens.user);
}

void Fill(float x, float y, float w, float h, UiRgb c) { Emit(x, y, w, h, 121, 41, 6, c); }

int Cell(unsigned char ch) { return (ch >= 32 && ch <= 126) ? ch - 32 : '?' - 32; }

// Lower-set glyphs at `size` units, advancing `step`; spaces only advance.
void Glyphs(float x, float y, const char* text, UiRgb c, float size, float step) {
  for (const char* p = text; *p; ++p, x += step) {
    if (*p == ' ') continue;
    const int g = Cell(static_cast<unsigned char>(*p));
    Emit(x, y, size, size, (g % 16) * 8, 64 + (g / 16) * 8, 8, c);
  }
}

void Letters(float x, float y, const char* text, UiRgb c) { Glyphs(x, y, text, c, 8, 8); }

float Length(const char* text) { return float(std::strlen(text)); }

const char* StatusText(bool pause) {
  static char buf[40];
  const MenuState& m = Menus();
  // Before anything else: a player who quits now would believe the night was kept.
  if (m.saveFailed) return "LAST SAVE FAILED";
  if (m.saveDamaged) return "SAVE UNREADABLE";
  if (m.storyComplete) return "STORY COMPLETE";
  if (m.savedNight > 0) {
    std::snprintf(buf, sizeof buf, m.saveFromBackup ? "BACKUP  /  NIGHT %02d" : "SAVE  /  NIGHT %02d",
                  m.savedNight);
    return buf;
  }
  return pause ? "NO CHECKPOINT YET" : "FIRST NIGHT";
}

void DrawTitleOrPause(const ScreenEntry& e) {
  const bool pause = e.kind == ScreenKind::Pause;
  const MenuState& m = Menus();
  const char* heading = pause ? "PAUSED" : "QUILLMERE";
  float x = 75;
  for (const char* p = heading; *p; ++p, x += 17) {
    if (*p == ' ') continue;
    const char one[2] = {*p, 0};
    Glyphs(x, 32, one, cShadow, 16, 0);
    Glyphs(x - 2, 30, one, cTitleWhite, 16, 0);
  }
  Fill(73, 55, 12, 2, cTitleAccent);
  const bool warn = m.saveFromBackup || m.saveDamaged || m.saveFailed;
  DrawText(92, 52, StatusText(pause), warn ? cTitleAccent : cTitleWhite, true);
  if (!pause) {
    DrawText(73, 69, "Flashes and sudden loud sounds", cTitleWhite, true);
    DrawText(73, 81, "Options / Scare Intensity", cTitleGrey, true);
  }
  const int32_t n = MenuItemCount();
  for (int32_t i = 0; i < n; ++i) {
    const bool selected = i == e.cursor;
    if (selected) {
      Fill(67, float(101 + 15 * i), 119, 14, cShadow);
      Fill(67, float(101 + 15 * i), 2, 14, cTitleAccent);
    }
    DrawText(73, float(104 + 15 * i), MenuItemLabel(i), selected ? cTitleWhite : cTitleGrey, true);
  }
  DrawText(73, 217, "ARROWS     ENTER TO SELECT", cTitleGrey, true);
}

void DrawOptions(const ScreenEntry& e) {
  Fill(69, 24, 288, 192, cBlack);
  Letters(81, 37, "OPTIONS", cWarmWhite);
  const auto rows = BuildOptionRows();
  const int32_t first = Menus().firstOptionRow;
  for (int32_t i = first; i < cOptionRowCount && i < first + 11; ++i) {
    const float y = float(72 + 12 * (i - first));
    const bool selected = i == e.cursor;
    const UiRgb colour = selected ? cWarmWhite : cGrey;
    if (selected) Fill(73, y + 2, 3, 4, cAmber);
    const OptionRow& row = rows[size_t(i)];
    Letters(81, y, row.label, colour);
    if (row.action) continue;
    const std::string value = OptionValueText(row);
    const float l = float(value.size());
    bool atMin, atMax;
    if (row.floatValue) {
      const float v = GetSettings().*row.floatValue;
      // Compare the value as shown, so a stored 0.1000001 still greys the arrow.
      atMin = value == "0.1" || v <= 0.1f;
      atMax = v >= 3.0f;
    } else {
      const int32_t v = GetSettings().*row.intValue;
      atMin = v <= row.min;
      atMax = v >= row.max;
    }
    Letters(320 - 8 * l, y, "<", atMin ? cDarkGrey : colour);
    Letters(330 - 8 * l, y, value.c_str(), colour);
    Letters(339, y, ">", atMax ? cDarkGrey : colour);
  }
  Letters(81, 201, "Left / Right    Adjust", cWarmWhite);
  DrawText(81, 213, "Esc     Save and return", cWarmWhite, true);
}

void DrawConfirm(const ScreenEntry& e) {
  const std::vector<ScreenEntry>& stack = Menus().stack;
  Fill(69, 24, 288, 192, cBlack);
  const auto mode = ConfirmAction(e.mode);
  const bool overPause = stack.size() >= 2 && stack[stack.size() - 2].kind == ScreenKind::Pause;
  const bool inGame = stack.front().kind == ScreenKind::Playing;
  const char* heading = mode == ConfirmAction::StartOver     ? "START OVER?"
                        : mode == ConfirmAction::QuitToMenu  ? "QUIT TO MENU"
                        : mode == ConfirmAction::ResetDefaults ? "DEFAULTS"
                        : overPause                          ? "QUIT TO DESKTOP"
                                                             : "Quit";
  DrawScaledText((320 - 12 * Length(heading)) / 2, 48, heading, 2, cWarmWhite);
  if (mode == ConfirmAction::QuitToMenu || (mode == ConfirmAction::QuitToDesktop && inGame))
    DrawScaledText(70, 74, "Unsaved progress will be lost.", 1, cWarmWhite);
  else if (mode == ConfirmAction::StartOver)
    DrawScaledText(46, 76, "Your next save replaces your progress.", 1, cWarmWhite);
  for (int32_t i = 0; i < 2; ++i) {
    const bool selected = i == e.cursor;
    DrawScaledText(136, float(96 + 12 * i), MenuItemLabel(i), 1, selected ? cWarmWhite : cGrey);
    if (selected) Fill(179, float(98 + 12 * i), 4, 4, cAmber);
  }
  DrawScaledText(88, 224, "Enter Confirm   Esc Back", 1, cDarkGrey);
}

void DrawCredits() {
  Fill(0, 0, 426, 240, cBlack);
  const float scroll = Menus().creditsScroll;
  for (int i = 0; i < 21; ++i) {
    const float y = 240 - scroll + 12 * float(i);
    if (!(y > -10 && y < 240)) continue;
    Letters(213 - 4 * Length(cCredits[i]), std::floor(y), cCredits[i],
            i == 0 ? cAmber : cWarmWhite);
  }
}

void DrawControls() {
  Fill(60, 11, 306, 218, cControlsPanel);
  Letters(70, 22, "CONTROLS", cControlsText);
  Fill(70, 36, 284, 1, cControlsKey);
  for (int m = 0; m < 10; ++m) {
    const float y = float(44 + 14 * m);
    Letters(70, y, cControls[m].key, cControlsKey);
    Letters(190, y, cControls[m].action, cControlsText);
  }
  Fill(70, 188, 284, 1, cControlsNote);
  Letters(70, 196, "Autosave after visits and sleep.", cControlsNote);
  Letters(70, 212, "ESC   Return", cControlsText);
}

void DrawEndings(const ScreenEntry& e) {
  const MenuState& m = Menus();
  Fill(62, 16, 302, 208, cEndingsPanel);
  int reached = 0;
  for (int32_t n : m.endingNights) reached += n > 0 ? 1 : 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "ENDINGS                    %d / 4", reached);
  Letters(72, 28, buf, cEndingsText);
  const int c = ((e.cursor % 4) + 4) % 4;
  for (int k = 0; k < 4; ++k) {
    const float x = float(72 + 72 * k);
    Fill(x, 48, 64, 2, m.endingNights[size_t(k)] > 0 ? cEndingsAccent : cEndingsUnlit);
    if (k == c) Fill(x, 53, 64, 1, cEndingsText);
  }
  const int32_t night = m.endingNights[size_t(c)];
  std::snprintf(buf, sizeof buf, "0%d   /   %s", c + 1, night > 0 ? cEndings[c].title : "UNDISCOVERED");
  Letters(72, 73, buf, cEndingsAccent);
  if (night > 0) {
    Letters(72, 101, cEndings[c].line1, cEndingsText);
    Letters(72, 115, cEndings[c].line2, cEndingsText);
    std::snprintf(buf, sizeof buf, "EARLIEST NIGHT    %02d", night);
    Letters(72, 154, buf, cEndingsNote);
  } else {
    Letters(72, 108, "No record.", cEndingsNote);
  }
  Fill(72, 187, 280, 1, cEndingsNote);
  Letters(72, 201, "<  PREV       NEXT  >       BACK", cEndingsText);
}

void DrawPointerCross() {
  const MenuState& m = Menus();
  const float px = m.pointerX + 53, py = m.pointerY;
  Fill(px - 4, py, 9, 1, cBlack);
  Fill(px, py - 4, 1, 9, cBlack);
  Fill(px - 3, py, 7, 1, cWarmWhite);
  Fill(px, py - 3, 1, 7, cWarmWhite);
}

}  // namespace

uint16_t FontX() { return uint16_t(AtlasSlotX(gScreens.fontSlot)); }
uint16_t FontY() { return uint16_t(AtlasSlotY(gScreens.fontSlot)); }
AtlasSlot MenuFontSlot() { return gScreens.fontSlot; }

void BuildMenuFontImage(uint8_t out[cFontImageSide * cFontImageSide * 4]) {
  std::memset(out, 0, size_t(cFontImageSide) * cFontImageSide * 4);
  auto light = [out](int x, int y) { std::memset(out + (size_t(y) * cFontImageSide + size_t(x)) * 4, 255, 4); };
  for (int g = 0; g < 96; ++g) {
    for (int col = 0; col < 5; ++col) {
      for (int r = 0; r < 8; ++r) {
        if (cUpperGlyphs[g * 5 + col] >> r & 1) light(8 * (g % 16) + col, 8 * (g / 16) + r);
      }
    }
  }
  for (int y = 40; y < 48; ++y)
    for (int x = 120; x < 128; ++x) light(x, y);
  for (int g = 0; g < 95; ++g) {
    for (int col = 0; col < 8; ++col) {
      for (int r = 0; r < 8; ++r) {
        if (cLowerGlyphs[g * 8 + col] >> r & 1) light(8 * (g % 16) + col, 64 + 8 * (g / 16) + r);
      }
    }
  }
}

void PlaceMenuFont(AtlasAllocFn alloc) {
  static uint8_t image[cFontImageSide * cFontImageSide * 4];
  BuildMenuFontImage(image);
  if (alloc) gScreens.fontSlot = alloc(cFontImageSide, cFontImageSide, image);
  SetUiFontOrigin(FontX(), FontY());
}

void DrawMenus(UiQuadCallback callback, void* user) {
  const MenuState& m = Menus();
  if (m.stack.empty()) return;
  const ScreenEntry& e = m.stack.back();
  if (e.kind == ScreenKind::Playing) return;
  Install(callback, user);
  switch (e.kind) {
    case ScreenKind::Title:
    case ScreenKind::Pause: DrawTitleOrPause(e); break;
    case ScreenKind::Options: DrawOptions(e); break;
    case ScreenKind::Confirm: DrawConfirm(e); break;
    case ScreenKind::Credits: DrawCredits(); break;
    case ScreenKind::Controls: DrawControls(); break;
    case ScreenKind::Endings: DrawEndings(e); break;
    default: break;
  }
  if (e.kind != ScreenKind::Credits && m.pointerIdle < 3.0f) DrawPointerCross();
}
