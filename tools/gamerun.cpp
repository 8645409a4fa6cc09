// gamerun: the frame director without a window or a GPU. It builds the real house, physics, talk
// data, story and menus, then runs RunFrameAt at a fixed frame time, driving the input callbacks
// from a script (one command a line) and writing one deterministic trace to standard output: the
// game's log lines, every sound and creature call with its arguments, the visitor's and the
// player's lines, and what each frame hands the renderer when it changes.
//
// The sound and creature calls are recorded in front of the real subsystems: the program is
// linked with the linker's symbol wrapping (see tools/CMakeLists.txt), so each call is written to
// the trace and then passed on.
#include <cctype>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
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

// Frame times it can run at: finer ones would take hours of CPU for minutes of game time, and
// the game's own frame clamp stops at 0.05 s.
constexpr double cDtMin = 1.0 / 2000.0;
constexpr double cDtMax = 0.05;
// The most game time one command may run, in seconds: a script that needs more is stuck.
constexpr double cCommandSecondsMax = 3600.0;

struct Options {
  std::string talk;
  std::string save = "gamerun_save.ini";
  std::string script;  // empty: standard input
  float dt = 1.0f / 60.0f;
};

struct Run {
  float dt = 1.0f / 60.0f;
  double clock = 0;  // game seconds run
  std::string lastView;
  int outcomes = 0;  // visit-end log lines seen
  std::string lastLog;
  // Every trace line since the last "until" ended: "until trace" looks here, so a line written
  // by the frame of a "type" or "key" before it still counts.
  std::string sinceUntil;
};
Run gRun;

}  // namespace

void NoteTraceLine(const char* line) {
  gRun.sinceUntil += line;
  gRun.sinceUntil += '\n';
}

