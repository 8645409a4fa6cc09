// The frame director: one call per main-loop turn. It times the frame, writes the performance
// line, hands the view to the renderer and reports whether the game goes on.
#include <algorithm>

#include "app/app.h"
#include "app/app_internal.h"
#include "audio/audio.h"
#include "creature/creature.h"
#include "interact/interact.h"
#include "platform/log.h"
#include "platform/platform.h"
#include "render/render.h"
#include "story/story.h"
#include "talk/talk.h"
#include "ui/ui.h"
#include "world/world.h"

namespace {

struct FrameStats {
  float frameTimeSum = 0;
  float worstFrameTime = 0;
  int32_t frameCount = 0;
};
FrameStats gStats;
FramePace gPace;

void WriteWindowSize(int32_t width, int32_t height) { CurrentWindowSize() = WindowSize{width, height}; }
void ReadWindowSize(int32_t* width, int32_t* height) {
  int w = 0, h = 0;
  GetWindowPixelSize(&w, &h);
  *width = w;
  *height = h;
}

// Performance line every 5 s of frame time, then the sums start again.
void CountFrame(float ft) {
  gStats.frameTimeSum += ft;
  gStats.worstFrameTime = std::max(gStats.worstFrameTime, ft);
  gStats.frameCount += 1;
  if (gStats.frameTimeSum < 5.0f) return;
  RenderCounters& rc = GetRenderCounters();
  const double cpu = rc.cpuTimeSum * 1000.0 / std::max(rc.cpuSampleCount, 1);
  const double gpu = rc.gpuSampleCount > 0 ? rc.gpuTimeSum / rc.gpuSampleCount : -1.0;
  LogLinef("PERF avg %.1f ms worst %.1f ms cpu %.2f ms gpu %.2f ms (%d frames, %zu draws, %dx%d, wgpu)",
           gStats.frameTimeSum * 1000.0 / gStats.frameCount, gStats.worstFrameTime * 1000.0, cpu, gpu,
           gStats.frameCount, static_cast<size_t>(rc.drawCount), CurrentWindowSize().width,
           CurrentWindowSize().height);
  gStats = FrameStats{};
  rc.cpuTimeSum = 0;
  rc.cpuSampleCount = 0;
  rc.gpuTimeSum = 0;
  rc.gpuSampleCount = 0;
}

// Focus loss lets go of a door the player was dragging.
void ReleaseGrabbedDoor() { Director().grabbedDoor = -1; }

// ---- Menus: the save status, the menu input and the quit request (frame phase 3) ----------

struct MenuPhase {
  uint8_t wasTitle = 0;  // the title screen was on top at the last check
  MenuInput input;
};
MenuPhase gMenuPhase;

void RefreshSaveStatus() {
  const uint64_t s = QuerySaveStatus();
  SetSaveStatus(static_cast<int32_t>(s & cSaveNightMask), (s & cSaveFromBackupBit) != 0,
                (s & cSaveDamagedBit) != 0, (s & cSaveCompleteBit) != 0, (s & cSaveFailedBit) != 0);
}

// The menus on the clamped frame time; false when the player asked to quit (the frame ends).
bool RunMenuPhase(float dt) {
  InputState& in = Input();
  const WindowSize ws = CurrentWindowSize();
  const Letterbox box = ComputeLetterbox(ws.width, ws.height, Director().trueEndingTimer);
  const float scale = box.scale > 0 ? box.scale : 1.0f;

  if (IsTitleScreen() && gMenuPhase.wasTitle == 0) RefreshSaveStatus();
  gMenuPhase.wasTitle = IsTitleScreen() ? 1 : 0;

  MenuInput& m = gMenuPhase.input;
  m.up = in.menuUp;
  m.down = in.menuDown;
  m.left = in.menuLeft;
  m.right = in.menuRight;
  m.confirm = in.menuConfirm;
  m.back = in.menuBack;
  m.escape = in.menuEscape;
  m.q = in.menuQ;
  m.e = in.menuE;
  m.anyKey = in.anyPressed;
  m.held = (in.keyDown[cVkReturn] || in.leftHeld || in.keyDown[cVkSpace]) ? 1 : 0;
  m.pointerMoved = in.pointerMoved;
  m.leftClick = in.leftClicked;
  m.rightClick = in.menuRightClicked;
  m.pointerX = (in.pointerX - box.x0) / scale;
  m.pointerY = (in.pointerY - box.y0) / scale;
  m.wheel = static_cast<int32_t>(in.wheelSteps);
  m.focusLost = in.focusLost;

  const bool menuWasOpen = IsGameMenuOpen();
  UpdateMenus(dt, m);
  if ((!menuWasOpen && IsGameMenuOpen()) || (gMenuPhase.wasTitle == 0 && IsTitleScreen())) RefreshSaveStatus();

  in.menuUp = in.menuDown = in.menuLeft = in.menuRight = 0;
  in.menuConfirm = in.menuBack = in.menuEscape = in.menuQ = in.menuE = 0;
  in.anyPressed = 0;
  in.focusLost = 0;
  in.pointerMoved = 0;
  in.menuRightClicked = 0;
  in.leftClicked = 0;

  if (IsQuitRequested()) {
    plat::PostQuitMessage();
    return false;
  }
  return true;
}

// Under the menus the game stands still: no look, no wheel, no use, no time (frame phase 5).
float HandOverInput(float dt) {
  const bool playing = IsPlaying();
  if (!playing) {
    InputState& in = Input();
    in.pointerDeltaX = in.pointerDeltaY = 0;
    in.wheelSteps = 0;
    in.rightClicked = 0;
    in.usePressed = 0;
    Director().grabbedDoor = -1;
    dt = 0;
  }
  Director().hudActive = playing ? 1 : 0;
  return dt;
}

// ---- end of the menu phase -----------------------------------------------------------------

void InstallInputHooks() {
  InputHooks hooks;
  hooks.isPlaying = IsPlaying;
  hooks.isGameMenuOpen = IsGameMenuOpen;
  hooks.isAwaitingReply = IsAwaitingReply;
  hooks.isConversationActive = IsConversationActive;
  hooks.releaseGrabbedDoor = ReleaseGrabbedDoor;
  SetInputHooks(hooks);
}

}  // namespace

