// Interaction helpers: item labels, clue rows and keywords, the door pickers from fixed poses,
// keepsakes, the named prop, clues found and saved once, door strikes, crawl sounds and the
// visitor's instance; the creature, the sound layer and the settings are the recording stand-in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "interact/interact.h"
#include "recording_standin.h"
#include "story/story.h"
#include "talk/talk.h"
#include "world/world.h"

namespace fs = std::filesystem;

namespace {

// Covers labels for numbered and suffixed mesh names, and the shape of a built label:
// "_odd__name_" loses its outer underscores, the double one becomes a single space and the first
// letter is raised. A name with digits alone gives an empty label, while "on" by itself is kept as
// a word, though "lamp_on_2" drops it.
TEST(ItemLabel, PrefixTableAndBuiltLabels) {
  struct Case {
    const char* mesh;
    const char* label;
  } cases[] = {
      {"ruth_cup", "Blue mug"},          {"ruth_cup_1", "Blue mug"},
      {"sugar_jar_full_2", "Sugar jar"}, {"sugar_jar_empty", "Empty jar"},
      {"photo_frame_mp_1", "Photo"},     {"wall_clock_1", "Wall clock"},
      {"lamp_on_2", "Lamp"},             {"door_key_mp", "Door key"},
      {"radio_off", "Radio"},            {"milk_full", "Milk"},
      {"_odd__name_", "Odd name"},       {"123", ""},
      {"", ""},                          {"on", "On"},
  };
  for (const Case& c : cases) EXPECT_EQ(ItemLabel(c.mesh), c.label) << c.mesh;
  EXPECT_EQ(ItemLabels().size(), 42u);
  // Index 41 is the last of the 42 rows, so this pins the end of the table as well as its length.
  EXPECT_STREQ(ItemLabels()[41].prefix, "pipe");
}

TEST(Clues, RowsKindsAndKeywords) {
  const char* meshes[] = {"notebook_1",      "vhs_tape_1",       "matchbox_1",      "cell_phone_1",
                          "august_calendar", "photo_frame_mp_1", "photo_frame_mp_2"};
  // The position in meshes is the expected row number. The match needs the full name: the two
  // photo frames differ only in their last digit yet are rows 5 and 6, and "notebook_2" below is
  // no clue at all.
  for (int i = 0; i < cClueCount; ++i) EXPECT_EQ(ClueKind(meshes[i]), i) << meshes[i];
  EXPECT_EQ(ClueKind("notebook_2"), -1);
  EXPECT_EQ(ClueKind(""), -1);
  EXPECT_EQ(ClueKind(nullptr), -1);
  EXPECT_STREQ(ClueRows()[3].fact, "Ruth's last text. 'He knows about the bank.'");
  EXPECT_STREQ(ClueRows()[1].heading, "LIVING ROOM   /   19 AUG");

  // A keyword may be a phrase with spaces, such as "16 12", so the count of 15 is of phrases and
  // not of words.
  std::vector<std::string_view> tape = ClueKeywords(1);
  ASSERT_EQ(tape.size(), 15u);
  EXPECT_EQ(tape.front(), "vhs");
  EXPECT_EQ(tape[9], "16 12");
  EXPECT_EQ(tape.back(), "her handwriting");
  EXPECT_EQ(ClueKeywords(3).size(), 16u);
  // The empty keyword texts give no phrase at all (an empty one would match any double space).
  for (int row : {4, 5, 6, -1, 7}) EXPECT_TRUE(ClueKeywords(row).empty()) << row;
  for (int row = 0; row < 4; ++row)
    for (std::string_view k : ClueKeywords(row)) EXPECT_FALSE(k.empty());
}

// Keepsakes go by the exact mesh name: "ruth_cup" is one and "ruth_cup_1" is not, although
// ItemLabel calls both "Blue mug".
TEST(Offers, KeepsakesAndTheOfferFields) {
  struct Case {
    const char* mesh;
    bool keepsake;
  } cases[] = {{"spoon_2", true},        {"ruth_cup", true},     {"ruth_cup_1", false},
               {"tv_remote_1", true},    {"matchbox_1", true},   {"cell_phone_1", true},
               {"photo_frame_mp_2", true}, {"sugar_jar_full", false}, {"", false}};
  for (const Case& c : cases) {
    OfferStart o = BeginOffer(7, c.mesh);
    EXPECT_EQ(o.offeredProp, 7);
    EXPECT_EQ(o.offerKeepsake, c.keepsake ? 1 : 0) << c.mesh;
    EXPECT_EQ(o.offerReversed, 0);
    EXPECT_EQ(o.offerReactionTimer, 0.0f);
  }
}

// Doors laid out by hand: every leaf closed at angle 0 runs from its hinge 1 m along -x, so a
// level view along +z meets it straight on.
class DoorPickTest : public ::testing::Test {
 protected:
  // The door list is shared by the whole process, so it is emptied before and after each test;
  // doors left over would shift the indices the tests expect.
  void SetUp() override { ClearHouse(); }
  void TearDown() override { ClearHouse(); }
  // A door's index is the order in which it was added, and the pickers return that index. The
  // default limits let the leaf swing; equal limits make a door that cannot.
  static void AddDoor(float hx, float hz, float minA = 0.0f, float maxA = 1.5f, float angle = 0.0f) {
    Door d;
    d.hingeX = hx, d.hingeZ = hz, d.minAngle = minA, d.maxAngle = maxA, d.angle = angle;
    DoorList().push_back(d);
  }
};

// The leaf spans x 22 to 23 at z 5 and the eye stands at x 22.5, opposite its middle, so on a
// level view along +z the distance is 5 minus eyeZ: 3.4 gives 1.6 m. In the two pitched rows the
// ray is about 1.41 m long, within reach, so height alone decides: it falls by just under 1 m to
// stay above the floor, or climbs from 1.2 to 2.2 and passes over.
TEST_F(DoorPickTest, DistanceBoundsHeightAndGrazingRays) {
  AddDoor(23.0f, 5.0f);  // on the entrance side
  struct Case {
    float eyeZ, eyeY, yaw, pitch;
    int aimed, picked;
    const char* what;
  } cases[] = {
      {3.4f, 1.0f, 0, 0, 0, 0, "1.6 m away"},
      {3.3f, 1.0f, 0, 0, -1, 0, "exactly 1.7 m: picked, not aimed"},
      {3.2f, 1.0f, 0, 0, -1, -1, "1.8 m"},
      {5.5f, 1.0f, 3.1415927f, 0, 0, 0, "from the other side"},
      {6.0f, 1.0f, 0, 0, -1, -1, "behind the eye"},
      {4.0f, 1.0f, 0, -0.7853f, 0, 0, "the lower edge from above (y just above 0)"},
      {4.0f, 1.2f, 0, 0.7854f, -1, -1, "over the top edge (y 2.2)"},
      {4.0f, 1.0f, 1.5707964f, 0, -1, -1, "along the leaf"},
  };
  for (const Case& c : cases) {
    Vec3 eye{22.5f, c.eyeY, c.eyeZ};
    EXPECT_EQ(AimedFrontDoor(eye, c.yaw, c.pitch), c.aimed) << c.what;
    EXPECT_EQ(PickDoor(eye, c.yaw, c.pitch, false), c.picked) << c.what;
  }
  // Beside the leaf (s outside 0..1): no hit.
  EXPECT_EQ(PickDoor({21.8f, 1.0f, 4.0f}, 0, 0, false), -1);
  // The hinge is at x 23 and the leaf runs towards -x, so x 21.8 above gives s = 1.2, past the
  // free edge, and x 23.2 gives s = -0.2, behind the hinge.
  EXPECT_EQ(PickDoor({23.2f, 1.0f, 4.0f}, 0, 0, false), -1);
}

// The order of the AddDoor calls matters here, because the locked room is recognised by its index
// 2 as well as by its equal limits.
TEST_F(DoorPickTest, InnerDoorsLockedDoorAndTies) {
  AddDoor(10.0f, 5.0f);              // 0
  AddDoor(10.0f, 5.0f);              // 1: the same leaf, later in the list
  AddDoor(14.0f, 5.0f, 0.3f, 0.3f);  // 2: the locked room, equal limits
  AddDoor(18.0f, 5.0f, 0.2f, 0.2f);  // 3: another that never swings
  EXPECT_EQ(AimedFrontDoor({9.5f, 1.0f, 4.0f}, 0, 0), -1) << "not on the entrance side";
  // Both leaves are 1 m away, so the tie decides between 0 and 1.
  EXPECT_EQ(PickDoor({9.5f, 1.0f, 4.0f}, 0, 0, false), 1) << "a later door at the same distance wins";
  EXPECT_EQ(PickDoor({13.5f, 1.0f, 4.0f}, 0, 0, false), -1);
  // The last argument lets the locked door be picked; the same view without it gives -1 just
  // above.
  EXPECT_EQ(PickDoor({13.5f, 1.0f, 4.0f}, 0, 0, true), 2);
  EXPECT_EQ(PickDoor({17.5f, 1.0f, 4.0f}, 0, 0, true), -1) << "only door 2 is let in";
  // An open leaf: angle 90 degrees runs along +z from the hinge; seen along +x it is hit.
  DoorList()[0].angle = DoorList()[1].angle = 1.5707964f;
  // The open leaves now run from z 5 to 6 at x 10, and the eye at x 9, z 5.5 looks at their middle
  // from 1 m. Door 1 wins the tie again.
  EXPECT_EQ(PickDoor({9.0f, 1.0f, 5.5f}, 1.5707964f, 0, false), 1);
  EXPECT_EQ(PickDoor({9.5f, 1.0f, 4.0f}, 0, 0, false), -1) << "the closed position is empty now";
}

// The facts, the save and the stand-in, reset for each test.
class StoryHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("qm_interact_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    save_ = (dir_ / "save.ini").string();
    // Sends the save to save_, so a test can tell from that file whether a save took place.
    setenv("TALKSAVE", save_.c_str(), 1);
    ResetFacts();
    standin::Reset();
  }
  void TearDown() override {
    unsetenv("TALKSAVE");
    fs::remove_all(dir_);
  }
  fs::path dir_;
  std::string save_;
};

