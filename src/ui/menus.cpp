// The screen stack and what the menu items do: navigation by keys, pointer and wheel, the
// Options edits, the confirm actions, the credits scroll and the endings gallery, and the
// one-shot requests the frame director takes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "talk/talk.h"
#include "ui/ui_internal.h"

namespace {

// Screens form a stack: the back entry is shown and takes the input, and the entries under it are
// what Back returns to.
MenuState gMenus;

// UpdateMenus subtracts this from the pointer's x, so the hit tests in this file count from the
// column edge: an item starting at 14 lies at 67 on the canvas.
constexpr float cColumnX = 53.0f;  // the menu column's left edge on the canvas
// Scrolling past this closes the credits. At 12 units a second that takes 41 seconds, at the held
// rate of 48 a little over 10.
constexpr float cCreditsLength = 492.0f;
constexpr int32_t cVisibleOptionRows = 11;

constexpr const char* cOffOn[] = {"Off", "On"};
// The position is the value of scare_intensity, in the same order as the words settings.ini uses
// for it.
constexpr const char* cScareShown[] = {"Full", "Reduced"};

// The positions are the case numbers in ActivateMenuItem, and MenuItemCount holds the length, so a
// change to the list touches all three.
constexpr const char* cTitleItems[] = {"Continue", "New Game", "Options", "Controls", "Endings", "Credits", "Quit"};
constexpr const char* cPauseItems[] = {"Resume", "Options", "Controls", "Quit to Menu", "Quit"};

// Needs a non-empty stack. The reference must not be used after Push, Pop or SetScreen, which may
// move or destroy the entry; callers finish with it first.
ScreenEntry& TopEntry() { return gMenus.stack.back(); }
// An empty stack counts as the title, so the queries below work even before the first update.
ScreenKind Top() { return gMenus.stack.empty() ? ScreenKind::Title : gMenus.stack.back().kind; }

void EnsureStack() {
  if (gMenus.stack.empty()) gMenus.stack.assign(1, ScreenEntry{});
}

// The last entry is never removed, so there is still a screen to show. The timer restarts only if
// something was popped.
void Pop() {
  if (gMenus.stack.size() >= 2) {
    gMenus.stack.pop_back();
    gMenus.screenTimer = 0;
  }
}

// For Confirm, mode carries the ConfirmAction to run, and the callers here pass cursor 1 so that
// Back is preselected.
void Push(ScreenKind kind, int32_t cursor, int32_t mode) {
  gMenus.stack.push_back(ScreenEntry{kind, cursor, mode});
  gMenus.screenTimer = 0;
}

// Title items as shown: "Continue" only while a save can be continued.
int32_t TitleItemIndex(int32_t cursor) { return gMenus.continueOffered ? cursor : cursor + 1; }

// Does no clamping; the callers apply the upper and lower limits.
void ChangeValue(const OptionRow& row, float value) {
  if (row.floatValue) MutableSettings().*row.floatValue = value;
}

// For rows with an intValue only. An unchanged value returns early, so pressing on at a limit does
// not send the volumes to the sound code again.
void SetInt(const OptionRow& row, int32_t value) {
  int32_t& v = MutableSettings().*row.intValue;
  if (v == value) return;
  v = value;
  if (row.intValue == &Settings::master || row.intValue == &Settings::music) ApplySoundSettings();
}

// The markers are read again at each opening. The cursor goes to the first ending reached: markers
// 0, 0, 3, 1 give 2, and four zeros give 0.
void OpenEndings() {
  for (uint32_t k = 0; k < 4; ++k) gMenus.endingNights[k] = ReadEndingMarker(k);
  int32_t cursor = 0;
  for (int32_t k = 0; k < 4; ++k) {
    if (gMenus.endingNights[size_t(k)] > 0) {
      cursor = k;
      break;
    }
  }
  Push(ScreenKind::Endings, cursor, 0);
}

// Resets just the settings that have a row on the Options screen; vsync and the like stay. The
// numbers repeat the defaults in the settings table and must be kept equal to them. Nothing is
// written to disk until Options is left.
void ResetOptionDefaults() {
  Settings& s = MutableSettings();
  s.mouse_sens = 1.0f;
  s.invert_y = 0;
  s.brightness = 0;
  s.master = 100;
  s.music = 80;
  s.fov = 86;
  s.reduced_flashing = 0;
  s.scare_intensity = 0;
  // The assignments above bypass SetInt, so the volumes have to be passed on here.
  ApplySoundSettings();
}

// Moves the window no further than needed. With the first row at 0, a cursor at 11 gives 11 - 11 +
// 1 = 1, and rows 1 to 11 show.
void KeepOptionCursorVisible() {
  const int32_t c = TopEntry().cursor;
  if (c < gMenus.firstOptionRow) gMenus.firstOptionRow = c;
  if (c >= gMenus.firstOptionRow + cVisibleOptionRows) gMenus.firstOptionRow = c - cVisibleOptionRows + 1;
}

void UpdateEndings(const MenuInput& in) {
  ScreenEntry& e = TopEntry();
  if (in.back || in.escape || in.rightClick || in.confirm) {
    Pop();
    return;
  }
  // Adding 3 modulo 4 steps back without going negative: from 0 it gives 3.
  if (in.left || in.up || in.wheel > 0) e.cursor = (e.cursor + 3) % 4;
  if (in.right || in.down || in.wheel < 0) e.cursor = (e.cursor + 1) % 4;
  if (!in.leftClick) return;
  const float x = gMenus.pointerX, y = gMenus.pointerY;
  // The lower right corner acts as Back. It is tested first because the halves below would
  // otherwise take the click.
  if (y >= 191 && x >= 228) {
    Pop();
  } else if (y >= 40 && y <= 62 && x >= 19 && x < 301) {
    // Tabs are 72 wide from x 19: x = 100 gives 81 / 72, so tab 1. The bound x < 301 keeps the
    // result at 3 or less.
    e.cursor = int32_t((x - 19) / 72);
  } else if (x < (y >= 191 ? 107.0f : 160.0f)) {
    // Elsewhere the left part steps back and the right part forward. The split is at 160, or at
    // 107 in the bottom strip.
    e.cursor = (e.cursor + 3) % 4;
  } else {
    e.cursor = (e.cursor + 1) % 4;
  }
}

// Shared by the title, pause, options and confirm screens. The cursor moves first, then at most
// one of confirm, click and back is handled, since each of them ends the update.
void UpdateItemScreen(const MenuInput& in) {
  const int32_t n = MenuItemCount();
  // Also protects the modulo below from a zero count.
  if (n == 0) return;
  ScreenEntry& e = TopEntry();
  const bool options = e.kind == ScreenKind::Options;
  // Only a moving pointer takes the cursor; a resting one would otherwise pull it back after every
  // key press.
  if (in.pointerMoved) {
    const int32_t i = MenuItemAtPointer();
    if (i >= 0) e.cursor = i;
  }
  if (in.up) e.cursor = (e.cursor + n - 1) % n;
  if (in.down) e.cursor = (e.cursor + 1) % n;
  if (options) {
    // Must run after the cursor has moved and before the click test, which places the rows by
    // firstOptionRow.
    KeepOptionCursorVisible();
    const auto rows = BuildOptionRows();
    const OptionRow& row = rows[size_t(e.cursor)];
    if (IsValueRow(row)) {
      if (in.left) AdjustOptionRow(row, -1);
      if (in.right) AdjustOptionRow(row, +1);
      if (in.wheel != 0) AdjustOptionRow(row, in.wheel > 0 ? 1 : -1);
    }
  }
  if (in.confirm) {
    ActivateMenuItem();
    return;
  }
  if (in.leftClick) {
    // The click is tested afresh, as the keys may have moved the cursor off the item under the
    // pointer. A click on nothing is dropped.
    const int32_t i = MenuItemAtPointer();
    if (i < 0) return;
    e.cursor = i;
    if (options) {
      const auto rows = BuildOptionRows();
      const OptionRow& row = rows[size_t(i)];
      if (IsValueRow(row) && gMenus.pointerX >= 181) {
        const float length = float(OptionValueText(row).size());
        // The split lies 8 units per character left of 277. For "100" that is 253: a click left of
        // it lowers the value, from 253 on raises it. Clicks left of 181 fall through and act like
        // confirm.
        AdjustOptionRow(row, gMenus.pointerX < 277 - 8 * length ? -1 : +1);
        return;
      }
    }
    ActivateMenuItem();
    return;
  }
  if (in.back || in.rightClick || in.escape) {
    // Nothing lies under the title, so Back has no effect there.
    if (e.kind == ScreenKind::Title) return;
    // Edits take effect in memory at once; leaving the screen is what writes them to the file.
    if (options) SaveSettings();
    Pop();
  }
}

}  // namespace

