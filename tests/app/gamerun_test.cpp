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

TEST_F(GamerunTest, HiddenInTheBedroomTheBreakInEndsSurvivedWithWhereAndHow) {
  const Result r = Run("hidden_survived.txt");
  EXPECT_EQ(r.status, 0) << r.trace;
  ExpectInOrder(r.trace, {
      "LOG BREACH chain",
      "SOUND PlayDoorStrike 2 1.240 0",  // the forcing: 0.38, 1.35 and 2.05 s
      "SOUND PlayDoorStrike 2 1.240 0",
      "SOUND PlayDoorStrike 2 1.240 0",
      "CREATURE PlaceCreature 22.8800 0.0000 11.2375 up 0.0 1.0 0.0 fwd -1.0 0.0 0.0 grid 23.20 20.30",
      "LOG BREACH inside",
      "CREATURE DeactivateCreature",
      "SOUND PlayDoorStrike 1 0.600 0",
      "LOG BREACH survived",
  });
  EXPECT_EQ(r.trace.find("BREACH caught"), std::string::npos);
  for (const char* fact : {"\nbreach.x=346\n", "\nbreach.z=1650\n", "\nbreach.room=bedroom\n",
                           "\nbreach.hidden=1\n", "\nbreach.escapes=1\n", "\nbreach.checked=0\n",
                           "\nbreach.diverted=0\n", "\nbreach.remembered=0\n", "\nsurvived=1\n"})
    EXPECT_NE(r.save.find(fact), std::string::npos) << fact << r.save;
}

// The flat before the first visit: the mug, the tape and the locked room.
TEST_F(GamerunTest, TheMugTheTapeAndTheLockedRoomAnswer) {
  const Result r = Run("household.txt");
  EXPECT_EQ(r.status, 0) << r.trace;
  ExpectInOrder(r.trace, {
      "UNTIL prompt Blue mug   F inspect",
      "SOUND PlaySound china_set 0.480 0.900",    // the first look
      "SOUND PlaySound china_spoon 0.610 1.040",  // a tap
      "SOUND PlaySound china_spoon 0.610 0.930",  // the second
      "SOUND PlaySoundAt ring_reply 12.325 1.380 12.325 1.100 0.920 7.0",
      "LOG CUP reply from locked room",
      "SOUND PlaySound china_spoon 0.700 0.940",
      "LOG CUP one tap back",
      "SOUND PlaySoundAt step_tile_5 13.000 0.200 11.100 0.780 0.830 5.0",
      "SOUND PlaySoundAt step_tile_5 18.850 0.200 11.100 0.780 0.965 5.0",
      "UNTIL prompt VHS tape   F inspect",
      "UNTIL prompt F   Play VHS",
      "SOUND PlaySoundAt receiver_lift 0.610 1.290 3.190 0.520 0.750 2.0",
      "SOUND PlaySoundAt ring_reply 0.610 1.290 3.190 0.640 0.940 1.7",
      "SOUND PlaySoundAt ring_reply 0.610 1.290 3.190 0.640 0.810 1.7",  // the platform's second ring
      // Walking up to the locked room: it rattles, seven blows, the last one settling.
      "SOUND PlayDoorLocked 12.325 1.100 12.325 0 0",
      "SOUND PlayDoorStrike 0 1.120 0",
      "SOUND PlayDoorLocked 12.325 1.100 12.325 1 0",
      "SOUND PlayDoorStrike 0 0.830 0",
      "UNTIL prompt E   Knock",
      "SOUND PlaySoundAt knuckle 12.365 1.340 12.285 0.690 1.000 2.0",
      "SOUND PlaySoundAt ring_reply 12.275 1.410 12.445 0.860 1.000 2.0",
      "UNTIL prompt Locked",  // answered tonight: no second knock
  });
  for (const char* fact : {"\ntea.inspected=1\n", "\ntea.reply=1\n", "\ntea.allclear=1\n", "\ncase.tape=1\n",
                           "\nheard.ring=1\n"})
    EXPECT_NE(r.save.find(fact), std::string::npos) << fact << r.save;
}

