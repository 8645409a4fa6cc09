// Golden playthroughs through gamerun across runs and along the break-in's clock: a save written
// by one run and continued from the title by the next, and the blows of a break-in counted on its
// own clock from the "breach" that starts it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

class GamerunResume : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qm_gamerun_resume_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // One run of a script on this test's save; its trace, and the save as it was left.
  std::string Run(const std::string& script, int* status, std::string* save) {
    const std::string path = (dir_ / "save.ini").string();
    const std::string cmd = std::string(QM_RUNTIME_DIR) + "/gamerun --save " + path + " --script " +
                            QM_SOURCE_DIR + "/tests/app/gamerun/" + script;
    std::string trace;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return trace;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p)) trace += buf;
    *status = pclose(p);
    save->clear();
    plat::ReadWholeFile(path, save);
    return trace;
  }
  static void ExpectInOrder(const std::string& trace, const std::vector<std::string>& lines) {
    size_t at = 0;
    for (const std::string& line : lines) {
      const size_t found = trace.find(line, at);
      ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n--- trace ---\n" << trace;
      at = found + line.size();
    }
  }
  fs::path dir_;
};

// Night 1 slept through in one run; the next run continues from the title into night 2 at the
// bedside, with night 1's facts: he greets a neighbour he has met, tonight's conversation is
// the second, and what the player told him is still known when night 2 is saved.
TEST_F(GamerunResume, ASavedNightIsContinuedFromTheTitleByTheNextRun) {
  int status = -1;
  std::string save;
  const std::string first = Run("night1_sleep.txt", &status, &save);
  ASSERT_EQ(status, 0) << first;
  ASSERT_NE(save.find("\nnight=2\n"), std::string::npos) << save;

  const std::string trace = Run("continue_night2.txt", &status, &save);
  EXPECT_EQ(status, 0) << trace;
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
  for (const char* fact : {"\nnight=2\n", "\np.name=Sam\n", "\nout.first=done\n", "\nout.second=done\n",
                           "\nconv.second=2\n", "\nmet=2\n"})
    EXPECT_NE(save.find(fact), std::string::npos) << fact << save;
}

// The "breach" outcome starts the break-in: its clock runs from 0 once the camera is back from
// the door, and the forcing blows come at 0.38, 1.35 and 2.05 s of it.
TEST_F(GamerunResume, ABreachOutcomeStartsTheBreakInClock) {
  int status = -1;
  std::string save;
  const std::string trace = Run("breach_clock.txt", &status, &save);
  EXPECT_EQ(status, 0) << trace;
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
