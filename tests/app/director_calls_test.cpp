// The frame director's sounds and the visitor's gestures, headless on the built house: the voice
// blips, the telephone's ringing, receiver and echo, the knocks and the door lamp at full and at
// reduced scare intensity, and where a test run's save goes. The sound and creature calls are
// recorded in front of the real subsystems: the program is linked with the linker's symbol
// wrapping (see tests/CMakeLists.txt), so each call is kept here and then passed on.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_internal.h"
#include "audio/audio.h"
#include "creature/creature.h"
#include "director_headless.h"
#include "platform/log.h"
#include "platform/platform.h"
#include "story/story.h"
#include "talk/talk.h"
#include "ui/ui.h"
#include "ui/ui_internal.h"
#include "world/world.h"

namespace {

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}
void Record(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Record(const char* fmt, ...) {
  char line[256];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  Calls().emplace_back(line);
}
// The ringing loop needs a handle to be stopped by; the sound layer is not running headless.
constexpr LoopHandle cRingingLoop = 7;

}  // namespace

extern "C" {
void __real__Z9PlaySoundPKcff(const char*, float, float);
void __wrap__Z9PlaySoundPKcff(const char* n, float v, float p) {
  Record("PlaySound %s %.3f %.3f", n, v, p);
  __real__Z9PlaySoundPKcff(n, v, p);
}
void __real__Z11PlaySoundAtPKc4Vec3fff(const char*, Vec3, float, float, float);
void __wrap__Z11PlaySoundAtPKc4Vec3fff(const char* n, Vec3 at, float v, float p, float md) {
  Record("PlaySoundAt %s %.3f %.3f %.4f %.3f %.3f %.1f", n, at.x, at.y, at.z, v, p, md);
  __real__Z11PlaySoundAtPKc4Vec3fff(n, at, v, p, md);
}
LoopHandle __wrap__Z11StartLoopAtPKc4Vec3ffff(const char* n, Vec3 at, float v, float md, float r, float f) {
  Record("StartLoopAt %s %.3f %.3f %.4f %.3f %.1f %.1f %.2f", n, at.x, at.y, at.z, v, md, r, f);
  return cRingingLoop;
}
void __wrap__Z8StopLoopif(LoopHandle h, float s) { Record("StopLoop %d %.2f", h, s); }
void __real__Z14PlayDoorStrikeifbb(int32_t, float, bool, bool);
void __wrap__Z14PlayDoorStrikeifbb(int32_t k, float s, bool reduced, bool alternate) {
  Record("PlayDoorStrike %d %.3f %d %d", k, s, reduced ? 1 : 0, alternate ? 1 : 0);
  __real__Z14PlayDoorStrikeifbb(k, s, reduced, alternate);
}
void __real__Z20StartCreatureImpulsef(float);
void __wrap__Z20StartCreatureImpulsef(float s) {
  Record("StartCreatureImpulse %.2f", s);
  __real__Z20StartCreatureImpulsef(s);
}
void __real__Z17SetCreatureActioni(int32_t);
void __wrap__Z17SetCreatureActioni(int32_t a) {
  Record("SetCreatureAction %d", a);
  __real__Z17SetCreatureActioni(a);
}
}

namespace {

using namespace headless;

std::vector<std::string> CallsStartingWith(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& c : Calls())
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}

class DirectorCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    StartOnce();
    plat::SetEnv("TALKSAVE", SavePath().c_str());
    RemoveSave();
    SetSettingDefaults(&MutableSettings());
    Input() = InputState{};
    TypedText().clear();
    NewGame();
    Calls().clear();
  }
  void TearDown() override {
    SetSettingDefaults(&MutableSettings());
    RemoveSave();
  }
  static void Reduced(bool reduced) { MutableSettings().scare_intensity = reduced ? 1 : 0; }
  // Night 1's visit at the front door, up to the first time he waits for an answer. Tab is then
  // held: the conversation's clock stands still while he waits, so nothing he says moves on
  // while a case sets the counts and events by hand.
  static void VisitWaiting() {
    Pose() = PlayerPose{21.7f, 1.6f, cDoorZ, cPi / 2, 0};
    for (int i = 0; i < 3000 && !IsAwaitingReply(); ++i) RunFrameAt(cFrame);
    ASSERT_TRUE(IsAwaitingReply());
    Input().keyDown[cVkTab] = 1;
    ConversationPhase(cFrame, true);
    Calls().clear();
  }
  // The blip count as the conversation reports it, and the director's view of it last frame.
  static void SetBlips(int32_t n) { ConversationStateInternal().blipCount = n; }
  static void SyncBlips(int32_t n) {
    SetBlips(n);
    ConversationPhase(cFrame, true);
    Calls().clear();
  }
};

// ---- Voice blips and the telephone --------------------------------------------------------

