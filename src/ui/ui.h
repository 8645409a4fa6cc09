// Screens, menus and settings: the player's settings and "settings.ini", the screen stack and its
// menus, the menu font, and the HUD composer that draws every 2D overlay of a frame into the
// overlay vertex list. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "render/render.h"
#include "world/clues.h"
#include "world/world.h"

// ============================================================================================
// [SECTION] Settings and "settings.ini"
// ============================================================================================

/// The player's settings: 31 stored values in this order, then the menu fade level (never saved).
/// A choice setting holds the index of its choice.
struct Settings {
  int32_t dither = 1, affine = 1, vertex_snap = 1, color15 = 1, psx_preset = 0, vsync = 1,
          frame_cap = 0, brightness = 0, scale = 0, display = 0;
  int32_t master = 100, effects = 100, ambience = 80, music = 80, captions = 0, mono = 0,
          background_audio = 0;
  float mouse_sens = 1.0f, pad_sens = 1.0f;
  int32_t invert_y = 0, pad_invert_y = 0, pad_deadzone = 15;
  int32_t caption_size = 1, caption_bg = 1, menu_text = 1, fov = 86, reduced_flashing = 0,
          scare_intensity = 0, crosshair = 0, warning_seen = 0, calibrated = 0;
  float fadeLevel = 1.0f;  ///< brightness of the menu fade, owned by the screen stack
};

/// One line of "settings.ini": exactly one of `intValue` and `floatValue` is set.
struct SettingRow {
  const char* section;
  const char* key;
  int32_t Settings::*intValue;
  float Settings::*floatValue;
  int32_t intMin, intMax;
  float floatMin, floatMax;
  const char* const* choices;  ///< null for numbers
  int32_t choiceCount;
  int32_t intDefault;
  float floatDefault;
};
/// Rows of the settings table.
inline constexpr int cSettingCount = 31;
/// The settings table in file order; the reader and the writer both walk it.
std::span<const SettingRow, cSettingCount> SettingsTable();

/// Stores every table default into the 31 values of `s`; the fade level is left alone.
void SetSettingDefaults(Settings* s);
/// Applies the text of a "settings.ini" to `s`: known keys of known sections, values clamped,
/// bad values and unknown lines passed over. Lines of any length; no locale.
void ApplySettingsText(std::string_view text, Settings* s);
/// The file text of `s`: "version=1", then a section line at each change and one line per row.
std::string FormatSettingsText(const Settings& s);

/// The one settings record, valid for the whole run (defaults until loaded).
const Settings& GetSettings();
/// The per-user game data folder (the local application-data folder + "Quillmere"); empty when
/// the system has no such folder. Not created here.
std::string GetGameDataFolder();
/// Keeps the command line (joined arguments) so start-up can look for "--safe".
void SetCommandLineText(std::string_view text);
/// Start-up, in order: builds the menu font and places it through `alloc`, sets the defaults,
/// reads "settings.ini" unless the command line holds "--safe", hands the volumes to the sound,
/// resets the menus to a single Title screen.
void LoadSettingsAndMenus(AtlasAllocFn alloc);
/// Writes "settings.ini" atomically (creating the folder); false with one log line on failure,
/// which replaces nothing.
bool SaveSettings();

// ============================================================================================
// [SECTION] Screen stack and menu logic
// ============================================================================================

enum class ScreenKind : int32_t {
  Title = 0, Pause = 1, Options = 2, Confirm = 3, Credits = 4, Controls = 5, Endings = 6, Playing = 7
};
/// What a Confirm screen asks.
enum class ConfirmAction : int32_t { None = 0, QuitToDesktop = 1, QuitToMenu = 2, StartOver = 3, ResetDefaults = 4 };

/// One screen of the stack; `mode` is the ConfirmAction on a Confirm screen, else 0.
struct ScreenEntry {
  ScreenKind kind = ScreenKind::Title;
  int32_t cursor = 0;
  int32_t mode = 0;
};

/// The per-frame menu input, filled by the frame director from the window layer's latches.
struct MenuInput {
  uint8_t up = 0, down = 0, left = 0, right = 0;
  uint8_t confirm = 0;   ///< Enter or Space
  uint8_t back = 0;      ///< Backspace
  uint8_t escape = 0;
  uint8_t q = 0, e = 0;  ///< Q and E (the menus do not use them)
  uint8_t anyKey = 0;    ///< any key or button press (the menus do not use it)
  uint8_t held = 0;      ///< Enter or Space down, or the left button down
  uint8_t pointerMoved = 0, leftClick = 0, rightClick = 0;
  float pointerX = 0, pointerY = 0;  ///< on the 426 × 240 canvas
  int32_t wheel = 0;                 ///< steps, positive away from the user
  uint8_t focusLost = 0;             ///< the pause request
};

