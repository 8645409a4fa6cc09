// The story stretch of the frame: a new game or a continued one, the triggers at the front door,
// the in-game clock, the conversation tick with the voice and the telephone, the conversation's
// one-shot events, visit outcomes and endings, the visitor's cues, the idle knocking and the
// light-out clock, and sleep into the next night.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/app.h"
#include "app/app_internal.h"
#include "audio/audio.h"
#include "creature/creature.h"
#include "platform/log.h"
#include "platform/platform.h"
#include "story/story.h"
#include "talk/talk.h"
#include "ui/ui.h"
#include "interact/interact.h"
#include "world/world.h"

namespace {

// Fixed places of the story's sounds (m).
constexpr Vec3 cHallPhone{20.2f, 1.1f, 10.4375f};
constexpr Vec3 cLetterSlot{22.7f, 1.26f, 11.2375f};
constexpr Vec3 cSlotOutside{23.2f, 1.26f, 11.2375f};
constexpr Vec3 cCounter{19.8f, 1.3f, 12.0975f};
constexpr Vec3 cHallFloor{20.2f, 0.3f, 10.4375f};
constexpr float cDoorX = 23.2f, cDoorZ = 11.2375f;
constexpr float cNearDoor2 = 2.5600002f;  // (1.6 m)^2

struct StoryModule {
  std::string typed;  // this frame's typed bytes
};
StoryModule gStory;

// Any non-zero scare_intensity selects the quieter volumes and weaker impulses.
bool Reduced() { return GetSettings().scare_intensity != 0; }

// A timed event fires when its timer crosses the mark.
bool Crossed(float before, float after, float mark) { return before < mark && after >= mark; }

// An index out of range, such as -1 for empty hands, or a missing instance gives an empty name, so
// callers can pass HeldPropIndex() unchecked.
std::string PropMesh(int32_t prop) {
  if (prop < 0 || prop >= DynamicPropCount()) return {};
  const Instance* inst = GetInstance(DynamicPropInstance(prop));
  return inst ? inst->mesh : std::string();
}

CameraShake TakeShake(const DirectorState& d) { return CameraShake{d.shakeTimer, d.shakeSign, d.shakeAmplitude}; }
void PutShake(DirectorState& d, const CameraShake& s) {
  d.shakeTimer = s.timer;
  d.shakeSign = s.sign;
  d.shakeAmplitude = s.amplitude;
}
// The state stores the shake as three separate fields, so it is packed for DoorStrike and whatever
// comes back is written out again. Knocks that should also raise knockStage go through KnockStrike
// instead.
void Strike(int32_t variant, float strength) {
  DirectorState& d = Director();
  CameraShake shake = TakeShake(d);
  DoorStrike(variant, strength, shake);
  PutShake(d, shake);
}

// The frame director's values the reply rules read, right after a visit starts at the door.
void HandDirectorValues() {
  const DirectorState& d = Director();
  SetDirectorValues(d.knockStage, d.lightWentOut != 0, d.rattleNight == d.night);
}

// A timer of 0 or more means the scene runs. This starts no conversation by itself: FrontDoorPhase
// ends the scene as soon as it finds none active, so the caller must begin the visit before that
// check.
void DoorSceneStart() {
  DirectorState& d = Director();
  const PlayerPose& p = Pose();
  d.doorSceneTimer = 0;
  d.doorSceneReturnPose[0] = p.x;
  d.doorSceneReturnPose[1] = p.eyeHeight;
  d.doorSceneReturnPose[2] = p.z;
  d.doorSceneReturnPose[3] = p.yaw;
  d.doorSceneReturnPose[4] = p.pitch;
  PlaceCreatureAtFrontDoor();
}

// Props given away on earlier nights stay gone: one prop per given name, the one recorded as
// donated when that record still fits, else the last of that name.
void ParkGivenProps() {
  const int32_t count = DynamicPropCount();
  for (int32_t i = 0; i < count; ++i) {
    const std::string m = PropMesh(i);
    if (m.empty() || GetFactInt("gave." + m, 0) < 1) continue;
    int32_t owner = -1;
    // The stored index is used only if it still lies in range and names the same mesh; otherwise
    // the wrong object could vanish.
    const int32_t k = GetFactInt("donated." + m, -1);
    if (k >= 0 && k < count && PropMesh(k) == m) {
      owner = k;
    } else {
      // Prop i itself matches, so the downward search always finds an owner.
      for (int32_t j = count - 1; j >= i; --j)
        if (PropMesh(j) == m) {
          owner = j;
          break;
        }
    }
    // Copies of one name work out the same owner, so just one is parked. With copies at 2, 5 and 7
    // and a record of 5, only 5 goes; without a record, 7 does.
    if (owner == i) ParkProp(i);
  }
}

}  // namespace

std::string& FrameTypedText() { return gStory.typed; }

// A moved-from string has no guaranteed content, so the source is cleared explicitly to keep old
// bytes out of the next frame.
void TakeFrameTypedText() {
  gStory.typed = std::move(TypedText());
  TypedText().clear();
}