// One "talk_blip" a frame however far the count rose, its pitch from the count; a line through
// the receiver sounds from the telephone instead, compared with the count before this frame.
TEST_F(DirectorCalls, OneVoiceBlipAFrameAndReceiverLinesFromTheTelephone) {
  VisitWaiting();
  struct Case {
    int32_t rise;
    bool receiver, reduced, playing;
    std::vector<std::string> calls;
  } cases[] = {
      {7, false, false, true, {"PlaySound talk_blip 0.550 1.000"}},  // 107: 0.94 + 0.03 x 2
      {1, false, false, true, {"PlaySound talk_blip 0.550 0.970"}},
      {4, false, true, true, {"PlaySound talk_blip 0.550 1.060"}},  // the voice is not scaled
      {0, false, false, true, {}},
      {3, true, false, true, {"PlaySoundAt talk_blip 20.200 1.100 10.4375 0.465 0.855 5.0"}},
      {3, true, true, true, {"PlaySoundAt talk_blip 20.200 1.100 10.4375 0.228 0.855 5.0"}},
      {0, true, false, true, {}},
      {2, true, false, false, {}},  // under the menus the receiver is silent
  };
  for (const Case& c : cases) {
    SyncBlips(100);
    Reduced(c.reduced);
    ConversationStateInternal().receiverLine = c.receiver;
    SetBlips(100 + c.rise);
    ConversationPhase(cFrame, c.playing);
    EXPECT_EQ(CallsStartingWith("PlaySound"), c.calls) << "rise " << c.rise << " receiver " << c.receiver;
    EXPECT_EQ(Director().lastVoiceBlips, 100 + c.rise);
    ConversationStateInternal().receiverLine = false;
  }
}

// Once the receiver is lifted the visitor's own voice comes back through it 0.94 s later; the
// echoes wait in a queue of at most 32, which the receiver's own lines, a hang-up and the end of
// the visit empty.
TEST_F(DirectorCalls, OnTheLineTheVisitorsVoiceEchoesFromTheTelephone) {
  VisitWaiting();
  SyncBlips(100);
  DirectorState& d = Director();
  ConversationStateInternal().phoneEvent = 4;
  SetBlips(102);
  ConversationPhase(cFrame, true);
  EXPECT_EQ(CallsStartingWith("PlaySound"),
            (std::vector<std::string>{"PlaySound talk_blip 0.550 1.000",
                                      "PlaySoundAt receiver_lift 20.200 1.100 10.4375 0.490 1.000 4.0"}));
  ASSERT_EQ(d.onTheLine, 1);
  ASSERT_EQ(d.lineEchoQueue.size(), 1u);
  Calls().clear();
  int frames = 0;
  while (CallsStartingWith("PlaySoundAt talk_blip").empty() && frames < 120) {
    ConversationPhase(cFrame, true);
    ++frames;
  }
  EXPECT_EQ(frames, 57) << "0.94 s at 60 frames a second";
  EXPECT_EQ(CallsStartingWith("PlaySoundAt talk_blip"),
            (std::vector<std::string>{"PlaySoundAt talk_blip 20.200 1.100 10.4375 0.304 0.930 4.0"}));
  EXPECT_TRUE(d.lineEchoQueue.empty());

  struct Case {
    size_t queued;
    size_t after;
    const char* what;
  } cases[] = {{0, 1, "queued"}, {31, 32, "the 32nd is queued"}, {32, 32, "a 33rd is not"}};
  for (const Case& c : cases) {
    d.lineEchoQueue.assign(c.queued, LineEcho{5.0f, 1.0f});
    SetBlips(VoiceBlipCount() + 1);
    ConversationPhase(cFrame, true);
    EXPECT_EQ(d.lineEchoQueue.size(), c.after) << c.what;
  }
  // Under the menus the echoes wait.
  d.lineEchoQueue.assign(1, LineEcho{0.01f, 1.0f});
  Calls().clear();
  ConversationPhase(cFrame, false);
  EXPECT_TRUE(CallsStartingWith("PlaySoundAt talk_blip").empty());
  EXPECT_EQ(d.lineEchoQueue.size(), 1u);

  d.lineEchoQueue.assign(3, LineEcho{0.5f, 1.0f});
  ConversationStateInternal().receiverLine = true;
  ConversationPhase(cFrame, true);
  EXPECT_TRUE(d.lineEchoQueue.empty()) << "his lines through the receiver are not echoed";
  EXPECT_EQ(d.onTheLine, 1);
  ConversationStateInternal().receiverLine = false;

  d.lineEchoQueue.assign(3, LineEcho{0.5f, 1.0f});
  ConversationStateInternal().phoneEvent = 5;
  Calls().clear();
  ConversationPhase(cFrame, true);
  EXPECT_EQ(d.onTheLine, 0) << "hung up";
  EXPECT_TRUE(d.lineEchoQueue.empty());
  EXPECT_EQ(CallsStartingWith("PlaySoundAt door_latch"),
            (std::vector<std::string>{"PlaySoundAt door_latch 20.200 1.100 10.4375 0.270 1.320 4.0"}));

  // Lifted again, then "admitted" becomes true: the call is off.
  ConversationStateInternal().phoneEvent = 4;
  ConversationPhase(cFrame, true);
  ASSERT_EQ(d.onTheLine, 1);
  SetFactInt("admitted", 1);
  ConversationPhase(cFrame, true);
  EXPECT_EQ(d.onTheLine, 0);
}

