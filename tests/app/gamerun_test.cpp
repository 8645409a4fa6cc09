// Golden playthroughs of the frame director through gamerun on the shipped talk data and the
// built house: each script starts from Enter on the title, and the trace must hold the listed
// lines in order; the save file is checked after the run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

struct Result {
  std::string trace;
  std::string save;
  int status = -1;
};

class GamerunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qm_gamerun_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  Result Run(const std::string& script) {
    Result r;
    const std::string save = (dir_ / "save.ini").string();
    const std::string cmd = std::string(QM_RUNTIME_DIR) + "/gamerun --save " + save + " --script " +
                            QM_SOURCE_DIR + "/tests/app/gamerun/" + script;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p)) r.trace += buf;
    r.status = pclose(p);
    plat::ReadWholeFile(save, &r.save);
    return r;
  }
  bool Marker(const char* ending) { return fs::exists((dir_ / "save.ini").string() + ".ending." + ending); }
  // Each text must occur after the one before it.
  static void ExpectInOrder(const std::string& trace, const std::vector<std::string>& lines) {
    size_t at = 0;
    for (const std::string& line : lines) {
      size_t found = trace.find(line, at);
      ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n--- trace ---\n" << trace;
      at = found + line.size();
    }
  }
  fs::path dir_;
};

TEST_F(GamerunTest, NightOneEndsDoneAndSleepBeginsNightTwo) {
  const Result r = Run("night1_sleep.txt");
  EXPECT_EQ(r.status, 0) << r.trace;
  ExpectInOrder(r.trace, {
      "SOUND StartHouseAmbience",
      "VIEW dt 0.0167 override 0 pose 5.075 1.600 15.370 3.3685 0.0000 focal 171.0 fade 1.000 shown 0 prompt \"\"",
      "CREATURE PlaceCreature 23.8000 0.0000 11.2375 up 0.0 1.0 0.0 fwd -1.0 0.0 0.0 grid 23.20 20.30",
      "CREATURE StartCreatureLean 23.5000 1.2820 11.2375 dir 1.0 0.0 0.0",
      "  HE: What do I call you?",
      "  YOU: my name is Sam",
      "  HE: Sam. Thank you, Sam. I'll remember it.",
      "  YOU: no",
      "LOG NIGHT1 done",
      "CREATURE DeactivateCreature",
      "CREATURE DeactivateCreature",  // the next night begins: the visitor is gone
      "UNTIL night 2",
  });
  EXPECT_NE(r.trace.find("SOUND PlayDoorStrike 1 0.910 0 0"), std::string::npos) << "his knocks at the door";
  EXPECT_NE(r.save.find("\nnight=2\n"), std::string::npos) << r.save;
  EXPECT_NE(r.save.find("\np.name=Sam\n"), std::string::npos);
  EXPECT_NE(r.save.find("\nout.first=done\n"), std::string::npos);
  EXPECT_EQ(r.trace.find("TIMEOUT"), std::string::npos);
}

TEST_F(GamerunTest, FourNightsWithACaseReturnAtTheDoorEndInTheConfession) {
  const Result r = Run("confession.txt");
  EXPECT_EQ(r.status, 0) << r.trace;
  ExpectInOrder(r.trace, {
      "LOG NIGHT1 done",
      "UNTIL night 2",
      "LOG NIGHT2 done",
      "UNTIL night 3",
      "LOG NIGHT3 rewind",
      // E at the front door opens the case return.
      "CREATURE PlaceCreature 23.8000 0.0000 11.2375 up 0.0 1.0 0.0 fwd -1.0 0.0 0.0 grid 23.20 20.30",
      "LOG NIGHT3 done",
      "UNTIL night 4",
      "  YOU: you killed her",
      "LOG NIGHT4 ending:confession",
      // The ending card: the settle at the door, the screen dark and back.
      "SOUND PlaySoundAt door_settle 23.180 1.020 10.820 0.550 0.790 2.0",
  });
  EXPECT_NE(r.trace.find("  HE: I followed her to the bus stop."), std::string::npos);
  EXPECT_NE(r.save.find("\nending=confession\n"), std::string::npos) << r.save;
  EXPECT_TRUE(Marker("confession"));
  EXPECT_FALSE(Marker("true"));
}

