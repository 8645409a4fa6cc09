// The frame director headless on the built house, the shipped talk data and the real menus: the
// frame clock and the performance line, the pointer on the canvas, new games and continued ones,
// the visit trigger at the front door and what each visit outcome sets going.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_internal.h"
#include "director_headless.h"
#include "creature/creature.h"
#include "interact/interact.h"
#include "platform/log.h"
#include "platform/platform.h"
#include "render/render.h"
#include "story/story.h"
#include "talk/talk.h"
#include "ui/ui.h"
#include "ui/ui_internal.h"
#include "world/world.h"

namespace fs = std::filesystem;

namespace {

using namespace headless;

int Count(const std::string& line) { return CountLines(line); }

class DirectorFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    StartOnce();
    plat::SetEnv("TALKSAVE", SavePath().c_str());
    RemoveSave();
    SetSettingDefaults(&MutableSettings());
    CurrentWindowSize() = WindowSize{1280, 720};
    Input() = InputState{};
    TypedText().clear();
    NewGame();
    Log().clear();
    SetLogEcho(KeepLogLine);
  }
  void TearDown() override {
    SetLogEcho(nullptr);
    RemoveSave();
  }
  // Continue from the title: the save status offers it as the first item.
  static void RequestContinue() {
    SetScreen(ScreenKind::Title);
    SetSaveStatus(2, false, false, false);
    ActivateMenuItem();
  }
  // A visit that has just ended with `outcome` (the conversation was active last frame).
  static void EndVisit(const char* outcome) {
    ConversationState& c = ConversationStateInternal();
    c.active = false;
    c.outcome = outcome;
    Director().visitWasActive = 1;
  }
};

// ---- Frame time ---------------------------------------------------------------------------

// A long frame (a window drag) moves the game on by 0.05 s at most; under a menu not at all.
TEST_F(DirectorFrame, TheGameStepIsTheFrameTimeClampedAndZeroUnderTheMenus) {
  struct Case {
    float ft;
    bool paused;
    float step;
  } cases[] = {
      {0.2f, false, 0.05f}, {0.05f, false, 0.05f}, {0.016f, false, 0.016f},
      {1.5f, false, 0.05f}, {0.0f, false, 0.0f},   {0.2f, true, 0.0f},
  };
  for (const Case& c : cases) {
    SetScreen(ScreenKind::Playing);
    if (c.paused) PushScreen(ScreenKind::Pause, 0, 0);
    const float idle0 = Director().idleKnockTimer, hour0 = Clock().hour;
    RunFrameAt(c.ft);
    EXPECT_NEAR(Director().idleKnockTimer - idle0, c.step, 1e-6f) << "frame " << c.ft << " paused " << c.paused;
    EXPECT_NEAR(Clock().hour - hour0, c.step / 60.0f, 1e-6f) << "frame " << c.ft;
  }
}

// The trace's last state lines: the presses taken, the focus, the frames run and the game's own
// time, which runs on the clamped frame time under the menus too.
TEST_F(DirectorFrame, TheTraceCountsPressesFramesAndTheClampedClock) {
  auto trace = [] {
    std::string out;
    GetUiHooks().appendHudDumpLines(out);
    return out;
  };
  // The value of the state line "KEY VALUE".
  auto value = [](const std::string& text, const std::string& key) {
    const size_t at = text.find("\n" + key + " ");
    if (at == std::string::npos) return std::string("?");
    const size_t from = at + key.size() + 2;
    return text.substr(from, text.find('\n', from) - from);
  };
  const FramePace before = GetFramePace();
  SetScreen(ScreenKind::Playing);
  PushScreen(ScreenKind::Pause, 0, 0);
  OnKey('W', true, false);
  OnMouseButton(1, true);
  RunFrameAt(0.2f);
  RunFrameAt(0.01f);
  OnFocusChange(false);
  const std::string t = trace();
  EXPECT_EQ(value(t, "keys"), "1") << t;
  EXPECT_EQ(value(t, "buttons"), "1") << t;
  EXPECT_EQ(value(t, "focus"), "0") << t;
  EXPECT_EQ(value(t, "frames"), std::to_string(before.frames + 2)) << t;
  EXPECT_NEAR(GetFramePace().clock - before.clock, 0.06, 1e-6);
  char clock[32];
  std::snprintf(clock, sizeof clock, "%.2f", GetFramePace().clock);
  EXPECT_EQ(value(t, "clock"), clock) << t;
  OnFocusChange(true);
}

// The performance line counts the frame time itself, every 5 s of it, and the renderer's sums.
TEST_F(DirectorFrame, ThePerformanceLineAveragesTheWholeFrameTimesAndShowsMissingGpuTimesAsMinusOne) {
  struct Case {
    double cpuSum;  // s
    int32_t cpuSamples;
    double gpuSum;  // ms
    int32_t gpuSamples;
    uint32_t draws;
    WindowSize window;
    const char* line;
  } cases[] = {
      {0, 0, 0, 0, 0, {1280, 720},
       "PERF avg 200.0 ms worst 200.0 ms cpu 0.00 ms gpu -1.00 ms (26 frames, 0 draws, 1280x720, wgpu)"},
      {0.012, 4, 7.5, 3, 17, {720, 1280},
       "PERF avg 200.0 ms worst 200.0 ms cpu 3.00 ms gpu 2.50 ms (26 frames, 17 draws, 720x1280, wgpu)"},
      {0.0021, 0, 1.0, 1, 3, {1920, 1080},  // a cpu sum without a count is taken over one sample
       "PERF avg 200.0 ms worst 200.0 ms cpu 2.10 ms gpu 1.00 ms (26 frames, 3 draws, 1920x1080, wgpu)"},
  };
  for (const Case& c : cases) {
    RunFrameAt(5.0f);  // whatever was summed before goes out in a line of its own
    Log().clear();
    RenderCounters& rc = GetRenderCounters();
    rc.cpuTimeSum = c.cpuSum;
    rc.cpuSampleCount = c.cpuSamples;
    rc.gpuTimeSum = c.gpuSum;
    rc.gpuSampleCount = c.gpuSamples;
    rc.drawCount = c.draws;
    CurrentWindowSize() = c.window;
    // 0.2 s summed in single precision stays below 5 s after 25 frames.
    for (int i = 0; i < 26; ++i) RunFrameAt(0.2f);
    const std::vector<std::string> perf = LinesStartingWith("PERF ");
    ASSERT_EQ(perf.size(), 1u) << c.line;
    EXPECT_EQ(perf[0], c.line);
    EXPECT_EQ(rc.cpuTimeSum, 0);
    EXPECT_EQ(rc.cpuSampleCount, 0);
    EXPECT_EQ(rc.gpuTimeSum, 0);
    EXPECT_EQ(rc.gpuSampleCount, 0);
  }
  CurrentWindowSize() = WindowSize{1280, 720};
}