namespace {

void Trace(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Trace(const char* fmt, ...) {
  char line[1024];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  std::fputs(line, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  NoteTraceLine(line);
}

void OnLog(const char* line) {
  if (std::strncmp(line, "PERF ", 5) == 0) return;  // timing, not story
  Trace("LOG %s", line);
  if (std::strncmp(line, "NIGHT", 5) == 0) ++gRun.outcomes;
  gRun.lastLog = line;
}

// The recording renderer: the frame's view, written when it differs from the last one.
bool RecordRender(float ft, bool override, float x, float y, float z, float yaw, float pitch) {
  const RenderView& v = GetRenderView();
  const DirectorState& d = Director();
  char line[640];
  int n = std::snprintf(line, sizeof line,
                        "VIEW dt %.4f override %d pose %.3f %.3f %.3f %.4f %.4f focal %.1f fade %.3f shown %d prompt \"%s\"",
                        ft, override ? 1 : 0, v.x, v.eyeY, v.z, v.yaw, v.pitch, d.focalLength, d.screenFade,
                        d.creatureShown, Prompt().text.c_str());
  // With an override the camera moved for this frame only; the pose it goes back to follows.
  if (override && n > 0 && n < static_cast<int>(sizeof line))
    std::snprintf(line + n, sizeof line - n, " back %.3f %.3f %.3f %.4f %.4f", x, y, z, yaw, pitch);
  // A fade is written at its quarter steps, not every frame of it; the frame time is the same
  // every frame and is left out of the change test.
  char key[640];
  std::snprintf(key, sizeof key, "%d %.3f %.3f %.3f %.4f %.4f %.1f %d %d \"%s\" %.3f %.3f %.3f %.4f %.4f", override ? 1 : 0,
                v.x, v.eyeY, v.z, v.yaw, v.pitch, d.focalLength, static_cast<int>(std::floor(d.screenFade * 4.0f)),
                d.creatureShown, Prompt().text.c_str(), x, y, z, yaw, pitch);
  if (key != gRun.lastView) {
    gRun.lastView = key;
    Trace("%s", line);
  }
  return true;
}

void Frame() {
  RunFrameAt(gRun.dt);
  gRun.clock += gRun.dt;
}

int KeyCode(const std::string& name) {
  struct Named {
    const char* name;
    int vk;
  } named[] = {{"Enter", cVkReturn}, {"Escape", cVkEscape}, {"Tab", cVkTab},     {"Space", cVkSpace},
               {"Shift", cVkShift},  {"Ctrl", cVkControl},  {"Back", cVkBack},   {"Up", cVkUp},
               {"Down", cVkDown},    {"Left", cVkLeft},     {"Right", cVkRight}};
  for (const Named& n : named)
    if (name == n.name) return n.vk;
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
    return std::toupper(static_cast<unsigned char>(name[0]));
  return 0;
}

bool Condition(const std::string& what, const std::string& arg, int outcomesBefore) {
  if (what == "reply") return IsAwaitingReply();
  if (what == "outcome") return gRun.outcomes > outcomesBefore;
  if (what == "night") return Director().night == std::atoi(arg.c_str());
  if (what == "prompt") return Prompt().text == arg;
  if (what == "playing") return IsPlaying();
  if (what == "title") return IsTitleScreen();
  if (what == "log") return gRun.lastLog.find(arg) != std::string::npos;
  if (what == "active") return IsConversationActive();
  if (what == "idle") return !IsConversationActive();
  if (what == "trace") return gRun.sinceUntil.find(arg) != std::string::npos;
  return false;
}

// A whole decimal number within [lo, hi] (NaN and infinities are outside every range).
bool ParseNumber(const std::string& word, double lo, double hi, double* out) {
  char* end = nullptr;
  const double v = std::strtod(word.c_str(), &end);
  if (word.empty() || end == word.c_str() || *end != '\0' || !(v >= lo && v <= hi)) return false;
  *out = v;
  return true;
}

// A command's numeric word within [lo, hi] (a whole one when `whole`), or an error line naming
// the range.
bool NumberArg(const std::string& cmd, const std::string& word, double lo, double hi, double* out,
               bool whole = false) {
  if (ParseNumber(word, lo, hi, out) && (!whole || *out == std::floor(*out))) return true;
  Trace("ERROR %s \"%s\" is not a %s from %g to %g", cmd.c_str(), word.c_str(), whole ? "whole number" : "number",
        lo, hi);
  return false;
}

// One script line; false ends the run with an error.
bool Command(const std::string& raw) {
  std::istringstream in(raw);
  std::string cmd;
  in >> cmd;
  if (cmd.empty() || cmd[0] == '#') return true;
  std::string rest;
  std::getline(in >> std::ws, rest);
  std::istringstream args(rest);
  if (cmd == "frames") {
    std::string word;
    args >> word;
    double n = 0;
    if (!NumberArg(cmd, word, 0, std::round(cCommandSecondsMax / gRun.dt), &n, true)) return false;
    for (int i = 0; i < static_cast<int>(n); ++i) Frame();
  } else if (cmd == "wait") {  // seconds of game time
    std::string word;
    args >> word;
    double s = 0;
    if (!NumberArg(cmd, word, 0, cCommandSecondsMax, &s)) return false;
    const double end = gRun.clock + s;
    while (gRun.clock + 1e-9 < end) Frame();
  } else if ((cmd == "down" || cmd == "up") && (rest == "LMB" || rest == "RMB")) {
    // A mouse button held across commands: a prop carried on the left button, not on E.
    OnMouseButton(rest == "RMB" ? 1 : 0, cmd == "down");
  } else if (cmd == "key" || cmd == "down" || cmd == "up") {
    int vk = KeyCode(rest);
    if (vk == 0) {
      Trace("ERROR unknown key \"%s\"", rest.c_str());
      return false;
    }
    if (cmd != "up") OnKey(vk, true, false);
    if (cmd == "up") OnKey(vk, false, false);
    if (cmd == "key") {
      Frame();
      OnKey(vk, false, false);
    }
  } else if (cmd == "type") {
    Trace("  YOU: %s", rest.c_str());
    for (char c : rest) OnTextChar(static_cast<uint8_t>(c));
    OnTextChar(13);
    Frame();  // the line reaches the conversation before the next command looks
  } else if (cmd == "pointer") {
    float x = 0, y = 0;
    args >> x >> y;
    OnPointerMove(x, y);
  } else if (cmd == "look") {
    float dx = 0, dy = 0;
    args >> dx >> dy;
    OnPointerDelta(dx, dy);
  } else if (cmd == "click") {
    int button = rest == "right" ? 1 : 0;
    OnMouseButton(button, true);
    Frame();
    OnMouseButton(button, false);
  } else if (cmd == "wheel") {
    float steps = 0;
    args >> steps;
    OnWheel(steps);
  } else if (cmd == "walkto" || cmd == "face") {
    // Steers like a player: the pointer turns toward the point and W walks there.
    float tx = 0, tz = 0;
    double timeout = 30;
    args >> tx >> tz;
    std::string word;
    if ((args >> word) && !NumberArg(cmd, word, 0, cCommandSecondsMax, &timeout)) return false;
    const double end = gRun.clock + timeout;
    for (;;) {
      const PlayerPose& p = Pose();
      const float dx = tx - p.x, dz = tz - p.z;
      const float dist = std::sqrt(dx * dx + dz * dz);
      float turn = std::atan2(dx, dz) - p.yaw;
      while (turn > 3.14159265f) turn -= 6.2831853f;
      while (turn < -3.14159265f) turn += 6.2831853f;
      if (cmd == "face" ? std::fabs(turn) < 0.01f : dist < 0.2f) break;
      if (gRun.clock >= end) {
        OnKey('W', false, false);
        Trace("TIMEOUT %s %.2f %.2f at %.3f %.3f", cmd.c_str(), tx, tz, p.x, p.z);
        return false;
      }
      const float perUnit = GetSettings().mouse_sens * 0.0011f;
      OnPointerDelta(std::clamp(turn, -0.2f, 0.2f) / perUnit, 0);
      if (cmd == "walkto") OnKey('W', std::fabs(turn) < 0.6f, false);
      Frame();
    }
    OnKey('W', false, false);
    Trace("AT %.3f %.3f yaw %.3f at %.2f s", Pose().x, Pose().z, Pose().yaw, gRun.clock);
  } else if (cmd == "pose") {
    PlayerPose& p = Pose();
    args >> p.x >> p.eyeHeight >> p.z >> p.yaw >> p.pitch;
  } else if (cmd == "aim") {  // turns the camera from where it stands to look at a point
    float tx = 0, ty = 0, tz = 0;
    args >> tx >> ty >> tz;
    PlayerPose& p = Pose();
    const float dx = tx - p.x, dy = ty - p.eyeHeight, dz = tz - p.z;
    p.yaw = std::atan2(dx, dz);
    p.pitch = std::atan2(dy, std::sqrt(dx * dx + dz * dz));
  } else if (cmd == "prop") {  // every dynamic prop of a mesh name: where its instance is drawn
    std::string name;
    args >> name;
    bool any = false;
    for (int32_t i = 0; i < DynamicPropCount(); ++i) {
      const Instance* inst = GetInstance(DynamicPropInstance(i));
      if (!inst || inst->mesh != name) continue;
      any = true;
      // Posed by hand (the slot, the offer) the drawn rotation is a matrix: its first two rows.
      char turn[96];
      if (inst->useMatrix) {
        const std::array<float, 9>& r = inst->rotation;
        std::snprintf(turn, sizeof turn, "rot %.3f %.3f %.3f %.3f %.3f %.3f", r[0], r[1], r[2], r[3], r[4], r[5]);
      } else {
        std::snprintf(turn, sizeof turn, "yaw %.3f", inst->yaw);
      }
      Trace("PROP %s %d at %.3f %.3f %.3f %s parked %d held %d", name.c_str(), i, inst->x, inst->y, inst->z, turn,
            IsPropParked(i) ? 1 : 0, HeldPropIndex() == i ? 1 : 0);
    }
    if (!any) {
      Trace("ERROR no prop %s", name.c_str());
      return false;
    }
  } else if (cmd == "body") {  // where the visitor's body is, as the break-in's sight test sees it
    Vec3 b{};
    GetCreatureBodyPosition(b);
    const float* t = Director().searchTarget;
    Trace("BODY %.3f %.3f %.3f active %d target %.3f %.3f %.3f", b.x, b.y, b.z, IsCreatureActive() ? 1 : 0, t[0], t[1],
          t[2]);
  } else if (cmd == "fact") {
    std::string key, value;
    args >> key;
    std::getline(args >> std::ws, value);
    SetFact(key, value);
  } else if (cmd == "door") {  // a door's angle off its closed yaw, as the frame left it
    int i = -1;
    args >> i;
    const std::vector<Door>& doors = DoorList();
    if (i < 0 || i >= static_cast<int>(doors.size())) {
      Trace("ERROR no door %d", i);
      return false;
    }
    const Instance* leaf = GetInstance(static_cast<int64_t>(doors[i].instance));
    Trace("DOOR %d open %.4f leaf %.4f", i, doors[i].angle - doors[i].closedYaw,
          leaf ? leaf->yaw - doors[i].closedYaw : 0.0f);
  } else if (cmd == "save") {
    WriteSaveFile();
  } else if (cmd == "until") {
    std::string what, arg;
    double timeout = 120;
    args >> what;
    std::string tail;
    std::getline(args >> std::ws, tail);
    // "until prompt Bed   E sleep 30": a trailing number is the timeout.
    size_t sp = tail.find_last_of(' ');
    if (!tail.empty()) {
      const std::string last = sp == std::string::npos ? tail : tail.substr(sp + 1);
      char* end = nullptr;
      std::strtod(last.c_str(), &end);
      if (end && *end == '\0' && !last.empty() && (what != "night" || sp != std::string::npos)) {
        if (!NumberArg(cmd, last, 0, cCommandSecondsMax, &timeout)) return false;
        tail = sp == std::string::npos ? "" : tail.substr(0, sp);
      }
    }
    arg = tail;
    const int before = gRun.outcomes;
    const double end = gRun.clock + timeout;
    while (!Condition(what, arg, before)) {
      if (gRun.clock >= end) {
        Trace("TIMEOUT until %s %s", what.c_str(), arg.c_str());
        return false;
      }
      Frame();
    }
    Trace("UNTIL %s %s at %.2f s", what.c_str(), arg.c_str(), gRun.clock);
    gRun.sinceUntil.clear();
  } else {
    Trace("ERROR unknown command \"%s\"", cmd.c_str());
    return false;
  }
  return true;
}

bool ParseArgs(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(a, "--talk") == 0 && hasValue) {
      o->talk = argv[++i];
    } else if (std::strcmp(a, "--save") == 0 && hasValue) {
      o->save = argv[++i];
    } else if (std::strcmp(a, "--script") == 0 && hasValue) {
      o->script = argv[++i];
    } else if (std::strcmp(a, "--dt") == 0 && hasValue) {
      const char* text = argv[++i];
      double dt = 0;
      if (!ParseNumber(text, cDtMin, cDtMax, &dt)) {
        std::fprintf(stderr, "gamerun: --dt \"%s\" is not a number from %g to %g seconds\n", text, cDtMin, cDtMax);
        return false;
      }
      o->dt = static_cast<float>(dt);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseArgs(argc, argv, &o)) {
    std::fprintf(stderr,
                 "usage: gamerun [--talk FOLDER] [--save PATH] [--script FILE] [--dt SECONDS] < script\n");
    return 64;
  }
  // Paths given on the command line are taken from where gamerun was started; the house and its
  // models are read beside the program, like the game.
  const std::string here = plat::CurrentDir();
  auto absolute = [&](const std::string& p) { return p.empty() || p[0] == '/' ? p : plat::JoinPath(here, p); };
  o.save = absolute(o.save);
  o.script = absolute(o.script);
  o.talk = o.talk.empty() ? std::string() : absolute(o.talk);
  const std::string programFolder = plat::FolderOf(plat::ModuleFilePath());
  if (!plat::SetCurrentDir(programFolder)) {
    std::fprintf(stderr, "gamerun: cannot enter %s\n", programFolder.c_str());
    return 2;
  }
  plat::SetEnv("TALKSAVE", o.save.c_str());
  plat::SetEnv("TALKECHO", "1");
  SetTalkDataFolder(o.talk.empty() ? plat::JoinPath(programFolder, "assets/talk") : o.talk);
  gRun.dt = o.dt;
  SetLogEcho(OnLog);

  StartHeadless();
  SetFrameRenderer(RecordRender);

  std::ifstream file;
  std::istream* script = &std::cin;
  if (!o.script.empty()) {
    file.open(o.script);
    if (!file) {
      std::fprintf(stderr, "gamerun: cannot read %s\n", o.script.c_str());
      return 2;
    }
    script = &file;
  }
  std::string line;
  int status = 0;
  while (std::getline(*script, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!Command(line)) {
      status = 1;
      break;
    }
  }
  Trace("END %.2f s night %d", gRun.clock, Director().night);
  SetLogEcho(nullptr);
  ShutdownPhysics();
  // The nights played are lost with a save that failed: that is not a clean run.
  const std::string failure = LastSaveFailure();
  if (failure.empty()) return status;
  std::fprintf(stderr, "gamerun: the progress was not saved: %s\n", failure.c_str());
  return status != 0 ? status : 3;
}
