// The sound bank container: a magic, a count and then, per entry, a name and a ".wav" image.
// It knows nothing of the audio library, so the fuzz target and the tests drive it directly.
#include <algorithm>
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

bool IsPlainWavImage(const uint8_t* data, size_t size) {
  auto u32 = [data](size_t at) {
    return static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8 |
           static_cast<uint32_t>(data[at + 2]) << 16 | static_cast<uint32_t>(data[at + 3]) << 24;
  };
  auto u16 = [data](size_t at) { return static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8; };
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return false;
  const uint64_t end = std::min<uint64_t>(size, static_cast<uint64_t>(u32(4)) + 8);
  bool haveFormat = false;
  for (uint64_t at = 12; at + 8 <= end;) {
    const uint64_t length = u32(static_cast<size_t>(at + 4));
    const uint64_t body = at + 8;
    if (body + length > end) return false;
    if (std::memcmp(data + at, "fmt ", 4) == 0) {
      if (length < 16) return false;
      const uint32_t tag = u16(body), channels = u16(body + 2), rate = u32(body + 4);
      const uint32_t align = u16(body + 12), bits = u16(body + 14);
      const bool integer = tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
      const bool real = tag == 3 && (bits == 32 || bits == 64);
      if (!(integer || real) || channels < 1 || channels > 2 || rate < 8000 || rate > 192000 ||
          align != channels * bits / 8)
        return false;
      haveFormat = true;
    } else if (std::memcmp(data + at, "data", 4) == 0) {
      return haveFormat && length > 0;
    }
    at = body + length + (length & 1);
  }
  return false;
}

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
