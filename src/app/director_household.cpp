// The flat answers back: the blue mug that is answered from the locked room, the tape that makes
// the telephone ring, the bedside telephone, the locked room's rattle, dimmed light and answer to
// a knock. Each is a few timers of the director's state, sounds at fixed marks and facts that the visitor's
// conversations refer to later.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_internal.h"
#include "audio/audio.h"
#include "platform/log.h"
#include "story/story.h"
#include "talk/talk.h"
#include "ui/ui.h"
#include "interact/interact.h"
#include "world/world.h"

namespace {

// TelevisionAimed uses this point as the middle of the screen, a rectangle in the plane x = 0.61,
// and the tape's sounds are placed here too.
constexpr Vec3 cTelevision{0.61f, 1.29f, 3.19f};
constexpr Vec3 cBedsidePhone{0.04f, 1.24f, 18.84f};
// When the seven pulses of the locked room's rattle begin (s).
constexpr float cRattlePulseStarts[7] = {0.0f, 0.28f, 0.47f, 0.8f, 1.02f, 1.5f, 1.66f};

// Any non-zero scare intensity counts as reduced, and Pick then returns its second, quieter value.
bool Reduced() { return GetSettings().scare_intensity != 0; }
float Pick(float a, float b) { return Reduced() ? b : a; }
// The test is open before the mark and closed after it, so a running timer fires a mark once
// whatever the frame length. Going from 1.14 to 1.16 crosses 1.15, and the next frame starts
// beyond it.
bool Crossed(float before, float after, float mark) { return before < mark && after >= mark; }
float Smooth(float s) { return s * s * (3.0f - 2.0f * s); }

// The director's three shake fields are packed into a struct for DoorStrike and stored back
// afterwards, so that what the strike does to the shake carries on into later frames.
void Strike(int32_t variant, float strength) {
  DirectorState& d = Director();
  CameraShake shake{d.shakeTimer, d.shakeSign, d.shakeAmplitude};
  DoorStrike(variant, strength, shake);
  d.shakeTimer = shake.timer;
  d.shakeSign = shake.sign;
  d.shakeAmplitude = shake.amplitude;
}

Vec3 Eye() { return {Pose().x, Pose().eyeHeight, Pose().z}; }

void SaveIfVisited() {
  if (Director().visitCameTonight) WriteSaveFile();
}

// The angle is set from closedYaw rather than added to the present angle, so repeated calls do not
// drift and an offset of 0 means closed. The leaf's yaw is written here as well because the
// general door loop has already run.
void SetDoorOffset(size_t index, float offset) {
  std::vector<Door>& doors = DoorList();
  if (index >= doors.size()) return;
  Door& door = doors[index];
  door.angle = door.closedYaw + offset;
  if (Instance* inst = GetInstance(static_cast<int64_t>(door.instance))) inst->yaw = door.angle;
}

// ---- The mug's timers ---------------------------------------------------------------------------

void MugTimers(DirectorState& d, float dt, bool cinematic) {
  if (d.spoonTapWindow > 0) d.spoonTapWindow = std::max(d.spoonTapWindow - dt, 0.0f);
  bool replyEnded = false;
  if (d.cupReplyTimer >= 0) {
    // A cinematic, a break-in or sleep drops the reply. If that happens before 1.15 s, tea.reply
    // is not set.
    if (cinematic || d.breachTimer >= 0 || d.sleepTimer >= 0) {
      d.cupReplyTimer = -1;
    } else {
      const float t0 = d.cupReplyTimer, t = t0 + dt;
      d.cupReplyTimer = t;
      const std::vector<Door>& doors = DoorList();
      if (Crossed(t0, t, 1.15f)) {
        if (doors.size() > 2)
          PlaySoundAt("ring_reply", {doors[2].hingeX - 0.5f, 1.38f, doors[2].hingeZ}, Pick(1.1f, 0.48f), 0.92f, 7.0f);
        SetFactInt("tea.reply", 1);
        LogLine("CUP reply from locked room");
        SaveIfVisited();
      }
      // Set by MugInspected, which rewinds the timer to 1.75, so the four steps from 2.38 to 3.94
      // still lie ahead. They come 0.52 s apart with x rising from 13 to 18.85.
      if (d.oneTapBack) {
        // Someone walks away down the hall.
        struct Step {
          float at, x, pitch;
        };
        for (const Step& s : {Step{2.38f, 13.0f, 0.83f}, Step{2.9f, 14.95f, 0.875f}, Step{3.42f, 16.9f, 0.92f},
                              Step{3.94f, 18.85f, 0.965f}})
          if (Crossed(t0, t, s.at)) PlaySoundAt("step_tile_5", {s.x, 0.2f, 11.1f}, Pick(0.78f, 0.35f), s.pitch, 5.0f);
      }
      if (t > 5.0f) {
        d.cupReplyTimer = -1;
        // Closing the window here makes the next press on the mug a fresh first inspection instead
        // of a tap.
        d.teaWindow = 0;
        replyEnded = true;
      }
    }
  }
  if (replyEnded) return;
  if (d.teaWindow > 0) d.teaWindow = std::max(d.teaWindow - dt, 0.0f);
  // Picking something up or opening a clue ends the tapping. MugInspected therefore clears
  // clueViewTimer when it opens the window, or this line would close it in the same frame.
  if (IsHolding() || cinematic || d.breachTimer >= 0 || d.sleepTimer >= 0 || d.clueViewTimer > 0) d.teaWindow = 0;
}

// ---- The bedside telephone ------------------------------------------------------------------

void BedsideRing(DirectorState& d, bool cinematic) {
  // InspectClue starts the view timer at 6, so the ring comes about 1.35 s after the telephone is
  // inspected.
  if (!d.bedsideRingPending || d.clueViewTimer > 4.65f) return;
  // The flag is cleared before the next check, so a cinematic or conversation at that moment loses
  // the ring instead of postponing it.
  d.bedsideRingPending = 0;
  if (cinematic || IsConversationActive()) return;
  PlaySoundAt("ring_reply", cBedsidePhone, Pick(0.54f, 0.23f), 0.91f, 2.5f);
  SetFactInt("heard.bedside", d.night);
  WriteSaveFile();
}

// ---- The locked room: a knock and its answer -----------------------------------------------

void LockedRoomKnock(DirectorState& d, float dt, bool cinematic, const PickHit& hit) {
  const std::vector<Door>& doors = DoorList();
  if (doors.size() < 3) return;
  const Door& door = doors[2];
  const float a = Pick(1.0f, 0.36f);
  InputState& in = Input();
  const PlayerPose& pose = Pose();
  // Knocking is offered once tonight's rattle has finished, with no answer under way and the
  // player on the low-z side of the door with empty hands.
  if (d.sleepTimer < 0 && !cinematic && d.rattleNight == d.night && d.rattleTimer < 0 && d.roomRingTimer < 0 &&
      door.hingeZ > pose.z && !IsHolding() && hit.kind != 1 && PickDoor(Eye(), pose.yaw, pose.pitch, true) == 2) {
    std::string& prompt = Prompt().text;
    // The fact holds the number of the night, so an answer heard on an earlier night does not stop
    // a new knock.
    const bool answered = GetFactInt("heard.ring", 0) == d.night;
    prompt = answered ? "Locked" : "E   Knock";
    if (!answered && in.usePressed) {
      d.roomRingTimer = 0;
      prompt.clear();
      PlaySoundAt("knuckle", {door.hingeX - 0.46f, 1.34f, door.hingeZ - 0.04f}, 0.69f * a, 1.0f, 2.0f);
    }
    // The press is used up even when the door is just locked, because InteractionPhase would
    // otherwise go on to grab this door with it.
    in.usePressed = 0;
  }
  // Once started, the answer runs on even if the player turns away. It sounds at 1.48 s, and until
  // 4.6 s have passed no second knock is accepted.
  if (d.roomRingTimer >= 0) {
    const float t0 = d.roomRingTimer, t = t0 + dt;
    d.roomRingTimer = t;
    if (Crossed(t0, t, 1.48f)) {
      PlaySoundAt("ring_reply", {door.hingeX - 0.55f, 1.41f, door.hingeZ + 0.12f}, 0.86f * a, 1.0f, 2.0f);
      SetFactInt("heard.ring", d.night);
      WriteSaveFile();
    }
    if (t > 4.6f) d.roomRingTimer = -1;
  }
}

}  // namespace

