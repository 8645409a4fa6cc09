// Audio: the sound bank, one-shot voices and fading loops addressed by handles, positional sound
// with occlusion and reverb, the door, footstep, landing, impact and telephone sounds, the indoor
// and outdoor ambience and the music rotation. Built on miniaudio's high-level engine.
//
// Every function runs on the main thread and does nothing (or returns its failure value) while
// audio is off: before InitAudio, when no audio device opened, and after ShutdownAudio.
// Positions are world metres with y up; volumes are linear gains, pitch a playback-rate factor.
#pragma once

#include <cstdint>

#include "world/world.h"

struct ma_sound;

/// A running loop: generation * 256 + slot index; -1 is none. A stale handle is ignored.
using LoopHandle = int32_t;
/// No loop.
inline constexpr LoopHandle cNoLoop = -1;

/// Counts the occluders between listener and source (0 clear, 1 partly, 2+ fully occluded).
/// Called on the main thread when a positioned sound starts and at most every 0.1 s after.
using OcclusionQueryFn = int32_t (*)(Vec3 listener, Vec3 source, ma_sound* sound, float dt);

/// Footstep and landing surfaces; any other value counts as wood.
enum class Surface : int32_t { Wood = 0, Carpet = 1, Tile = 2 };

// ============================================================================================
// [SECTION] Start-up, shutdown, mute and volumes
// ============================================================================================

/// Opens the default device, builds the node graph, loads "assets/room.bank" and starts the
/// music. False when no device opened ("audio: no audio device; running silent" is logged and
/// every call stays a no-op). Once, from the device-ready initialisation.
bool InitAudio();
/// Releases every voice, loop, sound, node and the engine; audio is off afterwards. Safe when
/// audio never started. Called by the shell after the main loop, before the physics world goes.
void ShutdownAudio();
/// True while the engine runs.
bool IsAudioRunning();
/// Silences the sound effects (not the music) while a menu is up, and holds the delayed queue
/// until unmuted; once a frame.
void SetSoundMuted(bool muted);
/// The settings' "Volume" and "Music" (0..100, clamped): engine volume master / 100 and music
/// volume music / 100 (80 by default). Kept while audio is off and applied when it starts.
void SetAudioVolumes(int32_t master, int32_t music);

// ============================================================================================
// [SECTION] Voices, loops and the delayed queue
// ============================================================================================

/// Plays a one-shot sound of the bank, not positioned; dropped when all 48 voices are busy.
void PlaySound(const char* name, float volume, float pitch);
/// Plays a positioned one-shot with occlusion (minDistance in m); dropped when all voices are busy.
void PlaySoundAt(const char* name, Vec3 position, float volume, float pitch, float minDistance);
/// Starts an unpositioned loop with a fade-in (s); cNoLoop when it cannot start.
LoopHandle StartLoop(const char* name, float volume, float fadeIn);
/// Starts a positioned loop (distances in m, fade-in in s); cNoLoop when it cannot start.
LoopHandle StartLoopAt(const char* name, Vec3 position, float volume, float minDistance,
                       float rolloff, float fadeIn);
/// Fades a loop to `volume` over `seconds` (at once when 0); a stopping loop ignores it.
void SetLoopVolume(LoopHandle handle, float volume, float seconds);
/// Fades a loop out over `seconds` and releases it; a stale or -1 handle is ignored.
void StopLoop(LoopHandle handle, float seconds);
/// Queues an unpositioned one-shot that UpdateAudio starts once `delay` seconds have passed
/// unmuted; StartHouseAmbience empties the queue.
void QueueDelayedSound(const char* name, float delay, float volume, float pitch);
/// The per-frame update (dt in s): music rotation, the audio clock, loop fades, voice filters,
/// finished voices and due delayed sounds. Once a frame, after the door emitters, the listener,
/// the mute switch and the outdoor ambience.
void UpdateAudio(float dt);

// ============================================================================================
// [SECTION] Occlusion, listener and house sounds
// ============================================================================================

/// Registers the occluder count (the house's CountOccluders); without one only distance colours
/// positioned sounds. Once, right after InitAudio.
void SetOcclusionQuery(OcclusionQueryFn query);
/// The listener at the eye, facing the view direction; once a frame.
void SetListener(const Vec3* position, const Vec3* forward);
/// Sets up the emitter of door 0..7 (hinge in m, angles in rad); other indices are ignored.
void SetupDoorSound(int32_t index, float hingeX, float hingeZ, float closedAngle,
                    float openLimitAngle, bool frontDoor);
/// Drives a door's creak loop and its latch, shut and limit sounds (angle rad, speed rad/s);
/// once a frame per door, before SetListener.
void UpdateDoorSound(int32_t index, float angle, float angularSpeed);
/// A strike of the visitor on the door (variant 0..2), not positioned.
void PlayDoorStrike(int32_t variant, float strength, bool reduced, bool alternate);
/// The telephone sequence of the true ending: fires each mark crossed between the two times (s).
void UpdatePhoneSequenceSounds(float previousTime, float time);
/// The locked door's rattle at `position`, with the settle sound when asked; quieter when `quiet`.
void PlayDoorLocked(const Vec3* position, bool settle, bool quiet);
/// Footsteps: adds the distance walked (m) and plays a step at each stride.
void PlayFootstep(float distance, bool fast, int32_t surface);
/// The landing sound on the last footstep surface, by landing speed (m/s).
void PlayLanding(float speed);
/// The landing sound on `surface`, which becomes the footstep surface.
void PlayLandingOn(float speed, int32_t surface);
/// A prop impact (body identifier, point, mass kg, speed m/s) with a 0.09 s cooldown per body.
void PlayImpact(int32_t body, const Vec3* point, float mass, float speed);
/// Fades out every loop, forgets the door creak loops, drops the delayed sounds held over from
/// an earlier game and starts the indoor ambience; when a game is started or continued.
void StartHouseAmbience();

// ============================================================================================
// [SECTION] Outdoor ambience
// ============================================================================================

/// The day and night beds cross-faded by the in-game hour, with distant dogs and cars; once a
/// frame before UpdateAudio. `nearFrontDoor`: within 2.5 m of the front-door point on x and z.
void UpdateOutdoorAmbience(float dt, float hour, bool nearFrontDoor, Vec3 listener);