/// The menus' module state (read-only outside the subsystem; tests and the screens read it).
struct MenuState {
  std::vector<ScreenEntry> stack;   ///< never empty once loaded; last entry is the top screen
  float screenTimer = 0;            ///< seconds the top screen has been shown
  float pointerIdle = 99;           ///< seconds since the pointer last moved or clicked
  float pointerX = 0, pointerY = 0; ///< pointer on the menu column (x − 53) and canvas y
  int32_t firstOptionRow = 0;
  float creditsScroll = 0;
  std::array<int32_t, 4> endingNights{};  ///< confession, coming_in, gone, true; 0 not reached
  uint8_t startLatch = 0, continueLatch = 0, quitFlag = 0;
  int32_t savedNight = 0;
  bool saveFromBackup = false, saveDamaged = false, storyComplete = false, continueOffered = false;
  bool saveFailed = false;  ///< the last save of this run failed: its progress is not kept
};
const MenuState& Menus();

/// One row of the Options screen.
struct OptionRow {
  const char* label = "";
  int32_t Settings::*intValue = nullptr;
  float Settings::*floatValue = nullptr;
  int32_t min = 0, max = 0, step = 0;
  float floatStep = 0;
  const char* const* names = nullptr;  ///< shown names indexed by value − min, or null
  bool action = false;
};
inline constexpr int cOptionRowCount = 10;
/// The ten Options rows, built afresh at each use.
std::array<OptionRow, cOptionRowCount> BuildOptionRows();
/// The value of a row as the Options screen shows it ("1.0", "Off", "86"); "" for action rows.
std::string OptionValueText(const OptionRow& row);
/// Steps a value row by `direction` (−1 or +1), clamped; action rows do nothing.
void AdjustOptionRow(const OptionRow& row, int32_t direction);

/// The frame's menu handling: pointer, fade, then the top screen's input.
void UpdateMenus(float dt, const MenuInput& input);
/// Chooses the top screen's cursor item.
void ActivateMenuItem();
/// Items of the top screen: 7 or 6 on Title, 5 Pause, 10 Options, 2 Confirm, else 0.
int32_t MenuItemCount();
/// The item under the stored pointer position, or −1.
int32_t MenuItemAtPointer();
/// The label of item `i` of the top screen ("" when none).
const char* MenuItemLabel(int32_t i);
void SetScreen(ScreenKind kind);
void PushScreen(ScreenKind kind, int32_t cursor, int32_t mode);
/// Sets the start latch, replaces the stack by Playing, fade level 0.
void StartPlaying();
/// Stack [Title, Credits], scroll and fade 0 (after the true ending's closing card).
void ShowEndCredits();
bool IsPlaying();
bool IsTitleScreen();
/// The in-game menu is up: Pause, or Options / Confirm / Controls over a Playing bottom entry.
bool IsGameMenuOpen();
bool TakeStartRequest();
bool TakeContinueRequest();
bool IsQuitRequested();
/// The save status shown on the title and pause screens; `failed` when this run's last save
/// could not be written (it is shown in place of the rest until a save goes through).
void SetSaveStatus(int32_t night, bool fromBackup, bool damaged, bool complete, bool failed = false);
/// Brightness of the 3D scene under the menus (the fade in 32 steps, dimmed on Title and Pause).
float MenuSceneLevel();
/// The factor on the view's focal length for a field of view in degrees: tan 43° / tan(fov / 2),
/// so the default 86 changes nothing.
float FocalLengthScale(int32_t fov);

// ============================================================================================
// [SECTION] Menu font and menu screens
// ============================================================================================

inline constexpr int cFontImageSide = 128;
/// The two glyph tables: 96 upper-set glyphs of 5 column bytes, 95 lower-set glyphs of 8.
extern const uint8_t cUpperGlyphs[480];
extern const uint8_t cLowerGlyphs[760];
/// The 128 × 128 RGBA font image: upper set rows 0..47, solid cell of character 127, lower set
/// rows 64..111; every texel 0 or all 255.
void BuildMenuFontImage(uint8_t out[cFontImageSide * cFontImageSide * 4]);
/// Where the font image sits in the atlas (0 before LoadSettingsAndMenus).
AtlasSlot MenuFontSlot();
/// Draws the top screen of the stack and the pointer cross; nothing while Playing.
void DrawMenus(UiQuadCallback callback, void* user);

// ============================================================================================
// [SECTION] HUD composer and overlay vertex list
// ============================================================================================

