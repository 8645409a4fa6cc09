// The frame director headless for tests: the built house, physics, menus, talk data and the
// visitor's model, started once per process and read beside the program like the game; a save of
// each test's own; the game's log lines kept for the test to read.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/log.h"
#include "platform/platform.h"
#include "story/story.h"
#include "talk/talk.h"
#include "ui/ui.h"

namespace headless {

inline constexpr float cFrame = 1.0f / 60.0f;
inline constexpr float cPi = 3.14159265f;
inline constexpr float cDoorX = 23.2f, cDoorZ = 11.2375f;  // the front door's trigger point

inline std::vector<std::string>& Log() {
  static std::vector<std::string> lines;
  return lines;
}
inline void KeepLogLine(const char* line) { Log().emplace_back(line); }

inline int CountLines(const std::string& line) {
  int n = 0;
  for (const std::string& l : Log()) n += l == line ? 1 : 0;
  return n;
}
inline std::vector<std::string> LinesStartingWith(const char* prefix) {
  std::vector<std::string> out;
  for (const std::string& l : Log())
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}
inline std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// The folder of this build's test saves (and the per-user folder, so no settings of the user's
// are read): ctest runs the tests side by side, and other builds run the same tests.
inline std::filesystem::path SaveFolder() {
  const std::filesystem::path folder = std::filesystem::path(QM_RUNTIME_DIR) / "director_test_saves";
  std::filesystem::create_directories(folder);
  return folder;
}
inline std::string SavePath() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "none";
  return (SaveFolder() / (name + ".ini")).string();
}
inline void RemoveSave() {
  const std::string save = SavePath();
  for (const char* suffix : {"", ".tmp", ".bak"}) std::filesystem::remove(save + suffix);
  for (const char* ending : {"confession", "coming_in", "gone", "true"})
    std::filesystem::remove(save + ".ending." + ending);
}

inline bool NoDrawing(float, bool, float, float, float, float, float) { return true; }

inline void StartOnce() {
  static bool started = false;
  if (started) return;
  started = true;
  plat::SetEnv("LOCALAPPDATA", SaveFolder().string().c_str());
  plat::SetCurrentDir(QM_RUNTIME_DIR);
  SetTalkDataFolder(std::string(QM_RUNTIME_DIR) + "/assets/talk");
  StartHeadless();
  SetFrameRenderer(NoDrawing);
}

// New Game from the title, as its menu item does, and the frame that takes the request.
inline void NewGame() {
  StartPlaying();
  RunFrameAt(cFrame);
}

}  // namespace headless
