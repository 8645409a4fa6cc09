// Look tuning: the table's rows and defaults, and "debug.ini" read from a temporary per-user
// folder (LOCALAPPDATA pointed at a fresh folder for each case).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "platform/log.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

std::string MakeTempFolder() {
  char tmpl[] = "/tmp/qm_look_XXXXXX";
  const char* made = mkdtemp(tmpl);
  return made ? made : "";
}

class DebugIni : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = plat::GetEnv("LOCALAPPDATA");
    hadOld = old != nullptr;
    if (old) oldValue = old;
    base = MakeTempFolder();
    ASSERT_FALSE(base.empty());
    ASSERT_TRUE(plat::SetEnv("LOCALAPPDATA", base.c_str()));
    table = MakeLookTweakTable(&look);
  }
  void TearDown() override {
    if (hadOld) plat::SetEnv("LOCALAPPDATA", oldValue.c_str());
  }
  // Writes debug.ini into the game's per-user folder and loads it into `look`.
  void Load(const std::string& text) {
    const std::string folder = plat::JoinPath(base, "Quillmere");
    ASSERT_TRUE(plat::CreateDir(folder));
    ASSERT_TRUE(plat::WriteFileAtomic(plat::JoinPath(folder, "debug.ini"), text));
    LoadTweaks(table.data(), cLookTweakCount, true);
  }
  bool hadOld = false;
  std::string oldValue;
  std::string base;
  LookTuning look;
  std::array<TweakRow, cLookTweakCount> table{};
};

TEST(LookTable, RowsKeysAndDefaults) {
  LookTuning look;
  const auto rows = MakeLookTweakTable(&look);
  // Every row points at its own value, so no two rows share storage.
  for (int i = 0; i < cLookTweakCount; ++i) {
    for (int j = i + 1; j < cLookTweakCount; ++j) EXPECT_NE(rows[i].value, rows[j].value) << i << " " << j;
  }
  struct Row {
    int index;
    const char* group;
    const char* name;
    float def, min, max, step;
  };
  // Every row, as the tuning panel and debug.ini know it.
  const Row all[] = {
      {0, "PSX geometry", "Texture warp", 0, 0, 1, 0.05f},
      {1, "PSX geometry", "Vertex snap 1/px", 64, 1, 16, 1},  // default above its own maximum
      {2, "PSX pixel", "Dither", 0, 0, 2, 0.1f},
      {3, "PSX pixel", "15-bit colour", 0, 0, 1, 1},
      {4, "PSX pixel", "Light steps", 0, 0, 1, 1},
      {5, "PSX pixel", "Overbright cap", 2.0f, 1, 4, 0.1f},
      {6, "PSX pixel", "Depth cue", 0.55f, 0, 1, 0.05f},
      {7, "Film light", "Diffusion", 0.084f, 0, 1, 0.01f},
      {8, "Film light", "Diffusion radius", 0.88f, 0, 8, 0.2f},
      {9, "Film light", "Halation", 0.16f, 0, 2, 0.05f},
      {10, "Film light", "Glow", 0.017f, 0, 0.2f, 0.002f},
      {11, "Film light", "Glow radius", 6, 0, 30, 1},
      {12, "Film light", "Warm glow", 0.038f, 0, 1, 0.01f},
      {13, "Film light", "Vignette", 0.082f, 0, 1, 0.02f},
      {14, "Tone map", "Tone map", 1, 0, 1, 1},
      {15, "Tone map", "Exposure", 7.55f, 0.5f, 15, 0.1f},
      {16, "Tone map", "White point", 11.2f, 1, 30, 0.2f},
      {17, "Grade", "Warm tint", 0.04f, 0, 2, 0.05f},
      {18, "Grade", "Shadow tone", 1.25f, 0, 3, 0.1f},
      {19, "Grade", "Highlight tone", 0.42f, 0, 3, 0.1f},
      {20, "Grade", "Saturation", 0.49f, 0, 2, 0.05f},
      {21, "Grade", "Temperature", -0.88f, -3, 3, 0.1f},
      {22, "Grade", "Black point", 0.002f, 0, 0.3f, 0.005f},
      {23, "Grade", "Contrast", 0.22f, 0, 1, 0.05f},
      {24, "Grain", "Grain", 0.022f, 0, 0.3f, 0.005f},
      {25, "Grain", "Grain size", 0.55f, 0.5f, 4, 0.25f},
      {26, "Menu", "Pause dim", 0.35f, 0, 1, 0.05f},
      {27, "Menu", "Title shake", 1.0f, 0, 3, 0.1f},
  };
  static_assert(std::size(all) == cLookTweakCount);
  for (const Row& r : all) {
    EXPECT_STREQ(rows[r.index].group, r.group);
    EXPECT_STREQ(rows[r.index].name, r.name);
    EXPECT_EQ(*rows[r.index].value, r.def) << r.name;
    EXPECT_EQ(rows[r.index].min, r.min) << r.name;
    EXPECT_EQ(rows[r.index].max, r.max) << r.name;
    EXPECT_EQ(rows[r.index].step, r.step) << r.name;
  }
}

