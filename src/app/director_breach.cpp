// The door chain and the break-in: bracing the chain against his strikes, the door forced open,
// the visitor searching the flat by sight and by ear, lured by thrown props and remembering where
// the player hid last time; being caught and the visit replayed, or staying hidden and surviving.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_internal.h"
#include "audio/audio.h"
#include "creature/creature.h"
#include "platform/log.h"
#include "render/render.h"
#include "story/story.h"
#include "talk/talk.h"
#include "ui/ui.h"
#include "interact/interact.h"
#include "world/world.h"

namespace {

constexpr float cPi = 3.14159265f;

// Lives outside DirectorState, so ResetBreachFields leaves the list alone and Retry can still walk
// it afterwards.
struct BreachModule {
  std::vector<int32_t> parkedThisVisit;  // props parked for a keepsake or a hand-over
};
BreachModule gBreach;

bool Reduced() { return GetSettings().scare_intensity != 0; }
float Pick(float full, float reduced) { return Reduced() ? reduced : full; }
// True only in the step that carries a timer from below m to m or past it, so a cue fires once
// whatever the frame rate: 0.36 to 0.40 crosses 0.38, the following step does not.
bool Crossed(float a, float b, float m) { return a < m && b >= m; }

// DoorStrike works on a CameraShake, so the director's three shake fields are copied in and back
// out around the call.
void Strike(int32_t kind, float strength) {
  DirectorState& d = Director();
  CameraShake shake{d.shakeTimer, d.shakeSign, d.shakeAmplitude};
  DoorStrike(kind, strength, shake);
  d.shakeTimer = shake.timer, d.shakeSign = shake.sign, d.shakeAmplitude = shake.amplitude;
}

Door* FrontDoor() {
  std::vector<Door>& doors = DoorList();
  return doors.empty() ? nullptr : &doors[0];
}

// The door record and its drawn leaf each hold the angle, so both are set together; without doors
// nothing happens.
void SetFrontDoorAngle(float angle) {
  if (Door* door = FrontDoor()) {
    door->angle = angle;
    if (Instance* leaf = GetInstance(static_cast<int64_t>(door->instance))) leaf->yaw = angle;
  }
}

// Everything the break-in keeps, back to idle (the chain's held case and the survived one).
void ResetBreachFields() {
  DirectorState& d = Director();
  // A negative timer means not running: BreachPhase stops at a negative breachTimer, and Search
  // runs only while caughtTimer is negative.
  d.breachTimer = d.caughtTimer = -1;
  d.hiddenTime = 0;
  for (int k = 0; k < 3; ++k) d.searchTarget[k] = d.divertTarget[k] = 0;
  d.divertTimer = 0;
  d.noiseDistance = 0;
  d.revealTimer = 0;
  d.diverted = 0;
  d.hidingPlaceSearched = 0;
  d.braceFailed = 0;
  d.braceTimer = -1;
  d.noiseHeardAt = -99;
  for (uint8_t& f : d.breachFlags) f = 0;
}

// The sine test accepts a yaw within about 61 degrees of pi/2, the yaw Retry gives the player at
// the door.
bool AtTheDoor() {
  const PlayerPose& p = Pose();
  return std::fabs(p.z - 11.2375f) < 0.95f && 23.2f - p.x < 1.95f && std::sin(p.yaw) > 0.48f;
}

bool HoldControl() { return Input().keyDown[static_cast<int>('E')] || Input().leftHeld; }

// Segments (a, b) and (c, e) in the plane cross strictly inside both.
bool SegmentsCross(float ax, float az, float bx, float bz, float cx, float cz, float ex, float ez) {
  const float d1x = bx - ax, d1z = bz - az, d2x = ex - cx, d2z = ez - cz;
  // The cross product of the two directions; near zero they are parallel and the divisions below
  // would blow up. For (0,0)-(2,0) and (1,-1)-(1,1) it is 4, and t and u both come out 0.5, a
  // crossing.
  const float den = d1x * d2z - d1z * d2x;
  if (std::fabs(den) < 1e-9f) return false;
  const float t = ((cx - ax) * d2z - (cz - az) * d2x) / den;
  const float u = ((cx - ax) * d1z - (cz - az) * d1x) / den;
  return t > 0 && t < 1 && u > 0 && u < 1;
}

// L must be the distance from b to eye and above zero, as it both normalises the ray and limits
// its length. The scene is tested first, then the door leaves in plan, since a leaf can hide the
// player at its current angle.
bool SeesPlayer(Vec3 b, Vec3 eye, float L) {
  const Vec3 dir{(eye.x - b.x) / L, (eye.y - b.y) / L, (eye.z - b.z) / L};
  RayHit hit;
  SceneRayCast(hit, b, dir, L);
  if (hit.hit) return false;
  const std::vector<Door>& doors = DoorList();
  // Starts at 1 because door 0 is the front door.
  for (size_t i = 1; i < doors.size(); ++i) {
    const Door& door = doors[i];
    // Each leaf counts as a segment 1 m long from its hinge, pointing to -x at angle 0.
    const float ex = door.hingeX - std::cos(door.angle), ez = door.hingeZ + std::sin(door.angle);
    if (SegmentsCross(b.x, b.z, eye.x, eye.z, door.hingeX, door.hingeZ, ex, ez)) return false;
  }
  return true;
}


// Plays the forced entry for the step from `before` to T: strikes, the player thrown back, the
// door swinging open, then the visitor placed inside.
void Forcing(float before, float T, float dt) {
  DirectorState& d = Director();
  PlayerPose& p = Pose();
  for (float mark : {0.38f, 1.35f, 2.05f})
    if (Crossed(before, T, mark)) Strike(2, Pick(1.24f, 0.4f));
  // Someone in line with the door is pushed towards -x at 3.9 m/s until x reaches about 20.05;
  // from 22.05 that takes roughly half a second. A blocked step is skipped.
  if (T >= 1.35f && T < 2.23f && std::fabs(p.z - 11.2375f) < 0.86f && p.x > 20.05f) {
    if (!IsBlocked(p.x - 3.9f * dt, p.z, 0)) p.x -= 3.9f * dt;
  }
  if (Door* door = FrontDoor()) {
    // v falls from 1 at 2.05 s to 0 at about 2.27 s, so the door starts fast and eases out: at
    // 2.16 s, v is 0.505 and the door stands 1.11 rad open of 1.49.
    const float v = 1.0f - std::clamp(4.5f * (T - 2.05f), 0.0f, 1.0f);
    SetFrontDoorAngle(door->closedYaw + 1.49f * (1.0f - v * v));
  }
  // Search first runs in this same step, so the body and a first target must be in place by now.
  if (Crossed(before, T, 2.23f)) {
    PlaceCreature({22.88f, 0, 11.2375f}, {0, 1, 0}, {-1, 0, 0}, IsWalkable, 23.2f, 20.3f);
    SetCreatureAction(0);
    d.searchTarget[0] = p.x, d.searchTarget[1] = p.eyeHeight, d.searchTarget[2] = p.z;
    LogLine("BREACH inside");
  }
}

void Survived() {
  DirectorState& d = Director();
  const PlayerPose& p = Pose();
  DeactivateCreature();
  if (Door* door = FrontDoor()) SetFrontDoorAngle(door->closedYaw);
  d.doorSceneDoneTonight = 1;
  SetFactInt("breach.x", BreachCoordinate(p.x));
  SetFactInt("breach.z", BreachCoordinate(p.z));
  SetFactInt("breach.checked", d.hidingPlaceSearched);
  AddFact("breach.escapes", 1);
  SetFactInt("breach.diverted", d.diverted);
  SetFact("breach.room", BreachRoomAt(p.x, p.z));
  // 1 when the player stayed hidden long enough, 0 when the 26 s limit ended the search.
  SetFactInt("breach.hidden", d.hiddenTime >= 3.75f ? 1 : 0);
  // Must follow the facts above: it clears hidingPlaceSearched, diverted and hiddenTime, which
  // they record.
  ResetBreachFields();
  d.breachAftermath = 5;
  for (const char* k : {"breach.searchTold", "breach.fixed", "breach.owned", "breach.intent", "breach.bodySeen"})
    SetFactInt(k, 0);
  SetFactInt("survived", d.night);
  SetFactInt("breach.remembered", 0);
  WriteSaveFile();
  Strike(1, 0.6f);
  LogLine("BREACH survived");
}

// One step of the hunt: test sight, choose the target, add up hidden time, then end in a catch or
// in Survived.
void Search(float T, float dt) {
  DirectorState& d = Director();
  PlayerPose& p = Pose();
  Vec3 b;
  GetCreatureBodyPosition(b);
  const Vec3 eye{p.x, p.eyeHeight, p.z};
  const float dx = eye.x - b.x, dy = eye.y - b.y, dz = eye.z - b.z;
  const float L = std::max(std::sqrt(dx * dx + dy * dy + dz * dz), 0.01f);
  const bool seen = SeesPlayer(b, eye, L);
  d.revealTimer = std::max(d.revealTimer - dt, 0.0f);
  // The noise is used up even when ignored. It draws him only within 5.5 m, with the player unseen
  // and no lure running, and then holds hiddenTime still for 0.8 s.
  if (d.noiseDistance > 0.95f) {
    d.noiseDistance = 0;
    if (L < 5.5f && !seen && d.divertTimer <= 0) {
      d.searchTarget[0] = eye.x, d.searchTarget[1] = eye.y, d.searchTarget[2] = eye.z;
      d.revealTimer = 0.8f;
      d.noiseHeardAt = T;
    }
  }
  if (seen) {
    d.searchTarget[0] = eye.x, d.searchTarget[1] = eye.y, d.searchTarget[2] = eye.z;
    d.revealTimer = 0;
    // Sight ends a lure with less than 1.85 s left; a longer one keeps running down.
    if (d.divertTimer < 1.85f) d.divertTimer = 0;
    d.divertTimer = std::max(d.divertTimer - dt, 0.0f);
    // Only a player who had been hidden for a moment sets off the breath; hiddenTime returns to 0
    // below, so staying in view does not repeat it.
    if (d.hiddenTime > 0.45f) {
      d.breachFlags[3] = 1;
      PlaySoundAt("out_breath_slot", b, Pick(0.78f, 0.24f), 0.86f, 3.0f);
    }
    d.hiddenTime = 0;
  } else {
    if (d.divertTimer > 0) {
      for (int k = 0; k < 3; ++k) d.searchTarget[k] = d.divertTarget[k];
      d.revealTimer = 0;
      if (!d.diverted) LogLine("BREACH diverted");
      d.diverted = 1;
    }
    // Last time's hiding place is tried once per break-in, only if it is within 5 m of the current
    // target, and not at all once a lure has worked.
    if (d.previousHidingPlaceValid && !d.hidingPlaceSearched && d.hiddenTime > 0.35f && d.revealTimer <= 0 &&
        d.divertTimer <= 0 && !d.diverted &&
        std::hypot(d.searchTarget[0] - d.previousHidingPlace[0], d.searchTarget[2] - d.previousHidingPlace[2]) < 5.0f) {
      for (int k = 0; k < 3; ++k) d.searchTarget[k] = d.previousHidingPlace[k];
      d.hidingPlaceSearched = 1;
      LogLine("BREACH searched previous hiding place");
    }
    d.divertTimer = std::max(d.divertTimer - dt, 0.0f);
    if (!d.breachFlags[2] && d.hiddenTime > 0.55f && d.revealTimer <= 0 && d.divertTimer <= 0 &&
        GetFactInt("breach.kind", 0) == 4) {
      d.breachFlags[2] = 1;
      PlaySoundAt("ring_reply", b, Pick(1.05f, 0.34f), 0.88f, 4.0f);
      LogLine("BREACH ring search");
    }
    // A lure makes hiding count faster: one second of it adds 1.8, leaving 1.95 s of the 3.75
    // needed. A noise just heard stops the count.
    const float rate = d.revealTimer > 0 ? 0.0f : d.divertTimer > 0 ? 1.8f : 1.0f;
    d.hiddenTime += dt * rate;
  }
  // Near the old hiding place, once he has searched it, 0.52 per second is lost again, so the
  // usual rate of 1 nets 0.48 and hiding there takes about 7.8 s.
  if (d.hidingPlaceSearched && !seen && !d.diverted && !Reduced() &&
      std::hypot(p.x - d.previousHidingPlace[0], p.z - d.previousHidingPlace[2]) < 2.0f)
    d.hiddenTime = std::max(d.hiddenTime - 0.52f * dt, 0.0f);
  SetCreatureMotion(Pick(2.55f, 1.85f) + 0.45f * std::sin(2.2f * T), 0);
  // Tested before survival, so a catch wins if both fall in one step. The yaw and pitch turn the
  // player to face him.
  if (seen && std::hypot(dx, dz) < 1.66f) {
    d.caughtTimer = 0;
    StartCreatureLunge();
    d.grabbedDoor = -1;
    p.yaw = std::atan2(dx, dz) + cPi;
    p.pitch = std::clamp(-dy / L, -0.8f, 0.8f);
    PlaySoundAt("out_breath_slot", b, Pick(1.0f, 0.35f), 0.7f, 3.0f);
    LogLine("BREACH caught");
  } else if (d.hiddenTime >= 3.75f || T >= 26.0f) {
    Survived();
  }
}

// Puts the player back at the door and restarts the door scene; the cleared breachTimer keeps the
// break-in idle meanwhile.
void Retry() {
  DirectorState& d = Director();
  ResetBreachFields();
  d.screenFade = 1;
  ResetNightTimers(d);
  ShutAllDoors();
  DeactivateCreature();
  const PlayerPose atDoor{22.05f, 1.6f, 11.2375f, cPi / 2, 0.0f};
  Pose() = atDoor;
  d.doorSceneReturnPose[0] = atDoor.x, d.doorSceneReturnPose[1] = atDoor.eyeHeight, d.doorSceneReturnPose[2] = atDoor.z;
  d.doorSceneReturnPose[3] = atDoor.yaw, d.doorSceneReturnPose[4] = atDoor.pitch;
  d.doorSceneTimer = 0;
  PlaceCreature({23.8f, 0, 11.2375f}, {0, 1, 0}, {-1, 0, 0}, IsWalkable, 23.2f, 20.3f);
  SetCreatureMotion(0, 0);
  StartCreatureLean({23.5f, 1.282f, 11.2375f}, {1, 0, 0});
  // Comes before the loop, which reads the "gave." facts as they stood when the visit began.
  RestartVisitFromSnapshot();
  // The replayed visit starts from the facts of its beginning: an item given away or handed out
  // since then, which those facts no longer record, is back where it was.
  for (int32_t prop : gBreach.parkedThisVisit) {
    const Instance* inst = GetInstance(DynamicPropInstance(prop));
    if (!inst || GetFactInt("gave." + inst->mesh, 0) >= 1) continue;
    // One still resting in the letter slot would otherwise stay drawn there, away from its body.
    if (d.slotPropIndex == prop) d.slotPropIndex = -1, d.slotPropTimer = -1;
    RestoreProp(prop);
  }
  gBreach.parkedThisVisit.clear();
  LogLine("BREACH retry");
}

void Caught(float dt) {
  DirectorState& d = Director();
  const float t0 = d.caughtTimer, t = t0 + dt;
  d.caughtTimer = t;
  if (Crossed(t0, t, 0.19f)) Strike(2, Pick(1.48f, 0.4f));
  // The value holds at 1 until about 0.13 s, drops to 0 by 0.205 s, stays there until 0.45 s and
  // then jumps back to 1.
  d.screenFade = t > 0.45f ? 1.0f : std::clamp(14.0f * (0.205f - t), 0.0f, 1.0f);
  if (Crossed(t0, t, 1.52f) && GetFactInt("breach.kind", 0) == 4)
    QueueDelayedSound("ring_reply", 0.06f, Pick(0.4f, 0.15f), 0.78f);
  if (t >= 4.3f) Retry();
}

}  // namespace

