// The platform services that go through SDL on this build: the global button state, the
// message box for fatal start-up failures and the quit message.
#include "platform/platform.h"

#include <SDL3/SDL.h>

#include <atomic>

namespace plat {

namespace {
// The "thread message queue" of the quit message: one flag, set by any thread, taken by the pump.
std::atomic<bool> gQuitPosted{false};
}  // namespace

bool IsLeftButtonDown() {
  float x = 0, y = 0;
  return (SDL_GetGlobalMouseState(&x, &y) & SDL_BUTTON_LMASK) != 0;
}

void ShowMessageBox(const char* title, const char* text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr);
}

void PostQuitMessage() {
  gQuitPosted.store(true);
  // Wake a pump that may be waiting; the flag is what the pump reads.
  if (SDL_WasInit(SDL_INIT_EVENTS)) {
    SDL_Event ev{};
    ev.type = SDL_EVENT_USER;
    SDL_PushEvent(&ev);
  }
}

bool TakeQuitMessage() { return gQuitPosted.exchange(false); }

}  // namespace plat
