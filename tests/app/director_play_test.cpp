// The player's stretch of the frame director driven headless on the built house: the prompt of
// each situation, the calendar on the bedroom wall, the hand-out through the letter slot and the
// item held up at it, walking, the doors, the two framed views of the front door, and the
// knocking inside the bedroom. Each case starts from a fresh game on the one house of the process.
#include <gtest/gtest.h>

#include <Jolt/Jolt.h>

#include <Jolt/Physics/Body/BodyInterface.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_internal.h"
#include "creature/creature.h"
#include "interact/interact.h"
#include "platform/log.h"
#include "platform/platform.h"
#include "render/render.h"
#include "story/story.h"
#include "talk/talk.h"
#include "ui/ui.h"
#include "world/physics_internal.h"
#include "world/world.h"

namespace fs = std::filesystem;

namespace {

constexpr float cFrame = 1.0f / 60.0f;
constexpr float cPi = 3.14159265f;

bool NoDrawing(float, bool, float, float, float, float, float) { return true; }

// The house, physics, talk data and menus, built once per process; New Game from the title. The
// settings and the save live in a folder of the test's own, so nothing of the user's is read.
struct House {
  House() {
    std::string tmpl = (fs::temp_directory_path() / "qm_play_XXXXXX").string();
    if (mkdtemp(tmpl.data())) dir = tmpl;
    plat::SetEnv("LOCALAPPDATA", dir.string().c_str());
    plat::SetEnv("TALKSAVE", (dir / "save.ini").string().c_str());
    plat::SetCurrentDir(QM_RUNTIME_DIR);
    SetTalkDataFolder(std::string(QM_RUNTIME_DIR) + "/assets/talk");
    StartHeadless();
    SetFrameRenderer(NoDrawing);
    OnKey(cVkReturn, true, false);
    RunFrameAt(cFrame);
    OnKey(cVkReturn, false, false);
    for (int i = 0; i < 5; ++i) RunFrameAt(cFrame);
  }
  ~House() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
  fs::path dir;
};

int32_t PropNamed(const std::string& mesh) {
  for (int32_t i = 0; i < DynamicPropCount(); ++i)
    if (const Instance* inst = GetInstance(DynamicPropInstance(i)); inst && inst->mesh == mesh) return i;
  return -1;
}

// The prop of that mesh nearest to (x, z) at the start of the game (some meshes are placed twice).
int32_t PropNear(const std::string& mesh, float x, float z) {
  int32_t best = -1;
  float bestD = 1e9f;
  for (int32_t i = 0; i < DynamicPropCount(); ++i) {
    const Instance* inst = GetInstance(DynamicPropInstance(i));
    if (!inst || inst->mesh != mesh) continue;
    const DynamicProp& p = DynamicProps()[i];
    const float d = std::hypot(p.startX - x, p.startZ - z);
    if (d < bestD) best = i, bestD = d;
  }
  return best;
}

class PlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static House house;
    ASSERT_TRUE(IsPlaying());
    Fresh();
  }
  // A new game's state without the menus: the director's records, the input, the facts and the
  // visit, the props, the visitor and the doors.
  static void Fresh() {
    DirectorState& d = Director();
    const int32_t flap = d.slotFlapInstance, creature = d.creatureInstance, mesh = d.staticMeshId;
    d = DirectorState{};
    d.slotFlapInstance = flap, d.creatureInstance = creature, d.staticMeshId = mesh;
    Input() = InputState{};
    TypedText().clear();
    ResetConversationState();
    ResetDynamicProps();
    DeactivateCreature();
    for (Door& door : DoorList()) {
      door.angle = door.closedYaw, door.speed = 0, door.drive = 0;
      if (Instance* leaf = GetInstance(static_cast<int64_t>(door.instance))) leaf->yaw = door.closedYaw;
    }
    Clock() = GameClock{};
    Prompt().text.clear();
    Pose() = cNewGamePose;
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) RunFrameAt(cFrame);
  }
  static void Seconds(float s) { Frames(static_cast<int>(std::lround(s / cFrame))); }
  // Stands at (x, z) with the eye at 1.6 m, looking at the middle of prop `prop`'s base.
  static void Face(int32_t prop, float x, float z, float lift = 0.02f) {
    float px, py, pz, r[9];
    GetPropPose(prop, &px, &py, &pz, r);
    const float dx = px - x, dz = pz - z, dy = py + lift - 1.6f;
    Pose() = PlayerPose{x, 1.6f, z, std::atan2(dx, dz), std::atan2(dy, std::sqrt(dx * dx + dz * dz))};
  }
  static PickHit Aim() {
    const PlayerPose& p = Pose();
    return PickRay({p.x, p.eyeHeight, p.z}, p.yaw, p.pitch, 2.0f);
  }
};

// ---- Prompts ----------------------------------------------------------------------------------

struct PromptCase {
  const char* what;
  std::function<void()> setup;  // poses the player and sets the story; may run frames
  const char* prompt;
  int32_t crosshair;
};

TEST_F(PlayTest, OnePromptForEachSituation) {
  auto faceProp = [](const char* mesh, float x, float z) {
    return [=] {
      const int32_t p = PropNamed(mesh);
      ASSERT_GE(p, 0) << mesh;
      Face(p, x, z);
      ASSERT_EQ(Aim().prop, p) << mesh << " under the view ray";
    };
  };
  auto pose = [](PlayerPose p, std::function<void()> more = nullptr) {
    return [=] {
      Pose() = p;
      if (more) more();
    };
  };
  // Holding the mouse from the bedroom desk: grabbed with a left click and kept with the button.
  auto holdMouse = [faceProp](PlayerPose then, bool want) {
    return [=] {
      faceProp("pc_mouse_mp_1", 3.625f, 13.45f)();
      Input().usePressed = 1;
      Input().leftHeld = 1;
      Frames(2);
      ASSERT_TRUE(IsHolding());
      if (want) ConversationStateInternal().want = "ruth_cup";
      Pose() = then;
    };
  };
  const PlayerPose bed{2.8f, 1.6f, 16.5f, -1.5708f, 0};
  const PlayerPose frontDoor{21.55f, 1.6f, 11.2375f, 1.5708f, 0};
  const PromptCase cases[] = {
      {"a prop under the view ray", faceProp("pc_mouse_mp_1", 3.625f, 13.45f), "Mouse", 1},
      {"a can", faceProp("canned_food_mp_2", 3.842f, 13.45f), "Canned food   E eat", 1},
      {"meat", faceProp("meat_1", 19.937f, 3.7f), "Meat   E eat", 1},
      {"a clue", faceProp("notebook_1", 2.828f, 13.45f), "Notebook   F inspect", 1},
      {"the blue mug", faceProp("ruth_cup", 19.242f, 5.4f), "Blue mug   F inspect", 1},
      {"the bedroom door", pose({7.2f, 1.6f, 13.3f, cPi, 0}), "Door", 1},
      {"the front door before the visit", pose(frontDoor), "Step closer and face the door", 0},
      {"the front door after the visit", pose(frontDoor, [] { Director().visitCameTonight = 1; }),
       "Front door   RMB peephole", 0},
      {"the front door with a case return pending", pose(frontDoor, [] {
         Director().visitCameTonight = 1;
         ConversationStateInternal().conversation = &GetConversations().front();
         SetFactInt("case.waiting", 1);
         ASSERT_TRUE(IsCaseReturnPending());
       }),
       "E   Knock for Gordon", 0},
      {"the bed on the first night before the visit", pose(bed), "Bed", 0},
      {"the bed after the visit", pose(bed, [] { Director().visitCameTonight = 1; }), "Bed   E sleep", 0},
      {"the bed on a later night", pose(bed, [] { Director().night = 2; }), "Bed   E sleep", 0},
      {"back to the bed", pose({2.8f, 1.6f, 16.5f, 1.5708f, 0}), "", 0},
      {"the bed while dragging a door", pose(bed, [] {
         Director().grabbedDoor = 3;
         Input().leftHeld = 1;
       }),
       "", 2},
      {"the bed with a prop in hand", holdMouse(bed, false), "", 2},
      {"a prop in hand while he wants something", holdMouse(bed, true), "Offer at front door   Mouse", 2},
      {"offered at the front door too", holdMouse(frontDoor, true), "Offer at front door   Mouse", 2},
      {"the calendar", pose({5.307f, 1.6f, 13.5f, cPi, 0}), "Calendar   F inspect", 1},
  };
  for (const PromptCase& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    c.setup();
    if (HasFatalFailure()) return;
    Frames(1);
    EXPECT_EQ(Prompt().text, c.prompt);
    EXPECT_EQ(Director().crosshairState, c.crosshair);
  }
}