void StartGpu() {
  InstallInputHooks();
  void* display = nullptr;
  uint64_t window = 0;
  GetNativeWindowHandles(&display, &window);
  RenderHooks hooks;
  hooks.windowPixelSize = ReadWindowSize;
  hooks.windowSizeChanged = WriteWindowSize;
  hooks.composeHud = ComposeHudInto;
  hooks.creatureProxyPositions = PosedCreatureProxy;
  SetRenderHooks(hooks);
  InitGpu(display, window, OnDeviceReady);
}

// Only the device, audio and physics are shut down; the window, SDL and the remaining GPU objects
// are left to process exit (releasing the surface after its device is gone is not safe).
void ShutdownAll() {
  if (WGPUDevice device = GetGpuContext().device) wgpuDeviceDestroy(device);
  ShutdownAudio();
  ShutdownPhysics();
}

namespace {
FrameRenderFn gRender = nullptr;
}  // namespace

void SetFrameRenderer(FrameRenderFn render) { gRender = render; }

bool RunFrame() {
  int64_t& frameStart = FrameStartCounter();
  if (IsWindowMinimized()) {
    plat::SleepMs(16);
    frameStart = plat::PerfCounter();  // time spent minimised is no frame time
    return true;
  }
  const int64_t now = plat::PerfCounter();
  const float ft = static_cast<float>(now - frameStart) / static_cast<float>(FrameCounterFrequency());
  frameStart = now;
  GetRenderCounters().frameStartCounter = now;
  return RunFrameAt(ft);
}

const FramePace& GetFramePace() { return gPace; }

bool RunFrameAt(float ft) {
  CountFrame(ft);
  float dt = std::min(ft, 0.05f);
  gPace.frames += 1;
  gPace.clock += dt;

  if (!RunMenuPhase(dt)) return true;  // quit: the event pump ends the loop at its next turn
  StartGameIfRequested();
  TakeFrameTypedText();
  dt = HandOverInput(dt);
  const bool playing = IsPlaying();
  FrontDoorPhase(dt, playing);
  ClockPhase(dt, playing);
  ConversationPhase(dt, playing);
  ConversationEventsPhase(dt, playing);
  const bool cinematic = OutcomePhase(dt, playing);
  InteractionPhase(dt, playing, cinematic);
  MovementPhase(dt, playing, cinematic);
  SlotPropPhase(dt);

  return ViewAndRenderPhase(ft, dt, playing, cinematic, gRender);
}