// The hall telephone rings for 17.4 s of play at most, and stops at once when anything else
// happens on the line or the visit ends.
TEST_F(DirectorCalls, TheHallTelephoneRingsAtMostSeventeenSeconds) {
  VisitWaiting();
  DirectorState& d = Director();
  struct Case {
    const char* what;
    int stop;  // 0 by itself, 1 another event, 2 the visit ends, 3 admitted
    float stoppedAfter;
  } cases[] = {{"unanswered", 0, 17.4f}, {"the receiver lifted", 1, 1.0f}, {"the visit over", 2, 1.0f},
               {"let in", 3, 1.0f}};
  for (const Case& c : cases) {
    ConversationStateInternal().phoneEvent = 3;
    ConversationPhase(cFrame, true);
    EXPECT_EQ(CallsStartingWith("StartLoopAt"),
              (std::vector<std::string>{"StartLoopAt hall_phone 20.200 1.100 10.4375 0.490 4.0 1.0 0.04"}))
        << c.what;
    EXPECT_EQ(CallsStartingWith("SetCreatureAction"), (std::vector<std::string>{"SetCreatureAction 4"})) << c.what;
    ASSERT_EQ(d.hallPhoneLoop, cRingingLoop);
    Calls().clear();
    float played = 0;
    while (CallsStartingWith("StopLoop").empty() && played < 30) {
      if (played >= 1.0f) {
        if (c.stop == 1) ConversationStateInternal().phoneEvent = 4;
        if (c.stop == 2) ConversationStateInternal().active = false;
        if (c.stop == 3) SetFactInt("admitted", 1);
      }
      ConversationPhase(0.05f, true);
      played += 0.05f;
    }
    EXPECT_NEAR(played, c.stoppedAfter + 0.05f, 0.051f) << c.what;
    EXPECT_EQ(CallsStartingWith("StopLoop"), (std::vector<std::string>{"StopLoop 7 0.08"})) << c.what;
    EXPECT_EQ(d.hallPhoneLoop, -1) << c.what;
    ConversationStateInternal().active = true;
    SetFactInt("admitted", 0);
    Calls().clear();
  }
  // Under the menus the ring's time does not run.
  ConversationStateInternal().phoneEvent = 3;
  ConversationPhase(cFrame, true);
  for (int i = 0; i < 600; ++i) ConversationPhase(0.05f, false);
  EXPECT_EQ(d.hallPhoneLoop, cRingingLoop);
}

// ---- Knocks at full and at reduced scare intensity ----------------------------------------

// His knuckles on the counter, his tap and his knock on the door: quieter, without the camera's
// recoil and shake, when the scares are reduced; the heavier blow after a "knockForce" above 1.
TEST_F(DirectorCalls, TheVisitorsKnocksAtFullAndReducedIntensity) {
  VisitWaiting();
  struct Case {
    int event;  // 0 counter knock, 1 tap, 2 door knock
    bool reduced;
    float knockForce;
    std::vector<std::string> calls;
    float recoil, shake;
  } cases[] = {
      {0, false, 1, {"PlaySoundAt knuckle 19.800 1.300 12.0975 0.940 0.710 5.0", "StartCreatureImpulse 0.64"}, 0.17f, -1},
      {0, true, 1, {"PlaySoundAt knuckle 19.800 1.300 12.0975 0.340 0.710 5.0", "StartCreatureImpulse 0.20"}, 0.05f, -1},
      {1, false, 1, {"StartCreatureImpulse 0.20", "PlayDoorStrike 0 0.320 0 0"}, 0.05f, 0.32f},
      {1, true, 1, {"StartCreatureImpulse 0.20", "PlayDoorStrike 0 0.320 1 0"}, 0.05f, 0},
      {2, false, 1, {"StartCreatureImpulse 1.00", "PlayDoorStrike 1 0.910 0 0"}, 0.6f, 0.91f},
      {2, true, 1, {"StartCreatureImpulse 1.00", "PlayDoorStrike 1 0.910 1 0"}, 0, 0},
      {2, false, 1.5f, {"StartCreatureImpulse 1.00", "PlayDoorStrike 2 1.240 0 0"}, 0.6f, 1.24f},
      {2, true, 1.5f, {"StartCreatureImpulse 1.00", "PlayDoorStrike 2 1.240 1 0"}, 0, 0},
  };
  for (const Case& c : cases) {
    DirectorState& d = Director();
    Reduced(c.reduced);
    d.knockForce = c.knockForce;
    d.doorSceneRecoil = 0.05f;
    d.shakeSign = 1;  // the strike flips it to −1: not the alternate blow
    d.shakeAmplitude = -1;
    d.shakeTimer = 4;
    ConversationState& s = ConversationStateInternal();
    s.counterKnockEvent = c.event == 0;
    s.tapEvent = c.event == 1;
    s.doorKnockEvent = c.event == 2;
    Calls().clear();
    ConversationEventsPhase(cFrame, true);
    const std::string what = "event " + std::to_string(c.event) + (c.reduced ? " reduced" : " full");
    std::vector<std::string> made;
    // (the sound layer's own sample of the strike and his gestures are left out)
    for (const std::string& call : Calls())
      if (call.rfind("SetCreatureAction", 0) != 0 && call.rfind("PlaySound ", 0) != 0) made.push_back(call);
    EXPECT_EQ(made, c.calls) << what;
    EXPECT_FLOAT_EQ(d.doorSceneRecoil, c.recoil) << what;
    EXPECT_FLOAT_EQ(d.shakeAmplitude, c.shake) << what;
    if (c.event != 0) {
      EXPECT_EQ(d.shakeTimer, 0) << what;
      EXPECT_EQ(d.shakeSign, -1) << what;
    }
  }
  // The next strike flips the sign back up: the alternate blow.
  Reduced(false);
  Director().knockForce = 1;
  ConversationStateInternal().doorKnockEvent = true;
  Calls().clear();
  ConversationEventsPhase(cFrame, true);
  EXPECT_EQ(CallsStartingWith("PlayDoorStrike"), (std::vector<std::string>{"PlayDoorStrike 1 0.910 0 1"}));
}

