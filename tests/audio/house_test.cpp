// House sound requests: doors, strikes, the telephone marks, the locked door, footsteps,
// landings and impacts, and the ambience resets.
#include "audio_test_util.h"

using namespace audiotest;

namespace {

struct House : ::testing::Test {
  AudioRig rig;
  void SetUp() override {
    const std::vector<std::string> names = {
        "door_latch", "door_shut", "door_creak_loop", "impact_wood", "impact_box", "impact_heavy",
        "impact_light_1", "impact_light_2", "door_strike_0", "door_strike_1", "door_strike_2",
        "receiver_lift", "door_dial", "step_tile_1", "step_tile_2", "step_tile_3", "step_tile_4",
        "step_tile_5", "step_tile_6", "home_unlock", "door_locked", "door_settle"};
    rig.WriteBank(BankOf(names, 1.0f));
    ASSERT_TRUE(rig.Start());
  }
  static float VolumeOf(const char* name) {
    const std::vector<Voice*> v = VoicesNamed(name);
    return v.size() == 1 ? ma_sound_get_volume(&v[0]->sound) : -1.0f;
  }
  static float PitchOf(const char* name) {
    const std::vector<Voice*> v = VoicesNamed(name);
    return v.size() == 1 ? ma_sound_get_pitch(&v[0]->sound) : -1.0f;
  }
  static void StopAllVoices() {
    for (Voice& v : Audio()->voices)
      if (v.inUse) {
        ma_sound_uninit(&v.sound);
        if (v.hasNode) ReleaseVoiceNode(&v.node);
        v.inUse = v.hasNode = false;
      }
  }
};

}  // namespace

