#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/log.h"
#include "platform/platform.h"

namespace {

std::string TempFolder() {
  char tmpl[] = "/tmp/qm_platform_XXXXXX";
  const char* made = mkdtemp(tmpl);
  return made ? made : "";
}

TEST(Platform, WriteFileAtomicReplacesAndLeavesNoTemporary) {
  std::string dir = TempFolder();
  ASSERT_FALSE(dir.empty());
  std::string path = plat::JoinPath(dir, "save.ini");
  ASSERT_TRUE(plat::WriteFileAtomic(path, "old\n"));
  ASSERT_TRUE(plat::WriteFileAtomic(path, "new\n"));
  std::string got;
  ASSERT_TRUE(plat::ReadWholeFile(path, &got));
  EXPECT_EQ(got, "new\n");
  EXPECT_FALSE(plat::PathExists(path + ".tmp"));
}

TEST(Platform, WriteIntoMissingFolderFailsAndKeepsNothing) {
  EXPECT_FALSE(plat::WriteFileAtomic("/nonexistent-qm-folder/x.ini", "data"));
}

TEST(Platform, CopyFileOverReplacesTarget) {
  std::string dir = TempFolder();
  std::string a = plat::JoinPath(dir, "a"), b = plat::JoinPath(dir, "b");
  ASSERT_TRUE(plat::WriteFileAtomic(a, "alpha"));
  ASSERT_TRUE(plat::WriteFileAtomic(b, "beta-longer"));
  ASSERT_TRUE(plat::CopyFileOver(a, b));
  std::string got;
  ASSERT_TRUE(plat::ReadWholeFile(b, &got));
  EXPECT_EQ(got, "alpha");
  EXPECT_FALSE(plat::CopyFileOver(plat::JoinPath(dir, "missing"), b));
  ASSERT_TRUE(plat::ReadWholeFile(b, &got));
  EXPECT_EQ(got, "alpha");
}

TEST(Platform, LocalAppDataFallsBackInOrder) {
  struct Case {
    const char* local;
    const char* xdg;
    const char* home;
    const char* want;
  };
#ifdef _WIN32
  // Windows answers an unset variable with the shell's known folder, never the XDG fallbacks.
  const std::string known = [] {
    unsetenv("LOCALAPPDATA");
    return plat::LocalAppDataDir();
  }();
  EXPECT_FALSE(known.empty());
  const Case cases[] = {
      {"/l", "/x", "/h", "/l"},
      {nullptr, "/x", "/h", known.c_str()},
  };
#else
  const Case cases[] = {
      {"/l", "/x", "/h", "/l"},
      {nullptr, "/x", "/h", "/x"},
      {"", "/x", "/h", "/x"},
      {nullptr, nullptr, "/h", "/h/.local/share"},
  };
#endif
  for (const Case& c : cases) {
    c.local ? setenv("LOCALAPPDATA", c.local, 1) : unsetenv("LOCALAPPDATA");
    c.xdg ? setenv("XDG_DATA_HOME", c.xdg, 1) : unsetenv("XDG_DATA_HOME");
    setenv("HOME", c.home, 1);
    EXPECT_EQ(plat::LocalAppDataDir(), c.want);
  }
}

TEST(Platform, ModulePathIsWholeAndFolderCutsAtLastSeparator) {
  std::string self = plat::ModuleFilePath();
  ASSERT_FALSE(self.empty());
  EXPECT_TRUE(plat::PathExists(self));
  EXPECT_EQ(plat::FolderOf("/a/b/c.exe"), "/a/b");
  EXPECT_EQ(plat::FolderOf("c.exe"), ".");
  EXPECT_EQ(plat::FolderOf("/c"), "/");
}

TEST(Platform, CreateDirAcceptsExistingFolder) {
  std::string dir = TempFolder();
  std::string sub = plat::JoinPath(dir, "Quillmere");
  EXPECT_TRUE(plat::CreateDir(sub));
  EXPECT_TRUE(plat::CreateDir(sub));
  ASSERT_TRUE(plat::WriteFileAtomic(plat::JoinPath(dir, "file"), "x"));
  EXPECT_FALSE(plat::CreateDir(plat::JoinPath(dir, "file")));
}

TEST(Platform, QuitMessageIsTakenOnce) {
  plat::PostQuitMessage();
  EXPECT_TRUE(plat::TakeQuitMessage());
  EXPECT_FALSE(plat::TakeQuitMessage());
}

TEST(Log, AppendsOneLinePerCallAndNeverTruncates) {
  std::string dir = TempFolder();
  std::string old = plat::CurrentDir();
  ASSERT_TRUE(plat::SetCurrentDir(dir));
  LogLine("first");
  LogLinef("PERF %d", 7);
  std::string big(5000, 'x');
  LogLinef("%s", big.c_str());
  std::string got;
  ASSERT_TRUE(plat::ReadWholeFile(cLogFileName, &got));
  EXPECT_EQ(got, "first\nPERF 7\n" + big + "\n");
  ASSERT_TRUE(plat::SetCurrentDir(old));
}

// With the file turned off (the fuzz targets) a line reaches the echo only; turned on again, the
// file takes lines as before.
TEST(Log, TurnedOffWritesNoFileButStillEchoes) {
  static std::string echoed;
  echoed.clear();
  std::string dir = TempFolder();
  std::string old = plat::CurrentDir();
  ASSERT_TRUE(plat::SetCurrentDir(dir));
  SetLogEcho([](const char* line) { echoed += std::string(line) + "\n"; });
  SetLogFileEnabled(false);
  LogLine("nowhere");
  EXPECT_FALSE(plat::PathExists(cLogFileName));
  SetLogFileEnabled(true);
  LogLine("here");
  SetLogEcho(nullptr);
  std::string got;
  ASSERT_TRUE(plat::ReadWholeFile(cLogFileName, &got));
  EXPECT_EQ(got, "here\n");
  EXPECT_EQ(echoed, "nowhere\nhere\n");
  ASSERT_TRUE(plat::SetCurrentDir(old));
}

}  // namespace