// While he is kept waiting before the visit he knocks three times after 40 s, then every 35 s;
// the first series of the night also starts the light-out wave, only at full intensity with the
// flashing allowed. Once the visit is triggered the series stops at once.
TEST_F(DirectorCalls, IdleKnocksAtFullAndReducedIntensity) {
  struct Case {
    int scare, flashing;
    const char* reducedFlag;
    bool lightOut;
    float shake;
  } cases[] = {{0, 0, "0", true, 1.05f}, {1, 0, "1", false, 0}, {0, 1, "0", false, 1.05f}, {1, 1, "1", false, 0}};
  bool first = true;
  for (const Case& c : cases) {
    NewGame();
    MutableSettings().scare_intensity = c.scare;
    MutableSettings().reduced_flashing = c.flashing;
    DirectorState& d = Director();
    const std::string what = "scare " + std::to_string(c.scare) + " flashing " + std::to_string(c.flashing);
    // At the bedside he is not let in; the first case waits the whole 40 s.
    if (!first) d.idleKnockTimer = 39.9f;
    float t = first ? 0.0f : 39.9f;
    first = false;
    while (d.knockSeqTimer < 0 && t < 41) {
      RunFrameAt(cFrame);
      t += cFrame;
    }
    EXPECT_NEAR(t, 40.0f, 0.05f) << what;
    EXPECT_EQ(d.knockCaptionTimer, 5.0f) << what;
    EXPECT_EQ(d.lightOutClock >= 0, c.lightOut) << what;
    for (int i = 0; i < 60; ++i) RunFrameAt(cFrame);
    const std::string r = c.reducedFlag;
    const std::vector<std::string> strikes = CallsStartingWith("PlayDoorStrike");
    ASSERT_EQ(strikes.size(), 3u) << what;
    EXPECT_EQ(strikes[0].substr(0, 25), "PlayDoorStrike 0 0.750 " + r + " ") << what;
    EXPECT_EQ(strikes[1].substr(0, 25), "PlayDoorStrike 1 0.910 " + r + " ") << what;
    EXPECT_EQ(strikes[2].substr(0, 25), "PlayDoorStrike 2 1.050 " + r + " ") << what;
    EXPECT_FLOAT_EQ(d.shakeAmplitude, c.shake) << what;
    EXPECT_EQ(d.knockStage, 3) << what;
    EXPECT_EQ(d.firstKnockDone, 1) << what;
    // The next series comes 35 s after the first: the wait starts again from 5 s.
    EXPECT_NEAR(d.idleKnockTimer, 5.0f + 60 * cFrame, 0.01f) << what;
    Calls().clear();
    d.lightOutClock = -1;
    d.idleKnockTimer = 39.99f;
    RunFrameAt(cFrame);
    EXPECT_EQ(CallsStartingWith("PlayDoorStrike 0 0.750").size(), 1u) << what;
    EXPECT_EQ(d.lightOutClock, -1) << what << ": only the night's first series darkens the flat";
    Calls().clear();
  }
  // The visit triggered between the first and second strike: no more strikes.
  SetSettingDefaults(&MutableSettings());
  NewGame();
  DirectorState& d = Director();
  d.idleKnockTimer = 39.99f;
  RunFrameAt(cFrame);
  ASSERT_EQ(d.knockSeqTimer, 0);
  RunFrameAt(cFrame);
  d.visitCameTonight = 1;
  for (int i = 0; i < 120; ++i) RunFrameAt(cFrame);
  EXPECT_EQ(CallsStartingWith("PlayDoorStrike").size(), 1u);
  EXPECT_EQ(d.knockSeqTimer, -1);
  EXPECT_EQ(d.lightOutClock, -1) << "the wave stops once he is let in";
}

// ---- Where a test run saves ---------------------------------------------------------------

// A run under the talk tools saves into "talk_capture_save.ini" unless a save file was named;
// starting a game, new or continued, decides it for the rest of the run.
TEST_F(DirectorCalls, ATalkToolRunSavesToTheCaptureFileUnlessASaveIsNamed) {
  const std::string ours = SavePath();
  struct Case {
    const char* talktest;
    const char* talkrun;
    const char* talksave;
    bool resume;
    const char* expect;
  } cases[] = {
      {nullptr, nullptr, nullptr, false, nullptr},
      {"1", nullptr, nullptr, false, "talk_capture_save.ini"},
      {nullptr, "1", nullptr, false, "talk_capture_save.ini"},
      {nullptr, "1", nullptr, true, "talk_capture_save.ini"},
      {"1", nullptr, "mine.ini", false, "mine.ini"},
      {nullptr, nullptr, "mine.ini", false, "mine.ini"},
  };
  for (const Case& c : cases) {
    ::unsetenv("TALKTEST");
    ::unsetenv("TALKRUN");
    ::unsetenv("TALKSAVE");
    if (c.talktest) ::setenv("TALKTEST", c.talktest, 1);
    if (c.talkrun) ::setenv("TALKRUN", c.talkrun, 1);
    if (c.talksave) ::setenv("TALKSAVE", c.talksave, 1);
    if (c.resume) {
      SetScreen(ScreenKind::Title);
      SetSaveStatus(2, false, false, false);
      ActivateMenuItem();
    } else {
      StartPlaying();
    }
    StartGameIfRequested();
    const char* now = plat::GetEnv("TALKSAVE");
    if (c.expect) {
      EXPECT_STREQ(now, c.expect);
    } else {
      EXPECT_EQ(now, nullptr);
    }
  }
  ::unsetenv("TALKTEST");
  ::unsetenv("TALKRUN");
  ::setenv("TALKSAVE", ours.c_str(), 1);
  std::filesystem::remove(std::filesystem::path(QM_RUNTIME_DIR) / "talk_capture_save.ini");
}

}  // namespace

