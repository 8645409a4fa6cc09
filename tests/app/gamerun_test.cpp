// Golden playthroughs of the frame director through gamerun on the shipped talk data and the
// built house: each script starts from Enter on the title, and the trace must hold the listed
// lines in order; the save file is checked after the run.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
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
  // One gamerun run of `script` on this test's save; `options` go before the script.
  Result Run(const std::string& script, const std::string& options = "") {
    Result r;
    const std::string save = (dir_ / "save.ini").string();
    const std::string cmd = std::string(QM_RUNTIME_DIR) + "/gamerun " + options + "--save " + save +
                            " --script " + QM_SOURCE_DIR + "/tests/app/gamerun/" + script;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p)) r.trace += buf;
    r.status = pclose(p);
    plat::ReadWholeFile(save, &r.save);
    return r;
  }
  bool Marker(const char* ending) { return fs::exists((dir_ / "save.ini").string() + ".ending." + ending); }
  // Each fact line must be in the save.
  static void ExpectSaved(const std::string& save, std::initializer_list<const char*> facts) {
    for (const char* fact : facts) EXPECT_NE(save.find(fact), std::string::npos) << fact << save;
  }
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
  ExpectSaved(r.save, {"\nbreach.x=346\n", "\nbreach.z=1650\n", "\nbreach.room=bedroom\n",
                       "\nbreach.hidden=1\n", "\nbreach.escapes=1\n", "\nbreach.checked=0\n",
                       "\nbreach.diverted=0\n", "\nbreach.remembered=0\n", "\nsurvived=1\n"});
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
  ExpectSaved(r.save, {"\ntea.inspected=1\n", "\ntea.reply=1\n", "\ntea.allclear=1\n", "\ncase.tape=1\n",
                       "\nheard.ring=1\n"});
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

