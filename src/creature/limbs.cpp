// The limbs: two-bone IK toward planted, stepping or lunging tips, the tip attitudes, the back
// limbs' knuckle, the stepping pass with its two alternating gait groups and the crawl sounds, and
// the skeleton dump for inspection.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "creature/creature_internal.h"
#include "platform/platform.h"

using namespace creature;

namespace {

// Places the limb tips on surfaces and bends the bones to meet them. StepLimbs advances running
// steps and casts rays from the current bone heads to choose new footholds, recording the result
// in each LimbChain. SolveLimbs turns those records into bone rotations through SolveOneLimb and
// SolveLimbChain, parents before children, since turning a bone carries its descendants.
// WriteCrawlDump prints the resulting bones, tips and body.
Vec3 LongAxis(int32_t bone) { return Row(bones[bone].worldFrame, 1); }

// The limit of 10 rad exceeds any possible turn, so the bone lands on the direction at once. `to`
// need not be unit length, as RotationToward normalises it.
void TurnToward(int32_t bone, Vec3 to) {
  Vec3 from = LongAxis(bone);
  Quat q;
  RotationToward(q, from, to, 10);
  TurnBone(bone, q);
}

Vec3 BlendedNormal(const LimbChain& c) {
  const float g = c.stepProgress;
  // Halfway between two opposite normals the sum is zero, and Normalise then gives world up.
  return Normalise(Add(c.plantedNormal, Mul(Sub(c.stepNormal, c.plantedNormal), g)));
}

void SolveOneLimb(const LimbChain& c, Vec3 target) {
  const CreatureState& s = state;
  const float sigma = c.side, g = c.stepProgress;
  const Vec3 U = s.bodyUp, F = s.bodyForward, S = BodySide();
  Vec3 pole;
  float e = 0;
  if (s.leanMode && StartsWith(bones[c.rootBone].name, "thigh")) {
    pole = Add(Add(Mul(s.leanDir, 0.4f), Mul(S, 0.45f * sigma)), V(0, 2, 0));
    e = -0.3f;
  } else if (s.leanMode) {
    pole = Add(Add(Mul(s.leanDir, 1.3f), Mul(S, sigma)), V(0, -0.4f, 0));
    e = -0.12f;
  } else {
    pole = FromBody(c.bendDir);
  }
  Vec3 x = c.plantedTip;
  // The tip runs straight between the two footholds plus a sine lift along the blended normal:
  // none at either end, 0.35 m at g = 0.5.
  if (c.stepping)
    x = Add(Add(c.stepFrom, Mul(Sub(c.stepTo, c.stepFrom), g)),
            Mul(BlendedNormal(c), 0.35f * std::sin(3.14159f * g)));
  // A lunge overrides both planted and stepping tips. The side sign applies to both offsets, so
  // the left tip goes 0.1 up and 0.35 along S, the right one the opposite way.
  if (s.lunging) x = Add(target, Mul(Add(Mul(U, 0.1f), Mul(S, 0.35f)), sigma));

  if (!c.backLimb || c.tipBone < 0) {
    SolveLimbChain(c, x, pole);
    if (c.tipBone < 0) return;
    Vec3 t;
    if (s.leanMode) {
      t = Sub(V(0, e, 0), s.leanDir);
    } else {
      const std::string& root = bones[c.rootBone].name;
      // The name must match the side. Arms point their tip forward and outward, other limbs
      // backward; both then dip about 8.5 degrees below the body plane.
      const bool arm = root == (sigma > 0 ? "upperarm.L" : "upperarm.R");
      Vec3 t0 = arm ? Add(Mul(F, 0.7f), Mul(S, 0.4f * sigma)) : Mul(F, -1);
      t0 = Sub(t0, Mul(U, Dot(t0, U)));
      t = Sub(Normalise(t0), Mul(U, 0.15f));
    }
    TurnToward(c.tipBone, t);
    return;
  }

  const float L = bones[c.tipBone].length;
  const Vec3 n = c.stepping ? BlendedNormal(c) : c.plantedNormal;
  // For a back limb the tip bone's far end belongs on x, so the two upper bones are solved for the
  // knuckle, set off from x along the normal and outward.
  const Vec3 k = Add(Add(x, Mul(n, 0.85f * L)), Mul(S, 0.3f * L * sigma));
  Vec3 knuckle = k;
  if (!s.leanMode && !s.lunging) {
    // Keep the claw's direction from the contact point unless the knuckle would lie beyond the
    // two upper bones' reach; then tilt it toward the root just enough.
    const Vec3 a = Sub(bones[c.rootBone].worldHead, x);
    const float D = std::max(Length(a), 0.001f);
    const Vec3 ah = Normalise(a), h = Sub(k, x), hh = Normalise(h);
    const float R = bones[c.rootBone].length + bones[c.midBone].length - 0.012f;
    // Law of cosines at the contact point: the smallest cosine between claw and root direction
    // that keeps the knuckle within R of the root. With L 0.5, D 1.2 and R 1.0 it is 0.69 / 1.2 =
    // 0.575, so the claw may lean at most 55 degrees from the root direction.
    const float cmin = Clamp((D * D + L * L - R * R) / (2 * L * D), -1, 1);
    const float cc = std::max(Dot(ah, hh), cmin);
    const float ss = std::sqrt(std::max(0.0f, 1 - cc * cc));
    const Vec3 q = Normalise(Sub(h, Mul(ah, Dot(h, ah))));
    knuckle = Add(x, Mul(Add(Mul(ah, cc), Mul(q, ss)), L));
  }
  SolveLimbChain(c, knuckle, pole);
  // Must follow the chain solve, which has just moved the tip bone's head.
  TurnToward(c.tipBone, Sub(x, bones[c.tipBone].worldHead));
}

}  // namespace

