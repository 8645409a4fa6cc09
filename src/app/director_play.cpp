// The player's stretch of the frame: the peephole, the aim and the interaction prompt, eating,
// inspecting clues and the calendar, the notes page, the HUD countdowns, grabbing props and doors,
// mouse look and walking, the physics hand-off, impacts, the props' poses, the door swings, the
// sound hand-off and the lights' flicker; and later in the frame the letter-slot hand-out and the
// offered item held up at the slot.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/app.h"
#include "app/app_internal.h"
#include "audio/audio.h"
#include "creature/creature.h"
#include "platform/log.h"
#include "story/story.h"
#include "talk/talk.h"
#include "ui/ui.h"
#include "interact/interact.h"
#include "world/world.h"

namespace {

constexpr float cPi = 3.14159265f;

// State shared by the two halves of the frame. InteractionPhase fills the hold input and the ray
// hit, and MovementPhase adds a throw and passes the hold input to UpdateHold. The covering sizes
// are cached for OnCarpet.
struct PlayModule {
  HoldInput hold;
  PickHit hit;
  int32_t kickDoor = -1;
  float carpetMx = 0, carpetMz = 0, runnerNx = 0, runnerNz = 0;
  bool coveringsRead = false;
};
PlayModule gPlay;

bool Key(int vk) { return Input().keyDown[vk] != 0; }

// A bad index or a missing instance gives an empty name, which simply fails the mesh comparisons
// made by the callers.
std::string PropMesh(int32_t prop) {
  if (prop < 0 || prop >= DynamicPropCount()) return {};
  const Instance* inst = GetInstance(DynamicPropInstance(prop));
  return inst ? inst->mesh : std::string();
}

bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

Vec3 Eye() {
  const PlayerPose& p = Pose();
  return {p.x, p.eyeHeight, p.z};
}

void StorePose(float out[5]) {
  const PlayerPose& p = Pose();
  out[0] = p.x, out[1] = p.eyeHeight, out[2] = p.z, out[3] = p.yaw, out[4] = p.pitch;
}

// The calendar on the wall: a rectangle facing along its yaw, met by the view ray.
bool CalendarAimed(int32_t* clue) {
  const PlayerPose& p = Pose();
  const std::vector<Instance>& all = InstanceList();
  for (const Instance& c : all) {
    if (c.deleted || c.mesh != "august_calendar") continue;
    const float a = c.yaw, th = p.yaw, ph = p.pitch;
    // This is how far the view runs along the calendar's own yaw direction. Below 0.05 the player
    // looks along the wall or away from it, and the division below would blow up or change sign.
    const float denom = std::cos(th - a) * std::cos(ph);
    if (denom < 0.05f) continue;
    // The sheet lies 0.047 in front of the instance's origin. Looking straight at a calendar whose
    // origin is 1.047 ahead gives t = 1.
    const float t = ((c.z - p.z) * std::cos(a) + (c.x - p.x) * std::sin(a) - 0.047f) / denom;
    if (!(t > 0.0f && t <= 2.0f)) continue;
    // Whatever the pick ray met first hides the calendar, with 0.015 of slack for surfaces lying
    // almost level with it.
    if (gPlay.hit.kind != 0 && t - 0.015f > gPlay.hit.distance) continue;
    const float side = std::fabs((p.x - c.x) * std::cos(a) - (p.z - c.z) * std::sin(a) + t * std::sin(th - a) * std::cos(ph));
    const float up = std::fabs(p.eyeHeight + t * std::sin(ph) - c.y);
    if (side > 0.63f || up > 0.43f) continue;
    *clue = ClueKind(c.mesh.c_str());
    return true;
  }
  return false;
}

void InspectClue(int32_t k) {
  DirectorState& d = Director();
  // This must come before MarkClueFound, since the bedside ring is armed for the first inspection
  // of clue 3 alone. Inspecting another clue cancels a ring that is still waiting.
  d.bedsideRingPending = (k == 3 && !IsClueFound(3)) ? 1 : 0;
  MarkClueFound(k);
  d.inspectedClue = k;
  // BedsideRing and the telephone's glow both measure their timing from this starting value of 6,
  // so the three must be changed together.
  d.clueViewTimer = 6;
  PlaySound("impact_light_2", 0.32f, 0.85f);
}

void ReadCoverings() {
  if (gPlay.coveringsRead) return;
  // Set before loading, so a missing model is not tried again on later frames. Its sizes stay 0
  // and OnCarpet then finds no point on it.
  gPlay.coveringsRead = true;
  if (const Model* carpet = TryLoadModel("carpet_mp_1")) gPlay.carpetMx = carpet->maxX, gPlay.carpetMz = carpet->maxZ;
  if (const Model* runner = TryLoadModel("flat_runner")) gPlay.runnerNx = runner->maxX, gPlay.runnerNz = runner->maxZ;
}

bool OnCarpet(float x, float z) {
  ReadCoverings();
  const float mx = gPlay.carpetMx, mz = gPlay.carpetMz;
  // The two carpets use their model sizes swapped, z extent along x and x extent along z, because
  // they lie a quarter turn round. The runner is not swapped.
  return (std::fabs(x - 3.77f) < mz && std::fabs(z - 3.19f) < mx) || (std::fabs(x - 4.64f) < mz && std::fabs(z - 16.24f) < mx) ||
         (std::fabs(x - 13.485f) < gPlay.runnerNx && std::fabs(z - 11.2375f) < gPlay.runnerNz);
}

// The bedroom door has answered (tapped back or waited out) with the player near it: the visitor
// is back at the front door for the sugar.
void BeginSugarVisitAfterAnswer() {
  DirectorState& d = Director();
  // Disarming makes BedroomKnocking return early from the next frame on, so the visit is not
  // started twice.
  d.bedroomKnockArmed = 0;
  d.doorSceneDoneTonight = 1;
  d.caseReturnTimer = 0;
  d.grabbedDoor = -1;
  // The reply timer runs just when the player tapped, so a tap back brings the harder knock of 2.3
  // and waiting brings 1.0.
  d.knockForce = d.bedroomReplyTimer >= 0 ? 2.3f : 1.0f;
  StartSugarVisit();
  NoteVisitBegan();
}

// The knocking inside the bedroom after the first night's visit: knocks on door 1, which the
// player answers by tapping twice, by waiting at the door, or by opening it.
void BedroomKnocking(float dt, bool playing, bool cinematic, int32_t aimedDoor) {
  DirectorState& d = Director();
  InputState& in = Input();
  std::vector<Door>& doors = DoorList();
  // While the notes or M key is held, or during a conversation, sleep or a cinematic, the whole
  // scene stands still and resumes where it was.
  if (!playing || !d.bedroomKnockArmed || d.bedroomKnockCount == 0 || doors.size() < 2 || cinematic ||
      Key(cVkTab) || Key('M') || IsConversationActive() || d.sleepTimer >= 0)
    return;
  Door& door = doors[1];
  const PlayerPose& p = Pose();
  const float qx = door.hingeX - 0.5f, qz = door.hingeZ;
  // The distance is compared squared, so near means within about 2.83 of a point half a unit along
  // the closed door.
  const bool near = (p.x - qx) * (p.x - qx) + (p.z - qz) * (p.z - qz) < 8.0f;
  // The door can answer after the player has walked off; he is then at the front door once the
  // player comes back to the bedroom.
  if (d.bedroomAnswered) {
    if (near) BeginSugarVisitAfterAnswer();
    return;
  }
  const bool aimed = !IsHolding() && gPlay.hit.kind != 1 && aimedDoor == 1;
  const float v = GetSettings().scare_intensity != 0 ? 0.39f : 0.94f;
  const Vec3 K{door.hingeX - 0.68f, 1.27f, door.hingeZ + 0.07f};
  // L is the time of the last knock. With three knocks it is 0.25 + 0.64 = 0.89, and a tap is then
  // accepted after 1.09.
  const float L = 0.25f + 0.32f * static_cast<float>(d.bedroomKnockCount - 1);
  // Coming near starts the clock, which then keeps running if the player walks off.
  if (near && d.bedroomKnockTimer < 0) d.bedroomKnockTimer = 0;
  if (d.bedroomKnockTimer < 0) return;
  if (!aimed) d.bedroomWaitTimer = 0;
  d.bedroomKnockTimer += dt;
  const float t = d.bedroomKnockTimer;
  // The number already played sets when the next one is due: 0.25, 0.57, 0.89 and so on.
  if (d.bedroomKnocksPlayed < d.bedroomKnockCount && t >= 0.25f + 0.32f * static_cast<float>(d.bedroomKnocksPlayed)) {
    ++d.bedroomKnocksPlayed;
    PlaySoundAt("knuckle", K, v, 0.71f, 3.0f);
  }
  // The door twitches under each knock; before the first knock there is nothing to twitch for.
  if (d.bedroomKnocksPlayed >= 1) {
    const float u = t - (0.25f + 0.32f * static_cast<float>(d.bedroomKnocksPlayed - 1));
    if (u < 0.22f) door.angle = door.closedYaw + std::fabs(std::sin(38.0f * u)) * 0.075f * std::exp(-11.0f * u);
  }
  if (aimed) {
    // While the player aims at this door, both presses are used up here, so MovementPhase does not
    // kick it and the grabbing step does not take hold of it.
    in.rightClicked = 0;
    if (d.bedroomReplyTimer < 0 && in.usePressed && t > L + 0.2f) {
      d.bedroomReplyTimer = 0;
      PlaySoundAt("knuckle", K, 0.62f * v, 1.13f, 2.0f);
    }
    in.usePressed = 0;
  }
  if (d.bedroomReplyTimer >= 0) {
    const float r0 = d.bedroomReplyTimer;
    d.bedroomReplyTimer += dt;
    const float r = d.bedroomReplyTimer;
    // The second of the player's two taps; the first sounded when the reply began.
    if (r0 < 0.31f && r >= 0.31f) PlaySoundAt("knuckle", K, 0.62f * v, 1.13f, 2.0f);
    if (r0 < 1.42f && r >= 1.42f) PlaySoundAt("door_open_slow", K, 0.8f * v, 0.79f, 3.0f);
    if (r >= 1.42f) {
      // The door eases open by 0.32 rad from 1.42 s to 2.87 s, standing at 0.16 halfway, and is
      // shut at 3 s.
      const float s = std::clamp((r - 1.42f) / 1.45f, 0.0f, 1.0f);
      door.angle = door.closedYaw + 0.32f * s * s * (3.0f - 2.0f * s);
    }
    if (r >= 3.0f) {
      door.angle = door.closedYaw;
      d.bedroomAnswered = 1;
      PlaySoundAt("door_shut", K, v, 0.82f, 3.0f);
      SetFactInt("door.replied", 1);
    }
  } else if (aimed && t > L + 0.2f) {
    // Waiting counts after the last knock while the player keeps aiming at the door; looking away
    // sets it back to zero. More than 6 s counts as an answer, stored as 2 where a tap stores 1.
    d.bedroomWaitTimer += dt;
    if (d.bedroomWaitTimer > 6.0f) {
      PlaySoundAt("door_latch", K, 0.77f * v, 0.75f, 3.0f);
      d.bedroomAnswered = 1;
      SetFactInt("door.replied", 2);
    }
  }
  if (d.bedroomAnswered && near) BeginSugarVisitAfterAnswer();
  std::string& prompt = Prompt().text;
  if (near && d.bedroomKnocksPlayed >= 1 && t < L + 0.5f)
    prompt = "[ Knocking inside your bedroom ]";
  else if (near && d.bedroomReplyTimer >= 0)
    prompt = d.bedroomReplyTimer < 1.42f ? "[ Two taps ]" : "[ The latch lifts ]";
  else if (aimed)
    prompt = "E   Tap twice   /   Wait";
}

}  // namespace

