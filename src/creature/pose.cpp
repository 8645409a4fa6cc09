// The pose solver: the skeleton from the body axes, the spine's sway, the head turning toward the
// target, the lean's conversational head motion, eyes with saccades and glances, blinking lids,
// the jaw and the hair; then the limbs. The pose is rebuilt from the rest pose on every call; only
// the hair's simulated tips carry over.
#include <algorithm>
#include <cmath>

#include "creature/creature_internal.h"

using namespace creature;

namespace {

// Turns the bones in stages, each working on the world frames left by the stages before it, so the
// eyes are aimed after the head has turned. Row 1 of a frame is the bone's long axis, and a turn
// is about a world-space axis through the bone's head. Turning a bone rebuilds its descendants, so
// ancestors have to be turned first. The timers and phases live in the shared state, where the
// posture, action and impulse setters overwrite some of them between calls.
constexpr float cPi = 3.14159265358979f;

// Entry i of the three lists belongs to one hair bone; tips are world positions and velocities are
// world units per second.
struct HairModule {
  std::vector<int32_t> bones;
  std::vector<Vec3> tips, velocities;
  uint32_t gatheredFor = 0;  // skin generation the list was gathered from (0: never)
  size_t gatheredCount = 0;
};
HairModule gHair;

// The hair bones are gathered once per loaded skeleton (a reload would leave stale indices).
void GatherHair() {
  if (gHair.gatheredFor == skinGeneration && gHair.gatheredCount == bones.size()) return;
  gHair.gatheredFor = skinGeneration;
  gHair.gatheredCount = bones.size();
  gHair.bones.clear();
  for (size_t i = 0; i < bones.size(); ++i)
    if (StartsWith(bones[i].name, "hair")) gHair.bones.push_back(static_cast<int32_t>(i));
  // Old tips survive the resize, perhaps under different bones; Hair snaps back any that lie too
  // far from their new rest place.
  gHair.tips.resize(gHair.bones.size());
  gHair.velocities.resize(gHair.bones.size());
}

// Every parent comes before its children (the loader refuses any other order), so one pass over
// the later bones finds the turned bone's descendants: a bone is one when its parent is.
void UpdateDescendants(int32_t bone) {
  static std::vector<uint8_t> moved;
  moved.assign(bones.size(), 0);
  moved[static_cast<size_t>(bone)] = 1;
  for (size_t i = static_cast<size_t>(bone) + 1; i < bones.size(); ++i) {
    const int32_t p = bones[i].parent;
    if (p < 0 || !moved[static_cast<size_t>(p)]) continue;
    moved[i] = 1;
    // The bone is recomputed from its parent and its rest data, so a turn given to it earlier is
    // lost.
    UpdateBoneWorld(static_cast<int32_t>(i));
  }
}

// Turns the bone's frame only; the caller updates the descendants.
void RotateBone(int32_t bone, Quat q) {
  float out[9];
  RotateFrame(out, q, bones[bone].worldFrame);
  std::memcpy(bones[bone].worldFrame, out, sizeof out);
}

void TurnAbout(int32_t bone, Vec3 axis, float angle) { TurnBone(bone, AxisAngle(Normalise(axis), angle)); }

// A cycle takes 2 pi / 5.4, about 1.16 s, and ten times that in lean mode. A lunge zeroes the
// amplitude while the phase runs on. An ancestor's row must precede its descendants' rows, because
// each row ends by rebuilding them.
void Sway(float dt) {
  CreatureState& s = state;
  s.swayPhase += dt * (s.leanMode ? 0.54f : 5.4f);
  const float A = s.lunging ? 0.0f : (s.leanMode ? 0.25f : 1.0f);
  static const struct { const char* name; float s; } rows[] = {
      {"pelvis", -0.10f}, {"spine", 0.14f}, {"chest", 0.12f}, {"neck", -0.10f}};
  for (const auto& r : rows) {
    const int32_t b = FindBone(r.name);
    if (b < 0) continue;
    RotateBone(b, AxisAngle(Normalise(s.bodyUp), A * r.s * std::sin(s.swayPhase)));
    RotateBone(b, AxisAngle(Normalise(Row(bones[b].worldFrame, 1)), A * (r.s / 2) * std::cos(s.swayPhase)));
    UpdateDescendants(b);
  }
}

// Neck and head each get half the turn about one axis. The neck carries the head with it, so a
// needed 1.2 rad becomes 0.6 from the neck and 0.6 more from the head.
void AimHead(int32_t neck, int32_t head, Vec3 target) {
  Quat q0;
  Vec3 from = BoneFacing(head), to = Sub(target, bones[head].worldHead);
  RotationToward(q0, from, to, 2);
  float theta = 2 * std::acos(Clamp(q0.w, -1, 1));
  if (theta > cPi) theta -= 2 * cPi;
  const Vec3 axis{q0.x, q0.y, q0.z};
  // An identity rotation has no axis to normalise, so a head already on target is left unturned.
  const Quat q = Length(axis) < 0.000001f ? Quat{} : AxisAngle(Normalise(axis), theta / 2);
  TurnBone(neck, q);
  TurnBone(head, q);
}

void LeanHeadMotion(int32_t neck, int32_t head, Vec3 target) {
  const CreatureState& s = state;
  const Vec3 Y{0, 1, 0};
  const Vec3 d = Normalise(Sub(target, bones[head].worldHead));
  TurnAbout(neck, Y, 0.34f * s.actionChannel - 0.67f * s.engagedChannel);
  const float T = s.clock, c = s.impulseClock;
  // The impulse term starts at zero, so a new impulse causes no jump. At strength 1 it peaks near
  // c = 0.105 s at 0.21 * 0.70, about 0.15 rad, then fades.
  const float P = 0.86f - 0.44f * s.leanInSlowChannel - 0.62f * s.engagedSlowChannel - 0.69f * s.admittedChannel +
                  0.16f * s.waitingChannel * (1 - s.admittedChannel) + 0.075f * std::sin(0.84f * T) +
                  0.032f * std::sin(1.73f * T) - 0.115f * s.speakingChannel + 0.085f * s.voiceEnvelope -
                  0.21f * s.impulseStrength * (1 - std::exp(-22 * c)) * std::exp(-2.4f * c);
  // Turning about the line to the target only rolls the head, so it keeps looking there. The neck
  // takes 0.4 of the roll and the head the rest.
  TurnAbout(neck, d, 0.4f * P);
  RotateBone(head, AxisAngle(d, 0.6f * P));
  // This axis is level and square to the gaze, so a positive angle tips the face up, by 0.14 rad
  // when the channel is 1.
  RotateBone(head, AxisAngle(Normalise(Cross(d, Y)), 0.14f * s.admittedOnlyChannel));
  UpdateDescendants(head);
}

void Saccades(float dt) {
  CreatureState& s = state;
  s.saccadeIn -= dt;
  if (s.saccadeIn <= 0) {
    // The draws share one generator with glances and blinks, so adding or removing one changes the
    // random values that follow.
    const float x = 0.06f * Uniform() - 0.03f;
    const float y = 0.06f * Uniform() - 0.03f;
    const float z = 0.06f * Uniform() - 0.03f;
    s.saccade = {x, y, z};
    s.saccadeIn = 0.25f + 0.85f * Uniform();
  }
}

void Glances(float dt) {
  CreatureState& s = state;
  s.glanceTimer -= dt;
  if (s.glanceTimer <= 0) {
    const float a = 6.2832f * Uniform();
    const float r = 0.28f + 0.17f * Uniform();
    // The offset is added to a unit direction, and its height is half its sideways size. A glance
    // lasts under 0.8 s and the next is at least 5 s away, so two don't overlap.
    s.glanceOffset = {r * std::cos(a), 0.5f * r * std::sin(a), r * std::sin(a)};
    s.glanceLeft = 0.35f + 0.45f * Uniform();
    s.glanceTimer = 5 + 3 * Uniform();
  }
  if (s.glanceLeft > 0) {
    s.glanceLeft -= dt;
    if (s.glanceLeft <= 0) s.glanceOffset = {};
  }
}

void AimEyes(Vec3 target) {
  const CreatureState& s = state;
  Vec3 o{};
  float k = 1;
  if (s.leanMode) {
    const float c = s.impulseClock;
    // J reaches its full ramp at c = 0.125 s, where strength 1 gives exp(-0.24), about 0.79, and
    // decays from there.
    const float J = std::min(8 * c, 1.0f) * s.impulseStrength * std::exp(-1.9f * c);
    if (s.action == -1 && s.actionClock < 6) {
      // For the first 6 s of action -1 the random offsets are switched off, which holds the gaze
      // steady.
      k = 0;
      o = {0, 0, 0.51f * s.actionChannel - 0.28f * s.engagedChannel};
    } else {
      k = (1 - 0.83f * std::max(s.admittedChannel, s.waitingChannel)) * (1 - 0.75f * std::fabs(s.voiceEnvelope));
      o = {0, -0.29f * J - 0.32f * s.admittedOnlyChannel - 0.2f * std::max(0.0f, s.voiceEnvelope),
           0.23f * J + 0.26f * s.voiceEnvelope + 0.51f * s.actionChannel - 0.28f * s.engagedChannel};
    }
  }
  for (const char* name : {"eye.L", "eye.R"}) {
    const int32_t e = FindBone(name);
    if (e < 0) continue;
    Vec3 aim = Normalise(Add(Add(Normalise(Sub(target, bones[e].worldHead)),
                                 Mul(Add(s.glanceOffset, s.saccade), k)), o));
    Vec3 facing = BoneFacing(e);
    Quat q;
    // The cap of 0.6 rad is measured from where the eye faces after the head's turn; a target
    // further round is only partly followed.
    RotationToward(q, facing, aim, 0.6f);
    TurnBone(e, q);
  }
}

void Blink(float dt) {
  CreatureState& s = state;
  s.nextBlinkIn -= dt;
  if (s.nextBlinkIn <= 0) {
    s.nextBlinkIn = 1.8f + 3.7f * Uniform();
    // A blink loses its first frame's time at once; a step of 0.16 s or more skips it entirely.
    s.blinkLeft = std::max(0.16f - dt, 0.0f);
  } else {
    s.blinkLeft = std::max(s.blinkLeft - dt, 0.0f);
  }
  // The lid closes over 0.043 s and opens over the last 0.095 s, staying shut for the 0.022 s
  // between. With 0.14 s left it is 0.02 / 0.043, about 0.47 shut.
  const float m = Clamp(std::min(s.blinkLeft / 0.095f, (0.16f - s.blinkLeft) / 0.043f), 0, 1);
  for (const char* name : {"lid.L", "lid.R"}) {
    const int32_t l = FindBone(name);
    if (l >= 0) TurnAbout(l, Row(bones[l].worldFrame, 0), 0.85f * m);
  }
}

void Hair(float dt) {
  GatherHair();
  // The list is in bone order, so a hair bone's parent has already swung when its own head
  // position is read.
  for (size_t i = 0; i < gHair.bones.size(); ++i) {
    const int32_t b = gHair.bones[i];
    const Vec3 H = bones[b].worldHead;
    const float L = bones[b].length;
    const Vec3 R = Add(H, Mul(Row(bones[b].worldFrame, 1), L));
    Vec3& p = gHair.tips[i];
    Vec3& v = gHair.velocities[i];
    // A tip this far off follows a first call, a reload or a jump of the body; springing back from
    // there would whip the hair.
    if (Length(Sub(p, R)) > 0.5f) {
      p = R;
      v = {};
    } else if (dt > 0) {
      // A damped spring toward the rest tip, with a downward pull that alone would shift the
      // balance point by 1.5 / 90, about 0.017. Velocity is updated before position, and the tip
      // is then put back at the bone's length.
      v = Add(v, Mul(Add(Sub(Mul(Sub(R, p), 90), Mul(v, 7)), V(0, -1.5f, 0)), dt));
      p = Add(p, Mul(v, dt));
      p = Add(H, Mul(Normalise(Sub(p, H)), L));
    }
    Vec3 from = Row(bones[b].worldFrame, 1), to = Sub(p, H);
    Quat q;
    RotationToward(q, from, to, 0.7f);
    TurnBone(b, q);
  }
}

}  // namespace