TEST_F(DirectorFrame, OneLongFrameAmongShortOnesIsTheWorstOfTheLine) {
  RunFrameAt(5.0f);
  Log().clear();
  RunFrameAt(0.2f);
  for (int i = 0; i < 288; ++i) RunFrameAt(1.0f / 60.0f);
  const std::vector<std::string> perf = LinesStartingWith("PERF ");
  ASSERT_EQ(perf.size(), 1u);
  EXPECT_EQ(perf[0].rfind("PERF avg 17.3 ms worst 200.0 ms cpu ", 0), 0u) << perf[0];
  EXPECT_NE(perf[0].find("(289 frames, "), std::string::npos) << perf[0];
}

// ---- The pointer on the canvas ------------------------------------------------------------

// The menus get the pointer in canvas units of the 426 x 240 picture as it sits in the window:
// centred whole when the window is at least as wide as tall, the middle 320 columns 10 % down a
// portrait window, centred there late in the true ending.
TEST_F(DirectorFrame, ThePointerReachesTheMenusInCanvasUnitsLandscapeAndPortrait) {
  struct Case {
    WindowSize window;
    float trueEnding;
    float px, py;
    float cx, cy;
    const char* what;
  } cases[] = {
      {{1280, 720}, -1, 640, 360, 213, 120, "1280x720: scale 3, one pixel of border left and right"},
      {{1280, 720}, -1, 1, 0, 0, 0, "its canvas corner"},
      {{1920, 1080}, -1, 960, 540, 213, 120, "1920x1080: scale 4.5"},
      {{2560, 720}, -1, 1280, 360, 213, 120, "very wide: bars at the sides"},
      {{2560, 720}, -1, 641, 0, 0, 0, "very wide: the left bar ends at 641"},
      {{1280, 1024}, -1, 640, 512, 213, 120, "4:3 window: bars above and below"},
      {{800, 800}, -1, 400, 400, 213, 120, "square: still the landscape layout"},
      {{720, 1280}, -1, 360, 398, 213, 120, "portrait: scale 2.25, 128 px down"},
      {{720, 1280}, -1, 0, 128, 53, 0, "portrait: the window's left edge is canvas column 53"},
      {{720, 1280}, 6.8f, 360, 398, 213, 120, "portrait early in the true ending: still 10 % down"},
      {{720, 1280}, 7.0f, 360, 640, 213, 120, "portrait late in the true ending: centred"},
  };
  for (const Case& c : cases) {
    SetScreen(ScreenKind::Title);
    CurrentWindowSize() = c.window;
    Director().trueEndingTimer = c.trueEnding;
    OnPointerMove(c.px, c.py);
    RunFrameAt(cFrame);
    // The menus keep the pointer relative to their column, 53 canvas pixels in.
    EXPECT_NEAR(Menus().pointerX + 53.0f, c.cx, 0.01f) << c.what;
    EXPECT_NEAR(Menus().pointerY, c.cy, 0.01f) << c.what;
  }
  Director().trueEndingTimer = -1;
  CurrentWindowSize() = WindowSize{1280, 720};
}

// ---- New game and continue ----------------------------------------------------------------

// Every field of the director's record, and whether a new game leaves it as it was.
#define QM_DIRECTOR_FIELDS(X)                                                                       \
  X(night, 0) X(visitCameTonight, 0) X(doorTriggerLatch, 1) X(visitWasActive, 0)                     \
  X(doorSceneDoneTonight, 0) X(caseReturnTimer, 0) X(sleepTimer, 0) X(hintTimer, 0)                 \
  X(captionTimer, 0) X(pressureSum, 1) X(leaningIn, 1) X(hudActive, 1) X(doorSceneTimer, 0)         \
  X(doorSceneBlend, 0) X(doorSceneFromReturn, 0) X(doorSceneReturnPose, 1) X(doorSceneClock, 1)     \
  X(doorSceneLook, 1) X(doorSceneLookInput, 0) X(doorSceneRecoil, 1) X(focalLength, 0)              \
  X(screenFade, 0) X(creatureShown, 0) X(shakeTimer, 0) X(shakeSign, 1) X(shakeAmplitude, 0)        \
  X(swayClock, 1) X(lastVoiceBlips, 1) X(onTheLine, 1) X(ringTimeLeft, 1) X(hallPhoneLoop, 1)       \
  X(chairDragTimer, 1) X(offeredProp, 0) X(offerKeepsake, 0) X(offerReversed, 1)                    \
  X(offerReactionTimer, 0) X(doorLightDipTimer, 0) X(slotPropIndex, 0) X(slotPropTimer, 0)          \
  X(slotPropClock, 1) X(slotPropSoundStage, 1) X(slotFlapAngle, 1) X(slotFlapInstance, 1)           \
  X(knockForce, 0) X(idleKnockTimer, 0) X(knockStage, 0) X(knockSeqTimer, 0)                        \
  X(knockCaptionTimer, 0) X(firstKnockDone, 0) X(lightOutClock, 0) X(lightWentOut, 0)               \
  X(bedroomKnockArmed, 0) X(bedroomKnockTimer, 0) X(bedroomReplyTimer, 0) X(bedroomWaitTimer, 0)    \
  X(bedroomKnockCount, 0) X(bedroomKnocksPlayed, 0) X(bedroomAnswered, 0) X(breachTimer, 0)         \
  X(caughtTimer, 0) X(breachAftermath, 0) X(hiddenTime, 0) X(searchTarget, 0) X(divertTarget, 0)    \
  X(divertTimer, 0) X(noiseDistance, 0) X(revealTimer, 0) X(diverted, 0) X(hidingPlaceSearched, 0)  \
  X(previousHidingPlace, 0) X(previousHidingPlaceValid, 0) X(chainHeld, 0) X(braceFailed, 0)        \
  X(braceTimer, 0) X(noiseHeardAt, 0) X(breachFlags, 0) X(trueEndingTimer, 0)                       \
  X(endingCardTimer, 0) X(endingVariant, 0) X(peepholeOn, 0) X(peepholeBlend, 0)                    \
  X(peepholeReturnPose, 1) X(peepholeLookInput, 0) X(peepholeLook, 1) X(crossingTimer, 0)           \
  X(crosshairState, 1) X(grabbedDoor, 0) X(inspectedClue, 0) X(clueViewTimer, 0)                    \
  X(bedsideRingPending, 0) X(tapeTimer, 0) X(tapeSecondRing, 1) X(teaWindow, 0)                     \
  X(cupReplyTimer, 0) X(spoonTapWindow, 0) X(oneTapBack, 1) X(rattleNight, 0) X(rattleTimer, 0)     \
  X(rattleStage, 0) X(roomLightDipTimer, 0) X(roomLightSavedDimmer, 1) X(roomRingTimer, 0)          \
  X(tabReleaseTimer, 0) X(tabWasDown, 0) X(feetHeight, 1) X(verticalSpeed, 1) X(eyeOffset, 1)       \
  X(walkVelocity, 1) X(flickerAccumulator, 1) X(creatureInstance, 1) X(staticMeshId, 1)

