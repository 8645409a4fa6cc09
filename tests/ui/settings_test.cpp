// settings.ini: the reader's edge cases and mends, the default file byte for byte, the round
// trip, and the file on disk (--safe, a missing per-user folder, a failed write).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "platform/log.h"
#include "ui/ui.h"
#include "ui_test_util.h"

namespace {

using uitest::ReadText;
using uitest::UiTest;

struct LineCase {
  const char* text;          // file text after "[section]" (or whole, when it starts with '[')
  const char* key;           // which setting to read back
  double expected;
};

double Read(const Settings& s, const char* key) {
  for (const SettingRow& row : SettingsTable()) {
    if (std::string_view(row.key) == key) return row.floatValue ? double(s.*row.floatValue) : double(s.*row.intValue);
  }
  ADD_FAILURE() << "no key " << key;
  return 0;
}

std::string gLogged;  // lines the log echo passed on

std::string SectionOf(const char* key) {
  for (const SettingRow& row : SettingsTable())
    if (std::string_view(row.key) == key) return row.section;
  return "";
}

TEST(SettingsText, LinesClampParseOrPassOver) {
  const std::string longComment = "; " + std::string(600, 'x') + " fov=99";
  const std::string longTail = std::string(520, ' ') + "fov=71";
  const LineCase cases[] = {
      {"mouse_sens=9", "mouse_sens", 3.0},
      {"mouse_sens=0", "mouse_sens", 0.1f},
      {"fov=50", "fov", 70},
      {"frame_cap=-5", "frame_cap", 0},
      {"brightness=abc", "brightness", 0},
      {"mouse_sens =2", "mouse_sens", 1.0},        // the blank belongs to the key
      {"mouse_sens= 2", "mouse_sens", 2.0},        // the number parser skips blanks
      {"mouse_sens=+1.5", "mouse_sens", 1.5},
      {"mouse_sens=2.", "mouse_sens", 2.0},
      {"mouse_sens=.", "mouse_sens", 1.0},
      {"display=Borderless", "display", 1},
      {"display=BORDERLESS", "display", 1},
      {"display=1", "display", 0},                 // choices by name only
      {"display= borderless", "display", 0},
      {"vsync=0 ; because", "vsync", 0},
      {"fov=90x", "fov", 90},
      {"fov=100\r", "fov", 100},
      {"  \tfov=72", "fov", 72},
      {"fov=71\nfov=oops\nfov=", "fov", 71},       // the last valid line wins
      {"fov=71\nfov=88", "fov", 88},
      // Numbers of any length clamp instead of wrapping.
      {"fov=99999999999999999999999999", "fov", 100},
      {"fov=-99999999999999999999999999", "fov", 70},
      {"mouse_sens=1e999", "mouse_sens", 3.0},
      {"mouse_sens=-1e999", "mouse_sens", 0.1f},
      {"mouse_sens=1e-999", "mouse_sens", 0.1f},
      // Not a finite number: the setting stays as it was (a NaN would pass any clamp).
      {"mouse_sens=nan", "mouse_sens", 1.0},
      {"mouse_sens=NAN(0x1)", "mouse_sens", 1.0},
      {"mouse_sens=inf", "mouse_sens", 1.0},
      {"mouse_sens=-infinity", "mouse_sens", 1.0},
      // A long line is one line: its tail is never read as a line of its own.
      {nullptr, "fov", 86},
      {nullptr, "fov", 71},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const LineCase& c = cases[i];
    std::string body = c.text ? c.text : (i + 2 == std::size(cases) ? longComment : longTail);
    const std::string text = "version=1\n[" + SectionOf(c.key) + "]\n" + body + "\n";
    Settings s;
    ApplySettingsText(text, &s);
    EXPECT_FLOAT_EQ(float(Read(s, c.key)), float(c.expected)) << "line: " << body.substr(0, 60);
  }
}

TEST(SettingsText, SectionsMustMatchExactly) {
  Settings s;
  ApplySettingsText("fov=99\n[Video]\nbrightness=5\n[video\nbrightness=6\n[access]junk\nfov=77\n[audio]\nfov=78\n", &s);
  EXPECT_EQ(s.fov, 77);        // "[access]junk" is a section head; "[audio]" has no fov
  EXPECT_EQ(s.brightness, 0);  // "[Video]" matches nothing, "[video" is passed over
  Settings only;
  ApplySettingsText("version=1\n", &only);
  EXPECT_EQ(FormatSettingsText(only), FormatSettingsText(Settings{}));
}

TEST(SettingsText, DefaultFileByteForByte) {
  const char* expected =
      "version=1\n[video]\ndisplay=window\nscale=integer\nvsync=1\nframe_cap=0\nbrightness=0\n"
      "psx_preset=authentic\ndither=1\naffine=1\nvertex_snap=1\ncolor15=1\n[audio]\nmaster=100\n"
      "effects=100\nambience=80\nmusic=80\ncaptions=0\nmono=0\nbackground_audio=0\n[controls]\n"
      "mouse_sens=1.00\ninvert_y=0\npad_sens=1.00\npad_invert_y=0\npad_deadzone=15\n[access]\n"
      "caption_size=1\ncaption_bg=1\nmenu_text=1\nfov=86\nreduced_flashing=0\nscare_intensity=full\n"
      "crosshair=dot\n[boot]\nwarning_seen=0\ncalibrated=0\n";
  Settings s;
  s.fov = 1;
  SetSettingDefaults(&s);
  EXPECT_EQ(FormatSettingsText(s), expected);
  EXPECT_EQ(FormatSettingsText(Settings{}), expected);
}

TEST(SettingsText, RoundTripKeepsTwoDecimalsAndIsStable) {
  Settings s;
  ApplySettingsText("[controls]\nmouse_sens=1.234\npad_sens=2.999\n[access]\ncrosshair=OFF\nscare_intensity=Reduced\n", &s);
  const std::string once = FormatSettingsText(s);
  EXPECT_NE(once.find("mouse_sens=1.23\n"), std::string::npos);
  EXPECT_NE(once.find("pad_sens=3.00\n"), std::string::npos);
  EXPECT_NE(once.find("crosshair=off\n"), std::string::npos);
  Settings again;
  ApplySettingsText(once, &again);
  EXPECT_EQ(FormatSettingsText(again), once);
}

TEST_F(UiTest, SafeSkipsTheFileAndALaterSaveOverwritesIt) {
  std::filesystem::create_directories(root + "/Quillmere");
  std::ofstream(SettingsFile(), std::ios::binary) << "version=1\n[access]\nfov=99\n";
  LoadSettingsAndMenus(uitest::FakeAlloc);
  EXPECT_EQ(GetSettings().fov, 99);
  SetCommandLineText("quillmere --window --safer");  // inside a longer argument counts
  LoadSettingsAndMenus(uitest::FakeAlloc);
  EXPECT_EQ(GetSettings().fov, 86);
  EXPECT_TRUE(SaveSettings());
  EXPECT_EQ(ReadText(SettingsFile()), FormatSettingsText(Settings{}));
}

TEST_F(UiTest, SaveCreatesMissingFoldersAndLeavesNoTemporaryFile) {
  const std::string deep = root + "/not/yet";
  plat::SetEnv("LOCALAPPDATA", deep.c_str());
  EXPECT_TRUE(SaveSettings());
  EXPECT_EQ(ReadText(deep + "/Quillmere/settings.ini"), FormatSettingsText(GetSettings()));
  EXPECT_FALSE(std::filesystem::exists(deep + "/Quillmere/settings.ini.tmp"));
}

TEST_F(UiTest, AFailedWriteReplacesNothingAndSaysWhy) {
  std::filesystem::create_directories(root + "/Quillmere");
  std::ofstream(SettingsFile(), std::ios::binary) << "version=1\n[access]\nfov=99\n";
  std::filesystem::create_directories(SettingsFile() + ".tmp");  // the temporary file cannot be made
  SetLogEcho([](const char* line) { gLogged += std::string(line) + "\n"; });
  gLogged.clear();
  EXPECT_FALSE(SaveSettings());
  SetLogEcho(nullptr);
  EXPECT_EQ(ReadText(SettingsFile()), "version=1\n[access]\nfov=99\n");
  EXPECT_EQ(gLogged, "settings: could not write " + root + "/Quillmere/settings.ini: a folder, not a regular file\n");
}

// A settings.ini that is no settings file (a FIFO, which would hold start-up for ever; a folder;
// something far larger than the game writes) is not read: one line says why, the defaults stand.
TEST_F(UiTest, ASettingsFileThatIsNotOneGivesTheDefaults) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* reason;
  };
  const Case cases[] = {
#ifndef _WIN32
      {"FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, "a FIFO, not a regular file"},
#endif
      {"folder", [](const std::string& p) { std::filesystem::create_directories(p); }, "a folder, not a regular file"},
      {"oversize", [](const std::string& p) {
         std::string text = "version=1\n[access]\nfov=99\n";
         text.resize(64 * 1024 + 1, '\n');
         std::ofstream(p, std::ios::binary) << text;
       }, "larger than 65536 bytes"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(root + "/Quillmere");
    std::filesystem::create_directories(root + "/Quillmere");
    c.make(SettingsFile());
    SetLogEcho([](const char* line) { gLogged += std::string(line) + "\n"; });
    gLogged.clear();
    LoadSettingsAndMenus(uitest::FakeAlloc);
    SetLogEcho(nullptr);
    EXPECT_EQ(GetSettings().fov, 86) << c.name;
    EXPECT_EQ(gLogged, "settings: could not read " + SettingsFile() + ": " + c.reason + "; the defaults stand\n")
        << c.name;
  }
}

TEST_F(UiTest, NoPerUserFolderReadsAndWritesNothing) {
#ifdef _WIN32
  GTEST_SKIP() << "the shell always answers with a local application-data folder";
#endif
#ifdef _WIN32
  GTEST_SKIP() << "Windows always answers with its known local application-data folder";
#endif
  plat::SetEnv("LOCALAPPDATA", "");
  plat::SetEnv("XDG_DATA_HOME", "");
  const char* home = std::getenv("HOME");
  const std::string savedHome = home ? home : "";
  plat::SetEnv("HOME", "");
  EXPECT_EQ(GetGameDataFolder(), "");
  EXPECT_FALSE(SaveSettings());
  LoadSettingsAndMenus(uitest::FakeAlloc);
  EXPECT_EQ(GetSettings().fov, 86);
  plat::SetEnv("HOME", savedHome.c_str());
}

TEST(FocalLength, DefaultFieldOfViewChangesNothing) {
  EXPECT_FLOAT_EQ(FocalLengthScale(86), 1.0f);
  EXPECT_GT(FocalLengthScale(70), 1.0f);  // narrower view, longer lens
  EXPECT_LT(FocalLengthScale(100), 1.0f);
}

}  // namespace
