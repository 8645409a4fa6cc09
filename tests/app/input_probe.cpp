// Opens a window through the game's window layer and prints what reaches TypedText, until Enter
// arrives or 20 s pass. Used by the end-to-end test of typing through a real X server.
#include <cstdio>
#include <string>

#include "app/app.h"
#include "platform/platform.h"

int main() {
  if (!InitPlatform("Quillmere input probe", 400, 200, true, false, cInputCallbacks)) {
    std::printf("window failed\n");
    return 1;
  }
  std::string seen;
  int64_t start = plat::PerfCounter();
  while (PumpEvents() && plat::PerfSeconds(start, plat::PerfCounter()) < 20.0) {
    seen += TypedText();
    TypedText().clear();
    if (!seen.empty() && seen.back() == 13) break;
    plat::SleepMs(5);
  }
  std::string shown;
  for (char c : seen) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b >= 32 && b <= 126) shown += c;
    else shown += "<" + std::to_string(b) + ">";
  }
  std::printf("TYPED %s\n", shown.c_str());
  return (!seen.empty() && seen.back() == 13) ? 0 : 2;
}
