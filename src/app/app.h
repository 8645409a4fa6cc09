// Application shell: program entry and main loop, the window and input layer over SDL3, the input
// state and typed text the seven input callbacks fill, and the start-up flags other subsystems read.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/world.h"

// ============================================================================================
// [SECTION] Input state and typed text
// ============================================================================================

/// Everything the input callbacks record for the frame director, the menus and the HUD.
/// "Latches" are one-shot flags set by a press and cleared by their consumer or every frame.
struct InputState {
  uint8_t focused = 1;             ///< the window has keyboard focus
  uint8_t keyDown[256] = {};       ///< 1 while the key with that virtual-key code is held
  uint8_t notesPageToggle = 0;     ///< which notes page shows while Tab is held
  float notesHoldTimer = 0;        ///< s Tab has been held for the notes view
  uint8_t inspectPressed = 0;      ///< F pressed while no conversation is active
  uint8_t usePressed = 0;          ///< E pressed or left button pressed
  uint8_t ePressed = 0;            ///< E pressed (not a repeat)
  uint8_t menuUp = 0, menuDown = 0, menuLeft = 0, menuRight = 0;
  uint8_t menuConfirm = 0;         ///< Enter or Space (repeats included)
  uint8_t menuBack = 0;            ///< Backspace (repeats included)
  uint8_t menuEscape = 0;          ///< Escape (repeats included)
  uint8_t menuQ = 0;               ///< Q (repeats included)
  uint8_t menuE = 0;               ///< E (repeats included)
  uint8_t anyPressed = 0;          ///< any key press (not a repeat) or left/right button press
  float pointerX = 0, pointerY = 0;  ///< pointer position in window pixels
  uint8_t pointerMoved = 0;
  float pointerDeltaX = 0, pointerDeltaY = 0;  ///< relative motion summed, SDL units
  uint8_t leftHeld = 0;
  uint8_t leftClicked = 0;
  uint8_t rightClicked = 0;        ///< right button, for the game
  uint8_t menuRightClicked = 0;    ///< right button, for the menus
  float wheelSteps = 0;            ///< vertical wheel steps summed
  uint8_t focusLost = 0;
  uint32_t keyPresses = 0;         ///< key presses taken since start-up (not repeats); never reset
  uint32_t buttonPresses = 0;      ///< mouse-button presses taken since start-up; never reset
};

/// The input state; filled by the callbacks below, consumed by the frame director.
InputState& Input();
/// Bytes typed since the frame director last took them: 32..126, 8 Backspace, 13 Enter,
/// 1 history older, 2 history newer.
std::string& TypedText();

/// Questions the key handler asks of the menus and the conversation, and the director's
/// grabbed-door reset on focus loss. The defaults answer false and do nothing; the shell installs
/// the real ones once those subsystems are up.
struct InputHooks {
  bool (*isPlaying)() = nullptr;
  bool (*isGameMenuOpen)() = nullptr;
  bool (*isAwaitingReply)() = nullptr;
  bool (*isConversationActive)() = nullptr;
  void (*releaseGrabbedDoor)() = nullptr;
};
/// Installs the hooks (a copy is kept). Main thread.
void SetInputHooks(const InputHooks& hooks);

/// The seven input callbacks, called only from PumpEvents (and tests).
void OnKey(int vk, bool down, bool repeat);
void OnTextChar(uint8_t byte);
void OnPointerMove(float x, float y);
void OnPointerDelta(float dx, float dy);
void OnMouseButton(int button, bool down);  ///< button 0 left, 1 right, 2 other
void OnWheel(float steps);
void OnFocusChange(bool focused);

/// The table of input callbacks, in the order the window layer expects them.
struct InputCallbacks {
  void (*key)(int vk, bool down, bool repeat);
  void (*textChar)(uint8_t byte);
  void (*pointerMove)(float x, float y);
  void (*pointerDelta)(float dx, float dy);
  void (*mouseButton)(int button, bool down);
  void (*wheel)(float steps);
  void (*focusChange)(bool focused);
};
inline constexpr InputCallbacks cInputCallbacks = {OnKey, OnTextChar, OnPointerMove, OnPointerDelta,
                                                   OnMouseButton, OnWheel, OnFocusChange};

// Windows virtual-key codes the game names.
inline constexpr int cVkBack = 8, cVkTab = 9, cVkReturn = 13, cVkShift = 16, cVkControl = 17,
                     cVkMenu = 18, cVkEscape = 27, cVkSpace = 32, cVkPrior = 33, cVkNext = 34,
                     cVkEnd = 35, cVkHome = 36, cVkLeft = 37, cVkUp = 38, cVkRight = 39,
                     cVkDown = 40, cVkInsert = 45, cVkDelete = 46, cVkF1 = 112, cVkF11 = 122;

// ============================================================================================
// [SECTION] Window layer (SDL3)
// ============================================================================================

/// SDL3 keycode → Windows virtual-key code; 0 for keys the game does not know (dropped).
int KeycodeToVirtualKey(uint32_t sdlKeycode);