template <class T>
void Scramble(T& v, int k) {
  v = static_cast<T>(3 + k % 200);
}
template <class T, size_t N>
void Scramble(T (&v)[N], int k) {
  for (size_t i = 0; i < N; ++i) v[i] = static_cast<T>(3 + (k + static_cast<int>(i)) % 200);
}
template <class T>
bool Same(const T& a, const T& b) {
  return a == b;
}
template <class T, size_t N>
bool Same(const T (&a)[N], const T (&b)[N]) {
  for (size_t i = 0; i < N; ++i)
    if (!(a[i] == b[i])) return false;
  return true;
}

// Two new games in a row give the same record, except the fields a new game leaves alone, which
// keep what the first game left. The visit flag is not one of them: kept at 1 after Quit to
// Menu mid-visit it ends a visit that never began.
TEST_F(DirectorFrame, TwoNewGamesInARowDifferOnlyInTheFieldsANewGameLeavesAlone) {
  StartPlaying();
  StartGameIfRequested();
  const DirectorState first = Director();
  std::vector<Light>& lights = LightList();
  ASSERT_GT(lights.size(), 11u);
  const float dimmer11 = lights[11].dimmer;

  DirectorState& d = Director();
  int k = 0;
#define QM_SCRAMBLE(field, kept) Scramble(d.field, ++k);
  QM_DIRECTOR_FIELDS(QM_SCRAMBLE)
#undef QM_SCRAMBLE
  d.lineEchoQueue.assign(3, LineEcho{0.5f, 1.0f});
  // The locked room's light was dipped when the game ended: it gets its dimmer back.
  d.roomLightDipTimer = 0.4f;
  d.roomLightSavedDimmer = 0.875f;
  lights[11].dimmer = 0.1f;
  Pose() = PlayerPose{1, 2, 3, 4, 5};
  Clock() = GameClock{23.5f, 4};
  Input().notesPageToggle = 1;
  Input().notesHoldTimer = 2;
  Input().inspectPressed = 1;
  const DirectorState scrambled = Director();

  StartPlaying();
  StartGameIfRequested();
  const DirectorState& second = Director();
#define QM_CHECK(field, kept)                                                                   \
  EXPECT_TRUE(Same(second.field, (kept) ? scrambled.field : first.field))                       \
      << #field << ((kept) ? " should keep what the first game left" : " should be reset");
  QM_DIRECTOR_FIELDS(QM_CHECK)
#undef QM_CHECK
  EXPECT_EQ(second.lineEchoQueue.size(), 3u);
  EXPECT_EQ(second.visitWasActive, 0);
  EXPECT_EQ(lights[11].dimmer, 0.875f);
  EXPECT_EQ(Pose().x, cNewGamePose.x);
  EXPECT_EQ(Pose().z, cNewGamePose.z);
  EXPECT_EQ(Pose().yaw, cNewGamePose.yaw);
  EXPECT_EQ(Clock().hour, 20.5f);
  EXPECT_EQ(Clock().day, 1);
  EXPECT_EQ(Input().notesPageToggle, 0);
  EXPECT_EQ(Input().notesHoldTimer, 0);
  EXPECT_EQ(Input().inspectPressed, 0);

  // Back to a sound record for whatever runs next in this process.
  Director() = first;
  lights[11].dimmer = dimmer11;
}

// Quit to Menu in the middle of a visit, then New Game: no visit end is seen (no "NIGHT1 none"),
// so the bedroom knocking is not armed and door 1 is not held shut.
TEST_F(DirectorFrame, ANewGameAfterQuittingMidVisitSeesNoVisitEnd) {
  Pose() = PlayerPose{21.7f, 1.6f, cDoorZ, cPi / 2, 0};
  for (int i = 0; i < 10 && !IsConversationActive(); ++i) RunFrameAt(cFrame);
  ASSERT_TRUE(IsConversationActive());
  RunFrameAt(cFrame);
  ASSERT_EQ(Director().visitWasActive, 1);
  SetScreen(ScreenKind::Title);  // Quit to Menu
  RunFrameAt(cFrame);
  NewGame();
  for (int i = 0; i < 5; ++i) RunFrameAt(cFrame);
  EXPECT_TRUE(LinesStartingWith("NIGHT").empty()) << Joined(LinesStartingWith("NIGHT"));
  EXPECT_EQ(Director().bedroomKnockArmed, 0);
  EXPECT_EQ(Director().visitWasActive, 0);
}

// What a continued save decides about tonight: the door scene on night 1 only, the visit from the
// conversation played tonight or a want still open; without a save, night 1 as a new game but no
// opening caption.
TEST_F(DirectorFrame, ContinuingDecidesTonightsDoorSceneAndVisitFromTheFacts) {
  struct Fact {
    const char* key;
    const char* value;
  };
  struct Case {
    bool save;
    int32_t night;
    std::vector<Fact> facts;
    int32_t expectNight;
    uint8_t doorSceneDone, visitCame;
    const char* what;
  } cases[] = {
      {true, 1, {}, 1, 0, 0, "night 1, nothing happened yet"},
      {true, 1, {{"door.replied", "2"}}, 1, 1, 0, "night 1, he was answered at the door"},
      {true, 1, {{"survived", "1"}}, 1, 1, 0, "night 1, a break-in survived tonight"},
      {true, 1, {{"held.chain", "1"}}, 1, 1, 0, "night 1, the chain held tonight"},
      {true, 1, {{"survived", "2"}}, 1, 0, 0, "night 1, a survival of another night"},
      {true, 2, {{"survived", "2"}, {"door.replied", "1"}}, 2, 0, 0, "night 2 never marks the door scene"},
      {true, 2, {{"tonight", "first"}, {"conv.first", "2"}}, 2, 0, 1, "tonight's conversation was played"},
      {true, 3, {{"tonight", "first"}, {"conv.first", "2"}}, 3, 0, 0, "played on an earlier night"},
      {true, 3, {{"want", "blue_mug_1"}}, 3, 0, 1, "a want still open: he came"},
      {false, 0, {}, 1, 0, 0, "no save: night 1 as a new game"},
  };
  for (const Case& c : cases) {
    RemoveSave();
    if (c.save) {
      ResetFacts();
      SetFactInt("night", c.night);
      for (const Fact& f : c.facts) SetFact(f.key, f.value);
      ASSERT_TRUE(WriteSaveFile()) << c.what;
    }
    RequestContinue();
    StartGameIfRequested();
    const DirectorState& d = Director();
    EXPECT_EQ(d.night, c.expectNight) << c.what;
    EXPECT_EQ(d.doorSceneDoneTonight, c.doorSceneDone) << c.what;
    EXPECT_EQ(d.visitCameTonight, c.visitCame) << c.what;
    EXPECT_EQ(d.captionTimer, 0.0f) << c.what << ": the continue request decides the caption";
    EXPECT_EQ(d.hintTimer, 9.0f) << c.what;
  }
  StartPlaying();
  StartGameIfRequested();
  EXPECT_EQ(Director().captionTimer, 6.5f) << "a new game shows the opening caption";
}