MenuState& MutableMenus() { return gMenus; }
const MenuState& Menus() { return gMenus; }

void ResetMenus() {
  const MenuState fresh;
  // This also wipes the request latches and what SetSaveStatus stored, so the save status has to
  // be set after this call.
  gMenus = fresh;
  gMenus.stack.assign(1, ScreenEntry{ScreenKind::Title, 0, 0});
}

// ActivateMenuItem knows rows 8 and 9 by position, so a new row means changing those numbers too.
// The integer ranges match those in the settings table.
std::array<OptionRow, cOptionRowCount> BuildOptionRows() {
  std::array<OptionRow, cOptionRowCount> r;
  // The limits 0.1 and 3.0 are not in the row; AdjustOptionRow and ActivateMenuItem carry them.
  r[0] = OptionRow{"Mouse Sensitivity", nullptr, &Settings::mouse_sens, 0, 0, 0, 0.1f, nullptr, false};
  r[1] = OptionRow{"Invert Y", &Settings::invert_y, nullptr, 0, 1, 1, 0, cOffOn, false};
  r[2] = OptionRow{"Brightness", &Settings::brightness, nullptr, -10, 10, 1, 0, nullptr, false};
  r[3] = OptionRow{"Volume", &Settings::master, nullptr, 0, 100, 5, 0, nullptr, false};
  r[4] = OptionRow{"Music", &Settings::music, nullptr, 0, 100, 5, 0, nullptr, false};
  r[5] = OptionRow{"Field of View", &Settings::fov, nullptr, 70, 100, 1, 0, nullptr, false};
  r[6] = OptionRow{"Scare Intensity", &Settings::scare_intensity, nullptr, 0, 1, 1, 0, cScareShown, false};
  r[7] = OptionRow{"Reduce Light Drops", &Settings::reduced_flashing, nullptr, 0, 1, 1, 0, cOffOn, false};
  r[8] = OptionRow{"Defaults", nullptr, nullptr, 0, 0, 0, 0, nullptr, true};
  r[9] = OptionRow{"Back", nullptr, nullptr, 0, 0, 0, 0, nullptr, true};
  return r;
}

