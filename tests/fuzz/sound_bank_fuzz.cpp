// Fuzzes the sound bank: any byte string, parsed on its own, then loaded into a device-less
// engine, where each entry is registered with the library and opened as a sound.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "audio/audio_internal.h"

namespace {

// The engine's start-up logs into the current folder: it starts inside a folder where
// "quillmere.log" is itself a folder, so every line is dropped as an unwritable log line is.
// libFuzzer's own files stay relative to the folder it was started in.
struct Folders {
  std::filesystem::path quiet, home;
  ~Folders() {
    std::error_code ec;
    if (!quiet.empty()) std::filesystem::remove_all(quiet, ec);
  }
};

Folders MakeFolders() {
  Folders f;
  f.home = std::filesystem::current_path();
  char tmpl[] = "/tmp/qm-bank-fuzz.XXXXXX";
  if (mkdtemp(tmpl)) {
    f.quiet = tmpl;
    std::filesystem::create_directory(f.quiet / "quillmere.log");
  }
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Folders folders = MakeFolders();

  BankReader reader;
  reader.memory = data;
  reader.size = size;
  uint64_t total = 0;
  uint32_t entries = 0;
  const BankFault fault = ReadSoundBank(reader, [&](std::string_view name, std::vector<uint8_t>&& bytes) {
    if (name.empty() || name.size() > cBankMaxNameLength || bytes.empty()) __builtin_trap();
    total += bytes.size();
    ++entries;
    return true;
  });
  if (reader.position > size || total > size || (fault == BankFault::None && entries == 0)) __builtin_trap();

  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  AudioStartOptions options;
  options.openDevice = false;
  options.bankBytes = &bytes;
  std::error_code ec;
  if (!folders.quiet.empty()) std::filesystem::current_path(folders.quiet, ec);
  const bool started = StartAudio(options);
  std::filesystem::current_path(folders.home, ec);
  if (!started) __builtin_trap();
  if (Audio()->prototypes.size() > entries) __builtin_trap();
  ShutdownAudio();
  return 0;
}