// Props given away on earlier nights stay out of the house: per given name exactly one, the one
// recorded as donated while that record still names a prop of that mesh, else the last of them.
TEST_F(DirectorFrame, ContinuingParksOneGivenPropPerNameByItsOwner) {
  const int32_t count = DynamicPropCount();
  auto mesh = [](int32_t i) { return GetInstance(DynamicPropInstance(i))->mesh; };
  // A mesh that two or more props share, and one held by a single prop.
  std::string twin, single;
  std::vector<int32_t> twins;
  for (int32_t i = 0; i < count && twin.empty(); ++i)
    for (int32_t j = i + 1; j < count; ++j)
      if (mesh(j) == mesh(i)) {
        twin = mesh(i);
        break;
      }
  for (int32_t i = 0; i < count; ++i) {
    if (mesh(i) == twin) twins.push_back(i);
    int same = 0;
    for (int32_t j = 0; j < count; ++j) same += mesh(j) == mesh(i) ? 1 : 0;
    if (single.empty() && same == 1) single = mesh(i);
  }
  ASSERT_GE(twins.size(), 2u) << "the house has no two props of one mesh";
  ASSERT_FALSE(single.empty());
  const int32_t firstTwin = twins.front(), lastTwin = twins.back();
  int32_t other = 0;
  while (mesh(other) == twin) ++other;
  int32_t singleIndex = 0;
  while (mesh(singleIndex) != single) ++singleIndex;

  struct Case {
    const char* gave;
    int32_t donated;  // -2: no record
    std::vector<int32_t> parked;
    const char* what;
  } cases[] = {
      {"1", firstTwin, {firstTwin}, "the donated one, though it is not the last"},
      {"1", -2, {lastTwin}, "no record: the last of that name"},
      {"1", other, {lastTwin}, "a record naming a prop of another mesh"},
      {"1", count + 5, {lastTwin}, "a record past the end"},
      {"1", -1, {lastTwin}, "a negative record"},
      {"0", firstTwin, {}, "not given"},
  };
  for (const Case& c : cases) {
    RemoveSave();
    ResetFacts();
    SetFactInt("night", 2);
    SetFact("gave." + twin, c.gave);
    if (c.donated != -2) SetFactInt("donated." + twin, c.donated);
    SetFactInt("gave." + single, 1);
    ASSERT_TRUE(WriteSaveFile());
    ParkProp(other);  // left over from the game before: the continue puts every prop back first
    RequestContinue();
    StartGameIfRequested();
    for (int32_t i = 0; i < count; ++i) {
      bool expect = i == singleIndex;
      for (int32_t p : c.parked) expect = expect || p == i;
      EXPECT_EQ(IsPropParked(i), expect) << c.what << ": prop " << i << " " << mesh(i);
    }
  }
  StartPlaying();
  StartGameIfRequested();
  for (int32_t i = 0; i < count; ++i) EXPECT_FALSE(IsPropParked(i)) << "a new game brings every prop back";
}

// ---- The visit trigger at the front door --------------------------------------------------

// Inside the flat, within 1.6 m of the door point and facing the door, once a night.
TEST_F(DirectorFrame, TheVisitStartsInsideNearAndFacingTheDoor) {
  auto at = [](float dist, float bearing, float yaw) {
    // bearing: direction from the door point, 0 straight into the flat (−x).
    return PlayerPose{cDoorX - dist * std::cos(bearing), 1.6f, cDoorZ + dist * std::sin(bearing), yaw, 0};
  };
  struct Case {
    PlayerPose pose;
    bool starts;
    const char* what;
  } cases[] = {
      {at(1.5f, 0, cPi / 2), true, "1.5 m in, facing the door"},
      {at(1.5f, 0.7f, cPi / 2), true, "1.5 m at an angle"},
      {at(1.59f, 0, cPi / 2), true, "just inside 1.6 m"},
      {at(1.61f, 0, cPi / 2), false, "just outside 1.6 m"},
      {at(2.5f, 0, cPi / 2), false, "2.5 m"},
      {{cDoorX - 0.1f, 1.6f, cDoorZ, cPi / 2, 0}, true, "a step inside the door line"},
      {{cDoorX - 0.08f, 1.6f, cDoorZ + 0.5f, cPi / 2, 0}, false, "on the door line"},
      {{cDoorX + 0.5f, 1.6f, cDoorZ, cPi / 2, 0}, false, "beyond the door"},
      {at(1.2f, 0, 0.66f), true, "turned 0.91 rad off: sin 0.61 still faces it"},
      {at(1.2f, 0, 0.62f), false, "sin 0.58: not facing"},
      {at(1.2f, 0, 0), false, "looking along the hall"},
      {at(1.2f, 0, -cPi / 2), false, "back to the door"},
      {at(1.2f, 0, cPi / 2 + 2 * cPi), true, "a yaw a turn further round"},
  };
  for (const Case& c : cases) {
    ResetConversationState();
    DirectorState& d = Director();
    d.visitCameTonight = 0;
    d.doorTriggerLatch = 0;
    d.doorSceneTimer = -1;
    d.doorSceneBlend = 0;
    Pose() = c.pose;
    FrontDoorPhase(cFrame, true);
    EXPECT_EQ(d.visitCameTonight, c.starts ? 1 : 0) << c.what;
    EXPECT_EQ(d.doorTriggerLatch, c.starts ? 1 : 0) << c.what;
    EXPECT_EQ(d.doorSceneTimer >= 0, c.starts) << c.what;
    if (c.starts) {
      EXPECT_EQ(d.doorSceneReturnPose[0], c.pose.x) << c.what;
      EXPECT_EQ(d.doorSceneReturnPose[3], c.pose.yaw) << c.what;
      EXPECT_TRUE(IsConversationActive()) << c.what << ": night 1's visit begins";
    }
  }
}