std::string OptionValueText(const OptionRow& row) {
  char buf[32];
  // Action rows have neither value pointer, so this test must come before any is followed.
  if (row.action) return "";
  if (row.floatValue) {
    std::snprintf(buf, sizeof buf, "%.1f", double(GetSettings().*row.floatValue));
    return buf;
  }
  const int32_t v = GetSettings().*row.intValue;
  if (row.names) {
    // An out-of-range value shows the nearest name instead of reading past the array: 5 for Scare
    // Intensity shows "Reduced".
    const int32_t i = std::clamp(v - row.min, 0, row.max - row.min);
    return row.names[i];
  }
  std::snprintf(buf, sizeof buf, "%d", v);
  return buf;
}

void AdjustOptionRow(const OptionRow& row, int32_t direction) {
  if (row.action) return;
  if (row.floatValue) {
    const float v = GetSettings().*row.floatValue + float(direction) * row.floatStep;
    ChangeValue(row, std::clamp(v, 0.1f, 3.0f));
    return;
  }
  // Summed in 64 bits so that nothing overflows before the clamp. Volume 98 raised by 5 gives 103
  // and is stored as 100.
  const int64_t v = int64_t(GetSettings().*row.intValue) + int64_t(direction) * row.step;
  SetInt(row, int32_t(std::clamp<int64_t>(v, row.min, row.max)));
}

