// Fuzzes the save-file reader: the input is a save file, optionally followed by a NUL and the
// contents of its ".bak" backup. Status query and load must never crash; whatever loads must
// survive a write and a second load with the same used lines and random state.
#include "talk/talk.h"

#include "platform/platform.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

std::string gDir;

void Write(const std::string& path, std::string_view data) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (gDir.empty()) {
    char pattern[] = "/tmp/qm_talk_save_fuzz_XXXXXX";
    if (!mkdtemp(pattern)) return 0;
    gDir = pattern;
    plat::SetEnv("TALKSAVE", (gDir + "/save.ini").c_str());
    plat::SetEnv("LOCALAPPDATA", gDir.c_str());
  }
  std::string save = gDir + "/save.ini";
  std::string_view in(reinterpret_cast<const char*>(data), size);
  size_t cut = in.find('\0');
  Write(save, in.substr(0, cut));
  if (cut != std::string_view::npos) {
    Write(save + ".bak", in.substr(cut + 1));
  } else {
    unlink((save + ".bak").c_str());
  }
  for (int i = 0; i < 4; ++i) unlink(EndingMarkerPath(i).c_str());

  uint64_t status = QuerySaveStatus();
  if ((status >> 32) & ~uint64_t(0x010101)) std::abort();  // only the three flag bits may be set
  if (!LoadSaveFile()) return 0;
  if (GetStoryRng() == 0) std::abort();  // xorshift would stay at 0 for ever
  std::unordered_set<uint32_t> used = GetUsedLines();
  uint32_t rng = GetStoryRng();
  // Give the rewritten save a valid night so that it loads again.
  SetFact("night", "7");
  WriteSaveFile();
  if ((QuerySaveStatus() & ~cSaveCompleteBit) != 7) std::abort();
  ResetFactsToDefaults();
  if (!LoadSaveFile()) std::abort();
  if (GetUsedLines() != used || GetStoryRng() != rng || GetFact("night") != "7") std::abort();
  return 0;
}
