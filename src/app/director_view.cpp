// The last stretch of the frame: the letter-slot flap, the door-scene and peephole views, the
// visitor's crossing seen through the peephole, the creature update and his two lights, the
// title sway, the camera shake and the true-ending view, the light-out wave and the hand-off to
// the renderer, after which the dimmed lights are put back.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/app_internal.h"
#include "audio/audio.h"
#include "creature/creature.h"
#include "render/render.h"
#include "talk/talk.h"
#include "ui/ui.h"
#include "interact/interact.h"
#include "world/world.h"

namespace {

constexpr float cPi = 3.14159265f;

// Brings an angle into the range above -pi up to and including pi, so a blend turns the short way
// round: 4.0 becomes about -2.28.
float Wrap(float a) {
  while (a > cPi) a -= 2 * cPi;
  while (a <= -cPi) a += 2 * cPi;
  return a;
}

// Flat at both ends, so a blend starts and stops without a jerk: 0.25 gives 0.156, 0.5 gives 0.5.
// Callers clamp b to 0..1 first, since the curve turns back outside that range.
float SmoothStep(float b) { return b * b * (3.0f - 2.0f * b); }

// The order x, eye height, z, yaw, pitch is also that of the two return poses, which the views
// below index by number.
void SetPose(const float r[5]) {
  PlayerPose& p = Pose();
  p.x = r[0], p.eyeHeight = r[1], p.z = r[2], p.yaw = r[3], p.pitch = r[4];
}

Vec3 PlayerPoint() { return {Pose().x, Pose().eyeHeight, Pose().z}; }

// Follows the one door whose leaf uses the front_leaf model, so the flap stays on the leaf while
// the door swings. It opens only during a door scene with an active creature and otherwise falls
// shut.
void SlotFlap(float dt) {
  DirectorState& d = Director();
  if (d.slotFlapInstance < 0) return;
  for (const Door& door : DoorList()) {
    const Instance* leaf = GetInstance(static_cast<int64_t>(door.instance));
    if (!leaf || !leaf->model || FindModel("front_leaf") != leaf->model) continue;
    const bool open = d.doorSceneTimer >= 0 && IsCreatureActive();
    const float target = open ? 1.565f : 0.0f, rate = open ? 9.0f : 14.0f;
    const float before = d.slotFlapAngle;
    // Closes a share of the remaining gap each frame. At dt 0.02 an opening flap covers 18% of it,
    // from 0 to about 0.28. The cap of 1 makes a long frame land on the target instead of
    // overshooting.
    d.slotFlapAngle += (target - d.slotFlapAngle) * std::min(rate * dt, 1.0f);
    const Vec3 slot{23.2f, 1.26f, 11.2375f};
    // Comparing the angle before and after the step plays each sound once, on the frame that
    // crosses the threshold, not on every frame beyond it.
    if (before < 0.05f && d.slotFlapAngle >= 0.05f) PlaySoundAt("out_slot_squeak_1", slot, 0.9f, 1.0f, 1.0f);
    if (target == 0 && before > 0.08f && d.slotFlapAngle <= 0.08f) PlaySoundAt("out_slot_flap_1", slot, 1.0f, 1.0f, 1.0f);
    Instance* flap = GetInstance(d.slotFlapInstance);
    if (!flap) return;
    // The sign of sin(a) picks the side of the leaf on which the flap sits and the direction in
    // which it turns. The 0.4975 runs along the leaf from the hinge, the 0.034 at right angles to
    // it.
    const float a = door.angle, s = std::sin(a) >= 0 ? 1.0f : -1.0f;
    flap->x = door.hingeX - 0.4975f * std::cos(a) + 0.034f * s * std::sin(a);
    flap->y = 1.35f;
    flap->z = door.hingeZ + 0.4975f * std::sin(a) + 0.034f * s * std::cos(a);
    flap->yaw = a;
    // The leaf's yaw, then the flap turned about the leaf's horizontal line (its local x axis).
    const float ca = std::cos(a), sa = std::sin(a), cf = std::cos(s * d.slotFlapAngle), sf = std::sin(s * d.slotFlapAngle);
    // R = Ry(a) * Rx(f), rows of the row-major matrix.
    flap->rotation = {ca, sa * sf, sa * cf, 0, cf, -sf, -sa, ca * sf, ca * cf};
    flap->useMatrix = 1;
    return;
  }
}

// Runs while the scene timer is not negative and then until the blend is back at 0. Each frame
// builds the pose anew from the stored return pose, never from the last frame's result, so drift,
// look and recoil do not pile up.
void DoorSceneView(float dt) {
  DirectorState& d = Director();
  if (!(d.doorSceneTimer >= 0 || d.doorSceneBlend > 0)) return;
  const float* R = d.doorSceneReturnPose;
  const bool inScene = d.doorSceneTimer >= 0;
  // A return pose more than 2 units from the slot, measured on the floor plane, gets no glide: the
  // view jumps straight in or out.
  if (std::hypot(R[0] - 23.2f, R[2] - 11.2375f) > 2.0f) {
    d.doorSceneBlend = inScene ? 1.0f : 0.0f;
  } else {
    // The way in takes 1.4 seconds, or 0.5 when doorSceneFromReturn is set; the way out takes 0.8.
    d.doorSceneBlend += inScene ? dt / (d.doorSceneFromReturn ? 0.5f : 1.4f) : -dt / 0.8f;
    d.doorSceneBlend = std::clamp(d.doorSceneBlend, 0.0f, 1.0f);
  }
  const float b = d.doorSceneBlend;
  // The short way in uses a cubic that starts fast and settles late: at b = 0.5 it is already at
  // 0.875, where SmoothStep gives 0.5. The flag is cleared only after this line has read it.
  const float e = d.doorSceneFromReturn ? 1.0f - (1.0f - b) * (1.0f - b) * (1.0f - b) : SmoothStep(b);
  if (!inScene) d.doorSceneFromReturn = 0;
  d.doorSceneClock += dt;
  const float c = d.doorSceneClock;
  PlayerPose& p = Pose();
  p.x = R[0] + e * (22.6f - R[0]);
  p.eyeHeight = R[1] + e * (1.29f + 0.002f * std::sin(0.13f * c) - R[1]);
  p.z = R[2] + e * (11.2195f + 0.004f * std::sin(0.04f * c) - R[2]);
  // Wrapping the difference and not the yaw itself gives the shorter turn. From -3.0 the raw
  // difference is 4.54, which becomes -1.74.
  p.yaw = R[3] + e * Wrap(1.5417963f - R[3]);
  p.pitch = R[4] + e * (-0.03f - R[4]);
  // Goes from 171 at the return pose to 259.92 when fully in the scene.
  d.focalLength = 171.0f * (1.0f + 0.52f * e);
  if (inScene) {
    d.doorSceneLook[0] += 0.00025f * d.doorSceneLookInput[0];
    d.doorSceneLook[1] += -0.00025f * d.doorSceneLookInput[1];
  }
  // Cleared outside the scene as well, so mouse movement gathered on the way out cannot jolt a
  // later scene.
  d.doorSceneLookInput[0] = d.doorSceneLookInput[1] = 0;
  // The look springs back to the centre by itself. The exponential depends on elapsed time, so the
  // pull is the same at any frame rate.
  const float decay = std::exp(-2.5f * dt);
  d.doorSceneLook[0] = std::clamp(d.doorSceneLook[0] * decay, -0.045f, 0.045f);
  d.doorSceneLook[1] = std::clamp(d.doorSceneLook[1] * decay, -0.03f, 0.03f);
  p.yaw += e * d.doorSceneLook[0];
  p.pitch += e * d.doorSceneLook[1];
  // A reference, so the countdown below is stored in the director state. A recoil of 1 fades out
  // in a third of a second, and the shaking and the push back along x shrink with it.
  float& r = d.doorSceneRecoil;
  if (r > 0) {
    p.yaw += 0.018f * r * std::sin(61.0f * c);
    p.pitch += 0.012f * r * std::cos(53.0f * c);
    p.x -= 0.03f * r;
    r = std::max(r - 3.0f * dt, 0.0f);
  }
  // Happens once per scene: with the blend at 0 and the timer negative, the next call leaves at
  // the top. The stored pose is copied back exactly, free of rounding left by the blend.
  if (!inScene && d.doorSceneBlend <= 0) {
    SetPose(R);
    d.focalLength = 171;
    DeactivateCreature();
  }
}

// Works like DoorSceneView, from its own return pose: 0.35 seconds to reach the peephole, a
// quarter of a second to leave it. Crossing depends on peepholeOn, not on this blend.
void PeepholeView(float dt) {
  DirectorState& d = Director();
  if (!(d.peepholeOn || d.peepholeBlend > 0)) return;
  d.peepholeBlend = std::clamp(d.peepholeBlend + (d.peepholeOn ? dt / 0.35f : -4.0f * dt), 0.0f, 1.0f);
  const float* P = d.peepholeReturnPose;
  if (d.peepholeBlend > 0) {
    if (d.peepholeOn) {
      d.peepholeLook[0] = std::clamp(d.peepholeLook[0] + 0.0009f * d.peepholeLookInput[0], -0.25f, 0.25f);
      d.peepholeLook[1] = std::clamp(d.peepholeLook[1] - 0.0009f * d.peepholeLookInput[1], -0.18f, 0.18f);
    } else {
      d.peepholeLook[0] *= 0.8f;
      d.peepholeLook[1] *= 0.8f;
    }
    d.peepholeLookInput[0] = d.peepholeLookInput[1] = 0;
    const float e = SmoothStep(d.peepholeBlend);
    PlayerPose& p = Pose();
    p.x = P[0] + e * (23.32f - P[0]);
    p.eyeHeight = P[1] + e * (1.55f - P[1]);
    p.z = P[2] + e * (11.2375f - P[2]);
    // The look offset sits inside the blend, so it fades in and out with the view. Pitch is level
    // when the look is centred.
    p.yaw = P[3] + e * (Wrap(cPi / 2 - P[3]) + d.peepholeLook[0]);
    p.pitch = P[4] + e * (d.peepholeLook[1] - P[4]);
  }
  if (!d.peepholeOn && d.peepholeBlend <= 0) SetPose(P);
}

float EaseIn(float v, float knee) {
  if (v <= 0) return 0;
  if (v < knee) return v * v * 0.5f / knee;
  return v - knee * 0.5f;
}

// A negative crossingTimer means no crossing. A cinematic drops it but leaves the creature alone,
// while leaving the peephole also deactivates him. Both are tested before the pause, so they take
// effect even when the game is not playing.
void Crossing(float dt, bool playing, bool cinematic) {
  DirectorState& d = Director();
  if (d.crossingTimer < 0) return;
  if (cinematic) {
    d.crossingTimer = -1;
    return;
  }
  if (!d.peepholeOn) {
    DeactivateCreature();
    d.crossingTimer = -1;
    return;
  }
  if (!playing) return;
  const float t0 = d.crossingTimer;
  d.crossingTimer += dt;
  const float t = d.crossingTimer;
  const float a = std::max(t - 0.65f, 0.0f);
  // He waits 0.65 seconds, walks at 2.25 a second, slows from a = 1.8 and stands at 4.5 from a =
  // 2.2. At a = 3.0 he sets off again, up to 3.2 a second, and passes 11.5 at about t = 6.
  const float s = 2.25f * (a - EaseIn(a - 1.8f, 0.4f)) + 3.2f * EaseIn(a - 3.0f, 0.3f);
  SetCreatureApproach(s);
  // 2.85 is 0.65 + 2.2, the moment he comes to a stand. Testing both sides of the step records and
  // saves the sighting once; a player who looks away sooner has not seen it.
  if (t0 < 2.85f && t >= 2.85f) {
    SetFactInt("saw.crossing", d.night);
    WriteSaveFile();
  }
  if (s <= 11.5f) {
    if (const Model* m = UpdateCreatureInstance(std::min(dt, 0.05f), PlayerPoint(), d.creatureInstance, d.creatureShown))
      GetRenderView().visitorModel = m;
  } else {
    DeactivateCreature();
    d.crossingTimer = -1;
  }
}

void VisitorLights() {
  DirectorState& d = Director();
  std::vector<Light>& lights = LightList();
  const Settings& s = GetSettings();
  const bool active = IsCreatureActive();
  if (lights.size() >= 10) {
    Light& lamp = lights[9];
    if (active && d.creatureShown) {
      lamp.position = {23.0f, 1.26f, 11.2075f};
      lamp.direction = {1.0f, 0.0f, 0.05f};
      // Depth of the lamp's dip. Reduced flashing wins over the scare setting.
      const float h = s.reduced_flashing ? 0.13f : s.scare_intensity != 0 ? 0.42f : 0.99f;
      const float t = d.doorLightDipTimer;
      // The dip lasts 3.4 seconds, with ramps of about 0.38 seconds at each end. At t = 0.2 and h
      // = 0.42 the dimmer is 1 - 0.42 * 0.52, about 0.78. Outside those 3.4 seconds the clamp
      // gives 0 and the lamp is at full.
      lamp.dimmer = 1.0f - h * std::clamp(2.6f * std::min(t, 3.4f - t), 0.0f, 1.0f);
    } else {
      lamp.dimmer = 0;
    }
  }
  if (lights.size() >= 8) {
    Light& own = lights[7];
    // Light 7 is borrowed only while it is dark. The range of 2.2 marks it as already borrowed, so
    // this number must match the one set below, or the light could be neither moved nor given
    // back.
    if (own.dimmer == 0 || own.range == 2.2f) {
      if (active && !d.creatureShown) {
        Vec3 body;
        GetCreatureBodyPosition(body);
        const Vec3 me = PlayerPoint();
        float dx = me.x - body.x, dz = me.z - body.z;
        const float len = std::sqrt(dx * dx + dz * dz);
        // The guard avoids dividing by zero when player and body share a spot; the light then
        // stays almost directly above the body.
        if (len > 1e-4f) dx /= len, dz /= len;
        own.position = {body.x + 0.7f * dx, body.y + 0.5f, body.z + 0.7f * dz};
        own.direction = {0, -1, 0};
        own.range = 2.2f;
        own.colour = {0.95f, 0.92f, 0.88f};
        own.intensity = 1.7f;
        own.outerCos = own.innerCos = -2;
        own.extraA = 0.3f, own.extraB = 0.8f;
        own.enabled = 0;
        own.dimmer = 1;
      } else if (!active) {
        // The untouched light list is built on first need and kept, so giving the light back is a
        // plain copy.
        if (d.pristineLights.empty()) BuildLights(d.pristineLights);
        if (d.pristineLights.size() > 7) own = d.pristineLights[7];
      }
    }
  }
}

}  // namespace

