// Audio start-up, the sound bank, the node graph, the music rotation and the orderly shutdown.
//
// Graph: every effect reaches the device through the effects group and its 5500 Hz low-pass;
// positioned sounds pass a VoiceNode first, whose send feeds the reverb, which returns into the
// effects group at half volume. The music has its own 400 Hz low-pass straight to the endpoint,
// so it sounds as if from another flat and keeps playing when the effects are muted.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "audio/audio_internal.h"
#include "platform/log.h"
#include "platform/platform.h"

namespace {

// What the settings ask for; kept while audio is off and applied when it starts.
struct VolumeSettings {
  int32_t master = 100;
  int32_t music = 80;
};
VolumeSettings gVolumes;

AudioModule* gAudio = nullptr;

float MusicVolume() { return static_cast<float>(gVolumes.music) / 100.0f; }

// The device through the machine's real back ends only: the library's null back end plays to
// nothing, and a player without a sound card should hear (and read) that the game runs silent.
bool OpenDeviceEngine(AudioModule& audio) {
  ma_backend backends[MA_BACKEND_COUNT];
  size_t count = 0;
  if (ma_get_enabled_backends(backends, MA_BACKEND_COUNT, &count) != MA_SUCCESS) return false;
  count = static_cast<size_t>(std::remove(backends, backends + count, ma_backend_null) - backends);
  if (count == 0) return false;
  ma_context_config cc = ma_context_config_init();
  if (ma_context_init(backends, static_cast<ma_uint32>(count), &cc, &audio.context) != MA_SUCCESS)
    return false;
  audio.hasContext = true;
  ma_engine_config ec = ma_engine_config_init();
  ec.pContext = &audio.context;
  ec.listenerCount = 1;
  // The nodes are stereo; the library converts to whatever the device has.
  ec.channels = 2;
  if (ma_engine_init(&ec, &audio.engine) != MA_SUCCESS) {
    ma_context_uninit(&audio.context);
    audio.hasContext = false;
    return false;
  }
  audio.deviceOpened = true;
  return true;
}

bool OpenDevicelessEngine(AudioModule& audio, uint32_t sampleRate) {
  ma_engine_config ec = ma_engine_config_init();
  ec.noDevice = MA_TRUE;
  ec.channels = 2;
  ec.sampleRate = sampleRate;
  ec.listenerCount = 1;
  return ma_engine_init(&ec, &audio.engine) == MA_SUCCESS;
}

// Registers one entry with the resource manager and makes its prototype.
bool TakeBankEntry(AudioModule& audio, std::string_view name, std::vector<uint8_t>&& data) {
  auto [it, added] = audio.bankData.emplace(std::string(name), std::move(data));
  if (!added) return false;
  const std::string file = "bank_" + std::string(name) + ".wav";
  ma_resource_manager* rm = ma_engine_get_resource_manager(&audio.engine);
  // The library's decoder can spin on a damaged chunk list, so it only ever sees images whose
  // layout has been checked here.
  ma_result r = IsPlainWavImage(it->second.data(), it->second.size()) ? MA_SUCCESS : MA_INVALID_FILE;
  if (r == MA_SUCCESS)
    r = ma_resource_manager_register_encoded_data(rm, file.c_str(), it->second.data(), it->second.size());
  auto proto = std::make_unique<ma_sound>();
  if (r == MA_SUCCESS) {
    r = ma_sound_init_from_file(&audio.engine, file.c_str(), 0, &audio.effects, nullptr, proto.get());
    if (r != MA_SUCCESS) ma_resource_manager_unregister_data(rm, file.c_str());
  }
  if (r != MA_SUCCESS) {
    std::fprintf(stderr, "bank %s %d %s\n", std::string(name).c_str(), static_cast<int>(r),
                 ma_result_description(r));
    audio.bankData.erase(it);
    return false;
  }
  audio.prototypes.emplace(std::string(name), std::move(proto));
  return true;
}

// The largest file the bank's own limits allow: its header, every entry's two lengths and
// longest name, and the whole data allowance.
constexpr uint64_t cBankFileMaxBytes = 12 + uint64_t{cBankMaxEntries} * (8 + cBankMaxNameLength) + cBankMaxTotalData;

void LoadSoundBank(AudioModule& audio, const std::string_view* bytes) {
  BankReader reader;
  // Read whole, as a regular file within the bank's bound: a FIFO or a device in its place
  // would otherwise hold start-up for ever.
  std::string file;
  plat::FileFailure why;
  bool opened = bytes != nullptr;
  if (bytes) {
    reader.memory = reinterpret_cast<const uint8_t*>(bytes->data());
    reader.size = bytes->size();
  } else if (plat::ReadWholeFile("assets/room.bank", &file, cBankFileMaxBytes, &why)) {
    reader.memory = reinterpret_cast<const uint8_t*>(file.data());
    reader.size = file.size();
    opened = true;
  }
  BankFault fault = BankFault::ShortRead;
  if (opened) {
    fault = ReadSoundBank(reader, [&audio](std::string_view name, std::vector<uint8_t>&& data) {
      return TakeBankEntry(audio, name, std::move(data));
    });
  }
  if (!opened && !why.missing) LogLinef("audio: could not read assets/room.bank: %s", why.reason.c_str());
  else if (fault != BankFault::None) AudioLog("invalid sound bank");
  if (audio.prototypes.empty()) AudioLog("no sounds found in assets/sfx");
}

void ReleaseSlotSound(ma_sound* sound, VoiceNode* node, bool* hasNode, bool* inUse) {
  ma_sound_uninit(sound);
  if (*hasNode) ReleaseVoiceNode(node);
  *hasNode = false;
  *inUse = false;
}

}  // namespace