/// The frame director's values the composer reads each frame (written only by the director).
struct HudInputs {
  bool playerControl = false;
  bool tabHeld = false, mapHeld = false;
  uint8_t notesPage = 0;
  float ticketHold = 0;
  float playerX = 0, playerZ = 0, playerYaw = 0;
  std::string prompt;
  int32_t cursorIcon = -1;
  std::array<AtlasSlot, 4> cursorIconSlots{};
  float mugInspectTimer = 0;
  float firstTapTimer = -1;
  float tapReplyClock = -1;
  bool answeredOnce = false;
  float knockEchoClock = -1;
  int32_t documentIndex = -1;
  float documentTimer = 0;
  float doorKnockTimer = 0;
  bool visitStartedTonight = false;
  float peepholeBlend = 0;
  float openingCaptionTimer = 0;
  float hintTimer = 0;
  float sleepClock = -1;
  int32_t night = 1;
  float breachClock = -1, caughtClock = -1, aftermathTimer = 0, braceClock = -1;
  bool chainHeld = false, braceFailed = false, braceHeldTooLong = false, braceNotFacing = false;
  float unseenTime = 0, lureTimer = 0, heardTimer = 0, heardAt = -99;
  bool lured = false, searchedPrevious = false, foundAfterHiding = false;
  float trueEndingClock = -1, endingClock = -1;
  int32_t endingVariant = 0;
};
/// The one record; the frame director fills it before each RenderFrame.
HudInputs& Hud();

/// What the composer asks of the shell; unset: the mesh name, false, no extra dump lines.
struct UiHooks {
  /// The player-facing name of a prop's mesh ("blue mug").
  std::string (*itemLabel)(const char* meshName) = nullptr;
  /// A prop is held.
  bool (*isHolding)() = nullptr;
  /// Lines the shell adds to the HUDDUMP trace after the overlay text (each ending in "\n").
  void (*appendHudDumpLines)(std::string& out) = nullptr;
  /// The clue table and whether a clue row was found (unset: the house's own table and facts).
  const std::array<ClueRow, cClueCount>& (*clueRows)() = nullptr;
  bool (*isClueFound)(int32_t row) = nullptr;
};
void SetUiHooks(const UiHooks& hooks);

/// The frame's overlay vertices (six per quad); ComposeHud empties it first, storage kept.
std::vector<OverlayVertex>& OverlayVertexList();
/// The list's limit: 0 until the "overlay" buffer exists, then cOverlayCapacity.
void SetOverlayCapacity(uint32_t vertices);
/// Appends one quad (six vertices, alpha 255) unless it would pass the limit.
void EmitOverlayQuad(float x0, float y0, float x1, float y1, uint16_t atlasX, uint16_t atlasY,
                     uint16_t cellW, uint16_t cellH, uint8_t r, uint8_t g, uint8_t b);
/// The composer's UiQuadCallback: EmitOverlayQuad with each colour halved.
void OverlayQuadCallback(const UiQuad& quad, void* user);
/// The frame's whole 2D overlay into OverlayVertexList, then the tuning panel; writes the
/// HUDDUMP trace when its text changed.
void ComposeHud();
/// The renderer's hook: ComposeHud, then hands the list over by swapping storage.
void ComposeHudInto(std::vector<OverlayVertex>& overlay);

/// Decodes overlay vertices back into readable lines: one per text run (place, glyph set,
/// colour, text), one per filled box, one per other quad. `fontX`, `fontY`: the font's origin.
std::string DecodeOverlay(std::span<const OverlayVertex> vertices, uint16_t fontX, uint16_t fontY);
/// Opens the HUDDUMP trace at `path` ("" turns it off); read from the environment at start-up.
void SetHudDumpPath(std::string path);

// ============================================================================================
// [SECTION] Document screens, notes and history
// ============================================================================================

enum class FloorPlanMode : int32_t { Landmark = 0, PlayTape = 1, ReturnToGordon = 2, FindFrontDoor = 3 };
/// The floor plan sheet; px, pz in plan units (metres / 1.45), yaw in radians.
void DrawFloorPlan(UiQuadCallback callback, void* user, float px, float pz, float yaw, FloorPlanMode mode);
/// Clue document `index` (0..6), `t` seconds after it opened.
void DrawClueDocument(UiQuadCallback callback, void* user, int32_t index, float t);
void DrawLuggageTicket(UiQuadCallback callback, void* user);

/// The Gordon card's line for a claim about where Ruth is.
std::string WhereLine(std::string_view claim);
/// `text` + "   /   NIGHT n" when n > 0.
std::string NotesHeading(std::string_view text, int32_t night);

struct GordonCard {
  std::array<std::string, 5> labels, values;
  std::string question;
  bool contradiction = false;
};
struct RuthCard {
  std::array<std::string, 6> headings, facts, answers;
  std::array<bool, 6> hasFact{}, hasAnswer{};
  std::string objective;
  bool showTicket = false;  ///< the luggage ticket replaces the card
};
/// The cards' content from the facts, the story queries and `hud`.
GordonCard BuildGordonCard();
RuthCard BuildRuthCard(const HudInputs& hud);
void DrawGordonCard(UiQuadCallback callback, void* user, uint32_t night, const char* const labels[5],
                    const char* const values[5], const char* question, bool contradiction);
void DrawRuthCard(UiQuadCallback callback, void* user, uint32_t night, const char* const facts[6],
                  const char* const headings[6], const char* const answers[6], const char* objective);
/// One history page of log chunks, each beginning with its tag letter.
void DrawConversationHistory(UiQuadCallback callback, void* user, const char* const* texts, int32_t count,
                             int32_t page, int32_t pages);
