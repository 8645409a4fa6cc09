// Shell-internal entry points shared by the files of src/app only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// Runs RunFrame unless a frame is already running (the redraw hook can fire inside one).
bool RunFrameOnce();
/// The frame clock the device-ready initialisation starts: ticks per second and the counter at the
/// start of the last frame.
int64_t FrameCounterFrequency();
int64_t& FrameStartCounter();
/// The frames run since start-up and the game's own time over them: each frame's time clamped to
/// 0.05 s, as the game steps, under the menus too (s). The HUDDUMP trace reports both.
struct FramePace {
  uint64_t frames = 0;
  double clock = 0;
};
const FramePace& GetFramePace();
/// The renderer's hook for the visitor's posed lighting proxy (x, y, z per vertex).
void PosedCreatureProxy(std::vector<float>& positions);

// ---- Shared by the night change and the break-in's retry (director_state.cpp) -------------------

struct DirectorState;
/// The household's, the bedroom knocking's and the idle knocks' timers as a night begins.
void ResetNightTimers(DirectorState& d);
/// Every door shut and still.
void ShutAllDoors();

// ---- The story stretch of the frame (director_story.cpp), in frame order ------------------------

/// Moves the frame's typed bytes out of TypedText (every frame, whatever the screen).
void TakeFrameTypedText();
/// This frame's typed bytes (emptied once the conversation has had them).
std::string& FrameTypedText();
/// A start request from the menus: the new-game reset, then a new story or the saved one.
void StartGameIfRequested();
/// The front-door triggers and the door-scene timer.
void FrontDoorPhase(float dt, bool playing);
/// The in-game clock: one hour a minute of play, wrapping at 24.
void ClockPhase(float dt, bool playing);
/// The conversation tick, the voice blips and the telephone.
void ConversationPhase(float dt, bool playing);
/// The conversation's one-shot events: offer reactions, knocks, taps, the item taken, clinks.
void ConversationEventsPhase(float dt, bool playing);
/// Visit outcomes, endings, the visitor's cues, idle knocking, sleep; returns the cinematic flag.
bool OutcomePhase(float dt, bool playing);
/// True while an ending or the door scene holds the camera.
bool IsCinematicFrame();
/// The fades of the true ending, the ending cards and sleep at their timers' values (s).
float TrueEndingFade(float t);
float EndingCardFade(float t);
float SleepFade(float t);
struct PlayerPose;
/// The bed takes E here: close enough, facing it, no prop under the view ray.
bool CanSleepHere(const PlayerPose& pose);

// ---- The player's stretch of the frame (director_play.cpp), in frame order ----------------------

/// Peephole, aim and prompt, eating, inspecting, notes, HUD countdowns, grabbing.
void InteractionPhase(float dt, bool playing, bool cinematic);
/// Look and walking, the physics, impacts, prop poses, doors, the sound hand-off, flicker.
void MovementPhase(float dt, bool playing, bool cinematic);
/// The prop handed out through the letter slot and the keepsake held up at it.
void SlotPropPhase(float dt);
/// The highest blocker top within a step (0.3 m) above the feet under (x, z); 0 on the floor.
float GroundHeight(float x, float z, float feet);

// ---- The last stretch of the frame (director_view.cpp) -----------------------------------------

struct PlayerPose;
/// Slot flap, door-scene and peephole views, crossing, creature, his lights, the camera steps of
/// this frame only, the light-out wave and the drawing (through `render`, or the renderer when
/// null); returns the renderer's result. PlayerPose afterwards is the pose before the camera steps.
using FrameRenderHook = bool (*)(float, bool, float, float, float, float, float);
bool ViewAndRenderPhase(float ft, float dt, bool playing, bool cinematic, FrameRenderHook render);
/// Copies the HUD's fields from the director's records.
void FillHudInputs();

// ---- The door chain and the break-in (director_breach.cpp) -------------------------------------

/// The brace, the forced door, the search, caught and retried, or survived.
void BreachPhase(float dt, bool playing, bool cinematic);
/// The room at (x, z) m: bedroom, spare, room, hall, bathroom, kitchen or lounge.
const char* BreachRoomAt(float x, float z);
/// A position saved in centimetres, rounded.
int32_t BreachCoordinate(float metres);
/// A visit began at the door: props parked from now on are put back if it is replayed.
void NoteVisitBegan();
/// Prop `prop` was taken out of the house for a keepsake or a hand-over during this visit.
void NoteParkedForVisit(int32_t prop);

// ---- The household's scripted interactions (director_household.cpp) ------------------------------

struct PickHit;

/// The blue mug took F while its prompt is up (the inspecting step): the first look, a tap, or
/// the one tap back while the locked room answers.
void MugInspected();
/// The television in the inspecting step (`inspecting`: the step runs this frame): the tape's
/// prompt, its start on F, its rings and "case.tape". When the step does not run while playing
/// the tape stops.
void TelevisionStep(float dt, bool playing, bool inspecting, const PickHit& hit);
/// The screen is under the view ray and no prop hides it.
bool TelevisionAimed(const PlayerPose& pose, const PickHit& hit);
/// After the HUD countdowns and before using and grabbing: the mug's timers, the bedside ring,
/// the knock on the locked room and its answer. `hit` is the frame's pick ray.
void RunHouseholdInteractions(float dt, bool playing, bool cinematic, const PickHit& hit);
/// After the doors have swung: the locked room's rattle and its dimmed light.
void HouseholdDoorStep(float dt, bool playing, bool cinematic);
/// The locked room's door opening (0..1) at rattle time t.
float RattleEnvelope(float t);
/// Light 11's dimmer factor at dip time t.
float RoomLightDip(float t);
