// The door chain and the break-in frame by frame, with the recording stand-in in place of the
// creature, the sound layer and the settings. Doors are laid out by hand where a case needs them;
// the flat itself is not built.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_internal.h"
#include "creature/creature.h"
#include "platform/log.h"
#include "platform/platform.h"
#include "recording_standin.h"
#include "story/story.h"
#include "talk/talk.h"
#include "world/world.h"

namespace {

// The step most cases feed to BreachPhase. Cases that compare a clock with a sum such as 3.0 +
// 0.02 = 3.02 pass a round step instead.
constexpr float cFrame = 1.0f / 60.0f;
constexpr float cPi = 3.14159265f;

// At file scope because the echo hook is a plain function and cannot capture a fixture. SetUp
// empties it, so lines add up within one case only.
std::vector<std::string> gLog;
void Echo(const char* line) { gLog.emplace_back(line); }

class BreachTest : public ::testing::Test {
 protected:
  // Also called directly by the table-driven cases at the top of each pass, with no TearDown
  // between, so it has to rebuild everything a case may have changed and stay callable many times
  // in a row.
  void SetUp() override {
    // The process id keeps test processes running side by side from sharing one save file.
    save_ = std::filesystem::temp_directory_path() / ("qm_breach_" + std::to_string(::getpid()) + ".ini");
    plat::SetEnv("TALKSAVE", save_.string().c_str());
    standin::Reset();
    ResetFacts();
    ResetConversationState();  // no visit left over from another case
    Director() = DirectorState{};
    Input() = InputState{};
    // The door plane is at x = 23.2 (see FrontDoor), so the player starts 1.2 m from it.
    Pose() = PlayerPose{22.0f, 1.6f, 11.2375f, cPi / 2, 0};  // at the front door, facing it
    DoorList().clear();
    LightList().clear();
    gLog.clear();
    SetLogEcho(Echo);
  }
  void TearDown() override {
    SetLogEcho(nullptr);
    DoorList().clear();
    LightList().clear();
    std::filesystem::remove(save_);
    std::filesystem::remove(save_.string() + ".tmp");
    std::filesystem::remove(save_.string() + ".bak");
  }
  // The break-in as a "breach" outcome starts it.
  static void StartBreakIn() {
    DirectorState& d = Director();
    // A timer at -1 is idle and one at 0 or more is running. The noise time is on the break-in's
    // own clock, so -99 lies long before its start.
    d.breachTimer = 0;
    d.braceTimer = -1;
    d.caughtTimer = -1;
    d.noiseHeardAt = -99;
  }
  // Matches whole lines, so a message with anything appended does not count.
  static bool Logged(const std::string& line) {
    for (const std::string& l : gLog)
      if (l == line) return true;
    return false;
  }
  // Counts recorded calls by prefix. Arguments after the prefix are left unchecked, so a longer
  // prefix makes a stricter test.
  static size_t CallsWith(const std::string& prefix) { return standin::CallsStartingWith(prefix).size(); }
  static void HoldE(bool down) { Input().keyDown['E'] = down ? 1 : 0; }
  static Door FrontDoor() {
    Door door;
    door.instance = 1u << 30;  // no instance: only the record moves
    door.hingeX = 23.2f;
    door.hingeZ = 10.7875f;
    door.closedYaw = cPi / 2;
    // Shut, with no swing range yet: any difference between angle and closedYaw later on was made
    // by the forcing.
    door.minAngle = door.maxAngle = door.angle = door.closedYaw;
    return door;
  }
  std::filesystem::path save_;
};

// ---- The chain ----------------------------------------------------------------------------------

TEST_F(BreachTest, TheBraceHoldsOnlyWhenLetGoAtTheDoorBetweenTheThirdBlowAndItsEnd) {
  struct Case {
    bool reduced;
    // Compared with the brace time read before each step, so the key goes up, or the player moves,
    // in the first frame that starts at or past this time. 3.3 s therefore still lands before the
    // 3.4 s limit.
    float releaseAt, leaveAt;  // s into the brace; -1 never
    const char* outcome;
    uint8_t tooLong, leftDoor;
    const char* what;
  } cases[] = {
      {false, 2.5f, -1, "CHAIN held", 0, 0, "let go after the third blow"},
      {false, 3.3f, -1, "CHAIN held", 0, 0, "let go just before the end"},
      {false, 2.05f, -1, "CHAIN slipped", 0, 0, "let go before the third blow"},
      {false, 0.5f, -1, "CHAIN slipped", 0, 0, "let go at once"},
      {false, -1, -1, "CHAIN slipped", 1, 0, "held past 3.4 s"},
      {false, -1, 1.0f, "CHAIN slipped", 0, 1, "walked away holding on"},
      {true, -1, -1, "CHAIN held", 0, 0, "reduced scares: holds at the third blow while still held"},
      {true, 1.0f, -1, "CHAIN slipped", 0, 0, "reduced scares: letting go early still slips"},
  };
  for (const Case& c : cases) {
    SetUp();
    // Set either way and after SetUp, so no case depends on what the reset leaves in the settings.
    standin::MutableSettings().scare_intensity = c.reduced ? 1 : 0;
    StartBreakIn();
    HoldE(true);
    DirectorState& d = Director();
    // Keeps the last running brace time. Starting at -1, it cannot trigger a release or a walk
    // before the brace has begun.
    float braced = -1;
    // 400 frames are about 6.7 s, a bound in case the outcome never comes. Stopping on the outcome
    // line leaves the state as that very frame made it, which the checks below rely on.
    for (int frame = 0; frame < 400 && !Logged(c.outcome); ++frame) {
      if (d.braceTimer >= 0) braced = d.braceTimer;
      if (c.releaseAt >= 0 && braced >= c.releaseAt) HoldE(false);
      // 3 m back from the starting place, with E still down.
      if (c.leaveAt >= 0 && braced >= c.leaveAt) Pose().x = 19.0f;
      BreachPhase(cFrame, true, false);
    }
    ASSERT_TRUE(Logged("CHAIN braced")) << c.what;
    ASSERT_TRUE(Logged(c.outcome)) << c.what;
    // The two flags tell the causes of a slip apart; letting go too early sets neither.
    EXPECT_EQ(d.breachFlags[0], c.tooLong) << c.what;
    EXPECT_EQ(d.breachFlags[1], c.leftDoor) << c.what;
    if (std::string(c.outcome) == "CHAIN held") {
      EXPECT_EQ(d.breachTimer, -1) << c.what;
      EXPECT_EQ(d.chainHeld, 1);
      EXPECT_EQ(d.breachAftermath, 5);
      EXPECT_EQ(d.doorSceneDoneTonight, 1);
      EXPECT_EQ(GetFactInt("held.chain", 0), 1);
      EXPECT_EQ(GetFact("last.out"), "repelled");
      // The same blow in both modes, but reduced scares plays it at 0.350 and leaves the shake at
      // 0.
      EXPECT_EQ(CallsWith(c.reduced ? "PlayDoorStrike 2 0.350 1" : "PlayDoorStrike 2 1.000 0"), 1u) << c.what;
      EXPECT_EQ(d.shakeAmplitude, c.reduced ? 0.0f : 1.0f);
    } else {
      // The forcing goes on from 1.35 s with the blow due then, in the frame of the slip.
      EXPECT_FLOAT_EQ(d.breachTimer, 1.35f) << c.what;
      // Stays set for the rest of the break-in; the next test shows that no second brace follows.
      EXPECT_EQ(d.braceFailed, 1);
      EXPECT_EQ(CallsWith(c.reduced ? "PlayDoorStrike 2 0.400" : "PlayDoorStrike 2 1.240"), 1u) << c.what;
      EXPECT_EQ(GetFactInt("held.chain", 0), 0);
    }
  }
}

TEST_F(BreachTest, OneBracePerBreakInAndNoneOnceTheForcingPassedItsWindow) {
  StartBreakIn();
  HoldE(true);
  for (int i = 0; i < 30; ++i) BreachPhase(cFrame, true, false);
  HoldE(false);  // slips
  BreachPhase(cFrame, true, false);
  ASSERT_TRUE(Logged("CHAIN slipped"));
  HoldE(true);
  // Drops the first brace's line, which would otherwise satisfy the search below.
  gLog.clear();
  for (int i = 0; i < 30; ++i) BreachPhase(cFrame, true, false);
  EXPECT_FALSE(Logged("CHAIN braced")) << "a failed brace is not tried again";

  SetUp();
  StartBreakIn();
  // Just beyond 1.35 s, the point where a slipped brace resumes the forcing.
  Director().breachTimer = 1.36f;  // the forcing is past the brace's window
  HoldE(true);
  BreachPhase(cFrame, true, false);
  EXPECT_FALSE(Logged("CHAIN braced"));
}

TEST_F(BreachTest, AwayFromTheDoorItOpensFrom2_05sAndHeIsInsideAt2_23s) {
  DoorList().push_back(FrontDoor());
  Pose() = PlayerPose{10.0f, 1.6f, 5.0f, 0, 0};
  StartBreakIn();
  // Marks must rise in T, since the clock only runs forward between them. The swing eases out as
  // 1.49 * (1 - u * u), with u falling from 1 at 2.05 s by 4.5 a second: at 2.1 s u = 1 - 0.05 *
  // 4.5 = 0.775, giving about 0.595 rad; at 2.2 s u = 0.325, giving about 1.333 rad.
  struct Mark {
    float T, angleOff;
    bool inside;
  } marks[] = {{2.0f, 0, false}, {2.1f, 1.49f * (1 - 0.775f * 0.775f), false}, {2.2f, 1.49f * (1 - 0.325f * 0.325f), false},
               {2.3f, 1.49f, true}, {4.0f, 1.49f, true}};
  // The last step before a mark is cut to what remains, so the angle is read at the mark and not
  // up to a frame later. The 1e-4 slack avoids an extra sliver of a step from rounding.
  for (const Mark& m : marks) {
    while (Director().breachTimer + 1e-4f < m.T) BreachPhase(std::min(cFrame, m.T - Director().breachTimer), true, false);
    EXPECT_NEAR(DoorList()[0].angle - DoorList()[0].closedYaw, m.angleOff, 2e-3f) << "T " << m.T;
    EXPECT_EQ(Logged("BREACH inside"), m.inside) << "T " << m.T;
  }
  EXPECT_EQ(CallsWith("PlayDoorStrike 2 1.240"), 3u);
  // He appears 0.32 m inside the door plane, facing -x into the flat.
  EXPECT_EQ(CallsWith("PlaceCreature 22.8800 0.0000 11.2375 up 0.0 1.0 0.0 fwd -1.0 0.0 0.0 walk 1 grid 23.20 20.30"), 1u);
  EXPECT_EQ(Director().searchTarget[0], 10.0f) << "he heads to where the player was";
}

TEST_F(BreachTest, TheForcedDoorPushesAPlayerInTheEntranceBack) {
  Pose().x = 22.9f;
  StartBreakIn();
  // Just short of 1.35 s, where the push begins, so the whole push is covered without playing the
  // earlier forcing.
  Director().breachTimer = 1.3f;
  while (Director().breachTimer < 1.6f) BreachPhase(cFrame, true, false);
  // 3.9 m/s from 1.35 s on: at 1.6 s the player has moved 0.975 m, to about 21.93. The tolerance
  // is roughly one frame of pushing, 3.9 / 60 = 0.065 m.
  EXPECT_NEAR(Pose().x, 22.9f - 3.9f * (Director().breachTimer - 1.35f), 0.07f);
  while (Director().breachTimer < 2.23f) BreachPhase(cFrame, true, false);
  // Unlimited, the push would reach about 19.47 by 2.23 s, so these two bounds also prove that it
  // stops near x = 20.
  EXPECT_LE(Pose().x, 20.05f) << "out of the entrance";
  EXPECT_GT(Pose().x, 19.9f);
  const float x = Pose().x;
  BreachPhase(cFrame, true, false);
  EXPECT_EQ(Pose().x, x) << "no more pushing once he is inside";
}

// ---- The search ---------------------------------------------------------------------------------

// He stands inside; a door leaf between him and the player hides the player unless a case moves it.
class SearchTest : public BreachTest {
 protected:
  void SetUp() override {
    // The base goes first: it empties the door list and resets the Director, which would undo the
    // setup below.
    BreachTest::SetUp();
    Pose() = PlayerPose{14.0f, 1.6f, 11.0f, 0, 0};
    StartBreakIn();
    // Past 2.23 s, when he is inside, so the first BreachPhase call already runs the search.
    Director().breachTimer = 3.0f;
    // 4 m from the player on the same z and facing him, so only the leaf added below breaks the
    // line of sight.
    PlaceCreature({18.0f, 0, 11.0f}, {0, 1, 0}, {-1, 0, 0}, IsWalkable, 23.2f, 20.3f);
    // Order matters: index 0 is treated as the front door, and the cases reach the inner leaf as
    // index 1.
    Door leaf = FrontDoor();  // front door first; its leaf never hides anyone
    DoorList().push_back(leaf);
    Door inner;
    inner.instance = 1u << 30;
    inner.hingeX = 16.5f;  // a leaf across the hall between the two
    inner.hingeZ = 10.4f;
    inner.angle = inner.closedYaw = cPi / 2;  // runs 1 m along +z from the hinge, across the hall
    DoorList().push_back(inner);
    // Forgets the placement above, so call counts cover only what the test itself causes.
    standin::Calls().clear();
  }
  // The leaf then lies along x at z = 10.4, clear of the sight line at z = 11.
  static void OpenLeaf() { DoorList()[1].angle = 0; }  // swung out of the line
};

TEST_F(SearchTest, SightIsBlockedByAnInnerDoorLeafOnly) {
  struct Case {
    void (*arrange)();
    bool seen;
    const char* what;
  } cases[] = {
      {[] {}, false, "the leaf across the hall hides the player"},
      {[] { OpenLeaf(); }, true, "swung out of the line"},
      {[] { Pose().x = 17.0f; }, true, "both on the same side of it"},
      {[] {
         // The front door's leaf never hides anyone, wherever it stands.
         DoorList().erase(DoorList().begin() + 1);
         DoorList()[0].hingeX = 16.5f;
         DoorList()[0].hingeZ = 10.4f;
         DoorList()[0].angle = cPi / 2;
       },
       true, "only inner doors count"},
  };
  for (const Case& c : cases) {
    SetUp();
    c.arrange();
    // Non-zero on purpose: being seen resets it to 0, while staying unseen adds to it, so a single
    // frame tells the two apart.
    Director().hiddenTime = 1.0f;
    BreachPhase(cFrame, true, false);
    EXPECT_EQ(Director().hiddenTime == 0, c.seen) << c.what;
  }
}

TEST_F(SearchTest, HiddenTimeRunsAtItsRateAndStopsWhileHeHeard) {
  struct Case {
    float divert, noise;
    float rate;
    const char* log;
    const char* what;
  } cases[] = {
      {0, 0, 1.0f, nullptr, "unseen: one second a second"},
      {2.0f, 0, 1.8f, "BREACH diverted", "a thrown prop draws him off: faster"},
      {0, 1.0f, 0.0f, nullptr, "heard walking: the clock stops"},
  };
  for (const Case& c : cases) {
    SetUp();
    DirectorState& d = Director();
    d.hiddenTime = 1.0f;
    d.divertTimer = c.divert;
    d.divertTarget[0] = 5.0f;
    d.noiseDistance = c.noise;
    BreachPhase(0.02f, true, false);
    // For the diverted case: 1.0 + 0.02 * 1.8 = 1.036.
    EXPECT_NEAR(d.hiddenTime, 1.0f + 0.02f * c.rate, 1e-5f) << c.what;
    if (c.log) {
      EXPECT_TRUE(Logged(c.log)) << c.what;
    }
    if (c.divert > 0) {
      EXPECT_EQ(d.searchTarget[0], 5.0f) << c.what;
    }
    if (c.noise > 0) {
      // The player's own x, set in SetUp.
      EXPECT_EQ(d.searchTarget[0], 14.0f) << "he goes to the noise";
      EXPECT_FLOAT_EQ(d.revealTimer, 0.8f);
      // 3.0 + 0.02: the break-in clock advances before the noise is stamped with it.
      EXPECT_FLOAT_EQ(d.noiseHeardAt, 3.02f);
      // The noise is used up, so one sound does not hold the clock in later frames.
      EXPECT_EQ(d.noiseDistance, 0);
    }
  }
}

TEST_F(SearchTest, SeenAfterHidingHeBreathesAndTheClockStartsAgain) {
  DirectorState& d = Director();
  d.hiddenTime = 2.0f;
  OpenLeaf();
  BreachPhase(cFrame, true, false);
  EXPECT_EQ(d.hiddenTime, 0);
  EXPECT_EQ(d.breachFlags[3], 1);
  // The breath comes from where he stands, not from the player.
  EXPECT_EQ(CallsWith("PlaySoundAt out_breath_slot 18.000 0.000 11.000 0.7800 0.8600 3.0"), 1u);
  EXPECT_FALSE(Logged("BREACH caught")) << "4 m away";
}

TEST_F(SearchTest, ThePreviousHidingPlaceIsSearchedAndHidingThereAgainCostsTime) {
  DirectorState& d = Director();
  // About 1.1 m from the player, so within the 2 m that slow the clock, and at another x than the
  // search target set below, so a change of target shows.
  d.previousHidingPlace[0] = 13.0f;
  d.previousHidingPlace[1] = 1.45f;
  d.previousHidingPlace[2] = 11.5f;
  d.previousHidingPlaceValid = 1;
  d.searchTarget[0] = 14.0f;
  d.searchTarget[2] = 11.0f;
  // One frame makes this about 0.317 s, still under 0.35.
  d.hiddenTime = 0.3f;
  BreachPhase(cFrame, true, false);
  EXPECT_FALSE(Logged("BREACH searched previous hiding place")) << "not until 0.35 s unseen";
  d.hiddenTime = 0.4f;
  BreachPhase(cFrame, true, false);
  EXPECT_TRUE(Logged("BREACH searched previous hiding place"));
  EXPECT_EQ(d.searchTarget[0], 13.0f);
  // Within 2 m of that place the clock gains only 0.48 s a second.
  const float before = d.hiddenTime;
  BreachPhase(0.02f, true, false);
  EXPECT_NEAR(d.hiddenTime - before, 0.02f * (1 - 0.52f), 1e-5f);
}

TEST_F(SearchTest, TheRingSearchComesOnceForTheTappedInBreakIn) {
  SetFactInt("breach.kind", 4);
  Director().hiddenTime = 0.6f;
  BreachPhase(cFrame, true, false);
  // A second frame with the condition still true shows that the flag stops a repeat.
  BreachPhase(cFrame, true, false);
  EXPECT_EQ(CallsWith("PlaySoundAt ring_reply 18.000 0.000 11.000 1.0500 0.8800 4.0"), 1u);
  EXPECT_EQ(Director().breachFlags[2], 1);
}

TEST_F(SearchTest, SurvivedFactsSayWhereAndHow) {
  struct Case {
    float x, z, hidden, T;
    // For the bedroom case the leaf covers z 16 to 17 at x = 4, and the line from the player to
    // him crosses there at z of about 16.29.
    float leafX, leafZ;  // the inner leaf that hides the player
    // Centimetres, rounded to nearest: 3.456 m is saved as 346, not 345.
    int32_t fx, fz;
    const char* room;
    int32_t hiddenFact;
  } cases[] = {
      {3.456f, 16.5f, 3.74f, 10, 4.0f, 16.0f, 346, 1650, "bedroom", 1},  // hidden long enough
      {14.0f, 11.0f, 0.5f, 25.99f, 16.5f, 10.4f, 1400, 1100, "hall", 0},  // he gave up at 26 s
  };
  for (const Case& c : cases) {
    SetUp();
    Pose().x = c.x;
    Pose().z = c.z;
    DoorList()[1].hingeX = c.leafX;
    DoorList()[1].hingeZ = c.leafZ;
    // The step below decides each ending: 3.74 + 0.02 = 3.76 s unseen is enough in the first case,
    // and 25.99 + 0.02 passes 26 s in the second.
    Director().hiddenTime = c.hidden;
    Director().breachTimer = c.T;
    SetFactInt("breach.escapes", 1);
    BreachPhase(0.02f, true, false);
    ASSERT_TRUE(Logged("BREACH survived")) << c.room;
    EXPECT_EQ(GetFactInt("breach.x", 0), c.fx);
    EXPECT_EQ(GetFactInt("breach.z", 0), c.fz);
    EXPECT_EQ(GetFact("breach.room"), c.room);
    // The default of -1 keeps a missing fact from passing as the expected 0.
    EXPECT_EQ(GetFactInt("breach.hidden", -1), c.hiddenFact);
    EXPECT_EQ(GetFactInt("breach.escapes", 0), 2) << "added to";
    EXPECT_EQ(GetFactInt("survived", 0), 1);
    EXPECT_EQ(Director().breachTimer, -1);
    EXPECT_EQ(Director().breachAftermath, 5);
    // Tells this ending from a held chain, which leaves the same aftermath value of 5.
    EXPECT_EQ(Director().chainHeld, 0);
    EXPECT_EQ(CallsWith("DeactivateCreature"), 1u);
    EXPECT_EQ(CallsWith("PlayDoorStrike 1 0.600"), 1u);
    EXPECT_TRUE(std::filesystem::exists(save_)) << "saved";
  }
}

TEST_F(SearchTest, RoomsOfTheFloorPlanAndSavedCoordinatesWhenHeGivesUp) {
  struct Case {
    // Mostly written as grid cells times 1.45 m, so cell 3 is x = 4.35 and is saved as 435. The
    // last case, 3.454 m, checks rounding down to 345.
    float x, z;
    const char* room;
    int32_t fx;
  } cases[] = {
      {3 * 1.45f, 10 * 1.45f, "bedroom", 435}, {8 * 1.45f, 10 * 1.45f, "room", 1160},
      {13 * 1.45f, 10 * 1.45f, "spare", 1885}, {8 * 1.45f, 7.5f * 1.45f, "hall", 1160},
      {9 * 1.45f, 5 * 1.45f, "bathroom", 1305}, {9 * 1.45f, 3.5f * 1.45f, "lounge", 1305},
      {12 * 1.45f, 3 * 1.45f, "kitchen", 1740}, {3.454f, 2 * 1.45f, "lounge", 345},
  };
  for (const Case& c : cases) {
    SetUp();
    Pose().x = c.x;
    Pose().z = c.z;
    Director().breachTimer = 25.99f;  // seen or not, he gives up at 26 s
    BreachPhase(0.02f, true, false);
    ASSERT_TRUE(Logged("BREACH survived")) << c.room;
    EXPECT_EQ(GetFact("breach.room"), c.room) << c.x << " " << c.z;
    EXPECT_EQ(GetFactInt("breach.x", 0), c.fx) << c.room;
  }
}

// ---- Caught and the replayed visit ------------------------------------------------------------

class CaughtTest : public BreachTest {
 protected:
  void SetUp() override {
    BreachTest::SetUp();
    ASSERT_TRUE(InitPhysics());
  }
  // Physics is shut down before the base clears the rest, the reverse of SetUp.
  void TearDown() override {
    ShutdownPhysics();
    BreachTest::TearDown();
  }
  // Adds an instance and a small box body for it, and returns the body's index, the handle used by
  // ParkProp, slotPropIndex and the "donated." facts. Callers space x by 1 m so the boxes do not
  // overlap.
  static int32_t Prop(const char* mesh, float x) {
    Instance inst;
    inst.mesh = mesh;
    const int64_t index = AppendInstance(inst);
    return AddBoxPropBody(static_cast<int>(index), x, 0.5f, 3.0f, 0, -0.05f, 0, -0.05f, 0.05f, 0.1f, 0.05f, 0.3f);
  }
};

TEST_F(CaughtTest, TheCatchDarkensTheScreenAndTheRetryPutsTheVisitorBackAtTheDoor) {
  StartBreakIn();
  Director().breachTimer = 3.0f;
  Director().caughtTimer = 0;
  struct Mark {
    // The fade falls as 14 * (0.205 - t), limited to 1: at 0.1 s that would be 1.47, so 1; at 0.17
    // s it is 0.49; from 0.205 s it is 0. By 0.5 s it is back at 1.
    float t, fade;
  } marks[] = {{0.1f, 1.0f}, {0.17f, 14 * (0.205f - 0.17f)}, {0.3f, 0.0f}, {0.5f, 1.0f}};
  for (const Mark& m : marks) {
    while (Director().caughtTimer + 1e-4f < m.t) BreachPhase(std::min(0.01f, m.t - Director().caughtTimer), true, false);
    EXPECT_NEAR(Director().screenFade, m.fade, 1e-3f) << m.t;
  }
  EXPECT_EQ(CallsWith("PlayDoorStrike 2 1.480"), 1u);
  while (!Logged("BREACH retry")) BreachPhase(cFrame, true, false);
  const DirectorState& d = Director();
  EXPECT_EQ(d.breachTimer, -1);
  EXPECT_EQ(d.caughtTimer, -1);
  // 0 and not -1: the door scene is running again from its start.
  EXPECT_EQ(d.doorSceneTimer, 0);
  EXPECT_EQ(Pose().x, 22.05f);
  EXPECT_EQ(Pose().yaw, cPi / 2);
  EXPECT_EQ(d.doorSceneReturnPose[0], 22.05f);
  // He leans at x = 23.5, 0.3 m beyond the door plane.
  EXPECT_EQ(CallsWith("StartCreatureLean 23.5000 1.2820 11.2375 dir 1.0 0.0 0.0"), 1u);
}

TEST_F(CaughtTest, TheRetryGivesBackWhatTheReplayedVisitTookButNotEarlierGiftsOrAMeal) {
  const int32_t earlier = Prop("photo_frame_mp_1", 1.0f), kept = Prop("spoon_1", 2.0f), eaten = Prop("canned_food_1", 3.0f),
                handed = Prop("sugar_jar_full", 4.0f);
  ASSERT_GE(handed, 0);
  // A photograph given on an earlier night, then the visit begins.
  SetFactInt("gave.photo_frame_mp_1", 1);
  SetFactInt("donated.photo_frame_mp_1", earlier);
  ParkProp(earlier);
  // The order sets what the retry restores: the photograph's facts are already in this snapshot,
  // so they survive, while facts set after it are rolled back.
  SnapshotFacts();
  NoteVisitBegan();
  // During the visit: the spoon kept at the slot, the sugar put through it, a can eaten.
  SetFactInt("gave.spoon_1", 2);
  SetFactInt("donated.spoon_1", kept);
  ParkProp(kept);
  // Parking alone is not undone by the retry; this note marks the prop for return. The can is
  // parked without it and so stays gone.
  NoteParkedForVisit(kept);
  SetFactInt("donated.sugar_jar_full", handed);
  ParkProp(handed);
  NoteParkedForVisit(handed);
  Director().slotPropIndex = handed;
  ParkProp(eaten);

  StartBreakIn();
  // Both timers are set after StartBreakIn, which would put them back to 0 and -1.
  Director().breachTimer = 3.0f;
  // 4.29 + 0.02 = 4.31 s, so the single step below reaches the retry without playing the whole
  // catch.
  Director().caughtTimer = 4.29f;
  BreachPhase(0.02f, true, false);
  ASSERT_TRUE(Logged("BREACH retry"));
  EXPECT_TRUE(IsPropParked(earlier)) << "given before the visit";
  EXPECT_FALSE(IsPropParked(kept)) << "the keepsake is back";
  EXPECT_FALSE(IsPropParked(handed)) << "the item in the slot is back";
  EXPECT_EQ(Director().slotPropIndex, -1);
  EXPECT_TRUE(IsPropParked(eaten)) << "a meal stays eaten";
  EXPECT_EQ(GetFactInt("gave.spoon_1", 0), 0) << "the facts are the visit's start";
}

}  // namespace