namespace {

using namespace headless;

int32_t PropNamed(const std::string& mesh) {
  for (int32_t i = 0; i < DynamicPropCount(); ++i)
    if (GetInstance(DynamicPropInstance(i))->mesh == mesh) return i;
  return -1;
}

// His reactions to an item offered at the door, at the offer volume of the scare setting; a
// reaction without an offered item, or "keep" for an item that is no keepsake, does nothing.
TEST_F(DirectorCalls, OfferReactionsAtFullAndReducedIntensity) {
  VisitWaiting();
  const int32_t spoon = PropNamed("spoon_mp_1");
  ASSERT_GE(spoon, 0);
  struct Case {
    int32_t reaction;
    bool reduced, offered;
    std::vector<std::string> calls;
    float dip, timer;
  } cases[] = {
      {1, false, true, {"SetCreatureAction 5", "PlaySoundAt door_latch 22.700 1.260 11.2375 0.481 1.600 2.0"}, 3.4f, 0},
      {1, true, true, {"SetCreatureAction 5", "PlaySoundAt door_latch 22.700 1.260 11.2375 0.214 1.600 2.0"}, 3.4f, 0},
      {2, false, true, {"SetCreatureAction 3", "PlaySoundAt drag_far 20.200 0.300 10.4375 0.740 0.820 5.0"}, 0, 2.0f},
      {2, true, true, {"SetCreatureAction 3", "PlaySoundAt drag_far 20.200 0.300 10.4375 0.330 0.820 5.0"}, 0, 2.0f},
      {3, false, true, {}, 0, 0},  // not a keepsake
      {4, false, true, {"SetCreatureAction 4", "PlaySoundAt impact_light_1 22.700 1.260 11.2375 0.311 0.870 2.0"}, 0, 3.0f},
      {4, true, true, {"SetCreatureAction 4", "PlaySoundAt impact_light_1 22.700 1.260 11.2375 0.139 0.870 2.0"}, 0, 3.0f},
      {5, false, true, {"PlaySoundAt impact_light_1 22.700 1.260 11.2375 0.422 1.660 2.0"}, 0, 0.75f},
      {5, true, true, {"PlaySoundAt impact_light_1 22.700 1.260 11.2375 0.188 1.660 2.0"}, 0, 0.75f},
      {1, false, false, {}, 0, 0},
      {4, false, false, {}, 0, 0},
  };
  for (const Case& c : cases) {
    DirectorState& d = Director();
    Reduced(c.reduced);
    d.offeredProp = c.offered ? spoon : -1;
    d.offerKeepsake = 0;
    d.offerReversed = 0;
    d.doorLightDipTimer = 0;
    d.offerReactionTimer = 0;
    ConversationStateInternal().offerReaction = c.reaction;
    Calls().clear();
    ConversationEventsPhase(cFrame, true);
    const std::string what = "reaction " + std::to_string(c.reaction) + (c.reduced ? " reduced" : "") +
                             (c.offered ? "" : " nothing offered");
    EXPECT_EQ(Calls(), c.calls) << what;
    EXPECT_EQ(d.doorLightDipTimer, c.dip) << what;
    EXPECT_EQ(d.offerReactionTimer, c.timer) << what;
    EXPECT_EQ(d.offerReversed, c.offered && c.reaction == 4 ? 1 : 0) << what;
    EXPECT_FALSE(IsPropParked(spoon)) << what;
  }
}

// "Keep it" on a keepsake: he pockets it through the slot, and the story remembers what he kept,
// on which night, and by which prop; the matchbox is also found as a clue.
TEST_F(DirectorCalls, AKeptKeepsakeIsRecordedSavedAndPassedOutThroughTheSlot) {
  struct Case {
    const char* mesh;
    const char* kind;
    bool clue;
  } cases[] = {{"spoon_mp_1", "spoon", false}, {"matchbox_1", "fire", true}};
  for (const Case& c : cases) {
    NewGame();
    VisitWaiting();
    const int32_t prop = PropNamed(c.mesh);
    ASSERT_GE(prop, 0) << c.mesh;
    DirectorState& d = Director();
    d.night = 2;
    SetFactInt("night", 2);
    d.offeredProp = prop;
    d.offerKeepsake = 1;
    SetFact("offer.kind", c.kind);
    ConversationStateInternal().offerReaction = 3;
    Calls().clear();
    ConversationEventsPhase(cFrame, true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"PlaySoundAt out_slot_squeak_2 22.700 1.260 11.2375 0.740 1.000 2.0"}))
        << c.mesh;
    EXPECT_TRUE(IsPropParked(prop)) << c.mesh;
    EXPECT_EQ(d.slotPropIndex, prop);
    EXPECT_EQ(d.slotPropTimer, 0);
    EXPECT_EQ(d.offeredProp, -1);
    EXPECT_EQ(d.offerKeepsake, 0);
    std::string save;
    ASSERT_TRUE(plat::ReadWholeFile(SavePath(), &save)) << c.mesh;
    const std::string m = c.mesh, k = c.kind;
    for (const std::string& fact : std::vector<std::string>{"\ngave." + m + "=2\n", "\ndonated." + m + "=" + std::to_string(prop) + "\n",
                                    "\nkept.token=" + m + "\n", "\nkept.kind=" + k + "\n",
                                    std::string("\nkept.day=2\n"), "\nkept." + k + "=2\n"})
      EXPECT_NE(save.find(fact), std::string::npos) << fact << save;
    EXPECT_EQ(GetFactInt("found.dinner", 0), c.clue ? 2 : 0) << c.mesh << ": the matchbox is clue 2";
  }
}

