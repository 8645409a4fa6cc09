// Plays one knock through the default audio device as the game would: InitAudio in the program
// folder given, the music turned down so the knock stands alone, about a second of quiet, the
// knock, and a second and a half for it to ring out. Prints "knock" as it plays it.
// Exit code 0 when a device opened and the knock was played, 2 when no device opened.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "audio/audio.h"

namespace {

// The game's frames, at 100 a second, for `seconds`.
void Frames(float seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 100.0f); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    UpdateAudio(0.01f);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || chdir(argv[1]) != 0) {
    std::fprintf(stderr, "usage: knock_probe <program folder>\n");
    return 1;
  }
  SetAudioVolumes(100, 0);
  if (!InitAudio()) return 2;
  Frames(1.0f);
  std::printf("knock\n");
  std::fflush(stdout);
  PlaySound("knuckle", 1.0f, 1.0f);
  Frames(1.5f);
  ShutdownAudio();
  return 0;
}
