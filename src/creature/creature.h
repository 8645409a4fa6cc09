// Creature: the visitor's tall figure. Its skinned model and skeleton from assets/tall_man.skn,
// the generated limb tubes and textures, the limb chains, the stationary lean at the door, the
// crawl with its walk-grid chase, the pose solver with two-bone IK, limb stepping, crawl sounds,
// the CPU skinning and the lighting proxy.
//
// Headless: no window, GPU or physics. Everything runs on the main thread; the state is plain
// module-level data without locks. The frame director steers the figure only through the
// operations of the "Control" section; the other sections are shared by the subsystem's own
// files and its tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "world/world.h"

// ============================================================================================
// [SECTION] Callbacks the house supplies
// ============================================================================================

/// True where the figure may stand at floor level (the house passes IsWalkable).
using WalkableFn = bool (*)(float x, float z);
/// Fills `out` for a ray with a unit direction (the house passes SceneRayCast).
using SceneRayCastFn = RayHit& (*)(RayHit& out, Vec3 origin, Vec3 direction, float maxDistance);
/// A back limb (hook) or an arm (palm) landed; strength in [0.48, 1], pitch bias the limb's side.
using CrawlSoundFn = void (*)(Vec3 position, bool hook, float strength, float pitchBias);

// ============================================================================================
// [SECTION] Skin and model
// ============================================================================================

/// One skeleton bone. Frames are 3x3 row by row; row k is the bone's k-th axis, row 1 its long
/// axis (head towards tail).
struct CreatureBone {
  std::string name;            ///< at most 31 characters
  int32_t parent = -1;         ///< an earlier bone, or -1 for a root
  Vec3 restHead;               ///< model space, m (scaled)
  Vec3 restTail;
  float restFrame[9] = {};     ///< rest orientation as read
  float length = 0;            ///< |restTail - restHead|, m
  float parentRelFrame[9] = {};  ///< rest frame relative to the parent's; zero for a root
  Vec3 parentRelHead;          ///< rest head from the parent's head, in the parent's axes
  float worldFrame[9] = {};    ///< posed orientation, written by the pose code
  Vec3 worldHead;              ///< posed head, world space
  float scale = 1;             ///< long-axis stretch the skinning applies
};

/// One textured mesh part, skinned to up to four bones per vertex.
struct CreatureMeshPart {
  std::vector<Vec3> positions;   ///< bind pose, model space (scaled)
  std::vector<Vec3> normals;
  std::vector<float> texCoords;  ///< u, v per vertex, 0..1 over the part's texture
  std::vector<uint32_t> indices; ///< triangle list
  std::vector<uint8_t> joints;   ///< four bone indices per vertex
  std::vector<float> weights;    ///< four per vertex
  bool generatedTexture = false; ///< the generated tube part
  bool eyePart = false;
  uint32_t texWidth = 0, texHeight = 0;
  std::vector<uint8_t> texels;   ///< RGBA8, rows top first
};

/// Loads the skin file; true on success. A file that cannot be opened leaves everything as it
/// was; a malformed one empties the lists and logs why.
bool LoadCreatureSkin(const std::string& path);
/// The same from bytes already in memory (the file reader's second half).
bool LoadCreatureSkinFromBytes(const uint8_t* data, size_t size);
/// The loaded mesh parts, in the order the renderer's submeshes follow. Valid for the run.
const std::vector<CreatureMeshPart>& GetCreatureMeshParts();
/// Empties the loaded skin again, as a malformed file would have: for a figure the game cannot
/// take after all (its textures do not fit the atlas).
void DiscardCreatureSkin();

/// Kinds of generated limb tube.
enum class LimbKind : int32_t { Forearm, Upperarm, Back1, Back2, Back3 };

/// Sets the part's texels to the 128 x 128 eye texture.
void BuildEyeTexture(CreatureMeshPart& part);
/// The 128 x 128 limb texture the tube part wears.
std::vector<uint8_t> BuildLimbTexture();
/// The tube part built from the loaded bones: limb tubes, then the shoulder strands (right side
/// first). May have no vertices.
CreatureMeshPart BuildTubePart();
/// A point of a limb tube's surface: t along the bone (0 head, 1 tail, beyond both on the caps),
/// phi around it (rad).
Vec3 LimbSurfacePoint(const CreatureBone& bone, LimbKind kind, float t, float phi);