// The telephone's chair: dragged away 3.6 s of play after its event, unless another event or the
// end of the visit comes first.
TEST_F(DirectorCalls, TheChairIsDraggedAwayFromTheTelephoneAfterThreeAndAHalfSeconds) {
  VisitWaiting();
  struct Case {
    bool reduced;
    int interrupt;  // 0 none, 2 the ring reply at 1 s, 9 the visit ends at 1 s
    std::vector<std::string> calls;
  } cases[] = {
      {false, 0, {"PlaySoundAt drag_far 20.200 1.100 10.4375 0.735 0.840 5.0", "StartCreatureImpulse 0.58"}},
      {true, 0, {"PlaySoundAt drag_far 20.200 1.100 10.4375 0.360 0.840 5.0", "StartCreatureImpulse 0.58"}},
      {false, 2, {"PlaySoundAt ring_reply 20.200 1.100 10.4375 0.823 1.000 4.0", "SetCreatureAction 4"}},
      {false, 9, {}},
  };
  for (const Case& c : cases) {
    Reduced(c.reduced);
    ConversationStateInternal().active = true;
    ConversationStateInternal().phoneEvent = 1;
    ConversationPhase(cFrame, true);
    EXPECT_FLOAT_EQ(Director().chairDragTimer, 3.6f - cFrame);
    Calls().clear();
    float played = 0;
    for (int i = 0; i < 100; ++i) {  // 5 s
      if (i == 20 && c.interrupt == 2) ConversationStateInternal().phoneEvent = 2;
      if (i == 20 && c.interrupt == 9) ConversationStateInternal().active = false;
      ConversationPhase(0.05f, true);
      played += 0.05f;
      if (!Calls().empty() && c.interrupt == 0) break;
    }
    std::vector<std::string> made;
    for (const std::string& call : Calls())
      if (call.rfind("PlaySound ", 0) != 0) made.push_back(call);
    EXPECT_EQ(made, c.calls) << "interrupt " << c.interrupt;
    if (c.interrupt == 0) {
      EXPECT_NEAR(played, 3.6f - cFrame, 0.051f);
    }
  }
  ConversationStateInternal().active = true;
}

// The ending cards' sounds, at the scare setting's volume, and the card's end at 12 s.
TEST_F(DirectorCalls, TheEndingCardsSoundAtFullAndReducedIntensity) {
  const std::string door = "23.180 1.020 10.8200";
  struct Case {
    int32_t variant;
    bool reduced;
    std::vector<std::string> sounds;
  } cases[] = {
      {1, false, {"PlaySoundAt door_settle " + door + " 0.550 0.790 2.0"}},
      {1, true, {"PlaySoundAt door_settle " + door + " 0.209 0.790 2.0"}},
      {2, false, {"PlaySoundAt door_latch " + door + " 0.580 0.730 2.0", "PlaySoundAt door_locked " + door + " 0.720 0.820 2.0"}},
      {2, true, {"PlaySoundAt door_latch " + door + " 0.220 0.730 2.0", "PlaySoundAt door_locked " + door + " 0.274 0.820 2.0"}},
      {3, false,
       {"PlaySoundAt step_tile_2 23.700 1.100 11.3000 0.670 0.920 1.8", "PlaySoundAt step_tile_5 23.700 1.440 11.8800 0.670 0.920 1.8",
        "PlaySoundAt step_tile_2 23.700 1.780 12.4600 0.670 0.920 1.8", "PlaySoundAt step_tile_5 23.700 2.120 13.0400 0.670 0.920 1.8",
        "PlaySoundAt step_tile_2 23.700 2.460 13.6200 0.670 0.920 1.8", "PlaySoundAt door_strike_0 22.000 4.300 14.0000 0.420 0.760 1.5",
        "PlaySoundAt door_strike_0 22.000 4.300 14.0000 0.420 0.760 1.5"}},
      {3, true,
       {"PlaySoundAt step_tile_2 23.700 1.100 11.3000 0.255 0.920 1.8", "PlaySoundAt step_tile_5 23.700 1.440 11.8800 0.255 0.920 1.8",
        "PlaySoundAt step_tile_2 23.700 1.780 12.4600 0.255 0.920 1.8", "PlaySoundAt step_tile_5 23.700 2.120 13.0400 0.255 0.920 1.8",
        "PlaySoundAt step_tile_2 23.700 2.460 13.6200 0.255 0.920 1.8", "PlaySoundAt door_strike_0 22.000 4.300 14.0000 0.160 0.760 1.5",
        "PlaySoundAt door_strike_0 22.000 4.300 14.0000 0.160 0.760 1.5"}},
  };
  for (const Case& c : cases) {
    NewGame();
    Reduced(c.reduced);
    DirectorState& d = Director();
    d.endingVariant = c.variant;
    d.endingCardTimer = 0;
    d.hintTimer = 5;
    Calls().clear();
    int frames = 0;
    while (d.endingCardTimer >= 0 && frames < 1000) {
      OutcomePhase(cFrame, true);
      ++frames;
    }
    EXPECT_EQ(CallsStartingWith("PlaySoundAt"), c.sounds) << "variant " << c.variant << (c.reduced ? " reduced" : "");
    EXPECT_NEAR(frames, 720, 1) << "12 s";
    EXPECT_EQ(d.endingVariant, 0);
    EXPECT_EQ(d.screenFade, 1);
    EXPECT_EQ(d.hintTimer, 0);
  }
}