// Tapping back and walking off before the door has answered: the answer comes while the player is
// down the hall, and the visitor waits for him to come back to the bedroom, as if he had stayed.
TEST_F(GamerunTest, TheBedroomAnswerGivenWhileThePlayerWalkedOffWaitsForHisReturn) {
  const std::string knock = "7.070 1.270 12.395";
  const Result r = Run("bedroom_walked_away.txt");
  EXPECT_EQ(r.status, 0) << r.trace;
  const std::string back = "DOOR 1 open 0.0000 leaf 0.0000";  // written just before walking back
  ExpectInOrder(r.trace, {
      "UNTIL prompt [ Two taps ]",
      "SOUND PlaySoundAt door_open_slow " + knock + " 0.752 0.790 3.0",
      "AT 10.",  // down the hall, beyond the bedroom's reach
      "SOUND PlaySoundAt door_shut " + knock + " 0.940 0.820 3.0",
      back,
      "  HE: You tapped back. I heard you through the wall.",
      "UNTIL active",
  });
  EXPECT_LT(r.trace.find(back), r.trace.find("  HE: [Knuckles on the front door."))
      << "he came back before the player did";
  const std::string shut = "PlaySoundAt door_shut " + knock;
  EXPECT_EQ(r.trace.find(shut, r.trace.find(shut) + 1), std::string::npos) << "the bedroom door shut once";
  EXPECT_EQ(r.trace.find("PlayDoorStrike 2 1.350"), std::string::npos) << "the door was not opened on him";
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

// gamerun's options and a script's counts and times have bounds, as talkrun's do: a step too
// fine, a count or time too large or not a number would run for ever or at random. A bad option
// is a usage error (64), a bad command ends the script (1), and a run whose save failed is not
// a clean one (3).
TEST(Gamerun, OptionsCountsAndTimesHaveBoundsAndAFailedSaveFailsTheRun) {
  const std::string tool = std::string(QM_RUNTIME_DIR) + "/gamerun";
  const fs::path dir = fs::temp_directory_path() / ("qm_gamerun_bounds_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string save = " --save " + (dir / "save.ini").string();
  struct Case {
    const char* name;
    std::string args;
    const char* script;
    int code;
    const char* says;
  };
  const Case cases[] = {
      {"step far too fine", save + " --dt 1e-30", "wait 1\\n", 64, "--dt \"1e-30\" is not a number from"},
      {"step too coarse", save + " --dt 1", "wait 1\\n", 64, "usage: gamerun"},
      {"step with a tail", save + " --dt 0.01junk", "wait 1\\n", 64, "--dt \"0.01junk\" is not a number from"},
      {"wait for ever", save, "wait 1e300\\n", 1, "ERROR wait \"1e300\" is not a number from 0 to 3600"},
      {"wait backwards", save, "wait -1\\n", 1, "ERROR wait \"-1\" is not a number"},
      {"frames without end", save, "frames 2147483647\\n", 1, "ERROR frames \"2147483647\" is not a whole number"},
      {"frames in part", save, "frames 1.5\\n", 1, "ERROR frames \"1.5\" is not a whole number"},
      {"until for ever", save, "until reply inf\\n", 1, "ERROR until \"inf\" is not a number"},
      {"walk for ever", save, "walkto 1 1 nan\\n", 1, "ERROR walkto \"nan\" is not a number"},
      {"within every bound", save, "frames 2\\nwait 0.5\\n", 0, "END 0.53 s"},
      {"save into a missing folder", " --save " + (dir / "gone" / "save.ini").string(), "save\\n", 3,
       "gamerun: the progress was not saved: "},
  };
  for (const Case& c : cases) {
    const std::string cmd = "printf '" + std::string(c.script) + "' | " + tool + c.args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    const int status = pclose(p);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.code) << c.name << "\n" << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.name << "\n" << out;
  }
  fs::remove_all(dir);
}

// ---- Items at the door, the thrown prop, the peephole and the ending after a break-in --------

// The seconds of game time an "until" line reports.
double UntilAt(const std::string& trace, const std::string& until) {
  const size_t at = trace.find(until + " at ");
  return at == std::string::npos ? -1.0 : std::atof(trace.c_str() + at + until.size() + 4);
}

// The tin he asked for rests in the slot while he speaks, then goes out along the hand-out's
// curves with its two sounds, and is gone (parked, not put back where it was) at 1.8 s.
TEST_F(GamerunTest, TheWantedTinGoesOutThroughTheSlotAndStaysGone) {
  const Result r = Run("handover_slot.txt");
  EXPECT_EQ(r.status, 0) << r.trace;
  ExpectInOrder(r.trace, {
      "LOG NIGHT2 done",
      "PROP canned_food_mp_1 15 at ",  // carried from the kitchen to beside the door
      "parked 0 held 1",
      "yaw 3.120",  // then along the door, facing away from it
      "  HE: [The letter slot opens wider than it should.]",
      // In the slot, turned a quarter of its yaw, while he talks.
      "PROP canned_food_mp_1 15 at 22.780 1.130 11.297 rot 0.969 0.000 0.247 0.000 1.000 0.000 parked 1",
      "SOUND PlaySoundAt out_slot_squeak_2 23.200 1.260 11.238 0.800 1.000 1.0",  // he takes it
      "UNTIL trace out_slot_squeak_2",
      "SOUND PlaySoundAt impact_light_1 23.200 1.260 11.238 0.500 1.300 1.0",  // at 0.5 s
      "PROP canned_food_mp_1 15 at 22.937 1.243 11.247 rot 1.000 0.000 0.000",  // 0.6 s: lifted, square
      "SOUND PlaySoundAt out_slot_flap_2 23.200 1.260 11.238 0.600 1.200 1.0",  // at 1.3 s
      "PROP canned_food_mp_1 15 at 23.330 1.234 11.247",                        // 1.35 s: going out
      "PROP canned_food_mp_1 15 at 23.660 0.932 11.247 rot 0.835 0.000 0.551",  // 1.75 s: dropping
      "PROP canned_food_mp_1 15 at 0.000 -100.000 0.000",                       // 1.85 s: gone
      "LOG NIGHT2 done",
      "UNTIL night 3",
      "PROP canned_food_mp_1 15 at 0.000 -100.000 0.000",  // and still gone the next night
  });
  const size_t takenLine = r.trace.find('\n', r.trace.find("UNTIL trace out_slot_squeak_2"));
  EXPECT_EQ(r.trace.find("out_slot_squeak_2", takenLine), std::string::npos) << "one hand-out";
  EXPECT_EQ(r.trace.find("PROP canned_food_mp_1 43 at 0.000"), std::string::npos) << "only the tin handed over";
  ExpectSaved(r.save, {"\ngave.canned_food_mp_1=2\n", "\ndonated.canned_food_mp_1=15\n",
                       "\nfulfilled.canned_food_mp_1=2\n", "\nwant=\n"});
}

// A spoon offered instead is held up before the slot, tilted, while he talks about it; told to
// keep it he pockets it: the keepsake's facts are saved, it goes out through the slot on the
// spoon's own curve, and a continued game does not put it back.
TEST_F(GamerunTest, AnOfferedSpoonIsKeptAndHandedOutThroughTheSlot) {
  const Result r = Run("keepsake_kept.txt");
  EXPECT_EQ(r.status, 0) << r.trace;
  ExpectInOrder(r.trace, {
      "UNTIL prompt Offer at front door   Spoon",
      "parked 0 held 1",  // walked along the door, not facing it: still held, no offer
      "  HE: A spoon. For the sugar? That's thoughtful.",
      "PROP spoon_mp_1 42 at 22.905 1.189 11.359 rot 0.308 -0.589 0.747 0.224 0.808 0.545 parked 0",
      "  YOU: keep it",
      "  HE: [It goes into his coat. You don't see it come out again.]",
      "SOUND PlaySoundAt out_slot_squeak_2 22.700 1.260 11.238 0.740 1.000 2.0",
      // The spoon starts turned a further 1.18 rad and lower, and straightens as it is lifted.
      "PROP spoon_mp_1 42 at 22.780 1.130 11.297 rot 0.140 0.000 0.990",
      "SOUND PlaySoundAt impact_light_1 23.200 1.260 11.238 0.500 1.300 1.0",
      "PROP spoon_mp_1 42 at 22.937 1.207 11.247 rot 1.000 0.000 0.000",
      "SOUND PlaySoundAt out_slot_flap_2 23.200 1.260 11.238 0.600 1.200 1.0",
      "PROP spoon_mp_1 42 at 0.000 -100.000 0.000",
      "LOG NIGHT2 done",
  });
  EXPECT_EQ(r.trace.find("out_slot_squeak_2 23.200"), std::string::npos) << "kept, not taken as the wanted item";
  ExpectSaved(r.save, {"\ngave.spoon_mp_1=2\n", "\ndonated.spoon_mp_1=42\n", "\nkept.token=spoon_mp_1\n",
                       "\nkept.kind=spoon\n", "\nkept.day=2\n", "\nkept.spoon=2\n", "\nwant=canned_food_mp_1\n"});

  const Result resumed = Run("keepsake_continue.txt");
  EXPECT_EQ(resumed.status, 0) << resumed.trace;
  EXPECT_NE(resumed.trace.find("PROP spoon_mp_1 42 at 0.000 -100.000 0.000"), std::string::npos) << resumed.trace;
}

// What he does with other things offered at the door: the matchbox kept (a clue found so) goes
// out on the same curve as the spoon; the photograph is turned over in front of the slot and stays
// with the player; the remote, pressed, dims the lamp at the door and is held still.
TEST_F(GamerunTest, OfferedThingsAtTheSlotKeptTurnedOverOrPressed) {
  struct Case {
    const char* script;
    std::vector<std::string> lines;
    std::vector<const char*> facts;
    bool kept;
  } cases[] = {
      {"offer_matchbox.txt",
       {"  HE: Matches. A full box, by the rattle.", "  YOU: keep them",
        "SOUND PlaySoundAt out_slot_squeak_2 22.700 1.260 11.238 0.740 1.000 2.0",
        "PROP matchbox_1 46 at 22.780 1.130 11.297 rot 0.140 0.000 0.990", "SOUND PlaySoundAt impact_light_1 23.200",
        "SOUND PlaySoundAt out_slot_flap_2 23.200", "PROP matchbox_1 46 at 0.000 -100.000 0.000", "LOG NIGHT2 done"},
       {"\ngave.matchbox_1=2\n", "\ndonated.matchbox_1=46\n", "\nkept.kind=fire\n", "\nkept.fire=2\n",
        "\nfound.dinner=2\n"},
       true},
      {"offer_photo.txt",
       {"  HE: A photograph, in a frame.",
        // Upright before the slot, face on ...
        "PROP photo_frame_mp_1 0 at 22.960 1.124 11.434 rot 0.001 -0.000 1.000 0.000 1.000 0.000",
        "  YOU: turn it over", "  HE: Her writing. On your photograph. \"Print 17A.\"", "CREATURE SetCreatureAction 4",
        "SOUND PlaySoundAt impact_light_1 22.700 1.260 11.238 0.311 0.870 2.0",
        "PROP photo_frame_mp_1 0 at 22.960 1.124 11.434 rot 0.001 -0.000 1.000",
        // ... and a second later turned round by half a turn, its back to the player.
        "PROP photo_frame_mp_1 0 at 22.960 1.124 11.434 rot -0.001 -0.000 -1.000", "LOG NIGHT2 done"},
       {"\nfound.print17=2\n", "\noffer.kind=photo\n"},
       false},
      {"offer_remote.txt",
       {"  HE: The remote for your television.", "  YOU: press the red button",
        "  HE: [He turns it over in his long fingers. Behind you, the television goes dark.]",
        "CREATURE SetCreatureAction 5", "SOUND PlaySoundAt door_latch 22.700 1.260 11.238 0.481 1.600 2.0",
        "PROP tv_remote_mp_1 53 at 22.905 1.189 11.359 rot 0.308 -0.589 0.747 0.224 0.808 0.545 parked 0",
        "LOG NIGHT2 done"},
       {"\noffer.kind=remote\n"},
       false},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const Result r = Run(c.script);
    EXPECT_EQ(r.status, 0) << c.script << r.trace;
    ExpectInOrder(r.trace, c.lines);
    for (const char* fact : c.facts) EXPECT_NE(r.save.find(fact), std::string::npos) << c.script << fact << r.save;
    EXPECT_EQ(r.save.find("\nkept.token=") != std::string::npos, c.kept) << c.script << r.save;
    EXPECT_EQ(r.trace.find("out_slot_flap_2") != std::string::npos, c.kept) << c.script << "a hand-out";
  }
}

// A prop thrown during the search draws him to where it lands only when it lands far from the
// player; the diverted search also counts the player's hidden time faster.
TEST_F(GamerunTest, AThrownTinDivertsTheSearchOnlyWhenItLandsFarAway) {
  const Result far = Run("thrown_divert.txt");
  EXPECT_EQ(far.status, 0) << far.trace;
  ExpectInOrder(far.trace, {
      "LOG BREACH inside",
      "BODY ",
      "target 20.050 1.600 11.238",  // first where the player stood when he came in
      "SOUND PlayImpact 28 7.587 1.116 20.148 0.450 10.006",
      "LOG BREACH thrown impact",
      "LOG BREACH diverted",
      "BODY ",
      "target 7.587 1.200 20.148",  // then where the tin fell
      "LOG BREACH survived",
  });
  EXPECT_NE(far.save.find("\nbreach.diverted=1\n"), std::string::npos) << far.save;
  EXPECT_NE(far.save.find("\nbreach.hidden=1\n"), std::string::npos);

  fs::remove_all(dir_);
  fs::create_directories(dir_);
  const Result near = Run("thrown_near.txt");
  EXPECT_EQ(near.status, 0) << near.trace;
  ExpectInOrder(near.trace, {"LOG BREACH inside", "SOUND PlayImpact 28 4.036 0.076 13.794 0.450 12.100",
                             "target 20.050 1.600 11.238", "LOG BREACH survived"});
  EXPECT_EQ(near.trace.find("BREACH thrown impact"), std::string::npos) << "it fell at the player's feet";
  EXPECT_EQ(near.trace.find("BREACH diverted"), std::string::npos);
  EXPECT_NE(near.save.find("\nbreach.diverted=0\n"), std::string::npos) << near.save;

  const double farHidden = UntilAt(far.trace, "UNTIL log BREACH survived") - UntilAt(far.trace, "UNTIL log BREACH inside");
  const double nearHidden =
      UntilAt(near.trace, "UNTIL log BREACH survived") - UntilAt(near.trace, "UNTIL log BREACH inside");
  EXPECT_GT(nearHidden, 3.7) << "unseen from the start: 3.75 s of hidden time";
  EXPECT_LT(farHidden, nearHidden - 0.8) << "the diverted search counts hidden time at 1.8";
}

// Walking out of his sight but within 5.5 m of him is heard: the search turns to where the player
// was heard, and the hidden time stands still for a moment each time, so he gives up later than
// the 3.75 s of a player he neither sees nor hears.
TEST_F(GamerunTest, FootstepsNearTheSearchAreHeardAndFollowed) {
  const Result r = Run("noise_heard.txt");
  EXPECT_EQ(r.status, 0) << r.trace;
  ExpectInOrder(r.trace, {"LOG BREACH inside", "target 20.050 1.600 11.238",
                          "target 17.365 1.600 14.144",  // heard after the first metre
                          "target 18.325 1.600 14.144",  // and again where the steps ended
                          "LOG BREACH survived"});
  EXPECT_NE(r.save.find("\nbreach.room=spare\n"), std::string::npos) << r.save;
  EXPECT_NE(r.save.find("\nbreach.hidden=1\n"), std::string::npos) << "heard, never seen";
  const double hidden = UntilAt(r.trace, "UNTIL log BREACH survived") - UntilAt(r.trace, "UNTIL log BREACH inside");
  EXPECT_GT(hidden, 3.75 + 0.5) << "each hearing holds the hidden time for 0.8 s";
}

// The break-in survived on night 2 comes back on night 3 in his own words, and being sent away on
// night 4 ends the game "gone".
TEST_F(GamerunTest, SentAwayAfterASurvivedBreakInTheGameEndsGone) {
  const Result r = Run("gone_after_breakin.txt");
  EXPECT_EQ(r.status, 0) << r.trace;
  ExpectInOrder(r.trace, {
      "LOG NIGHT2 breach",
      "LOG BREACH inside",
      "LOG BREACH survived",
      "UNTIL night 3",
      "  HE: About last night.",
      "  HE: I wasn't chasing you. I was following.",
      "LOG NIGHT3 done",
      "UNTIL night 4",
      "  YOU: go away",
      "  HE: Then I'll stop knocking.",
      "LOG NIGHT4 ending:gone",
      // The card: his steps climbing away, then two knocks far above.
      "SOUND PlaySoundAt step_tile_2 23.700 1.100 11.300 0.670 0.920 1.8",
      "SOUND PlaySoundAt step_tile_5 23.700 1.440 11.880 0.670 0.920 1.8",
      "SOUND PlaySoundAt step_tile_2 23.700 1.780 12.460 0.670 0.920 1.8",
      "SOUND PlaySoundAt step_tile_5 23.700 2.120 13.040 0.670 0.920 1.8",
      "SOUND PlaySoundAt step_tile_2 23.700 2.460 13.620 0.670 0.920 1.8",
      "SOUND PlaySoundAt door_strike_0 22.000 4.300 14.000 0.420 0.760 1.5",
      "SOUND PlaySoundAt door_strike_0 22.000 4.300 14.000 0.420 0.760 1.5",
      "fade 1.000",  // the screen back after the card
  });
  ExpectSaved(r.save, {"\nsurvived=2\n", "\nbreach.room=bedroom\n", "\nbreach.remembered=1\n", "\nending=gone\n"});
  EXPECT_TRUE(Marker("gone"));
  EXPECT_FALSE(Marker("confession"));
}

// Through the peephole after the visit he crosses the landing's ceiling upside down: still for
// 0.65 s, then 2.25 m/s, a pause at 4.5 m, and on until 11.5 m, where he is gone. Seen past 2.85 s
// the crossing is saved and not shown again that night.
TEST_F(GamerunTest, ThePeepholeShowsTheCrossingOnceANight) {
  const std::string upsideDown =
      "CREATURE PlaceCreature 24.6000 3.0000 6.0000 up 0.0 -1.0 0.0 fwd 0.0 0.0 1.0 grid 23.20 20.30";
  const std::string latch = "SOUND PlaySoundAt door_latch 23.200 1.500 11.238 0.250 1.800 1.0";
  const Result r = Run("peephole_crossing.txt");
  EXPECT_EQ(r.status, 0) << r.trace;
  ExpectInOrder(r.trace, {
      "LOG NIGHT1 done",
      "UNTIL prompt Front door   RMB peephole",
      upsideDown,
      "CREATURE SetCreatureApproach 0.000\n" + latch,
      "CREATURE SetCreatureApproach 0.000\nCREATURE SetCreatureApproach 0.038\n",  // 0.65 s still, then off
      "CREATURE SetCreatureApproach 2.250",
      "CREATURE SetCreatureApproach 4.500\nCREATURE SetCreatureApproach 4.500\n",  // the pause
      "CREATURE SetCreatureApproach 11.487\nCREATURE SetCreatureApproach 11.540\nCREATURE DeactivateCreature",
      latch,  // looked through again: the latch, no visitor
  });
  const size_t again = r.trace.rfind(latch);
  EXPECT_EQ(r.trace.find(upsideDown, r.trace.find(upsideDown) + 1), std::string::npos) << "once a night";
  EXPECT_EQ(r.trace.find("SetCreatureApproach", again), std::string::npos);
  EXPECT_NE(r.save.find("\nsaw.crossing=1\n"), std::string::npos) << r.save;

  // Leaving the peephole takes him away at once. Before 2.85 s he was not seen: looking again
  // starts the crossing over; after it the fact was saved there and then, and the landing stays
  // empty.
  struct Case {
    const char* script;
    const char* lastStep;
    bool seen;
  } cases[] = {{"peephole_left_early.txt", "CREATURE SetCreatureApproach 1.950\nCREATURE DeactivateCreature\n", false},
               {"peephole_left_late.txt", "CREATURE SetCreatureApproach 4.500\nCREATURE DeactivateCreature\n", true}};
  for (const Case& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const Result left = Run(c.script);
    EXPECT_EQ(left.status, 0) << c.script << left.trace;
    const size_t gone = left.trace.find(c.lastStep);
    ASSERT_NE(gone, std::string::npos) << c.script << left.trace;
    const size_t next = left.trace.find(upsideDown, gone);
    EXPECT_EQ(next != std::string::npos, !c.seen) << c.script;
    // Nothing moves him between leaving and looking again.
    EXPECT_EQ(left.trace.substr(gone, next == std::string::npos ? std::string::npos : next - gone)
                      .find("SetCreatureApproach", std::strlen(c.lastStep)),
              std::string::npos)
        << c.script;
    EXPECT_EQ(left.save.find("\nsaw.crossing=1\n") != std::string::npos, c.seen) << c.script << left.save;
  }
}

// A hand-over in a visit that then ends in a break-in needs talk data where the handoff leads to
// one (the shipped handoffs end in a goodbye): the shipped data with the tin's handoff ending so.
class GamerunFixtureTalkTest : public GamerunTest {
 protected:
  // The shipped talk data copied beside the save, with one text of one script replaced.
  bool CopyTalkReplacing(const std::string& file, const std::string& from, const std::string& to) {
    talk_ = dir_ / "talk";
    std::error_code ec;
    fs::copy(fs::path(QM_SOURCE_DIR) / "assets" / "talk", talk_, fs::copy_options::recursive, ec);
    std::string text;
    if (ec || !plat::ReadWholeFile((talk_ / file).string(), &text)) return false;
    const size_t at = text.find(from);
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    FILE* f = std::fopen((talk_ / file).string().c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
  }
  Result RunTalk(const std::string& script) { return Run(script, "--talk " + talk_.string() + " "); }
  fs::path talk_;
};

// The retry restores the facts of the visit's start, when the tin was not yet given: the tin must
// be back in the world too, not left parked behind the slot for good.
TEST_F(GamerunFixtureTalkTest, ATinHandedOverBeforeABreakInIsBackAfterTheRetry) {
  ASSERT_TRUE(CopyTalkReplacing("night2.txt", "say Tomato. You remembered.\ngoto landing.wait",
                                "say Tomato. You remembered.\nend breach"));
  const Result r = RunTalk("handover_breach_retry.txt");
  EXPECT_EQ(r.status, 0) << r.trace;
  ExpectInOrder(r.trace, {
      "  HE: Tomato. You remembered.",
      "SOUND PlaySoundAt out_slot_squeak_2 23.200 1.260 11.238 0.800 1.000 1.0",
      "LOG NIGHT2 breach",
      "LOG BREACH inside",
      "LOG BREACH caught",
      "PROP canned_food_mp_1 15 at 0.000 -100.000 0.000",  // out through the slot
      "  HE: Was she coming to see you?",                   // the visit again from its start
      "LOG BREACH retry",
      "PROP canned_food_mp_1 15 at 17.400 0.998 9.788 rot 1.000 0.000 0.000 0.000 1.000 0.000 parked 0 held 0",
  });
  // Saved right after the retry: the facts of the visit's start.
  for (const char* fact : {"gave.canned_food_mp_1=", "donated.canned_food_mp_1=", "fulfilled.canned_food_mp_1="})
    EXPECT_EQ(r.save.find(fact), std::string::npos) << fact << r.save;
  EXPECT_NE(r.save.find("\nwant=\n"), std::string::npos) << r.save;
}

// ---- Across runs, and along the break-in's own clock ----

// Night 1 slept through in one run; the next run continues from the title into night 2 at the
// bedside, with night 1's facts: he greets a neighbour he has met, tonight's conversation is
// the second, and what the player told him is still known when night 2 is saved.
TEST_F(GamerunTest, ASavedNightIsContinuedFromTheTitleByTheNextRun) {
  const Result first = Run("night1_sleep.txt");
  ASSERT_EQ(first.status, 0) << first.trace;
  ASSERT_NE(first.save.find("\nnight=2\n"), std::string::npos) << first.save;

  const Result r = Run("continue_night2.txt");
  const std::string& trace = r.trace;
  const std::string& save = r.save;
  EXPECT_EQ(r.status, 0) << trace;
  ExpectInOrder(trace, {
      "SOUND StartHouseAmbience",
      "VIEW dt 0.0167 override 0 pose 5.075 1.600 15.370 3.3685 0.0000",  // the bedside
      "UNTIL night 2",
      "CREATURE PlaceCreature 23.8000 0.0000 11.2375",
      "  HE: It's Gordon. From upstairs.",
      "  HE: Was she coming to see you?",
      "LOG NIGHT2 done",
  });
  EXPECT_EQ(trace.find("  HE: Good evening."), std::string::npos) << "greeted as if never met";
  EXPECT_EQ(trace.find("LOG NIGHT1"), std::string::npos) << "night 1 is not played again";
  ExpectSaved(save, {"\nnight=2\n", "\np.name=Sam\n", "\nout.first=done\n", "\nout.second=done\n",
                     "\nconv.second=2\n", "\nmet=2\n"});
}

// The "breach" outcome starts the break-in: its clock runs from 0 once the camera is back from
// the door, and the forcing blows come at 0.38, 1.35 and 2.05 s of it.
TEST_F(GamerunTest, ABreachOutcomeStartsTheBreakInClock) {
  const Result r = Run("breach_clock.txt");
  const std::string& trace = r.trace;
  EXPECT_EQ(r.status, 0) << trace;
  ExpectInOrder(trace, {"LOG NIGHT1 breach", "LOG BREACH chain", "UNTIL outcome"});
  // The blows between the marks: one up to the first "until", then none just before the next
  // blow's time and one just after it.
  const size_t start = trace.find("UNTIL outcome");
  ASSERT_NE(start, std::string::npos);
  std::vector<int> blows(1, 0);
  std::vector<double> times;
  size_t at = trace.find('\n', start) + 1;
  while (at < trace.size()) {
    const size_t end = trace.find('\n', at);
    const std::string line = trace.substr(at, end - at);
    if (line.rfind("SOUND PlayDoorStrike 2 1.240 0 ", 0) == 0) ++blows.back();
    if (line.rfind("UNTIL ", 0) == 0) {
      times.push_back(std::atof(line.c_str() + line.rfind(" at ") + 4));
      blows.push_back(0);
    }
    if (end == std::string::npos) break;
    at = end + 1;
  }
  EXPECT_EQ(blows, (std::vector<int>{1, 0, 1, 0, 1, 0})) << trace.substr(start);
  const double outcomeAt = std::atof(trace.c_str() + trace.find(" at ", start) + 4);
  ASSERT_EQ(times.size(), 5u);
  // The first blow waits for the camera to come back from the door (under a second), then 0.38 s.
  EXPECT_GT(times[0] - outcomeAt, 0.38) << trace.substr(start);
  EXPECT_LT(times[0] - outcomeAt, 0.38 + 1.0) << trace.substr(start);
}

}  // namespace
