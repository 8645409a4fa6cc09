// The audio layer's own record and helpers, shared by the files of src/audio and by its tests.
// Everything here runs on the main thread except the two node process callbacks, which the
// library calls on its device thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio.h"
#include "miniaudio.h"

// ============================================================================================
// [SECTION] Sound bank file
// ============================================================================================

/// "QUILLME1" read as one little-endian 64-bit value.
inline constexpr uint64_t cBankMagic = 0x31454D4C4C495551ull;
inline constexpr uint32_t cBankMaxEntries = 512;
inline constexpr uint32_t cBankMaxNameLength = 120;
inline constexpr uint32_t cBankMaxDataLength = 64u << 20;   ///< bytes, per entry
inline constexpr uint64_t cBankMaxTotalData = 256ull << 20;  ///< bytes, all entries

/// Where bank bytes come from: an open file read as it goes, or a block of memory.
struct BankReader {
  FILE* file = nullptr;
  const uint8_t* memory = nullptr;
  uint64_t size = 0;      ///< bytes in all
  uint64_t position = 0;  ///< bytes read so far
};

/// Why a bank stopped loading.
enum class BankFault {
  None,
  BadHeader,     ///< short header, wrong magic or a count outside 1..512
  BadLength,     ///< a name or data length outside its limits, or the running total above 256 MiB
  ShortRead,     ///< the file ends inside an entry
  RepeatedName,  ///< a name already loaded
  ZeroInName,    ///< a name holding a zero byte (the library's file names would cut it)
  Rejected,      ///< the taker refused the entry (the library could not register or open it)
};

/// Called once per entry in file order; the data is the entry's whole ".wav" image. False stops
/// the bank with BankFault::Rejected.
using BankEntryTaker = std::function<bool(std::string_view name, std::vector<uint8_t>&& data)>;

/// True for a complete, plain PCM or float ".wav" image (mono or stereo, 8..192 kHz) whose
/// chunks up to the samples all lie inside it; the library is only handed images that pass.
bool IsPlainWavImage(const uint8_t* data, size_t size);
/// The same screen for a ".wav" file (a music track), reading only its chunk headers and format;
/// false too for anything that is not a regular file.
bool IsPlainWavFile(const char* path);

/// Reads a bank front to back, handing each entry to `take` as soon as it is read; stops at the
/// first fault, so entries taken before it stay taken. Never allocates more than the reader
/// still holds.
BankFault ReadSoundBank(BankReader& reader, const BankEntryTaker& take);

// ============================================================================================
// [SECTION] Nodes
// ============================================================================================

/// Occlusion bookkeeping of one positioned voice or loop.
struct OcclusionState {
  float smoothed = 0;    ///< 0..1
  float target = 0;      ///< 0, 0.7 or 1
  float untilQuery = 0;  ///< s
};

/// One-pole low-pass with a dry output (bus 0) and a mono reverb send (bus 1). The main thread
/// writes the targets; the device thread reads them once per block and ramps its own copies.
struct VoiceNode {
  ma_node_base base;  // first: the library addresses the node through it
  std::atomic<float> targetCoefficient{1.0f};
  std::atomic<float> targetDry{1.0f};
  std::atomic<float> targetSend{0.1f};
  float coefficient = 1.0f, dry = 1.0f, send = 0.1f;  // device thread
  float memoryLeft = 0.0f, memoryRight = 0.0f;          // device thread
};

inline constexpr int cCombCount = 4;
inline constexpr int cAllPassCount = 3;
inline constexpr int cCombCapacity = 2048;
inline constexpr int cAllPassCapacity = 512;

/// Four damped combs into three all-passes; every positioned sound's send meets here.
struct ReverbNode {
  ma_node_base base;  // first
  float comb[cCombCount][cCombCapacity];
  int32_t combLength[cCombCount];
  int32_t combPosition[cCombCount];
  float combDamping[cCombCount];
  float allPass[cAllPassCount][cAllPassCapacity];
  int32_t allPassLength[cAllPassCount];
  int32_t allPassPosition[cAllPassCount];
};

/// Delay lengths (samples) for a sample rate: combs 557, 617, 691, 751 and all-passes 225, 341,
/// 179 at 44100 Hz, scaled and capped to the buffers.
void ReverbLengths(uint32_t sampleRate, int32_t combs[cCombCount], int32_t allPasses[cAllPassCount]);

// ============================================================================================
// [SECTION] The module record
// ============================================================================================

inline constexpr int cVoiceCount = 48;
inline constexpr int cLoopSlotCount = 40;
inline constexpr int cDoorSoundCount = 8;
inline constexpr int cMusicTrackCount = 5;

/// A one-shot voice. `name` is what was requested, for the tests and the log.
struct Voice {
  ma_sound sound{};
  VoiceNode node;
  bool hasNode = false;
  OcclusionState occlusion;
  bool inUse = false;
  char name[32] = {};
};

/// A looping sound with its fade.
struct LoopSlot {
  ma_sound sound{};
  VoiceNode node;
  bool hasNode = false;
  OcclusionState occlusion;
  bool inUse = false;
  char name[32] = {};
  float volume = 0;      ///< current
  float target = 0;
  float fadeRate = 0;    ///< volume units per second
  bool stopping = false;
  uint32_t generation = 0;  ///< modulo 65536
};

struct DelayedSound {
  std::string name;
  float delay = 0;  ///< s left
  float volume = 1;
  float pitch = 1;
};

struct DoorSound {
  bool active = false;
  float hingeX = 0, hingeZ = 0;
  float closedAngle = 0, openLimitAngle = 0;
  bool frontDoor = false;
  LoopHandle creak = cNoLoop;
  float previousAngle = 0, previousSpeed = 0;
  float creakPhase = 0;
};

