// Save file, backup and ending markers, each test in a scratch folder named by TALKSAVE.
#include "talk/talk.h"

#include "platform/log.h"
#include "platform/platform.h"
#include "talk_test_util.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>

using talktest::Exists;
using talktest::ReadText;
using talktest::ScratchDir;
using talktest::WriteText;

namespace {

constexpr const char* cHeader =
    "; Quillmere: one line per thing he knows. Delete this file to forget everything.\n";

class SaveFile : public ::testing::Test {
 protected:
  void SetUp() override {
    save_ = dir_ / "save.ini";
    appData_ = dir_ / "appdata";
    plat::CreateDir(appData_);
    plat::SetEnv("TALKSAVE", save_.c_str());
    plat::SetEnv("LOCALAPPDATA", appData_.c_str());
    ResetFactsToDefaults();
    SetStoryRng(cStoryRngStart);
  }
  void TearDown() override { unsetenv("TALKSAVE"); }

  std::string Marker(int i) const { return save_ + ".ending." + cEndingNames[size_t(i)]; }

  ScratchDir dir_;
  std::string save_;
  std::string appData_;
};

uint64_t Status(uint32_t night, bool backup, bool damaged, bool complete) {
  return night | (backup ? cSaveFromBackupBit : 0) | (damaged ? cSaveDamagedBit : 0) |
         (complete ? cSaveCompleteBit : 0);
}

TEST_F(SaveFile, PathsFollowTheEnvironment) {
  EXPECT_EQ(SaveFilePath(), save_);
  EXPECT_EQ(EndingMarkerPath(1), save_ + ".ending.coming_in");
  EXPECT_EQ(EndingMarkerPath(4), "");
  EXPECT_EQ(EndingMarkerPath(-1), "");
  unsetenv("TALKSAVE");
  EXPECT_EQ(SaveFilePath(), appData_ + "/Quillmere/save.ini");
}

// Only LOCALAPPDATA names the per-user folder of the save: the wider data-folder lookup
// (XDG_DATA_HOME, HOME) may point at a folder that does not exist, and every save would be lost.
TEST_F(SaveFile, PathWithoutLocalAppDataIsTheCurrentFolder) {
  const char* oldXdg = plat::GetEnv("XDG_DATA_HOME");
  const std::string keptXdg = oldXdg ? oldXdg : "";
  const std::string xdg = dir_ / "xdg";
  struct Case {
    const char* talkSave;  // nullptr: unset
    const char* localAppData;
    std::string want;
  };
  const Case cases[] = {
      {"given.ini", appData_.c_str(), "given.ini"},
      {nullptr, appData_.c_str(), appData_ + "/Quillmere/save.ini"},
      {nullptr, nullptr, "./save.ini"},
      {nullptr, "", "./save.ini"},
  };
  plat::SetEnv("XDG_DATA_HOME", xdg.c_str());
  for (const Case& c : cases) {
    c.talkSave ? setenv("TALKSAVE", c.talkSave, 1) : unsetenv("TALKSAVE");
    c.localAppData ? setenv("LOCALAPPDATA", c.localAppData, 1) : unsetenv("LOCALAPPDATA");
    EXPECT_EQ(SaveFilePath(), c.want) << (c.talkSave ? c.talkSave : "-") << " "
                                      << (c.localAppData ? c.localAppData : "-");
  }

  // Saving without LOCALAPPDATA writes beside the program and creates no per-user folder.
  std::string cwd = plat::CurrentDir();
  ASSERT_TRUE(plat::SetCurrentDir(dir_.path));
  unsetenv("TALKSAVE");
  unsetenv("LOCALAPPDATA");
  SetFact("night", "5");
  WriteSaveFile();
  EXPECT_EQ(QuerySaveStatus(), Status(5, false, false, false));
  EXPECT_TRUE(Exists(dir_ / "save.ini"));
  EXPECT_FALSE(Exists(xdg + "/Quillmere"));
  ASSERT_TRUE(plat::SetCurrentDir(cwd));
  oldXdg ? setenv("XDG_DATA_HOME", keptXdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
}

// The damaged / backup matrix. `save` and `backup` are file contents; nullptr means no file.
TEST_F(SaveFile, StatusMatrix) {
  const std::string good3 = std::string(cHeader) + "night=3\n@seed=0000abcd\n@used=\n";
  const std::string good2 = std::string(cHeader) + "night=2\n@seed=0000abcd\n@used=\n";
  const std::string noUsed3 = std::string(cHeader) + "night=3\n@seed=0000abcd\n";
  const std::string doneBak = std::string(cHeader) + "night=5\nending=true\n@seed=1\n@used=\n";
  struct Case {
    const char* name;
    const char* save;
    const char* backup;
    uint64_t status;
    int32_t loadedNight;  // 0: LoadSaveFile fails
  };
  const Case cases[] = {
      {"no save", nullptr, nullptr, 0, 0},
      {"no save, good backup is not looked at", nullptr, good2.c_str(), 0, 0},
      {"empty", "", nullptr, Status(0, false, true, false), 0},
      {"header only", cHeader, nullptr, Status(0, false, true, false), 0},
      {"good", good3.c_str(), nullptr, Status(3, false, false, false), 3},
      {"no used line", noUsed3.c_str(), nullptr, Status(3, false, true, false), 0},
      {"no used line, good backup", noUsed3.c_str(), good2.c_str(), Status(2, true, false, false), 2},
      {"no used line, damaged backup", noUsed3.c_str(), "", Status(3, false, true, false), 0},
      {"no used line, completed backup", noUsed3.c_str(), doneBak.c_str(), Status(3, false, true, false), 0},
      {"no header, night alone", "night=4\n", nullptr, Status(4, false, false, false), 4},
      {"night 0", "night=0\n", nullptr, Status(0, false, true, false), 0},
      {"night 1000000", "night=1000000\n", nullptr, Status(0, false, true, false), 0},
      {"night 999999", "night=999999\n", nullptr, Status(999999, false, false, false), 999999},
      {"night 7x", "night=7x\n", nullptr, Status(0, false, true, false), 0},
      {"night -3", "night=-3\n", nullptr, Status(0, false, true, false), 0},
      {"night huge", "night=99999999999999999999999\n", nullptr, Status(0, false, true, false), 0},
      {"night with blank and sign", "night= +5 \n", nullptr, Status(5, false, false, false), 5},
      {"two nights", "night=2\nnight=2\n", good2.c_str(), Status(2, true, false, false), 2},
      {"crlf lines", "; Quillmere: x\r\nnight=6\r\n@seed=1\r\n@used=\r\n", nullptr, Status(6, false, false, false), 6},
  };
  for (const Case& c : cases) {
    for (const std::string& p : {save_, save_ + ".bak"}) unlink(p.c_str());
    if (c.save) WriteText(save_, c.save);
    if (c.backup) WriteText(save_ + ".bak", c.backup);
    EXPECT_EQ(QuerySaveStatus(), c.status) << c.name;
    ResetFactsToDefaults();
    SetFact("stray", "1");
    EXPECT_EQ(LoadSaveFile(), c.loadedNight != 0) << c.name;
    if (c.loadedNight != 0) {
      EXPECT_EQ(GetFactInt("night", 0), c.loadedNight) << c.name;
      EXPECT_EQ(GetFact("stray"), "") << c.name << ": loading starts from the defaults";
    } else {
      EXPECT_EQ(GetFact("stray"), "1") << c.name << ": a failed load changes nothing";
    }
  }
}

TEST_F(SaveFile, WrittenFileHasTheExactFormat) {
  SetFact("zeta", "last");
  SetFact("Alpha", "capitals sort first");
  SetFact("multi", "one\ntwo\r\nthree");
  SetFact("eq", "a=b=c");
  SetFact("", "empty key");
  SetStoryRng(0xABCDEFu);
  WriteSaveFile();
  EXPECT_EQ(ReadText(save_), std::string(cHeader) +
                                 "=empty key\n"
                                 "Alpha=capitals sort first\n"
                                 "eq=a=b=c\n"
                                 "fear=0\nhim=Gordon\nmask=100\nmood=0\n"
                                 "multi=one two  three\n"
                                 "night=1\ntrust=0\nwife=Ruth\n"
                                 "zeta=last\n"
                                 "@seed=00abcdef\n"
                                 "@used=\n");
  EXPECT_TRUE(Exists(appData_ + "/Quillmere"));
  EXPECT_FALSE(Exists(save_ + ".tmp"));
}

TEST_F(SaveFile, RoundTripKeepsFactsSeedAndUsedLines) {
  SetFact("night", "4");
  SetFact("multi", "one\ntwo");
  SetFact("eq", "x=y");
  SetFact("pad", "  lead kept, trail lost \t");
  SetFact("brk", "ends in a break\n");
  for (int i = 0; i < 5; ++i) PickUnusedLine({"a" + std::to_string(i), "b" + std::to_string(i)});
  SetStoryRng(0x12345678u);
  std::unordered_set<uint32_t> used = GetUsedLines();
  WriteSaveFile();

  ResetFactsToDefaults();
  SetStoryRng(1);
  ASSERT_TRUE(LoadSaveFile());
  EXPECT_EQ(GetFact("night"), "4");
  EXPECT_EQ(GetFact("multi"), "one two");
  EXPECT_EQ(GetFact("eq"), "x=y");
  EXPECT_EQ(GetFact("pad"), "  lead kept, trail lost");
  EXPECT_EQ(GetFact("brk"), "ends in a break");
  EXPECT_EQ(GetStoryRng(), 0x12345678u);
  EXPECT_EQ(GetUsedLines(), used);
}

// A long story's used lines once ran past the reader's 8,191-byte pieces and were lost.
TEST_F(SaveFile, ManyUsedLinesSurviveAndLinesStayShort) {
  SetFact("night", "2");
  for (int i = 0; i < 5000; ++i) PickUnusedLine({"line " + std::to_string(i), "other " + std::to_string(i)});
  std::unordered_set<uint32_t> used = GetUsedLines();
  ASSERT_EQ(used.size(), 5000u);
  WriteSaveFile();
  std::string text = ReadText(save_);
  size_t longest = 0;
  for (size_t pos = 0, end; pos < text.size(); pos = end + 1) {
    end = text.find('\n', pos);
    longest = std::max(longest, end - pos);
  }
  EXPECT_LT(longest, 8191u);
  ResetFactsToDefaults();
  ASSERT_TRUE(LoadSaveFile());
  EXPECT_EQ(GetUsedLines(), used);
}

TEST_F(SaveFile, OldFileWithOneLongUsedLineLoadsWhole) {
  std::string usedLine = "@used=";
  std::unordered_set<uint32_t> want;
  for (uint32_t i = 0; i < 2000; ++i) {
    uint32_t h = i * 2654435761u + 7;
    want.insert(h);
    char buf[16];
    snprintf(buf, sizeof buf, i ? ",%08x" : "%08x", h);
    usedLine += buf;
  }
  ASSERT_GT(usedLine.size(), 2 * 8191u);
  WriteText(save_, std::string(cHeader) + "night=3\n@seed=00000005\n" + usedLine + "\n");
  EXPECT_EQ(QuerySaveStatus(), Status(3, false, false, false));
  ASSERT_TRUE(LoadSaveFile());
  EXPECT_EQ(GetUsedLines(), want);
  EXPECT_EQ(GetStoryRng(), 5u);
}

TEST_F(SaveFile, MissingOrGarbledSeedFallsBackToTheStartValue) {
  const char* seeds[] = {"@seed=zz\n", "@seed=\n", "@seed=00000000\n", ""};
  for (const char* seed : seeds) {
    WriteText(save_, std::string("night=2\n") + seed + "@used=\n");
    SetStoryRng(42);
    ASSERT_TRUE(LoadSaveFile()) << seed;
    EXPECT_EQ(GetStoryRng(), cStoryRngStart) << seed;
  }
  WriteText(save_, "night=2\n@seed=1f zz\n");
  ASSERT_TRUE(LoadSaveFile());
  EXPECT_EQ(GetStoryRng(), 0x1fu);  // reading stops at the first non-hex character
}

TEST_F(SaveFile, BackupHoldsThePreviousGoodSave) {
  SetFact("night", "2");
  WriteSaveFile();
  EXPECT_FALSE(Exists(save_ + ".bak"));
  std::string first = ReadText(save_);
  SetFact("night", "3");
  WriteSaveFile();
  EXPECT_EQ(ReadText(save_ + ".bak"), first);

  // A damaged save is not copied over a good backup.
  WriteText(save_, "garbage\n");
  SetFact("night", "4");
  WriteSaveFile();
  EXPECT_EQ(ReadText(save_ + ".bak"), first);
  EXPECT_EQ(QuerySaveStatus(), Status(4, false, false, false));
}

// A save that can not be written changes neither the save nor its backup: the backup must still
// hold the save before the last one that was really written. And it is never silent: the writer
// says so, one log line gives the path and the reason, and the status shows it until a save
// goes through again.
TEST_F(SaveFile, FailedWriteLeavesSaveAndBackupAloneAndSaysSo) {
#ifdef _WIN32
  GTEST_SKIP() << "the reasons in the table are the POSIX system's own words";
#endif
  SetFact("night", "2");
  ASSERT_TRUE(WriteSaveFile());
  const std::string older = ReadText(save_);
  SetFact("night", "3");
  ASSERT_TRUE(WriteSaveFile());
  const std::string newer = ReadText(save_);
  ASSERT_EQ(ReadText(save_ + ".bak"), older);

  const std::string file = dir_ / "a_file";
  WriteText(file, "not a folder\n");
  struct Case {
    const char* name;
    std::string save;            // TALKSAVE for this case
    std::function<void()> make;  // what makes the write fail
    const char* reason;          // in the log line
  };
  const Case cases[] = {
      {"temporary name is a folder", save_, [&] { plat::CreateDir(save_ + ".tmp"); }, "a folder, not a regular file"},
#ifndef _WIN32
      // A link in the temporary's place would send the save elsewhere (here into a device).
      {"temporary name is a link", save_, [&] { ASSERT_EQ(symlink("/dev/full", (save_ + ".tmp").c_str()), 0); },
       "a symbolic link, not a regular file"},
      {"save path is a FIFO", dir_ / "fifo.ini", [&] { ASSERT_EQ(mkfifo((dir_ / "fifo.ini").c_str(), 0644), 0); },
       "a FIFO, not a regular file"},
      {"save path is a link to a device", dir_ / "link.ini",
       [&] { ASSERT_EQ(symlink("/dev/null", (dir_ / "link.ini").c_str()), 0); }, "a character device, not a regular file"},
#endif
      {"missing folder", dir_ / "gone/save.ini", [] {}, "No such file or directory"},
      {"folder is a file", file + "/save.ini", [] {}, "Not a directory"},
      {"save path is a folder", dir_ / "folder.ini", [&] { plat::CreateDir(dir_ / "folder.ini"); },
       "a folder, not a regular file"},
  };
  for (const Case& c : cases) {
    plat::SetEnv("TALKSAVE", c.save.c_str());
    c.make();
    talktest::LogCapture log;
    SetFact("night", "4");
    EXPECT_FALSE(WriteSaveFile()) << c.name;
    const std::string byTheWrite = log.text;
    EXPECT_NE(QuerySaveStatus() & cSaveFailedBit, 0u) << c.name;
    EXPECT_THAT(LastSaveFailure(), ::testing::HasSubstr(c.reason)) << c.name;
    const std::string& logged = log.text;
    EXPECT_THAT(logged, ::testing::HasSubstr("talk: could not save " + c.save + " (")) << c.name;
    EXPECT_THAT(logged, ::testing::HasSubstr(c.reason)) << c.name;
    EXPECT_EQ(ReadText(save_), newer) << c.name;
    EXPECT_EQ(ReadText(save_ + ".bak"), older) << c.name;
    // One line says it, and nothing was written beside a refused path.
    EXPECT_EQ(std::count(byTheWrite.begin(), byTheWrite.end(), '\n'), 1) << c.name << byTheWrite;
    if (c.save != save_) EXPECT_FALSE(Exists(c.save + ".bak")) << c.name;
    std::filesystem::remove_all(save_ + ".tmp");
  }
#ifndef _WIN32
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "link.ini")) << "the link is kept";
  EXPECT_TRUE(std::filesystem::is_fifo(dir_ / "fifo.ini"));
#endif
  // A save that goes through clears the failure.
  plat::SetEnv("TALKSAVE", save_.c_str());
  EXPECT_TRUE(WriteSaveFile());
  EXPECT_EQ(QuerySaveStatus(), Status(4, false, false, false));
  EXPECT_EQ(LastSaveFailure(), "");
}

