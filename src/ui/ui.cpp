// First bodies of the screens subsystem: default settings, a title that any key leaves, Escape
// pausing the game, and an overlay that draws nothing but the tuning panel.
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/platform.h"
#include "ui/ui.h"

namespace {

struct UiModule {
  Settings settings;
  MenuState menus;
  HudInputs hud;
  UiHooks hooks;
  std::vector<OverlayVertex> overlay;
  // Zero until SetOverlayCapacity is called, and until then EmitOverlayQuad adds nothing.
  uint32_t overlayCapacity = 0;
  AtlasSlot fontSlot = 0;
  std::string commandLine;
};
UiModule gUi;

// An empty stack counts as the title, so this can be called before LoadSettingsAndMenus.
ScreenKind Top() { return gUi.menus.stack.empty() ? ScreenKind::Title : gUi.menus.stack.back().kind; }

}  // namespace

const uint8_t cUpperGlyphs[480] = {};
const uint8_t cLowerGlyphs[760] = {};

std::span<const SettingRow, cSettingCount> SettingsTable() {
  // Static, because the returned span points into it and must outlive the call. The rows are
  // zeroed, so their pointers are null and must not be followed.
  static const SettingRow rows[cSettingCount] = {};
  return std::span<const SettingRow, cSettingCount>(rows, cSettingCount);
}
void SetSettingDefaults(Settings* s) {
  // The fade level is moved by UpdateMenus while the game runs, so it is carried across the reset
  // of everything else.
  const float fade = s->fadeLevel;
  *s = Settings{};
  s->fadeLevel = fade;
}
void ApplySettingsText(std::string_view, Settings*) {}
std::string FormatSettingsText(const Settings&) { return "version=1\n"; }
const Settings& GetSettings() { return gUi.settings; }
// Returns an empty string if there is no per-user folder, so that no path is built from an empty
// base.
std::string GetGameDataFolder() {
  const std::string base = plat::LocalAppDataDir();
  return base.empty() ? std::string() : plat::JoinPath(base, "Quillmere");
}
void SetCommandLineText(std::string_view text) { gUi.commandLine = std::string(text); }
void LoadSettingsAndMenus(AtlasAllocFn alloc) {
  // Static to keep the image, four bytes for each pixel, off the stack.
  static uint8_t image[cFontImageSide * cFontImageSide * 4];
  BuildMenuFontImage(image);
  // Without an allocator the slot keeps its former value, which is 0 at start.
  if (alloc) gUi.fontSlot = alloc(cFontImageSide, cFontImageSide, image);
  // Has to follow the allocation, since the font's origin is worked out from the slot.
  SetUiFontOrigin(uint16_t(AtlasSlotX(gUi.fontSlot)), uint16_t(AtlasSlotY(gUi.fontSlot)));
  SetSettingDefaults(&gUi.settings);
  gUi.menus.stack.assign(1, ScreenEntry{ScreenKind::Title, 0, 0});
  gUi.menus.screenTimer = 0;
}
bool SaveSettings() { return true; }

const MenuState& Menus() { return gUi.menus; }
std::array<OptionRow, cOptionRowCount> BuildOptionRows() { return {}; }
std::string OptionValueText(const OptionRow&) { return ""; }
void AdjustOptionRow(const OptionRow&, int32_t) {}

void UpdateMenus(float dt, const MenuInput& input) {
  if (gUi.menus.stack.empty()) gUi.menus.stack.assign(1, ScreenEntry{});
  // Takes one second from 0 to full and then stays at 1.
  gUi.settings.fadeLevel = std::min(gUi.settings.fadeLevel + dt, 1.0f);
  // The top screen is read once per update, so a key that leaves the title cannot also pause the
  // game in the same frame.
  switch (Top()) {
    case ScreenKind::Title:
      if (input.anyKey || input.confirm) StartPlaying();
      break;
    case ScreenKind::Playing:
      if (input.escape || input.focusLost) PushScreen(ScreenKind::Pause, 0, 0);
      break;
    default:
      // Any other screen closes on Escape, Back or confirm, but the last entry stays on the stack.
      if ((input.escape || input.back || input.confirm) && gUi.menus.stack.size() >= 2) gUi.menus.stack.pop_back();
      break;
  }
}
void ActivateMenuItem() {}
int32_t MenuItemCount() { return 0; }
int32_t MenuItemAtPointer() { return -1; }
const char* MenuItemLabel(int32_t) { return ""; }
// Drops the whole stack, so nothing is left to go back to.
void SetScreen(ScreenKind kind) { gUi.menus.stack.assign(1, ScreenEntry{kind, 0, 0}); }
void PushScreen(ScreenKind kind, int32_t cursor, int32_t mode) { gUi.menus.stack.push_back(ScreenEntry{kind, cursor, mode}); }
// The latch stays set until TakeStartRequest collects it, however many frames later that is.
void StartPlaying() {
  gUi.menus.startLatch = 1;
  SetScreen(ScreenKind::Playing);
  gUi.settings.fadeLevel = 0;
}
void ShowEndCredits() {
  // Closing the credits uncovers the title placed under them.
  gUi.menus.stack.assign({ScreenEntry{ScreenKind::Title, 0, 0}, ScreenEntry{ScreenKind::Credits, 0, 0}});
  gUi.menus.creditsScroll = 0;
  gUi.menus.screenTimer = 0;
  gUi.settings.fadeLevel = 0;
}
bool IsPlaying() { return Top() == ScreenKind::Playing; }
bool IsTitleScreen() { return Top() == ScreenKind::Title; }
bool IsGameMenuOpen() {
  const ScreenKind top = Top();
  if (top == ScreenKind::Pause) return true;
  const auto& s = gUi.menus.stack;
  // The bottom entry shows where these screens were opened from: Playing means during a game,
  // Title means from the title.
  return (top == ScreenKind::Options || top == ScreenKind::Confirm || top == ScreenKind::Controls) &&
         s.size() >= 2 && s.front().kind == ScreenKind::Playing;
}
// Returns the latch and clears it, so a second call gives false until the next start.
bool TakeStartRequest() { return std::exchange(gUi.menus.startLatch, uint8_t(0)) != 0; }
bool TakeContinueRequest() { return std::exchange(gUi.menus.continueLatch, uint8_t(0)) != 0; }
bool IsQuitRequested() { return gUi.menus.quitFlag != 0; }
void SetSaveStatus(int32_t night, bool fromBackup, bool damaged, bool complete) {
  gUi.menus.savedNight = night;
  gUi.menus.saveFromBackup = fromBackup;
  gUi.menus.saveDamaged = damaged;
  gUi.menus.storyComplete = complete;
  // Night 3 with an intact, unfinished save gives true; night 0, damage or a completed story each
  // give false.
  gUi.menus.continueOffered = night != 0 && !damaged && !complete;
}
float MenuSceneLevel() {
  // The cast drops the fraction, which for levels from 0 to 1 rounds down to a 32nd: 0.99 gives
  // 31/32.
  const float q = float(int(gUi.settings.fadeLevel * 32.0f)) / 32.0f;
  if (IsTitleScreen()) return q * 0.48f;
  if (IsGameMenuOpen()) return q * GetLookTuning().pauseDim;
  return q;
}