// The blend is tested besides the timer because the timer can already be -1 while the door scene's
// view is still blending out.
bool IsCinematicFrame() {
  const DirectorState& d = Director();
  return d.endingCardTimer >= 0 || d.trueEndingTimer >= 0 || d.doorSceneBlend > 0 || d.doorSceneTimer >= 0;
}

// ---- New game and continue ------------------------------------------------------------------

void StartGameIfRequested() {
  if (!TakeStartRequest()) return;
  // Taken only after a start request was found, so a continue request on its own stays pending.
  const bool resume = TakeContinueRequest();
  DirectorState& d = Director();
  std::vector<Light>& lights = LightList();
  // If the room light is in the middle of a dip, its saved dimmer goes back now; the reset below
  // drops the dip timer and with it the sign that the light needs restoring.
  if (d.roomLightDipTimer >= 0 && lights.size() > 11) lights[11].dimmer = d.roomLightSavedDimmer;
  ResetDirectorForNewGame();
  ResetDynamicProps();
  DeactivateCreature();
  ShutAllDoors();
  d.night = 1;
  d.captionTimer = resume ? 0.0f : 6.5f;
  // A run with TALKTEST or TALKRUN set gets a save name of its own unless one was given, and gets
  // it before ContinueFromSave is called.
  if ((plat::GetEnv("TALKTEST") || plat::GetEnv("TALKRUN")) && !plat::GetEnv("TALKSAVE"))
    plat::SetEnv("TALKSAVE", "talk_capture_save.ini");
  Clock() = GameClock{};
  // Zero covers both a plain new game and a continue that yielded no night; either way play begins
  // on night 1 with a reset conversation state.
  const int32_t n = resume ? ContinueFromSave() : 0;
  if (n != 0) {
    d.night = n;
    // On night 1 any one of these three facts marks the door scene as done, which keeps VisitEnded
    // from arming the bedroom knocking again.
    d.doorSceneDoneTonight = (n == 1 && (GetFactInt("door.replied", 0) != 0 || GetFactInt("survived", 0) == n ||
                                         GetFactInt("held.chain", 0) == n))
                                 ? 1
                                 : 0;
    // A visit already held tonight, or a want still open, counts as tonight's visit, so walking up
    // to the door does not start a second one.
    d.visitCameTonight = (GetFactInt("conv." + GetFact("tonight"), 0) == n || HasWant()) ? 1 : 0;
    // Has to follow ResetDynamicProps and the loading of the save, because it picks the props from
    // the saved facts.
    ParkGivenProps();
  } else {
    ResetConversationState();
  }
  StartHouseAmbience();
}

// ---- The front door -------------------------------------------------------------------------

void FrontDoorPhase(float dt, bool playing) {
  DirectorState& d = Director();
  const PlayerPose& pose = Pose();
  InputState& in = Input();
  // Nothing at the door may start during a breach, a running door scene or its blend, since
  // DoorSceneStart would overwrite the saved return pose.
  const bool skip = d.breachTimer >= 0 || d.doorSceneTimer >= 0 || d.doorSceneBlend > 0;
  if (!skip) {
    const float dx = pose.x - cDoorX, dz = pose.z - cDoorZ;
    const float d2 = dx * dx + dz * dz;
    // The latch sets within 1.6 m but clears only beyond 3 m, so hovering near the door cannot
    // trigger it repeatedly.
    if (d2 > 9.0f) {
      d.doorTriggerLatch = 0;
    } else if (playing) {
      const Vec3 eye{pose.x, pose.eyeHeight, pose.z};
      const int32_t held = HeldPropIndex();
      const std::string mesh = PropMesh(held);
      // Inside means x below 23.11, on the hall side of the door. A sine above 0.6 means the
      // player looks within about 53 degrees of the +x direction.
      const bool inside = dx < -0.09f, near = d2 < cNearDoor2, facing = std::sin(pose.yaw) > 0.6f;
      if (!d.peepholeOn && d.peepholeBlend <= 0 && d.sleepTimer < 0 && held < 0 && in.usePressed &&
          IsCaseReturnPending() && AimedFrontDoor(eye, pose.yaw, pose.pitch) >= 0) {
        // The press is used up here so that later phases of the frame do not act on it too.
        in.ePressed = in.usePressed = 0;
        DoorSceneStart();
        EnterCaseReturn();
        NoteVisitBegan();
      } else if (!d.doorTriggerLatch && inside && !d.visitCameTonight && near && facing) {
        // No key is needed for this branch: walking up and facing the door begins the visit.
        // Setting visitCameTonight blocks another one until NextNight clears it.
        d.doorTriggerLatch = 1;
        d.visitCameTonight = 1;
        DoorSceneStart();
        StartNight(d.night);
        NoteVisitBegan();
        HandDirectorValues();
      } else if (inside && HasWant() && held >= 0 && ItemMatchesWant(mesh) && CanHandOverWantedItem(mesh) && near) {
        // Only an item the visit will take is put in the slot; anything else would sit there for good.
        d.slotPropIndex = held;
        // The index is stored so that ParkGivenProps can remove this very copy when the game is
        // continued.
        SetFactInt("donated." + mesh, held);
        DropHeldProp();
        DoorSceneStart();
        HandOverWantedItem(mesh);
        HandDirectorValues();
        // The slot timer waits at -1 until the conversation reports the item as taken;
        // ConversationEventsPhase then sets it to 0.
        d.slotPropTimer = -1;
        ParkProp(d.slotPropIndex);
        NoteParkedForVisit(d.slotPropIndex);
      } else if (!d.peepholeOn && d.sleepTimer < 0 && inside && HasWant() && held >= 0 && near && facing) {
        // Reached with a held item that the branch above did not accept. Unlike that branch, this
        // one also asks the player to face the door. The prop stays in offeredProp until a
        // reaction settles it or the conversation ends.
        const OfferStart o = BeginOffer(held, mesh);
        d.offeredProp = o.offeredProp;
        d.offerKeepsake = o.offerKeepsake;
        d.offerReactionTimer = o.offerReactionTimer;
        d.offerReversed = o.offerReversed;
        DropHeldProp();
        in.ePressed = in.usePressed = 0;
        DoorSceneStart();
        HandleDoorOffer(mesh, ItemLabel(mesh), ItemLabel(CurrentWant()));
        HandDirectorValues();
      }
    }
  }
  if (d.doorSceneTimer >= 0) {
    // A scene started above gets its first dt in this same frame.
    d.doorSceneTimer += dt;
    if (!IsConversationActive()) {
      // A door scene that began no visit (nothing fits tonight, an offer refused) must not leave
      // the figure standing at the door all night.
      const bool neverShown = d.doorSceneBlend == 0;
      // If the scene was already visible, only the timer stops here, and the remaining blend keeps
      // the frame cinematic.
      d.doorSceneTimer = -1;
      if (neverShown) {
        DeactivateCreature();
        d.focalLength = 171;
      }
    }
  }
}