#ifndef _WIN32
// A write the system cuts short (here the file-size limit, standing in for a full disk) fails
// with the system's own words, and the save it would have replaced is kept.
TEST_F(SaveFile, AWriteCutShortSaysWhyAndKeepsTheSave) {
  SetFact("night", "2");
  ASSERT_TRUE(WriteSaveFile());
  const std::string kept = ReadText(save_);
  // In a child of its own, since the limit holds for the rest of the process.
  auto saveUnderLimit = [&] {
    signal(SIGXFSZ, SIG_IGN);
    rlimit small{};
    small.rlim_cur = small.rlim_max = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    SetFact("night", "3");
    SetFact("name", std::string(500, 'a'));
    const bool wrote = WriteSaveFile();
    std::fprintf(stderr, "%s\n", LastSaveFailure().c_str());
    std::_Exit(wrote || ReadText(save_) != kept ? 1 : 0);
  };
  EXPECT_EXIT(saveUnderLimit(), ::testing::ExitedWithCode(0), "save.ini.tmp: File too large");
  EXPECT_EQ(ReadText(save_), kept);
}

// A save that is a link is followed: the file it leads to is replaced, the link kept, and the
// temporary file sits beside that file.
TEST_F(SaveFile, ALinkedSaveReplacesTheFileItLeadsTo) {
  const std::string elsewhere = dir_ / "elsewhere";
  const std::string real = plat::JoinPath(elsewhere, "real.ini");
  plat::CreateDir(elsewhere);
  const std::string link = dir_ / "link.ini";
  ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
  plat::SetEnv("TALKSAVE", link.c_str());
  SetFact("night", "2");
  talktest::LogCapture log;
  EXPECT_FALSE(WriteSaveFile()) << "a link to nothing is refused";
  EXPECT_THAT(log.text, ::testing::HasSubstr("a symbolic link to a missing file"));
  WriteText(real, "");
  ASSERT_TRUE(WriteSaveFile());
  SetFact("night", "3");
  ASSERT_TRUE(WriteSaveFile());
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_THAT(ReadText(real), ::testing::HasSubstr("night=3"));
  EXPECT_EQ(QuerySaveStatus(), Status(3, false, false, false));
  EXPECT_FALSE(Exists(real + ".tmp"));
  EXPECT_FALSE(Exists(link + ".tmp"));
}
#endif

