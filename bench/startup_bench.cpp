// Start-up to the first presented frame: launches the game (SHOTWH=1280x720) under the X server
// named by DISPLAY, on the Vulkan driver of VK_DRIVER_FILES, and times from the launch until the
// window shows a frame that is not black. Run from the build folder:
//   DISPLAY=:90 . ~/.cache/quillmere-deps/env.sh && build/game/bench_startup
// The first run warms Mesa's shader cache; later runs measure a warm cache.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/platform.h"

namespace {

// Depth-first search for a window named exactly `name`.
Window FindWindow(Display* dpy, Window root, const char* name) {
  Window parent, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(dpy, root, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    char* title = nullptr;
    if (XFetchName(dpy, children[i], &title) && title) {
      if (std::strcmp(title, name) == 0) found = children[i];
      XFree(title);
    }
    if (!found) found = FindWindow(dpy, children[i], name);
  }
  if (children) XFree(children);
  return found;
}

// True when the middle row of the window has a pixel that is not black.
bool ShowsFrame(Display* dpy, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy, w, &a) || a.map_state != IsViewable || a.width < 8) return false;
  XImage* img = XGetImage(dpy, w, 0, a.height / 2, a.width, 1, AllPlanes, ZPixmap);
  if (!img) return false;
  bool lit = false;
  for (int x = 0; x < a.width && !lit; x += 4) lit = (XGetPixel(img, x, 0) & 0xFFFFFF) != 0;
  XDestroyImage(img);
  return lit;
}

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

void BM_StartupToFirstFrame(benchmark::State& state) {
  std::string game = plat::JoinPath(plat::FolderOf(plat::ModuleFilePath()), "quillmere");
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    state.SkipWithError("no X display (set DISPLAY)");
    return;
  }
  XSetErrorHandler(IgnoreXErrors);
  for (auto _ : state) {
    int64_t t0 = plat::PerfCounter();
    pid_t pid = fork();
    if (pid == 0) {
      setenv("SHOTWH", "1280x720", 1);
      execl(game.c_str(), game.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    bool shown = false;
    while (!shown && plat::PerfSeconds(t0, plat::PerfCounter()) < 60.0) {
      Window w = FindWindow(dpy, DefaultRootWindow(dpy), "Quillmere");
      shown = w && ShowsFrame(dpy, w);
      if (!shown) plat::SleepMicros(1000);
      if (waitpid(pid, nullptr, WNOHANG) == pid) break;
    }
    double secs = plat::PerfSeconds(t0, plat::PerfCounter());
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (!shown) {
      state.SkipWithError("the game showed no frame");
      break;
    }
    state.SetIterationTime(secs);
  }
  XCloseDisplay(dpy);
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)
    ->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
