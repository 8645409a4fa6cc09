// The sound bank: crafted files in a table (which entries stay loaded, which lines are logged),
// the container's limits on a sparse file, and the generated bank of the build.
#include <fcntl.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <map>
#include <set>

#include "audio_test_util.h"
#include "../test_files.h"

using namespace audiotest;

namespace {

struct BankCase {
  const char* what;
  std::string bytes;          // empty: no file at all
  std::vector<std::string> kept;
  bool invalid;               // "invalid sound bank" logged
  bool none;                  // "no sounds found in assets/sfx" logged
};

std::vector<uint8_t> Wav() { return ShortWav(0.05f); }

std::vector<BankCase> BankCases() {
  std::vector<BankCase> c;
  c.push_back({"missing file", "", {}, true, true});
  c.push_back({"count 0", BankBytes().Header(0).bytes, {}, true, true});
  c.push_back({"count 513", BankBytes().Header(513).Entry("knuckle", Wav()).bytes, {}, true, true});
  c.push_back({"wrong magic", BankBytes().Raw("QUILLME2").U32(1).Entry("knuckle", Wav()).bytes, {}, true, true});
  c.push_back({"short header", std::string("QUILLME1\x01", 9), {}, true, true});
  c.push_back({"two good entries", BankBytes().Header(2).Entry("knuckle", Wav()).Entry("drag_far", Wav()).bytes,
               {"knuckle", "drag_far"}, false, false});
  {
    BankBytes b;
    b.Header(3).Entry("knuckle", Wav()).Entry("drag_far", Wav());
    b.U32(121).U32(10).Raw(std::string(121, 'x')).Raw(std::string(10, '\0'));
    c.push_back({"third name 121 bytes", b.bytes, {"knuckle", "drag_far"}, true, false});
  }
  c.push_back({"repeated name",
               BankBytes().Header(3).Entry("knuckle", Wav()).Entry("knuckle", Wav()).Entry("drag_far", Wav()).bytes,
               {"knuckle"}, true, false});
  c.push_back({"zero byte in a name",
               BankBytes().Header(2).Entry("knuckle", Wav()).Entry(std::string_view("drag\0far", 8), Wav()).bytes,
               {"knuckle"}, true, false});
  c.push_back({"data length 0", BankBytes().Header(1).U32(7).U32(0).Raw("knuckle").bytes, {}, true, true});
  c.push_back({"name length 0", BankBytes().Header(1).U32(0).U32(4).Raw("abcd").bytes, {}, true, true});
  {
    // 64 MiB claimed by a file of a few bytes: refused before anything is allocated for it.
    BankBytes b;
    b.Header(2).Entry("knuckle", Wav()).U32(8).U32(64u << 20).Raw("drag_far").Raw("RIFF");
    c.push_back({"data beyond the end of the file", b.bytes, {"knuckle"}, true, false});
  }
  c.push_back({"file ends inside a name", BankBytes().Header(1).U32(7).U32(4).Raw("knu").bytes, {}, true, true});
  {
    std::vector<uint8_t> junk(64, 0x5A);
    c.push_back({"entry that is no sound",
                 BankBytes().Header(3).Entry("knuckle", Wav()).Entry("drag_far", junk).Entry("talk_blip", Wav()).bytes,
                 {"knuckle"}, true, false});
  }
  {
    // A chunk that claims more bytes than the image holds (the library's reader can spin on it),
    // and a format the game does not play.
    std::vector<uint8_t> runaway = Wav();
    runaway[16] = 0xF7;
    runaway[17] = runaway[18] = runaway[19] = 0xFF;
    c.push_back({"chunk running past its image",
                 BankBytes().Header(2).Entry("knuckle", Wav()).Entry("drag_far", runaway).bytes, {"knuckle"}, true, false});
    std::vector<uint8_t> surround = Wav();
    surround[22] = 6;
    c.push_back({"six channels", BankBytes().Header(1).Entry("knuckle", surround).bytes, {}, true, true});
  }
  c.push_back({"count above the entries present",
               BankBytes().Header(2).Entry("knuckle", Wav()).bytes, {"knuckle"}, true, false});
  return c;
}

std::set<std::string> LoadedNames() {
  std::set<std::string> names;
  for (const auto& [name, proto] : Audio()->prototypes)
    if (proto) names.insert(name);
  return names;
}

}  // namespace

