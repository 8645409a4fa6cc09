// The frame director's records, their new-game values and the pointer icons.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "app/app.h"
#include "app/app_internal.h"
#include "world/world.h"

namespace {

// Keeps one static record of pose, clock, prompt, director state and HUD icons, and hands out
// references to its parts, so callers of an accessor read and write the same object. A new game
// rewrites that record in place: the state returns to its defaults except for a list of carried
// fields, then pose, clock and a few input fields follow. Night timers and doors have their own
// smaller resets, run when a caller asks. The pointer icon builder touches none of this state; it
// turns character patterns into 16 by 16 RGBA pixels.
struct DirectorModule {
  PlayerPose pose;
  GameClock clock;
  HudPrompt prompt;
  DirectorState state;
  HudIcons icons;
};
DirectorModule gDirector;

// Rows past count stay null, so loops must stop at count and never run to 9.
struct IconPattern {
  const char* rows[9];
  int count;
};
// "o" ink, "#" dark ink, "." empty.
constexpr IconPattern cIconPatterns[3] = {
    {{"oo", "oo"}, 2},
    {{"..o.o.o..", "..o.o.o.o", "..o.o.o.o", "o.o.o.o.o", "oooooooo.", ".ooooooo.", ".ooooooo.",
      "..ooooo..", "..ooooo.."},
     9},
    {{"..o#o#o..", ".oo#o#oo.", ".ooooooo.", "oooooooo.", "oooooooo.", ".ooooooo.", "..ooooo..",
      "..ooooo.."},
     8},
};

}  // namespace

PlayerPose& Pose() { return gDirector.pose; }
GameClock& Clock() { return gDirector.clock; }
HudPrompt& Prompt() { return gDirector.prompt; }
DirectorState& Director() { return gDirector.state; }
HudIcons& Icons() { return gDirector.icons; }

// A field added to DirectorState is reset here by default; one that must outlive a new game needs
// its own line in the copy list.
void ResetDirectorForNewGame() {
  DirectorState& d = gDirector.state;
  const DirectorState fresh;
  // Fields a new game leaves as they were ("—" fields) are kept; everything else is reset.
  DirectorState kept = std::move(d);
  // The move above has emptied the echo queue and the pristine lights, so both have to be moved
  // back from kept below or they are lost.
  d = fresh;
  d.doorTriggerLatch = kept.doorTriggerLatch;
  d.pressureSum = kept.pressureSum;
  d.leaningIn = kept.leaningIn;
  d.hudActive = kept.hudActive;
  std::memcpy(d.doorSceneReturnPose, kept.doorSceneReturnPose, sizeof d.doorSceneReturnPose);
  d.doorSceneClock = kept.doorSceneClock;
  std::memcpy(d.doorSceneLook, kept.doorSceneLook, sizeof d.doorSceneLook);
  d.doorSceneRecoil = kept.doorSceneRecoil;
  d.shakeSign = kept.shakeSign;
  d.swayClock = kept.swayClock;
  d.lastVoiceBlips = kept.lastVoiceBlips;
  d.onTheLine = kept.onTheLine;
  d.lineEchoQueue = std::move(kept.lineEchoQueue);
  d.ringTimeLeft = kept.ringTimeLeft;
  d.hallPhoneLoop = kept.hallPhoneLoop;
  d.chairDragTimer = kept.chairDragTimer;
  d.offerReversed = kept.offerReversed;
  d.slotPropClock = kept.slotPropClock;
  d.slotPropSoundStage = kept.slotPropSoundStage;
  d.slotFlapAngle = kept.slotFlapAngle;
  d.slotFlapInstance = kept.slotFlapInstance;
  std::memcpy(d.peepholeReturnPose, kept.peepholeReturnPose, sizeof d.peepholeReturnPose);
  std::memcpy(d.peepholeLook, kept.peepholeLook, sizeof d.peepholeLook);
  d.crosshairState = kept.crosshairState;
  d.tapeSecondRing = kept.tapeSecondRing;
  d.oneTapBack = kept.oneTapBack;
  d.roomLightSavedDimmer = kept.roomLightSavedDimmer;
  d.feetHeight = kept.feetHeight;
  d.verticalSpeed = kept.verticalSpeed;
  d.eyeOffset = kept.eyeOffset;
  std::memcpy(d.walkVelocity, kept.walkVelocity, sizeof d.walkVelocity);
  d.flickerAccumulator = kept.flickerAccumulator;
  d.pristineLights = std::move(kept.pristineLights);
  d.creatureInstance = kept.creatureInstance;
  d.staticMeshId = kept.staticMeshId;
  // New-game values that differ from the start values.
  d.hintTimer = 9;
  // StartGameIfRequested sets this again after the reset, to 0 for a continued game.
  d.captionTimer = 6.5f;

  gDirector.pose = cNewGamePose;
  gDirector.clock = GameClock{};
  InputState& in = Input();
  in.notesPageToggle = 0;
  in.notesHoldTimer = 0;
  in.inspectPressed = 0;
}