void SolveLimbChain(const LimbChain& chain, Vec3 target, Vec3 pole) {
  const Vec3 A = bones[chain.rootBone].worldHead;
  const float a = bones[chain.rootBone].length, b = bones[chain.midBone].length;
  const Vec3 delta = Sub(target, A);
  const float d = Length(delta);
  const Vec3 dh = Normalise(delta);
  // Keeps the distance strictly inside what the two bones can span, so a target out of reach
  // leaves the limb almost straight and pointing at it.
  const float D = std::max(std::min(d, a + b - 0.001f), std::fabs(a - b) + 0.001f);
  // m is how far along the root-to-target line the knee sits, r how far off it. With a 0.5, b 0.4
  // and D 0.7, m is 0.58 / 1.4 = 0.414 and r is 0.28.
  const float m = (a * a - b * b + D * D) / (2 * D);
  const float r = std::sqrt(std::max(0.0f, a * a - m * m));
  const Vec3 w = Normalise(Sub(pole, Mul(dh, Dot(pole, dh))));
  const Vec3 K = Add(Add(A, Mul(dh, m)), Mul(w, r));
  // The root turns first because that also swings the middle bone, whose own direction is set
  // afterwards.
  TurnToward(chain.rootBone, Sub(K, A));
  TurnToward(chain.midBone, Sub(Add(A, Mul(dh, D)), K));
}