// Nothing is triggered while the game is not played, during a break-in or a door scene; the
// door-scene timer still runs, and ends with the conversation.
TEST_F(DirectorFrame, TheTriggersAreSkippedDuringABreakInOrADoorSceneButItsTimerRuns) {
  const PlayerPose near{21.7f, 1.6f, cDoorZ, cPi / 2, 0};
  struct Case {
    bool playing;
    float breach, sceneTimer, sceneBlend;
    const char* what;
  } cases[] = {
      {false, -1, -1, 0, "under the menus"},
      {true, 0.5f, -1, 0, "a break-in runs"},
      {true, -1, -1, 0.3f, "the camera is still blending out of a door scene"},
      {true, -1, 0.25f, 0, "already in the door scene"},
  };
  for (const Case& c : cases) {
    ResetConversationState();
    DirectorState& d = Director();
    d.visitCameTonight = 0;
    d.doorTriggerLatch = 0;
    d.breachTimer = c.breach;
    d.doorSceneTimer = c.sceneTimer;
    d.doorSceneBlend = c.sceneBlend;
    ConversationStateInternal().active = c.sceneTimer >= 0;  // a visit running in that scene
    Pose() = near;
    FrontDoorPhase(cFrame, c.playing);
    EXPECT_EQ(d.visitCameTonight, 0) << c.what;
    if (c.sceneTimer >= 0) {
      EXPECT_NEAR(d.doorSceneTimer, c.sceneTimer + cFrame, 1e-6f) << c.what;
    }
  }
  DirectorState& d = Director();
  d.breachTimer = -1;
  // The conversation ended: the scene ends; one that never blended in takes the figure away.
  ConversationStateInternal().active = false;
  PlaceCreatureAtFrontDoor();
  d.doorSceneTimer = 0.4f;
  d.doorSceneBlend = 0;
  d.focalLength = 150;
  FrontDoorPhase(cFrame, true);
  EXPECT_EQ(d.doorSceneTimer, -1);
  EXPECT_FALSE(IsCreatureActive());
  EXPECT_EQ(d.focalLength, 171);
}

// The trigger fires once per approach: stepping back inside 3 m keeps the latch; only leaving
// the 3 m zone clears it. The visit flag alone blocks a second visit in the same night.
TEST_F(DirectorFrame, TheTriggerLatchIsClearedOnlyBeyondThreeMetres) {
  DirectorState& d = Director();
  auto standAt = [&](float dist) {
    Pose() = PlayerPose{cDoorX - dist, 1.6f, cDoorZ, cPi / 2, 0};
    FrontDoorPhase(cFrame, true);
  };
  auto visitOver = [&] {  // the visit ends and its scene with it
    ResetConversationState();
    FrontDoorPhase(cFrame, true);
    d.doorSceneBlend = 0;
  };
  standAt(1.5f);
  ASSERT_EQ(d.visitCameTonight, 1);
  visitOver();
  d.visitCameTonight = 0;  // as on a new night: only the latch stands in the way now
  struct Step {
    float dist;
    uint8_t latch, visit;
    const char* what;
  } steps[] = {
      {2.5f, 1, 0, "back to 2.5 m: the latch stays"},
      {1.5f, 1, 0, "and in again: no second visit"},
      {2.99f, 1, 0, "just inside 3 m"},
      {3.01f, 0, 0, "beyond 3 m: the latch clears"},
      {1.5f, 1, 1, "a new approach starts the visit"},
  };
  for (const Step& s : steps) {
    standAt(s.dist);
    EXPECT_EQ(d.doorTriggerLatch, s.latch) << s.what;
    EXPECT_EQ(d.visitCameTonight, s.visit) << s.what;
  }
  visitOver();
  standAt(3.5f);
  standAt(1.5f);
  EXPECT_EQ(d.doorSceneTimer, -1) << "the visit came tonight: no second one";
}

// ---- Visit outcomes -----------------------------------------------------------------------

// Each outcome is logged once as "NIGHT%d %s" and sets its sequence going; the knocking inside
// the bedroom is armed after the first night's visit unless something else follows it.
TEST_F(DirectorFrame, EachVisitOutcomeIsLoggedOnceAndStartsWhatFollowsIt) {
  struct Case {
    const char* outcome;
    int32_t night;
    float breach, trueEnding, card;  // >= 0: running afterwards
    int32_t variant;
    bool armed;
  } cases[] = {
      {"done", 1, -1, -1, -1, 0, true},
      {"refused", 1, -1, -1, -1, 0, true},
      {"cold", 1, -1, -1, -1, 0, true},
      {"rewind", 1, -1, -1, -1, 0, true},
      {"promised", 1, -1, -1, -1, 0, true},
      {"none", 1, -1, -1, -1, 0, true},
      {"done", 2, -1, -1, -1, 0, false},
      {"breach", 1, 0, -1, -1, 0, false},
      {"breach", 3, 0, -1, -1, 0, false},
      {"ending:confession", 4, -1, -1, 0, 1, false},
      {"ending:coming_in", 4, -1, -1, 0, 2, false},
      {"ending:gone", 4, -1, -1, 0, 3, false},
      {"ending:gone", 1, -1, -1, 0, 3, true},
      {"ending:true", 4, -1, 0, -1, 0, false},
      {"ending:true", 1, -1, 0, -1, 0, false},
  };
  for (const Case& c : cases) {
    NewGame();
    Log().clear();
    DirectorState& d = Director();
    d.night = c.night;
    d.knockForce = 1.6f;
    d.doorSceneTimer = 0.3f;
    d.inspectedClue = 2;
    d.grabbedDoor = 1;
    d.crossingTimer = 0.5f;
    d.chainHeld = 1;
    d.hiddenTime = 4;
    d.breachFlags[2] = 1;
    std::vector<Door>& doors = DoorList();
    ASSERT_GE(doors.size(), 2u);
    doors[1].angle = doors[1].closedYaw + 0.8f;
    doors[1].speed = 1.5f;
    EndVisit(c.outcome);
    OutcomePhase(0, true);  // no time passes: the timers show where they were set
    OutcomePhase(0, true);  // and the end is seen only once
    const std::string line = "NIGHT" + std::to_string(c.night) + " " + c.outcome;
    EXPECT_EQ(Count(line), 1) << line;
    EXPECT_EQ(LinesStartingWith("NIGHT").size(), 1u) << line;
    EXPECT_EQ(d.knockForce, 1.0f) << line;
    EXPECT_EQ(d.breachTimer, c.breach) << line;
    EXPECT_EQ(d.trueEndingTimer, c.trueEnding) << line;
    EXPECT_EQ(d.endingCardTimer, c.card) << line;
    EXPECT_EQ(d.endingVariant, c.variant) << line;
    EXPECT_EQ(d.bedroomKnockArmed, c.armed ? 1 : 0) << line;
    EXPECT_EQ(doors[1].angle == doors[1].closedYaw && doors[1].speed == 0, c.armed) << line << ": door 1 held";
    const bool breach = c.breach >= 0;
    EXPECT_EQ(Count("BREACH chain"), breach ? 1 : 0) << line;
    if (breach) {
      EXPECT_EQ(d.doorSceneTimer, -1) << line;
      EXPECT_EQ(d.inspectedClue, -1) << line;
      EXPECT_EQ(d.grabbedDoor, -1) << line;
      EXPECT_EQ(d.crossingTimer, -1) << line;
      EXPECT_EQ(d.caughtTimer, -1) << line;
      EXPECT_EQ(d.braceTimer, -1) << line;
      EXPECT_EQ(d.noiseHeardAt, -99) << line;
      EXPECT_EQ(d.chainHeld, 0) << line;
      EXPECT_EQ(d.hiddenTime, 0) << line;
      EXPECT_EQ(d.breachFlags[2], 0) << line;
    } else {
      EXPECT_EQ(d.chainHeld, 1) << line;
    }
  }
  NewGame();
}