namespace creature {

void TurnBone(int32_t bone, Quat q) {
  RotateBone(bone, q);
  UpdateDescendants(bone);
}

Vec3 BoneFacing(int32_t bone) {
  const CreatureBone& b = bones[bone];
  Vec3 f{};
  // Column 2 of the rest frame holds model +z in the bone's own axes, so this gives the world
  // direction that model +z has been turned to.
  for (int i = 0; i < 3; ++i) f = Add(f, Mul(Row(b.worldFrame, i), b.restFrame[i * 3 + 2]));
  return f;
}

}  // namespace creature

Vec3 RotateVector(Quat q, Vec3 v) {
  const Vec3 u{q.x, q.y, q.z};
  // Needs a unit quaternion. A quarter turn about z takes (1,0,0) to (1,0,0) + (0,1,0) + (-1,0,0)
  // = (0,1,0).
  const Vec3 t = Mul(Cross(u, v), 2);
  return Add(Add(v, Mul(t, q.w)), Cross(u, t));
}

void RotateFrame(float out[9], Quat q, const float in[9]) {
  for (int k = 0; k < 3; ++k) SetRow(out, k, RotateVector(q, Row(in, k)));
}

// Both vectors are normalised in the caller's variables, so pass copies if their lengths matter.
void RotationToward(Quat& out, Vec3& from, Vec3& to, float maxAngle) {
  from = Normalise(from);
  to = Normalise(to);
  const float alpha = std::acos(Clamp(Dot(from, to), -1, 1));
  if (alpha < 0.00001f) {
    out = Quat{};
    return;
  }
  Vec3 axis = Cross(from, to);
  // Opposite vectors have no cross product, so any perpendicular axis will do; x serves unless the
  // vector lies nearly along it.
  if (Length(axis) < 0.000001f) axis = Cross(from, std::fabs(from.x) < 0.9f ? V(1, 0, 0) : V(0, 1, 0));
  out = AxisAngle(Normalise(axis), std::min(maxAngle, alpha));
}

