// Program entry: start-up order, main loop and shutdown, and the start-up flags.
#include <cstdlib>
#include <cstring>

#include "app/app.h"
#include "app/app_internal.h"
#include "platform/log.h"
#include "platform/platform.h"
#include "render/render.h"
#include "ui/ui.h"

namespace {

struct EntryModule {
  WindowSize windowSize;
  uint8_t deviceReady = 0;
  bool inFrame = false;  // a frame is running; the redraw hook must not start another inside it
};
EntryModule gEntry;

// Each window-exposed event draws a frame, so the window stays drawn inside the system's
// move/resize loop. Its result is ignored: a quit asked for here arrives through the quit message.
void RedrawHook() {
  if (gEntry.deviceReady != 1) return;
  RunFrameOnce();
}

}  // namespace

WindowSize& CurrentWindowSize() { return gEntry.windowSize; }
uint8_t& DeviceReady() { return gEntry.deviceReady; }

bool RunFrameOnce() {
  if (gEntry.inFrame) return true;
  gEntry.inFrame = true;
  bool keepGoing = RunFrame();
  gEntry.inFrame = false;
  return keepGoing;
}

int GameMain(int argc, char** argv) {
  // The player has no console: a fatal failure is told in a message box.
  SetFatalReportBox(true);
  // The menus look for "--safe" anywhere in the command line, as one text.
  std::string commandLine;
  for (int i = 0; i < argc; ++i) {
    if (i > 0) commandLine += ' ';
    commandLine += argv[i];
  }
  SetCommandLineText(commandLine);
  // Every relative path (assets/, shaders/, music/, the log) resolves beside the program.
  std::string self = plat::ModuleFilePath();
  if (!self.empty()) plat::SetCurrentDir(plat::FolderOf(self));

  WindowRequest req = ParseWindowRequest(plat::GetEnv("SHOTWH"));
  if (!InitPlatform("Quillmere", req.width, req.height, true, !req.isSet, cInputCallbacks))
    FatalReport("window failed");
  if (!req.isSet) SetMinimumWindowSize(426, 240);
  Input().focused = 1;

  StartGpu();
  if (gEntry.deviceReady != 1) FatalReport("No WebGPU device (Dawn / D3D12).");
  SetRedrawHook(RedrawHook);

  while (PumpEvents()) {
    if (!RunFrameOnce()) {
      // A failed GPU (the renderer has logged why) is no clean end: report it as start-up would.
      if (!IsGpuHealthy()) {
        FatalReport("the frame loop stopped because the GPU failed",
                    "The graphics device failed, and Quillmere has to close. The reason is in quillmere.log.");
      }
      break;
    }
  }

  ShutdownAll();
  return 0;
}
