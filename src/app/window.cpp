// Window layer: the game's one SDL3 window and the translation of SDL events into the game's own
// input vocabulary. No other part of the program calls SDL for input or the window.
#include <SDL3/SDL.h>
// Must stand before SDL_main.h, which would otherwise take over the program's main. It is the
// reason InitPlatform calls SDL_SetMainReady itself.
#define SDL_MAIN_HANDLED 1
#include <SDL3/SDL_main.h>

#include "app/app.h"
#include "platform/platform.h"

namespace {

struct WindowModule {
  SDL_Window* window = nullptr;
  InputCallbacks callbacks{};
  bool quit = false;        // set once, never cleared
  // Lets SetRelativeMouse skip calls that change nothing, and tells PumpEvents whether to pass on
  // deltas.
  bool relative = false;    // relative mode as last applied
  void (*redrawHook)() = nullptr;
};
WindowModule gWin;

struct KeyRow {
  uint32_t sdl;
  int vk;
};
// Keys outside the ASCII ranges handled in KeycodeToVirtualKey.
constexpr KeyRow cKeyTable[] = {
    {SDLK_APOSTROPHE, 222}, {SDLK_COMMA, 188},     {SDLK_MINUS, 189},     {SDLK_PERIOD, 190},
    {SDLK_SLASH, 191},      {SDLK_SEMICOLON, 186}, {SDLK_EQUALS, 187},    {SDLK_LEFTBRACKET, 219},
    {SDLK_BACKSLASH, 220},  {SDLK_RIGHTBRACKET, 221}, {SDLK_GRAVE, 192},  {SDLK_DELETE, 46},
    {SDLK_KP_ENTER, 13},    {SDLK_INSERT, 45},     {SDLK_HOME, 36},       {SDLK_PAGEUP, 33},
    {SDLK_END, 35},         {SDLK_PAGEDOWN, 34},   {SDLK_RIGHT, 39},      {SDLK_LEFT, 37},
    {SDLK_DOWN, 40},        {SDLK_UP, 38},         {SDLK_LCTRL, 17},      {SDLK_RCTRL, 17},
    {SDLK_LSHIFT, 16},      {SDLK_RSHIFT, 16},     {SDLK_LALT, 18},       {SDLK_RALT, 18},
};

// Runs while SDL queues an event, including inside the system's move/resize loop, so exposed
// windows keep being drawn.
bool SDLCALL OnEventWatch(void*, SDL_Event* ev) {
  if (ev->type == SDL_EVENT_WINDOW_EXPOSED && gWin.redrawHook) gWin.redrawHook();
  return true;  // never filters
}

}  // namespace

// Letters become their capitals, so 'e' (101) gives 69, and F11 gives 112 + 10 = 122. A key with
// no match gives 0, which PumpEvents drops.
int KeycodeToVirtualKey(uint32_t k) {
  if (k == SDLK_BACKSPACE || k == SDLK_TAB || k == SDLK_ESCAPE || k == SDLK_SPACE) return static_cast<int>(k);
  if (k >= '0' && k <= '9') return static_cast<int>(k);
  if (k == SDLK_RETURN) return 13;
  if (k >= 'a' && k <= 'z') return static_cast<int>(k) - 32;
  if (k >= SDLK_F1 && k <= SDLK_F12) return 112 + static_cast<int>(k - SDLK_F1);
  for (const KeyRow& row : cKeyTable)
    if (row.sdl == k) return row.vk;
  return 0;
}

// Returns false if SDL or the window cannot be started. A hidden window is never maximised,
// whatever the caller asks.
bool InitPlatform(const char* title, int width, int height, bool visible, bool maximised,
                  const InputCallbacks& callbacks) {
  gWin.callbacks = callbacks;
  SDL_SetMainReady();
  // These hints come before any switch to relative mode, so they already hold when
  // SetRelativeMouse first turns it on.
  SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_MODE_CENTER, "1");
  SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_WARP_MOTION, "0");
  SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_SYSTEM_SCALE, "0");
  if (!SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS)) return false;
  SDL_WindowFlags flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIGH_PIXEL_DENSITY;
  if (!visible) flags |= SDL_WINDOW_HIDDEN;
  if (visible && maximised) flags |= SDL_WINDOW_MAXIMIZED;
  gWin.window = SDL_CreateWindow(title, width, height, flags);
  if (!gWin.window) return false;
  // SDL3 sends no text events for a window until text input is started on it.
  SDL_StartTextInput(gWin.window);
  SDL_HideCursor();
  SDL_AddEventWatch(OnEventWatch, nullptr);
  return true;
}

