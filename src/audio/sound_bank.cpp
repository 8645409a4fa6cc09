// The sound bank container: a magic, a count and then, per entry, a name and a ".wav" image; and
// the screen every ".wav" image and music track passes before the library may open it. It knows
// nothing of the audio library, so the fuzz target and the tests drive it directly.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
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

// Reads `n` bytes at offset `at` of a ".wav" image, wherever it is kept; false when they are not there.
using WavBytesFn = std::function<bool(uint64_t at, uint8_t* out, size_t n)>;

uint32_t Le32(const uint8_t* b) {
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
}
uint32_t Le16(const uint8_t* b) { return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8; }

// Walks the chunk headers of an image of `size` bytes up to its samples, reading only the headers
// and the format, so a streamed track is screened without being read whole.
bool IsPlainWav(uint64_t size, const WavBytesFn& read) {
  uint8_t head[12];
  if (size < 12 || !read(0, head, 12) || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
    return false;
  const uint64_t end = std::min<uint64_t>(size, static_cast<uint64_t>(Le32(head + 4)) + 8);
  bool haveFormat = false;
  for (uint64_t at = 12; at + 8 <= end;) {
    uint8_t chunk[8];
    if (!read(at, chunk, 8)) return false;
    const uint64_t length = Le32(chunk + 4);
    const uint64_t body = at + 8;
    if (body + length > end) return false;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      uint8_t f[16];
      if (length < 16 || !read(body, f, 16)) return false;
      const uint32_t tag = Le16(f), channels = Le16(f + 2), rate = Le32(f + 4);
      const uint32_t align = Le16(f + 12), bits = Le16(f + 14);
      const bool integer = tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
      const bool real = tag == 3 && (bits == 32 || bits == 64);
      if (!(integer || real) || channels < 1 || channels > 2 || rate < 8000 || rate > 192000 ||
          align != channels * bits / 8)
        return false;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      return haveFormat && length > 0;
    }
    at = body + length + (length & 1);
  }
  return false;
}

}  // namespace

bool IsPlainWavImage(const uint8_t* data, size_t size) {
  return IsPlainWav(size, [data, size](uint64_t at, uint8_t* out, size_t n) {
    if (at > size || n > size - at) return false;
    std::memcpy(out, data + at, n);
    return true;
  });
}

bool IsPlainWavFile(const char* path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return false;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  const bool plain = IsPlainWav(size, [f](uint64_t at, uint8_t* out, size_t n) {
    return at <= static_cast<uint64_t>(std::numeric_limits<long>::max()) &&
           std::fseek(f, static_cast<long>(at), SEEK_SET) == 0 && std::fread(out, 1, n, f) == n;
  });
  std::fclose(f);
  return plain;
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