// The fact holds the number of the night on which the clue was first found, as text. Deleting the
// save after the first mark makes a second save visible, and moving on to night 5 makes an
// overwritten fact visible.
TEST_F(StoryHelpersTest, ClueFoundOnceWithTheNightAndSavedOnce) {
  SetFactInt("night", 4);
  EXPECT_FALSE(IsClueFound(3));
  MarkClueFound(3);
  EXPECT_EQ(GetFact("found.message"), "4");
  EXPECT_TRUE(IsClueFound(3));
  // The overload that takes the row itself must agree with the one that takes its index.
  EXPECT_TRUE(IsClueFound(ClueRows()[3]));
  ASSERT_TRUE(fs::exists(save_)) << "saved";
  fs::remove(save_);
  SetFactInt("night", 5);
  MarkClueFound(3);
  EXPECT_EQ(GetFact("found.message"), "4") << "the first night stays";
  EXPECT_FALSE(fs::exists(save_)) << "no second save";
  // Rows outside the table are ignored.
  MarkClueFound(-1);
  MarkClueFound(7);
  EXPECT_FALSE(IsClueFound(7));
  EXPECT_FALSE(IsClueFound(-1));
  EXPECT_FALSE(fs::exists(save_));
}

TEST_F(StoryHelpersTest, DoorStrikeShakesOnlyAtFullScaresAndAlternatesItsPitch) {
  CameraShake shake;  // sign starts at +1
  // The timer starts away from zero so that the restart by the strike shows; the same is done
  // before the reduced strike below.
  shake.timer = 4.0f;
  DoorStrike(1, 0.8f, shake);  // + -> -
  EXPECT_EQ(shake.timer, 0.0f);
  EXPECT_FLOAT_EQ(shake.amplitude, 0.8f);
  EXPECT_EQ(shake.sign, -1.0f);
  DoorStrike(2, 1.3f, shake);  // - -> +: the alternate strike
  EXPECT_EQ(shake.sign, 1.0f);
  standin::MutableSettings().scare_intensity = 1;
  shake.timer = 2.0f;
  DoorStrike(0, 1.0f, shake);
  EXPECT_EQ(shake.amplitude, 0.0f) << "no shake when scares are reduced";
  EXPECT_EQ(shake.timer, 0.0f);
  // In the recorded calls the third field is 1 only for the strike made with scare_intensity 1,
  // and the last is 1 only for the strike that turned the sign from - to +.
  std::vector<std::string> expect = {"PlayDoorStrike 1 0.800 0 0", "PlayDoorStrike 2 1.300 0 1",
                                     "PlayDoorStrike 0 1.000 1 0"};
  EXPECT_EQ(standin::CallsStartingWith("PlayDoorStrike"), expect);
}