// ---- Rules shared with the tests --------------------------------------------------------------

float RattleEnvelope(float t) {
  // A pulse rises for 0.07 s and falls for 0.05 s. At t = 0.315 the second pulse is 0.035 s old,
  // which gives 0.5. The closest starts are 0.16 s apart, so pulses do not overlap.
  float e = 0;
  for (float start : cRattlePulseStarts) {
    const float u = t - start;
    if (u < 0 || u >= 0.12f) continue;
    e = std::max(e, u < 0.07f ? u / 0.07f : 1.0f - (u - 0.07f) / 0.05f);
  }
  return e;
}

// The result multiplies the lamp's dimmer. It drops to 0.16 in about 0.11 s, holds until 1.78 s
// and eases back to 1 at 3 s. At t = 2.39 the return is half done and the factor is 0.58.
float RoomLightDip(float t) {
  const float b = std::clamp((t - 1.78f) / 1.22f, 0.0f, 1.0f);
  return 1.0f - 0.84f * std::min(9.0f * t, 1.0f) * (1.0f - Smooth(b));
}

// The first press opens a window for tapping. Two further presses within 1.1 s of each other start
// the locked room's reply, and one press between 1.75 s and 5 s into that reply is the tap back.
// Other presses during the reply do nothing.
void MugInspected() {
  DirectorState& d = Director();
  const float r = d.cupReplyTimer;
  if (r >= 1.75f && r < 5.0f && !d.oneTapBack) {
    d.oneTapBack = 1;
    // Rewinding to 1.75 leaves room for the departing steps, and as it lies past 1.15 the ring is
    // not played again.
    d.cupReplyTimer = 1.75f;
    SetFactInt("tea.allclear", 1);
    PlaySound("china_spoon", 0.7f, 0.94f);
    LogLine("CUP one tap back");
    SaveIfVisited();
  } else if (r < 0 && d.teaWindow > 0) {
    const bool second = d.spoonTapWindow > 0;
    PlaySound("china_spoon", 0.61f, second ? 0.93f : 1.04f);
    if (second) {
      d.cupReplyTimer = 0;
      d.oneTapBack = 0;
      d.spoonTapWindow = -1;
    } else {
      d.spoonTapWindow = 1.1f;
    }
    d.teaWindow = 5.2f;
  } else if (r < 0) {
    d.teaWindow = 6;
    d.clueViewTimer = 0;
    d.inspectedClue = -1;
    Input().inspectPressed = 0;
    SetFactInt("tea.inspected", 1);
    PlaySound("china_set", 0.48f, 0.9f);
    if (GetFactInt("tea.told", 0) != 0) QueueDelayedSound("china_spoon", 1.2f, 0.58f, 0.88f);
    SaveIfVisited();
  }
}