// The save is written to its ".tmp" once and moved over the save; no second temporary name.
TEST_F(SaveFile, WritesThroughOneTemporaryName) {
  SetFact("night", "2");
  ASSERT_TRUE(WriteSaveFile());
  // A ".tmp" that is a folder refuses the first write, whatever temporary it might go through.
  ASSERT_TRUE(plat::CreateDir(save_ + ".tmp.tmp"));
  SetFact("night", "3");
  EXPECT_TRUE(WriteSaveFile());
  EXPECT_EQ(QuerySaveStatus(), Status(3, false, false, false));
  EXPECT_FALSE(Exists(save_ + ".tmp"));
}

// A save that is there but cannot be read is damaged, not missing, so the backup is tried.
TEST_F(SaveFile, UnreadableSaveCountsAsDamaged) {
  const std::string good2 = std::string(cHeader) + "night=2\n@seed=0000abcd\n@used=\n";
  ASSERT_TRUE(plat::CreateDir(save_));  // reading a folder fails
  EXPECT_EQ(QuerySaveStatus(), Status(0, false, true, false));
  WriteText(save_ + ".bak", good2);
  EXPECT_EQ(QuerySaveStatus(), Status(2, true, false, false));
  ASSERT_TRUE(LoadSaveFile());
  EXPECT_EQ(GetFactInt("night", 0), 2);
}

