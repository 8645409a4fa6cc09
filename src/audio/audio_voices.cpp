// Requests by name: the allowed-name filter, the 48 one-shot voices, the 40 loop slots with their
// handles and fades, the delayed queue, and the per-frame update that advances them all.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstring>

#include "audio/audio_internal.h"

namespace {

// Only these names and prefixes reach the bank; every other request is silent by design.
constexpr std::array<std::string_view, 15> cAllowedNames = {
    "drag_far", "china_spoon", "china_set", "out_shuffle_1", "out_breath_slot",
    "knuckle", "crawl_hook", "crawl_palm", "ring_reply", "receiver_lift",
    "home_unlock", "out_stand", "parked_knock", "talk_blip", "hall_phone"};
// A prefix match admits any ending, so "door_" lets through every name that starts with it;
// whether the bank holds such a sound is only found out in CopySoundPrototype.
constexpr std::array<std::string_view, 5> cAllowedPrefixes = {"impact_", "step_tile_", "door_",
                                                               "out_knock", "out_slot"};

// Keeps at most 31 characters; strncpy writes no terminator when the source fills the space, hence
// the explicit zero.
void SetName(char (&out)[32], const char* name) {
  std::strncpy(out, name, sizeof out - 1);
  out[sizeof out - 1] = '\0';
}

// The library's z axis runs opposite to the game's. UpdateVoiceFilter flips the sign back when it
// reads the position, so the two must change together.
void PositionSound(ma_sound* sound, Vec3 p) { ma_sound_set_position(sound, p.x, p.y, -p.z); }

// The sound goes first because its output may still be attached to the node. Clearing `inUse`
// hands the slot back to the searches in StartVoice and StartLoopSlot.
template <typename Record>
void ReleaseRecord(Record& r) {
  ma_sound_uninit(&r.sound);
  if (r.hasNode) ReleaseVoiceNode(&r.node);
  r.hasNode = false;
  r.inUse = false;
}

// A positioned record gets its node and its first filter values before it is heard, so it starts
// already occluded instead of fading in from the clear sound.
template <typename Record>
void StartPositioned(Record& r) {
  r.hasNode = SetupVoiceNode(&r.node, &r.sound);
  // A step of 1 s with a fresh occlusion state forces the query at once and makes the smoothing
  // factor min(5 * 1, 1) = 1, so `smoothed` lands on its target. With one obstruction that is 0.7,
  // giving a dry gain of 1 - 0.55 * 0.7 = 0.615.
  UpdateVoiceFilter(&r.node, r.hasNode, &r.occlusion, &r.sound, 1.0f);
  if (r.hasNode) SnapVoiceNode(&r.node);
}

}  // namespace

bool IsAllowedSoundName(std::string_view name) {
  for (std::string_view n : cAllowedNames)
    if (name == n) return true;
  // substr stops at the end of a short name, so a name shorter than the prefix simply compares
  // unequal.
  for (std::string_view p : cAllowedPrefixes)
    if (name.substr(0, p.size()) == p) return true;
  return false;
}

int FormatSoundName(char (&buffer)[32], const char* pattern, ...) {
  va_list args;
  va_start(args, pattern);
  const int n = std::vsnprintf(buffer, sizeof buffer, pattern, args);
  va_end(args);
  // vsnprintf returns the length it wanted without the terminator, so 31 is the longest that fits.
  // A cut name is emptied rather than left to be looked up as another sound.
  if (n < 0 || n >= static_cast<int>(sizeof buffer)) {
    buffer[0] = '\0';
    return -1;
  }
  return n;
}

bool CopySoundPrototype(ma_sound* sound, const char* name, bool positional) {
  AudioModule* a = Audio();
  if (!a || !name || !IsAllowedSoundName(name)) return false;
  auto it = a->prototypes.find(std::string_view(name));
  if (it == a->prototypes.end()) {
    AudioLog((std::string("missing sound ") + name).c_str());
    // The null entry remembers the miss: later requests stop at the null check below and the log
    // gets one line per name.
    a->prototypes.emplace(name, nullptr);
    return false;
  }
  if (!it->second) return false;
  const ma_uint32 flags = positional ? 0 : MA_SOUND_FLAG_NO_SPATIALIZATION;
  if (ma_sound_init_copy(&a->engine, it->second.get(), flags, &a->effects, sound) != MA_SUCCESS)
    return false;
  ma_sound_set_attenuation_model(sound, ma_attenuation_model_inverse);
  ma_sound_set_max_distance(sound, 30.0f);
  // Without this, motion between source and listener could bend the pitch.
  ma_sound_set_doppler_factor(sound, 0.0f);
  return true;
}

