// Application shell: program entry and main loop, the window and input layer over SDL3, the input
// state and typed text the seven input callbacks fill, and the start-up flags other subsystems read.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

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

/// The program: start-up, main loop and shutdown. Returns the exit code (0 after a normal end);
/// fatal start-up failures end the process with code 1.
int GameMain(int argc, char** argv);