/// Starts SDL (video, events), creates the window, starts text input, hides the cursor and installs
/// the event watch. False when SDL cannot start or the window cannot be created.
bool InitPlatform(const char* title, int width, int height, bool visible, bool maximised,
                  const InputCallbacks& callbacks);
/// Drains the event queue into the callbacks; false once quit was requested (close button,
/// application quit event, or the quit message). The quit flag is never cleared.
bool PumpEvents();
/// Stores the function run once for each window-exposed event (nullptr for none).
void SetRedrawHook(void (*hook)());
/// Switches between fullscreen and windowed according to the window's current flag.
void ToggleFullscreen();
/// The window's size in pixels.
void GetWindowPixelSize(int* width, int* height);
void SetMinimumWindowSize(int width, int height);
bool IsWindowMinimized();
/// Applies relative mouse mode when it changes; shows the cursor only when not relative and wanted.
void SetRelativeMouse(bool relative, bool cursorWanted);
/// The native handles a GPU surface is made from: on this platform the X11 display and window
/// (Win32 builds: the HWND and the module handle). False when the window has none.
bool GetNativeWindowHandles(void** display, uint64_t* window);
/// The SDL window (for the renderer's surface and tests); nullptr before InitPlatform.
struct SDL_Window* PlatformWindow();

// ============================================================================================
// [SECTION] Program entry and start-up flags
// ============================================================================================

/// Window size in pixels, recorded at device-ready time and kept current by the renderer.
struct WindowSize {
  int32_t width = 0;
  int32_t height = 0;
};
WindowSize& CurrentWindowSize();
/// 1 once the device-ready initialisation has finished; no frame runs before.
uint8_t& DeviceReady();

/// The window size asked for: SHOTWH as "WxH" (height 720 without "x"); an unreadable value
/// falls back to the default part; no value gives 1280 × 720. `isSet` says whether SHOTWH exists.
struct WindowRequest {
  int width = 1280;
  int height = 720;
  bool isSet = false;
};
WindowRequest ParseWindowRequest(const char* shotwh);

/// Brings up the GPU device on the window; its callback runs OnDeviceReady, which sets
/// DeviceReady() last. Returns when the device is ready or the attempt gave up.
void StartGpu();
/// The device-ready initialisation: renderer objects, physics, house, look tuning, atlas upload,
/// title pose, frame clock, probe scene, then DeviceReady() = 1. Fatal failures end the process.
void OnDeviceReady();
/// The story's and the HUD's hooks into the house (clues, history pages, item labels).
void InstallGameHooks();
/// The visitor's model "tall_man" from the loaded skin, and his instance parked below the floor.
void BuildVisitorModel();
/// The device-ready start-up without a device (the headless runner and the benchmarks): physics,
/// the house, settings and menus, the visitor's model, the title pose and the hooks; frames may
/// run afterwards through RunFrameAt with a frame renderer set.
void StartHeadless();
/// One frame of the frame director. False ends the main loop.
bool RunFrame();
/// The frame after the minimised check and the frame clock, at frame time `ft` (s); the headless
/// runner drives the director through it.
bool RunFrameAt(float ft);
/// Where a frame hands its drawing (RenderFrame's arguments): the renderer unless replaced, as
/// the headless runner does with a recorder. nullptr puts the renderer back.
using FrameRenderFn = bool (*)(float frameTime, bool cameraOverride, float x, float y, float z,
                               float yaw, float pitch);
void SetFrameRenderer(FrameRenderFn render);
/// Shutdown in order: GPU device, audio, physics.
void ShutdownAll();

/// The program: start-up, main loop and shutdown. Returns the exit code (0 after a normal end);
/// fatal start-up failures end the process with code 1.
int GameMain(int argc, char** argv);

// ============================================================================================
// [SECTION] Director state: the frame director's story and sequence variables
// ============================================================================================
// Timers marked "-1 idle" run only while >= 0; their owner adds the game step each frame.

/// The camera: x, eye height, z in metres, yaw and pitch in radians.
struct PlayerPose {
  float x = 0, eyeHeight = 0, z = 0, yaw = 0, pitch = 0;
};

/// The in-game clock: hour in [0, 24) and the day number.
struct GameClock {
  float hour = 20.5f;
  int32_t day = 1;
};

/// The one interaction prompt of the frame, e.g. "Blue mug   F inspect"; empty for none.
struct HudPrompt {
  std::string text;
};

/// One voice blip waiting to be echoed through the telephone.
struct LineEcho {
  float delay = 0;
  float pitch = 0;
};