// Zero marks the screens that UpdateMenus handles without an item list.
int32_t MenuItemCount() {
  switch (Top()) {
    case ScreenKind::Title: return gMenus.continueOffered ? 7 : 6;
    case ScreenKind::Pause: return 5;
    case ScreenKind::Options: return cOptionRowCount;
    case ScreenKind::Confirm: return 2;
    default: return 0;
  }
}

const char* MenuItemLabel(int32_t i) {
  // This bound is what keeps the array lookups below in range.
  if (i < 0 || i >= MenuItemCount()) return "";
  switch (Top()) {
    case ScreenKind::Title: return cTitleItems[TitleItemIndex(i)];
    case ScreenKind::Pause: return cPauseItems[i];
    case ScreenKind::Options: return BuildOptionRows()[size_t(i)].label;
    case ScreenKind::Confirm: {
      if (i == 1) return "Back";
      const auto mode = ConfirmAction(TopEntry().mode);
      return mode == ConfirmAction::ResetDefaults ? "Reset" : mode == ConfirmAction::StartOver ? "Start over" : "Confirm";
    }
    default: return "";
  }
}

int32_t MenuItemAtPointer() {
  const float x = gMenus.pointerX, y = gMenus.pointerY;
  const int32_t n = MenuItemCount();
  for (int32_t i = 0; i < n; ++i) {
    switch (Top()) {
      case ScreenKind::Title:
      case ScreenKind::Pause:
        // Boxes are 12 high at a pitch of 15, so item 2 covers y 132 up to 144 and the 3 units
        // after it hit nothing.
        if (x >= 14 && x < 154 && y >= 102 + 15 * i && y < 114 + 15 * i) return i;
        break;
      case ScreenKind::Options: {
        // Rows are placed relative to the first one shown; with that at 0, row 3 covers y 106 up
        // to 118.
        const int32_t k = i - gMenus.firstOptionRow;
        if (x >= 14 && x < 300 && y >= 70 + 12 * k && y < 82 + 12 * k) return i;
        break;
      }
      case ScreenKind::Confirm:
        if (x >= 126 && x < 266 && y >= 94 + 12 * i && y < 106 + 12 * i) return i;
        break;
      default: break;
    }
  }
  return -1;
}

// Replaces the whole stack, so there is no screen to go back to.
void SetScreen(ScreenKind kind) {
  gMenus.stack.assign(1, ScreenEntry{kind, 0, 0});
  gMenus.screenTimer = 0;
}

void PushScreen(ScreenKind kind, int32_t cursor, int32_t mode) {
  EnsureStack();
  Push(kind, cursor, mode);
}

// Leaves continueLatch alone, which is how the taker of the requests tells a new game from a
// continued one. The zero fade makes the scene rise from black over one second.
void StartPlaying() {
  gMenus.startLatch = 1;
  SetScreen(ScreenKind::Playing);
  MutableSettings().fadeLevel = 0;
}

void ShowEndCredits() {
  // The title lies under the credits, so closing them lands there.
  gMenus.stack.assign({ScreenEntry{ScreenKind::Title, 0, 0}, ScreenEntry{ScreenKind::Credits, 0, 0}});
  gMenus.creditsScroll = 0;
  gMenus.screenTimer = 0;
  MutableSettings().fadeLevel = 0;
}