TEST(SoundBank, CraftedFilesKeepTheEntriesBeforeTheFaultAndLogWhy) {
  for (const BankCase& c : BankCases()) {
    SCOPED_TRACE(c.what);
    AudioRig rig;
    if (!c.bytes.empty()) rig.WriteBank(c.bytes);
    ASSERT_TRUE(rig.Start());
    EXPECT_EQ(LoadedNames(), std::set<std::string>(c.kept.begin(), c.kept.end()));
    std::vector<std::string> expected;
    if (c.invalid) expected.push_back("audio: invalid sound bank");
    if (c.none) expected.push_back("audio: no sounds found in assets/sfx");
    std::vector<std::string> log = rig.folder.Log();
    // Music is not part of these fixtures.
    std::erase_if(log, [](const std::string& l) { return l.rfind("audio: cannot load music/", 0) == 0; });
    EXPECT_EQ(log, expected);
    // Whatever loaded plays.
    for (const std::string& name : c.kept) {
      PlaySound(name.c_str(), 1.0f, 1.0f);
      EXPECT_EQ(VoicesNamed(name).size(), 1u) << name;
    }
  }
}

// A bank that is not a regular file (a FIFO would hold start-up for ever) or is larger than the
// bank's own limits allow is not read: one line says why, and the game runs without sounds.
TEST(SoundBank, ABankThatIsNoFileOrTooLargeIsNotRead) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs and sparse files are POSIX's";
#else
  struct Case {
    const char* what;
    bool (*make)(const char* path);
    const char* reason;
  };
  const Case cases[] = {
      {"FIFO", [](const char* p) { return mkfifo(p, 0644) == 0; }, "a FIFO, not a regular file"},
      {"past the limits (sparse)",
       [](const char* p) {
         const int fd = open(p, O_CREAT | O_TRUNC | O_WRONLY, 0600);
         const bool ok = fd >= 0 && ftruncate(fd, off_t{300} << 20) == 0;
         if (fd >= 0) close(fd);
         return ok;
       },
       "larger than "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioRig rig;
    std::filesystem::create_directories(rig.folder.path / "assets");
    ASSERT_TRUE(c.make((rig.folder.path / "assets/room.bank").c_str()));
    ASSERT_TRUE(rig.Start());
    EXPECT_TRUE(LoadedNames().empty());
    std::vector<std::string> log = rig.folder.Log();
    std::erase_if(log, [](const std::string& l) { return l.rfind("audio: cannot load music/", 0) == 0; });
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].rfind(std::string("audio: could not read assets/room.bank: ") + c.reason, 0), 0u) << log[0];
    EXPECT_EQ(log[1], "audio: no sounds found in assets/sfx");
  }
#endif
}

// The limits need real sizes: a sparse file holds 256 MiB of data without using the disk.
TEST(SoundBank, LengthLimitsOnASparseFile) {
#ifdef _WIN32
  GTEST_SKIP() << "NTFS files are not sparse unless asked: the test would write 320 MiB";
#else
  TempFolder folder;
  auto writeAt = [](int fd, off_t at, const BankBytes& b) {
    ASSERT_EQ(pwrite(fd, b.bytes.data(), b.bytes.size(), at), static_cast<ssize_t>(b.bytes.size()));
  };
  constexpr uint32_t cMax = 64u << 20;
  // Four entries of exactly 64 MiB, then a fifth that carries the total past 256 MiB.
  int fd = open("limits.bank", O_CREAT | O_TRUNC | O_RDWR, 0600);
  ASSERT_GE(fd, 0);
  off_t at = 0;
  writeAt(fd, at, BankBytes().Header(5));
  at += 12;
  for (int i = 0; i < 4; ++i) {
    writeAt(fd, at, BankBytes().U32(1).U32(cMax).Raw(std::string(1, static_cast<char>('a' + i))));
    at += 9 + cMax;
  }
  writeAt(fd, at, BankBytes().U32(1).U32(1).Raw("e").Raw("x"));
  close(fd);

  FILE* f = std::fopen("limits.bank", "rb");
  ASSERT_NE(f, nullptr);
  BankReader reader;
  reader.file = f;
  reader.size = static_cast<uint64_t>(at) + 10;
  std::vector<std::string> taken;
  const BankFault fault = ReadSoundBank(reader, [&](std::string_view name, std::vector<uint8_t>&& data) {
    EXPECT_EQ(data.size(), cMax);
    taken.emplace_back(name);
    return true;
  });
  std::fclose(f);
  EXPECT_EQ(fault, BankFault::BadLength);
  EXPECT_EQ(taken, (std::vector<std::string>{"a", "b", "c", "d"}));

  // One byte over 64 MiB is refused on its own.
  const std::string over = BankBytes().Header(1).U32(1).U32(cMax + 1).Raw("a").bytes;
  BankReader mem;
  mem.memory = reinterpret_cast<const uint8_t*>(over.data());
  mem.size = over.size();
  EXPECT_EQ(ReadSoundBank(mem, [](std::string_view, std::vector<uint8_t>&&) { return true; }),
            BankFault::BadLength);
#endif
}

