// One frame of the figure: the clocks, then either the stationary lean at the door, driven by the
// conversation's smoothed channels with its eyes held at the anchor, or the moving mode (lunge,
// scripted approach or chase) with its limbs stepping.
#include <algorithm>
#include <cmath>

#include "creature/creature_internal.h"

using namespace creature;

namespace {

// a0 is the action clock before this frame. The order matters: each slow channel chases the fast
// one just updated, and admittedOnlyChannel reads this frame's waitingChannel.
void SmoothChannels(float dt, float a0) {
  CreatureState& s = state;
  Smooth(s.engagedChannel, s.engaged ? 1.0f : 0.0f, s.engaged ? 5.0f : 14.0f, dt);
  Smooth(s.engagedSlowChannel, s.engagedChannel, s.engaged ? 3.0f : 10.0f, dt);
  Smooth(s.leanInChannel, s.leaningIn ? 1.0f : 0.0f, s.leaningIn ? 3.0f : (s.reducedScares ? 2.8f : 8.0f), dt);
  Smooth(s.leanInSlowChannel, s.leanInChannel, s.leaningIn ? 5.0f : (s.reducedScares ? 4.0f : 12.0f), dt);
  if (s.gestureHeld) Smooth(s.gestureChannel, 0.135f, 3.7f, dt);
  else Smooth(s.gestureChannel, 0, 2.1f, dt);
  float v = 0;
  if (s.action == 3) v = -1;
  else if (s.action == 4) v = 1;
  else if (s.action == 7) {
    v = -0.9f;
    // True only in the frame where the clock passes 1.82, for example from 1.81 to 1.83, so the
    // blink is started once and not restarted while the action goes on.
    if (a0 < 1.82f && 1.82f <= s.actionClock) s.blinkLeft = 0.16f;
  }
  // Outside 0.2 to 1.85 seconds the target is 0, so the channel eases back although the action is
  // still set.
  Smooth(s.actionChannel, (s.actionClock > 0.2f && s.actionClock < 1.85f) ? v : 0.0f, 7, dt);
  Smooth(s.waitingChannel, s.awaitClock > 0.65f ? 1.0f : 0.0f, s.awaitingReply ? 1.5f : 5.0f, dt);
  Smooth(s.admittedChannel, s.admitted ? 1.0f : 0.0f, 1.55f, dt);
  Smooth(s.pushedChannel, s.pushed ? 1.0f : 0.0f, 2.8f, dt);
  Smooth(s.admittedOnlyChannel, (s.admitted && !s.pushed) ? 1 - 0.6f * s.waitingChannel : 0.0f, 3.8f, dt);
}

// Plants the limbs, solves the pose, works out where the point between the eyes belongs and then
// shifts the body to bring it there. The sways and leans summed below are therefore offsets of the
// eyes, not of the body.
void LeanFrame(float dt, Vec3 target) {
  CreatureState& s = state;
  const Vec3 Y{0, 1, 0};
  const float T = s.clock;
  const Vec3 S = Normalise(V(-s.leanDir.z, 0, s.leanDir.x));
  s.awaitClock = s.awaitingReply ? s.awaitClock + dt : 0;
  const Vec3 B = Sub(s.leanAnchor, Mul(s.leanDir, 0.1f));
  const float a0 = s.actionClock;
  s.actionClock += dt;
  if (((s.action == 1 || s.action == 2) && a0 < 0.36f && 0.36f <= s.actionClock) ||
      (s.action == 2 && a0 < 0.86f && 0.86f <= s.actionClock))
    s.blinkLeft = 0.16f;
  SmoothChannels(dt, a0);
  const float breath = std::sin(1.61f * T + 0.22f * std::sin(0.54f * T));
  s.speakingChannel += ((s.mouthTarget > 0.02f ? 1.0f : 0.0f) - s.speakingChannel) * std::min(2 * dt, 1.0f);

  s.nodTwitchIn -= dt;
  // The timer may run below zero in silence; the next twitch then comes as soon as the mouth opens
  // far enough.
  if (s.nodTwitchIn <= 0 && s.mouthTarget > 0.05f) {
    s.nodVelocity += 18 * (0.004f + 0.005f * Uniform());
    s.nodTwitchIn = 0.35f + 0.55f * Uniform();
  }
  // A damped spring back to zero that overshoots a little. The velocity is stepped first and the
  // offset uses the new value, which keeps it steady even at the longest frame of 0.05 s.
  s.nodVelocity += dt * (-60 * s.nodOffset - 9 * s.nodVelocity);
  s.nodOffset += dt * s.nodVelocity;

  s.handFidgetIn -= dt;
  if (s.handFidgetIn <= 0) {
    // Picks the hand by the clock: the choice flips every seventh of a second, and 1 is the hand
    // on the positive side.
    const int side = static_cast<int>(7 * T) % 2;
    const float x = 0.04f * Uniform() - 0.02f;
    const float y = 0.6f * (0.04f * Uniform() - 0.02f);
    const float z = 0.5f * (0.04f * Uniform() - 0.02f);
    s.handFidget[side] = {x, y, z};
    s.handFidgetIn = (s.speakingChannel > 0.5f ? 0.6f : 1.6f) * (1.2f + 2.3f * Uniform());
  }

  const float a = 1.15f + 0.035f * std::sin(0.31f * T) + 0.015f * std::sin(0.83f * T + 1.7f);
  // With a level leanDir of length 1 these two are perpendicular for any angle; a itself stays
  // between 1.10 and 1.20 radians.
  s.bodyForward = Normalise(Sub(Mul(Y, std::cos(a)), Mul(s.leanDir, std::sin(a))));
  s.bodyUp = Normalise(Add(Mul(Y, std::sin(a)), Mul(s.leanDir, std::cos(a))));
  const float c = s.impulseClock;
  // Zero when the impulse clock is 0, peaks near 0.75 of the strength after about 0.08 s and then
  // fades.
  const float I = s.impulseStrength * (1 - std::exp(-32 * c)) * std::exp(-2.65f * c);

  for (LimbChain& ch : limbChains) {
    ch.stepping = false;
    ch.plantedNormal = s.leanDir;
    const float sigma = ch.side;
    const std::string& root = bones[ch.rootBone].name;
    if (StartsWith(root, "upperarm")) {
      const Vec3 h = s.handFidget[sigma > 0 ? 1 : 0];
      const float L = 0.22f * sigma + h.x, D = 0.42f + h.z;
      // Hands and thigh limbs take heights measured from y = 0, while the back limbs are placed
      // relative to B and follow the anchor's height.
      ch.plantedTip = Add(Add(V(B.x, 0.03f + 0.006f * breath, B.z), Mul(S, L)), Mul(s.leanDir, D));
      ch.plantedNormal = Y;
    } else if (StartsWith(root, "thigh")) {
      ch.plantedTip = Add(Add(V(B.x, 0.08f, B.z), Mul(s.leanDir, 0.38f)), Mul(S, 0.5f * sigma));
    } else if (StartsWith(root, "backA")) {
      ch.plantedTip = Add(Add(Add(B, Mul(s.leanDir, 0.08f)), Mul(S, 1.05f * sigma)), V(0, 0.85f, 0));
    } else {
      ch.plantedTip = Add(Add(Add(B, Mul(s.leanDir, 0.08f)), Mul(S, 1.15f * sigma)), V(0, 0.05f, 0));
    }
  }

  SolveCreaturePose(dt, target);

  const float sx = 0.026f * I + 0.013f * std::sin(0.91f * T) + 0.007f * std::sin(1.94f * T) +
                   0.32f * s.leanInSlowChannel + 0.097f * s.engagedSlowChannel + 0.022f * s.waitingChannel -
                   0.035f * s.admittedChannel;
  const float f = 0.082f * I - 0.011f * s.speakingChannel + 0.16f * s.leanInChannel + 0.039f * s.engagedChannel +
                  s.gestureChannel + 0.071f * s.admittedChannel + 0.046f * s.pushedChannel - 0.008f * s.waitingChannel;
  const float h = -s.nodOffset - 0.006f * s.speakingChannel + 0.017f * I - 0.27f * s.leanInSlowChannel -
                  0.012f * s.engagedSlowChannel + 0.019f * s.admittedChannel + 0.003f * s.waitingChannel -
                  0.009f * s.admittedOnlyChannel;
  const Vec3 E = Add(Add(Add(Add(s.leanAnchor, V(0, 0.006f * breath, 0)), Mul(S, sx)), Mul(s.leanDir, f)), Mul(Y, h));

  const int32_t eyeL = FindBone("eye.L"), eyeR = FindBone("eye.R");
  if (eyeL >= 0 && eyeR >= 0) {
    // Each pass adds the remaining error to the body point, and the solve after the loop covers
    // the last correction, so the pose matches the final bodyPoint. The repeated solves pass dt =
    // 0 because the first one has already been given this frame's time.
    for (int pass = 0; pass < 3; ++pass) {
      const Vec3 mid = Mul(Add(bones[eyeL].worldHead, bones[eyeR].worldHead), 0.5f);
      s.bodyPoint = Add(s.bodyPoint, Sub(E, mid));
      if (pass < 2) SolveCreaturePose(0, target);
    }
  }
  SolveCreaturePose(0, target);
  WriteCrawlDump();
}

// Stands in for a missing ray cast: nothing is ever hit.
RayHit& NoHit(RayHit& out, Vec3, Vec3, float maxDistance) {
  out = RayHit{};
  out.distance = maxDistance;
  return out;
}

}  // namespace