void ActivateMenuItem() {
  EnsureStack();
  ScreenEntry& e = TopEntry();
  switch (e.kind) {
    case ScreenKind::Title:
      if (e.cursor < 0 || e.cursor >= MenuItemCount()) return;
      switch (TitleItemIndex(e.cursor)) {
        case 0:  // Continue
          gMenus.startLatch = 1;
          gMenus.continueLatch = 1;
          SetScreen(ScreenKind::Playing);
          MutableSettings().fadeLevel = 0;
          break;
        case 1:  // New Game
          // Starts at once only if there is no save to continue and none that is damaged;
          // otherwise the player is asked first.
          if (!gMenus.continueOffered && !gMenus.saveDamaged) StartPlaying();
          else Push(ScreenKind::Confirm, 1, int32_t(ConfirmAction::StartOver));
          break;
        case 2:
          gMenus.firstOptionRow = 0;
          Push(ScreenKind::Options, 0, 0);
          break;
        case 3: Push(ScreenKind::Controls, 0, 0); break;
        case 4: OpenEndings(); break;
        case 5:
          gMenus.creditsScroll = 0;
          Push(ScreenKind::Credits, 0, 0);
          break;
        case 6: Push(ScreenKind::Confirm, 1, int32_t(ConfirmAction::QuitToDesktop)); break;
      }
      break;
    case ScreenKind::Pause:
      switch (e.cursor) {
        // Pausing pushed this screen on top of Playing, so popping it resumes the game.
        case 0: Pop(); break;
        case 1:
          gMenus.firstOptionRow = 0;
          Push(ScreenKind::Options, 0, 0);
          break;
        case 2: Push(ScreenKind::Controls, 0, 0); break;
        case 3: Push(ScreenKind::Confirm, 1, int32_t(ConfirmAction::QuitToMenu)); break;
        case 4: Push(ScreenKind::Confirm, 1, int32_t(ConfirmAction::QuitToDesktop)); break;
      }
      break;
    case ScreenKind::Options: {
      if (e.cursor < 0 || e.cursor >= cOptionRowCount) return;
      const auto rows = BuildOptionRows();
      const OptionRow& row = rows[size_t(e.cursor)];
      // Rows 8 and 9 hold no value pointer and must be dealt with before the branches that follow
      // one.
      if (e.cursor == 9) {
        SaveSettings();
        Pop();
      } else if (e.cursor == 8) {
        Push(ScreenKind::Confirm, 1, int32_t(ConfirmAction::ResetDefaults));
      } else if (row.floatValue) {
        // Confirm only raises a value and stops at the top; it does not wrap round.
        ChangeValue(row, std::min(GetSettings().*row.floatValue + 0.1f, 3.0f));
      } else if (row.min == 0 && row.max == 1) {
        // Two-state rows flip: 1 - 0 gives 1, and 1 - 1 gives 0.
        SetInt(row, 1 - GetSettings().*row.intValue);
      } else {
        SetInt(row, int32_t(std::min<int64_t>(int64_t(GetSettings().*row.intValue) + row.step, row.max)));
      }
      break;
    }
    case ScreenKind::Confirm:
      if (e.cursor == 1) {
        Pop();
        return;
      }
      if (e.cursor != 0) return;
      switch (ConfirmAction(e.mode)) {
        case ConfirmAction::QuitToDesktop: gMenus.quitFlag = 1; break;
        case ConfirmAction::QuitToMenu:
          SetScreen(ScreenKind::Title);
          MutableSettings().fadeLevel = 0;
          break;
        case ConfirmAction::StartOver: StartPlaying(); break;
        case ConfirmAction::ResetDefaults:
          ResetOptionDefaults();
          // Returns to Options, with the cursor still on the row that asked.
          Pop();
          break;
        default: break;
      }
      break;
    default: break;
  }
}