// ---- Clock, conversation tick, voice and telephone ------------------------------------------

void ClockPhase(float dt, bool playing) {
  if (!playing) return;
  GameClock& c = Clock();
  // One minute of play is one hour on the clock, so 30 seconds move it from 20.5 to 21.0.
  c.hour += dt / 60.0f;
  // Passing midnight leaves the day alone; NextNight advances it.
  if (c.hour >= 24.0f) c.hour -= 24.0f;
}

void ConversationPhase(float dt, bool playing) {
  DirectorState& d = Director();
  const InputState& in = Input();
  const bool reduced = Reduced();
  const float V = reduced ? 0.24f : 0.49f;
  // Holding Tab freezes the conversation's time only while it waits for a reply; typed text still
  // goes through.
  const bool tabPause = in.keyDown[cVkTab] && IsAwaitingReply();
  // Runs before the events below are taken, and runs while not playing too, with zero time and no
  // text.
  UpdateConversation(playing && !tabPause ? dt : 0.0f, playing ? gStory.typed : std::string());

  const int32_t n = VoiceBlipCount();
  const int32_t before = d.lastVoiceBlips;
  // The pitch cycles through five steps from 0.94 to 1.06; blip 7 gives 7 % 5 = 2 and so 1.00.
  const float p = 0.94f + 0.03f * static_cast<float>(n % 5);
  // However far the counter jumped, a frame plays one blip. Receiver lines are left out because
  // they sound from the hall telephone further down.
  if (n > before && !IsReceiverLine()) PlaySound("talk_blip", 0.55f, p);
  // Stored even when the count fell, so blips resume at once after the counter restarts.
  d.lastVoiceBlips = n;

  const int32_t e = TakePhoneEvent();
  const bool active = IsConversationActive();
  const bool admitted = GetFactInt("admitted", 0) != 0;
  if (e != 0 || !active || (d.onTheLine && admitted)) {
    // Only event 4 opens the line. Another event, the end of the conversation or the visitor being
    // admitted closes it, and pending echoes go with it.
    d.onTheLine = e == 4 ? 1 : 0;
    d.lineEchoQueue.clear();
  }
  if (playing) d.ringTimeLeft -= dt;
  if (d.hallPhoneLoop >= 0 && (e != 0 || d.ringTimeLeft <= 0 || !active || admitted)) {
    // This comes before the switch so that a new event 3 stops the old loop first; otherwise its
    // handle would be overwritten and the loop could no longer be stopped.
    StopLoop(d.hallPhoneLoop, 0.08f);
    d.hallPhoneLoop = -1;
  }
  // Event 1 starts a 3.6 second countdown to the dragging sound; a different event or the end of
  // the conversation cancels it.
  if (e == 1)
    d.chairDragTimer = 3.6f;
  else if (e != 0 || !active)
    d.chairDragTimer = -1;
  if (playing && d.chairDragTimer > 0) {
    d.chairDragTimer -= dt;
    // Fires once: afterwards the timer is no longer above 0 and the outer test fails.
    if (d.chairDragTimer <= 0) {
      PlaySoundAt("drag_far", cHallPhone, V * 1.5f, 0.84f, 5.0f);
      StartCreatureImpulse(0.58f);
    }
  }
  SetCreatureEngaged(d.onTheLine != 0);
  if (playing && IsReceiverLine()) {
    d.lineEchoQueue.clear();
    if (n > before) PlaySoundAt("talk_blip", cHallPhone, V * 0.95f, p * 0.83f, 5.0f);
  } else if (playing && d.onTheLine) {
    for (LineEcho& echo : d.lineEchoQueue) echo.delay -= dt;
    // Echoes are queued with the same delay, so the front one is always due first. The loop lets a
    // long frame play several.
    while (!d.lineEchoQueue.empty() && d.lineEchoQueue.front().delay <= 0) {
      PlaySoundAt("talk_blip", cHallPhone, V * 0.62f, 0.93f * d.lineEchoQueue.front().pitch, 4.0f);
      d.lineEchoQueue.erase(d.lineEchoQueue.begin());
    }
    // Added after the countdown above, so a new echo keeps its full 0.94 seconds. The queue holds
    // at most 32; further blips get no echo.
    if (n > before && d.lineEchoQueue.size() <= 31) d.lineEchoQueue.push_back(LineEcho{0.94f, p});
  }
  switch (e) {
    case 2:
      PlaySoundAt("ring_reply", cHallPhone, V * 1.68f, 1.0f, 4.0f);
      SetCreatureAction(4);
      break;
    case 3:
      d.ringTimeLeft = 17.4f;
      d.hallPhoneLoop = StartLoopAt("hall_phone", cHallPhone, V, 4.0f, 1.0f, 0.04f);
      SetCreatureAction(4);
      break;
    case 4:
      PlaySoundAt("receiver_lift", cHallPhone, V, 1.0f, 4.0f);
      break;
    case 5:
      PlaySoundAt("door_latch", cHallPhone, V * 0.55f, 1.32f, 4.0f);
      break;
    default:
      break;
  }
  if (playing) {
    d.doorLightDipTimer = std::max(d.doorLightDipTimer - dt, 0.0f);
    d.offerReactionTimer = std::max(d.offerReactionTimer - dt, 0.0f);
  }
}