// The room of the flat a plan position lies in, as the story names it.
const char* BreachRoomAt(float x, float z) {
  // Plan position in cells of 1.45 m; the tests run from high q to low, so p splits the kitchen
  // from the lounge only below q = 7. The spot at the door (22.05, 11.2375) gives q = 7.75, the
  // hall.
  const float p = x / 1.45f, q = z / 1.45f;
  if (q > 8.5f) return p < 6 ? "bedroom" : p > 11 ? "spare" : "room";
  if (q >= 7) return "hall";
  if (p >= 8 && p < 11 && q > 4) return "bathroom";
  if (p > 11) return "kitchen";
  return "lounge";
}

// The cast drops the fraction, so adding 0.5 rounds positions from 0 up: 1.237 m becomes 124.
int32_t BreachCoordinate(float metres) { return static_cast<int32_t>(100.0f * metres + 0.5f); }

void NoteVisitBegan() { gBreach.parkedThisVisit.clear(); }
void NoteParkedForVisit(int32_t prop) {
  if (prop >= 0) gBreach.parkedThisVisit.push_back(prop);
}

void BreachPhase(float dt, bool playing, bool cinematic) {
  DirectorState& d = Director();
  if (!playing || cinematic) return;
  // Counted before the idle check, because the aftermath runs once breachTimer is already back at
  // -1.
  if (d.breachAftermath > 0) d.breachAftermath = std::max(d.breachAftermath - dt, 0.0f);
  if (d.breachTimer < 0) return;
  // 2. Bracing the chain before the door gives.
  if (d.breachTimer < 1.35f && AtTheDoor() && HoldControl() && d.braceTimer < 0 && !d.braceFailed) {
    d.braceTimer = 0;
    d.grabbedDoor = -1;
    DropHeldProp();
    PlaySoundAt("door_latch", {23.2f, 1.3f, 11.2375f}, 0.6f, 0.8f, 1.0f);
    LogLine("CHAIN braced");
  }
  if (d.braceTimer >= 0) {
    const float t0 = d.braceTimer, t = t0 + dt;
    d.braceTimer = t;
    for (float mark : {0.23f, 1.14f, 2.15f})
      if (Crossed(t0, t, mark)) Strike(2, Pick(1.1f, 0.34f));
    if (Crossed(t0, t, 1.6f)) PlaySoundAt("out_breath_slot", {23.2f, 1.15f, 11.2375f}, Pick(0.58f, 0.22f), 0.81f, 2.6f);
    float s = -1;
    for (float mark : {0.23f, 1.14f, 2.15f})
      if (t >= mark) s = mark;
    if (Door* door = FrontDoor()) {
      // The leaf rattles from the latest strike and dies away: 0.05 s after one it stands about
      // 0.06 rad open at full intensity.
      const float u = s < 0 ? 0.0f : std::max(t - s, 0.0f);
      SetFrontDoorAngle(door->closedYaw + (s < 0 ? 0.0f : std::fabs(std::sin(29.0f * u)) * Pick(0.082f, 0.022f) *
                                                             std::exp(-6.0f * u)));
    }
    const bool at = AtTheDoor(), hold = HoldControl();
    // The chain holds if the player stays through the third strike and lets go before 3.4 s; with
    // reduced scares, still holding counts too. This precedes the failure test, which a release
    // would also meet.
    if (at && t >= 2.15f && t < 3.4f && (!hold || Reduced())) {
      Strike(2, Pick(1.0f, 0.35f));
      QueueDelayedSound("door_latch", 0.31f, 0.8f, 0.77f);
      QueueDelayedSound("out_shuffle_1", 1.05f, 0.42f, 0.82f);
      if (Door* door = FrontDoor()) SetFrontDoorAngle(door->closedYaw);
      ResetBreachFields();
      d.chainHeld = 1;
      d.breachAftermath = 5;
      d.doorSceneDoneTonight = 1;
      SetFactInt("held.chain", d.night);
      SetFactInt("chain.answered", 0);
      SetFact("last.out", "repelled");
      WriteSaveFile();
      LogLine("CHAIN held");
      return;
    }
    if (!(at && hold) || t >= 3.4f) {
      d.breachFlags[1] = at ? 0 : 1;
      d.breachFlags[0] = t >= 3.4f ? 1 : 0;
      d.braceFailed = 1;
      d.braceTimer = -1;
      d.breachTimer = 1.35f;
      LogLine("CHAIN slipped");
      // breachTimer has just jumped to 1.35, so 1.34 is passed as the earlier time to make the
      // strike at 1.35 fire.
      Forcing(1.34f, d.breachTimer, dt);
    }
    return;
  }
  // 4. The door is forced.
  const float before = d.breachTimer;
  d.breachTimer += dt;
  const float T = d.breachTimer;
  Forcing(before, T, dt);
  // 5. The search, and 6. being caught.
  if (T >= 2.23f && d.caughtTimer < 0) Search(T, dt);
  if (d.caughtTimer >= 0) Caught(dt);
  // Reads the director's fields afresh, not T, since Survived or Retry may have reset them above.
  // He keeps moving for the first 0.24 s of a catch.
  if (d.breachTimer >= 2.23f && d.caughtTimer < 0.24f) {
    const Vec3 goal{d.searchTarget[0], d.searchTarget[1], d.searchTarget[2]};
    if (const Model* m = UpdateCreatureInstance(std::min(dt, 0.05f), goal, d.creatureInstance, d.creatureShown))
      GetRenderView().visitorModel = m;
  }
}