void UpdateMenus(float dt, const MenuInput& in) {
  EnsureStack();
  // The position is stored on movement or a click only, and stays as it was in other frames.
  if (in.pointerMoved || in.leftClick) {
    gMenus.pointerIdle = 0;
    gMenus.pointerX = in.pointerX - cColumnX;
    gMenus.pointerY = in.pointerY;
  } else {
    gMenus.pointerIdle += dt;
  }
  // Keys make the pointer count as long idle at once, even if it moved in the same frame.
  if (in.up || in.down || in.left || in.right || in.confirm || in.back) gMenus.pointerIdle = 99;
  Settings& s = MutableSettings();
  // Rises by one per second, so a fade that starts at 0 is complete after a second.
  s.fadeLevel = std::min(s.fadeLevel + dt, 1.0f);
  gMenus.screenTimer += dt;

  switch (Top()) {
    case ScreenKind::Credits:
      gMenus.creditsScroll += dt * (in.held ? 48.0f : 12.0f);
      if (gMenus.creditsScroll > cCreditsLength || in.back || in.escape || in.rightClick || in.leftClick) Pop();
      break;
    case ScreenKind::Controls:
      if (in.back || in.escape || in.confirm || in.leftClick || in.rightClick) Pop();
      break;
    case ScreenKind::Endings: UpdateEndings(in); break;
    case ScreenKind::Playing:
      // Losing the window focus pauses the game just as Escape does.
      if (in.escape || in.focusLost) Push(ScreenKind::Pause, 0, 0);
      break;
    default: UpdateItemScreen(in); break;
  }
}

bool IsPlaying() { return Top() == ScreenKind::Playing; }
bool IsTitleScreen() { return Top() == ScreenKind::Title; }
// Options, Confirm and Controls can also be opened from the title. The bottom entry tells the
// cases apart: it is Playing only if they were reached through the pause screen.
bool IsGameMenuOpen() {
  const ScreenKind top = Top();
  if (top == ScreenKind::Pause) return true;
  return (top == ScreenKind::Options || top == ScreenKind::Confirm || top == ScreenKind::Controls) &&
         gMenus.stack.size() >= 2 && gMenus.stack.front().kind == ScreenKind::Playing;
}
// Reads and clears in one step, so a request is delivered once.
bool TakeStartRequest() { return std::exchange(gMenus.startLatch, uint8_t(0)) != 0; }
bool TakeContinueRequest() { return std::exchange(gMenus.continueLatch, uint8_t(0)) != 0; }
bool IsQuitRequested() { return gMenus.quitFlag != 0; }

void SetSaveStatus(int32_t night, bool fromBackup, bool damaged, bool complete, bool failed) {
  const bool offered = night != 0 && !damaged && !complete;
  gMenus.savedNight = night;
  gMenus.saveFromBackup = fromBackup;
  gMenus.saveDamaged = damaged;
  gMenus.storyComplete = complete;
  gMenus.saveFailed = failed;
  // Items shift by one when "Continue" comes or goes: cursor 1 is "New Game" with it and "Options"
  // without. Hence the cursor returns to the top. The empty check is needed because IsTitleScreen
  // is also true for an empty stack.
  if (offered != gMenus.continueOffered && IsTitleScreen() && !gMenus.stack.empty()) TopEntry().cursor = 0;
  gMenus.continueOffered = offered;
}

float MenuSceneLevel() {
  // Rounds the fade down to 32 steps: 0.99 becomes 31/32.
  const float q = std::floor(GetSettings().fadeLevel * 32.0f) / 32.0f;
  if (IsTitleScreen()) return q * 0.48f;
  if (IsGameMenuOpen()) return q * GetLookTuning().pauseDim;
  return q;
}

// The ratio is 1 at the default of 86, whose half is the 43 in the formula. A view of 70 degrees
// gives about 1.33, one of 100 about 0.78.
float FocalLengthScale(int32_t fov) {
  constexpr double cDegrees = 3.14159265358979323846 / 180.0;
  const double f = std::clamp(fov, 70, 100);
  return float(std::tan(43.0 * cDegrees) / std::tan(f * 0.5 * cDegrees));
}