// The bedroom knocking counts the fact "door.echo", clamped to 0..4, and is not armed when a case
// return is pending or tonight's door scene already happened.
TEST_F(DirectorFrame, TheBedroomKnockingIsArmedWithDoorEchoKnocksClamped) {
  struct Case {
    const char* echo;
    bool caseReturn, doorSceneDone;
    bool armed;
    int32_t knocks;
  } cases[] = {
      {nullptr, false, false, true, 0}, {"3", false, false, true, 3}, {"4", false, false, true, 4},
      {"7", false, false, true, 4},     {"-2", false, false, true, 0}, {"3", true, false, false, 0},
      {"3", false, true, false, 0},
  };
  for (const Case& c : cases) {
    NewGame();
    if (c.echo) SetFact("door.echo", c.echo);
    if (c.caseReturn) {
      SetFactInt("case.waiting", 1);
      SetFactInt("night", 1);
      ConversationStateInternal().conversation = &GetConversations().front();
      ASSERT_TRUE(IsCaseReturnPending());
    }
    Director().doorSceneDoneTonight = c.doorSceneDone ? 1 : 0;
    EndVisit("done");
    OutcomePhase(0, true);
    EXPECT_EQ(Director().bedroomKnockArmed, c.armed ? 1 : 0) << (c.echo ? c.echo : "none");
    EXPECT_EQ(Director().bedroomKnockCount, c.knocks) << (c.echo ? c.echo : "none");
  }
  NewGame();
}

// A break-in remembers where the player hid last time only when that break-in ended hidden at a
// stored x above 0, and only a place that is free counts.
TEST_F(DirectorFrame, ABreachRemembersTheLastHidingPlaceOnlyFromAStoredPlace) {
  struct Case {
    const char* hidden;
    const char* x;
    const char* z;
    bool remembered, valid;
  } cases[] = {
      {"1", "346", "1650", true, true},   // beside the bed, where the player hid
      {"1", "0", "1650", false, false},   // x must be above 0
      {"0", "346", "1650", false, false}, // not hidden
      {nullptr, nullptr, nullptr, false, false},
      {"1", "120", "1210", true, false},  // a place taken by the furniture
  };
  for (const Case& c : cases) {
    NewGame();
    if (c.hidden) SetFact("breach.hidden", c.hidden);
    if (c.x) SetFact("breach.x", c.x);
    if (c.z) SetFact("breach.z", c.z);
    EndVisit("breach");
    OutcomePhase(0, true);
    const DirectorState& d = Director();
    const std::string what = std::string(c.x ? c.x : "-") + " " + (c.z ? c.z : "-");
    if (c.remembered) {
      EXPECT_NEAR(d.previousHidingPlace[0], std::atoi(c.x) * 0.01f, 1e-5f) << what;
      EXPECT_EQ(d.previousHidingPlace[1], 1.45f) << what;
      EXPECT_NEAR(d.previousHidingPlace[2], std::atoi(c.z) * 0.01f, 1e-5f) << what;
    } else {
      EXPECT_EQ(d.previousHidingPlace[0], 0) << what;
    }
    EXPECT_EQ(d.previousHidingPlaceValid, c.valid ? 1 : 0) << what;
    if (c.remembered) {
      EXPECT_EQ(IsBlocked(d.previousHidingPlace[0], d.previousHidingPlace[2], 0), !c.valid) << what;
    }
  }
  NewGame();
}

}  // namespace

namespace {

using namespace headless;

// The "breach" outcome sets the break-in's clock at 0; it stands while the camera comes back
// from the door and then runs, the first blow on the door landing at 0.38 s of it.
TEST_F(DirectorFrame, ABreachStartsTheBreakInClockOnceTheCameraIsBackFromTheDoor) {
  Pose() = PlayerPose{22.0f, 1.6f, cDoorZ, cPi / 2, 0};
  for (int i = 0; i < 120; ++i) RunFrameAt(cFrame);  // the visit, the camera blended in
  ASSERT_TRUE(IsConversationActive());
  DirectorState& d = Director();
  ASSERT_GT(d.doorSceneBlend, 0);
  ConversationState& c = ConversationStateInternal();
  c.active = false;
  c.outcome = "breach";
  RunFrameAt(cFrame);
  ASSERT_EQ(CountLines("NIGHT1 breach"), 1);
  EXPECT_EQ(d.breachTimer, 0);
  int cinematicFrames = 0;
  while (d.doorSceneBlend > 0 && cinematicFrames < 600) {
    RunFrameAt(cFrame);
    ++cinematicFrames;
    ASSERT_EQ(d.breachTimer, 0) << "the clock waits for the camera, frame " << cinematicFrames;
  }
  EXPECT_GT(cinematicFrames, 0);
  int frames = 0;
  d.shakeTimer = 9;
  while (d.shakeTimer > 0.5f && frames < 120) {
    RunFrameAt(cFrame);
    ++frames;
  }
  EXPECT_GE(d.breachTimer, 0.38f);
  EXPECT_LT(d.breachTimer, 0.38f + cFrame + 1e-4f);
  EXPECT_FLOAT_EQ(d.shakeAmplitude, 1.24f) << "the first forcing blow";
}

}  // namespace