void UpdateCreature(float dt, Vec3 target, SceneRayCastFn rayCast, CrawlSoundFn crawlSound) {
  CreatureState& s = state;
  if (!s.active || bones.empty()) return;
  // A NaN frame time would poison every clock for the rest of the run.
  if (!(dt >= 0)) dt = 0;
  dt = std::min(0.05f, dt);
  s.clock += dt;
  Smooth(s.mouthChannel, s.mouthTarget, s.mouthChannel < s.mouthTarget ? 24.0f : 13.0f, dt);
  s.impulseClock += dt;
  // Returns before StepLimbs, since LeanFrame plants the limb tips itself.
  if (s.leanMode) {
    LeanFrame(dt, target);
    return;
  }
  if (!rayCast) rayCast = NoHit;
  if (s.lunging) {
    RunLunge(dt, target);
  } else if (s.approach >= 0) {
    // An approach below zero means there is none. Otherwise z follows from it directly, so 0 puts
    // the body at z = 6, and the sine bobs it by 0.035 either way.
    s.bodyPoint.z = s.approach + 6;
    s.bodyPoint.y = 1.78f + 0.035f * std::sin(8 * s.approach);
  } else {
    RunChase(dt, target, rayCast);
  }
  StepLimbs(dt, rayCast, crawlSound);
  SolveCreaturePose(dt, target);
  WriteCrawlDump();
}