// The visitor's cues each frame: a jolt when the pressure on him rises, the shuffle as he leans
// in or back, and the sounds at the letter slot, quieter at reduced intensity.
TEST_F(DirectorCalls, TheVisitorsCuesLeaningAndTheLetterSlot) {
  VisitWaiting();
  struct Case {
    const char* what;
    bool lean;
    int32_t slot;
    int32_t traces;
    bool reduced;
    std::vector<std::string> calls;
  } cases[] = {
      {"leans in", true, 0, 0, false, {"PlaySoundAt out_shuffle_1 23.380 0.660 11.2375 0.430 0.790 2.0"}},
      {"stays leaning", true, 0, 0, false, {}},
      {"leans back", false, 0, 0, false, {"PlaySoundAt out_shuffle_1 23.380 0.660 11.2375 0.430 1.130 2.0"}},
      {"leans in, reduced", true, 0, 0, true, {"PlaySoundAt out_shuffle_1 23.380 0.660 11.2375 0.180 0.790 2.0"}},
      {"breath at the slot", true, 1, 0, false, {"PlaySoundAt out_breath_slot 23.300 0.650 11.2375 0.530 0.870 2.6"}},
      {"breath, reduced", true, 1, 0, true, {"PlaySoundAt out_breath_slot 23.300 0.650 11.2375 0.200 0.870 2.6"}},
      {"a step in the hall", true, 3, 0, false,
       {"PlaySoundAt step_tile_5 20.800 0.150 10.7775 0.520 0.810 3.0", "SetCreatureAction 4"}},
      {"a step, reduced", true, 3, 0, true, {"PlaySoundAt step_tile_5 20.800 0.150 10.7775 0.180 0.810 3.0", "SetCreatureAction 4"}},
      {"breath inside", true, 2, 0, false, {"PlaySoundAt out_breath_slot 21.500 1.380 11.7375 0.530 1.060 2.6"}},
      {"a trace found on him", true, 0, 1, false, {"StartCreatureImpulse 0.72"}},
      {"the same pressure", true, 0, 1, false, {}},
  };
  for (const Case& c : cases) {
    Reduced(c.reduced);
    ConversationState& s = ConversationStateInternal();
    s.topicState.leaningIn = c.lean;
    s.slotEvent = c.slot;
    SetFactInt("traces", c.traces);
    Calls().clear();
    OutcomePhase(cFrame, true);
    EXPECT_EQ(Calls(), c.calls) << c.what;
  }
}

}  // namespace

