// The frame director's operations: placing the figure, the lean at the door, the conversation's
// inputs and the motion settings. Setters only store values and start timers; the update turns
// them into motion.
#include <cstdio>

#include "creature/creature_internal.h"

using namespace creature;

namespace {

// Stores what the rest of the creature code acts on: where the body is, which limbs it has, and
// the inputs of the lean and the conversation. PlaceCreature comes first, with the skeleton
// loaded, because it resets the modes and looks up the limb chains by bone name. StartCreatureLean
// follows it if wanted, since placing turns lean mode off. The later setters mostly overwrite
// single values, but several also restart a clock or move the next blink, which the pose solver
// then counts down.
struct ChainRow {
  const char *root, *mid, *tip, *suffix;
  float side;
  // In body axes, with x toward the side and y forward, so the right-hand rows negate x.
  Vec3 reach, bend;
  int32_t group;
  bool back;
};
// Each gait group holds one arm, one leg and two back limbs, diagonally opposed.
const ChainRow cChains[8] = {
    {"upperarm", "forearm", "hand", ".L", 1, {0.55f, 0.6f, 0.95f}, {0.9f, -0.3f, -0.45f}, 0, false},
    {"thigh", "shin", "foot", ".L", 1, {0.55f, -0.55f, -0.95f}, {0.9f, 0.2f, 0.25f}, 1, false},
    {"backA1", "backA2", "backA3", ".L", 1, {1.0f, 0.3f, 0.45f}, {0.3f, 0, 1.0f}, 1, true},
    {"backB1", "backB2", "backB3", ".L", 1, {1.0f, -0.35f, -0.35f}, {0.3f, 0, 1.0f}, 0, true},
    {"upperarm", "forearm", "hand", ".R", -1, {-0.55f, 0.6f, 0.95f}, {-0.9f, -0.3f, -0.45f}, 1, false},
    {"thigh", "shin", "foot", ".R", -1, {-0.55f, -0.55f, -0.95f}, {-0.9f, 0.2f, 0.25f}, 0, false},
    {"backA1", "backA2", "backA3", ".R", -1, {-1.0f, 0.3f, 0.45f}, {-0.3f, 0, 1.0f}, 0, true},
    {"backB1", "backB2", "backB3", ".R", -1, {-1.0f, -0.35f, -0.35f}, {-0.3f, 0, 1.0f}, 1, true},
};

// Change these only as a pair: their squares must sum to 1 to keep the leaning body's up and
// forward axes square to each other.
constexpr float cLeanCos = 0.40848747f, cLeanSin = 0.91276395f;  // lean angle 1.15 rad

}  // namespace

namespace creature {
// Compares whole names from the start of the list, so with duplicate names the earliest bone is
// found. Callers must handle -1.
int32_t FindBone(const char* name) {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return static_cast<int32_t>(i);
  return -1;
}
}  // namespace creature

void FindLimbChain(const char* rootName, const char* midName, const char* tipName, float side,
                   Vec3 reachDir, Vec3 bendDir, int32_t gaitGroup, bool backLimb) {
  const int32_t root = FindBone(rootName), mid = FindBone(midName);
  // A chain needs its first two bones. A missing tip is still accepted and leaves tipBone at -1.
  if (root < 0 || mid < 0) return;
  LimbChain c;
  c.rootBone = root;
  c.midBone = mid;
  c.tipBone = FindBone(tipName);
  c.side = side;
  c.reachDir = reachDir;
  c.bendDir = bendDir;
  c.gaitGroup = gaitGroup;
  c.backLimb = backLimb;
  limbChains.push_back(c);
}

void PlaceCreature(Vec3 position, Vec3 up, Vec3 forward, WalkableFn walkable, float gridWidth,
                   float gridDepth) {
  CreatureState& s = state;
  s.chaseSpeed = 2.9f;
  s.reach = 0;
  s.walkable = walkable;
  s.walkGridWidth = gridWidth;
  s.walkGridDepth = gridDepth;
  s.active = true;
  s.approach = -1;
  s.leanMode = false;
  s.lunging = false;
  const Vec3 U = Normalise(up);
  // Removes the part of forward that lies along up: up (0,1,0) and forward (0,0.6,0.8) leave
  // (0,0,0.8), then normalised. Forward must not be parallel to up, or nothing is left.
  const Vec3 f = Sub(forward, Mul(U, Dot(forward, U)));
  s.bodyUp = U;
  s.bodyForward = Normalise(f);
  s.bodyPoint = Add(position, Mul(U, 1.3f));
  const int32_t pelvis = FindBone("pelvis"), neck = FindBone("neck");
  s.torsoCentre = (pelvis < 0 || neck < 0)
                      ? V(0, 1.9f, 0)
                      : Mul(Add(bones[pelvis].restHead, bones[neck].restHead), 0.5f);
  // Chains hold bone indices, so they are looked up afresh here; without the clear a second
  // placing would double them.
  limbChains.clear();
  char root[48], mid[48], tip[48];
  for (const ChainRow& r : cChains) {
    std::snprintf(root, sizeof root, "%s%s", r.root, r.suffix);
    std::snprintf(mid, sizeof mid, "%s%s", r.mid, r.suffix);
    std::snprintf(tip, sizeof tip, "%s%s", r.tip, r.suffix);
    FindLimbChain(root, mid, tip, r.side, r.reach, r.bend, r.group, r.back);
  }
  const Vec3 S = BodySide();
  for (LimbChain& c : limbChains) {
    // The 1.3 cancels the lift given to bodyPoint, so tips start level with the given position.
    // The left arm's lands 0.44 to the side and 0.6 forward.
    c.plantedTip = Sub(Add(Add(s.bodyPoint, Mul(S, 0.8f * c.reachDir.x)), Mul(s.bodyForward, c.reachDir.y)),
                       Mul(U, 1.3f));
    c.stepping = false;
    c.plantedNormal = U;
  }
  for (CreatureBone& b : bones) {
    const Vec3 o = Sub(b.restHead, s.torsoCentre);
    // The same mapping as a root bone's in UpdateBoneWorld, so that head positions are usable
    // before the first solve.
    b.worldHead = Sub(Add(Add(s.bodyPoint, Mul(S, o.x)), Mul(s.bodyForward, o.y)), Mul(U, o.z));
  }
  s.nextPalmSoundAt = s.nextHookSoundAt = s.clock + 0.31f;
  s.activeGaitGroup = 0;
  chasePath.clear();
  s.replanIn = 0;
}