const std::array<const char*, cMusicTrackCount> cMusicTracks = {
    "dread_drone_room", "hall_light", "sugar", "ruth", "garden"};

AudioModule* Audio() { return gAudio; }

void AudioLog(const char* text) { LogLinef("audio: %s", text); }

float DrawUniform(uint32_t& x) {
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return static_cast<float>(x >> 8) * (1.0f / 16777216.0f);
}

float AudioRandom() { return gAudio ? DrawUniform(gAudio->random) : 0.0f; }

bool InitAudio() { return StartAudio({}); }

bool StartAudio(const AudioStartOptions& options) {
  if (gAudio) return true;
  auto audio = std::make_unique<AudioModule>();

  // 1. The engine; without a device the game runs silent for the whole run.
  const bool engineUp = options.openDevice ? OpenDeviceEngine(*audio)
                                           : OpenDevicelessEngine(*audio, options.sampleRate);
  if (!engineUp) {
    AudioLog("no audio device; running silent");
    return false;
  }
  ma_engine& engine = audio->engine;
  ma_node_graph* graph = ma_engine_get_node_graph(&engine);
  ma_node* endpoint = ma_engine_get_endpoint(&engine);
  const uint32_t channels = ma_engine_get_channels(&engine);

  // 2–3. The effects group and its low-pass; without the low-pass the group feeds the endpoint.
  ma_sound_group_init(&engine, MA_SOUND_FLAG_NO_SPATIALIZATION, nullptr, &audio->effects);
  // 4. The rate, before anything is sized from it.
  audio->sampleRate = ma_engine_get_sample_rate(&engine);
  ma_lpf_node_config lc = ma_lpf_node_config_init(channels, audio->sampleRate, 5500.0, 2);
  if (ma_lpf_node_init(graph, &lc, nullptr, &audio->effectsLowPass) == MA_SUCCESS) {
    ma_node_attach_output_bus(&audio->effectsLowPass, 0, endpoint, 0);
    ma_node_attach_output_bus(&audio->effects, 0, &audio->effectsLowPass, 0);
    audio->hasEffectsLowPass = true;
  }
  // 5. The reverb all positioned sounds send to.
  audio->hasReverb = CreateReverbNode(*audio);

  // 6. Audio is on from here, whatever the bank holds.
  ma_engine_set_volume(&engine, static_cast<float>(gVolumes.master) / 100.0f);
  gAudio = audio.release();

  // 7. The bank.
  LoadSoundBank(*gAudio, options.bankBytes);

  // 8. The music, through its own low-pass.
  ma_lpf_node_config mc = ma_lpf_node_config_init(channels, gAudio->sampleRate, 400.0, 4);
  if (ma_lpf_node_init(graph, &mc, nullptr, &gAudio->musicLowPass) == MA_SUCCESS) {
    ma_node_attach_output_bus(&gAudio->musicLowPass, 0, endpoint, 0);
    gAudio->hasMusicLowPass = true;
    StartNextMusic();
  }
  return true;
}