namespace {

using namespace headless;

// The true ending: his steps away from the door and the door shut, each once at its mark, the
// telephone's call through its own sequence, the fade to the fixed view and back, and at 34 s the
// credits over the title with the camera as it was.
TEST_F(DirectorCalls, TheTrueEndingPlaysItsMarksOnceAndEndsInTheCredits) {
  DirectorState& d = Director();
  d.trueEndingTimer = 0;
  d.focalLength = 188;
  Calls().clear();
  std::vector<float> fades;
  int frames = 0;
  while (d.trueEndingTimer >= 0 && frames < 3000) {
    OutcomePhase(cFrame, true);
    fades.push_back(d.screenFade);
    ++frames;
  }
  std::vector<std::string> marks;
  for (const std::string& c : CallsStartingWith("PlaySoundAt"))
    if (c.find("out_stand") != std::string::npos || c.find("step_tile") != std::string::npos ||
        c.find("door_latch 25.600") != std::string::npos || c.find("door_shut") != std::string::npos)
      marks.push_back(c);
  EXPECT_EQ(marks, (std::vector<std::string>{
                       "PlaySoundAt out_stand 23.700 0.600 11.2375 1.000 1.000 1.0",
                       "PlaySoundAt step_tile_5 23.700 0.100 11.2375 0.800 0.920 2.0",
                       "PlaySoundAt step_tile_2 24.020 0.100 11.5275 0.800 0.920 2.0",
                       "PlaySoundAt step_tile_5 24.340 0.100 11.8175 0.800 0.920 2.0",
                       "PlaySoundAt step_tile_2 24.660 0.100 12.1075 0.800 0.920 2.0",
                       "PlaySoundAt step_tile_5 24.980 0.100 12.3975 0.800 0.920 2.0",
                       "PlaySoundAt step_tile_2 25.300 0.100 12.6875 0.800 0.920 2.0",
                       "PlaySoundAt door_latch 25.600 1.000 12.9000 0.700 0.900 3.0",
                       "PlaySoundAt door_shut 25.600 1.000 12.9000 0.650 0.850 3.0",
                   }));
  EXPECT_NEAR(frames, 34 * 60, 1);
  ASSERT_GT(fades.size(), 7u * 60);
  EXPECT_EQ(fades[7 * 60 - 5], 0) << "dark before the fixed view";  // t = 6.93 s
  EXPECT_EQ(fades[20 * 60], 1) << "the fixed view";
  EXPECT_EQ(d.trueEndingTimer, -1);
  EXPECT_EQ(d.focalLength, 171);
  EXPECT_EQ(d.screenFade, 1);
  ASSERT_EQ(Menus().stack.size(), 2u);
  EXPECT_EQ(Menus().stack[0].kind, ScreenKind::Title);
  EXPECT_EQ(Menus().stack[1].kind, ScreenKind::Credits);
}

// The knocking inside the bedroom after the first visit, answered by two taps or by waiting: the
// knocks, the taps back, the door lifting and shutting or the latch, all softer at reduced
// intensity (the same sounds, the same pitches).
TEST_F(DirectorCalls, TheBedroomKnockingAtFullAndReducedIntensity) {
  const std::string at = "PlaySoundAt %s 7.070 1.270 12.3950 ";
  auto sound = [&](const char* name, const char* rest) {
    char line[128];
    std::snprintf(line, sizeof line, at.c_str(), name);
    return std::string(line) + rest;
  };
  struct Case {
    bool reduced, tap;
    std::vector<std::string> calls;
  } cases[] = {
      {false, true,
       {sound("knuckle", "0.940 0.710 3.0"), sound("knuckle", "0.940 0.710 3.0"), sound("knuckle", "0.583 1.130 2.0"),
        sound("knuckle", "0.583 1.130 2.0"), sound("door_open_slow", "0.752 0.790 3.0"),
        sound("door_shut", "0.940 0.820 3.0")}},
      {true, true,
       {sound("knuckle", "0.390 0.710 3.0"), sound("knuckle", "0.390 0.710 3.0"), sound("knuckle", "0.242 1.130 2.0"),
        sound("knuckle", "0.242 1.130 2.0"), sound("door_open_slow", "0.312 0.790 3.0"),
        sound("door_shut", "0.390 0.820 3.0")}},
      {false, false, {sound("knuckle", "0.940 0.710 3.0"), sound("knuckle", "0.940 0.710 3.0"),
                      sound("door_latch", "0.724 0.750 3.0")}},
      {true, false, {sound("knuckle", "0.390 0.710 3.0"), sound("knuckle", "0.390 0.710 3.0"),
                     sound("door_latch", "0.300 0.750 3.0")}},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.reduced ? "reduced" : "full") + (c.tap ? ", tapped" : ", waited");
    NewGame();
    Reduced(c.reduced);
    DirectorState& d = Director();
    d.visitCameTonight = 1;
    d.bedroomKnockArmed = 1;
    d.bedroomKnockCount = 2;
    Pose() = PlayerPose{7.25f, 1.6f, 11.5f, 0, 0};  // in the hall, facing door 1
    Calls().clear();
    for (int i = 0; i < 60 * 10 && d.bedroomKnockArmed; ++i) {
      const bool press = c.tap && i == 60;  // once the knocks are over
      if (press) OnKey('E', true, false);
      RunFrameAt(cFrame);
      if (press) OnKey('E', false, false);
    }
    EXPECT_FALSE(d.bedroomKnockArmed) << what;
    std::vector<std::string> made;
    for (const std::string& call : Calls())
      if (call.find(" 7.070 1.270 12.3950 ") != std::string::npos) made.push_back(call);
    EXPECT_EQ(made, c.calls) << what;
    EXPECT_EQ(GetFactInt("door.replied", 0), c.tap ? 1 : 2) << what;
  }
}

// The lamp by the front door while he stands in its light: a remote pressed at him dips it, by
// almost all of it at full intensity, less at reduced, least with the flashing turned down; out of
// sight the lamp is off.
TEST_F(DirectorCalls, TheDoorLampDipsByTheIntensitySettings) {
  struct Case {
    int scare, reducedFlashing;
    float dip;  // the share of the lamp taken away at the deepest
  } cases[] = {{0, 0, 0.99f}, {1, 0, 0.42f}, {0, 1, 0.13f}, {1, 1, 0.13f}};
  for (const Case& c : cases) {
    MutableSettings().scare_intensity = c.scare;
    MutableSettings().reduced_flashing = c.reducedFlashing;
    struct Sample {
      float t, depth;  // the dip timer, and how deep the dip is there (0..1)
    } samples[] = {{0, 0}, {0.2f, 0.52f}, {1.0f, 1}, {3.3f, 0.26f}, {3.4f, 0}};
    for (const Sample& at : samples) {
      NewGame();
      PlaceCreature({23.8f, 0.0f, cDoorZ}, {0, 1, 0}, {-1, 0, 0}, IsWalkable, 23.2f, 20.3f);
      Director().doorLightDipTimer = at.t;
      ViewAndRenderPhase(cFrame, cFrame, true, true, NoDrawing);  // a door-scene frame: he is shown
      ASSERT_GE(LightList().size(), 10u);
      EXPECT_NEAR(LightList()[9].dimmer, 1 - c.dip * at.depth, 1e-4f)
          << "scare " << c.scare << " flashing " << c.reducedFlashing << " t " << at.t;
    }
  }
  NewGame();
  ViewAndRenderPhase(cFrame, cFrame, true, false, NoDrawing);
  EXPECT_EQ(LightList()[9].dimmer, 0) << "no visitor at the door, no lamp";
}

}  // namespace