// ============================================================================================
// [SECTION] State
// ============================================================================================

/// One limb: an upper and a lower bone, an optional tip bone, and its stepping state.
struct LimbChain {
  int32_t rootBone = -1;
  int32_t midBone = -1;
  int32_t tipBone = -1;        ///< -1 when no bone has the tip's name
  float side = 1;              ///< +1 left, -1 right
  Vec3 reachDir;               ///< body axes (x along S, y along F, z along U)
  Vec3 bendDir;                ///< body axes
  int32_t gaitGroup = 0;       ///< 0 or 1; the groups step in turn
  bool backLimb = false;
  Vec3 plantedTip;             ///< world space
  Vec3 stepFrom;
  Vec3 stepTo;
  float stepProgress = 0;
  bool stepping = false;
  bool targetHit = false;      ///< the step target came from a ray hit
  Vec3 plantedNormal{0, 1, 0};
  Vec3 stepNormal{0, 1, 0};
};

/// The creature's one state record. Body axes: U up, F forward, S = U x F; a vector (x, y, z) in
/// body axes is x*S + y*F + z*U.
struct CreatureState {
  bool active = false;
  Vec3 bodyPoint;
  Vec3 bodyUp;
  Vec3 bodyForward;
  Vec3 torsoCentre;
  WalkableFn walkable = nullptr;
  float walkGridWidth = 16.0f;
  float walkGridDepth = 14.0f;
  bool leanMode = false;
  Vec3 leanAnchor;
  Vec3 leanDir;
  float approach = -1.0f;
  float chaseSpeed = 2.9f;
  float reach = 0;
  bool lunging = false;
  int32_t action = 0;
  float actionClock = 10.0f;
  bool gestureHeld = false;
  bool engaged = false;
  bool leaningIn = false;
  bool reducedScares = false;
  float mouthTarget = 0;
  float voiceEnvelope = 0;
  bool awaitingReply = false;
  bool admitted = false;
  bool pushed = false;
  float impulseStrength = 0;
  float impulseClock = 5.0f;
  float blinkLeft = 0;
  float nextBlinkIn = 2.0f;
  float clock = 0;
  float mouthChannel = 0, speakingChannel = 0, engagedChannel = 0, engagedSlowChannel = 0,
        leanInChannel = 0, leanInSlowChannel = 0, actionChannel = 0, gestureChannel = 0,
        waitingChannel = 0, awaitClock = 0, admittedChannel = 0, pushedChannel = 0,
        admittedOnlyChannel = 0;
  float nodTwitchIn = 0, nodOffset = 0, nodVelocity = 0;
  float handFidgetIn = 0;
  Vec3 handFidget[2];          ///< 0 right, 1 left
  float nextPalmSoundAt = 0, nextHookSoundAt = 0;
  int32_t activeGaitGroup = 0;
  float replanIn = 0;
  float swayPhase = 0;
  float saccadeIn = 0;
  Vec3 saccade;
  float glanceTimer = 5.0f;
  float glanceLeft = 0;
  Vec3 glanceOffset;
};

/// A rotation quaternion, w first.
struct Quat {
  float w = 1, x = 0, y = 0, z = 0;
};

/// The subsystem's module-level data, read and written by all of its files (and its tests).
namespace creature {
extern std::vector<CreatureBone> bones;
extern std::vector<CreatureMeshPart> meshParts;
extern int32_t tubePartIndex;            ///< index of the tube part in meshParts, -1 none
extern CreatureState state;
extern std::vector<LimbChain> limbChains;
extern std::vector<Vec3> chasePath;      ///< cell centres (y 0) of the last walk-grid search
extern std::mt19937 creatureRng;         ///< seeded 7 at start, never reseeded
/// A uniform float in [0, 1) from one draw of creatureRng.
float Uniform();
}  // namespace creature

// ============================================================================================
// [SECTION] Control (the frame director's operations)
// ============================================================================================

