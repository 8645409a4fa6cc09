// The music rotation: streamed tracks from music/, one after another; one that cannot be loaded
// (missing, damaged, not a file) is skipped and logged once.
#include <sys/stat.h>

#include <functional>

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

// The 84-byte track whose "fmt " chunk claims 0xFFFFFFF7 bytes: the library's chunk reader spins
// on it for good, so it must never be opened.
std::string RunawayFormatChunk() {
  std::string w = "RIFF\xF0\xFF\xFF\xFFWAVEfmt \xF7\xFF\xFF\xFF";
  w.resize(84, '\0');
  return w;
}

TEST(Music, ATrackThatCannotBeLoadedIsSkippedAndLoggedOnce) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;  // what stands at music/hall_light.wav
  };
  std::vector<Case> cases = {
      {"missing", [](const std::filesystem::path&) {}},
      {"a format chunk running past the file", [](const std::filesystem::path& p) { WriteFile(p, RunawayFormatChunk()); }},
      {"cut off inside its samples",
       [](const std::filesystem::path& p) {
         const std::vector<uint8_t> w = MakeWav(Tones({110.0f}, 0.15f, 0.3f));
         WriteFile(p, std::string_view(reinterpret_cast<const char*>(w.data()), w.size() / 2));
       }},
      {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directories(p); }},
  };
#ifndef _WIN32
  // Opening a pipe for reading waits for a writer: the track must not even be opened.
  cases.push_back({"a named pipe", [](const std::filesystem::path& p) {
                     std::filesystem::create_directories(p.parent_path());
                     ASSERT_EQ(mkfifo(p.c_str(), 0600), 0);
                   }});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioRig rig;
    rig.WriteBank(BankOf({"knuckle"}));
    for (const char* name : {"dread_drone_room", "sugar", "ruth", "garden"}) rig.WriteMusic(name, 0.15f);
    c.make(rig.folder.path / "music/hall_light.wav");
    ASSERT_TRUE(rig.Start());
    EXPECT_STREQ(Playing(), "dread_drone_room");
    EXPECT_TRUE(MusicLines(rig.folder).empty());
    std::vector<std::string> order;
    for (int i = 0; i < 5; ++i) {
      RunUntilNextTrack(rig, 5.0f);
      order.push_back(Playing());
    }
    // The rotation reached it twice; the log says so once.
    EXPECT_EQ(order, (std::vector<std::string>{"sugar", "ruth", "garden", "dread_drone_room", "sugar"}));
    EXPECT_EQ(MusicLines(rig.folder), (std::vector<std::string>{"audio: cannot load music/hall_light.wav"}));
    // The music is heard, muffled: its 110 Hz passes the 400 Hz low-pass at 0.8 x 0.3.
    const size_t n = rig.Frames();
    EXPECT_GT(AmplitudeAt(rig.pcm, 0, n - 4800, n, 110.0f, 48000.0f), 0.1f);
  }
}

TEST(Music, ARotationOfOneShortTrackDoesNotFillTheLog) {
  // Each frame the one-sample track ends and the rotation passes the four missing ones again.
  AudioRig rig;
  rig.WriteBank(BankOf({"knuckle"}));
  rig.WriteMusic("ruth", 1.0f / 48000.0f);
  ASSERT_TRUE(rig.Start());
  EXPECT_STREQ(Playing(), "ruth");
  rig.Run(0.5f);
  EXPECT_EQ(MusicLines(rig.folder).size(), 4u);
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
