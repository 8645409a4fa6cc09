#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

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

// ---- Only regular files are read or replaced -------------------------------------------------

// What the test can put in a file's place: a device, a FIFO, a folder, links. Devices and FIFOs
// are POSIX's (mknod needs root); where they cannot be made their rows are skipped.
enum class Thing { Device, Fifo, Folder, LinkToFile, LinkToDevice, LinkToNothing };

#ifdef _WIN32
// Windows has its devices under reserved names rather than in folders; links need a privilege.
bool Make(Thing thing, const std::string& path, const std::string& dir) {
  (void)dir;
  return thing == Thing::Folder && plat::CreateDir(path);
}
#else
bool Make(Thing thing, const std::string& path, const std::string& dir) {
  const std::string file = plat::JoinPath(dir, "plain.txt");
  switch (thing) {
    case Thing::Device: return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;  // the null device
    case Thing::Fifo: return ::mkfifo(path.c_str(), 0644) == 0;
    case Thing::Folder: return plat::CreateDir(path);
    case Thing::LinkToFile: return plat::WriteFileAtomic(file, "plain\n") && ::symlink(file.c_str(), path.c_str()) == 0;
    case Thing::LinkToDevice: return ::symlink("/dev/null", path.c_str()) == 0;
    case Thing::LinkToNothing: return ::symlink(plat::JoinPath(dir, "nothing").c_str(), path.c_str()) == 0;
  }
  return false;
}
#endif

// Each thing in a file's place and what a read and a write say of it: an empty reason means the
// call goes through; a read of a link to nothing is a missing file, which the bound test covers.
struct ThingCase {
  const char* name;
  Thing thing;
  const char* readReason;  // nullptr: not a read case
  const char* writeReason;
};
constexpr ThingCase cThingCases[] = {
    {"character device", Thing::Device, "a character device, not a regular file",
     "a character device, not a regular file"},
    {"FIFO (refused at once, not waited on)", Thing::Fifo, "a FIFO, not a regular file", "a FIFO, not a regular file"},
    {"folder", Thing::Folder, "a folder, not a regular file", "a folder, not a regular file"},
    {"link to a file", Thing::LinkToFile, "", ""},
    {"link to a device", Thing::LinkToDevice, "a character device, not a regular file",
     "a character device, not a regular file"},
    {"link to nothing", Thing::LinkToNothing, nullptr, "a symbolic link to a missing file"},
};

TEST(Platform, ReadWholeFileReadsOnlyRegularFilesWithinTheirBound) {
  const std::string dir = TempFolder();
  for (const ThingCase& c : cThingCases) {
    if (!c.readReason) continue;
    const std::string path = plat::JoinPath(dir, c.name);
    if (!Make(c.thing, path, dir)) {
      std::printf("skipped: cannot make a %s here\n", c.name);
      continue;
    }
    std::string got = "untouched";
    plat::FileFailure why;
    EXPECT_EQ(plat::ReadWholeFile(path, &got, plat::cReadLimitDefault, &why), *c.readReason == '\0') << c.name;
    EXPECT_EQ(why.reason, c.readReason) << c.name;
    EXPECT_FALSE(why.missing) << c.name;
    EXPECT_EQ(got, *c.readReason ? "untouched" : "plain\n") << c.name;
  }
  // The bound is inclusive, and a file past it is not read at all.
  const std::string sized = plat::JoinPath(dir, "sized");
  ASSERT_TRUE(plat::WriteFileAtomic(sized, std::string(100, 'x')));
  std::string got;
  plat::FileFailure why;
  EXPECT_TRUE(plat::ReadWholeFile(sized, &got, 100, &why));
  EXPECT_EQ(got.size(), 100u);
  got = "untouched";
  EXPECT_FALSE(plat::ReadWholeFile(sized, &got, 99, &why));
  EXPECT_EQ(why.reason, "larger than 99 bytes");
  EXPECT_EQ(got, "untouched");
  EXPECT_FALSE(plat::ReadWholeFile(plat::JoinPath(dir, "absent"), &got, 99, &why));
  EXPECT_TRUE(why.missing);
}