// The knocking inside the bedroom after the first visit, answered by tapping back and by waiting.
TEST_F(GamerunTest, TheBedroomKnockingAnsweredByTappingOrByWaitingBringsHimBackForSugar) {
  const std::string knock = "7.070 1.270 12.395";
  struct Case {
    const char* script;
    std::vector<std::string> lines;
    const char* greeting;
  } cases[] = {
      {"bedroom_tapped.txt",
       {"LOG NIGHT1 done", "SOUND PlaySoundAt knuckle " + knock + " 0.940 0.710 3.0",
        "UNTIL prompt [ Knocking inside your bedroom ]",
        "DOOR 1 open 0.0409 leaf 0.0409",  // the door twitches under the knock, and is drawn so
        "SOUND PlaySoundAt knuckle " + knock + " 0.940 0.710 3.0",
        "SOUND PlaySoundAt knuckle " + knock + " 0.940 0.710 3.0", "UNTIL prompt E   Tap twice   /   Wait",
        "SOUND PlaySoundAt knuckle " + knock + " 0.583 1.130 2.0", "UNTIL prompt [ Two taps ]",
        "SOUND PlaySoundAt knuckle " + knock + " 0.583 1.130 2.0",
        "SOUND PlaySoundAt door_open_slow " + knock + " 0.752 0.790 3.0", "UNTIL prompt [ The latch lifts ]",
        "DOOR 1 open 0.0919 leaf 0.0919",  // opening a crack
        "SOUND PlaySoundAt door_shut " + knock + " 0.940 0.820 3.0", "UNTIL active"},
       "  HE: You tapped back. I heard you through the wall."},
      {"bedroom_waited.txt",
       {"LOG NIGHT1 done", "UNTIL prompt [ Knocking inside your bedroom ]", "UNTIL prompt E   Tap twice   /   Wait",
        "SOUND PlaySoundAt door_latch " + knock + " 0.724 0.750 3.0", "UNTIL active"},
       "  HE: You waited. That was wise."},
      // The count comes from play: three knocks asked for on the telephone, four heard.
      {"bedroom_counted.txt",
       {"  HE: Three times. Count what you hear.", "LOG NIGHT1 done",
        "SOUND PlaySoundAt knuckle " + knock + " 0.940 0.710 3.0", "UNTIL prompt [ Knocking inside your bedroom ]",
        "SOUND PlaySoundAt knuckle " + knock + " 0.940 0.710 3.0",
        "SOUND PlaySoundAt knuckle " + knock + " 0.940 0.710 3.0",
        "SOUND PlaySoundAt knuckle " + knock + " 0.940 0.710 3.0", "UNTIL prompt E   Tap twice   /   Wait",
        "SOUND PlaySoundAt knuckle " + knock + " 0.583 1.130 2.0", "UNTIL prompt [ Two taps ]", "UNTIL active"},
       "  HE: You tapped back. I heard you through the wall."},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const Result r = Run(c.script);
    EXPECT_EQ(r.status, 0) << c.script << r.trace;
    ExpectInOrder(r.trace, c.lines);
    EXPECT_NE(r.trace.find(c.greeting), std::string::npos) << c.script;
    EXPECT_EQ(r.trace.find("PlayDoorStrike 2 1.350"), std::string::npos) << "the door was not opened on him";
  }
}

TEST_F(GamerunTest, TheTrueEndingPlaysItsViewAndCallToTheCredits) {
  const Result r = Run("true_ending.txt");
  EXPECT_EQ(r.status, 0) << r.trace;
  ExpectInOrder(r.trace, {
      "LOG NIGHT4 ending:true",
      "SOUND PlaySoundAt out_stand 23.700 0.600 11.238 1.000 1.000 1.0",
      "SOUND PlaySoundAt door_shut 25.600 1.000 12.900 0.650 0.850 3.0",
      // From 7 s the fixed view, drawn for the frame only.
      "override 1 pose 23.360 1.530 11.238 0.9200 -0.2370 focal 188.",
  });
  EXPECT_TRUE(Marker("true"));
  EXPECT_NE(r.save.find("\nending=true\n"), std::string::npos);
}

TEST_F(GamerunTest, ComingInPlaysItsCard) {
  const Result r = Run("coming_in.txt");
  EXPECT_EQ(r.status, 0) << r.trace;
  ExpectInOrder(r.trace, {
      "LOG NIGHT4 ending:coming_in",
      "SOUND PlaySoundAt door_latch 23.180 1.020 10.820 0.580 0.730 2.0",
      "SOUND PlaySoundAt door_locked 23.180 1.020 10.820 0.720 0.820 2.0",
      "fade 1.000",  // the screen back after the card
  });
  EXPECT_TRUE(Marker("coming_in"));
}

// The title's sway moves the camera for each frame only: every frame goes back to the title pose,
// so the sway never piles up.
TEST(Gamerun, TheTitleSwayIsForTheFrameOnly) {
  const std::string cmd = "printf 'frames 30\\n' | " + std::string(QM_RUNTIME_DIR) + "/gamerun --save " +
                          (fs::temp_directory_path() / ("qm_gamerun_sway_" + std::to_string(::getpid()) + ".ini")).string();
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[4096];
  int views = 0;
  while (std::fgets(buf, sizeof buf, p)) {
    std::string line = buf;
    if (line.rfind("VIEW ", 0) != 0) continue;
    ++views;
    EXPECT_NE(line.find("override 1 pose "), std::string::npos) << line;
    EXPECT_NE(line.find(" back 2.800 1.600 5.600 1.5708 0.0000"), std::string::npos) << line;
    EXPECT_EQ(line.find("pose 2.800 1.600 5.600 1.5708 0.0000 "), std::string::npos) << "the drawn camera sways: " << line;
  }
  pclose(p);
  EXPECT_GE(views, 10) << "the sway changes the view every frame";
}

TEST_F(GamerunTest, PromptsBySituationBeforeTheFirstVisit) {
  const Result r = Run("prompts.txt");
  EXPECT_EQ(r.status, 0) << r.trace;
  ExpectInOrder(r.trace, {
      "UNTIL prompt Bed at",  // facing the bed on night 1 before he came: no sleep yet
      "UNTIL prompt  at",     // back to the bed: nothing
      "UNTIL prompt Step closer and face the door at",  // aimed at the front door from 1.65 m
      "UNTIL prompt Door at",                           // door 1 from inside the bedroom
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