void UpdateBoneWorld(int32_t bone) {
  CreatureBone& b = bones[bone];
  if (b.parent < 0) {
    const Vec3 S = BodySide(), F = state.bodyForward, U = state.bodyUp;
    for (int i = 0; i < 3; ++i) {
      const float* r = &b.restFrame[i * 3];
      // Model x goes to the body's side, y to its forward and z to minus its up, so an upright
      // model lies face down along its path.
      SetRow(b.worldFrame, i, Sub(Add(Mul(S, r[0]), Mul(F, r[1])), Mul(U, r[2])));
    }
    const Vec3 o = Sub(b.restHead, state.torsoCentre);
    b.worldHead = Sub(Add(Add(state.bodyPoint, Mul(S, o.x)), Mul(F, o.y)), Mul(U, o.z));
    return;
  }
  const CreatureBone& p = bones[b.parent];
  const Vec3 p0 = Row(p.worldFrame, 0), p1 = Row(p.worldFrame, 1), p2 = Row(p.worldFrame, 2);
  for (int i = 0; i < 3; ++i) {
    const float* r = &b.parentRelFrame[i * 3];
    SetRow(b.worldFrame, i, Add(Add(Mul(p0, r[0]), Mul(p1, r[1])), Mul(p2, r[2])));
  }
  const Vec3 r = b.parentRelHead;
  // Only the offset along the parent's long axis is stretched by its scale, matching the stretch
  // in ComputeSkinTransforms, so the joint stays closed.
  b.worldHead = Add(Add(Add(p.worldHead, Mul(p0, r.x)), Mul(p1, r.y * p.scale)), Mul(p2, r.z));
}

void SolveCreaturePose(float dt, Vec3 target) {
  for (size_t i = 0; i < bones.size(); ++i) UpdateBoneWorld(static_cast<int32_t>(i));
  Sway(dt);
  const int32_t neck = FindBone("neck"), head = FindBone("head");
  if (neck >= 0 && head >= 0) {
    AimHead(neck, head, target);
    if (state.leanMode) LeanHeadMotion(neck, head, target);
  }
  Saccades(dt);
  Glances(dt);
  AimEyes(target);
  Blink(dt);
  const int32_t jaw = FindBone("jaw");
  if (jaw >= 0)
    TurnAbout(jaw, Row(bones[jaw].worldFrame, 0), (state.lunging ? 0.6f : 0.0f) + 0.255f * state.mouthChannel);
  Hair(dt);
  SolveLimbs(target);
}