// ---- The conversation's one-shot events -----------------------------------------------------

void ConversationEventsPhase(float dt, bool playing) {
  DirectorState& d = Director();
  const bool reduced = Reduced();
  const float O = reduced ? 0.33f : 0.74f;
  // Taken even when no prop is on offer, so a stray reaction is used up instead of hitting a later
  // offer.
  const int32_t r = TakeOfferReaction();
  if (r != 0 && d.offeredProp >= 0) {
    switch (r) {
      case 1:
        d.doorLightDipTimer = 3.4f;
        SetCreatureAction(5);
        PlaySoundAt("door_latch", cLetterSlot, O * 0.65f, 1.6f, 2.0f);
        break;
      case 2:
        d.offerReactionTimer = 2.0f;
        SetCreatureAction(3);
        PlaySoundAt("drag_far", cHallFloor, O, 0.82f, 5.0f);
        break;
      case 3:
        // Only an offer flagged as a keepsake is kept. The facts are set before WriteSaveFile so
        // the save contains them, and ParkGivenProps later reads the gave and donated entries.
        if (d.offerKeepsake) {
          const std::string m = PropMesh(d.offeredProp);
          if (m == "matchbox_1") MarkClueFound(2);
          SetFactInt("gave." + m, d.night);
          SetFactInt("donated." + m, d.offeredProp);
          SetFact("kept.token", m);
          const std::string kind = GetFact("offer.kind");
          SetFact("kept.kind", kind);
          SetFactInt("kept.day", d.night);
          SetFactInt("kept." + kind, d.night);
          WriteSaveFile();
          d.slotPropIndex = d.offeredProp;
          // The slot movement starts at once here, while a wanted item waits for its taken event.
          d.slotPropTimer = 0;
          ParkProp(d.offeredProp);
          NoteParkedForVisit(d.offeredProp);
          d.offerKeepsake = 0;
          // Cleared last, since the calls above still need the index; later reactions then find no
          // offer.
          d.offeredProp = -1;
          PlaySoundAt("out_slot_squeak_2", cLetterSlot, O, 1.0f, 2.0f);
        }
        break;
      case 4:
        d.offerReactionTimer = 3.0f;
        d.offerReversed = 1;
        SetCreatureAction(4);
        PlaySoundAt("impact_light_1", cLetterSlot, O * 0.42f, 0.87f, 2.0f);
        break;
      case 5:
        d.offerReactionTimer = 0.75f;
        PlaySoundAt("impact_light_1", cLetterSlot, O * 0.57f, 1.66f, 2.0f);
        break;
      default:
        break;
    }
  }
  // Placed after the reaction switch so that a reaction arriving in the conversation's last frame
  // still finds its prop.
  if (!IsConversationActive()) {
    d.offeredProp = -1;
    d.offerKeepsake = 0;
    d.doorLightDipTimer = 0;
  }
  if (TakeCounterKnock()) {
    PlaySoundAt("knuckle", cCounter, reduced ? 0.34f : 0.94f, 0.71f, 5.0f);
    StartCreatureImpulse(reduced ? 0.2f : 0.64f);
    if (!reduced) d.doorSceneRecoil = 0.17f;
  }
  // Uses Strike directly, so a tap does not raise knockStage.
  if (TakeTapEvent()) {
    StartCreatureImpulse(0.2f);
    Strike(0, 0.32f);
  }
  if (TakeDoorKnock()) {
    StartCreatureImpulse(1.0f);
    d.doorSceneRecoil = reduced ? 0.0f : 0.6f;
    // A knockForce above 1 picks the heavier strike; VisitEnded puts it back to 1.
    if (d.knockForce > 1.0f)
      Strike(2, 1.24f);
    else
      Strike(1, 0.91f);
  }
  if (TakeItemTakenEvent() && d.slotPropIndex >= 0) {
    d.slotPropTimer = 0;
    PlaySoundAt("out_slot_squeak_2", cSlotOutside, 0.8f, 1.0f, 1.0f);
  }
  // Spoon clinks the visitor's lines ask for, one after another.
  const int32_t clinks = TakeSpoonClinks();
  // Three clinks are queued at 0, 0.35 and 0.7 seconds.
  for (int32_t k = 0; k < clinks; ++k) QueueDelayedSound("china_spoon", 0.35f * static_cast<float>(k), 0.58f, 0.88f);
  if (playing && d.caseReturnTimer >= 0) {
    d.caseReturnTimer += dt;
    // Half a second after the timer was armed the door scene starts, and -1 disarms it so this
    // happens once.
    if (d.caseReturnTimer >= 0.5f) {
      d.caseReturnTimer = -1;
      d.doorSceneFromReturn = 1;
      DoorSceneStart();
    }
  }
}