void StartCreatureLean(Vec3 point, Vec3 direction) {
  CreatureState& s = state;
  s.admittedOnlyChannel = s.pushedChannel = s.admittedChannel = s.waitingChannel = s.awaitClock = 0;
  s.leanInChannel = s.leanInSlowChannel = s.engagedChannel = s.engagedSlowChannel = 0;
  s.actionChannel = s.gestureChannel = s.speakingChannel = s.mouthChannel = 0;
  // Zero strength silences the impulse terms in the pose whatever the impulse clock says.
  s.impulseStrength = 0;
  s.leaningIn = s.engaged = s.gestureHeld = false;
  s.action = 0;
  // Starts past the 6 s window that AimEyes tests, so no action counts as fresh.
  s.actionClock = 10;
  s.leanMode = true;
  s.leanAnchor = point;
  const Vec3 d = Normalise(direction);
  s.leanDir = d;
  const Vec3 Y{0, 1, 0};
  s.bodyUp = Normalise(Add(Mul(d, cLeanCos), Mul(Y, cLeanSin)));
  s.bodyForward = Normalise(Sub(Mul(Y, cLeanCos), Mul(d, cLeanSin)));
  // Forward points back against d and a little up, so for a level d the body sits about 1.17 along
  // d from the point and 0.37 below it.
  s.bodyPoint = Sub(Add(point, Mul(d, 0.35f)), Mul(s.bodyForward, 0.9f));
  for (LimbChain& c : limbChains) c.stepping = false;
}

// The mouth value is only a target, while the pose reads the envelope directly, so a jump in it
// shows at once in the head and eyes.
void SetCreatureSpeech(float mouth, bool awaitingReply, bool admitted, bool pushed, float envelope) {
  state.mouthTarget = mouth;
  state.awaitingReply = awaitingReply;
  state.admitted = admitted;
  state.pushed = pushed;
  state.voiceEnvelope = envelope;
}

void SetCreaturePosture(bool leaningIn, bool reducedScares) {
  // Compared before the new value is stored, so only the change out of the lean cancels a blink
  // and delays the next; repeated calls do nothing more.
  if (state.leaningIn && !leaningIn) {
    state.blinkLeft = 0;
    state.nextBlinkIn = 3.6f;
  }
  state.leaningIn = leaningIn;
  state.reducedScares = reducedScares;
}

void SetCreatureEngaged(bool engaged) {
  if (engaged && !state.engaged) {
    // 0.16 s is a whole blink, started once on the change to engaged.
    state.blinkLeft = 0.16f;
    state.nextBlinkIn = 4.8f;
  }
  state.engaged = engaged;
}

void SetCreatureAction(int32_t action) {
  state.action = action;
  state.actionClock = 0;
  // The held gesture outlasts its action: 5 sets it, 6 clears it and other actions leave it alone.
  if (action == 5) state.gestureHeld = true;
  if (action == 6) state.gestureHeld = false;
  // For action -1 the 7 s delay outlasts the 6 s steady gaze in AimEyes, so no timed blink breaks
  // it.
  state.nextBlinkIn = action == -1 ? 7.0f : 3.4f;
}

void StartCreatureImpulse(float strength) {
  state.impulseStrength = strength;
  state.impulseClock = 0;
  // Slightly less than a whole blink, so the lids start 0.015 / 0.043, about a third, shut.
  state.blinkLeft = 0.145f;
  state.nextBlinkIn = 2.4f;
}

void SetCreatureApproach(float distance) { state.approach = distance; }

// PlaceCreature resets both values, so call this after placing.
void SetCreatureMotion(float speed, float reach) {
  state.chaseSpeed = speed;
  state.reach = reach;
}

void StartCreatureLunge() { state.lunging = true; }

// Hands back the caller's own copy; changing it does not move the figure.
Vec3& GetCreatureBodyPosition(Vec3& out) {
  out = state.bodyPoint;
  return out;
}

bool IsCreatureActive() { return state.active; }

void DeactivateCreature() { state.active = false; }