// Empties the whole queue even after a quit event, then returns false. As quit is never cleared,
// every later call returns false too.
bool PumpEvents() {
  if (plat::TakeQuitMessage()) gWin.quit = true;
  // Mouse positions arrive in window units, while the game is given pixels: at a density of 1.5, x
  // = 200 becomes 300. SDL reports 0 on failure, which would pin the pointer to the corner, hence
  // the fallback to 1.
  float density = gWin.window ? SDL_GetWindowPixelDensity(gWin.window) : 1.0f;
  if (density <= 0) density = 1.0f;
  const InputCallbacks& cb = gWin.callbacks;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_EVENT_QUIT:
      case SDL_EVENT_WINDOW_CLOSE_REQUESTED: gWin.quit = true; break;
      case SDL_EVENT_WINDOW_FOCUS_GAINED: cb.focusChange(true); break;
      case SDL_EVENT_WINDOW_FOCUS_LOST: cb.focusChange(false); break;
      case SDL_EVENT_KEY_DOWN: {
        int vk = KeycodeToVirtualKey(ev.key.key);
        // Alt+Enter stops here, so the game sees neither a confirm nor a typed line end. Keypad
        // Enter also maps to 13 and acts the same.
        if (vk == 13 && (ev.key.mod & SDL_KMOD_ALT)) {
          if (!ev.key.repeat) ToggleFullscreen();
          break;
        }
        if (vk == 0) break;
        cb.key(vk, true, ev.key.repeat);
        // Backspace and Enter do not come as text events, so they are added to the typed text
        // here, repeats included.
        if (vk == 8 || vk == 13) cb.textChar(static_cast<uint8_t>(vk));
        break;
      }
      case SDL_EVENT_KEY_UP: {
        int vk = KeycodeToVirtualKey(ev.key.key);
        if (vk != 0) cb.key(vk, false, false);
        break;
      }
      case SDL_EVENT_TEXT_INPUT:
        for (const char* p = ev.text.text; p && *p; ++p) {
          uint8_t b = static_cast<uint8_t>(*p);
          // Keeps printable ASCII only. Every byte of a longer UTF-8 character is 128 or more, so
          // such a character is dropped whole and leaves no stray bytes.
          if (b >= 32 && b <= 126) cb.textChar(b);
        }
        break;
      case SDL_EVENT_MOUSE_MOTION:
        cb.pointerMove(ev.motion.x * density, ev.motion.y * density);
        // Deltas are passed on unscaled, unlike the position above.
        if (gWin.relative) cb.pointerDelta(ev.motion.xrel, ev.motion.yrel);
        break;
      case SDL_EVENT_MOUSE_BUTTON_DOWN:
      case SDL_EVENT_MOUSE_BUTTON_UP: {
        int button = ev.button.button == SDL_BUTTON_LEFT ? 0 : ev.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
        cb.mouseButton(button, ev.type == SDL_EVENT_MOUSE_BUTTON_DOWN);
        break;
      }
      case SDL_EVENT_MOUSE_WHEEL: cb.wheel(ev.wheel.y); break;
      default: break;
    }
  }
  return !gWin.quit;
}

void SetRedrawHook(void (*hook)()) { gWin.redrawHook = hook; }

void ToggleFullscreen() {
  if (!gWin.window) return;
  // Asks the window itself instead of keeping a flag, so the toggle stays right when fullscreen
  // was changed by other means.
  bool full = (SDL_GetWindowFlags(gWin.window) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(gWin.window, !full);
}

// Gives 0 by 0 while there is no window.
void GetWindowPixelSize(int* width, int* height) {
  *width = 0;
  *height = 0;
  if (gWin.window) SDL_GetWindowSizeInPixels(gWin.window, width, height);
}

void SetMinimumWindowSize(int width, int height) {
  if (gWin.window) SDL_SetWindowMinimumSize(gWin.window, width, height);
}

bool IsWindowMinimized() {
  return gWin.window && (SDL_GetWindowFlags(gWin.window) & SDL_WINDOW_MINIMIZED) != 0;
}

// The mode is applied only on a change, the cursor on every call. cursorWanted has no effect in
// relative mode, where the cursor is always hidden.
void SetRelativeMouse(bool relative, bool cursorWanted) {
  if (!gWin.window) return;
  if (relative != gWin.relative) {
    SDL_SetWindowRelativeMouseMode(gWin.window, relative);
    gWin.relative = relative;
  }
  if (!relative && cursorWanted)
    SDL_ShowCursor();
  else
    SDL_HideCursor();
}

// Both outputs are cleared first, and true needs both to be found. Off Windows only the X11
// handles are looked up, so a window under another display system gives false.
bool GetNativeWindowHandles(void** display, uint64_t* window) {
  *display = nullptr;
  *window = 0;
  if (!gWin.window) return false;
  SDL_PropertiesID props = SDL_GetWindowProperties(gWin.window);
#ifdef _WIN32
  // The surface source of a Windows window: the module instance and the window handle.
  *display = SDL_GetPointerProperty(props, SDL_PROP_WINDOW_WIN32_INSTANCE_POINTER, nullptr);
  *window = reinterpret_cast<uintptr_t>(SDL_GetPointerProperty(props, SDL_PROP_WINDOW_WIN32_HWND_POINTER, nullptr));
#else
  *display = SDL_GetPointerProperty(props, SDL_PROP_WINDOW_X11_DISPLAY_POINTER, nullptr);
  *window = static_cast<uint64_t>(SDL_GetNumberProperty(props, SDL_PROP_WINDOW_X11_WINDOW_NUMBER, 0));
#endif
  return *display != nullptr && *window != 0;
}

// Null until InitPlatform has created the window.
SDL_Window* PlatformWindow() { return gWin.window; }