// ---- Outcomes, endings, cues, knocking, sleep ------------------------------------------------

namespace {

// Runs once per visit, in the frame OutcomePhase sees the conversation stop. The outcome string
// decides whether an ending, a breach or the bedroom knocking follows, and timers set here are
// picked up by the endings later in that phase.
void VisitEnded() {
  DirectorState& d = Director();
  const std::string outcome = LastVisitOutcome();
  LogLinef("NIGHT%d %s", d.night, outcome.c_str());
  d.knockForce = 1.0f;
  if (outcome == "ending:true") d.trueEndingTimer = 0;
  if (outcome == "breach") {
    // Values from an earlier breach are wiped before breachTimer starts at 0. From then on
    // FrontDoorPhase begins no scene and Sleep cannot start.
    d.breachAftermath = 0;
    d.hiddenTime = 0;
    for (int k = 0; k < 3; ++k) d.searchTarget[k] = d.divertTarget[k] = d.previousHidingPlace[k] = 0;
    d.divertTimer = 0;
    d.noiseDistance = 0;
    d.revealTimer = 0;
    d.diverted = 0;
    d.hidingPlaceSearched = 0;
    d.previousHidingPlaceValid = 0;
    d.chainHeld = 0;
    d.braceFailed = 0;
    for (uint8_t& f : d.breachFlags) f = 0;
    d.braceTimer = -1;
    d.noiseHeardAt = -99;
    d.breachTimer = 0;
    d.caughtTimer = -1;
    d.bedroomKnockArmed = 0;
    if (GetFactInt("breach.hidden", 0) != 0 && GetFactInt("breach.x", 0) > 0) {
      // The facts hold whole centimetres: 1234 becomes 12.34 m.
      d.previousHidingPlace[0] = static_cast<float>(GetFactInt("breach.x", 0)) * 0.01f;
      d.previousHidingPlace[1] = 1.45f;
      d.previousHidingPlace[2] = static_cast<float>(GetFactInt("breach.z", 0)) * 0.01f;
      // A remembered place that is now blocked is marked invalid, so it is not used as a real
      // position.
      d.previousHidingPlaceValid = IsBlocked(d.previousHidingPlace[0], d.previousHidingPlace[2], 0) ? 0 : 1;
    }
    d.crossingTimer = -1;
    d.grabbedDoor = -1;
    DropHeldProp();
    d.inspectedClue = -1;
    d.doorSceneTimer = -1;
    LogLine("BREACH chain");
  }
  if (outcome == "ending:confession") d.endingVariant = 1;
  if (outcome == "ending:coming_in") d.endingVariant = 2;
  if (outcome == "ending:gone") d.endingVariant = 3;
  if (outcome == "ending:confession" || outcome == "ending:coming_in" || outcome == "ending:gone")
    d.endingCardTimer = 0;
  std::vector<Door>& doors = DoorList();
  // Checked last because it depends on breachTimer and trueEndingTimer as set above.
  if (d.breachTimer < 0 && d.night == 1 && !IsCaseReturnPending() && d.doorSceneDoneTonight == 0 &&
      d.trueEndingTimer < 0 && doors.size() >= 2) {
    d.bedroomKnockArmed = 1;
    // The saved count is limited to 0 to 4 knocks.
    d.bedroomKnockCount = std::clamp(GetFactInt("door.echo", 0), 0, 4);
    doors[1].angle = doors[1].closedYaw;
    doors[1].speed = 0;
    doors[1].drive = 0;
  }
}

struct SoundMark {
  float at;
  const char* name;
  Vec3 p;
  float volume, pitch, minDistance;
};

// The steps come every 0.69 seconds, each 0.32 m further in x and 0.29 m in z, leading away from
// the door. Every mark must lie above 0, because the timer starts at 0 and Crossed needs a value
// below the mark first.
constexpr SoundMark cTrueEndingSounds[] = {
    {0.4f, "out_stand", {23.7f, 0.6f, 11.2375f}, 1, 1, 1},
    {1.4f, "step_tile_5", {23.7f, 0.1f, 11.2375f}, 0.8f, 0.92f, 2},
    {2.09f, "step_tile_2", {24.02f, 0.1f, 11.5275f}, 0.8f, 0.92f, 2},
    {2.78f, "step_tile_5", {24.34f, 0.1f, 11.8175f}, 0.8f, 0.92f, 2},
    {3.47f, "step_tile_2", {24.66f, 0.1f, 12.1075f}, 0.8f, 0.92f, 2},
    {4.16f, "step_tile_5", {24.98f, 0.1f, 12.3975f}, 0.8f, 0.92f, 2},
    {4.85f, "step_tile_2", {25.3f, 0.1f, 12.6875f}, 0.8f, 0.92f, 2},
    {5.4f, "door_latch", {25.6f, 1.0f, 12.9f}, 0.7f, 0.9f, 3},
    {6.6f, "door_shut", {25.6f, 1.0f, 12.9f}, 0.65f, 0.85f, 3},
};

// Takes no playing flag, so this ending runs on while play is paused, unlike EndingCard.
void TrueEnding(float dt) {
  DirectorState& d = Director();
  if (d.trueEndingTimer < 0) return;
  const float t0 = d.trueEndingTimer, t = t0 + dt;
  d.trueEndingTimer = t;
  // Each mark is tested on its own, so a long frame plays all sounds it passed and none twice.
  for (const SoundMark& m : cTrueEndingSounds)
    if (Crossed(t0, t, m.at)) PlaySoundAt(m.name, m.p, m.volume, m.pitch, m.minDistance);
  UpdatePhoneSequenceSounds(t0, t);
  d.screenFade = TrueEndingFade(t);
  if (t >= 34.0f) {
    d.trueEndingTimer = -1;
    d.focalLength = 171;
    // The fade has reached 0 at 34 seconds, so full brightness must be restored by hand.
    d.screenFade = 1;
    ShowEndCredits();
  }
}

void EndingCard(float dt, bool playing) {
  DirectorState& d = Director();
  if (d.endingCardTimer < 0 || !playing) return;
  const float t0 = d.endingCardTimer, t = t0 + dt;
  d.endingCardTimer = t;
  const float s = Reduced() ? 0.38f : 1.0f;
  auto at = [&](float mark, const char* name, Vec3 p, float v, float pitch, float md) {
    if (Crossed(t0, t, mark)) PlaySoundAt(name, p, v, pitch, md);
  };
  const Vec3 door{23.18f, 1.02f, 10.82f};
  if (d.endingVariant == 2) {
    at(1.55f, "door_latch", door, 0.58f * s, 0.73f, 2);
    at(3.15f, "door_locked", door, 0.72f * s, 0.82f, 2);
  } else if (d.endingVariant == 3) {
    // Variant 3 climbs: each step is 0.51 seconds later and 0.34 m higher than the last, with two
    // strikes overhead at the end.
    at(1.2f, "step_tile_2", {23.7f, 1.1f, 11.3f}, 0.67f * s, 0.92f, 1.8f);
    at(1.71f, "step_tile_5", {23.7f, 1.44f, 11.88f}, 0.67f * s, 0.92f, 1.8f);
    at(2.22f, "step_tile_2", {23.7f, 1.78f, 12.46f}, 0.67f * s, 0.92f, 1.8f);
    at(2.73f, "step_tile_5", {23.7f, 2.12f, 13.04f}, 0.67f * s, 0.92f, 1.8f);
    at(3.24f, "step_tile_2", {23.7f, 2.46f, 13.62f}, 0.67f * s, 0.92f, 1.8f);
    at(4.25f, "door_strike_0", {22.0f, 4.3f, 14.0f}, 0.42f * s, 0.76f, 1.5f);
    at(4.61f, "door_strike_0", {22.0f, 4.3f, 14.0f}, 0.42f * s, 0.76f, 1.5f);
  } else {
    at(2.1f, "door_settle", door, 0.55f * s, 0.79f, 2);
  }
  d.screenFade = EndingCardFade(t);
  // EndingCardFade is already at 1 by now, so setting the fade to 1 causes no jump.
  if (t >= 12.0f) {
    d.endingCardTimer = -1;
    d.endingVariant = 0;
    d.screenFade = 1;
    d.hintTimer = 0;
  }
}

void VisitorCues() {
  DirectorState& d = Director();
  const bool active = IsConversationActive();
  const bool reduced = Reduced();
  const int32_t sum = GetFactInt("traces", 0) + GetFactInt("n.accuse", 0) + GetFactInt("n.ask_wife", 0);
  if (active && sum > d.pressureSum) StartCreatureImpulse(0.72f);
  // Updated outside a conversation as well, so a total that rose in between does not set off an
  // impulse when the next visit begins.
  d.pressureSum = sum;
  const bool lean = active && IsVisitorLeaningIn();
  // The shuffle marks a change of posture, with a lower pitch for leaning in. Without an active
  // conversation the posture drops silently.
  if (lean != (d.leaningIn != 0) && active)
    PlaySoundAt("out_shuffle_1", {23.38f, 0.66f, 11.2375f}, reduced ? 0.18f : 0.43f, lean ? 0.79f : 1.13f, 2.0f);
  d.leaningIn = lean ? 1 : 0;
  SetCreaturePosture(lean, reduced);
  const int32_t e = TakeSlotEvent();
  if (e == 1) {
    PlaySoundAt("out_breath_slot", {23.3f, 0.65f, 11.2375f}, reduced ? 0.2f : 0.53f, 0.87f, 2.6f);
  } else if (e == 3) {
    PlaySoundAt("step_tile_5", {20.8f, 0.15f, 10.7775f}, reduced ? 0.18f : 0.52f, 0.81f, 3.0f);
    SetCreatureAction(4);
  } else if (e != 0) {
    PlaySoundAt("out_breath_slot", {21.5f, 1.38f, 11.7375f}, reduced ? 0.2f : 0.53f, 1.06f, 2.6f);
  }
  const int32_t cue = TakeVisitorCue();
  if (cue != 0) SetCreatureAction(cue);
  SetCreatureSpeech(MouthOpenness(), IsAwaitingReply(), GetFactInt("admitted", 0) != 0,
                    GetFactInt("pushed", 0) >= 2, VoiceEnvelope());
}

// knockStage stops at 3; the reply rules receive it through HandDirectorValues.
void KnockStrike(int32_t variant, float strength) {
  DirectorState& d = Director();
  Strike(variant, strength);
  d.knockStage = std::min(d.knockStage + 1, 3);
}

void IdleKnocking(float dt, bool playing) {
  DirectorState& d = Director();
  const Settings& s = GetSettings();
  const bool quiet = s.scare_intensity != 0 || s.reduced_flashing != 0;
  if (playing && d.knockCaptionTimer > 0) d.knockCaptionTimer = std::max(d.knockCaptionTimer - dt, 0.0f);
  if (d.lightOutClock >= 0) {
    const float before = d.lightOutClock;
    if (playing) d.lightOutClock += dt;
    // The light counts as out only if the clock gets to 1.86 seconds. A visit or a quiet setting
    // before that stops the clock and leaves lightWentOut unset.
    if (Crossed(before, d.lightOutClock, 1.86f)) d.lightWentOut = 1;
    if (d.lightOutClock >= 4.5f || d.visitCameTonight || quiet) d.lightOutClock = -1;
  }
  if (!playing) return;
  if (!d.visitCameTonight && d.doorSceneTimer < 0) {
    d.idleKnockTimer += dt;
    if (d.idleKnockTimer > 40.0f) {
      // Restarting at 5 instead of 0 makes the first knocking come after 40 seconds and the later
      // ones about every 35.
      d.idleKnockTimer = 5;
      d.knockCaptionTimer = 5;
      if (!d.firstKnockDone && !quiet) d.lightOutClock = 0;
      d.firstKnockDone = 1;
      d.knockSeqTimer = 0;
      KnockStrike(0, 0.75f);
      // Leaves so that the sequence starts counting in the next frame. Its strikes fall at 0, 0.31
      // and 0.94 seconds.
      return;
    }
  }
  if (d.knockSeqTimer >= 0) {
    // A visit that begins in the middle of the sequence silences the strikes still to come.
    if (d.visitCameTonight) {
      d.knockSeqTimer = -1;
      return;
    }
    const float t0 = d.knockSeqTimer, t = t0 + dt;
    d.knockSeqTimer = t;
    if (Crossed(t0, t, 0.31f)) {
      // At most one strike per frame: if a long frame jumps from 0 to 1.0, the second strike plays
      // now and the third in the next frame.
      KnockStrike(1, 0.91f);
    } else if (t >= 0.94f) {
      KnockStrike(2, 1.05f);
      d.knockSeqTimer = -1;
    }
  }
}

// Sleep calls this while the screen is black, which hides the jump of the player, the closing
// doors and the vanishing figure.
void NextNight() {
  DirectorState& d = Director();
  AdvanceNight();
  GameClock& c = Clock();
  c.day += 1;
  // Each night starts at half past eight in the evening.
  c.hour = 20.5f;
  d.night += 1;
  d.visitCameTonight = 0;
  ResetNightTimers(d);
  // The bedroom knocking belongs to the first night only; armed, it would hold door 1 shut on
  // every later one.
  d.bedroomKnockArmed = 0;
  d.knockStage = 0;
  d.lightWentOut = 0;
  Pose() = cNewGamePose;
  ShutAllDoors();
  DeactivateCreature();
}

void Sleep(float dt, bool playing, bool cinematic) {
  DirectorState& d = Director();
  InputState& in = Input();
  const PlayerPose& pose = Pose();
  // The first night cannot be slept through before its visit has come; later nights can.
  if (d.breachTimer < 0 && d.sleepTimer < 0 && in.usePressed && playing && !cinematic &&
      (d.night != 1 || d.visitCameTonight) && CanSleepHere(pose)) {
    in.usePressed = 0;
    d.sleepTimer = 0;
  }
  if (d.sleepTimer < 0) return;
  const float t0 = d.sleepTimer, t = t0 + dt;
  d.sleepTimer = t;
  // SleepFade is 0 from 1.5 to 3.0 seconds, so the night changes in the dark, and once only.
  if (Crossed(t0, t, 3.0f)) NextNight();
  d.screenFade = SleepFade(t);
  if (t >= 4.5f) {
    d.sleepTimer = -1;
    d.screenFade = 1;
  }
  // Input is swallowed in every frame of the sleep, so the player cannot turn, grab or use things
  // until it ends.
  in.pointerDeltaX = in.pointerDeltaY = 0;
  in.rightClicked = 0;
  in.usePressed = 0;
  d.grabbedDoor = -1;
  d.hudActive = 0;
}

}  // namespace