void StartVoice(const char* name, bool positional, Vec3 position, float volume, float pitch,
                float minDistance) {
  AudioModule* a = Audio();
  if (!a) return;
  Voice* v = nullptr;
  for (Voice& candidate : a->voices)
    if (!candidate.inUse) {
      v = &candidate;
      break;
    }
  // With every voice busy the request is dropped; no playing voice is cut short. A failed copy
  // leaves `inUse` false, so the slot stays free.
  if (!v || !CopySoundPrototype(&v->sound, name, positional)) return;
  v->hasNode = false;
  v->occlusion = {};
  SetName(v->name, name);
  if (positional) {
    PositionSound(&v->sound, position);
    ma_sound_set_min_distance(&v->sound, minDistance);
    StartPositioned(*v);
  }
  ma_sound_set_volume(&v->sound, volume);
  if (pitch > 0.0f) ma_sound_set_pitch(&v->sound, pitch);
  v->inUse = true;
  ma_sound_start(&v->sound);
}

LoopHandle StartLoopSlot(const char* name, bool positional, Vec3 position, float volume,
                         float minDistance, float rolloff, float fadeIn) {
  AudioModule* a = Audio();
  if (!a) return cNoLoop;
  int index = -1;
  for (int i = 0; i < cLoopSlotCount; ++i)
    if (!a->loops[i].inUse) {
      index = i;
      break;
    }
  if (index < 0) {
    AudioLog("loop slots full");
    return cNoLoop;
  }
  LoopSlot& s = a->loops[index];
  if (!CopySoundPrototype(&s.sound, name, positional)) return cNoLoop;
  ma_sound_set_looping(&s.sound, MA_TRUE);
  s.hasNode = false;
  s.occlusion = {};
  SetName(s.name, name);
  if (positional) {
    PositionSound(&s.sound, position);
    ma_sound_set_min_distance(&s.sound, minDistance);
    ma_sound_set_rolloff(&s.sound, rolloff);
    StartPositioned(s);
  }
  // Loops start at a random point so two of the same never play in step; the telephone's ring
  // must start with its first ring.
  ma_uint64 length = 0;
  if (std::strcmp(name, "hall_phone") != 0 &&
      ma_sound_get_length_in_pcm_frames(&s.sound, &length) == MA_SUCCESS && length > 0) {
    const float u = AudioRandom();
    // The product can round up to `length` itself in float; the remainder wraps that to frame 0.
    ma_sound_seek_to_pcm_frame(&s.sound, static_cast<ma_uint64>(u * static_cast<float>(length)) % length);
  }
  s.inUse = true;
  s.stopping = false;
  s.target = volume;
  if (fadeIn > 0.0f) {
    s.volume = 0.0f;
    // Volume 0.6 with a 2 s fade-in gives 0.3 per second, which UpdateAudio applies frame by
    // frame.
    s.fadeRate = volume / fadeIn;
  } else {
    s.volume = volume;
    s.fadeRate = 0.0f;
  }
  ma_sound_set_volume(&s.sound, s.volume);
  // A new generation for each start makes handles to the slot's earlier loops fail in LoopSlotOf.
  s.generation = (s.generation + 1) % 65536;
  ma_sound_start(&s.sound);
  // The slot sits in the low byte and the generation above it: generation 1 in slot 3 gives 259.
  // The largest value fits in 24 bits, so a valid handle is never negative.
  return static_cast<LoopHandle>(s.generation * 256 + static_cast<uint32_t>(index));
}

LoopSlot* LoopSlotOf(LoopHandle handle) {
  AudioModule* a = Audio();
  if (!a || handle < 0) return nullptr;
  const int index = handle & 0xFF;
  // The low byte can hold up to 255, beyond the slot array.
  if (index >= cLoopSlotCount) return nullptr;
  LoopSlot& s = a->loops[index];
  if (!s.inUse || static_cast<LoopHandle>(s.generation * 256 + static_cast<uint32_t>(index)) != handle)
    return nullptr;
  return &s;
}