// The highest walkable top under the player within a step's reach (0 on the floor).
float GroundHeight(float x, float z, float feet) {
  float g = 0.0f;
  // Boxes up to 0.3 above the feet count, so from the floor a top at 0.25 can be stepped on and
  // one at 0.35 cannot. Footprints are widened by 0.12, which keeps the player supported slightly
  // past an edge.
  for (const BlockerBox& b : BlockerBoxes())
    if (b.top <= feet + 0.3f && b.minX - 0.12f < x && x < b.maxX + 0.12f && b.minZ - 0.12f < z && z < b.maxZ + 0.12f)
      g = std::max(g, b.top);
  return g;
}

// ---- Steps 1 to 10: peephole, aim, prompt, eating, inspecting, notes, countdowns, grabbing -----

void InteractionPhase(float dt, bool playing, bool cinematic) {
  // The order of the steps below decides who gets an input: a step that uses a press clears it, so
  // later steps and MovementPhase no longer see it.
  DirectorState& d = Director();
  InputState& in = Input();
  const PlayerPose& pose = Pose();
  const Vec3 eye = Eye();

  // 1. Peephole start.
  if (d.breachTimer < 0 && playing && in.rightClicked && !IsHolding() && !d.peepholeOn && d.peepholeBlend <= 0 &&
      !cinematic && AimedFrontDoor(eye, pose.yaw, pose.pitch) >= 0) {
    // The crossing is staged when the peephole opens after tonight's visit, unless a case return
    // is pending, an ending is set or it has been seen tonight.
    if (d.visitCameTonight && !IsCaseReturnPending() && GetFactInt("saw.crossing", 0) != d.night && GetFact("ending").empty()) {
      d.crossingTimer = 0;
      PlaceCreature({24.6f, 3.0f, 6.0f}, {0, -1, 0}, {0, 0, 1}, IsWalkable, 23.2f, 20.3f);
      SetCreatureApproach(0);
    }
    // Without this the exit test just below would see the same click and close the peephole in the
    // frame that opened it.
    in.rightClicked = 0;
    d.peepholeOn = 1;
    StorePose(d.peepholeReturnPose);
    PlaySoundAt("door_latch", {23.2f, 1.5f, 11.2375f}, 0.25f, 1.8f, 1.0f);
  }
  // 2. Peephole exit and input capture.
  if (d.peepholeOn || d.peepholeBlend > 0) {
    if (d.peepholeOn && playing && (in.rightClicked || in.usePressed || Key('W') || Key('A') || Key('S') || Key('D')))
      d.peepholeOn = 0;
    // The pointer's movement is diverted to the peephole's own look and then zeroed, so the
    // player's head does not turn behind it. This lasts until the blend has faded out.
    d.peepholeLookInput[0] += in.pointerDeltaX;
    d.peepholeLookInput[1] += in.pointerDeltaY;
    in.pointerDeltaX = in.pointerDeltaY = 0;
    in.rightClicked = in.usePressed = 0;
    d.grabbedDoor = -1;
    d.hudActive = 0;
  }
  // 3. Pointer mode.
  SetRelativeMouse(in.focused && playing, playing);
  // 4. Early break-in lockout.
  if (d.breachTimer >= 0 && d.breachTimer < 1.35f) in.rightClicked = in.ePressed = in.usePressed = 0;
  // 5. Aim.
  HoldInput& h = gPlay.hold;
  // The input is rebuilt from nothing, so a grab or throw request lasts one frame.
  h = HoldInput{};
  h.hold = (Key('E') || in.leftHeld) ? 1 : 0;
  h.rotate = Key('R') ? 1 : 0;
  h.wheel = in.wheelSteps;
  in.wheelSteps = 0;
  // The deltas are copied, not cleared, because MovementPhase still needs them for looking and for
  // swinging a grabbed door.
  h.dx = in.pointerDeltaX;
  h.dy = in.pointerDeltaY;
  gPlay.hit = HasPhysicsWorld() ? PickRay(eye, pose.yaw, pose.pitch, 2.0f) : PickHit{};
  const PickHit& hit = gPlay.hit;
  const int32_t aimedDoor = PickDoor(eye, pose.yaw, pose.pitch, false);
  if (IsHolding() || d.grabbedDoor >= 0)
    d.crosshairState = 2;
  else
    d.crosshairState = (hit.kind == 1 || aimedDoor >= 0) ? 1 : 0;
  // 6. Prompt.
  std::string& prompt = Prompt().text;
  // The text is made afresh here, and later steps may extend or replace it, so the last one to
  // write wins.
  prompt.clear();
  const bool free = !IsHolding() && d.grabbedDoor < 0;
  const std::string hitMesh = hit.kind == 1 ? PropMesh(hit.prop) : std::string();
  if (IsHolding() && HasWant() && !cinematic) prompt = "Offer at front door   " + ItemLabel(PropMesh(HeldPropIndex()));
  if (free) {
    if (hit.kind == 1)
      prompt = ItemLabel(hitMesh);
    else if (aimedDoor >= 0)
      prompt = "Door";
    else if (AimedFrontDoor(eye, pose.yaw, pose.pitch) >= 0)
      prompt = IsCaseReturnPending() ? "E   Knock for Gordon"
                                     : d.visitCameTonight ? "Front door   RMB peephole" : "Step closer and face the door";
    if (hit.kind == 1 && (StartsWith(hitMesh, "canned_food") || StartsWith(hitMesh, "meat"))) {
      prompt += "   E eat";
      if (playing && in.ePressed && !cinematic) {
        // Eating also uses up the general use press; otherwise the grabbing step would try to pick
        // up the prop that has just been parked.
        in.usePressed = 0;
        ParkProp(hit.prop);
        PlaySound("impact_light_2", 0.5f, 1.6f);
        QueueDelayedSound("impact_light_1", 0.35f, 0.35f, 1.8f);
        prompt.clear();
      }
    }
    // The bed is offered when nothing else has claimed the prompt. The player must be within 2.32
    // of it and face it to within about 53 degrees, where the cosine is 0.6.
    if (prompt.empty()) {
      const float dx = 1.45f - pose.x, dz = 16.82f - pose.z;
      // The small addition keeps the division below defined when the player stands exactly on the
      // point.
      const float dist = std::sqrt(dx * dx + dz * dz) + 0.001f;
      if (dist < 2.32f && (std::sin(pose.yaw) * dx + std::cos(pose.yaw) * dz) / dist > 0.6f)
        prompt = (d.night == 1 && !d.visitCameTonight) ? "Bed" : "Bed   E sleep";
    }
  }
  in.ePressed = 0;
  // 7. Inspecting.
  const bool inspecting = !cinematic && playing && free && d.peepholeBlend <= 0;
  if (inspecting) {
    int32_t k = hit.kind == 1 ? ClueKind(hitMesh.c_str()) : -1;
    // The mug is handled apart from the clues, and not during a break-in. MugInspected may clear
    // the press, in which case the clue check after it does not act on it.
    if (hit.kind == 1 && d.breachTimer < 0 && hitMesh == "ruth_cup") {
      prompt = "Blue mug   F inspect";
      if (in.inspectPressed) MugInspected();
    }
    if (k >= 0) {
      prompt += "   F inspect";
      if (in.inspectPressed) InspectClue(k);
    } else {
      // The calendar has its own ray test and is tried when no clue prop is aimed at.
      int32_t calendar = -1;
      if (CalendarAimed(&calendar)) {
        prompt = "Calendar";
        d.crosshairState = 1;
        if (calendar >= 0) {
          prompt += "   F inspect";
          if (in.inspectPressed) InspectClue(calendar);
        }
      }
    }
  }
  // The television and its tape, which stops when the step cannot run.
  TelevisionStep(dt, playing, inspecting, hit);
  // The press is dropped after its last reader, used or not, so it cannot act on something aimed
  // at later.
  in.inspectPressed = 0;
  // 8. Notes (Tab).
  if (playing) {
    bool tab = Key(cVkTab);
    // During a conversation Tab counts as released unless the talk is waiting for the player's
    // reply.
    if (tab && IsConversationActive() && !IsAwaitingReply()) tab = false;
    if (!tab) {
      d.tabWasDown = 0;
      d.tabReleaseTimer += dt;
    } else {
      // Pressing Tab again within 0.78 s of letting go flips the page, and after a longer pause
      // the notes open at page 0. A gap of 0.5 s turns page 0 into 1.
      if (!d.tabWasDown) in.notesPageToggle = d.tabReleaseTimer < 0.78f ? in.notesPageToggle ^ 1 : 0;
      d.tabWasDown = 1;
      d.tabReleaseTimer = 0;
    }
    if (tab && in.notesPageToggle == 0 && GetFactInt("case.claim", 0) != 0 && (!IsConversationActive() || IsAwaitingReply()))
      in.notesHoldTimer += dt;
    else
      in.notesHoldTimer = 0;
    // 9. HUD countdowns.
    if (Key(cVkTab) || d.clueViewTimer > 0 || IsConversationActive() || d.peepholeBlend > 0) {
      d.captionTimer = 0;
      d.hintTimer = std::max(d.hintTimer - dt, 0.0f);
    } else if (d.captionTimer > 0) {
      d.captionTimer = std::max(d.captionTimer - dt, 0.0f);
    } else {
      d.hintTimer = std::max(d.hintTimer - dt, 0.0f);
    }
    d.clueViewTimer = std::max(d.clueViewTimer - dt, 0.0f);
  }
  // The mug's reply, the bedside ring and the locked room's answer; then the bedroom knocking.
  RunHouseholdInteractions(dt, playing, cinematic, hit);
  // This and the household step come before grabbing so that a knock or tap can take the use press
  // first.
  BedroomKnocking(dt, playing, cinematic, aimedDoor);
  // 10. Using and grabbing.
  if (in.usePressed) {
    in.usePressed = 0;
    if (!IsHolding()) {
      // A prop in the ray wins over a door. The prop is taken later by UpdateHold, while aimedDoor
      // may be -1, which means no door is held.
      if (hit.kind == 1)
        h.grab = 1;
      else
        d.grabbedDoor = aimedDoor;
    }
  }
  // Opening the bedroom door on the knocking: the visitor is on the other side.
  if (d.grabbedDoor == 1 && d.bedroomKnockArmed) {
    // The grab is cancelled so the door does not swing under the pointer, and the visit starts at
    // once with a heavier strike than after a tapped or waited answer.
    d.grabbedDoor = -1;
    d.bedroomKnockArmed = 0;
    d.doorSceneDoneTonight = 1;
    d.caseReturnTimer = 0;
    CameraShake shake{d.shakeTimer, d.shakeSign, d.shakeAmplitude};
    DoorStrike(2, 1.35f, shake);
    d.shakeTimer = shake.timer, d.shakeSign = shake.sign, d.shakeAmplitude = shake.amplitude;
    d.knockForce = 2.6f;
    StartSugarVisit();
    NoteVisitBegan();
  }
  // A door stays in hand just as long as E or the left button is down.
  if (d.grabbedDoor >= 0 && !(Key('E') || in.leftHeld)) d.grabbedDoor = -1;
}