// The fade is 1 for full brightness and 0 for black. It dims from 5.8 to 6.8 seconds, returns from
// 7 to 7.5, dips to black at 29, is full again at 29.5 and goes out between 33 and 34.
float TrueEndingFade(float t) {
  float v;
  if (t < 7.0f)
    v = 6.8f - t;
  else if (t < 29.0f)
    v = std::min(2.0f * (t - 7.0f), 1.5f * (29.0f - t));
  else
    v = std::min(2.0f * (t - 29.0f), 34.0f - t);
  return std::clamp(v, 0.0f, 1.0f);
}

// Dims to black at 6.5 seconds, is full from 7 to 10.5, black again at 11 and back to full by
// about 11.67.
float EndingCardFade(float t) {
  float v;
  if (t < 6.5f)
    v = 1.6f * (6.5f - t);
  else if (t < 11.0f)
    v = 2.0f * std::min(11.0f - t, t - 6.5f);
  else
    v = 1.5f * (t - 11.0f);
  return std::clamp(v, 0.0f, 1.0f);
}

// The pieces meet at their ends: 0 at 1.5 and 3.0 seconds, then 0.5 at 3.75 and 1 from 4.5 on.
float SleepFade(float t) {
  if (t < 1.5f) return 1.0f - t / 1.5f;
  if (t < 3.0f) return 0.0f;
  return std::min((t - 3.0f) / 1.5f, 1.0f);
}