// A write never turns what sits at the path into a file of its own: a device, a FIFO or a folder
// there is refused and left as it was, with nothing written beside it. A link is followed to the
// file it leads to, which is replaced while the link stays; a link to nothing is refused.
TEST(Platform, WritesReplaceOnlyRegularFilesAndFollowLinks) {
  using WriteFn = bool (*)(const std::string&, std::string_view, plat::FileFailure*);
  const WriteFn writers[] = {plat::WriteFileAtomic, plat::WriteFileAtomicUnsynced};
  for (WriteFn write : writers) {
    for (const ThingCase& c : cThingCases) {
      const std::string dir = TempFolder();
      const std::string path = plat::JoinPath(dir, "target");
      if (!Make(c.thing, path, dir)) {
        std::printf("skipped: cannot make a %s here\n", c.name);
        continue;
      }
      plat::FileFailure why;
      EXPECT_EQ(write(path, "new\n", &why), *c.writeReason == '\0') << c.name;
      EXPECT_EQ(why.reason, c.writeReason) << c.name;
      EXPECT_FALSE(plat::PathExists(path + ".tmp")) << c.name;
#ifndef _WIN32
      struct stat st {};
      ASSERT_EQ(::lstat(path.c_str(), &st), 0) << c.name;
      const bool isLink = c.thing == Thing::LinkToFile || c.thing == Thing::LinkToDevice || c.thing == Thing::LinkToNothing;
      EXPECT_EQ(S_ISLNK(st.st_mode), isLink) << c.name << ": the link is kept";
      EXPECT_EQ(S_ISCHR(st.st_mode), c.thing == Thing::Device) << c.name << ": the device is kept";
      EXPECT_EQ(S_ISFIFO(st.st_mode), c.thing == Thing::Fifo) << c.name << ": the FIFO is kept";
      if (c.thing == Thing::LinkToFile) {
        std::string got;
        ASSERT_TRUE(plat::ReadWholeFile(plat::JoinPath(dir, "plain.txt"), &got));
        EXPECT_EQ(got, "new\n") << "the file the link leads to is replaced";
      }
#endif
    }
  }
}

#ifdef _WIN32
// Windows's devices sit under reserved names in every folder: the null device is neither read
// nor replaced.
TEST(Platform, TheNullDeviceIsNeitherReadNorReplaced) {
  std::string got = "untouched";
  plat::FileFailure why;
  EXPECT_FALSE(plat::ReadWholeFile("NUL", &got, plat::cReadLimitDefault, &why));
  EXPECT_NE(why.reason.find("not a regular file"), std::string::npos) << why.reason;
  EXPECT_EQ(got, "untouched");
  why = {};
  EXPECT_FALSE(plat::WriteFileAtomic("NUL", "new\n", &why));
  EXPECT_NE(why.reason.find("not a regular file"), std::string::npos) << why.reason;
}
#endif

#ifndef _WIN32
// HUDDUMP=/dev/stdout with the output into a pipe: the link leads, through /proc, to a pipe with
// no name of its own, which is refused; the link stays.
TEST(Platform, ALinkToAPipeThroughProcIsRefusedAsAFifo) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::string path = plat::JoinPath(TempFolder(), "stdout");
  ASSERT_EQ(::symlink(("/proc/self/fd/" + std::to_string(fds[1])).c_str(), path.c_str()), 0);
  plat::FileFailure why;
  EXPECT_FALSE(plat::WriteFileAtomicUnsynced(path, "trace\n", &why));
  EXPECT_EQ(why.reason, "a FIFO, not a regular file");
  struct stat st {};
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ::close(fds[0]);
  ::close(fds[1]);
}

// The temporary file is the writer's own: a link or a device under its name is refused, not
// written through, and left alone.
TEST(Platform, ATemporaryNameThatIsNotAFileIsRefused) {
  const std::string dir = TempFolder();
  const std::string path = plat::JoinPath(dir, "save.ini");
  const std::string victim = plat::JoinPath(dir, "victim");
  ASSERT_TRUE(plat::WriteFileAtomic(victim, "keep\n"));
  ASSERT_EQ(::symlink(victim.c_str(), (path + ".tmp").c_str()), 0);
  plat::FileFailure why;
  EXPECT_FALSE(plat::WriteFileAtomic(path, "new\n", &why));
  EXPECT_EQ(why.reason, "a symbolic link, not a regular file");
  std::string got;
  ASSERT_TRUE(plat::ReadWholeFile(victim, &got));
  EXPECT_EQ(got, "keep\n");
  EXPECT_FALSE(plat::PathExists(path));
}
#endif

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