bool ViewAndRenderPhase(float ft, float dt, bool playing, bool cinematic, FrameRenderFn render) {
  DirectorState& d = Director();
  // Set before the steps below because Crossing and VisitorLights read it in this same frame.
  d.creatureShown = (d.trueEndingTimer < 0 && cinematic && d.endingCardTimer < 0) ? 1 : 0;
  DoorSceneView(dt);
  PeepholeView(dt);
  SlotFlap(dt);
  BreachPhase(dt, playing, cinematic);
  Crossing(dt, playing, cinematic);
  // An active creature who is not shown is left out: Crossing makes this same call itself, and a
  // second one would hand him the frame's dt twice.
  if (d.creatureShown || !IsCreatureActive()) {
    if (const Model* m = UpdateCreatureInstance(std::min(dt, 0.05f), PlayerPoint(), d.creatureInstance, d.creatureShown))
      GetRenderView().visitorModel = m;
  }
  VisitorLights();

  // The camera steps below move the camera for this frame only: the pose before them is handed to
  // the renderer to put back, and PlayerPose itself is restored after the frame, so a sway or a
  // shake never adds up over frames.
  const PlayerPose before = Pose();
  PlayerPose& p = Pose();
  bool moved = false;
  if (!playing && !IsGameMenuOpen()) {
    d.swayClock += ft;
    const float c = d.swayClock;
    p.yaw += 0.007f * std::sin(0.71f * c) + 0.003f * std::sin(1.93f * c + 1.3f);
    p.pitch += 0.005f * std::sin(0.83f * c + 0.4f) + 0.002f * std::sin(2.27f * c + 2.1f);
    p.x += 0.004f * std::sin(0.6f * c + 2.0f);
    p.eyeHeight += 0.006f * std::sin(1.1f * c + 0.7f);
    moved = true;
  }
  // Kept from before the timer advances, so the last frame of a shake still counts as moved. At
  // 0.48 seconds the decay has left about 1% of the swing, so the cut does not show.
  const float shakeBefore = d.shakeTimer;
  if (d.shakeTimer < 0.48f && playing) {
    const float t = d.shakeTimer, A = d.shakeAmplitude, k = std::exp(-9.5f * t);
    p.pitch += A * k * (0.066f * std::cos(49.0f * t) - 0.016f * std::sin(86.0f * t));
    p.yaw += A * k * d.shakeSign * (0.042f * std::sin(55.0f * t + 0.4f) + 0.011f * std::cos(102.0f * t));
    d.shakeTimer += dt;
  }
  if (shakeBefore < 0.48f) moved = true;
  // Replaces the pose outright, sway and shake included. The focal length grows from 188 to 222.1
  // over 22 seconds and then holds.
  if (d.trueEndingTimer >= 7.0f) {
    p = PlayerPose{23.36f, 1.53f, 11.2375f, 0.92f, -0.237f};
    d.focalLength = 188.0f + 1.55f * std::min(d.trueEndingTimer - 7.0f, 22.0f);
    moved = true;
  }
  // Comes after VisitorLights, so the dimmers it remembers are the ones set for this frame.
  const SavedDimmers saved = LightOutWave(d.lightOutClock, GetSettings().scare_intensity != 0);

  RenderView& view = GetRenderView();
  view.x = p.x;
  view.eyeY = p.eyeHeight;
  view.z = p.z;
  view.yaw = p.yaw;
  view.pitch = p.pitch;
  view.focalLength = d.focalLength * FocalLengthScale(GetSettings().fov);  // 86° changes nothing
  view.peepholeBlend = d.peepholeBlend;
  view.trueEndingTimer = d.trueEndingTimer;
  view.tapeTimer = d.tapeTimer;
  view.tapeSecondRing = d.tapeSecondRing != 0;
  view.screenFade = d.screenFade;
  view.hour = Clock().hour;
  view.visitorInstance = d.creatureInstance;
  view.creatureShown = d.creatureShown != 0;
  view.slotFlapInstance = d.slotFlapInstance;
  view.sceneLevel = MenuSceneLevel();
  view.gameMenuOpen = IsGameMenuOpen();
  view.brightness = GetSettings().brightness;
  // Reads Pose() before it is put back below, so the HUD gets the position and yaw of the camera
  // being drawn.
  FillHudInputs();

  // The sound layer runs on the frame time, so music and fades go on under the menus; the
  // delayed one-shots wait while the effects are muted.
  UpdateAudio(ft);
  // A caller may pass its own render function; an empty one falls back to RenderFrame.
  const bool result = render ? render(ft, moved, before.x, before.eyeHeight, before.z, before.yaw, before.pitch)
                             : RenderFrame(ft, moved, before.x, before.eyeHeight, before.z, before.yaw, before.pitch);
  Pose() = before;
  std::vector<Light>& lights = LightList();
  // Indices that do not fit the current light list are skipped.
  for (int32_t i = 0; i < saved.count; ++i)
    if (saved.index[i] >= 0 && saved.index[i] < static_cast<int32_t>(lights.size()))
      lights[saved.index[i]].dimmer = saved.previous[i];
  return result;
}

