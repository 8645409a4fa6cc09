// The player's stretch of the frame director driven headless on the built house: the prompt of
// each situation, the calendar on the bedroom wall, the hand-out through the letter slot and the
// item held up at it, walking, the doors, the two framed views of the front door, and the
// knocking inside the bedroom. Each case starts from a fresh game on the one house of the process.
#include <gtest/gtest.h>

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
#include "platform/platform.h"
#include "story/story.h"
#include "talk/talk.h"
#include "ui/ui.h"
#include "world/interact.h"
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

}  // namespace