/// Puts the figure into the moving mode at a surface point, with its walk test and grid extent
/// (m, from the origin along +x and +z); plants its limbs and marks it active.
void PlaceCreature(Vec3 position, Vec3 up, Vec3 forward, WalkableFn walkable, float gridWidth,
                   float gridDepth);
/// Switches to the stationary lean with the eyes held at `point`, facing `direction`.
void StartCreatureLean(Vec3 point, Vec3 direction);
/// Appends a limb chain when the root and middle bones exist (used by PlaceCreature).
void FindLimbChain(const char* rootName, const char* midName, const char* tipName, float side,
                   Vec3 reachDir, Vec3 bendDir, int32_t gaitGroup, bool backLimb);
/// The current line, each frame: mouth openness, waiting for an answer, the facts, envelope.
void SetCreatureSpeech(float mouth, bool awaitingReply, bool admitted, bool pushed, float envelope);
/// The two posture flags; letting go of the first cancels a running blink.
void SetCreaturePosture(bool leaningIn, bool reducedScares);
/// The engaged state; a rising edge starts a blink.
void SetCreatureEngaged(bool engaged);
/// The gesture (0 idle, 1..7 scripted, -1 none); restarts its clock.
void SetCreatureAction(int32_t action);
/// A head recoil of that strength, with a blink.
void StartCreatureImpulse(float strength);
/// s >= 0: the scripted approach at distance s; negative: back to the moving mode.
void SetCreatureApproach(float distance);
/// Chase speed (m/s) and reach (m); (0, 0) keeps the figure where it is.
void SetCreatureMotion(float speed, float reach);
/// The body flies at the target until 1.12 m from it.
void StartCreatureLunge();
/// Copies the body point into `out` and returns it.
Vec3& GetCreatureBodyPosition(Vec3& out);
/// The figure is placed and updated.
bool IsCreatureActive();
/// Clears the active flag; updates stop.
void DeactivateCreature();

/// One frame (dt clamped to 0.05 s): moves, poses and solves the figure. `rayCast` must not be
/// null in the moving mode; `crawlSound` may be null.
void UpdateCreature(float dt, Vec3 target, SceneRayCastFn rayCast, CrawlSoundFn crawlSound);

// ============================================================================================
// [SECTION] Skinning and lighting proxy
// ============================================================================================

/// Resizes both lists to the part's vertex count and fills them with its skinned world-space
/// vertices in the current pose. Allocates nothing once the lists and scratch have grown.
void SkinCreaturePart(int32_t partIndex, std::vector<Vec3>& positions, std::vector<Vec3>& normals);
/// Empties the lists and fills them with one hexagonal tube per bone (12 vertices, 20 triangles):
/// the rest pose in model space, or the posed bones in world space. `indices` may be null.
void BuildCreatureProxyMesh(bool restPose, std::vector<Vec3>& positions,
                            std::vector<uint32_t>* indices);

// ============================================================================================
// [SECTION] Pose and movement internals (shared by the subsystem's files and its tests)
// ============================================================================================

/// Rebuilds the posed skeleton from the state; dt 0 advances no clock.
void SolveCreaturePose(float dt, Vec3 target);
/// Recomputes one bone's posed frame and head from its parent (or the body basis for a root).
void UpdateBoneWorld(int32_t bone);
/// Rotates each row of `in` by q.
void RotateFrame(float out[9], Quat q, const float in[9]);
/// The rotation turning `from` toward `to` by at most maxAngle rad (10: no limit); normalises both.
void RotationToward(Quat& out, Vec3& from, Vec3& to, float maxAngle);
/// Rotates v by q.
Vec3 RotateVector(Quat q, Vec3 v);
/// Turns the body axes by q, keeping them unit and perpendicular.
void RotateBodyAxes(Quat q);
/// Analytic two-bone IK: the middle bone's end reaches `target`, the knee bends toward `pole`.
void SolveLimbChain(const LimbChain& chain, Vec3 target, Vec3 pole);
/// The walk-grid search from the body toward the target; fills creature::chasePath.
void SearchChasePath(Vec3 target);
/// Writes the skeleton, the planted tips and the body to the file CRAWLDUMP names, if set.
void WriteCrawlDump();
