// The household's scripted interactions frame by frame, with the recording stand-in in place of the
// sound layer and the settings: the mug and its answer from the locked room, the tape, the bedside
// ring, and the locked room's rattle with its dimmed light. Doors and lights are laid out by hand;
// the flat itself is not built.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_internal.h"
#include "interact/interact.h"
#include "platform/log.h"
#include "platform/platform.h"
#include "recording_standin.h"
#include "story/story.h"
#include "talk/talk.h"
#include "world/world.h"

namespace {

constexpr float cFrame = 1.0f / 60.0f;
constexpr float cPi = 3.14159265f;

// Log lines caught while a case runs. Echo builds a string from each, so the text outlives the
// pointer it was handed.
std::vector<std::string> gLog;
void Echo(const char* line) { gLog.emplace_back(line); }

// The household code keeps its state in globals, so SetUp puts back each one these cases touch.
// Several cases call SetUp again by hand between table rows, with no TearDown in between, so it
// must not rely on a clean start.
class HouseholdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side from sharing a save file.
    save_ = std::filesystem::temp_directory_path() / ("qm_household_" + std::to_string(::getpid()) + ".ini");
    plat::SetEnv("TALKSAVE", save_.string().c_str());
    standin::Reset();
    ResetFacts();
    ResetConversationState();  // no visit left over from another case
    Director() = DirectorState{};
    Input() = InputState{};
    Pose() = PlayerPose{5.0f, 1.6f, 10.0f, 0, 0};
    DoorList().clear();
    // Twelve entries, because the rattle case reads and writes LightList()[11], the locked room's
    // light.
    LightList().assign(12, Light{});
    // Door 2, the locked room's: its hinge well away from everything else of the cases.
    for (int i = 0; i < 3; ++i) {
      Door door;
      door.instance = 1u << 30;  // no instance: only the record moves
      door.hingeX = 10.0f + static_cast<float>(i);
      door.hingeZ = 12.0f;
      // With all four angles equal, the rattle case can check that the door ends exactly at
      // closedYaw.
      door.closedYaw = door.minAngle = door.maxAngle = door.angle = 0.3f;
      DoorList().push_back(door);
    }
    gLog.clear();
    SetLogEcho(Echo);
  }
  void TearDown() override {
    SetLogEcho(nullptr);
    DoorList().clear();
    LightList().clear();
    for (const char* suffix : {"", ".tmp", ".bak"}) std::filesystem::remove(save_.string() + suffix);
  }
  static bool Logged(const std::string& line) {
    for (const std::string& l : gLog)
      if (l == line) return true;
    return false;
  }
  // Matching by prefix lets a case name just the arguments it cares about. A bare sound name
  // counts calls at any position or volume.
  static size_t CallsWith(const std::string& prefix) { return standin::CallsStartingWith(prefix).size(); }
  // One playing frame of the household's countdown step (nothing under the view ray).
  static void Countdown(float dt = cFrame) { RunHouseholdInteractions(dt, true, false, PickHit{}); }
  std::filesystem::path save_;
};

// ---- The mug ------------------------------------------------------------------------------------