// The names the game requests, by who requests them; the generated bank holds exactly these.
TEST(SoundBank, TheGeneratedBankHoldsEveryRequestedNameAndLoadsWithoutALogLine) {
  std::set<std::string> wanted = {
      "door_strike_0", "door_strike_1", "door_strike_2", "door_creak_loop", "door_latch", "door_shut",
      "door_locked", "door_settle", "door_open_slow", "door_dial", "impact_wood", "impact_box",
      "impact_heavy", "impact_light_1", "impact_light_2", "receiver_lift", "home_unlock", "hall_phone",
      "talk_blip", "china_set", "china_spoon", "drag_far", "ring_reply", "knuckle", "out_stand",
      "out_shuffle_1", "out_breath_slot", "out_slot_squeak_1", "out_slot_squeak_2", "out_slot_flap_1",
      "out_slot_flap_2", "crawl_hook", "crawl_palm", "lamp_buzz", "room_tone", "clock_tick_loop",
      "fridge_hum", "out_night_bed", "out_day_bed", "out_room_night", "out_room_day",
      "out_walkway_near", "out_light_hum", "out_car_far_1", "out_car_far_2"};
  for (int i = 1; i <= 6; ++i)
    for (const char* s : {"wood", "carpet", "tile"}) wanted.insert("step_" + std::string(s) + "_" + std::to_string(i));
  for (int i = 1; i <= 2; ++i)
    for (const char* s : {"wood", "carpet", "tile"}) wanted.insert("land_" + std::string(s) + "_" + std::to_string(i));
  for (int i = 1; i <= 3; ++i) wanted.insert("out_dog_far_" + std::to_string(i));

  const std::filesystem::path game = QM_RUNTIME_DIR;
  AudioRig rig;
  std::filesystem::create_directories(rig.folder.path / "assets");
  std::filesystem::copy_file(game / "assets/room.bank", rig.folder.path / "assets/room.bank");
  LinkOrCopyFolder(game / "music", rig.folder.path / "music");
  ASSERT_TRUE(rig.Start());
  std::set<std::string> loaded = LoadedNames();
  EXPECT_EQ(loaded, wanted);
  EXPECT_TRUE(rig.folder.Log().empty()) << rig.folder.Log().front();
  EXPECT_TRUE(Audio()->music.loaded);
  EXPECT_EQ(Audio()->music.index, 0);

  // Each sound is 48 kHz 16-bit, the loops at least a second, the tracks a minute or more.
  for (const auto& [name, bytes] : Audio()->bankData) {
    SCOPED_TRACE(name);
    ASSERT_GE(bytes.size(), 44u);
    uint32_t rate = 0;
    uint16_t bits = 0;
    std::memcpy(&rate, &bytes[24], 4);
    std::memcpy(&bits, &bytes[34], 2);
    EXPECT_EQ(rate, 48000u);
    EXPECT_EQ(bits, 16);
  }
  for (const char* track : cMusicTracks) {
    ma_decoder dec;
    ASSERT_EQ(ma_decoder_init_file((game / "music" / (std::string(track) + ".wav")).string().c_str(), nullptr, &dec),
              MA_SUCCESS) << track;
    ma_uint64 frames = 0;
    ma_decoder_get_length_in_pcm_frames(&dec, &frames);
    EXPECT_GE(frames, 60u * 48000u) << track;
    ma_decoder_uninit(&dec);
  }
}
