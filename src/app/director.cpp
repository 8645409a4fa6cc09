// The frame director: one call per main-loop turn. It times the frame, writes the performance
// line, hands the view to the renderer and reports whether the game goes on.
#include <algorithm>

#include "app/app.h"
#include "app/app_internal.h"
#include "audio/audio.h"
#include "platform/log.h"
#include "platform/platform.h"
#include "render/render.h"
#include "story/story.h"
#include "world/world.h"

namespace {

struct FrameStats {
  float frameTimeSum = 0;
  float worstFrameTime = 0;
  int32_t frameCount = 0;
};
FrameStats gStats;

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

void InstallInputHooks() {
  InputHooks hooks;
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
  CountFrame(ft);

  // The view the renderer draws: the title pose, the clock and the director's camera fields.
  RenderView& view = GetRenderView();
  const PlayerPose& pose = Pose();
  const DirectorState& d = Director();
  view.x = pose.x;
  view.eyeY = pose.eyeHeight;
  view.z = pose.z;
  view.yaw = pose.yaw;
  view.pitch = pose.pitch;
  view.focalLength = d.focalLength;
  view.peepholeBlend = d.peepholeBlend;
  view.trueEndingTimer = d.trueEndingTimer;
  view.tapeTimer = d.tapeTimer;
  view.tapeSecondRing = d.tapeSecondRing != 0;
  view.screenFade = d.screenFade;
  view.hour = Clock().hour;
  view.visitorInstance = d.creatureInstance;
  view.creatureShown = d.creatureShown != 0;
  view.slotFlapInstance = d.slotFlapInstance;

  // Audio last before drawing: it follows the music rotation, fades and the delayed sounds.
  UpdateAudio(ft);
  return RenderFrame(ft, false, 0, 0, 0, 0, 0);
}
