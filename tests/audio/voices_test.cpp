// Voices, loops, handles, fades, the name filter and the delayed queue on a device-less engine.
#include "audio_test_util.h"

using namespace audiotest;

namespace {

// A rig whose bank holds a few allowed names (short tones) and one long loop.
struct Voices : ::testing::Test {
  AudioRig rig;
  void SetUp() override {
    BankBytes b;
    b.Header(5)
        .Entry("knuckle", ShortWav(0.05f))
        .Entry("drag_far", ShortWav(0.05f))
        .Entry("talk_blip", ShortWav(0.05f))
        .Entry("hall_phone", ShortWav(1.0f))
        .Entry("door_creak_loop", ShortWav(1.0f));
    rig.WriteBank(b.bytes);
    ASSERT_TRUE(rig.Start());
  }
  std::vector<std::string> AudioLines() {
    std::vector<std::string> log = rig.folder.Log();
    std::erase_if(log, [](const std::string& l) { return l.rfind("audio: cannot load music/", 0) == 0; });
    return log;
  }
};

}  // namespace

TEST(SoundNames, TheFilterPassesTheFifteenNamesAndFivePrefixesOnly) {
  struct Case {
    const char* name;
    bool allowed;
  } cases[] = {
      {"talk_blip", true},       {"parked_knock", true},     {"hall_phone", true},
      {"door_", true},           {"door_anything", true},    {"impact_heavy", true},
      {"step_tile_9", true},     {"out_knock", true},        {"out_knock_3", true},
      {"out_slot_flap_2", true}, {"step_wood_1", false},     {"step_carpet_6", false},
      {"land_tile_1", false},    {"lamp_buzz", false},       {"out_night_bed", false},
      {"out_dog_far_1", false},  {"talk_blip_2", false},     {"Talk_blip", false},
      {"door", false},           {"", false},                {"hall_phone ", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAllowedSoundName(c.name), c.allowed) << "'" << c.name << "'";
}

TEST(SoundNames, FormatSoundNameFitsThirtyOneCharacters) {
  char buf[32];
  EXPECT_EQ(FormatSoundName(buf, "step_%s_%d", "tile", 3), 11);
  EXPECT_STREQ(buf, "step_tile_3");
  EXPECT_EQ(FormatSoundName(buf, "%s", std::string(31, 'a').c_str()), 31);
  EXPECT_EQ(FormatSoundName(buf, "%s", std::string(32, 'a').c_str()), -1);
}

TEST_F(Voices, RefusedNamesAreSilentAndMissingNamesAreLoggedOnce) {
  EXPECT_EQ(StartLoop("lamp_buzz", 1.0f, 0.0f), cNoLoop);
  PlaySound("step_wood_1", 1.0f, 1.0f);
  EXPECT_TRUE(AudioLines().empty());
  for (int i = 0; i < 3; ++i) PlaySound("door_open_slow", 1.0f, 1.0f);
  EXPECT_EQ(StartLoop("door_open_slow", 1.0f, 0.0f), cNoLoop);
  EXPECT_EQ(AudioLines(), std::vector<std::string>{"audio: missing sound door_open_slow"});
  EXPECT_EQ(VoicesInUse(), 0);
}

TEST_F(Voices, TheFortyNinthOneShotIsDroppedUntilAVoiceEnds) {
  for (int i = 0; i < cVoiceCount; ++i) PlaySound("knuckle", 0.1f, 1.0f);
  EXPECT_EQ(VoicesInUse(), cVoiceCount);
  PlaySound("drag_far", 1.0f, 1.0f);
  EXPECT_TRUE(VoicesNamed("drag_far").empty());
  rig.Run(0.2f);  // the 50 ms tones end and are seen by UpdateAudio
  EXPECT_EQ(VoicesInUse(), 0);
  PlaySound("drag_far", 1.0f, 1.0f);
  EXPECT_EQ(VoicesNamed("drag_far").size(), 1u);
}

TEST_F(Voices, TheFortyFirstLoopIsRefusedAndLoggedEachTime) {
  for (int i = 0; i < cLoopSlotCount; ++i) EXPECT_NE(StartLoop("door_creak_loop", 0.1f, 0.0f), cNoLoop);
  EXPECT_EQ(StartLoop("door_creak_loop", 0.1f, 0.0f), cNoLoop);
  EXPECT_EQ(StartLoop("hall_phone", 0.1f, 0.0f), cNoLoop);
  EXPECT_EQ(AudioLines(), (std::vector<std::string>{"audio: loop slots full", "audio: loop slots full"}));
}

TEST_F(Voices, AStaleHandleNeverTouchesTheLoopThatReusesItsSlot) {
  const LoopHandle first = StartLoop("door_creak_loop", 0.3f, 0.0f);
  ASSERT_NE(first, cNoLoop);
  StopLoop(first, 0.0f);
  rig.Run(0.01f);  // StopLoop(h, 0) frees the slot at the next update
  EXPECT_FALSE(Audio()->loops[first & 0xFF].inUse);
  const LoopHandle second = StartLoop("door_creak_loop", 0.3f, 0.0f);
  ASSERT_NE(second, cNoLoop);
  EXPECT_EQ(second & 0xFF, first & 0xFF);
  EXPECT_NE(second, first);
  SetLoopVolume(first, 1.0f, 0.0f);
  StopLoop(first, 0.0f);
  StopLoop(cNoLoop, 0.0f);
  StopLoop(0x7FFFFF00 | 45, 0.0f);  // slot 45 does not exist
  const LoopSlot& s = Audio()->loops[second & 0xFF];
  EXPECT_FLOAT_EQ(s.volume, 0.3f);
  EXPECT_FALSE(s.stopping);
  rig.Run(0.05f);
  EXPECT_TRUE(s.inUse);
}

TEST_F(Voices, LoopVolumesFadeAtTheirRateAndStopAtTheTarget) {
  const LoopHandle h = StartLoop("door_creak_loop", 0.1f, 0.0f);
  const LoopSlot& s = Audio()->loops[h & 0xFF];
  SetLoopVolume(h, 0.5f, 2.0f);  // 0.4 over 2 s: 0.2 per second
  rig.Run(1.0f);
  EXPECT_NEAR(s.volume, 0.3f, 1e-3f);
  EXPECT_NEAR(ma_sound_get_volume(&s.sound), 0.3f, 1e-3f);
  rig.Run(1.5f);
  EXPECT_FLOAT_EQ(s.volume, 0.5f);
  SetLoopVolume(h, 0.2f, 0.0f);  // at once
  EXPECT_FLOAT_EQ(s.volume, 0.2f);
  EXPECT_FLOAT_EQ(ma_sound_get_volume(&s.sound), 0.2f);

  // A fade-in starts from silence; a stopping loop ignores later volume requests and goes.
  const LoopHandle in = StartLoop("door_creak_loop", 0.8f, 0.4f);
  const LoopSlot& t = Audio()->loops[in & 0xFF];
  EXPECT_FLOAT_EQ(t.volume, 0.0f);
  rig.Run(0.2f);
  EXPECT_NEAR(t.volume, 0.4f, 1e-3f);
  StopLoop(in, 0.1f);
  SetLoopVolume(in, 1.0f, 0.0f);
  EXPECT_NEAR(t.volume, 0.4f, 1e-3f);
  rig.Run(0.11f);
  EXPECT_FALSE(t.inUse);
}

TEST_F(Voices, LoopsStartAtARandomPointExceptTheTelephone) {
  const LoopHandle creak = StartLoop("door_creak_loop", 0.1f, 0.0f);
  const LoopHandle phone = StartLoop("hall_phone", 0.1f, 0.0f);
  rig.Run(0.01f);  // the library seeks when it next mixes
  ma_uint64 creakAt = 0, phoneAt = 0;
  ma_sound_get_cursor_in_pcm_frames(&Audio()->loops[creak & 0xFF].sound, &creakAt);
  ma_sound_get_cursor_in_pcm_frames(&Audio()->loops[phone & 0xFF].sound, &phoneAt);
  // The first draw of the generator seeded 0x9E3779B9, on a one-second loop; both have played
  // the same block since.
  uint32_t x = 0x9E3779B9u;
  const float u = DrawUniform(x);
  EXPECT_NEAR(static_cast<double>(creakAt), static_cast<double>((static_cast<ma_uint64>(u * 48000.0f) + phoneAt) % 48000), 1.0);
  EXPECT_LT(phoneAt, 1024u);  // one read-ahead of the decoder at most
}

TEST_F(Voices, DelayedSoundsDueInTheSameFramePlayInQueueOrder) {
  QueueDelayedSound("drag_far", 0.025f, 1.0f, 1.0f);
  QueueDelayedSound("knuckle", 0.021f, 1.0f, 1.0f);
  QueueDelayedSound("talk_blip", 0.5f, 1.0f, 1.0f);
  rig.Run(0.02f);
  EXPECT_EQ(VoicesInUse(), 0);
  rig.Run(0.01f);
  ASSERT_EQ(VoicesInUse(), 2);
  EXPECT_STREQ(Audio()->voices[0].name, "drag_far");
  EXPECT_STREQ(Audio()->voices[1].name, "knuckle");
  ASSERT_EQ(Audio()->delayed.size(), 1u);
  EXPECT_EQ(Audio()->delayed[0].name, "talk_blip");
}

TEST_F(Voices, MutingSilencesTheEffectsAndNotTheMusic) {
  rig.WriteMusic("dread_drone_room", 2.0f);
  ShutdownAudio();
  ASSERT_TRUE(rig.Start());
  ASSERT_TRUE(Audio()->music.loaded);
  rig.Run(0.1f);
  StartLoop("door_creak_loop", 1.0f, 0.0f);  // 440 Hz; the music is 110 Hz
  rig.Run(0.2f);
  const size_t a = rig.Frames();
  SetSoundMuted(true);
  rig.Run(0.2f);
  const size_t b = rig.Frames();
  rig.Run(0.2f);
  const size_t c = rig.Frames();
  const float r = static_cast<float>(rig.rate);
  EXPECT_GT(AmplitudeAt(rig.pcm, 0, a - 4800, a, 440.0f, r), 0.01f);
  EXPECT_LT(AmplitudeAt(rig.pcm, 0, b, c, 440.0f, r), 1e-4f);
  EXPECT_GT(AmplitudeAt(rig.pcm, 0, b, c, 110.0f, r), 0.01f);
}

// A menu opened just after a delayed sound was queued: the frame time runs on under the menu,
// and the sound must neither count down nor play into the muted effects, but play once the
// game resumes, with the rest of its delay still to run.
TEST_F(Voices, AQueuedSoundWaitsOutAPauseAndPlaysWhenPlayResumes) {
  QueueDelayedSound("knuckle", 0.05f, 1.0f, 1.0f);
  rig.Run(0.03f);
  SetSoundMuted(true);
  rig.Run(2.0f);
  EXPECT_EQ(VoicesInUse(), 0);
  ASSERT_EQ(Audio()->delayed.size(), 1u);
  EXPECT_NEAR(Audio()->delayed[0].delay, 0.02f, 1e-4f);

  SetSoundMuted(false);
  rig.Run(0.01f);
  EXPECT_EQ(VoicesInUse(), 0);
  rig.Run(0.01f);
  ASSERT_EQ(VoicesNamed("knuckle").size(), 1u);
  const size_t from = rig.Frames();
  rig.Run(0.03f);
  EXPECT_GT(AmplitudeAt(rig.pcm, 0, from, rig.Frames(), 440.0f, static_cast<float>(rig.rate)), 0.01f);

  // What a game left waiting under the menu does not follow into the next one.
  QueueDelayedSound("knuckle", 0.05f, 1.0f, 1.0f);
  SetSoundMuted(true);
  rig.Run(0.1f);
  StartHouseAmbience();
  SetSoundMuted(false);
  rig.Run(0.1f);
  EXPECT_TRUE(Audio()->delayed.empty());
  EXPECT_TRUE(VoicesNamed("knuckle").empty());
}

TEST(AudioOff, EveryCallIsANoOpBeforeStartAndAfterShutdown) {
  TempFolder folder;
  for (int round = 0; round < 2; ++round) {
    EXPECT_FALSE(IsAudioRunning());
    EXPECT_EQ(StartLoop("hall_phone", 1.0f, 0.0f), cNoLoop);
    EXPECT_EQ(StartLoopAt("door_creak_loop", {1, 1, 1}, 1.0f, 1.0f, 1.0f, 0.0f), cNoLoop);
    PlaySound("knuckle", 1.0f, 1.0f);
    PlaySoundAt("knuckle", {1, 2, 3}, 1.0f, 1.0f, 1.0f);
    QueueDelayedSound("knuckle", 0.0f, 1.0f, 1.0f);
    SetLoopVolume(0, 1.0f, 0.0f);
    StopLoop(0, 0.0f);
    const Vec3 p{1, 1, 1};
    SetListener(&p, &p);
    SetupDoorSound(0, 1, 1, 0, 1, true);
    UpdateDoorSound(0, 0.5f, 3.0f);
    PlayDoorStrike(0, 1.0f, false, false);
    UpdatePhoneSequenceSounds(0.0f, 30.0f);
    PlayDoorLocked(&p, true, false);
    PlayFootstep(5.0f, true, 2);
    PlayLanding(5.0f);
    PlayImpact(1, &p, 5.0f, 5.0f);
    StartHouseAmbience();
    UpdateOutdoorAmbience(30.0f, 3.0f, true, p);
    SetSoundMuted(true);
    UpdateAudio(0.01f);
    ShutdownAudio();
    if (round == 0) {
      AudioStartOptions o;
      o.openDevice = false;
      ASSERT_TRUE(StartAudio(o));
      ShutdownAudio();
    }
  }
}

TEST(AudioVolumes, SettingsApplyToTheEngineAndTheMusicAndSurviveAudioBeingOff) {
  AudioRig rig;
  rig.WriteMusic("dread_drone_room", 2.0f);
  SetAudioVolumes(40, 30);  // audio is off: kept for the start
  ASSERT_TRUE(rig.Start());
  EXPECT_FLOAT_EQ(ma_engine_get_volume(&Audio()->engine), 0.4f);
  EXPECT_FLOAT_EQ(ma_sound_get_volume(&Audio()->music.Track()), 0.3f);
  SetAudioVolumes(150, -5);  // clamped to 0..100
  EXPECT_FLOAT_EQ(ma_engine_get_volume(&Audio()->engine), 1.0f);
  EXPECT_FLOAT_EQ(ma_sound_get_volume(&Audio()->music.Track()), 0.0f);
  SetAudioVolumes(100, 80);
  EXPECT_FLOAT_EQ(ma_sound_get_volume(&Audio()->music.Track()), 0.8f);
}