void PlaySound(const char* name, float volume, float pitch) {
  StartVoice(name, false, Vec3{}, volume, pitch, 1.0f);
}

void PlaySoundAt(const char* name, Vec3 position, float volume, float pitch, float minDistance) {
  StartVoice(name, true, position, volume, pitch, minDistance);
}

LoopHandle StartLoop(const char* name, float volume, float fadeIn) {
  return StartLoopSlot(name, false, Vec3{}, volume, 1.0f, 1.0f, fadeIn);
}

LoopHandle StartLoopAt(const char* name, Vec3 position, float volume, float minDistance,
                       float rolloff, float fadeIn) {
  return StartLoopSlot(name, true, position, volume, minDistance, rolloff, fadeIn);
}

void SetLoopVolume(LoopHandle handle, float volume, float seconds) {
  LoopSlot* s = LoopSlotOf(handle);
  // A loop that is fading out can't be revived; its volume only goes down until release.
  if (!s || s->stopping) return;
  s->target = volume;
  if (seconds > 0.0f) {
    s->fadeRate = std::fabs(volume - s->volume) / seconds;
  } else {
    s->volume = volume;
    s->fadeRate = 0.0f;
    ma_sound_set_volume(&s->sound, volume);
  }
}

// Only starts the fade; UpdateAudio releases the slot once the volume reaches zero, and the handle
// stays valid until then. Without a fade time the huge rate gets there on the next update with a
// positive `dt`.
void StopLoop(LoopHandle handle, float seconds) {
  LoopSlot* s = LoopSlotOf(handle);
  if (!s) return;
  s->stopping = true;
  s->target = 0.0f;
  s->fadeRate = seconds > 0.0f ? s->volume / seconds : 1e9f;
}

void QueueDelayedSound(const char* name, float delay, float volume, float pitch) {
  if (AudioModule* a = Audio(); a && name) a->delayed.push_back({name, delay, volume, pitch});
}

void UpdateAudio(float dt) {
  AudioModule* a = Audio();
  // Off means no module, so no track can be left behind to restart.
  if (!a) return;
  if (a->music.loaded && ma_sound_at_end(&a->music.Track())) StartNextMusic();

  a->clock += dt;

  for (LoopSlot& s : a->loops) {
    if (!s.inUse) continue;
    UpdateVoiceFilter(&s.node, s.hasNode, &s.occlusion, &s.sound, dt);
    if (s.volume != s.target) {
      const float step = dt * s.fadeRate;
      // The clamp to the target prevents overshoot, so the comparison above becomes exactly equal
      // and the fade ends.
      s.volume = s.volume < s.target ? std::min(s.volume + step, s.target)
                                     : std::max(s.volume - step, s.target);
      ma_sound_set_volume(&s.sound, s.volume);
    }
    if (s.stopping && s.volume <= 0.0f) ReleaseRecord(s);
  }
  for (Voice& v : a->voices)
    if (v.inUse) UpdateVoiceFilter(&v.node, v.hasNode, &v.occlusion, &v.sound, dt);
  // Finished voices are released before the delayed queue runs, so a sound falling due this frame
  // can take their slots.
  for (Voice& v : a->voices)
    if (v.inUse && ma_sound_at_end(&v.sound)) ReleaseRecord(v);

  // A menu mutes the effects while the frame time runs on: a sound falling due then would be
  // played into silence and lost, so the queue waits, uncounted, until play resumes.
  // PlaySound never touches the queue, so entries can be played while walking it.
  for (size_t i = 0; !a->muted && i < a->delayed.size();) {
    DelayedSound& d = a->delayed[i];
    d.delay -= dt;
    if (d.delay <= 0.0f) {
      // Moved out first, because the erase invalidates `d`. The next entry then slides into index
      // `i`, which is why only the other branch advances it.
      const DelayedSound due = std::move(d);
      a->delayed.erase(a->delayed.begin() + static_cast<std::ptrdiff_t>(i));
      PlaySound(due.name.c_str(), due.volume, due.pitch);
    } else {
      ++i;
    }
  }
}