namespace {

using namespace headless;

// Under the menus the game stands still: what is typed is dropped every frame, and the look, the
// wheel, the use latches and a dragged door are let go; back in play nothing of it arrives.
TEST_F(DirectorFrame, UnderTheMenusTypingAndLookingAreDropped) {
  Pose() = PlayerPose{22.0f, 1.6f, cDoorZ, cPi / 2, 0};
  for (int i = 0; i < 3000 && !IsAwaitingReply(); ++i) RunFrameAt(cFrame);
  ASSERT_TRUE(IsAwaitingReply());
  struct Case {
    ScreenKind over;  // Playing: no menu
    bool dropped;
  } cases[] = {{ScreenKind::Pause, true}, {ScreenKind::Options, true}, {ScreenKind::Playing, false}};
  for (const Case& c : cases) {
    SetScreen(ScreenKind::Playing);
    if (c.over != ScreenKind::Playing) PushScreen(c.over, 0, 0);
    ConversationStateInternal().editLine.clear();
    const float hour = Clock().hour;
    for (char ch : std::string("hello")) OnTextChar(static_cast<uint8_t>(ch));
    InputState& in = Input();
    in.wheelSteps = 2;
    in.rightClicked = 1;
    Director().grabbedDoor = 1;
    RunFrameAt(cFrame);
    EXPECT_TRUE(TypedText().empty());
    EXPECT_TRUE(FrameTypedText().empty());
    EXPECT_EQ(in.wheelSteps, 0);
    EXPECT_EQ(in.rightClicked, 0);
    if (c.dropped) {
      EXPECT_EQ(Director().grabbedDoor, -1);
      EXPECT_EQ(Director().hudActive, 0);
      EXPECT_EQ(Clock().hour, hour) << "no game time under the menus";
      SetScreen(ScreenKind::Playing);
      RunFrameAt(cFrame);
      EXPECT_EQ(ConversationStateInternal().editLine, "") << "typed under the menus, not in play";
    } else {
      EXPECT_EQ(ConversationStateInternal().editLine, "hello");
      EXPECT_EQ(Director().hudActive, 0) << "the door scene is a cinematic frame";
    }
  }
}

// The title shows what the save holds when it comes up, and the in-game menu when it opens; the
// save is not looked at again while either stays up.
TEST_F(DirectorFrame, TheSaveStatusIsReadWhenTheTitleOrTheGameMenuComesUp) {
  auto saveNight = [](int32_t night) {
    ResetFacts();
    SetFactInt("night", night);
    ASSERT_TRUE(WriteSaveFile());
  };
  saveNight(3);
  SetScreen(ScreenKind::Title);  // Quit to Menu
  RunFrameAt(cFrame);
  EXPECT_EQ(Menus().savedNight, 3);
  EXPECT_TRUE(Menus().continueOffered);
  saveNight(5);
  for (int i = 0; i < 3; ++i) RunFrameAt(cFrame);
  EXPECT_EQ(Menus().savedNight, 3) << "the title stayed up";
  NewGame();
  RunFrameAt(cFrame);
  OnKey(cVkEscape, true, false);  // the in-game menu opens
  RunFrameAt(cFrame);
  OnKey(cVkEscape, false, false);
  ASSERT_TRUE(IsGameMenuOpen());
  EXPECT_EQ(Menus().savedNight, 5);
  saveNight(6);
  RunFrameAt(cFrame);
  EXPECT_EQ(Menus().savedNight, 5) << "the menu stayed open";
  RemoveSave();
  SetScreen(ScreenKind::Title);
  RunFrameAt(cFrame);
  EXPECT_EQ(Menus().savedNight, 0);
  EXPECT_FALSE(Menus().continueOffered);
}

TEST_F(DirectorFrame, AFailedSaveReachesTheMenusUntilASaveGoesThrough) {
  auto openPause = [] {
    OnKey(cVkEscape, true, false);
    RunFrameAt(cFrame);
    OnKey(cVkEscape, false, false);
    ASSERT_TRUE(IsGameMenuOpen());
  };
  SetFactInt("night", 2);
  ASSERT_TRUE(WriteSaveFile());
  // A save path inside the save file itself: a folder that cannot be.
  const std::string inside = SavePath() + "/save.ini";
  plat::SetEnv("TALKSAVE", inside.c_str());
  EXPECT_FALSE(WriteSaveFile());
  openPause();
  EXPECT_TRUE(Menus().saveFailed);
  SetScreen(ScreenKind::Title);  // Quit to Menu
  RunFrameAt(cFrame);
  EXPECT_TRUE(Menus().saveFailed) << "the title says so too";

  plat::SetEnv("TALKSAVE", SavePath().c_str());
  NewGame();
  RunFrameAt(cFrame);
  ASSERT_TRUE(WriteSaveFile());
  openPause();
  EXPECT_FALSE(Menus().saveFailed);
  EXPECT_EQ(Menus().savedNight, 1);
}

}  // namespace