TEST_F(HouseholdTest, FThreeTimesAtTheMugGivesATapTheReplyAndThenOneTapBack) {
  DirectorState& d = Director();
  MugInspected();  // the first look
  EXPECT_EQ(d.teaWindow, 6.0f);
  EXPECT_EQ(GetFactInt("tea.inspected", 0), 1);
  EXPECT_EQ(CallsWith("PlaySound china_set 0.480 0.900"), 1u);
  // Ten frames take about 0.17 s off the window, leaving some 5.83 s. The tap then has to set it
  // to 5.2, so that value can't be a mere leftover of the countdown.
  for (int i = 0; i < 10; ++i) Countdown();
  MugInspected();  // tap
  EXPECT_EQ(CallsWith("PlaySound china_spoon 0.610 1.040"), 1u);
  EXPECT_FLOAT_EQ(d.spoonTapWindow, 1.1f);
  EXPECT_FLOAT_EQ(d.teaWindow, 5.2f);
  // Half a second passes, which leaves about 0.6 s of the 1.1 s tap window.
  for (int i = 0; i < 30; ++i) Countdown();
  MugInspected();  // the second tap within 1.1 s starts the reply
  EXPECT_EQ(CallsWith("PlaySound china_spoon 0.610 0.930"), 1u);
  // The reply timer counts up from 0 while the reply runs, and -1 means that none is running.
  EXPECT_EQ(d.cupReplyTimer, 0);
  while (d.cupReplyTimer < 1.2f) Countdown();
  EXPECT_TRUE(Logged("CUP reply from locked room"));
  // The x of 11.5 is door 2's hinge at 12 less half a metre.
  EXPECT_EQ(CallsWith("PlaySoundAt ring_reply 11.500 1.380 12.000 1.1000 0.9200 7.0"), 1u) << "beside door 2";
  EXPECT_EQ(GetFactInt("tea.reply", 0), 1);
  // The timer has just passed 1.2 s here, and a press is ignored. The same press after 1.8 s is
  // taken as the one tap back.
  MugInspected();  // too early for the one tap back: nothing
  EXPECT_EQ(d.oneTapBack, 0);
  while (d.cupReplyTimer < 1.8f) Countdown();
  MugInspected();
  EXPECT_TRUE(Logged("CUP one tap back"));
  EXPECT_EQ(GetFactInt("tea.allclear", 0), 1);
  // The tap back sets the timer back from just over 1.8 to 1.75, and the loop below runs it on
  // from there until it goes negative.
  EXPECT_FLOAT_EQ(d.cupReplyTimer, 1.75f);
  while (d.cupReplyTimer >= 0) Countdown();
  EXPECT_EQ(CallsWith("PlaySoundAt step_tile_5"), 4u) << "walking away down the hall";
  EXPECT_EQ(CallsWith("PlaySoundAt step_tile_5 18.850 0.200 11.100 0.7800 0.9650 5.0"), 1u);
  EXPECT_EQ(d.teaWindow, 0);
  EXPECT_FALSE(std::filesystem::exists(save_)) << "no save before the visit came";
}

TEST_F(HouseholdTest, TheMugsWindowClosesWhenSomethingElseHappens) {
  struct Case {
    // A plain function pointer is enough, because the lambdas below capture nothing and reach the
    // state through Director().
    void (*interrupt)();
    const char* what;
  } cases[] = {
      {[] { Director().clueViewTimer = 3; }, "a clue is being read"},
      {[] { Director().breachTimer = 0; }, "the break-in"},
      {[] { Director().sleepTimer = 0; }, "sleep"},
  };
  for (const Case& c : cases) {
    SetUp();
    // Three presses with no frame between them stand for the first look, the tap and the second
    // tap, so the reply is running when the interruption comes.
    MugInspected();
    MugInspected();
    MugInspected();  // the reply runs
    c.interrupt();
    Countdown();
    EXPECT_EQ(Director().teaWindow, 0) << c.what;
    // A clue being read has to close the window, but what becomes of the reply is checked just for
    // the break-in and sleep.
    if (Director().clueViewTimer <= 0) {
      EXPECT_EQ(Director().cupReplyTimer, -1) << c.what;
    }
  }
  SetUp();
  MugInspected();
  SetFactInt("tea.told", 1);
  // A closed window makes the next press a first look again instead of a tap. With the visit
  // marked as come, that look also writes the save, unlike in the case above.
  Director().teaWindow = 0;
  Director().visitCameTonight = 1;
  MugInspected();  // a new first look, once he told of her tea
  EXPECT_EQ(CallsWith("QueueDelayedSound china_spoon 1.200 0.580 0.880"), 1u);
  EXPECT_TRUE(std::filesystem::exists(save_));
}

// ---- The tape -----------------------------------------------------------------------------------