// A damaged save with no usable backup is kept beside as ".damaged" before a new game writes over
// it, so the name, nights and endings can still be mended by hand; the newest one is kept.
TEST_F(SaveFile, DamagedSaveIsKeptBeforeANewGameWritesOverIt) {
  const std::string dup = std::string(cHeader) + "name=Sam\nnight=3\nnight=3\n@seed=1\n@used=\n";
  const std::string huge = std::string(cHeader) + "name=Sam\nnight=1000000\n@seed=1\n@used=\n";
  for (const std::string& damaged : {dup, huge}) {
    unlink((save_ + ".bak").c_str());
    WriteText(save_, damaged);
    talktest::LogCapture log;
    EXPECT_FALSE(LoadSaveFile());
    ResetFactsToDefaults();
    ASSERT_TRUE(WriteSaveFile());  // the new game's first save
    ASSERT_TRUE(WriteSaveFile());  // and its second, which makes a backup
    EXPECT_EQ(ReadText(save_ + ".damaged"), damaged);
    EXPECT_EQ(QuerySaveStatus(), Status(1, false, false, false));
    const std::string& logged = log.text;
    EXPECT_THAT(logged, ::testing::HasSubstr("talk: save " + save_ + " is damaged and has no usable backup"));
    EXPECT_THAT(logged, ::testing::HasSubstr("talk: damaged save " + save_ + " kept as " + save_ + ".damaged"));
  }
  // Falling back to the backup is logged too.
  WriteText(save_, dup);
  WriteText(save_ + ".bak", std::string(cHeader) + "night=2\n@seed=1\n@used=\n");
  talktest::LogCapture log;
  ASSERT_TRUE(LoadSaveFile());
  EXPECT_THAT(log.text,
              ::testing::HasSubstr("talk: save " + save_ + " is damaged; loading its backup " + save_ + ".bak"));
}