/// The frame director's fields (start values as member initialisers).
struct DirectorState {
  // Night and visit
  int32_t night = 1;
  uint8_t visitCameTonight = 0;
  uint8_t doorTriggerLatch = 0;
  uint8_t visitWasActive = 0;
  uint8_t doorSceneDoneTonight = 0;
  float caseReturnTimer = -1;
  float sleepTimer = -1;
  float hintTimer = 0;
  float captionTimer = 0;
  int32_t pressureSum = 0;
  uint8_t leaningIn = 0;
  uint8_t hudActive = 1;
  // Door scene and camera
  float doorSceneTimer = -1;
  float doorSceneBlend = 0;
  uint8_t doorSceneFromReturn = 0;
  float doorSceneReturnPose[5] = {};
  float doorSceneClock = 0;
  float doorSceneLook[2] = {};
  float doorSceneLookInput[2] = {};
  float doorSceneRecoil = 0;
  float focalLength = 171;
  float screenFade = 1;
  uint8_t creatureShown = 0;
  float shakeTimer = 9;
  float shakeSign = 1;
  float shakeAmplitude = 0;
  float swayClock = 0;
  // Telephone and voice
  int32_t lastVoiceBlips = 0;
  uint8_t onTheLine = 0;
  std::vector<LineEcho> lineEchoQueue;  ///< at most 32
  float ringTimeLeft = 0;
  int32_t hallPhoneLoop = -1;           ///< LoopHandle, -1 none
  float chairDragTimer = -1;
  // Offers and the letter slot
  int32_t offeredProp = -1;
  uint8_t offerKeepsake = 0;
  uint8_t offerReversed = 0;
  float offerReactionTimer = 0;
  float doorLightDipTimer = 0;
  int32_t slotPropIndex = -1;
  float slotPropTimer = -1;
  float slotPropClock = 0;
  int32_t slotPropSoundStage = 0;
  float slotFlapAngle = 0;
  int32_t slotFlapInstance = -1;
  // Knocks and the light-out
  float knockForce = 1;
  float idleKnockTimer = 0;
  int32_t knockStage = 0;
  float knockSeqTimer = -1;
  float knockCaptionTimer = 0;
  uint8_t firstKnockDone = 0;
  float lightOutClock = -1;
  uint8_t lightWentOut = 0;
  // Bedroom knock sequence
  uint8_t bedroomKnockArmed = 0;
  float bedroomKnockTimer = -1;
  float bedroomReplyTimer = -1;
  float bedroomWaitTimer = 0;
  int32_t bedroomKnockCount = 0;
  int32_t bedroomKnocksPlayed = 0;
  uint8_t bedroomAnswered = 0;
  // Break-in and chain
  float breachTimer = -1;
  float caughtTimer = -1;
  float breachAftermath = 0;
  float hiddenTime = 0;
  float searchTarget[3] = {};
  float divertTarget[3] = {};
  float divertTimer = 0;
  float noiseDistance = 0;
  float revealTimer = 0;
  uint8_t diverted = 0;
  uint8_t hidingPlaceSearched = 0;
  float previousHidingPlace[3] = {};
  uint8_t previousHidingPlaceValid = 0;
  uint8_t chainHeld = 0;
  uint8_t braceFailed = 0;
  float braceTimer = -1;
  float noiseHeardAt = -99;
  uint8_t breachFlags[4] = {};
  // Endings
  float trueEndingTimer = -1;
  float endingCardTimer = -1;
  int32_t endingVariant = 0;
  // Peephole
  uint8_t peepholeOn = 0;
  float peepholeBlend = 0;
  float peepholeReturnPose[5] = {};
  float peepholeLookInput[2] = {};
  float peepholeLook[2] = {};
  float crossingTimer = -1;
  // Interaction, clues and household
  int32_t crosshairState = 0;
  int32_t grabbedDoor = -1;
  int32_t inspectedClue = -1;
  float clueViewTimer = 0;
  uint8_t bedsideRingPending = 0;
  float tapeTimer = -1;
  uint8_t tapeSecondRing = 0;
  float teaWindow = 0;
  float cupReplyTimer = -1;
  float spoonTapWindow = -1;
  uint8_t oneTapBack = 0;
  int32_t rattleNight = -1;
  float rattleTimer = -1;
  int32_t rattleStage = 0;
  float roomLightDipTimer = -1;
  float roomLightSavedDimmer = 1;
  float roomRingTimer = -1;
  float tabReleaseTimer = 9;
  uint8_t tabWasDown = 0;
  // Player body
  float feetHeight = 0;
  float verticalSpeed = 0;
  float eyeOffset = 1.6f;
  float walkVelocity[2] = {};
  float flickerAccumulator = 0;
  std::vector<Light> pristineLights;
  // Start-up results, set once
  int32_t creatureInstance = -1;
  int32_t staticMeshId = -1;
};

/// The three pointer icons' atlas slots: 0 dot, 1 open hand, 2 closing hand.
struct HudIcons {
  AtlasSlot slots[3] = {};
};

PlayerPose& Pose();
GameClock& Clock();
HudPrompt& Prompt();
DirectorState& Director();
HudIcons& Icons();

/// Sets every field that a new game gives a value (continue differs only where noted by the
/// caller: night, the tonight flags and the caption timer), and the input state's notes fields.
void ResetDirectorForNewGame();

/// The pose behind the title screen and the pose a new game starts from.
inline constexpr PlayerPose cTitlePose{2.8f, 1.6f, 5.6f, 1.5707964f, 0.0f};
inline constexpr PlayerPose cNewGamePose{5.075f, 1.6f, 15.37f, 3.3684855f, 0.0f};

/// Draws the three 16 x 16 pointer icons (RGBA8, 1024 bytes each) from their patterns.
void BuildPointerIcon(int icon, uint8_t out[16 * 16 * 4]);