void BuildMenuFontImage(uint8_t out[cFontImageSide * cFontImageSide * 4]) {
  // The size is spelled out because an array parameter is really a pointer, and sizeof would give
  // the pointer's size. The caller's buffer must hold this many bytes.
  std::memset(out, 0, cFontImageSide * cFontImageSide * 4);
}
AtlasSlot MenuFontSlot() { return gUi.fontSlot; }
void DrawMenus(UiQuadCallback, void*) {}

HudInputs& Hud() { return gUi.hud; }
void SetUiHooks(const UiHooks& hooks) { gUi.hooks = hooks; }
std::vector<OverlayVertex>& OverlayVertexList() { return gUi.overlay; }
void SetOverlayCapacity(uint32_t vertices) { gUi.overlayCapacity = vertices; }
void EmitOverlayQuad(float x0, float y0, float x1, float y1, uint16_t atlasX, uint16_t atlasY,
                     uint16_t cellW, uint16_t cellH, uint8_t r, uint8_t g, uint8_t b) {
  // A quad takes six vertices and is dropped whole if they do not fit, so no half quad gets in. A
  // capacity of 10 holds one quad.
  if (gUi.overlay.size() + 6 > gUi.overlayCapacity) return;
  OverlayVertex v[6];
  MakeOverlayQuad(x0, y0, x1, y1, atlasX, atlasY, cellW, cellH, r, g, b, v);
  gUi.overlay.insert(gUi.overlay.end(), v, v + 6);
}
void OverlayQuadCallback(const UiQuad& q, void*) {
  // Turns position and size into two corners and halves each colour, so 255 becomes 127.
  EmitOverlayQuad(q.x, q.y, q.x + q.w, q.y + q.h, q.atlasX, q.atlasY, q.cellW, q.cellH, uint8_t(q.r >> 1),
                  uint8_t(q.g >> 1), uint8_t(q.b >> 1));
}
void ComposeHud() {
  // The list is rebuilt from nothing each time. Quads of the tuning panel come after those of the
  // menus, so they are the first to be dropped when the capacity runs out.
  gUi.overlay.clear();
  DrawMenus(OverlayQuadCallback, nullptr);
  DrawTweakPanel(OverlayQuadCallback, nullptr);
}
void ComposeHudInto(std::vector<OverlayVertex>& overlay) {
  ComposeHud();
  // Swapping hands the vertices over without a copy. The caller's old vertices end up in the
  // module's list and stay there until the next ComposeHud clears them.
  overlay.swap(gUi.overlay);
}
std::string DecodeOverlay(std::span<const OverlayVertex>, uint16_t, uint16_t) { return ""; }
void SetHudDumpPath(std::string) {}

void DrawFloorPlan(UiQuadCallback, void*, float, float, float, FloorPlanMode) {}
void DrawClueDocument(UiQuadCallback, void*, int32_t, float) {}
void DrawLuggageTicket(UiQuadCallback, void*) {}
std::string WhereLine(std::string_view) { return "He hasn't said where she is."; }
std::string NotesHeading(std::string_view text, int32_t night) {
  std::string s(text);
  // "Notes" on night 2 becomes "Notes   /   NIGHT 2"; for night 0 or below the text is returned as
  // it came.
  if (night > 0) s += "   /   NIGHT " + std::to_string(night);
  return s;
}
GordonCard BuildGordonCard() { return {}; }
RuthCard BuildRuthCard(const HudInputs&) { return {}; }
void DrawGordonCard(UiQuadCallback, void*, uint32_t, const char* const[5], const char* const[5], const char*, bool) {}
void DrawRuthCard(UiQuadCallback, void*, uint32_t, const char* const[6], const char* const[6], const char* const[6],
                  const char*) {}
void DrawConversationHistory(UiQuadCallback, void*, const char* const*, int32_t, int32_t, int32_t) {}