TEST_F(SaveFile, FactKeysThatWouldBreakTheFileAreLeftOut) {
  SetFact("night", "3");
  SetFact("bad\nnight", "0");
  SetFact("bad=key", "x");
  SetFact("fine", "yes");
  WriteSaveFile();
  EXPECT_EQ(QuerySaveStatus(), Status(3, false, false, false));
  ResetFactsToDefaults();
  ASSERT_TRUE(LoadSaveFile());
  EXPECT_EQ(GetFact("fine"), "yes");
  EXPECT_EQ(GetFact("bad"), "");
}

TEST_F(SaveFile, RelativeTalkSaveWritesInTheCurrentFolder) {
  std::string cwd = plat::CurrentDir();
  ASSERT_TRUE(plat::SetCurrentDir(dir_.path));
  plat::SetEnv("TALKSAVE", "capture.ini");
  SetFact("night", "2");
  WriteSaveFile();
  WriteSaveFile();
  RecordEnding("gone", 2);
  EXPECT_TRUE(Exists(dir_ / "capture.ini"));
  EXPECT_TRUE(Exists(dir_ / "capture.ini.bak"));
  EXPECT_TRUE(Exists(dir_ / "capture.ini.ending.gone"));
  EXPECT_TRUE(Exists(appData_ + "/Quillmere"));  // created even though the save lives elsewhere
  ASSERT_TRUE(plat::SetCurrentDir(cwd));
}