TEST_F(GamerunTest, NightOneOnFootThroughTheBedroomDoorTheSugarVisitAndBackToBed) {
  const Result r = Run("night1_on_foot.txt");
  EXPECT_EQ(r.status, 0) << r.trace;
  ExpectInOrder(r.trace, {
      "prompt \"Door\"",  // door 1 from inside the bedroom
      "UNTIL active",     // walking up to the front door starts the visit
      "LOG NIGHT1 done",
      // Opening the bedroom door while the visitor knows where to find you.
      // (the locked room rattled on the way: its blows leave the shake's sign either way)
      "SOUND PlayDoorStrike 2 1.350 0 ",
      "  HE: I'm sorry. I came round the wrong way.",
      "LOG NIGHT1 refused",
      "prompt \"Bed   E sleep\"",
      "UNTIL night 2",
  });
  EXPECT_NE(r.save.find("\nnight=2\n"), std::string::npos) << r.save;
  EXPECT_NE(r.save.find("\nout.sugar=refused\n"), std::string::npos);
}

TEST_F(GamerunTest, ABreakInHeldOnTheChain) {
  const Result r = Run("breach_chain.txt");
  EXPECT_EQ(r.status, 0) << r.trace;
  ExpectInOrder(r.trace, {
      "LOG NIGHT1 breach",
      "LOG BREACH chain",
      "LOG CHAIN braced",
      "SOUND PlayDoorStrike 2 1.100 0",  // the three strikes against the brace
      "SOUND PlayDoorStrike 2 1.100 0",
      "SOUND PlayDoorStrike 2 1.100 0",
      "SOUND PlayDoorStrike 2 1.000 0",  // let go as the last one lands
      "LOG CHAIN held",
  });
  EXPECT_EQ(r.trace.find("BREACH inside"), std::string::npos) << "he never came in";
  EXPECT_NE(r.save.find("\nheld.chain=1\n"), std::string::npos) << r.save;
  EXPECT_NE(r.save.find("\nlast.out=repelled\n"), std::string::npos);
}

TEST_F(GamerunTest, CaughtInTheEntranceTheVisitIsReplayed) {
  const Result r = Run("breach_caught.txt");
  EXPECT_EQ(r.status, 0) << r.trace;
  ExpectInOrder(r.trace, {
      "LOG NIGHT1 breach",
      "SOUND PlayDoorStrike 2 1.240 0",  // the door forced in three blows
      "SOUND PlayDoorStrike 2 1.240 0",
      "SOUND PlayDoorStrike 2 1.240 0",
      "CREATURE PlaceCreature 22.8800 0.0000 11.2375",
      "LOG BREACH inside",
      "CREATURE StartCreatureLunge",
      "LOG BREACH caught",
      "SOUND PlayDoorStrike 2 1.480 0",
      "CREATURE PlaceCreature 23.8000 0.0000 11.2375",  // back outside the door
      "LOG BREACH retry",
      "UNTIL reply",
  });
}

TEST(Gamerun, RefusesUnknownCommandsAndReportsTimeouts) {
  const std::string tool = std::string(QM_RUNTIME_DIR) + "/gamerun";
  const fs::path save = fs::temp_directory_path() / ("qm_gamerun_bad_" + std::to_string(::getpid()) + ".ini");
  auto run = [&](const char* script, std::string* out) {
    const std::string cmd = "printf '" + std::string(script) + "' | " + tool + " --save " + save.string();
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    while (p && std::fgets(buf, sizeof buf, p)) *out += buf;
    return p ? pclose(p) : -1;
  };
  std::string out;
  EXPECT_NE(run("jump 3\\n", &out), 0);
  EXPECT_NE(out.find("ERROR unknown command \"jump\""), std::string::npos) << out;
  out.clear();
  EXPECT_NE(run("until reply 1\\n", &out), 0);
  EXPECT_NE(out.find("TIMEOUT until reply"), std::string::npos) << out;
  fs::remove(save);
}

}  // namespace
