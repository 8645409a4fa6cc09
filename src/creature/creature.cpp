// Until the figure itself lands: the game runs as it does without the skin file. Nothing is
// loaded or drawn; placing and deactivating only keep the active flag.
#include "creature/creature.h"

namespace creature {
// Holds the subsystem's shared data and gives its operations inert bodies. Loading reports
// failure, the builders return empty results, and the rotation helpers return their input or the
// identity. Only the active flag links calls: PlaceCreature sets it, DeactivateCreature clears it
// and IsCreatureActive reads it, while UpdateCreature changes nothing.
std::vector<CreatureBone> bones;
std::vector<CreatureMeshPart> meshParts;
int32_t tubePartIndex = -1;
CreatureState state;
std::vector<LimbChain> limbChains;
std::vector<Vec3> chasePath;
std::mt19937 creatureRng(7);
// Keeps the top 24 of 32 random bits, which a float holds exactly, and scales by 2^-24. The
// largest result is 16777215/16777216, so rounding can never produce 1.
float Uniform() { return static_cast<float>(creatureRng() >> 8) * (1.0f / 16777216.0f); }
}  // namespace creature

using namespace creature;

bool LoadCreatureSkin(const std::string&) { return false; }
bool LoadCreatureSkinFromBytes(const uint8_t*, size_t) { return false; }
const std::vector<CreatureMeshPart>& GetCreatureMeshParts() { return meshParts; }
void BuildEyeTexture(CreatureMeshPart&) {}
std::vector<uint8_t> BuildLimbTexture() { return {}; }
CreatureMeshPart BuildTubePart() { return {}; }
Vec3 LimbSurfacePoint(const CreatureBone&, LimbKind, float, float) { return {}; }

void PlaceCreature(Vec3, Vec3, Vec3, WalkableFn, float, float) { state.active = true; }
void StartCreatureLean(Vec3, Vec3) {}
void FindLimbChain(const char*, const char*, const char*, float, Vec3, Vec3, int32_t, bool) {}
void SetCreatureSpeech(float, bool, bool, bool, float) {}
void SetCreaturePosture(bool, bool) {}
void SetCreatureEngaged(bool) {}
void SetCreatureAction(int32_t) {}
void StartCreatureImpulse(float) {}
void SetCreatureApproach(float) {}
void SetCreatureMotion(float, float) {}
void StartCreatureLunge() {}
// The returned reference is the caller's own `out`, not the state, so writing through it does not
// move the body.
Vec3& GetCreatureBodyPosition(Vec3& out) {
  out = state.bodyPoint;
  return out;
}
bool IsCreatureActive() { return state.active; }
void DeactivateCreature() { state.active = false; }
void UpdateCreature(float, Vec3, SceneRayCastFn, CrawlSoundFn) {}

// Both lists are emptied, so a reused buffer keeps no vertices from an earlier call.
void SkinCreaturePart(int32_t, std::vector<Vec3>& positions, std::vector<Vec3>& normals) {
  positions.clear();
  normals.clear();
}
void BuildCreatureProxyMesh(bool, std::vector<Vec3>& positions, std::vector<uint32_t>* indices) {
  positions.clear();
  if (indices) indices->clear();
}

void SolveCreaturePose(float, Vec3) {}
void UpdateBoneWorld(int32_t) {}
void RotateFrame(float out[9], Quat, const float in[9]) {
  for (int i = 0; i < 9; ++i) out[i] = in[i];
}
// Gives the identity and leaves both vectors as they were, without normalising them.
void RotationToward(Quat& out, Vec3&, Vec3&, float) { out = Quat{}; }
Vec3 RotateVector(Quat, Vec3 v) { return v; }
void RotateBodyAxes(Quat) {}
void SolveLimbChain(const LimbChain&, Vec3, Vec3) {}
void SearchChasePath(Vec3) { chasePath.clear(); }
void WriteCrawlDump() {}