TEST_F(SaveFile, EndingMarkersKeepTheEarliestPositiveNight) {
  struct Step {
    const char* name;
    int32_t night;
    int32_t marker;  // what the "gone" marker reads afterwards
  };
  const Step steps[] = {
      {"gone", -1, -1}, {"gone", 5, 5}, {"gone", 9, 5}, {"gone", 3, 3},
      {"gone", 0, 3},   {"gone", -1, 3}, {"bogus", 1, 3}, {"Gone", 1, 3},
  };
  for (const Step& s : steps) {
    RecordEnding(s.name, s.night);
    EXPECT_EQ(ReadEndingMarker(2), s.marker) << s.name << " " << s.night;
  }
  EXPECT_EQ(ReadText(Marker(2)), "3\n");
  EXPECT_FALSE(Exists(Marker(2) + ".tmp"));
  EXPECT_EQ(ReadEndingMarker(4), 0);
  EXPECT_EQ(ReadEndingMarker(0), 0);  // none yet

  struct Content {
    const char* text;
    int32_t night;
  };
  const Content contents[] = {{"-1\n", -1}, {"-2\n", 0},      {"999999", 999999}, {"1000000\n", 0},
                              {"abc\n", 0}, {"  12 trailing", 12}, {"", 0},       {"99999999999999\n", 0}};
  for (const Content& c : contents) {
    WriteText(Marker(0), c.text);
    EXPECT_EQ(ReadEndingMarker(0), c.night) << c.text;
  }
}

TEST_F(SaveFile, EndingInAGoodSaveIsRecordedByTheStatusQuery) {
  WriteText(save_, "night=6\nending=true\n");
  EXPECT_EQ(QuerySaveStatus(), Status(6, false, false, true));
  EXPECT_EQ(ReadEndingMarker(3), 6);
  WriteText(Marker(3), "4\n");
  QuerySaveStatus();
  EXPECT_EQ(ReadEndingMarker(3), 4);  // an earlier night stays

  // Any other ending is recorded with the night unknown.
  WriteText(save_, "night=6\nending=gone\n");
  EXPECT_EQ(QuerySaveStatus(), Status(6, false, false, false));
  EXPECT_EQ(ReadEndingMarker(2), -1);

  // A damaged save records nothing; InspectSaveFile without record neither.
  WriteText(save_, "night=6\nnight=7\nending=confession\n");
  QuerySaveStatus();
  EXPECT_EQ(ReadEndingMarker(0), 0);
  WriteText(save_, "night=6\nending=confession\n");
  EXPECT_EQ(InspectSaveFile(save_, false), 6u);
  EXPECT_EQ(ReadEndingMarker(0), 0);
}

}  // namespace
