/*
 * Replaces the creature and audio functions with versions that write their arguments as text lines
 * into one shared log, and supplies the settings object that GetSettings returns. Most logged
 * calls do nothing else; the few that keep state set an active flag and a body position, which
 * later queries read back. Skin data travels the other way: a test stores it per part and the
 * skinning call unpacks it. Some functions leave no line, so their absence from the log proves
 * nothing. State is global to the process, so Reset has to run between tests that must not see
 * each other's calls.
 */
#include "recording_standin.h"

#include <cstdarg>

#include <cstdio>
#include <map>

#include "audio/audio.h"
#include "creature/creature.h"

namespace standin {
namespace {
// Lines stay in call order, so a test can check sequence as well as content.
std::vector<std::string> gCalls;
Settings gSettings;
bool gActive = false;
// Written only by placement and reset; lean, lunge and update calls leave it alone, so the body
// stays where it was last placed.
Vec3 gBody;
// Part number to a pair of flat float lists, positions first and normals second, three floats per
// vector.
std::map<int, std::pair<std::vector<float>, std::vector<float>>> gSkins;
// Has static lifetime because GetCreatureMeshParts returns a reference to it.
const std::vector<CreatureMeshPart> gNoParts;

// The attribute lets the compiler check each format string (argument 1) against the values that
// start at argument 2, so a mismatched specifier is reported at build time.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  // Bounded by the buffer: a longer line is cut to 511 characters plus the terminator instead of
  // overflowing.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  gCalls.emplace_back(line);
}
}  // namespace

// Hands out the live log, not a copy. A test can clear it midway to look only at later calls while
// keeping settings, skins and placement, which Reset would also wipe.
std::vector<std::string>& Calls() { return gCalls; }
// Returns copies, which stay valid after later calls or a Reset. The match is on plain text, so
// "PlaySound" also picks up "PlaySoundAt" lines; a trailing space in the prefix, "PlaySound ",
// separates them. An empty prefix matches every line.
std::vector<std::string> CallsStartingWith(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& c : gCalls)
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  return out;
}
// Assigns into the existing objects, so references obtained earlier from Calls or MutableSettings
// stay valid and show the emptied log and default settings.
void Reset() {
  gCalls.clear();
  gSettings = Settings{};
  gActive = false;
  gBody = Vec3{};
  gSkins.clear();
}
// Setting the same part again replaces both of its lists. The two lengths are not checked against
// each other.
void SetSkin(int part, std::vector<float> positions, std::vector<float> normals) {
  gSkins[part] = {std::move(positions), std::move(normals)};
}
// This is the same object GetSettings exposes, so a change shows at once through any reference
// already held.
Settings& MutableSettings() { return gSettings; }

}  // namespace standin

using standin::Log;

// ---- Creature ---------------------------------------------------------------------------------
bool LoadCreatureSkin(const std::string& path) {
  Log("LoadCreatureSkin %s", path.c_str());
  return false;
}
const std::vector<CreatureMeshPart>& GetCreatureMeshParts() { return standin::gNoParts; }
void BuildCreatureProxyMesh(bool, std::vector<Vec3>& positions, std::vector<uint32_t>* indices) {
  positions.clear();
  // The index list is optional; null means the caller wants positions only.
  if (indices) indices->clear();
}
void SkinCreaturePart(int32_t part, std::vector<Vec3>& positions, std::vector<Vec3>& normals) {
  Log("SkinCreaturePart %d", part);
  // Clearing comes before the lookup so that a part without a skin yields empty lists, not the
  // caller's previous contents.
  positions.clear();
  normals.clear();
  auto it = standin::gSkins.find(part);
  if (it == standin::gSkins.end()) return;
  const std::vector<float>& p = it->second.first;
  const std::vector<float>& n = it->second.second;
  // The i + 2 bound drops an incomplete last triple: 7 floats give two vectors, from 0 and 3, and
  // the float at 6 is ignored.
  for (size_t i = 0; i + 2 < p.size(); i += 3) positions.push_back({p[i], p[i + 1], p[i + 2]});
  for (size_t i = 0; i + 2 < n.size(); i += 3) normals.push_back({n[i], n[i + 1], n[i + 2]});
}
bool IsCreatureActive() { return standin::gActive; }
// Only the flag changes; the last body position can still be read afterwards.
void DeactivateCreature() {
  Log("DeactivateCreature");
  standin::gActive = false;
}
// The walk field is 1 only when the callback is IsWalkable itself, so a test can tell that
// function from any other, or from null. The callback is never run, and p is stored exactly as
// given, with no snapping to walkable ground.
void PlaceCreature(Vec3 p, Vec3 up, Vec3 fwd, WalkableFn walkable, float w, float d) {
  Log("PlaceCreature %.4f %.4f %.4f up %.1f %.1f %.1f fwd %.1f %.1f %.1f walk %d grid %.2f %.2f", p.x,
      p.y, p.z, up.x, up.y, up.z, fwd.x, fwd.y, fwd.z, walkable == IsWalkable ? 1 : 0, w, d);
  standin::gBody = p;
  standin::gActive = true;
}
void StartCreatureLean(Vec3 p, Vec3 d) {
  Log("StartCreatureLean %.4f %.4f %.4f dir %.1f %.1f %.1f", p.x, p.y, p.z, d.x, d.y, d.z);
}
void StartCreatureLunge() { Log("StartCreatureLunge"); }
void SetCreatureApproach(float s) { Log("SetCreatureApproach %.3f", s); }
void SetCreatureMotion(float speed, float reach) { Log("SetCreatureMotion %.3f %.3f", speed, reach); }
Vec3& GetCreatureBodyPosition(Vec3& out) {
  out = standin::gBody;
  return out;
}
void SetCreatureAction(int32_t a) { Log("SetCreatureAction %d", a); }
void SetCreatureEngaged(bool e) { Log("SetCreatureEngaged %d", e ? 1 : 0); }
void SetCreaturePosture(bool lean, bool reduced) { Log("SetCreaturePosture %d %d", lean ? 1 : 0, reduced ? 1 : 0); }
void SetCreatureSpeech(float, bool, bool, bool, float) {}
void StartCreatureImpulse(float s) { Log("StartCreatureImpulse %.3f", s); }
// Records the time step and the vector but moves nothing, and neither callback is invoked or
// logged.
void UpdateCreature(float dt, Vec3 t, SceneRayCastFn, CrawlSoundFn) {
  Log("UpdateCreature %.4f %.3f %.3f %.3f", dt, t.x, t.y, t.z);
}