TEST_F(HouseholdTest, TheScreenIsARectangleInThePlaneOfTheSet) {
  const float west = -cPi / 2;  // looking along -x, at the set on the lounge wall
  // The screen's middle is at x 0.61, y 1.29, z 3.19. From x 2.5 it is 1.89 m off, from 2.7 it is
  // 2.09 m and out of reach. From x 1.6 it is 0.99 m, so a yaw error of 0.2 lands about 0.20 m to
  // the side and still hits, while standing 0.26 m aside misses. A pitch of 0.24 lands about 0.24
  // m too high. A prop hit at 0.5 m blocks the view, one at 0.95 m does not.
  struct Case {
    PlayerPose pose;
    PickHit hit;
    bool aimed;
    const char* what;
  } cases[] = {
      {{1.6f, 1.29f, 3.19f, west, 0}, {}, true, "straight at its middle"},
      {{2.5f, 1.29f, 3.19f, west, 0}, {}, true, "1.89 m away"},
      {{2.7f, 1.29f, 3.19f, west, 0}, {}, false, "beyond 2 m"},
      {{1.6f, 1.29f, 3.19f + 0.26f, west, 0}, {}, false, "beside it"},
      {{1.6f, 1.29f, 3.19f, west, 0.24f}, {}, false, "above it"},
      {{1.6f, 1.29f, 3.19f, west + 0.2f, 0}, {}, true, "a little off its middle"},
      {{1.6f, 1.29f, 3.19f, cPi / 2, 0}, {}, false, "the back turned on it"},
      {{1.6f, 1.29f, 3.19f, west, 0}, {1, 0, 0.5f}, false, "a prop held up in front of it"},
      {{1.6f, 1.29f, 3.19f, west, 0}, {1, 0, 0.95f}, true, "a prop at the screen itself"},
      {{1.6f, 1.29f, 3.19f, west, 0}, {3, -1, 0.5f}, true, "furniture does not count"},
  };
  for (const Case& c : cases) EXPECT_EQ(TelevisionAimed(c.pose, c.hit), c.aimed) << c.what;
}

TEST_F(HouseholdTest, TheTapeRingsOnceOrTwiceAndIsRecordedOnlyWhileWatched) {
  struct Case {
    bool platform, lookAway;
    size_t rings;
    int32_t recorded;
    const char* what;
  } cases[] = {
      {false, false, 1, 0, "before the platform was mentioned: one ring"},
      {true, false, 2, 1, "after it: a second ring, recorded while watching"},
      {true, true, 2, 0, "looking away at the second ring: not recorded"},
  };
  for (const Case& c : cases) {
    SetUp();
    // Clue 1 unlocks the tape. Without it the same key press just shows a hint, as the next case
    // checks.
    MarkClueFound(1);
    SetFactInt("case.platform", c.platform ? 1 : 0);
    Pose() = PlayerPose{1.6f, 1.29f, 3.19f, -cPi / 2, 0};
    // The first step, without a key press, has to offer the prompt. The second one starts the
    // tape.
    TelevisionStep(cFrame, true, true, PickHit{});
    EXPECT_EQ(Prompt().text, "F   Play VHS") << c.what;
    Input().inspectPressed = 1;
    TelevisionStep(cFrame, true, true, PickHit{});
    // The press is cleared by hand so that the steps in the loop below don't see it again.
    Input().inspectPressed = 0;
    EXPECT_EQ(Prompt().text, "") << "the prompt goes while it plays";
    EXPECT_EQ(Director().crosshairState, -1);
    EXPECT_EQ(CallsWith("PlaySoundAt receiver_lift 0.610 1.290 3.190 0.5200 0.7500 2.0"), 1u);
    // Whether there will be a second ring is settled when the tape starts, from the case.platform
    // fact.
    EXPECT_EQ(Director().tapeSecondRing, c.platform ? 1 : 0);
    while (Director().tapeTimer >= 0) {
      // He turns away after 4 s and stays turned, so the second ring still sounds but is not
      // recorded.
      if (c.lookAway && Director().tapeTimer > 4) Pose().yaw = 0;
      TelevisionStep(cFrame, true, true, PickHit{});
    }
    EXPECT_EQ(CallsWith("PlaySoundAt ring_reply"), c.rings) << c.what;
    EXPECT_EQ(GetFactInt("case.tape", 0), c.recorded) << c.what;
  }
}