// The bed: within 2.32 m of its plan point, facing the bed as its prompt asks, and not aiming at
// a prop (E on the bedside telephone picks it up rather than ending the night).
bool CanSleepHere(const PlayerPose& pose) {
  // One plan unit is 1.45 m, so plan point (1, 11.6) is the world point (1.45, 16.82) used below,
  // and 2.56 is 1.6 units squared.
  const float px = pose.x / 1.45f - 1.0f, pz = pose.z / 1.45f - 11.6f;
  if (px * px + pz * pz >= 2.56f) return false;
  const float dx = 1.45f - pose.x, dz = 16.82f - pose.z;
  // The small addition avoids dividing by zero on the exact point, where the facing test then
  // fails.
  const float d = std::sqrt(dx * dx + dz * dz) + 0.001f;
  if ((std::sin(pose.yaw) * dx + std::cos(pose.yaw) * dz) / d <= 0.6f) return false;
  // Without a physics world there is nothing to pick, so the aim test is left out.
  if (HasPhysicsWorld() && PickRay({pose.x, pose.eyeHeight, pose.z}, pose.yaw, pose.pitch, 2.0f).kind == 1)
    return false;
  return true;
}

// The order matters: outcomes first, so an ending starts in the same frame, then the endings, cues
// and knocking, then the cinematic test, and sleep after it. Returns whether the frame is
// cinematic.
bool OutcomePhase(float dt, bool playing) {
  DirectorState& d = Director();
  InputState& in = Input();
  if (d.visitWasActive && !IsConversationActive()) VisitEnded();
  std::vector<Door>& doors = DoorList();
  // Repeated every frame while armed, so door 1 stays shut until the flag is cleared.
  if (d.bedroomKnockArmed && doors.size() >= 2 && !IsConversationActive()) {
    doors[1].angle = doors[1].closedYaw;
    doors[1].speed = 0;
  }
  TrueEnding(dt);
  EndingCard(dt, playing);
  // Stored after VisitEnded had its chance, so the end of a conversation is seen exactly once.
  d.visitWasActive = IsConversationActive() ? 1 : 0;
  // Text not consumed by now is dropped, including what was typed while not playing.
  gStory.typed.clear();
  VisitorCues();
  IdleKnocking(dt, playing);
  const bool cinematic = IsCinematicFrame();
  if (cinematic) d.hudActive = 0;
  Sleep(dt, playing, cinematic);
  if (d.caughtTimer >= 0) {
    in.rightClicked = in.ePressed = in.usePressed = 0;
    d.grabbedDoor = -1;
    in.pointerDeltaX = in.pointerDeltaY = 0;
  }
  if (cinematic) {
    // Pointer movement is handed to the door scene's own look before it is zeroed; in the other
    // order the scene would receive nothing.
    d.doorSceneLookInput[0] += in.pointerDeltaX;
    d.doorSceneLookInput[1] += in.pointerDeltaY;
    in.pointerDeltaX = in.pointerDeltaY = 0;
    in.rightClicked = in.usePressed = 0;
    d.grabbedDoor = -1;
  }
  return cinematic;
}