TEST_F(House, ADoorSwingingShutLatchesAndShutsByItsSpeed) {
  struct Case {
    float speed;
    float latch, shut;  // -1: not played
  } cases[] = {{2.0f, 0.85f, 0.5f}, {1.0f, 0.35f + 0.5f / 1.5f, -1.0f}, {1.3f, 0.35f + 0.5f * 1.3f / 1.5f, 0.15f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    StopAllVoices();
    SetupDoorSound(1, 4.0f, 5.0f, 0.0f, 1.5f, false);
    UpdateDoorSound(1, 0.3f, -c.speed);
    EXPECT_EQ(VolumeOf("door_latch"), -1.0f);
    UpdateDoorSound(1, 0.004f, -c.speed);  // within 0.009 rad of closed
    EXPECT_NEAR(VolumeOf("door_latch"), c.latch, 1e-5f);
    if (c.shut < 0) EXPECT_TRUE(VoicesNamed("door_shut").empty());
    else EXPECT_NEAR(VolumeOf("door_shut"), c.shut, 1e-5f);
    UpdateDoorSound(1, 0.0f, -c.speed);  // already closed: no second latch
    EXPECT_EQ(VoicesNamed("door_latch").size(), 1u);
  }
}

TEST_F(House, ADoorAtItsLimitKnocksAndAMovingDoorCreaksUntilItRests) {
  SetupDoorSound(2, 4.0f, 5.0f, 0.0f, 1.5f, false);
  UpdateDoorSound(2, 1.2f, 2.0f);
  const LoopHandle creak = Audio()->doors[2].creak;
  ASSERT_NE(creak, cNoLoop);
  EXPECT_STREQ(Audio()->loops[creak & 0xFF].name, "door_creak_loop");
  UpdateDoorSound(2, 1.4995f, 2.0f);  // reaches the limit at 2 rad/s
  EXPECT_NEAR(VolumeOf("impact_wood"), 2.0f / 2.5f * 0.25f, 1e-5f);
  EXPECT_NEAR(PitchOf("impact_wood"), 0.7f, 1e-5f);

  UpdateDoorSound(2, 1.4995f, 0.0f);  // at rest: the creak fades out over 0.12 s
  EXPECT_EQ(Audio()->doors[2].creak, cNoLoop);
  const LoopSlot& s = Audio()->loops[creak & 0xFF];
  EXPECT_TRUE(s.stopping);
  rig.Run(0.13f);
  EXPECT_FALSE(s.inUse);
  UpdateDoorSound(2, 1.0f, -2.0f);  // moves again: a new loop
  EXPECT_NE(Audio()->doors[2].creak, cNoLoop);
  EXPECT_NE(Audio()->doors[2].creak, creak);
}

TEST_F(House, DoorIndicesOutsideZeroToSevenAreIgnored) {
  for (int32_t index : {-1, -200, 8, 1000}) {
    SetupDoorSound(index, 1.0f, 1.0f, 0.0f, 1.0f, false);
    UpdateDoorSound(index, 0.5f, 3.0f);
    UpdateDoorSound(index, 0.0f, 3.0f);
  }
  for (const DoorSound& d : Audio()->doors) EXPECT_FALSE(d.active);
  EXPECT_EQ(VoicesInUse(), 0);
}

TEST_F(House, DoorStrikesAndTheLockedDoorByTheirFlags) {
  struct Case {
    int32_t variant;
    float strength;
    bool reduced, alternate;
    const char* name;
    float volume, pitch;
  } cases[] = {
      {0, 1.0f, false, false, "door_strike_0", 0.91f, 1.02f},
      {1, 2.0f, false, true, "door_strike_1", 0.91f * 1.1f, 0.98f},
      {2, 0.5f, true, false, "door_strike_2", 0.38f * 0.5f, 1.02f},
      {7, 1.0f, true, true, "door_strike_0", 0.38f, 0.98f},
  };
  for (const Case& c : cases) {
    StopAllVoices();
    PlayDoorStrike(c.variant, c.strength, c.reduced, c.alternate);
    EXPECT_NEAR(VolumeOf(c.name), c.volume, 1e-5f) << c.variant;
    EXPECT_NEAR(PitchOf(c.name), c.pitch, 1e-5f) << c.variant;
  }
  StopAllVoices();
  const Vec3 at{3, 1, 4};
  PlayDoorLocked(&at, false, false);
  EXPECT_NEAR(VolumeOf("door_locked"), 0.24f, 1e-5f);
  EXPECT_TRUE(VoicesNamed("door_settle").empty());
  StopAllVoices();
  PlayDoorLocked(&at, true, true);
  EXPECT_NEAR(VolumeOf("door_locked"), 0.09f, 1e-5f);
  EXPECT_NEAR(VolumeOf("door_settle"), 0.18f, 1e-5f);
}

TEST_F(House, TelephoneMarksFireOnceWhenCrossed) {
  UpdatePhoneSequenceSounds(8.0f, 10.5f);
  EXPECT_NEAR(VolumeOf("receiver_lift"), 0.78f, 1e-5f);
  EXPECT_NEAR(VolumeOf("door_dial"), 0.86f, 1e-5f);
  UpdatePhoneSequenceSounds(10.0f, 10.6f);  // 10 s is no longer crossed
  UpdatePhoneSequenceSounds(23.0f, 23.84f);
  EXPECT_EQ(VoicesInUse(), 3);
  EXPECT_NEAR(PitchOf("step_tile_5"), 0.88f, 1e-5f);
  const ma_vec3f p = ma_sound_get_position(&VoicesNamed("step_tile_5")[0]->sound);
  EXPECT_FLOAT_EQ(p.z, -13.56f);  // world z handed over negated
}

TEST_F(House, FootstepsTakeOneStrideAndNeverRepeatAVariant) {
  FootstepMemory& m = Audio()->steps;
  PlayFootstep(1.5f, false, 2);  // one step; 0.8 left is more than a stride, so it is dropped
  EXPECT_EQ(m.distance, 0.0f);
  ASSERT_EQ(VoicesInUse(), 1);
  PlayFootstep(0.6f, true, 2);
  EXPECT_EQ(VoicesInUse(), 1);
  EXPECT_NEAR(m.distance, 0.6f, 1e-6f);
  int previous = m.variant;
  for (int i = 0; i < 200; ++i) {
    PlayFootstep(0.7f, false, 2);
    EXPECT_NE(m.variant, previous);
    previous = m.variant;
  }
  // A new surface forgets the variant; wood is refused by the filter but still counted.
  PlayFootstep(0.05f, false, 0);
  EXPECT_EQ(m.variant, -1);
  EXPECT_EQ(m.surface, 0);
  const int before = VoicesInUse();
  PlayFootstep(0.7f, false, 0);
  EXPECT_GE(m.variant, 0);
  EXPECT_EQ(VoicesInUse(), before);
  // A landing takes the surface over and resets the stride.
  PlayLandingOn(3.0f, 1);
  EXPECT_EQ(m.surface, 1);
  EXPECT_EQ(m.distance, 0.0f);
}

TEST_F(House, ImpactsKeepACooldownPerBodyAndChooseByMass) {
  const Vec3 at{5, 0.5f, 5};
  PlayImpact(1, &at, 20.0f, 3.0f);
  ASSERT_EQ(VoicesNamed("impact_heavy").size(), 1u);
  const float pitch = PitchOf("impact_heavy");
  EXPECT_GE(pitch, 0.8f * 0.94f - 1e-5f);
  EXPECT_LE(pitch, 0.8f * 1.06f + 1e-5f);
  EXPECT_NEAR(VolumeOf("impact_heavy"), 1.0f * std::min((3.0f - 0.35f) / 2.7f, 1.0f), 1e-5f);
  rig.Run(0.05f);
  PlayImpact(1, &at, 20.0f, 3.0f);  // 0.05 s later: same body, no sound
  PlayImpact(2, &at, 0.5f, 3.0f);   // another body: its own sound
  EXPECT_EQ(VoicesInUse(), 2);
  rig.Run(0.05f);
  PlayImpact(1, &at, 4.0f, 3.0f);  // 0.1 s after the first
  EXPECT_EQ(VoicesInUse(), 3);
  PlayImpact(3, &at, 4.0f, 0.34f);  // too slow to sound
  EXPECT_EQ(VoicesInUse(), 3);
  EXPECT_EQ(Audio()->impactTimes.count(3), 0u);
}

TEST_F(House, StartHouseAmbienceFadesEveryLoopAndForgetsTheCreaks) {
  SetupDoorSound(0, 1.0f, 1.0f, 0.0f, 1.5f, true);
  UpdateDoorSound(0, 0.5f, 2.0f);
  const LoopHandle creak = Audio()->doors[0].creak;
  ASSERT_NE(creak, cNoLoop);
  const LoopHandle other = StartLoop("door_creak_loop", 0.5f, 0.0f);
  StartHouseAmbience();
  EXPECT_EQ(Audio()->doors[0].creak, cNoLoop);
  rig.Run(0.06f);
  for (const LoopSlot& s : Audio()->loops) EXPECT_FALSE(s.inUse);
  (void)other;
  // The indoor and outdoor ambience names are refused: no slot fills however often they ask.
  const Vec3 eye{2, 1.6f, 5};
  for (int i = 0; i < 500; ++i) {
    StartHouseAmbience();
    UpdateOutdoorAmbience(0.1f, 3.0f, false, eye);
  }
  for (const LoopSlot& s : Audio()->loops) EXPECT_FALSE(s.inUse);
  EXPECT_TRUE(rig.folder.Log().size() <= 5u);  // at most the music lines of the fixture
}