TEST_F(HouseholdTest, TheTapeStopsWhenTheStepCannotRunButWaitsUnderAMenu) {
  MarkClueFound(1);
  Pose() = PlayerPose{1.6f, 1.29f, 3.19f, -cPi / 2, 0};
  Director().tapeTimer = 1.0f;
  // The second argument is false under a menu, and that alone must hold the timer, even though the
  // third says the step cannot run. Further down, the third is false during play, and the tape
  // stops.
  TelevisionStep(0, false, false, PickHit{});
  EXPECT_EQ(Director().tapeTimer, 1.0f) << "paused";
  Pose().yaw = 0;
  TelevisionStep(cFrame, true, true, PickHit{});
  EXPECT_GT(Director().tapeTimer, 1.0f) << "looking away does not stop it";
  TelevisionStep(cFrame, true, false, PickHit{});
  EXPECT_EQ(Director().tapeTimer, -1) << "picking something up does";

  // A fresh start drops the clue found above, so this press meets the set without its tape.
  SetUp();
  Pose() = PlayerPose{1.6f, 1.29f, 3.19f, -cPi / 2, 0};
  Input().inspectPressed = 1;
  TelevisionStep(cFrame, true, true, PickHit{});
  EXPECT_EQ(Prompt().text, "Inspect the tape beside the set.");
  EXPECT_EQ(Director().tapeTimer, -1) << "no tape without its clue";
}

// ---- The bedside telephone ----------------------------------------------------------------------

TEST_F(HouseholdTest, TheBedsideRingComesOnceAfterTheTelephoneClueUnlessHeIsTalking) {
  DirectorState& d = Director();
  d.bedsideRingPending = 1;
  d.clueViewTimer = 6;
  float t = 0;
  while (d.bedsideRingPending) {
    // Countdown runs just the household step, so the clue timer has to be lowered here. The ring
    // is due when it falls to 4.65, which is 1.35 s after the start at 6.
    d.clueViewTimer -= cFrame;  // the HUD countdown runs first
    Countdown();
    t += cFrame;
  }
  EXPECT_NEAR(t, 6 - 4.65f, cFrame);
  EXPECT_EQ(CallsWith("PlaySoundAt ring_reply 0.040 1.240 18.840 0.5400 0.9100 2.5"), 1u);
  EXPECT_EQ(GetFactInt("heard.bedside", 0), 1);

  SetUp();
  Director().bedsideRingPending = 1;
  // The third argument marks a door-scene frame. One such frame uses up the pending ring without a
  // sound.
  RunHouseholdInteractions(cFrame, true, true, PickHit{});  // a door-scene frame
  EXPECT_EQ(Director().bedsideRingPending, 0);
  EXPECT_EQ(CallsWith("PlaySoundAt ring_reply"), 0u) << "missed, not kept for later";
}

// ---- The locked room ----------------------------------------------------------------------------