namespace {

using namespace headless;

constexpr PlayerPose cBesideTheBed{2.8f, 1.6f, 16.5f, -cPi / 2, 0};  // facing it

void PressE() {
  OnKey('E', true, false);
  RunFrameAt(cFrame);
  OnKey('E', false, false);
}

// E at the bed sleeps once the night allows it: on night 1 only after the visitor came, on later
// nights always; never during a break-in or a cinematic frame.
TEST_F(DirectorFrame, TheBedTakesEOnlyWhenTheNightAllowsSleep) {
  struct Case {
    int32_t night;
    uint8_t visitCame;
    float breach, endingCard;
    bool sleeps;
    const char* what;
  } cases[] = {
      {1, 0, -1, -1, false, "night 1 before he came"}, {1, 1, -1, -1, true, "night 1 after the visit"},
      {2, 0, -1, -1, true, "night 2 before he came"},  {3, 1, -1, -1, true, "night 3"},
      {2, 1, 0.5f, -1, false, "during a break-in"},    {2, 1, -1, 3.0f, false, "under an ending card"},
  };
  for (const Case& c : cases) {
    NewGame();
    DirectorState& d = Director();
    d.night = c.night;
    d.visitCameTonight = c.visitCame;
    d.breachTimer = c.breach;
    d.endingCardTimer = c.endingCard;
    Pose() = cBesideTheBed;
    RunFrameAt(cFrame);
    PressE();
    EXPECT_EQ(d.sleepTimer >= 0, c.sleeps) << c.what;
    EXPECT_EQ(Input().usePressed, 0) << c.what;
  }
  NewGame();
}

// Sleep fades out, and at 3 s, in the dark, the next night begins: the story's night and its
// save, the clock, the bedside, every door shut, and the night's own state cleared, the bedroom
// knocking with it (left armed it would hold door 1 shut on every later night).
TEST_F(DirectorFrame, SleepBeginsTheNextNightInTheDark) {
  DirectorState& d = Director();
  d.visitCameTonight = 1;
  Pose() = cBesideTheBed;
  RunFrameAt(cFrame);
  // What the evening left behind.
  d.teaWindow = 3;
  d.spoonTapWindow = 0.5f;
  d.cupReplyTimer = 1;
  d.bedroomKnockArmed = 1;
  d.bedroomKnockTimer = 2;
  d.bedroomKnockCount = 3;
  d.bedroomKnocksPlayed = 2;
  d.bedroomAnswered = 1;
  d.roomRingTimer = 1;
  d.breachAftermath = 2;
  d.firstKnockDone = 1;
  d.knockCaptionTimer = 2;
  d.knockStage = 3;
  d.lightWentOut = 1;
  d.rattleNight = 1;
  Clock().hour = 22.25f;
  std::vector<Door>& doors = DoorList();
  for (Door& door : doors) door.angle = door.closedYaw + 0.6f, door.speed = 0.5f, door.drive = 1;
  PressE();
  ASSERT_GE(d.sleepTimer, 0);
  float t = d.sleepTimer;
  while (d.night == 1 && t < 3.5f) {
    EXPECT_EQ(d.hudActive, 0);
    RunFrameAt(cFrame);
    t += cFrame;
  }
  ASSERT_EQ(d.night, 2);
  EXPECT_NEAR(d.sleepTimer, 3.0f, cFrame + 1e-4f);
  EXPECT_EQ(d.screenFade, std::min((d.sleepTimer - 3.0f) / 1.5f, 1.0f)) << "the screen is dark as the night changes";
  EXPECT_LT(d.screenFade, 0.02f);
  EXPECT_EQ(Clock().day, 2);
  EXPECT_NEAR(Clock().hour, 20.5f, 1e-3f);
  EXPECT_EQ(Pose().x, cNewGamePose.x);
  EXPECT_EQ(Pose().z, cNewGamePose.z);
  EXPECT_EQ(Pose().yaw, cNewGamePose.yaw);
  EXPECT_EQ(d.visitCameTonight, 0);
  EXPECT_EQ(d.teaWindow, 0);
  EXPECT_EQ(d.spoonTapWindow, -1);
  EXPECT_EQ(d.cupReplyTimer, -1);
  EXPECT_EQ(d.bedroomKnockArmed, 0);
  EXPECT_EQ(d.bedroomKnockTimer, -1);
  EXPECT_EQ(d.bedroomKnockCount, 0);
  EXPECT_EQ(d.bedroomKnocksPlayed, 0);
  EXPECT_EQ(d.bedroomAnswered, 0);
  EXPECT_EQ(d.roomRingTimer, -1);
  EXPECT_EQ(d.breachAftermath, 0);
  EXPECT_EQ(d.firstKnockDone, 0);
  EXPECT_EQ(d.knockCaptionTimer, 0);
  EXPECT_EQ(d.knockStage, 0);
  EXPECT_EQ(d.lightWentOut, 0);
  EXPECT_EQ(d.lightOutClock, -1);
  EXPECT_FALSE(IsCreatureActive());
  for (size_t i = 0; i < doors.size(); ++i) {
    EXPECT_EQ(doors[i].angle, doors[i].closedYaw) << "door " << i;
    EXPECT_EQ(doors[i].drive, 0) << "door " << i;
  }
  std::string save;
  ASSERT_TRUE(plat::ReadWholeFile(SavePath(), &save));
  EXPECT_NE(save.find("\nnight=2\n"), std::string::npos) << save;
  // The fade back in over 1.5 s, then sleep is over.
  while (d.sleepTimer >= 0 && t < 6) {
    RunFrameAt(cFrame);
    t += cFrame;
  }
  EXPECT_NEAR(t, 4.5f, 2 * cFrame);
  EXPECT_EQ(d.screenFade, 1);
  EXPECT_EQ(d.night, 2) << "one night a sleep";
}

// Holding Tab while he waits freezes the conversation's clock; what is typed still reaches it.
TEST_F(DirectorFrame, TabHeldWhileHeWaitsFreezesTheConversationButNotTheTyping) {
  Pose() = PlayerPose{22.0f, 1.6f, cDoorZ, cPi / 2, 0};
  for (int i = 0; i < 3000 && !IsAwaitingReply(); ++i) RunFrameAt(cFrame);
  ASSERT_TRUE(IsAwaitingReply());
  const ConversationState& c = GetConversationState();
  OnKey(cVkTab, true, false);
  const float frozen = c.clock;
  for (char ch : std::string("hi")) OnTextChar(static_cast<uint8_t>(ch));
  RunFrameAt(cFrame);
  RunFrameAt(cFrame);
  EXPECT_EQ(c.clock, frozen);
  EXPECT_EQ(c.editLine, "hi");
  OnKey(cVkTab, false, false);
  RunFrameAt(cFrame);
  EXPECT_NEAR(c.clock, frozen + cFrame, 1e-5f);
}

}  // namespace

namespace {

using namespace headless;

// The menus' latches are theirs for one frame only: consumed or not, they are cleared after the
// menus ran, so a press never acts twice; a focus loss reaches them as the pause request.
TEST_F(DirectorFrame, TheMenuLatchesLastOneFrameAndAFocusLossPauses) {
  struct Case {
    uint8_t InputState::*latch;
    const char* name;
  } cases[] = {
      {&InputState::menuUp, "up"},       {&InputState::menuDown, "down"},     {&InputState::menuLeft, "left"},
      {&InputState::menuRight, "right"}, {&InputState::menuBack, "back"},     {&InputState::menuQ, "Q"},
      {&InputState::menuE, "E"},         {&InputState::anyPressed, "any key"}, {&InputState::pointerMoved, "pointer"},
      {&InputState::menuRightClicked, "right click"}, {&InputState::leftClicked, "left click"},
  };
  for (const Case& c : cases) {
    SetScreen(ScreenKind::Playing);
    Input().*c.latch = 1;
    RunFrameAt(cFrame);
    EXPECT_EQ(Input().*c.latch, 0) << c.name;
    EXPECT_TRUE(IsPlaying()) << c.name << " does nothing in play";
  }
  Input().focusLost = 1;
  RunFrameAt(cFrame);
  EXPECT_EQ(Input().focusLost, 0);
  EXPECT_TRUE(IsGameMenuOpen()) << "losing the focus pauses the game";
  // Escape on the pause menu closes it, once: the latch does not carry to the next frame.
  Input().menuEscape = 1;
  RunFrameAt(cFrame);
  EXPECT_TRUE(IsPlaying());
  RunFrameAt(cFrame);
  EXPECT_TRUE(IsPlaying()) << "the same Escape opened the menu again";
}

}  // namespace
