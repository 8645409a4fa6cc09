// The music rotation: streamed tracks from music/, one after another, a missing one skipped and
// logged each time the rotation reaches it.
#include "audio_test_util.h"

using namespace audiotest;

namespace {

std::vector<std::string> MusicLines(const TempFolder& f) {
  std::vector<std::string> log = f.Log();
  std::erase_if(log, [](const std::string& l) { return l.rfind("audio: cannot load", 0) != 0; });
  return log;
}

const char* Playing() { return Audio()->music.loaded ? cMusicTracks[Audio()->music.index] : "none"; }

// Renders until the current track changes (at most `seconds`).
void RunUntilNextTrack(AudioRig& rig, float seconds) {
  const int32_t index = Audio()->music.index;
  for (int i = 0; i < static_cast<int>(seconds * 100) && Audio()->music.index == index; ++i) rig.Run(0.01f);
}

}  // namespace

TEST(Music, AMissingTrackIsSkippedAndLoggedEachTimeTheRotationReachesIt) {
  AudioRig rig;
  rig.WriteBank(BankOf({"knuckle"}));
  for (const char* name : {"dread_drone_room", "sugar", "ruth", "garden"}) rig.WriteMusic(name, 0.15f);
  ASSERT_TRUE(rig.Start());
  EXPECT_STREQ(Playing(), "dread_drone_room");
  EXPECT_TRUE(MusicLines(rig.folder).empty());
  std::vector<std::string> order;
  for (int i = 0; i < 5; ++i) {
    RunUntilNextTrack(rig, 5.0f);
    order.push_back(Playing());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"sugar", "ruth", "garden", "dread_drone_room", "sugar"}));
  EXPECT_EQ(MusicLines(rig.folder), (std::vector<std::string>{"audio: cannot load music/hall_light.wav",
                                                              "audio: cannot load music/hall_light.wav"}));
  // The music is heard, muffled: its 110 Hz passes the 400 Hz low-pass at 0.8 x 0.3.
  const size_t n = rig.Frames();
  EXPECT_GT(AmplitudeAt(rig.pcm, 0, n - 4800, n, 110.0f, 48000.0f), 0.1f);
}

TEST(Music, WithEveryTrackMissingFiveLinesAndNoMusicForTheRun) {
  AudioRig rig;
  rig.WriteBank(BankOf({"knuckle"}));
  ASSERT_TRUE(rig.Start());
  EXPECT_FALSE(Audio()->music.loaded);
  EXPECT_EQ(MusicLines(rig.folder).size(), 5u);
  rig.Run(0.5f);
  EXPECT_EQ(MusicLines(rig.folder).size(), 5u);
  ShutdownAudio();
  UpdateAudio(0.01f);  // after shutdown nothing is left to restart
}