// ---- Movement, physics, impacts, poses, doors, sound, flicker --------------------------------

void MovementPhase(float dt, bool playing, bool cinematic) {
  DirectorState& d = Director();
  InputState& in = Input();
  PlayerPose& pose = Pose();
  const Settings& settings = GetSettings();
  const float dx = in.pointerDeltaX, dy = in.pointerDeltaY;
  // 1. Walking.
  if (d.caughtTimer < 0 && !cinematic && d.sleepTimer < 0) {
    // While a door is held, or a held prop is being turned with R, the mouse moves that object and
    // the view stays still.
    if (d.grabbedDoor < 0 && !IsHoldingAnd(Key('R'))) {
      const float k = settings.mouse_sens * 0.0011f;
      pose.yaw += k * dx;
      pose.pitch = std::clamp(pose.pitch - (settings.invert_y ? -1.0f : 1.0f) * k * dy, -1.4f, 1.4f);
    }
    // At yaw 0 forward is +z and right is +x; walking, the view ray and the sound listener share
    // this convention.
    const float fx = std::sin(pose.yaw), fz = std::cos(pose.yaw), rx = std::cos(pose.yaw), rz = -std::sin(pose.yaw);
    float wx = 0, wz = 0;
    if (Key('W')) wx += fx, wz += fz;
    if (Key('S')) wx -= fx, wz -= fz;
    if (Key('D')) wx += rx, wz += rz;
    if (Key('A')) wx -= rx, wz -= rz;
    const float wl = std::sqrt(wx * wx + wz * wz);
    // Normalising stops diagonal walking from being faster. Opposite keys cancel to a length of 0,
    // which must not be divided by.
    if (wl > 0) wx /= wl, wz /= wl;
    float g = GroundHeight(pose.x, pose.z, d.feetHeight);
    const bool crouch = Key(cVkControl);
    bool grounded = false;
    if (d.feetHeight <= g + 0.001f) {
      const float target = crouch ? 0.95f : 1.6f;
      // The eye closes in on its height by a share of the gap, and the cap at 1 prevents overshoot
      // on long frames.
      d.eyeOffset += (target - d.eyeOffset) * std::min(10.0f * dt, 1.0f);
      if (Key(cVkSpace))
        d.verticalSpeed = 5.1f;
      else
        grounded = true;
    } else if (crouch && d.eyeOffset > 0.95f) {
      // Crouching in the air lifts the feet instead of lowering the eye. From a full 1.6 the feet
      // rise by 0.65 and the view does not jump.
      d.feetHeight += d.eyeOffset - 0.95f;
      d.eyeOffset = 0.95f;
    }
    // Gravity also acts on a standing player, and the floor check below cancels it. At 60 frames a
    // second that is a speed of about -0.25, too small to reach the landing sound's limit of -1.
    d.verticalSpeed -= 15.24f * dt;
    d.feetHeight += d.verticalSpeed * dt;
    if (d.feetHeight < g) {
      if (d.verticalSpeed < -1.0f) PlayLanding(-d.verticalSpeed);
      // This also climbs steps: GroundHeight reports tops up to 0.3 above the feet, and the feet
      // are raised to them.
      d.feetHeight = g;
      d.verticalSpeed = 0;
    }
    // Crouching sets the speed first, then a break-in, which gives 3.15 with or without Shift.
    // What is carried scales the result.
    float v = crouch ? 0.8f : d.breachTimer >= 0 ? 3.15f : Key(cVkShift) ? 2.6f : 1.6f;
    v *= CarrySpeedFactor();
    float& vx = d.walkVelocity[0];
    float& vz = d.walkVelocity[1];
    if (grounded) {
      const float s = std::sqrt(vx * vx + vz * vz);
      if (s > 0) {
        // Friction takes speed in proportion above 1.9 and at a fixed 7.6 per second below it, so
        // the player comes to a full stop. It is skipped in the air and on the frame of a jump.
        const float f = std::max(0.0f, s - std::max(s, 1.9f) * 4.0f * dt) / s;
        vx *= f, vz *= f;
      }
    }
    // Just the shortfall along the wanted direction is added. In the air the target is at most
    // 0.57, so someone already moving forward at 1.6 gains nothing by pressing forward.
    const float a = (grounded ? v : std::min(0.57f, v)) - (vx * wx + vz * wz);
    if (a > 0 && wl > 0) {
      const float gain = std::min(10.0f * v * dt, a);
      vx += gain * wx, vz += gain * wz;
    }
    const float x0 = pose.x, z0 = pose.z;
    // The axes are tried one after the other, so a wall stops the movement into it and the player
    // slides along it.
    if (IsBlocked(pose.x + dt * vx, pose.z, d.feetHeight))
      vx = 0;
    else
      pose.x += dt * vx;
    if (IsBlocked(pose.x, pose.z + dt * vz, d.feetHeight))
      vz = 0;
    else
      pose.z += dt * vz;
    pose.eyeHeight = d.feetHeight + d.eyeOffset;
    const bool carpet = OnCarpet(pose.x, pose.z);
    const float moved = std::sqrt((pose.x - x0) * (pose.x - x0) + (pose.z - z0) * (pose.z - z0));
    // During a break-in, movement counts as noise when it is on the ground, off the coverings and
    // not crouched.
    if (grounded && d.breachTimer >= 0 && !carpet && !crouch) d.noiseDistance += moved;
    if (d.feetHeight <= GroundHeight(pose.x, pose.z, d.feetHeight) + 0.001f && moved > 0)
      PlayFootstep(moved, Key(cVkShift) && !crouch, carpet ? 1 : 0);
  }
  // 2. Right click: throw the held prop, or kick a door.
  gPlay.kickDoor = -1;
  // InteractionPhase has already had its chance to use the click for the peephole or the bedroom
  // door; what remains becomes a throw or a kick, not both.
  if (in.rightClicked) {
    in.rightClicked = 0;
    if (IsHolding())
      gPlay.hold.throwPressed = 1;
    else
      gPlay.kickDoor = PickDoor(Eye(), pose.yaw, pose.pitch, false);
  }
  // 3. Physics.
  UpdateHold(dt, Eye(), pose.yaw, pose.pitch, gPlay.hold);
  StepPhysics(dt, pose.x, pose.z);
  // 4. Impact sound, and the thrown prop that draws the visitor away during a break-in.
  const ImpactEvent e = TakeImpact();
  if (e.prop >= 0 && playing && !cinematic && d.sleepTimer < 0 && d.captionTimer < 5.7f && e.prop != d.slotPropIndex &&
      e.y > -0.2f && e.y < 3.1f) {
    const Vec3 at{e.x, e.y, e.z};
    PlayImpact(e.prop, &at, e.mass, e.speed);
  }
  if (e.prop >= 0 && d.breachTimer >= 2.23f && d.caughtTimer < 0 && e.thrown && e.speed >= 2.4f &&
      std::hypot(e.x - pose.x, e.z - pose.z) > 2.6f) {
    // A thrown prop diverts the visitor from 2.23 s into the break-in, if it lands at 2.4 or
    // faster and more than 2.6 from the player. The target's height is fixed at 1.2 wherever it
    // hit.
    d.divertTarget[0] = e.x, d.divertTarget[1] = 1.2f, d.divertTarget[2] = e.z;
    d.divertTimer = 2.4f;
    LogLine("BREACH thrown impact");
  }
  // 5. Prop poses, and the telephone's glow.
  std::vector<Light>& lights = LightList();
  const int32_t count = DynamicPropCount();
  for (int32_t i = 0; i < count; ++i) {
    // SlotPropPhase places this prop itself, and copying the physics pose here would overwrite
    // that.
    if (i == d.slotPropIndex) continue;
    Instance* inst = GetInstance(DynamicPropInstance(i));
    if (!inst) continue;
    GetPropPose(i, &inst->x, &inst->y, &inst->z, inst->rotation.data());
    inst->useMatrix = 1;
    if (inst->mesh == "cell_phone_1" && !lights.empty()) {
      // The last light in the list is taken as the telephone's, so a light appended after it would
      // be moved and dimmed instead.
      Light& glow = lights.back();
      glow.position = {inst->x, inst->y + 0.145f, inst->z};
      if (inst->deleted)
        glow.dimmer = 0;
      else if (d.inspectedClue == 3 && d.clueViewTimer > 0)
        glow.dimmer = std::clamp(3.0f * std::min(6.0f - d.clueViewTimer, d.clueViewTimer), 0.0f, 1.0f);
      else if (IsClueFound(3))
        glow.dimmer = 0;
      else
        glow.dimmer = 0.29f + 0.1f * std::sin(0.055f * static_cast<float>(glow.ticks));
    }
  }
  // 6. Doors.
  std::vector<Door>& doors = DoorList();
  // The floor keeps the divisions by the frame time below defined when dt is 0.
  const float step = std::max(dt, 0.001f);
  for (size_t i = 0; i < doors.size(); ++i) {
    Door& door = doors[i];
    if (dt <= 0 && door.drive != 0) continue;
    if (door.drive != 0) {
      float target = door.closedYaw;
      if (door.drive > 0) target = door.minAngle != door.closedYaw ? door.minAngle : door.maxAngle;
      // The speed that would arrive within this frame is limited to 2.45, so a driven door moves
      // evenly and then lands on its target without overshoot.
      door.speed = std::clamp((target - door.angle) / step, -2.45f, 2.45f);
      if (std::fabs(target - door.angle) < 0.001f) door.speed = 0, door.drive = 0;
    } else if (static_cast<int32_t>(i) == d.grabbedDoor) {
      const float a = door.angle;
      // The pointer's movement is turned into a push on the floor, right and forward as the player
      // sees them, and the part square to the leaf swings it. The door thus follows the hand from
      // either side.
      const float u = std::clamp(0.012f * (std::sin(a) * (dx * std::cos(pose.yaw) - dy * std::sin(pose.yaw)) +
                                           std::cos(a) * (-dx * std::sin(pose.yaw) - dy * std::cos(pose.yaw))) /
                                     step,
                                 -2.4f, 2.4f);
      door.speed += (u - door.speed) * std::min(12.0f * dt, 1.0f);
    } else {
      door.speed *= std::exp(-3.0f * dt);
    }
    // The kick swings the leaf in the direction the player is looking.
    if (static_cast<int32_t>(i) == gPlay.kickDoor) door.speed += std::cos(door.angle - pose.yaw) >= 0 ? 3.0f : -3.0f;
    const float before = door.angle;
    door.angle += dt * door.speed;
    if (door.angle <= door.minAngle) door.angle = door.minAngle, door.speed = 0;
    if (door.angle >= door.maxAngle) door.angle = door.maxAngle, door.speed = 0;
    // The leaf pushes the player out of its way, unless that would push him into a wall: then
    // the door stops where it was.
    const float lx = -std::cos(door.angle), lz = std::sin(door.angle);
    const float px = pose.x - door.hingeX, pz = pose.z - door.hingeZ;
    // The leaf is treated as a segment of length 1 from the hinge, and t marks the point on it
    // nearest to the player.
    const float t = std::clamp(px * lx + pz * lz, 0.0f, 1.0f);
    float sx = px - t * lx, sz = pz - t * lz;
    const float d2 = sx * sx + sz * sz;
    // The limit is 0.34 squared, while the push restores a distance of 0.35, so a player just
    // moved clear is not caught again while the door stands still.
    if (d2 < 0.1156f) {
      float nx, nz, push;
      const float dist = std::sqrt(d2);
      // Standing exactly on the leaf gives no direction to push, so its normal is used, on the
      // side it is swinging towards.
      if (dist < 0.0001f) {
        nx = std::sin(door.angle), nz = std::cos(door.angle);
        if (!(door.speed > 0)) nx = -nx, nz = -nz;
        push = 0.35f;
      } else {
        nx = sx / dist, nz = sz / dist;
        push = 0.35f - dist;
      }
      const float qx = pose.x + nx * push, qz = pose.z + nz * push;
      if (IsBlocked(qx, qz, 0)) {
        door.angle = before;
        door.speed = 0;
        door.drive = 0;
      } else {
        pose.x = qx, pose.z = qz;
      }
    }
    // While the bedroom knocking is armed door 1 moves only as the knocks move it; settling would
    // snap its small twitch and the start of its opening shut before either is seen.
    const bool scripted = i == 1 && d.bedroomKnockArmed;
    // A door left within 10 degrees of closed and moving slower than 0.8 snaps shut. A grabbed
    // door is exempt, or it could not be eased open.
    if (static_cast<int32_t>(i) != d.grabbedDoor && !scripted && std::fabs(door.angle - door.closedYaw) < 0.17453294f &&
        std::fabs(door.speed) < 0.8f)
      door.angle = door.closedYaw, door.speed = 0;
    if (Instance* leaf = GetInstance(static_cast<int64_t>(door.instance))) leaf->yaw = door.angle;
  }
  // The locked room's door then rattles, and its light dips.
  HouseholdDoorStep(dt, playing, cinematic);
  // 7. Sound hand-off.
  for (size_t i = 0; i < doors.size(); ++i) UpdateDoorSound(static_cast<int32_t>(i), doors[i].angle, doors[i].speed);
  const Vec3 eye = Eye();
  const Vec3 view{std::sin(pose.yaw) * std::cos(pose.pitch), std::sin(pose.pitch), std::cos(pose.yaw) * std::cos(pose.pitch)};
  SetListener(&eye, &view);
  SetSoundMuted(!playing);
  if (playing)
    UpdateOutdoorAmbience(dt, Clock().hour, std::fabs(pose.x - 23.2f) < 2.5f && std::fabs(pose.z - 11.2375f) < 2.5f, eye);
  // The movement is cleared after both looking and the doors have used it, or it would count again
  // next frame.
  in.pointerDeltaX = in.pointerDeltaY = 0;
  // 8. Flicker.
  TickLightFlicker(dt, &d.flickerAccumulator);
}