// The view ray is cut with the screen's plane. The player must look towards lower x, be less than
// 2 away along the ray and land within 0.255 sideways and 0.225 up or down. A prop nearer by more
// than 0.08 blocks the screen.
bool TelevisionAimed(const PlayerPose& pose, const PickHit& hit) {
  const float s = std::sin(pose.yaw) * std::cos(pose.pitch);
  if (s >= -0.1f) return false;
  const float t = (cTelevision.x - pose.x) / s;
  if (!(t > 0 && t < 2)) return false;
  if (std::fabs(pose.z + t * std::cos(pose.yaw) * std::cos(pose.pitch) - cTelevision.z) >= 0.255f) return false;
  if (std::fabs(pose.eyeHeight + t * std::sin(pose.pitch) - cTelevision.y) >= 0.225f) return false;
  return !(hit.kind == 1 && hit.distance < t - 0.08f);
}

void TelevisionStep(float dt, bool playing, bool inspecting, const PickHit& hit) {
  DirectorState& d = Director();
  if (!inspecting) {
    // Picking something up, grabbing a door or the peephole stops the tape; a menu only pauses it.
    if (playing) d.tapeTimer = -1;
    return;
  }
  const bool aimed = TelevisionAimed(Pose(), hit);
  if (aimed) {
    std::string& prompt = Prompt().text;
    d.crosshairState = 1;
    if (!IsClueFound(1)) {
      prompt = "Inspect the tape beside the set.";
    } else if (d.tapeTimer < 0) {
      prompt = "F   Play VHS";
      if (Input().inspectPressed) {
        d.tapeTimer = 0;
        // Whether the second ring will sound is settled when the tape starts, so a change of
        // case.platform during playback has no effect on this run.
        d.tapeSecondRing = GetFactInt("case.platform", 0) != 0 ? 1 : 0;
        d.hintTimer = 0;
        d.captionTimer = 0;
        d.clueViewTimer = 0;
        PlaySoundAt("receiver_lift", cTelevision, 0.52f, 0.75f, 2.0f);
      }
    }
    if (d.tapeTimer >= 0) {
      prompt.clear();
      d.crosshairState = -1;
    }
  }
  // Past this point the tape runs on without being looked at; aiming matters just for recording
  // the second ring.
  if (d.tapeTimer < 0) return;
  const float t0 = d.tapeTimer, t = t0 + dt;
  d.tapeTimer = t;
  for (float mark : {2.1f, 4.46f}) {
    if (mark > 4 && !d.tapeSecondRing) continue;
    if (Crossed(t0, t, mark)) PlaySoundAt("ring_reply", cTelevision, Pick(0.64f, 0.25f), t < 4 ? 0.94f : 0.81f, 1.7f);
  }
  // The second ring is the one the case turns on: heard while watching, it is recorded.
  if (aimed && d.tapeSecondRing && t > 4.55f && t < 6.7f && GetFactInt("case.tape", 0) == 0) {
    SetFactInt("case.tape", 1);
    WriteSaveFile();
  }
  if (t > 7.5f) d.tapeTimer = -1;
}