TEST_F(StoryHelpersTest, CrawlSoundVolumesAndPitch) {
  PlayCrawlSound({1.0f, 0.0f, 0.0f}, false, 1.0f, 0.0f);
  PlayCrawlSound({1.0f, 0.0f, 0.0f}, true, 2.0f, 1.0f);
  // At this setting the palm's volume drops to 0.43 of its full value: 0.73 * 0.43 = 0.3139. The
  // pitch does not change.
  standin::MutableSettings().scare_intensity = 2;
  PlayCrawlSound({1.0f, 0.0f, 0.0f}, false, 1.0f, 0.0f);
  std::vector<std::string> expect = {
      "PlaySoundAt crawl_palm 1.000 0.000 0.000 0.7300 1.0000 3.0",
      "PlaySoundAt crawl_hook 1.000 0.000 0.000 0.7800 1.0750 3.0",
      "PlaySoundAt crawl_palm 1.000 0.000 0.000 0.3139 1.0000 3.0",
  };
  EXPECT_EQ(standin::Calls(), expect);
}

// The full call list is compared, so the order counts too: place, set the motion to zero, then
// start the lean. The figure faces -x, and the lean point at x 23.5 lies 0.3 in front of its place
// at 23.8, on the same z.
TEST_F(StoryHelpersTest, VisitorPlacedAtTheFrontDoor) {
  PlaceCreatureAtFrontDoor();
  std::vector<std::string> expect = {
      "PlaceCreature 23.8000 0.0000 11.2375 up 0.0 1.0 0.0 fwd -1.0 0.0 0.0 walk 1 grid 23.20 20.30",
      "SetCreatureMotion 0.000 0.000",
      "StartCreatureLean 23.5000 1.2820 11.2375 dir 1.0 0.0 0.0",
  };
  EXPECT_EQ(standin::Calls(), expect);
}

