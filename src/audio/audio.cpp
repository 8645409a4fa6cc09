// The audio layer as it stands while no engine runs: every request is a no-op and loops return
// no handle, exactly as when no audio device opens.
#include "audio/audio.h"

#include <algorithm>

namespace {
struct VolumeSettings {
  int32_t master = 100;
  int32_t music = 80;
};
VolumeSettings gVolumes;
}  // namespace

bool InitAudio() { return false; }
void ShutdownAudio() {}
bool IsAudioRunning() { return false; }
void SetSoundMuted(bool) {}
void SetAudioVolumes(int32_t master, int32_t music) {
  gVolumes.master = std::clamp(master, 0, 100);
  gVolumes.music = std::clamp(music, 0, 100);
}
void PlaySound(const char*, float, float) {}
void PlaySoundAt(const char*, Vec3, float, float, float) {}
LoopHandle StartLoop(const char*, float, float) { return cNoLoop; }
LoopHandle StartLoopAt(const char*, Vec3, float, float, float, float) { return cNoLoop; }
void SetLoopVolume(LoopHandle, float, float) {}
void StopLoop(LoopHandle, float) {}
void QueueDelayedSound(const char*, float, float, float) {}
void UpdateAudio(float) {}
void SetOcclusionQuery(OcclusionQueryFn) {}
void SetListener(const Vec3*, const Vec3*) {}
void SetupDoorSound(int32_t, float, float, float, float, bool) {}
void UpdateDoorSound(int32_t, float, float) {}
void PlayDoorStrike(int32_t, float, bool, bool) {}
void UpdatePhoneSequenceSounds(float, float) {}
void PlayDoorLocked(const Vec3*, bool, bool) {}
void PlayFootstep(float, bool, int32_t) {}
void PlayLanding(float) {}
void PlayLandingOn(float, int32_t) {}
void PlayImpact(int32_t, const Vec3*, float, float) {}
void StartHouseAmbience() {}
void UpdateOutdoorAmbience(float, float, bool, Vec3) {}