void RunHouseholdInteractions(float dt, bool playing, bool cinematic, const PickHit& hit) {
  if (!playing) return;
  DirectorState& d = Director();
  MugTimers(d, dt, cinematic);
  BedsideRing(d, cinematic);
  LockedRoomKnock(d, dt, cinematic, hit);
}

// Runs after the general door loop and sets door 2 from the rattle alone. With no rattle the
// offset is 0, so a grab or kick cannot leave this door open.
void HouseholdDoorStep(float dt, bool playing, bool cinematic) {
  DirectorState& d = Director();
  std::vector<Door>& doors = DoorList();
  if (doors.size() < 3) return;
  const Door& door = doors[2];
  const PlayerPose& pose = Pose();
  const float px = door.hingeX - 0.5f, pz = door.hingeZ;
  const float dx = pose.x - px, dz = pose.z - pz;
  const Settings& settings = GetSettings();
  const bool reduced = settings.scare_intensity != 0;
  const bool flashing = !reduced && settings.reduced_flashing == 0;
  // The rattle comes once a night, when the player gets within 1.6 of the leaf on its low-z side.
  // LockedRoomKnock relies on rattleNight to know it has happened.
  if (playing && d.sleepTimer < 0 && !cinematic && d.rattleNight != d.night && door.hingeZ > pose.z &&
      dx * dx + dz * dz < 2.56f) {
    d.rattleNight = d.night;
    d.rattleTimer = 0;
    d.rattleStage = 0;
  }
  float envelope = 0;
  if (d.rattleTimer >= 0) {
    d.rattleTimer += dt;
    const float t = d.rattleTimer;
    envelope = RattleEnvelope(t);
    constexpr int32_t kinds[7] = {0, 1, 2, 0, 1, 2, 0};
    constexpr float strengths[7] = {1.12f, 0.83f, 0.83f, 1.12f, 0.83f, 0.83f, 0.83f};
    for (int32_t i = 0; i < 7; ++i) {
      // The strike sounds 0.12 s after a pulse begins, when the leaf is back in its frame. Since
      // the stage advances inside the loop, a long frame plays missed strikes in order: reaching
      // 0.45 from stage 0 gives the strikes due at 0.12 and 0.40.
      if (d.rattleStage != i || t - cRattlePulseStarts[i] < 0.12f) continue;
      d.rattleStage = i + 1;
      const Vec3 at{px, 1.1f, pz};
      PlayDoorLocked(&at, i == 6, reduced);
      Strike(kinds[i], strengths[i]);
      std::vector<Light>& lights = LightList();
      if (i == 0 && d.roomLightDipTimer < 0 && flashing && lights.size() > 11) {
        // The dimmer is saved just when no dip is running, so a lowered value cannot become the
        // one restored later.
        d.roomLightSavedDimmer = lights[11].dimmer;
        d.roomLightDipTimer = 0;
      }
    }
    if (t > 2.0f) d.rattleTimer = -1;
  }
  SetDoorOffset(2, 0.14f * envelope);

  if (d.roomLightDipTimer >= 0) {
    std::vector<Light>& lights = LightList();
    d.roomLightDipTimer += dt;
    const float t = d.roomLightDipTimer;
    // Turning on reduced scares or reduced flashing in mid-dip ends it at once and restores the
    // saved dimmer.
    const bool over = t >= 1.78f + 1.22f || !flashing || lights.size() <= 11;
    if (lights.size() > 11) lights[11].dimmer = over ? d.roomLightSavedDimmer : d.roomLightSavedDimmer * RoomLightDip(t);
    if (over) d.roomLightDipTimer = -1;
  }
}