// The visitor's instance: parked while inactive, re-skinned only as far as the skin fits.
TEST_F(StoryHelpersTest, CreatureInstanceParkedOrReskinned) {
  ClearHouse();
  Model& model = GetModelCache()["tall_man_test"];
  model = Model{};
  model.submeshes.resize(2);
  // The 9s mark positions that no skin has written, and the texture coordinates differ from part
  // to part, so the checks below can tell copied data from data left alone.
  model.submeshes[0].vertices.resize(3, ModelVertex{9, 9, 9, 0.5f, 0.5f, 0, 0, 1});
  model.submeshes[1].vertices.resize(2, ModelVertex{9, 9, 9, 0.25f, 0.25f, 0, 0, 1});
  Instance inst;
  inst.model = &model;
  inst.y = 3.0f;
  int32_t index = static_cast<int32_t>(AppendInstance(inst));

  // With index -1 there is no instance to park, and the call returns null. The next call has an
  // instance but no active creature: it also returns null, but moves the instance from y 3 to -50.
  EXPECT_EQ(UpdateCreatureInstance(0.016f, {}, -1, true), nullptr) << "no figure";
  EXPECT_EQ(UpdateCreatureInstance(0.016f, {}, index, true), nullptr);
  EXPECT_EQ(GetInstance(index)->y, -50.0f) << "parked while not active";
  EXPECT_TRUE(standin::CallsStartingWith("SkinCreaturePart").empty()) << "and not skinned";

  // Placing the creature makes it active, so from here on the update skins the model and returns
  // it.
  PlaceCreatureAtFrontDoor();
  // Part 0 gets four vertices' worth for its three, part 1 one for its two.
  standin::SetSkin(0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 50, 50, 50}, {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0});
  standin::SetSkin(1, {-1, 0.5f, 2}, {1, 0, 0});
  EXPECT_EQ(UpdateCreatureInstance(0.016f, {1, 2, 3}, index, true), &model);
  // The live instance is back at the origin, not at its parked height nor at the front door.
  const Instance* live = GetInstance(index);
  EXPECT_EQ(live->drawBias, 1600);
  EXPECT_EQ(live->x, 0.0f);
  EXPECT_EQ(live->y, 0.0f);
  // Vertex 2 takes the third position, 7 8 9, and the third normal, 0 1 0.
  const ModelVertex& v2 = model.submeshes[0].vertices[2];
  EXPECT_EQ(v2.px, 7.0f);
  EXPECT_EQ(v2.ny, 1.0f);
  EXPECT_EQ(v2.u, 0.5f) << "texture coordinates stay";
  EXPECT_EQ(model.submeshes[1].vertices[0].px, -1.0f);
  EXPECT_EQ(model.submeshes[1].vertices[1].px, 9.0f) << "no skin for it: left as it was";
  // The minimum comes from part 1's single skinned vertex. A maximum of 7 shows that neither the
  // surplus skin position at 50 nor the unskinned vertex at 9 entered the box.
  EXPECT_EQ(model.minX, -1.0f);
  EXPECT_EQ(model.maxX, 7.0f) << "the box covers the copied vertices only";
  EXPECT_EQ(model.maxY, 8.0f);
  // The last argument chooses the draw bias for a live figure: 1600 when true, 0 when false.
  EXPECT_EQ(UpdateCreatureInstance(0.016f, {}, index, false), &model);
  EXPECT_EQ(GetInstance(index)->drawBias, 0);
  ClearHouse();
  ShutdownModels();
}

