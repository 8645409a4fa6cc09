// Small helpers for the talk tests: a scratch folder that removes itself, and file writing.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/log.h"

namespace talktest {

// A fresh folder under the system's temporary folder, deleted with everything in it.
struct ScratchDir {
  std::string path;
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qm_talk_XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) path = made;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// Collects the log lines written while it lives (through the log's echo, since other test
// programs append to the same log file at the same time).
struct LogCapture {
  static inline std::string text;
  LogCapture() {
    text.clear();
    SetLogEcho([](const char* line) { text += std::string(line) + "\n"; });
  }
  ~LogCapture() { SetLogEcho(nullptr); }
};

}  // namespace talktest