namespace creature {

void SolveLimbs(Vec3 target) {
  for (const LimbChain& c : limbChains) SolveOneLimb(c, target);
}

void StepLimbs(float dt, SceneRayCastFn rayCast, CrawlSoundFn crawlSound) {
  CreatureState& s = state;
  const Vec3 U = s.bodyUp, F = s.bodyForward, S = BodySide();
  bool moving = false;
  for (LimbChain& c : limbChains) {
    if (c.stepping) {
      const float period = !c.backLimb ? 0.22f : (c.side > 0 ? 0.155f : 0.19f);
      c.stepProgress += dt / period;
      // A landed limb waits until the next call before it may step again, and no longer counts as
      // moving.
      if (c.stepProgress >= 1) {
        c.stepping = false;
        c.plantedTip = c.stepTo;
        c.plantedNormal = c.stepNormal;
        if (crawlSound && !s.lunging && c.targetHit) {
          bool sound = false;
          if (c.backLimb) {
            // The time limit is shared by all back limbs, so landings close together make one
            // sound; the arms have their own.
            if (s.clock >= s.nextHookSoundAt) {
              s.nextHookSoundAt = s.clock + 0.105f;
              sound = true;
            }
          } else if (StartsWith(bones[c.rootBone].name, "upperarm.") && s.clock >= s.nextPalmSoundAt) {
            s.nextPalmSoundAt = s.clock + 0.18f;
            sound = true;
          }
          if (sound) {
            // A 1 m step gives 0.78. Steps under about 0.62 m stay at 0.48, and those over about
            // 1.28 m at 1.
            const float strength = Clamp(0.78f * Length(Sub(c.stepTo, c.stepFrom)), 0.48f, 1.0f);
            crawlSound(c.plantedTip, c.backLimb, strength, c.side);
          }
        }
      }
      if (c.stepping && c.gaitGroup == s.activeGaitGroup) moving = true;
      continue;
    }
    const bool tipCounts = c.backLimb && c.tipBone >= 0;
    const float rho = (bones[c.rootBone].length + bones[c.midBone].length +
                       (tipCounts ? 0.6f * bones[c.tipBone].length : 0)) * 0.97f;
    // Footholds are sought further ahead at speed: 2.9 m/s adds 0.232 to the forward part.
    const float f = c.reachDir.y + 0.08f * s.chaseSpeed;
    const Vec3 r = Normalise(Add(Add(Mul(U, c.reachDir.z), Mul(F, f)), Mul(S, c.reachDir.x)));
    RayHit hit;
    rayCast(hit, bones[c.rootBone].worldHead, r, rho);
    Vec3 candidate, normal;
    bool fromHit = false;
    if (hit.hit) {
      candidate = hit.point;
      normal = hit.normal;
      fromHit = true;
    } else {
      const Vec3 o = Add(Add(s.bodyPoint, Mul(F, f)), Mul(S, c.reachDir.x));
      rayCast(hit, o, Normalise(Mul(U, -1)), 2.2f);
      if (hit.hit) {
        candidate = hit.point;
        normal = hit.normal;
        fromHit = true;
      } else {
        // With no surface found, the tip goes 1.3 m below the probe point, the height RunChase
        // holds. fromHit stays false, so this landing is silent.
        candidate = Sub(o, Mul(U, 1.3f));
        normal = U;
      }
    }
    const float d = Length(Sub(candidate, c.plantedTip));
    // The group in turn steps once its foothold is over 0.45 m away; past 1.1 m a limb steps out
    // of turn so it is not dragged behind.
    if (d > 1.1f || (c.gaitGroup == s.activeGaitGroup && d > 0.45f)) {
      c.stepping = true;
      c.stepProgress = 0;
      c.stepFrom = c.plantedTip;
      c.stepTo = candidate;
      c.targetHit = fromHit;
      c.stepNormal = normal;
      moving = true;
    }
  }
  // The turn passes only when no step began and none of the active group is in the air. With every
  // limb at rest it alternates on each call.
  if (!moving) s.activeGaitGroup = 1 - s.activeGaitGroup;
}

}  // namespace creature

void WriteCrawlDump() {
  const char* path = plat::GetEnv("CRAWLDUMP");
  if (!path) return;
  FILE* f = std::fopen(path, "w");
  if (!f) return;
  for (const CreatureBone& b : bones) {
    const Vec3 tail = Add(b.worldHead, Mul(Row(b.worldFrame, 1), b.length));
    std::fprintf(f, "%s %f %f %f %f %f %f\n", b.name.c_str(), b.worldHead.x, b.worldHead.y, b.worldHead.z,
                 tail.x, tail.y, tail.z);
  }
  for (const LimbChain& c : limbChains)
    std::fprintf(f, "FOOT %f %f %f\n", c.plantedTip.x, c.plantedTip.y, c.plantedTip.z);
  const CreatureState& s = state;
  std::fprintf(f, "BODY %f %f %f U %f %f %f F %f %f %f\n", s.bodyPoint.x, s.bodyPoint.y, s.bodyPoint.z,
               s.bodyUp.x, s.bodyUp.y, s.bodyUp.z, s.bodyForward.x, s.bodyForward.y, s.bodyForward.z);
  std::fclose(f);
}