// Everything the HUD composer reads of the frame director, copied once a frame before drawing.
void FillHudInputs() {
  // Timers are copied raw, negative values included, while number flags become bools by a test
  // against 0.
  const DirectorState& d = Director();
  const InputState& in = Input();
  const PlayerPose& p = Pose();
  HudInputs& h = Hud();
  h.playerControl = d.hudActive != 0;
  h.tabHeld = in.keyDown[cVkTab] != 0;
  h.mapHeld = in.keyDown[static_cast<int>('M')] != 0;
  h.notesPage = in.notesPageToggle;
  h.ticketHold = in.notesHoldTimer;
  h.playerX = p.x, h.playerZ = p.z, h.playerYaw = p.yaw;
  h.prompt = Prompt().text;
  h.cursorIcon = d.crosshairState;
  for (int i = 0; i < 3; ++i) h.cursorIconSlots[i] = Icons().slots[i];
  h.mugInspectTimer = d.teaWindow;
  h.firstTapTimer = d.spoonTapWindow;
  h.tapReplyClock = d.cupReplyTimer;
  h.answeredOnce = d.oneTapBack != 0;
  h.knockEchoClock = d.roomRingTimer;
  h.documentIndex = d.inspectedClue;
  h.documentTimer = d.clueViewTimer;
  h.doorKnockTimer = d.knockCaptionTimer;
  h.visitStartedTonight = d.visitCameTonight != 0;
  h.peepholeBlend = d.peepholeBlend;
  h.openingCaptionTimer = d.captionTimer;
  h.hintTimer = d.hintTimer;
  h.sleepClock = d.sleepTimer;
  h.night = d.night;
  h.breachClock = d.breachTimer;
  h.caughtClock = d.caughtTimer;
  h.aftermathTimer = d.breachAftermath;
  h.braceClock = d.braceTimer;
  h.chainHeld = d.chainHeld != 0;
  h.braceFailed = d.braceFailed != 0;
  // The breach flags have no names in the director, only positions: 0, 1 and 3 are passed on.
  h.braceHeldTooLong = d.breachFlags[0] != 0;
  h.braceNotFacing = d.breachFlags[1] != 0;
  h.unseenTime = d.hiddenTime;
  h.lureTimer = d.divertTimer;
  h.heardTimer = d.revealTimer;
  h.heardAt = d.noiseHeardAt;
  h.lured = d.diverted != 0;
  h.searchedPrevious = d.hidingPlaceSearched != 0;
  h.foundAfterHiding = d.breachFlags[3] != 0;
  h.trueEndingClock = d.trueEndingTimer;
  h.endingClock = d.endingCardTimer;
  h.endingVariant = d.endingVariant;
}