struct FootstepMemory {
  int32_t surface = 0;
  float distance = 0;   ///< m since the last step
  int32_t variant = -1;
};

/// One sound object per track: the library may still hold jobs for a track that failed to
/// open, so the next attempt never reuses its memory.
struct MusicState {
  int32_t index = -1;
  std::array<ma_sound, cMusicTrackCount> tracks{};
  bool loaded = false;
  uint32_t logged = 0;  ///< bit i: track i failed to load and was logged since it last played
  ma_sound& Track() { return tracks[index < 0 ? 0 : index]; }
};

struct OutdoorAmbience {
  LoopHandle nightBed = cNoLoop, dayBed = cNoLoop, roomNight = cNoLoop, roomDay = cNoLoop,
             walkway = cNoLoop, lightHum = cNoLoop;
  float bedTimer = 0, dogTimer = 25, carTimer = 12;
  int32_t lastDog = 0;
  uint32_t random = 0x5EED1234u;
};

/// Everything the audio layer owns while it runs; made by the start-up and freed at shutdown, so
/// a test can start a fresh one. Library objects never move once made.
struct AudioModule {
  bool deviceOpened = false;
  ma_context context{};
  bool hasContext = false;
  ma_engine engine{};
  uint32_t sampleRate = 48000;

  ma_sound_group effects{};
  ma_lpf_node effectsLowPass{};
  bool hasEffectsLowPass = false;
  ReverbNode reverb{};
  bool hasReverb = false;
  ma_lpf_node musicLowPass{};
  bool hasMusicLowPass = false;
  MusicState music;

  /// Sound name -> its ".wav" image; the library reads it in place for the whole run.
  std::map<std::string, std::vector<uint8_t>, std::less<>> bankData;
  /// Sound name -> prototype; null for a name that was requested and is not in the bank.
  std::map<std::string, std::unique_ptr<ma_sound>, std::less<>> prototypes;

  std::array<Voice, cVoiceCount> voices;
  std::array<LoopSlot, cLoopSlotCount> loops;
  std::array<DoorSound, cDoorSoundCount> doors;
  std::vector<DelayedSound> delayed;
  bool muted = false;  ///< SetSoundMuted's last word: the delayed queue waits while it is set
  float clock = 0;  ///< s, advanced by UpdateAudio
  std::map<int32_t, float> impactTimes;
  FootstepMemory steps;
  Vec3 listener;
  OcclusionQueryFn occlusionQuery = nullptr;
  uint32_t random = 0x9E3779B9u;
  OutdoorAmbience outdoor;
};

/// The running module, or null while audio is off.
AudioModule* Audio();

// ============================================================================================
// [SECTION] Start-up seam, helpers shared between the files
// ============================================================================================

/// How the engine starts. The game opens the default device; tests and benchmarks make a
/// device-less engine at a chosen rate and pull its output with RenderAudio.
struct AudioStartOptions {
  bool openDevice = true;
  uint32_t sampleRate = 48000;                ///< device-less engines only
  const std::string_view* bankBytes = nullptr;  ///< the bank from memory instead of assets/room.bank
};

/// InitAudio with options.
bool StartAudio(const AudioStartOptions& options);
/// Mixes `frames` stereo frames of a device-less engine into `out` (interleaved); frames mixed.
uint64_t RenderAudio(float* out, uint64_t frames);

/// Writes "audio: <text>" to the log.
void AudioLog(const char* text);
/// One step of a 32-bit xorshift and a uniform draw in [0, 1) from it.
float DrawUniform(uint32_t& state);
/// A draw from the audio layer's own generator.
float AudioRandom();

/// True when the name may reach the bank: one of the allowed names or prefixes.
bool IsAllowedSoundName(std::string_view name);
/// Filter, lookup and copy of a prototype into `sound` (not yet started).
bool CopySoundPrototype(ma_sound* sound, const char* name, bool positional);
/// printf into a 32-byte name; the length, or -1 when it does not fit or fails.
int FormatSoundName(char (&buffer)[32], const char* pattern, ...) __attribute__((format(printf, 2, 3)));
/// The common one-shot start.
void StartVoice(const char* name, bool positional, Vec3 position, float volume, float pitch,
                float minDistance);
/// The common loop start; cNoLoop when it cannot start.
LoopHandle StartLoopSlot(const char* name, bool positional, Vec3 position, float volume,
                         float minDistance, float rolloff, float fadeIn);
/// The slot of a valid handle, or null.
LoopSlot* LoopSlotOf(LoopHandle handle);

/// Creates a voice's node and routes its sound through it; false (the sound stays on the
/// effects group) without a reverb or when the library refuses.
bool SetupVoiceNode(VoiceNode* node, ma_sound* sound);
/// Releases a voice's node after its sound is gone.
void ReleaseVoiceNode(VoiceNode* node);
/// Recomputes a node's targets from distance and occlusion (dt in s).
void UpdateVoiceFilter(VoiceNode* node, bool hasNode, OcclusionState* occlusion, ma_sound* sound,
                       float dt);
/// Makes the node's ramp start from its targets, so the first block plays without a glide.
void SnapVoiceNode(VoiceNode* node);
/// Builds the reverb for the engine's rate and attaches it to the effects group.
bool CreateReverbNode(AudioModule& audio);

/// Releases the current track and starts the next one of the rotation; true when one plays.
bool StartNextMusic();
/// The music track names, in rotation order.
extern const std::array<const char*, cMusicTrackCount> cMusicTracks;