// ---- Steps 11 and 12: the prop in the letter slot and the offered item -----------------------

namespace {
float Smooth(float u) { return u * u * (3.0f - 2.0f * u); }
void YawRotation(Instance& inst, float psi) {
  const float c = std::cos(psi), s = std::sin(psi);
  inst.rotation = {c, 0, s, 0, 1, 0, -s, 0, c};
  inst.useMatrix = 1;
}
}  // namespace

void SlotPropPhase(float dt) {
  DirectorState& d = Director();
  if (d.slotPropIndex >= 0) {
    Instance* inst = GetInstance(DynamicPropInstance(d.slotPropIndex));
    d.slotPropClock += dt;
    if (inst) {
      // Before the timer starts the prop waits at the slot, bobbing by 0.006 on its separate
      // clock.
      if (d.slotPropTimer < 0) {
        inst->x = 22.78f, inst->y = 1.13f + 0.006f * std::sin(2.1f * d.slotPropClock), inst->z = 11.2975f;
        YawRotation(*inst, 0.25f);
      } else {
        // The time is read before dt is added, so when the timer starts at 0 the first pass sees 0
        // and resets the sound stage below.
        const float a = d.slotPropTimer;
        d.slotPropTimer += dt;
        // Three eased stages follow one another: w lines the prop up until 0.5 s, h2 slides it
        // through until 1.3 s, and h1 tips and drops it until 1.8 s. Along x that is 22.78, 22.92,
        // 23.32 and 23.67.
        const float h1 = Smooth(std::clamp(2.0f * (a - 1.3f), 0.0f, 1.0f));
        const float h2 = Smooth(std::clamp((a - 0.5f) / 0.8f, 0.0f, 1.0f));
        const float w = Smooth(std::clamp(2.0f * a, 0.0f, 1.0f));
        float y = 1.13f + 0.113f * w - 0.32f * h1, yaw = 0.25f - 0.25f * w + 0.6f * h1;
        float x = 22.78f + 0.14f * w + 0.4f * h2 + 0.35f * h1;
        const float z = 11.2975f - 0.05f * w;
        const std::string& m = inst->mesh;
        if (StartsWith(m, "spoon") || StartsWith(m, "tv_remote") || StartsWith(m, "matchbox")) {
          y -= 0.036f * w;
          yaw += 1.18f * (1.0f - w);
        } else if (StartsWith(m, "book_mp_") || m == "cell_phone_1") {
          y -= (m == "cell_phone_1" ? 0.048f : 0.056f) * w;
          // These props go in a quarter turn round and are held 0.085 further along x while lining
          // up, an offset that fades out during the slide.
          yaw += cPi / 2;
          x += 0.085f * w * (1.0f - h2);
        } else if (m == "open_book_mp_1") {
          y -= 0.056f * w;
          x += 0.085f * w * (1.0f - h2);
        }
        const Vec3 slot{23.2f, 1.26f, 11.2375f};
        if (a < 0.01f) d.slotPropSoundStage = 0;
        if (a >= 0.5f && d.slotPropSoundStage == 0) {
          d.slotPropSoundStage = 1;
          PlaySoundAt("impact_light_1", slot, 0.5f, 1.3f, 1.0f);
        }
        if (a >= 1.3f && d.slotPropSoundStage == 1) {
          d.slotPropSoundStage = 2;
          PlaySoundAt("out_slot_flap_2", slot, 0.6f, 1.2f, 1.0f);
        }
        if (a >= 1.8f) {
          // Releasing the index lets MovementPhase copy this prop's physics pose again, and the y
          // of -100 keeps it out of sight until then.
          d.slotPropIndex = -1;
          y = -100.0f;
        }
        inst->x = x, inst->y = y, inst->z = z;
        YawRotation(*inst, yaw);
      }
    }
  }
  // 12. The offered keepsake held up in front of the slot while the visitor reacts.
  if (d.offerKeepsake && d.offeredProp >= 0 && d.doorSceneBlend > 0.85f) {
    Instance* inst = GetInstance(DynamicPropInstance(d.offeredProp));
    if (!inst) return;
    const std::string& m = inst->mesh;
    float yaw, tilt;
    const bool frame = StartsWith(m, "photo_frame");
    if (m == "ruth_cup") {
      inst->x = 22.984f, inst->y = 1.133f, inst->z = 11.4825f, yaw = 1.33f, tilt = 0.19f;
    } else if (frame) {
      inst->x = 22.96f, inst->y = 1.124f, inst->z = 11.4335f, yaw = 1.57f, tilt = 0;
    } else {
      inst->x = 22.905f, inst->y = 1.189f, inst->z = 11.3595f, yaw = 1.18f, tilt = 0.63f;
    }
    // The reaction timer runs down from 3. A photo frame makes its half turn in about 0.56 s and
    // stays turned at 0 because of the clamp, while other props sway and come to rest, the
    // matchbox much faster at 38 against 4.
    if (d.offerReactionTimer > 0 || d.offerReversed) {
      if (frame)
        yaw += cPi * std::clamp(1.8f * (3.0f - d.offerReactionTimer), 0.0f, 1.0f);
      else
        yaw += 0.42f * std::sin((StartsWith(m, "matchbox") ? 38.0f : 4.0f) * d.offerReactionTimer);
    }
    const float cp = std::cos(yaw), sp = std::sin(yaw), ct = std::cos(tilt), st = std::sin(tilt);
    // Yaw and tilt are combined in one matrix; with a tilt of 0 it is the same as the one
    // YawRotation builds.
    inst->rotation = {cp * ct, -st, sp * ct, cp * st, ct, sp * st, -sp, 0, cp};
    inst->useMatrix = 1;
  }
}