TEST_F(PlayTest, NoOfferPromptInACinematicFrame) {
  const int32_t mouse = PropNamed("pc_mouse_mp_1");
  Face(mouse, 3.625f, 13.45f);
  Input().usePressed = 1;
  Input().leftHeld = 1;
  Frames(2);
  ASSERT_TRUE(IsHolding());
  ConversationStateInternal().want = "ruth_cup";
  InteractionPhase(cFrame, true, false);
  EXPECT_EQ(Prompt().text, "Offer at front door   Mouse");
  InteractionPhase(cFrame, true, true);
  EXPECT_EQ(Prompt().text, "");
}

// E eats a can; a left click (use without E) picks it up instead.
TEST_F(PlayTest, EatingNeedsTheEKey) {
  const int32_t can = PropNamed("canned_food_mp_2");
  struct Case {
    const char* what;
    bool e;
    bool eaten, held;
  } cases[] = {{"E", true, true, false}, {"a left click", false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Face(can, 3.842f, 13.45f);
    Input().usePressed = 1;
    Input().ePressed = c.e ? 1 : 0;
    Input().leftHeld = c.e ? 0 : 1;
    Frames(1);
    EXPECT_EQ(IsPropParked(can), c.eaten);
    EXPECT_EQ(Prompt().text, c.eaten ? "" : "Canned food   E eat");
    Frames(1);
    EXPECT_EQ(IsHolding(), c.held);
    EXPECT_EQ(HeldPropIndex(), c.held ? can : -1);
  }
}

// F on a clue reads it: the clue is found and shown for 6 s.
TEST_F(PlayTest, InspectingAClueAndTheCalendar) {
  struct Case {
    const char* what;
    std::function<void()> aim;
    int32_t clue;
  } cases[] = {
      {"the notebook", [] { Face(PropNamed("notebook_1"), 2.828f, 13.45f); }, 0},
      {"the calendar", [] { Pose() = PlayerPose{5.307f, 1.6f, 13.5f, cPi, 0}; }, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    c.aim();
    ASSERT_FALSE(IsClueFound(c.clue));
    Input().inspectPressed = 1;
    Frames(1);
    EXPECT_TRUE(IsClueFound(c.clue));
    EXPECT_EQ(Director().inspectedClue, c.clue);
    EXPECT_NEAR(Director().clueViewTimer, 6.0f - cFrame, 1e-4f);
    EXPECT_EQ(Input().inspectPressed, 0);
  }
}

// The calendar is a 1.26 × 0.86 m rectangle 0.047 m in front of its wall, read from up to 2 m.
TEST_F(PlayTest, TheCalendarIsARectangleOnTheBedroomWall) {
  struct Case {
    PlayerPose pose;
    bool aimed;
    const char* what;
  } cases[] = {
      {{5.307f, 1.6f, 13.5f, cPi, 0}, true, "in front, 1 m away"},
      {{5.307f, 1.6f, 14.45f, cPi, 0}, true, "1.95 m away"},
      {{5.307f, 1.6f, 14.6f, cPi, 0}, false, "2.1 m away"},
      {{5.907f, 1.6f, 13.5f, cPi, 0}, true, "0.6 m to the side"},
      {{4.607f, 1.6f, 13.5f, cPi, 0}, false, "0.7 m to the other side"},
      {{5.307f, 1.6f, 13.5f, cPi, 0.5f}, true, "looking up at its top"},
      {{5.307f, 1.6f, 13.5f, cPi, 0.6f}, false, "looking above it"},
      {{5.307f, 1.6f, 13.5f, cPi, -0.2f}, true, "looking at its bottom"},
      {{5.307f, 1.6f, 13.5f, cPi, -0.3f}, false, "looking below it"},
      {{5.307f, 1.6f, 13.5f, cPi + 1.53f, 0}, false, "along the wall"},
      {{5.307f, 1.6f, 11.5f, 0.0f, 0}, false, "the back of the wall, from the hall"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Pose() = c.pose;
    Frames(1);
    EXPECT_EQ(Prompt().text == "Calendar   F inspect", c.aimed) << Prompt().text;
  }
}

// ---- The letter slot ----------------------------------------------------------------------------

float InstanceYaw(const Instance& inst) { return std::atan2(inst.rotation[2], inst.rotation[0]); }

float AngleBetween(float a, float b) { return std::fabs(std::remainder(a - b, 2.0f * cPi)); }

// The visitor draws the item out through the slot: up and turned flat (w), along the slot (h2),
// then out and down (h1); each kind of item is held its own way. Times picked where the curves
// are 0, a half or 1.
TEST_F(PlayTest, TheHandOutThroughTheSlotAtFixedTimes) {
  struct Case {
    const char* mesh;
    float t;
    float x, y, z, yaw;
  } cases[] = {
      {"pc_mouse_mp_1", 0.0f, 22.78f, 1.13f, 11.2975f, 0.25f},
      {"pc_mouse_mp_1", 0.25f, 22.85f, 1.1865f, 11.2725f, 0.125f},
      {"pc_mouse_mp_1", 0.9f, 23.12f, 1.243f, 11.2475f, 0.0f},
      {"pc_mouse_mp_1", 1.55f, 23.495f, 1.083f, 11.2475f, 0.3f},
      {"spoon_mp_1", 0.0f, 22.78f, 1.13f, 11.2975f, 1.43f},
      {"spoon_mp_1", 0.25f, 22.85f, 1.1685f, 11.2725f, 0.715f},
      {"tv_remote_mp_1", 0.9f, 23.12f, 1.207f, 11.2475f, 0.0f},
      {"matchbox_1", 1.55f, 23.495f, 1.047f, 11.2475f, 0.3f},
      {"book_mp_1", 0.25f, 22.8925f, 1.1585f, 11.2725f, 1.6958f},
      {"book_mp_3", 0.9f, 23.1625f, 1.187f, 11.2475f, 1.5708f},
      {"book_mp_1", 1.55f, 23.495f, 1.027f, 11.2475f, 1.8708f},
      {"cell_phone_1", 0.25f, 22.8925f, 1.1625f, 11.2725f, 1.6958f},
      {"cell_phone_1", 0.9f, 23.1625f, 1.195f, 11.2475f, 1.5708f},
      {"open_book_mp_1", 0.25f, 22.8925f, 1.1585f, 11.2725f, 0.125f},
      {"open_book_mp_1", 1.55f, 23.495f, 1.027f, 11.2475f, 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mesh) + " at " + std::to_string(c.t));
    Fresh();
    DirectorState& d = Director();
    d.slotPropIndex = PropNamed(c.mesh);
    ASSERT_GE(d.slotPropIndex, 0);
    d.slotPropTimer = c.t;
    SlotPropPhase(0);
    const Instance& inst = *GetInstance(DynamicPropInstance(d.slotPropIndex));
    EXPECT_NEAR(inst.x, c.x, 1e-4f);
    EXPECT_NEAR(inst.y, c.y, 1e-4f);
    EXPECT_NEAR(inst.z, c.z, 1e-4f);
    EXPECT_NEAR(AngleBetween(InstanceYaw(inst), c.yaw), 0.0f, 1e-4f) << InstanceYaw(inst);
  }
}

TEST_F(PlayTest, ThePropRestingInTheSlotBobs) {
  DirectorState& d = Director();
  d.slotPropIndex = PropNamed("pc_mouse_mp_1");
  d.slotPropTimer = -1;
  d.slotPropClock = cPi / 4.2f;  // sin(2.1 × clock) = 1
  SlotPropPhase(0);
  const Instance& inst = *GetInstance(DynamicPropInstance(d.slotPropIndex));
  EXPECT_NEAR(inst.x, 22.78f, 1e-5f);
  EXPECT_NEAR(inst.y, 1.136f, 1e-5f);
  EXPECT_NEAR(inst.z, 11.2975f, 1e-5f);
  EXPECT_NEAR(InstanceYaw(inst), 0.25f, 1e-5f);
  EXPECT_EQ(d.slotPropIndex, PropNamed("pc_mouse_mp_1")) << "resting, it stays";
}

// Through whole frames: the knock of the item at 0.5 s, the flap at 1.3 s, gone at 1.8 s, and the
// physics pose (the parked body) never brings it back into the hall.
TEST_F(PlayTest, TheHandedOutPropSoundsTwiceAndIsGoneAt1_8s) {
  DirectorState& d = Director();
  Pose() = PlayerPose{21.0f, 1.6f, 11.2375f, 1.5708f, 0};
  d.doorTriggerLatch = 1;
  const int32_t prop = PropNamed("spoon_mp_1");
  d.slotPropIndex = prop;
  ParkProp(prop);
  d.slotPropTimer = 0;
  float stage1 = -1, stage2 = -1, gone = -1;
  for (int i = 1; i <= 150; ++i) {
    Frames(1);
    const float t = static_cast<float>(i) * cFrame;
    if (stage1 < 0 && d.slotPropSoundStage == 1) stage1 = t;
    if (stage2 < 0 && d.slotPropSoundStage == 2) stage2 = t;
    if (gone < 0 && d.slotPropIndex < 0) gone = t;
    if (gone >= 0) {
      EXPECT_LT(GetInstance(DynamicPropInstance(prop))->y, -50.0f) << "at " << t;
    }
  }
  // A frame poses the prop at the timer's value before its step.
  EXPECT_NEAR(stage1, 0.5f + cFrame, cFrame * 1.01f);
  EXPECT_NEAR(stage2, 1.3f + cFrame, cFrame * 1.01f);
  EXPECT_NEAR(gone, 1.8f + cFrame, cFrame * 1.01f);
  EXPECT_TRUE(IsPropParked(prop));
}

// A keepsake offered at the door is held up in front of the slot while the camera is there, and
// turned as the visitor reacts: a photo turned over, a matchbox rattled, anything else wobbled.
TEST_F(PlayTest, TheOfferedKeepsakeIsHeldUpAtTheSlot) {
  struct Case {
    const char* mesh;
    float reaction;
    bool reversed;
    float x, y, z, yaw, tilt;
  } cases[] = {
      {"ruth_cup", 0, false, 22.984f, 1.133f, 11.4825f, 1.33f, 0.19f},
      {"photo_frame_mp_1", 0, false, 22.96f, 1.124f, 11.4335f, 1.57f, 0},
      {"photo_frame_mp_1", 3.0f, false, 22.96f, 1.124f, 11.4335f, 1.57f, 0},
      {"photo_frame_mp_1", 2.5f, false, 22.96f, 1.124f, 11.4335f, 1.57f + 0.9f * cPi, 0},
      {"photo_frame_mp_1", 1.0f, false, 22.96f, 1.124f, 11.4335f, 1.57f + cPi, 0},
      {"photo_frame_mp_2", 0, true, 22.96f, 1.124f, 11.4335f, 1.57f + cPi, 0},
      {"matchbox_1", 0, false, 22.905f, 1.189f, 11.3595f, 1.18f, 0.63f},
      {"matchbox_1", cPi / 76.0f, false, 22.905f, 1.189f, 11.3595f, 1.18f + 0.42f, 0.63f},
      {"tv_remote_mp_1", cPi / 8.0f, false, 22.905f, 1.189f, 11.3595f, 1.18f + 0.42f, 0.63f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mesh) + " reaction " + std::to_string(c.reaction));
    Fresh();
    DirectorState& d = Director();
    d.offeredProp = PropNamed(c.mesh);
    ASSERT_GE(d.offeredProp, 0);
    d.offerKeepsake = 1;
    d.offerReactionTimer = c.reaction;
    d.offerReversed = c.reversed ? 1 : 0;
    d.doorSceneBlend = 0.9f;
    SlotPropPhase(0);
    const Instance& inst = *GetInstance(DynamicPropInstance(d.offeredProp));
    EXPECT_NEAR(inst.x, c.x, 1e-5f);
    EXPECT_NEAR(inst.y, c.y, 1e-5f);
    EXPECT_NEAR(inst.z, c.z, 1e-5f);
    const std::array<float, 9>& r = inst.rotation;
    EXPECT_NEAR(AngleBetween(std::atan2(-r[6], r[8]), c.yaw), 0.0f, 1e-4f);
    EXPECT_NEAR(std::atan2(-r[1], r[4]), c.tilt, 1e-5f);
    EXPECT_NEAR(r[7], 0.0f, 1e-6f);
  }
}

TEST_F(PlayTest, TheOfferedItemIsLeftAloneAwayFromTheDoorOrWhenNotAKeepsake) {
  struct Case {
    float blend;
    bool keepsake;
  } cases[] = {{0.85f, true}, {1.0f, false}};
  for (const Case& c : cases) {
    Fresh();
    DirectorState& d = Director();
    d.offeredProp = PropNamed("ruth_cup");
    const Instance before = *GetInstance(DynamicPropInstance(d.offeredProp));
    d.offerKeepsake = c.keepsake ? 1 : 0;
    d.doorSceneBlend = c.blend;
    SlotPropPhase(0);
    const Instance& inst = *GetInstance(DynamicPropInstance(d.offeredProp));
    EXPECT_EQ(inst.x, before.x);
    EXPECT_EQ(inst.y, before.y);
    EXPECT_EQ(inst.rotation, before.rotation);
  }
}

// ---- The knocking inside the bedroom --------------------------------------------------------------

class BedroomKnockTest : public PlayTest {
 protected:
  // After the first night's visit, in the hall facing the bedroom door; he knocked `count` times
  // at the front door and the player counted them.
  static void Arm(int32_t count) {
    DirectorState& d = Director();
    d.visitCameTonight = 1;
    d.bedroomKnockArmed = 1;
    d.bedroomKnockCount = count;
    Pose() = PlayerPose{7.25f, 1.6f, 11.5f, 0, 0};
  }
  static float DoorOneOpening() { return DoorList()[1].angle - DoorList()[1].closedYaw; }
};

// Three knocks 0.32 s apart from 0.25 s; the prompt says so until half a second after the last,
// then asks for an answer. Before the first knock the door does not move.
TEST_F(BedroomKnockTest, KnocksAndPromptsOverTime) {
  Arm(3);
  const DirectorState& d = Director();
  struct Sample {
    float t;
    int32_t knocks;
    const char* prompt;
  } samples[] = {
      {0.1f, 0, "E   Tap twice   /   Wait"},        {0.23f, 0, "E   Tap twice   /   Wait"},
      {0.26f, 1, "[ Knocking inside your bedroom ]"}, {0.56f, 1, "[ Knocking inside your bedroom ]"},
      {0.58f, 2, "[ Knocking inside your bedroom ]"}, {0.9f, 3, "[ Knocking inside your bedroom ]"},
      {1.38f, 3, "[ Knocking inside your bedroom ]"}, {1.4f, 3, "E   Tap twice   /   Wait"},
      {5.0f, 3, "E   Tap twice   /   Wait"},
  };
  float t = 0;
  for (const Sample& s : samples) {
    while (t + 1e-4f < s.t) {
      Frames(1);
      t += cFrame;
      if (d.bedroomKnocksPlayed == 0) {
        EXPECT_EQ(DoorOneOpening(), 0.0f) << "no twitch before the first knock, at " << t;
      }
    }
    SCOPED_TRACE(t);
    EXPECT_EQ(d.bedroomKnocksPlayed, s.knocks);
    EXPECT_EQ(Prompt().text, s.prompt);
  }
  EXPECT_NEAR(d.bedroomKnockTimer, t, 1e-3f) << "the timer started with the first frame near the door";
}

TEST_F(BedroomKnockTest, EachKnockTwitchesTheDoorAndItSettlesBack) {
  Arm(1);
  float most = 0;
  for (int i = 0; i < 30; ++i) {  // the knock at 0.25 s and the 0.22 s after it
    Frames(1);
    most = std::max(most, DoorOneOpening());
  }
  EXPECT_GT(most, 0.03f);
  EXPECT_LT(most, 0.075f);
  Frames(10);
  EXPECT_NEAR(DoorOneOpening(), 0.0f, 0.002f);
}

// The three answers: two taps (the door opens a little and shuts), waiting 6 s at the door (the
// latch lifts), or opening the door; each brings him back to the front door for the sugar.
TEST_F(BedroomKnockTest, TappedWaitedOrOpened) {
  struct Case {
    const char* what;
    int32_t count;
    float pressAt;  // s after the first frame near the door; < 0 none
    int32_t replied;
    float knockForce;
    float endsBy;
  } cases[] = {
      {"two taps after the knocks", 3, 1.5f, 1, 2.3f, 1.5f + 3.05f},
      {"waiting at the door", 3, -1, 2, 1.0f, 1.09f + 6.05f},
      {"opening the door, no knocks counted", 0, 0.5f, 0, 2.6f, 0.55f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Arm(c.count);
    DirectorState& d = Director();
    bool pressed = false;
    float t = 0;
    std::vector<std::string> prompts;
    while (d.bedroomKnockArmed && t < 12.0f) {
      if (!pressed && c.pressAt >= 0 && t >= c.pressAt) {
        OnKey('E', true, false);
        pressed = true;
      }
      Frames(1);
      OnKey('E', false, false);
      t += cFrame;
      if (prompts.empty() || prompts.back() != Prompt().text) prompts.push_back(Prompt().text);
    }
    EXPECT_FALSE(d.bedroomKnockArmed);
    EXPECT_LT(t, c.endsBy);
    EXPECT_GT(t, c.endsBy - 0.2f);
    EXPECT_EQ(GetFactInt("door.replied", 0), c.replied);
    EXPECT_FLOAT_EQ(d.knockForce, c.knockForce);
    EXPECT_EQ(d.doorSceneDoneTonight, 1);
    EXPECT_EQ(d.grabbedDoor, -1);
    EXPECT_TRUE(IsConversationActive()) << "the sugar visit";
    EXPECT_NEAR(DoorOneOpening(), 0.0f, 1e-6f) << "door 1 is shut again";
    if (c.replied == 1) {
      const std::vector<std::string> expect = {"E   Tap twice   /   Wait", "[ Knocking inside your bedroom ]",
                                               "E   Tap twice   /   Wait", "[ Two taps ]", "[ The latch lifts ]"};
      EXPECT_EQ(prompts, expect);
    }
    if (c.count == 0) {
      EXPECT_LT(d.shakeTimer, 0.1f) << "the door is yanked open against him";
      EXPECT_EQ(d.bedroomKnocksPlayed, 0);
    }
  }
}

// E while he is still knocking (the tap is not yet open) is neither a tap nor a grab of the door.
TEST_F(BedroomKnockTest, EDuringTheKnocksDoesNothing) {
  Arm(3);
  DirectorState& d = Director();
  Seconds(0.5f);
  OnKey('E', true, false);
  Frames(1);
  OnKey('E', false, false);
  Frames(1);
  EXPECT_EQ(d.bedroomReplyTimer, -1.0f);
  EXPECT_EQ(d.grabbedDoor, -1);
  EXPECT_TRUE(d.bedroomKnockArmed);
  EXPECT_FALSE(IsConversationActive());
}

// Far from the bedroom door nothing starts; the knocking waits for the player.
TEST_F(BedroomKnockTest, NothingUntilThePlayerComesNear) {
  Arm(3);
  Pose() = PlayerPose{12.0f, 1.6f, 11.2f, 0, 0};
  Seconds(2.0f);
  EXPECT_EQ(Director().bedroomKnockTimer, -1.0f);
  EXPECT_EQ(Director().bedroomKnocksPlayed, 0);
  EXPECT_EQ(Prompt().text, "");
}



// ---- Walking ----------------------------------------------------------------------------------------

class WalkTest : public PlayTest {
 protected:
  static void Step(int frames = 1, float dt = cFrame) {
    for (int i = 0; i < frames; ++i) MovementPhase(dt, true, false);
  }
  static void Hold(std::initializer_list<int> keys, bool down = true) {
    for (int k : keys) Input().keyDown[k] = down ? 1 : 0;
  }
  static float Speed() { return std::hypot(Director().walkVelocity[0], Director().walkVelocity[1]); }
};

// On the lounge floor, facing along +x with room to run.
TEST_F(WalkTest, SpeedsOfWalkingRunningCrouchingAndFleeing) {
  struct Case {
    const char* what;
    std::initializer_list<int> keys;
    bool breakIn;
    float speed;
    int frames;  // the ground's friction leaves a crouch only 0.4 m/s² to gather speed
  } cases[] = {
      {"walking", {'W'}, false, 1.6f, 45},
      {"walking half right", {'W', 'D'}, false, 1.6f, 45},
      {"backwards", {'S'}, false, 1.6f, 45},
      {"running", {'W', cVkShift}, false, 2.6f, 45},
      {"crouching", {'W', cVkControl}, false, 0.8f, 150},
      {"crouching outranks running", {'W', cVkShift, cVkControl}, false, 0.8f, 150},
      {"during the break-in", {'W'}, true, 3.15f, 45},
      {"standing still", {}, false, 0.0f, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Pose() = PlayerPose{8.0f, 1.6f, 3.0f, cPi / 2, 0};
    if (c.breakIn) Director().breachTimer = 0;
    Hold(c.keys);
    Step(c.frames);
    EXPECT_NEAR(Speed(), c.speed, 0.01f);
    Hold(c.keys, false);
    Step(30);  // friction: at least 7.6 m/s² when let go
    EXPECT_EQ(Speed(), 0.0f);
  }
}

// A jump from the floor lifts the feet about 0.85 m and lands after about 0.67 s; held Space jumps
// again on each landing.
TEST_F(WalkTest, JumpAndLanding) {
  DirectorState& d = Director();
  Pose() = PlayerPose{7.5f, 1.6f, 3.0f, cPi / 2, 0};
  Hold({cVkSpace});
  Step(1);
  Hold({cVkSpace}, false);
  float top = 0;
  int airborne = 1;
  while (d.feetHeight > 0 && airborne < 120) {
    top = std::max(top, d.feetHeight);
    Step(1);
    ++airborne;
  }
  EXPECT_NEAR(top, 5.1f * 5.1f / (2 * 15.24f), 0.05f);
  EXPECT_NEAR(static_cast<float>(airborne) * cFrame, 2 * 5.1f / 15.24f, 2 * cFrame);
  EXPECT_EQ(d.verticalSpeed, 0.0f);
  EXPECT_FLOAT_EQ(Pose().eyeHeight, 1.6f);

  Hold({cVkSpace});
  int takeOffs = 0;
  bool wasDown = true;
  for (int i = 0; i < 90; ++i) {  // 1.5 s
    Step(1);
    const bool down = d.feetHeight <= 0.0f;
    if (wasDown && !down) ++takeOffs;
    wasDown = down;
  }
  EXPECT_EQ(takeOffs, 3);
}

// Crouching in the air pulls the legs up: the feet rise, the eye stays.
TEST_F(WalkTest, CrouchingInTheAirRaisesTheFeet) {
  DirectorState& d = Director();
  Pose() = PlayerPose{7.5f, 1.6f, 3.0f, cPi / 2, 0};
  Hold({cVkSpace});
  Step(1);
  Hold({cVkSpace}, false);
  Step(11);
  const float eye = Pose().eyeHeight, feet = d.feetHeight, v = d.verticalSpeed;
  Hold({cVkControl});
  Step(1);
  const float fall = (v - 15.24f * cFrame) * cFrame;
  EXPECT_FLOAT_EQ(d.eyeOffset, 0.95f);
  EXPECT_NEAR(d.feetHeight, feet + 0.65f + fall, 1e-4f);
  EXPECT_NEAR(Pose().eyeHeight, eye + fall, 1e-4f);
  Step(120);
  EXPECT_EQ(d.feetHeight, 0.0f);
  EXPECT_NEAR(Pose().eyeHeight, 0.95f, 1e-4f) << "landed crouched";

  // On the floor the eye sinks a sixth of the way each frame instead.
  Fresh();
  Pose() = PlayerPose{7.5f, 1.6f, 3.0f, cPi / 2, 0};
  Hold({cVkControl});
  Step(1);
  EXPECT_NEAR(Director().eyeOffset, 1.6f - 0.65f / 6.0f, 1e-5f);
  EXPECT_EQ(Director().feetHeight, 0.0f);
}

// The lounge's 0.54 m box (3.01..4.09 × 5.04..6.10): it counts as ground only within a step's
// reach above the feet and 0.12 m around it.
TEST_F(WalkTest, GroundIsTheHighestBoxWithinAStep) {
  struct Case {
    float x, z, feet, ground;
  } cases[] = {
      {3.5f, 5.5f, 0.0f, 0.0f},   {3.5f, 5.5f, 0.23f, 0.0f}, {3.5f, 5.5f, 0.25f, 0.54f},
      {3.5f, 5.5f, 0.54f, 0.54f}, {2.90f, 5.5f, 0.3f, 0.54f}, {2.88f, 5.5f, 0.3f, 0.0f},
      {3.5f, 6.21f, 0.54f, 0.54f}, {3.5f, 6.23f, 0.54f, 0.0f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(GroundHeight(c.x, c.z, c.feet), c.ground) << c.x << " " << c.z << " feet " << c.feet;
}

// From the floor the box is a wall; jumping, the player lands on top of it and walks along it.
TEST_F(WalkTest, OntoALowBoxOnlyByJumping) {
  struct Case {
    bool jump;
    float feet;
  } cases[] = {{false, 0.0f}, {true, 0.54f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jump ? "jumping" : "walking");
    Fresh();
    Pose() = PlayerPose{3.5f, 1.6f, 4.3f, 0, 0};
    Hold({'W'});
    Step(10);  // a run-up: in the air the player can gather no more than 0.57 m/s
    if (c.jump) Hold({cVkSpace});
    Step(1);
    Hold({cVkSpace}, false);
    Step(109);
    EXPECT_FLOAT_EQ(Director().feetHeight, c.feet);
    if (c.jump)
      EXPECT_GT(Pose().z, 5.04f);
    else
      EXPECT_NEAR(Pose().z, 5.04f - 0.28f, 0.03f);
  }
  // Standing just above a box's top (a short fall, or a box under a step), the feet take its top at once.
  Fresh();
  Pose() = PlayerPose{3.5f, 1.6f, 5.5f, 0, 0};
  Director().feetHeight = 0.3f;
  Step(1);
  EXPECT_FLOAT_EQ(Director().feetHeight, 0.54f);
}

// Straight into the lounge's east wall (x 11.5) the player stops 0.28 m short, also at the
// longest frame and the break-in's speed; sliding along it, the other axis still moves.
TEST_F(WalkTest, WallsStopEachAxisOnItsOwn) {
  struct Case {
    const char* what;
    float yaw, dt;
    bool breakIn;
    float dz;  // at least this far along the wall
  } cases[] = {
      {"straight at the wall", cPi / 2, cFrame, false, 0.0f},
      {"straight at it in long frames", cPi / 2, 0.05f, true, 0.0f},
      {"slanting", cPi / 4, cFrame, false, 0.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Pose() = PlayerPose{10.6f, 1.6f, 2.0f, c.yaw, 0};
    if (c.breakIn) Director().breachTimer = 0;
    Hold({'W'});
    const int frames = static_cast<int>(0.7f / c.dt);
    for (int i = 0; i < frames; ++i) {
      Step(1, c.dt);
      ASSERT_FALSE(IsBlocked(Pose().x, Pose().z, 0)) << "inside the wall after frame " << i;
    }
    EXPECT_NEAR(Pose().x, 11.5f - 0.28f, 0.06f);
    EXPECT_EQ(Director().walkVelocity[0], 0.0f) << "the blocked axis stops";
    EXPECT_GE(Pose().z - 2.0f, c.dz);
  }
}

// ---- Doors ----------------------------------------------------------------------------------------

class DoorTest : public WalkTest {
 protected:
  static Door& Bedroom() { return DoorList()[1]; }
};

// Swinging doors: a kick opens a door away from the player and is lost against its stop; a door
// comes to rest, snaps shut near its frame, and stops at its limits.
TEST_F(DoorTest, KickSettleAndLimits) {
  struct Case {
    const char* what;
    PlayerPose pose;
    bool kick;
    float angle, speed;
    int frames;
    float angleAfter, tolerance;
  } cases[] = {
      {"kicked open from the hall", {7.25f, 1.6f, 11.5f, 0, 0}, true, 0, 0, 120, 1.0f, 0.03f},
      {"kicked against its stop from the bedroom", {7.2f, 1.6f, 13.3f, cPi, 0}, true, 0, 0, 1, 0.0f, 0.0f},
      {"swinging out, it slows to a stop", {7.25f, 1.6f, 10.8f, 0, 0}, false, 0.5f, 1.5f, 180, 1.0f, 0.03f},
      {"9° open and still: snaps shut", {7.25f, 1.6f, 10.8f, 0, 0}, false, 0.157f, 0, 1, 0.0f, 0.0f},
      {"9° open, closing slowly: snaps shut", {7.25f, 1.6f, 10.8f, 0, 0}, false, 0.157f, -0.5f, 1, 0.0f, 0.0f},
      {"11° open and still: stays", {7.25f, 1.6f, 10.8f, 0, 0}, false, 0.192f, 0, 1, 0.192f, 0.0f},
      {"9° open but still turning fast: not yet", {7.25f, 1.6f, 10.8f, 0, 0}, false, 0.157f, 1.0f, 1, 0.157f + 0.95f * cFrame, 0.001f},
      {"into its open stop", {7.25f, 1.6f, 10.8f, 0, 0}, false, 1.55f, 2.0f, 1, 1.5708f, 1e-5f},
      {"into its closed stop", {7.25f, 1.6f, 10.8f, 0, 0}, false, 0.3f, -2.4f, 12, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Pose() = c.pose;
    Door& door = Bedroom();
    door.angle = c.angle, door.speed = c.speed;
    if (c.kick) Input().rightClicked = 1;
    Step(1);
    if (c.kick && c.angleAfter > 0) {
      EXPECT_NEAR(door.speed, 3.0f, 1e-5f);
    }
    Step(c.frames - 1);
    EXPECT_NEAR(door.angle, c.angleAfter, c.tolerance);
    if (c.frames > 1 || c.angleAfter == 0.0f || c.angleAfter > 1.57f) {
      EXPECT_NEAR(door.speed, 0.0f, 0.01f);
    }
    EXPECT_FLOAT_EQ(GetInstance(static_cast<int64_t>(door.instance))->yaw, door.angle) << "the leaf follows";
  }
}

// A driven door swings to its open limit (the one that is not its closed yaw) at up to 2.45 rad/s,
// or shut, and then rests.
TEST_F(DoorTest, DrivenDoorsOpenToTheirFarLimitOrShut) {
  struct Case {
    size_t door;
    int32_t drive;
    float from, to;
  } cases[] = {
      {1, 1, 0.0f, 1.5708f}, {4, 1, 0.0f, -1.5708f}, {5, 1, -1.5708f, -3.1416f}, {1, -1, 1.2f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.door);
    Fresh();
    Pose() = PlayerPose{7.5f, 1.6f, 3.0f, 0, 0};
    Door& door = DoorList()[c.door];
    door.angle = c.from;
    door.drive = c.drive;
    Step(1);
    EXPECT_NEAR(std::fabs(door.angle - c.from), 2.45f * cFrame, 1e-4f) << "the drive's top speed";
    Step(59);
    EXPECT_NEAR(door.angle, c.to, 1e-3f);
    EXPECT_EQ(door.drive, 0);
    EXPECT_EQ(door.speed, 0.0f);
  }
}

// A swinging leaf shoves the player out of its way to 0.35 m; when that would put him into the
// wall by the hinge, the door stops where it was instead.
TEST_F(DoorTest, TheLeafPushesThePlayerOrStops) {
  struct Case {
    const char* what;
    float along;  // where the player stands along the leaf, m from the hinge
    bool pushed;
  } cases[] = {{"out in the room", 0.7f, true}, {"by the hinge, against the wall", 0.25f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Door& door = Bedroom();
    const float ahead = 1.3f;  // the player stands on the leaf's line at this angle
    Pose() = PlayerPose{door.hingeX - std::cos(ahead) * c.along, 1.6f, door.hingeZ + std::sin(ahead) * c.along, 0, 0};
    door.angle = 1.2f, door.speed = 2.0f;
    const PlayerPose before = Pose();
    Step(1);
    if (c.pushed) {
      EXPECT_GT(door.angle, 1.2f);
      EXPECT_GT(door.speed, 1.9f);
      const float lx = -std::cos(door.angle), lz = std::sin(door.angle);
      const float px = Pose().x - door.hingeX, pz = Pose().z - door.hingeZ;
      const float t = px * lx + pz * lz;
      EXPECT_NEAR(std::hypot(px - t * lx, pz - t * lz), 0.35f, 1e-3f) << "0.35 m from the leaf";
      EXPECT_FALSE(IsBlocked(Pose().x, Pose().z, 0));
    } else {
      EXPECT_EQ(door.angle, 1.2f);
      EXPECT_EQ(door.speed, 0.0f);
      EXPECT_EQ(door.drive, 0);
      EXPECT_EQ(Pose().x, before.x);
      EXPECT_EQ(Pose().z, before.z);
    }
  }
}

// ---- The two framed views of the front door -----------------------------------------------------

class ViewTest : public PlayTest {
 protected:
  static void ViewFrame(bool cinematic = true) { ViewAndRenderPhase(cFrame, cFrame, true, cinematic, NoDrawing); }
  static void SetReturnPose(float r[5], PlayerPose p) {
    r[0] = p.x, r[1] = p.eyeHeight, r[2] = p.z, r[3] = p.yaw, r[4] = p.pitch;
  }
};

// The camera blends into the door scene over 1.4 s (0.5 s, eased, from a case return) and out
// over 0.8 s; from more than 2 m away it cuts instead, both ways.
TEST_F(ViewTest, TheDoorSceneBlendsNearTheDoorAndCutsFromAfar) {
  struct Case {
    const char* what;
    float x;  // where the scene began, on the hall's line through the door
    bool fromReturn, inScene;
    float blendBefore, blendAfter;
  } cases[] = {
      {"from 1.2 m", 22.0f, false, true, 0, 1 / 84.0f},
      {"from 1.9 m", 21.3f, false, true, 0, 1 / 84.0f},
      {"from 2.1 m", 21.1f, false, true, 0, 1.0f},
      {"from 6 m", 17.2f, false, true, 0, 1.0f},
      {"a case return from 1.2 m", 22.0f, true, true, 0, 1 / 30.0f},
      {"a case return from 6 m", 17.2f, true, true, 0, 1.0f},
      {"leaving, 1.2 m", 22.0f, false, false, 1.0f, 1 - 1 / 48.0f},
      {"leaving, 6 m", 17.2f, false, false, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    DirectorState& d = Director();
    const PlayerPose from{c.x, 1.6f, 11.2375f, cPi / 2, 0.1f};
    SetReturnPose(d.doorSceneReturnPose, from);
    d.doorSceneTimer = c.inScene ? 0.0f : -1.0f;
    d.doorSceneFromReturn = c.fromReturn ? 1 : 0;
    d.doorSceneBlend = c.blendBefore;
    Pose() = from;
    ViewFrame(c.inScene);
    EXPECT_NEAR(d.doorSceneBlend, c.blendAfter, 1e-5f);
    const float b = c.blendAfter;
    const float e = c.fromReturn ? 1 - (1 - b) * (1 - b) * (1 - b) : b * b * (3 - 2 * b);
    EXPECT_NEAR(Pose().x, c.x + e * (22.6f - c.x), 1e-3f);
    EXPECT_NEAR(d.focalLength, 171.0f * (1 + 0.52f * e), 1e-2f);
    if (b == 0) {
      EXPECT_EQ(Pose().x, from.x);
      EXPECT_EQ(Pose().pitch, from.pitch);
      EXPECT_EQ(d.focalLength, 171.0f);
    }
  }
}

// Inside the scene the camera turns the short way to the door whatever the player's yaw was, and
// pointer motion looks about only a little.
TEST_F(ViewTest, TheDoorSceneTurnsTheShortWayAndLooksAboutALittle) {
  struct Case {
    float yaw;
    float lookX, lookY;
    float yawOffset, pitchOffset;
  } cases[] = {
      {cPi / 2, 0, 0, 0, 0},
      {-3.0f, 0, 0, 0, 0},
      {1.5418f + 2 * cPi, 0, 0, 0, 0},
      {cPi / 2, 5000, 5000, 0.045f, -0.03f},
      {cPi / 2, -5000, -5000, -0.045f, 0.03f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaw);
    Fresh();
    DirectorState& d = Director();
    SetReturnPose(d.doorSceneReturnPose, {17.2f, 1.6f, 11.2375f, c.yaw, 0});
    d.doorSceneTimer = 0;
    d.doorSceneLookInput[0] = c.lookX, d.doorSceneLookInput[1] = c.lookY;
    ViewFrame();
    EXPECT_LE(std::fabs(Pose().yaw - c.yaw), cPi + c.yawOffset + 1e-4f);
    EXPECT_NEAR(AngleBetween(Pose().yaw, 1.5417963f + c.yawOffset), 0.0f, 1e-4f);
    EXPECT_NEAR(Pose().pitch, -0.03f + c.pitchOffset, 1e-4f);
    EXPECT_EQ(d.doorSceneLookInput[0], 0.0f);
  }
}

class PeepholeTest : public PlayTest {
 protected:
  // In the entrance facing the front door, 1.4 m from it; the visit has not been triggered.
  static void AtTheDoor() {
    Pose() = kAt;
    Director().doorTriggerLatch = 1;
  }
  static void Click(bool right) {
    OnMouseButton(right ? 1 : 0, true);
    Frames(1);
    OnMouseButton(right ? 1 : 0, false);
  }
  static constexpr PlayerPose kAt{21.8f, 1.6f, 11.2375f, cPi / 2, -0.1f};
};

// A right click at the front door puts the eye to the peephole over 0.35 s; looking about through
// it is held within ±0.25 rad sideways and ±0.18 rad up and down.
TEST_F(PeepholeTest, TheViewAndItsLimits) {
  DirectorState& d = Director();
  AtTheDoor();
  Click(true);
  EXPECT_EQ(d.peepholeOn, 1);
  EXPECT_NEAR(d.peepholeBlend, cFrame / 0.35f, 1e-5f);
  Frames(21);
  EXPECT_EQ(d.peepholeBlend, 1.0f);
  EXPECT_NEAR(Pose().x, 23.32f, 1e-4f);
  EXPECT_NEAR(Pose().eyeHeight, 1.55f, 1e-4f);
  EXPECT_NEAR(Pose().z, 11.2375f, 1e-4f);
  EXPECT_NEAR(Pose().yaw, cPi / 2, 1e-4f);
  EXPECT_NEAR(Pose().pitch, 0.0f, 1e-4f);
  struct Look {
    float dx, dy;
    float yaw, pitch;
  } looks[] = {
      {100, 0, 0.09f, 0},  {5000, -5000, 0.25f, 0.18f}, {-100, 0, 0.16f, 0.18f},
      {-9000, 9000, -0.25f, -0.18f},
  };
  for (const Look& l : looks) {
    OnPointerDelta(l.dx, l.dy);
    Frames(1);
    EXPECT_NEAR(d.peepholeLook[0], l.yaw, 1e-4f);
    EXPECT_NEAR(d.peepholeLook[1], l.pitch, 1e-4f);
    EXPECT_NEAR(Pose().yaw, cPi / 2 + l.yaw, 1e-4f) << "the player's own yaw is not turned";
    EXPECT_NEAR(Pose().pitch, l.pitch, 1e-4f);
  }
}

// Right click, use or a movement key leaves; the look springs back (× 0.8 a frame) while the view
// fades out over 0.25 s, and the player stands where he was.
TEST_F(PeepholeTest, LeavingSpringsBackToWhereThePlayerStood) {
  struct Case {
    const char* what;
    std::function<void()> leave;
  } cases[] = {
      {"right click", [] { Click(true); }},
      {"left click", [] { Click(false); }},
      {"E", [] {
         OnKey('E', true, false);
         Frames(1);
         OnKey('E', false, false);
       }},
      {"W", [] {
         OnKey('W', true, false);
         Frames(1);
         OnKey('W', false, false);
       }},
      {"D", [] {
         OnKey('D', true, false);
         Frames(1);
         OnKey('D', false, false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    DirectorState& d = Director();
    AtTheDoor();
    Click(true);
    Frames(25);
    OnPointerDelta(5000, 0);
    Frames(1);
    ASSERT_NEAR(d.peepholeLook[0], 0.25f, 1e-5f);
    c.leave();
    EXPECT_EQ(d.peepholeOn, 0);
    EXPECT_NEAR(d.peepholeLook[0], 0.2f, 1e-5f);
    EXPECT_NEAR(d.peepholeBlend, 1 - 4 * cFrame, 1e-5f);
    Frames(15);  // 0.25 s, and a frame for the rounding of the steps
    EXPECT_EQ(d.peepholeBlend, 0.0f);
    EXPECT_EQ(Pose().x, kAt.x);
    EXPECT_EQ(Pose().z, kAt.z);
    EXPECT_EQ(Pose().yaw, kAt.yaw);
    EXPECT_EQ(Pose().pitch, kAt.pitch);
    EXPECT_FALSE(IsHolding());
    EXPECT_EQ(d.grabbedDoor, -1);
  }
}

TEST_F(PeepholeTest, OnlyAtTheFrontDoorWithEmptyHands) {
  struct Case {
    const char* what;
    std::function<void()> setup;
    bool on;
  } cases[] = {
      {"facing the door", [] { AtTheDoor(); }, true},
      {"facing away", [] {
         AtTheDoor();
         Pose().yaw = -cPi / 2;
       },
       false},
      {"too far from it", [] {
         AtTheDoor();
         Pose().x = 21.3f;
       },
       false},
      {"during the break-in's first blows", [] {
         AtTheDoor();
         Director().breachTimer = 0.5f;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    c.setup();
    Click(true);
    EXPECT_EQ(Director().peepholeOn, c.on ? 1 : 0);
  }
}

// After the visit, the first look through the peephole shows him crossing the landing's ceiling;
// looking away removes him at once, and once watched to 2.85 s it is not shown again tonight.
TEST_F(PeepholeTest, TheCrossingOncePerNight) {
  DirectorState& d = Director();
  AtTheDoor();
  d.visitCameTonight = 1;
  Click(true);
  EXPECT_GE(d.crossingTimer, 0.0f);
  EXPECT_TRUE(IsCreatureActive());
  Seconds(1.0f);
  OnKey('S', true, false);
  Frames(1);
  OnKey('S', false, false);
  EXPECT_EQ(d.crossingTimer, -1.0f);
  EXPECT_FALSE(IsCreatureActive());
  Frames(30);
  Pose() = kAt;
  Click(true);
  EXPECT_GE(d.crossingTimer, 0.0f) << "not yet seen: it starts over";
  Seconds(3.0f);
  EXPECT_EQ(GetFactInt("saw.crossing", 0), 1);
  Click(true);
  Frames(30);
  Pose() = kAt;
  Click(true);
  EXPECT_EQ(d.peepholeOn, 1);
  EXPECT_EQ(d.crossingTimer, -1.0f);
  EXPECT_FALSE(IsCreatureActive());
}

// ---- The camera steps of one frame -----------------------------------------------------------------

struct Drawn {
  bool override = false;
  PlayerPose back, view;
};
Drawn gDrawn;
bool RecordDrawing(float, bool override, float x, float y, float z, float yaw, float pitch) {
  const RenderView& v = GetRenderView();
  gDrawn = Drawn{override, {x, y, z, yaw, pitch}, {v.x, v.eyeY, v.z, v.yaw, v.pitch}};
  return true;
}

// The title's sway, a door blow's shake and the true ending's fixed view move only the drawn
// camera: the player's pose afterwards, and the pose handed back, is the one before them, so
// nothing adds up from frame to frame, and without them no override is asked for.
TEST_F(ViewTest, TheCameraStepsMoveOnlyTheFrameTheyAreDrawnIn) {
  struct Case {
    const char* what;
    bool playing;
    std::function<void()> start;
    int moved;  // frames drawn moved before the camera settles (-1: every frame)
  } cases[] = {
      {"title sway", false, [] {}, -1},
      {"a blow's shake", true,
       [] {
         Director().shakeTimer = 0;
         Director().shakeAmplitude = 1.2f;
       },
       29},
      {"the true ending's view", true, [] { Director().trueEndingTimer = 8.0f; }, -1},
      {"nothing", true, [] {}, 0},
  };
  const PlayerPose at{5.0f, 1.6f, 15.0f, 1.0f, 0.2f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Pose() = at;
    c.start();
    int moved = 0;
    for (int i = 0; i < 40; ++i) {
      ViewAndRenderPhase(cFrame, c.playing ? cFrame : 0.0f, c.playing, false, RecordDrawing);
      EXPECT_EQ(Pose().x, at.x);
      EXPECT_EQ(Pose().yaw, at.yaw);
      EXPECT_EQ(Pose().pitch, at.pitch);
      EXPECT_EQ(gDrawn.back.yaw, at.yaw);
      EXPECT_EQ(gDrawn.back.pitch, at.pitch);
      const bool differs = gDrawn.view.yaw != at.yaw || gDrawn.view.pitch != at.pitch || gDrawn.view.x != at.x;
      if (differs) ++moved;
      EXPECT_EQ(gDrawn.override, differs || (c.moved > 0 && i < c.moved)) << "frame " << i;
    }
    EXPECT_EQ(moved, c.moved < 0 ? 40 : c.moved);
    if (c.playing && c.moved < 0) {
      EXPECT_NEAR(gDrawn.view.x, 23.36f, 1e-5f);
      EXPECT_NEAR(gDrawn.view.yaw, 0.92f, 1e-5f);
    }
  }
}

// ---- The notes page -----------------------------------------------------------------------------

// A second Tab press within 0.78 s of letting go turns the page; a slower one goes back to the
// first page. While he is talking Tab does not count.
TEST_F(PlayTest, TabTwiceQuicklyTurnsTheNotesPage) {
  struct Case {
    std::vector<float> gaps;  // seconds between a release and the next press
    uint8_t page;
  } cases[] = {
      {{}, 0}, {{0.5f}, 1}, {{1.0f}, 0}, {{0.5f, 0.5f}, 0}, {{0.5f, 1.0f}, 0}, {{2.0f, 0.7f}, 1},
  };
  for (const Case& c : cases) {
    Fresh();
    Pose() = PlayerPose{8.0f, 1.6f, 3.0f, 0, 0};
    auto press = [] {
      OnKey(cVkTab, true, false);
      Seconds(0.2f);
      OnKey(cVkTab, false, false);
    };
    press();
    for (float gap : c.gaps) {
      Seconds(gap);
      press();
    }
    Frames(1);
    EXPECT_EQ(Input().notesPageToggle, c.page) << c.gaps.size();
  }
}

// ---- The calendar behind a prop ---------------------------------------------------------------------

TEST_F(PlayTest, ACalendarBehindAPropIsNotPrompted) {
  // A box held up between the player and the calendar, for the one frame.
  const int32_t box = PropNamed("cardboard_box_1");
  ASSERT_GE(box, 0);
  JPH::BodyInterface& bodies = PhysicsSystemInternal()->GetBodyInterface();
  bodies.SetPosition(JPH::BodyID(DynamicProps()[box].body), JPH::RVec3(5.307f, 1.5f, 13.0f), JPH::EActivation::DontActivate);
  Pose() = PlayerPose{5.307f, 1.6f, 13.6f, cPi, 0};
  ASSERT_EQ(Aim().prop, box);
  Frames(1);
  EXPECT_EQ(Prompt().text, "Box");
}

// ---- Dragging a door, the noise of walking, the telephone's glow -------------------------------

// Held with E, the bedroom door follows the pointer: pushing it forward (pointer up) swings the
// leaf away from the player in the hall, pulling brings it back; the view does not turn, and the
// door is let go with E.
TEST_F(PlayTest, ADoorDraggedWithThePointer) {
  DirectorState& d = Director();
  Pose() = PlayerPose{7.25f, 1.6f, 11.5f, 0, 0};
  OnKey('E', true, false);
  Frames(1);
  ASSERT_EQ(d.grabbedDoor, 1);
  for (int i = 0; i < 30; ++i) {
    OnPointerDelta(0, -20);
    Frames(1);
    EXPECT_EQ(d.crosshairState, 2) << "the closing hand";
  }
  const float opened = DoorList()[1].angle;
  EXPECT_GT(opened, 0.5f);
  EXPECT_EQ(Pose().yaw, 0.0f);
  EXPECT_EQ(Pose().pitch, 0.0f);
  for (int i = 0; i < 10; ++i) {
    OnPointerDelta(0, 20);
    Frames(1);
  }
  EXPECT_LT(DoorList()[1].angle, opened);
  OnKey('E', false, false);
  Frames(1);
  EXPECT_EQ(d.grabbedDoor, -1);
  OnPointerDelta(100, 0);
  Frames(1);
  EXPECT_GT(Pose().yaw, 0.0f) << "looking about again";
}

// During the break-in the visitor hears the player walk upright on bare floor; crouching or the
// hall's runner keeps him quiet.
TEST_F(WalkTest, WalkingIsHeardOnlyUprightOnBareFloorDuringTheBreakIn) {
  struct Case {
    const char* what;
    float x;
    bool crouch, breakIn, heard;
  } cases[] = {
      {"bare floor", 19.0f, false, true, true},
      {"crouching", 19.0f, true, true, false},
      {"on the runner", 13.2f, false, true, false},
      {"no break-in", 19.0f, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Pose() = PlayerPose{c.x, 1.6f, 11.2f, cPi / 2, 0};
    if (c.breakIn) Director().breachTimer = 3.0f;
    Hold({'W'});
    if (c.crouch) Hold({cVkControl});
    Step(20);
    const float walked = Pose().x - c.x;
    EXPECT_GT(walked, 0.05f);
    EXPECT_NEAR(Director().noiseDistance, c.heard ? walked : 0.0f, 1e-4f);
  }
}

// The telephone's screen glows until its clue is read; while the clue is shown it lights up and
// fades back out, and once read it stays dark. The glow is the last light and sits on the phone.
TEST_F(WalkTest, TheTelephonesGlow) {
  struct Case {
    const char* what;
    bool found;
    int32_t clue;
    float view;
    float dimmer;  // < 0: the idle flicker
  } cases[] = {
      {"not yet read", false, -1, 0, -1},
      {"just picked up", true, 3, 5.9f, 0.3f},
      {"being read", true, 3, 3.0f, 1.0f},
      {"read", true, 3, 0, 0},
      {"another clue shown", true, 0, 3.0f, 0},
  };
  const int32_t phone = PropNamed("cell_phone_1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    if (c.found) MarkClueFound(3);
    Director().inspectedClue = c.clue;
    Director().clueViewTimer = c.view;
    Step(1, 0.0f);
    const Light& glow = LightList().back();
    const Instance& inst = *GetInstance(DynamicPropInstance(phone));
    EXPECT_NEAR(glow.position.x, inst.x, 1e-5f);
    EXPECT_NEAR(glow.position.y, inst.y + 0.145f, 1e-5f);
    EXPECT_NEAR(glow.position.z, inst.z, 1e-5f);
    const float expect = c.dimmer >= 0 ? c.dimmer : 0.29f + 0.1f * std::sin(0.055f * static_cast<float>(glow.ticks));
    EXPECT_NEAR(glow.dimmer, expect, 1e-5f);
  }
}

// ---- The break-in: its first blows, and a thrown prop that draws him away ----------------------

std::vector<std::string> gLines;
void KeepLine(const char* line) { gLines.emplace_back(line); }

class BreakInPlayTest : public WalkTest {
 protected:
  void SetUp() override {
    WalkTest::SetUp();
    gLines.clear();
    SetLogEcho(KeepLine);
  }
  void TearDown() override { SetLogEcho(nullptr); }
  // The player's stretch of the frame alone: the break-in's own sequence (and its clock) does not
  // run, so the time of the break-in stays where the case puts it.
  static void PlayFrames(int n) {
    for (int i = 0; i < n; ++i) {
      InteractionPhase(cFrame, true, false);
      MovementPhase(cFrame, true, false);
    }
  }
  static bool Logged(const char* line) { return std::find(gLines.begin(), gLines.end(), line) != gLines.end(); }
};

// For the first 1.35 s of the break-in E and the right click do nothing: no door is taken hold of
// or kicked while the front door is being forced.
TEST_F(BreakInPlayTest, TheFirstBlowsLockOutUseAndKick) {
  struct Case {
    float breach;
    bool right;
    bool acts;
  } cases[] = {
      {0.0f, false, false}, {1.3f, false, false}, {1.4f, false, true}, {-1.0f, false, true},
      {0.5f, true, false},  {1.4f, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.breach) + (c.right ? " right click" : " E"));
    Fresh();
    DirectorState& d = Director();
    d.breachTimer = c.breach;
    Pose() = PlayerPose{7.25f, 1.6f, 11.5f, 0, 0};
    if (c.right) {
      Input().rightClicked = 1;
    } else {
      Input().usePressed = 1;
      Input().keyDown['E'] = 1;
    }
    PlayFrames(1);
    if (c.right)
      EXPECT_EQ(DoorList()[1].speed > 2.0f, c.acts);
    else
      EXPECT_EQ(d.grabbedDoor, c.acts ? 1 : -1);
  }
}

// A prop thrown down the hall lands far from the player and draws the visitor there; one thrown
// at the player's feet, or only dropped, does not.
TEST_F(BreakInPlayTest, AThrownPropFarAwayDivertsTheSearch) {
  struct Case {
    const char* what;
    float pitch;
    bool thrown, diverts;
  } cases[] = {
      {"thrown down the hall", 0.15f, true, true},
      {"thrown at the feet", -1.3f, true, false},
      {"dropped", 0.15f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    gLines.clear();
    DirectorState& d = Director();
    d.captionTimer = 0;
    // Pick up the book lying in the hall, then turn to face along the hall.
    const int32_t book = PropNear("book_mp_3", 6.3f, 10.8f);
    Face(book, 6.3f, 11.4f);
    ASSERT_EQ(Aim().prop, book);
    Input().usePressed = 1;
    Input().leftHeld = 1;
    PlayFrames(2);
    ASSERT_TRUE(IsHolding());
    Pose() = PlayerPose{6.3f, 1.6f, 11.4f, cPi / 2, c.pitch};
    PlayFrames(30);  // the prop follows to the new view
    ASSERT_TRUE(IsHolding());
    d.breachTimer = 3.0f;
    if (c.thrown)
      Input().rightClicked = 1;
    else
      Input().leftHeld = 0;
    PlayFrames(1);
    ASSERT_FALSE(IsHolding());
    PlayFrames(150);
    EXPECT_EQ(Logged("BREACH thrown impact"), c.diverts);
    if (c.diverts) {
      EXPECT_GT(d.divertTarget[0] - 6.3f, 2.6f);
      EXPECT_EQ(d.divertTarget[1], 1.2f);
      EXPECT_EQ(d.divertTimer, 2.4f);
    } else {
      EXPECT_EQ(d.divertTimer, 0.0f);
    }
  }
}

// ---- The HUD's countdowns and the ticket held up on the notes page ------------------------------

// The opening caption runs first and the hint after it; Tab, a clue on screen or the peephole cut
// the caption short and let the hint run on.
TEST_F(PlayTest, TheCaptionRunsBeforeTheHintUnlessSomethingElseIsOnScreen) {
  struct Case {
    const char* what;
    std::function<void()> setup;
    float caption, hint;  // after 30 frames from 6.5 and 9
  } cases[] = {
      {"nothing else", [] {}, 6.0f, 9.0f},
      {"the caption already over", [] { Director().captionTimer = 0; }, 0.0f, 8.5f},
      {"Tab held", [] { Input().keyDown[cVkTab] = 1; }, 0.0f, 8.5f},
      {"a clue on screen", [] { Director().clueViewTimer = 3; }, 0.0f, 8.5f},
      {"at the peephole", [] { Director().peepholeBlend = 0.5f; }, 0.0f, 8.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Director().captionTimer = 6.5f;
    Director().hintTimer = 9.0f;
    Pose() = PlayerPose{8.0f, 1.6f, 3.0f, 0, 0};
    c.setup();
    for (int i = 0; i < 30; ++i) {
      InteractionPhase(cFrame, true, false);
      if (Director().peepholeBlend > 0) Director().peepholeBlend = 0.5f;
    }
    EXPECT_NEAR(Director().captionTimer, c.caption, 1e-4f);
    EXPECT_NEAR(Director().hintTimer, c.hint, 1e-4f);
  }
}

// Holding Tab on the first page once the claim ticket is known holds it up; not on the second
// page, and not before the claim.
TEST_F(PlayTest, TheTicketIsHeldUpWithTab) {
  struct Case {
    const char* what;
    bool claim;
    uint8_t page;
    bool held;
  } cases[] = {
      {"first page", true, 0, true},
      {"second page", true, 1, false},
      {"no claim yet", false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Pose() = PlayerPose{8.0f, 1.6f, 3.0f, 0, 0};
    if (c.claim) SetFactInt("case.claim", 1);
    Director().tabReleaseTimer = 9;
    Input().keyDown[cVkTab] = 1;
    InteractionPhase(cFrame, true, false);
    Input().notesPageToggle = c.page;
    for (int i = 0; i < 29; ++i) InteractionPhase(cFrame, true, false);
    EXPECT_NEAR(Input().notesHoldTimer, c.held ? 30 * cFrame : 0.0f, 1e-4f);
  }
}

}  // namespace
