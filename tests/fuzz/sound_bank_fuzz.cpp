// Fuzzes the sound bank: any byte string, parsed on its own, then loaded into a device-less
// engine, where each entry is registered with the library and opened as a sound.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "audio/audio_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
  const bool started = StartAudio(options);
  if (!started) __builtin_trap();
  if (Audio()->prototypes.size() > entries) __builtin_trap();
  ShutdownAudio();
  return 0;
}