// ---- Audio ------------------------------------------------------------------------------------
bool InitAudio() {
  Log("InitAudio");
  return false;
}
void ShutdownAudio() {}
bool IsAudioRunning() { return false; }
void SetSoundMuted(bool) {}
void SetAudioVolumes(int32_t, int32_t) {}
void PlaySound(const char* name, float v, float p) { Log("PlaySound %s %.3f %.3f", name, v, p); }
void PlaySoundAt(const char* name, Vec3 at, float v, float p, float minDistance) {
  Log("PlaySoundAt %s %.3f %.3f %.3f %.4f %.4f %.1f", name, at.x, at.y, at.z, v, p, minDistance);
}
// Returns -1 whatever the name; the unnamed last argument is not in the log.
LoopHandle StartLoop(const char* name, float v, float) {
  Log("StartLoop %s %.3f", name, v);
  return -1;
}
LoopHandle StartLoopAt(const char* name, Vec3 at, float v, float, float, float) {
  Log("StartLoopAt %s %.3f %.3f %.3f %.3f", name, at.x, at.y, at.z, v);
  return -1;
}
void SetLoopVolume(LoopHandle, float, float) {}
// The handle is printed as passed, so stopping a loop started here shows -1.
void StopLoop(LoopHandle h, float fade) { Log("StopLoop %d %.3f", h, fade); }
void QueueDelayedSound(const char* name, float delay, float v, float p) {
  Log("QueueDelayedSound %s %.3f %.3f %.3f", name, delay, v, p);
}
void UpdateAudio(float) {}
// Records that a query was set, not which one.
void SetOcclusionQuery(OcclusionQueryFn) { Log("SetOcclusionQuery"); }
void SetListener(const Vec3*, const Vec3*) {}
void SetupDoorSound(int32_t door, float hx, float hz, float closed, float open, bool front) {
  Log("SetupDoorSound %d %.3f %.3f %.3f %.3f %d", door, hx, hz, closed, open, front ? 1 : 0);
}
void UpdateDoorSound(int32_t, float, float) {}
void PlayDoorStrike(int32_t variant, float strength, bool reduced, bool alternate) {
  Log("PlayDoorStrike %d %.3f %d %d", variant, strength, reduced ? 1 : 0, alternate ? 1 : 0);
}
void UpdatePhoneSequenceSounds(float from, float to) { Log("UpdatePhoneSequenceSounds %.4f %.4f", from, to); }
// The position is read through the pointer for the log line, so it must not be null.
void PlayDoorLocked(const Vec3* at, bool settle, bool quiet) {
  Log("PlayDoorLocked %.3f %.3f %.3f %d %d", at->x, at->y, at->z, settle ? 1 : 0, quiet ? 1 : 0);
}
void PlayFootstep(float, bool, int32_t) {}
void PlayLanding(float speed) { Log("PlayLanding %.3f", speed); }
void PlayLandingOn(float speed, int32_t surface) { Log("PlayLandingOn %.3f %d", speed, surface); }
void PlayImpact(int32_t prop, const Vec3* at, float mass, float speed) {
  Log("PlayImpact %d %.3f %.3f %.3f %.3f %.3f", prop, at->x, at->y, at->z, mass, speed);
}
void StartHouseAmbience() { Log("StartHouseAmbience"); }
void UpdateOutdoorAmbience(float, float, bool, Vec3) {}

// ---- Settings (the menus themselves are not stood in for) -----------------------------------
const Settings& GetSettings() { return standin::gSettings; }