uint64_t RenderAudio(float* out, uint64_t frames) {
  if (!gAudio || gAudio->deviceOpened) return 0;
  ma_uint64 done = 0;
  ma_engine_read_pcm_frames(&gAudio->engine, out, frames, &done);
  return done;
}

bool IsAudioRunning() { return gAudio != nullptr; }

void ShutdownAudio() {
  if (!gAudio) return;
  AudioModule& a = *gAudio;
  // The device stops first, so its thread never mixes a sound that is being released.
  if (a.deviceOpened) ma_engine_stop(&a.engine);
  for (LoopSlot& s : a.loops)
    if (s.inUse) ReleaseSlotSound(&s.sound, &s.node, &s.hasNode, &s.inUse);
  for (Voice& v : a.voices)
    if (v.inUse) ReleaseSlotSound(&v.sound, &v.node, &v.hasNode, &v.inUse);
  for (auto& [name, proto] : a.prototypes)
    if (proto) ma_sound_uninit(proto.get());
  a.prototypes.clear();
  if (a.hasReverb) ma_node_uninit(&a.reverb, nullptr);
  a.hasReverb = false;
  ma_sound_group_uninit(&a.effects);
  if (a.hasEffectsLowPass) ma_lpf_node_uninit(&a.effectsLowPass, nullptr);
  if (a.music.loaded) ma_sound_uninit(&a.music.Track());
  a.music.loaded = false;
  if (a.hasMusicLowPass) ma_lpf_node_uninit(&a.musicLowPass, nullptr);
  ma_resource_manager* rm = ma_engine_get_resource_manager(&a.engine);
  for (const auto& [name, bytes] : a.bankData)
    ma_resource_manager_unregister_data(rm, ("bank_" + name + ".wav").c_str());
  ma_engine_uninit(&a.engine);
  if (a.hasContext) ma_context_uninit(&a.context);
  a.bankData.clear();
  delete gAudio;
  gAudio = nullptr;
}

void SetSoundMuted(bool muted) {
  if (!gAudio) return;
  gAudio->muted = muted;
  ma_sound_group_set_volume(&gAudio->effects, muted ? 0.0f : 1.0f);
}

void SetAudioVolumes(int32_t master, int32_t music) {
  gVolumes.master = std::clamp(master, 0, 100);
  gVolumes.music = std::clamp(music, 0, 100);
  if (!gAudio) return;
  ma_engine_set_volume(&gAudio->engine, static_cast<float>(gVolumes.master) / 100.0f);
  if (gAudio->music.loaded) ma_sound_set_volume(&gAudio->music.Track(), MusicVolume());
}

bool StartNextMusic() {
  if (!gAudio) return false;
  MusicState& m = gAudio->music;
  if (m.loaded) {
    ma_sound_uninit(&m.Track());
    m.loaded = false;
  }
  for (int attempt = 0; attempt < cMusicTrackCount && !m.loaded; ++attempt) {
    m.index = (m.index + 1) % cMusicTrackCount;
    const std::string path = std::string("music/") + cMusicTracks[m.index] + ".wav";
    const ma_uint32 flags =
        MA_SOUND_FLAG_STREAM | MA_SOUND_FLAG_NO_SPATIALIZATION | MA_SOUND_FLAG_NO_DEFAULT_ATTACHMENT;
    // The library's stream loader only sees a track whose chunks have been checked here: a
    // damaged chunk list makes its reader spin, and a missing file needs no loader at all.
    ma_sound& track = m.Track();
    if (IsPlainWavFile(path.c_str()) &&
        ma_sound_init_from_file(&gAudio->engine, path.c_str(), flags, nullptr, nullptr, &track) == MA_SUCCESS) {
      ma_node_attach_output_bus(&track, 0, &gAudio->musicLowPass, 0);
      ma_sound_set_volume(&track, MusicVolume());
      ma_sound_start(&track);
      m.loaded = true;
      m.logged &= ~(1u << m.index);
    } else if (!(m.logged & (1u << m.index))) {
      // Once until the track loads again: a rotation of very short tracks comes round every frame.
      m.logged |= 1u << m.index;
      AudioLog(("cannot load " + path).c_str());
    }
  }
  return m.loaded;
}