// The named prop follows the visitor's want; the held match wins over a later one.
TEST_F(StoryHelpersTest, NamedPropFollowsTheWant) {
  ClearHouse();
  // FindNamedProp keeps its last answer between calls, so that answer has to be cleared before the
  // first check.
  ResetNamedProp();
  ASSERT_TRUE(InitPhysics());
  // Adds an instance and its box body together and returns the prop index, which is the number
  // that FindNamedProp and HeldPropIndex are compared with.
  auto addProp = [](const char* mesh, float x) {
    Instance inst;
    inst.mesh = mesh;
    int64_t i = AppendInstance(inst);
    return AddBoxPropBody(static_cast<int>(i), x, 0, 2, 0, -0.1f, 0, -0.1f, 0.1f, 0.2f, 0.1f, 0.5f);
  };
  int first = addProp("spoon_1", 2.0f);
  addProp("ruth_cup", 3.0f);
  int second = addProp("spoon_1", 4.0f);
  EXPECT_EQ(FindNamedProp(), -1) << "no want, no search yet";
  ConversationStateInternal().want = "spoon_1";
  EXPECT_EQ(FindNamedProp(), second) << "neither held: the last match";
  HoldInput grab;
  grab.grab = grab.hold = 1;
  // The eye is right above the first spoon, at x 2 and z 2, and looks almost straight down, so the
  // grab takes that spoon and not the one at x 4.
  UpdateHold(1 / 60.0f, {2.0f, 1.2f, 2.0f}, 0, -1.5707f, grab);
  ASSERT_EQ(HeldPropIndex(), first);
  EXPECT_EQ(FindNamedProp(), first) << "the held match";
  ConversationStateInternal().want.clear();
  EXPECT_EQ(FindNamedProp(), first) << "an empty want keeps the previous answer";
  ConversationStateInternal().want = "jerrycan_1";
  // A want that matches no prop does replace the previous answer, unlike an empty one.
  EXPECT_EQ(FindNamedProp(), -1);
  ShutdownPhysics();
  ClearHouse();
}

}  // namespace