// Fields where 0 already means running rest at -1, such as lightOutClock; idleKnockTimer counts up
// from 0 straight away.
void ResetNightTimers(DirectorState& d) {
  d.teaWindow = 0;
  d.spoonTapWindow = -1;
  d.cupReplyTimer = -1;
  d.bedroomKnockTimer = -1;
  d.bedroomReplyTimer = -1;
  d.bedroomWaitTimer = 0;
  d.bedroomKnockCount = 0;
  d.bedroomKnocksPlayed = 0;
  d.bedroomAnswered = 0;
  d.roomRingTimer = -1;
  d.breachAftermath = 0;
  d.firstKnockDone = 0;
  d.lightOutClock = -1;
  d.knockCaptionTimer = 0;
  d.idleKnockTimer = 0;
}

// Clearing speed and drive along with the angle leaves no leftover motion to swing a door open
// again.
void ShutAllDoors() {
  for (Door& door : DoorList()) {
    door.angle = door.closedYaw;
    door.speed = 0;
    door.drive = 0;
  }
}

void BuildPointerIcon(int icon, uint8_t out[16 * 16 * 4]) {
  std::memset(out, 0, 16 * 16 * 4);
  // An unknown icon yields a fully transparent image, as the buffer is already zeroed.
  if (icon < 0 || icon > 2) return;
  const IconPattern& p = cIconPatterns[icon];
  int w = 0;
  for (int r = 0; r < p.count; ++r) w = std::max<int>(w, static_cast<int>(std::strlen(p.rows[r])));
  // Icon 1 is 9 by 9, so both offsets are (16 - 9) / 2 = 3 and it fills cells 3 to 11, leaving
  // room for the outline.
  const int col0 = (16 - w) / 2, row0 = (16 - p.count) / 2;
  char cell[16][16];
  std::memset(cell, '.', sizeof cell);
  for (int r = 0; r < p.count; ++r) {
    std::string_view row = p.rows[r];
    for (size_t c = 0; c < row.size(); ++c) cell[row0 + r][col0 + static_cast<int>(c)] = row[c];
  }
  // Outline: empty cells next to ink; only "o" cells spread it, so it is found from a copy.
  char outlined[16][16];
  std::memcpy(outlined, cell, sizeof cell);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      if (cell[y][x] != '.') continue;
      // Diagonals don't count: the 2 by 2 dot of icon 0 gets eight outline cells and keeps open
      // corners.
      bool near = (y > 0 && cell[y - 1][x] == 'o') || (y < 15 && cell[y + 1][x] == 'o') ||
                  (x > 0 && cell[y][x - 1] == 'o') || (x < 15 && cell[y][x + 1] == 'o');
      if (near) outlined[y][x] = '+';
    }
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Cells still "." are skipped and keep the zero alpha from the memset.
      uint8_t* px = out + (y * 16 + x) * 4;
      char c = outlined[y][x];
      if (c == 'o') {
        px[0] = 232, px[1] = 224, px[2] = 208, px[3] = 255;
      } else if (c == '#' || c == '+') {
        px[0] = 24, px[1] = 24, px[2] = 24, px[3] = 255;
      }
    }
}