TEST_F(HouseholdTest, TheRattlesSevenPulsesStrikeAndDimTheRoomLight) {
  // The light dips just at full scare with flashing allowed. The lower scare setting also takes
  // away the shake, while reduced flashing leaves it. The sounds are the same in number for all
  // three rows.
  struct Case {
    int scare, flashing;
    bool dips;
    float shake;
  } cases[] = {{0, 0, true, 0.83f}, {1, 0, false, 0.0f}, {0, 1, false, 0.83f}};
  for (const Case& c : cases) {
    SetUp();
    standin::MutableSettings().scare_intensity = c.scare;
    standin::MutableSettings().reduced_flashing = c.flashing;
    LightList()[11].dimmer = 0.9f;
    Pose() = PlayerPose{12.0f - 0.5f, 1.6f, 11.0f, 0, 0};  // in front of door 2, on the hall side
    HouseholdDoorStep(cFrame, true, false);
    // This stops the case if the rattle did not start, since the checks below would then mean
    // nothing.
    ASSERT_EQ(Director().rattleNight, 1);
    float lowest = 1;
    // 240 frames are 4 s, enough for the pulses, which end before 1.8 s, and for the light, which
    // is back at 3 s.
    for (int i = 0; i < 240; ++i) {
      HouseholdDoorStep(cFrame, true, false);
      lowest = std::min(lowest, LightList()[11].dimmer);
    }
    EXPECT_EQ(Director().rattleTimer, -1);
    EXPECT_EQ(Director().rattleStage, 7);
    EXPECT_EQ(CallsWith("PlayDoorLocked 11.500 1.100 12.000 0 " + std::to_string(c.scare)), 6u);
    EXPECT_EQ(CallsWith("PlayDoorLocked 11.500 1.100 12.000 1 " + std::to_string(c.scare)), 1u) << "the last settles";
    const std::vector<std::string> strikes = standin::CallsStartingWith("PlayDoorStrike");
    ASSERT_EQ(strikes.size(), 7u);
    // The first 22 characters hold the call's name and its first two arguments, so what follows
    // them is left open.
    EXPECT_EQ(strikes[0].substr(0, 22), "PlayDoorStrike 0 1.120");
    EXPECT_EQ(strikes[2].substr(0, 22), "PlayDoorStrike 2 0.830");
    EXPECT_EQ(strikes[3].substr(0, 22), "PlayDoorStrike 0 1.120");
    EXPECT_FLOAT_EQ(Director().shakeAmplitude, c.shake);
    // The full dip takes the light to 0.9 * 0.16 = 0.144, well under the 0.5 limit.
    EXPECT_EQ(lowest < 0.5f, c.dips) << c.scare << c.flashing;
    EXPECT_FLOAT_EQ(LightList()[11].dimmer, 0.9f) << "back to what it was";
    EXPECT_EQ(DoorList()[2].angle, DoorList()[2].closedYaw);
    // Once a night only.
    standin::Calls().clear();
    for (int i = 0; i < 60; ++i) HouseholdDoorStep(cFrame, true, false);
    EXPECT_EQ(CallsWith("PlayDoorLocked"), 0u);
  }
}

// The three checks share one case, and each leaves a single condition in the way of the rattle.
// The side of the door is put right before sleep is tried, and sleep is ended before the door
// scene.
TEST_F(HouseholdTest, NoRattleFromInsideTheRoomOrWhileAsleep) {
  Pose() = PlayerPose{11.5f, 1.6f, 12.5f, 0, 0};  // past the hinge line: inside
  HouseholdDoorStep(cFrame, true, false);
  EXPECT_EQ(Director().rattleTimer, -1);
  Pose().z = 11.0f;
  Director().sleepTimer = 1;
  HouseholdDoorStep(cFrame, true, false);
  EXPECT_EQ(Director().rattleTimer, -1);
  Director().sleepTimer = -1;
  HouseholdDoorStep(cFrame, true, true);  // a door-scene frame
  EXPECT_EQ(Director().rattleTimer, -1);
}

// Both functions depend on the time alone, so the fixture is not needed.
TEST(HouseholdRules, RattleEnvelopeAndTheLightsDip) {
  struct Case {
    float t, e;
  } pulses[] = {{0, 0},         {0.035f, 0.5f}, {0.07f, 1},      {0.095f, 0.5f}, {0.119f, 0.02f},
                {0.2f, 0},      {0.35f, 1},     {0.54f, 1},      {0.87f, 1},     {1.09f, 1},
                {1.57f, 1},     {1.73f, 1},     {1.8f, 0},       {2.5f, 0}};
  for (const Case& c : pulses) EXPECT_NEAR(RattleEnvelope(c.t), c.e, 1e-3f) << c.t;
  struct Dip {
    float t, factor;
  } dips[] = {{0, 1}, {0.05f, 1 - 0.84f * 0.45f}, {0.2f, 0.16f}, {1.78f, 0.16f}, {2.39f, 0.58f}, {3.0f, 1}};
  for (const Dip& c : dips) EXPECT_NEAR(RoomLightDip(c.t), c.factor, 1e-3f) << c.t;
}

}  // namespace
