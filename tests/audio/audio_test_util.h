// Helpers of the audio tests: WAV and bank images built in memory, a temporary program folder
// the test runs in (assets/, music/, quillmere.log), and a device-less engine rendered in
// 10 ms blocks with UpdateAudio after each, as the game's frames would.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "audio/audio_internal.h"

namespace audiotest {

inline constexpr float cPi = 3.14159265358979f;

/// A 16-bit PCM WAV image of mono samples in -1..1.
inline std::vector<uint8_t> MakeWav(const std::vector<float>& samples, uint32_t rate = 48000) {
  std::vector<uint8_t> w(44 + samples.size() * 2);
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&w[at], &v, 4); };
  auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&w[at], &v, 2); };
  std::memcpy(&w[0], "RIFF", 4);
  put32(4, static_cast<uint32_t>(36 + samples.size() * 2));
  std::memcpy(&w[8], "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);
  put16(22, 1);
  put32(24, rate);
  put32(28, rate * 2);
  put16(32, 2);
  put16(34, 16);
  std::memcpy(&w[36], "data", 4);
  put32(40, static_cast<uint32_t>(samples.size() * 2));
  for (size_t i = 0; i < samples.size(); ++i) {
    const int16_t v = static_cast<int16_t>(std::lround(std::fmax(-1.0f, std::fmin(1.0f, samples[i])) * 32767.0f));
    std::memcpy(&w[44 + 2 * i], &v, 2);
  }
  return w;
}

/// Sum of sines (Hz) at one amplitude each, `seconds` long.
inline std::vector<float> Tones(std::initializer_list<float> hz, float seconds, float amplitude,
                                uint32_t rate = 48000) {
  std::vector<float> s(static_cast<size_t>(seconds * static_cast<float>(rate)));
  for (size_t i = 0; i < s.size(); ++i)
    for (float f : hz) s[i] += amplitude * std::sin(2.0f * cPi * f * static_cast<float>(i) / static_cast<float>(rate));
  return s;
}

/// A short tone: the default sound of a fixture bank entry.
inline std::vector<uint8_t> ShortWav(float seconds = 0.1f) { return MakeWav(Tones({440.0f}, seconds, 0.3f)); }

/// Bank bytes built field by field, so a test can write any fault it likes.
struct BankBytes {
  std::string bytes;
  BankBytes& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return *this;
  }
  BankBytes& Raw(std::string_view s) {
    bytes.append(s);
    return *this;
  }
  BankBytes& Header(uint32_t count) { return Raw("QUILLME1").U32(count); }
  BankBytes& Entry(std::string_view name, const std::vector<uint8_t>& data) {
    U32(static_cast<uint32_t>(name.size())).U32(static_cast<uint32_t>(data.size())).Raw(name);
    bytes.append(reinterpret_cast<const char*>(data.data()), data.size());
    return *this;
  }
};

/// A bank of the named entries, each a tone `seconds` long.
inline std::string BankOf(const std::vector<std::string>& names, float seconds = 0.1f) {
  BankBytes b;
  b.Header(static_cast<uint32_t>(names.size()));
  for (const std::string& n : names) b.Entry(n, ShortWav(seconds));
  return b.bytes;
}

inline void WriteFile(const std::filesystem::path& p, std::string_view bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// A temporary folder made the current directory for the test's life.
struct TempFolder {
  std::filesystem::path path, previous;
  TempFolder() {
    char tmpl[] = "/tmp/qm-audio-test.XXXXXX";
    path = mkdtemp(tmpl);
    previous = std::filesystem::current_path();
    std::filesystem::current_path(path);
  }
  ~TempFolder() {
    std::filesystem::current_path(previous);
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  /// The log's lines so far.
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    std::ifstream in(path / "quillmere.log");
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
};

/// Amplitude of one frequency in channel `ch` of interleaved stereo frames [from, to).
inline float AmplitudeAt(const std::vector<float>& st, int ch, size_t from, size_t to, float hz, float rate) {
  const float k = 2.0f * std::cos(2.0f * cPi * hz / rate);
  double s1 = 0, s2 = 0;
  for (size_t i = from; i < to; ++i) {
    const double s0 = st[2 * i + ch] + k * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
  return static_cast<float>(2.0 * std::sqrt(std::fmax(power, 0.0)) / static_cast<double>(to - from));
}

/// RMS over both channels of frames [from, to).
inline float Rms(const std::vector<float>& st, size_t from, size_t to) {
  double a = 0;
  for (size_t i = 2 * from; i < 2 * to; ++i) a += static_cast<double>(st[i]) * st[i];
  return static_cast<float>(std::sqrt(a / static_cast<double>(2 * (to - from))));
}

/// A device-less engine over a fixture folder. Write the bank and music before Start().
struct AudioRig {
  TempFolder folder;
  uint32_t rate = 48000;
  std::vector<float> pcm;  ///< everything rendered, interleaved stereo

  void WriteBank(std::string_view bytes) { WriteFile(folder.path / "assets/room.bank", bytes); }
  void WriteMusic(const std::string& name, float seconds) {
    const std::vector<uint8_t> w = MakeWav(Tones({110.0f}, seconds, 0.3f));
    WriteFile(folder.path / "music" / (name + ".wav"), std::string_view(reinterpret_cast<const char*>(w.data()), w.size()));
  }
  bool Start(uint32_t sampleRate = 48000) {
    rate = sampleRate;
    AudioStartOptions o;
    o.openDevice = false;
    o.sampleRate = sampleRate;
    return StartAudio(o);
  }
  /// Renders `seconds` in 10 ms blocks, calling UpdateAudio(0.01) after each block.
  void Run(float seconds) {
    const uint64_t block = rate / 100;
    const int blocks = static_cast<int>(std::lround(seconds * 100.0f));
    for (int b = 0; b < blocks; ++b) {
      const size_t at = pcm.size();
      pcm.resize(at + 2 * block);
      RenderAudio(pcm.data() + at, block);
      UpdateAudio(0.01f);
    }
  }
  size_t Frames() const { return pcm.size() / 2; }
  ~AudioRig() { ShutdownAudio(); }
};

/// Voices in use playing `name`.
inline std::vector<Voice*> VoicesNamed(std::string_view name) {
  std::vector<Voice*> out;
  if (AudioModule* a = Audio())
    for (Voice& v : a->voices)
      if (v.inUse && name == v.name) out.push_back(&v);
  return out;
}

inline int VoicesInUse() {
  int n = 0;
  if (AudioModule* a = Audio())
    for (const Voice& v : a->voices) n += v.inUse ? 1 : 0;
  return n;
}

}  // namespace audiotest
