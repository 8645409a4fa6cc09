// Crash safety of the save file: a child process saves over and over and is killed with SIGKILL
// at random moments. After every kill the save must load, undamaged, as one whole generation.
#include "talk/talk.h"

#include "platform/platform.h"
#include "talk_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using talktest::ScratchDir;

namespace {

constexpr int cFacts = 400;    // enough text that a write takes a while
constexpr int cKills = 250;

// One generation: every fact carries the generation number, so a torn file shows at once.
void SetGeneration(int gen) {
  SetFactInt("night", 1 + gen % 999);
  SetFactInt("gen", gen);
  for (int i = 0; i < cFacts; ++i) SetFact("fact." + std::to_string(i), "value of generation " + std::to_string(gen));
}

// Which generation the loaded facts hold, or -1 when they are not one whole generation.
int LoadedGeneration() {
  int gen = GetFactInt("gen", -1);
  if (gen < 0 || GetFactInt("night", 0) != 1 + gen % 999) return -1;
  std::string want = "value of generation " + std::to_string(gen);
  for (int i = 0; i < cFacts; ++i) {
    if (GetFact("fact." + std::to_string(i)) != want) return -1;
  }
  return gen;
}

TEST(SaveCrash, KilledWriterNeverLeavesADamagedOrLostSave) {
  ScratchDir dir;
  std::string save = dir / "save.ini";
  plat::SetEnv("TALKSAVE", save.c_str());
  plat::SetEnv("LOCALAPPDATA", dir.path.c_str());
  ResetFactsToDefaults();
  SetGeneration(0);
  WriteSaveFile();

  // Kill moments spread over about three saves, whatever one save costs on this build.
  int64_t t0 = plat::PerfCounter();
  for (int i = 0; i < 5; ++i) WriteSaveFile();
  int saveUs = int(plat::PerfSeconds(t0, plat::PerfCounter()) * 1e6 / 5);
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> delayUs(0, 3 * std::max(saveUs, 100));
  int lastSeen = 0;
  int advanced = 0;
  for (int kill = 0; kill < cKills; ++kill) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Continue from the save on disk, as the game would after a restart. The parent starts
      // its kill clock once one save is through, so every kill lands among later saves however
      // slow the machine is.
      LoadSaveFile();
      bool signalled = false;
      for (int gen = GetFactInt("gen", 0) + 1;; ++gen) {
        SetGeneration(gen);
        WriteSaveFile();
        if (!signalled) {
          char go = 1;
          if (write(ready[1], &go, 1) != 1) _exit(1);
          signalled = true;
        }
      }
    }
    char go = 0;
    ASSERT_EQ(read(ready[0], &go, 1), 1);
    close(ready[0]);
    close(ready[1]);
    plat::SleepMicros(delayUs(rng));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    uint64_t st = QuerySaveStatus();
    ASSERT_EQ(st & (cSaveDamagedBit | cSaveFromBackupBit), 0u) << "kill " << kill;
    ResetFactsToDefaults();
    ASSERT_TRUE(LoadSaveFile()) << "kill " << kill;
    int gen = LoadedGeneration();
    ASSERT_GE(gen, lastSeen) << "kill " << kill << ": the save went back or is torn";
    if (gen > lastSeen) ++advanced;
    lastSeen = gen;
  }
  std::printf("%d kills, the save moved on %d times\n", cKills, advanced);
  // Each child finished one save before its kill clock started, so every kill found a newer save.
  EXPECT_EQ(advanced, cKills);
  unsetenv("TALKSAVE");
}

}  // namespace
