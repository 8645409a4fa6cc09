// The sound bank container: a magic, a count and then, per entry, a name and a ".wav" image.
// It knows nothing of the audio library, so the fuzz target and the tests drive it directly.
#include <cstring>
#include <set>

#include "audio/audio_internal.h"

namespace {

bool ReadBytes(BankReader& reader, void* out, uint64_t n) {
  if (n > reader.size - reader.position) return false;
  if (reader.file) {
    if (n > 0 && std::fread(out, 1, static_cast<size_t>(n), reader.file) != n) return false;
  } else if (n > 0) {
    std::memcpy(out, reader.memory + reader.position, static_cast<size_t>(n));
  }
  reader.position += n;
  return true;
}

bool ReadU32(BankReader& reader, uint32_t* out) {
  uint8_t b[4];
  if (!ReadBytes(reader, b, 4)) return false;
  *out = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
         static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
  return true;
}

bool ReadU64(BankReader& reader, uint64_t* out) {
  uint8_t b[8];
  if (!ReadBytes(reader, b, 8)) return false;
  *out = 0;
  for (int i = 7; i >= 0; --i) *out = *out << 8 | b[i];
  return true;
}

}  // namespace

BankFault ReadSoundBank(BankReader& reader, const BankEntryTaker& take) {
  uint64_t magic = 0;
  uint32_t count = 0;
  if (!ReadU64(reader, &magic) || magic != cBankMagic) return BankFault::BadHeader;
  if (!ReadU32(reader, &count) || count < 1 || count > cBankMaxEntries) return BankFault::BadHeader;

  std::set<std::string, std::less<>> names;
  uint64_t total = 0;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t nameLength = 0, dataLength = 0;
    if (!ReadU32(reader, &nameLength) || !ReadU32(reader, &dataLength)) return BankFault::ShortRead;
    if (nameLength < 1 || nameLength > cBankMaxNameLength) return BankFault::BadLength;
    if (dataLength < 1 || dataLength > cBankMaxDataLength) return BankFault::BadLength;
    total += dataLength;
    if (total > cBankMaxTotalData) return BankFault::BadLength;

    char nameBytes[cBankMaxNameLength];
    if (!ReadBytes(reader, nameBytes, nameLength)) return BankFault::ShortRead;
    const std::string_view name(nameBytes, nameLength);
    if (name.find('\0') != std::string_view::npos) return BankFault::ZeroInName;
    if (names.count(name)) return BankFault::RepeatedName;

    // A length the file cannot hold is a short read before anything is allocated for it.
    if (dataLength > reader.size - reader.position) return BankFault::ShortRead;
    std::vector<uint8_t> data(dataLength);
    if (!ReadBytes(reader, data.data(), dataLength)) return BankFault::ShortRead;
    names.emplace(name);
    if (!take(name, std::move(data))) return BankFault::Rejected;
  }
  return BankFault::None;
}