TEST_F(DebugIni, MissingFileKeepsEveryDefault) {
  LoadTweaks(table.data(), cLookTweakCount, true);
  const LookTuning defaults;
  EXPECT_EQ(std::memcmp(&look, &defaults, sizeof(look)), 0);
  EXPECT_EQ(look.textureWarp, 0.0f);
  EXPECT_EQ(look.dither, 0.0f);
  EXPECT_EQ(look.colour15, 0.0f);
  EXPECT_EQ(look.lightSteps, 0.0f);
}

TEST_F(DebugIni, LinesSetClampAndIgnore) {
  struct Case {
    const char* text;
    float LookTuning::*field;
    float want;
  };
  const Case cases[] = {
      {"Tone map|Exposure=99\n", &LookTuning::exposure, 15.0f},
      {"Tone map|Exposure=-1\n", &LookTuning::exposure, 0.5f},
      {"Tone map|Exposure=3.5\r\n", &LookTuning::exposure, 3.5f},           // CR LF file
      {"Tone map|Exposure=  2e0\n", &LookTuning::exposure, 2.0f},           // leading spaces
      {"PSX geometry|Vertex snap 1/px=64\n", &LookTuning::vertexSnap, 16.0f},  // clamped although default
      {"Tone map|Exposure =3\n", &LookTuning::exposure, 7.55f},             // space is part of the key
      {"Tone map|Exposure=1=2\n", &LookTuning::exposure, 7.55f},            // split at the last "="
      {"tone map|exposure=3\n", &LookTuning::exposure, 7.55f},              // case-sensitive
      {"Tone map|Exposure\n", &LookTuning::exposure, 7.55f},                // no "="
      {"Tone map|Exposure=abc\n", &LookTuning::exposure, 0.5f},             // no number: 0, clamped
      {"Tone map|Exposure=nan\n", &LookTuning::exposure, 0.5f},             // never NaN
      {"Tone map|Exposure=2\nTone map|Exposure=4\n", &LookTuning::exposure, 4.0f},  // later wins
      {"Grade|Temperature=-2.5", &LookTuning::temperature, -2.5f},          // last line without end
  };
  for (const Case& c : cases) {
    look = LookTuning{};
    Load(c.text);
    EXPECT_EQ(look.*(c.field), c.want) << c.text;
  }
}

TEST_F(DebugIni, LongLinesAreWholeLines) {
  // In 199-byte pieces the tail of this line would set the exposure; whole, it is one line whose
  // key is no row's.
  Load(std::string(199, 'x') + "Tone map|Exposure=4\nGrade|Contrast=0.5\n");
  EXPECT_EQ(look.exposure, 7.55f);
  EXPECT_EQ(look.contrast, 0.5f);
  // A long value is read whole too.
  look = LookTuning{};
  Load("Tone map|Exposure=" + std::string(300, ' ') + "4\n");
  EXPECT_EQ(look.exposure, 4.0f);
}

// A debug.ini that is no tuning file (a FIFO would hold start-up for ever; a huge file) is not
// read: one line says why and every value keeps its default.
TEST_F(DebugIni, AFileThatIsNotATuningFileLeavesTheDefaults) {
  const std::string folder = plat::JoinPath(base, "Quillmere");
  const std::string path = plat::JoinPath(folder, "debug.ini");
  ASSERT_TRUE(plat::CreateDir(folder));
  struct Case {
    const char* name;
    bool (*make)(const std::string& path);
    const char* reason;
  };
  const Case cases[] = {
#ifndef _WIN32
      {"FIFO", [](const std::string& p) { return mkfifo(p.c_str(), 0644) == 0; }, "a FIFO, not a regular file"},
#endif
      {"oversize",
       [](const std::string& p) { return plat::WriteFileAtomic(p, "Tone map|Exposure=4\n" + std::string(70000, '\n')); },
       "larger than 65536 bytes"},
  };
  static std::string logged;
  for (const Case& c : cases) {
    plat::RemoveFile(path);
    ASSERT_TRUE(c.make(path)) << c.name;
    logged.clear();
    SetLogEcho([](const char* line) { logged += std::string(line) + "\n"; });
    LoadTweaks(table.data(), cLookTweakCount, true);
    SetLogEcho(nullptr);
    EXPECT_EQ(look.exposure, 7.55f) << c.name;
    EXPECT_EQ(logged, "render: could not read " + path + ": " + c.reason + "; the defaults stand\n") << c.name;
  }
}

TEST_F(DebugIni, ReadFlagOffLeavesValues) {
  const std::string folder = plat::JoinPath(base, "Quillmere");
  ASSERT_TRUE(plat::CreateDir(folder));
  ASSERT_TRUE(plat::WriteFileAtomic(plat::JoinPath(folder, "debug.ini"), "Tone map|Exposure=4\n"));
  LoadTweaks(table.data(), cLookTweakCount, false);
  EXPECT_EQ(look.exposure, 7.55f);
}

}  // namespace
