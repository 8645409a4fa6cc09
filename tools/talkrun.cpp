// talkrun: plays the visitor's nights headless against a talk folder, at a fixed time step.
// Each line on standard input is one line the player types when the visitor waits for an answer
// (an empty line is silence). Every visitor line is printed as "  HE: ...", every typed line as
// "  YOU: ...", and each visit's end as "OUTCOME <tag>". The facts are saved through TALKSAVE.
//
// Lines beginning with "!" stand in for what the frame director does besides typing; they are
// acted on when the visitor waits for an answer, or at the door once a visit has ended:
//   !offer MESH [LABEL]   offer a held item at the door (HandleDoorOffer)
//   !give [MESH]          hand the item through the door (HandOverWantedItem; default the want)
//   !fact KEY [VALUE]     set a story fact
//   !director STAGE DARK LATCH   the values handed to every visit begun at the door
// The one-shot events the director would turn into sounds and gestures are printed as they are
// taken: "  CUE n", "  OFFER n", "  SLOT n", "  PHONE n", "  CLINKS n".
//
//   talkrun [--talk FOLDER] [--save PATH] [--continue] [--nights N] [--dt SECONDS]
//           [--sugar 0|1|2]
#include "story/story.h"

#include "platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace {

struct RunOptions {
  std::string talk;  // empty: assets/talk beside the program
  std::string save;
  bool resume = false;
  int32_t nights = 8;
  float dt = 1.0f / 60.0f;
  int32_t sugar = -1;  // −1: no sugar visit after the first night
};

// The frame director's values for visits begun at the door, set by "!director".
struct DirectorValues {
  int32_t arrivalStage = 0;
  bool hallDark = false;
  bool latchFlag = false;
};
DirectorValues gDirector;

// Standard input with one line of look-ahead, so a line that is not a stand-in can be left for
// the next visit.
std::optional<std::string> gHeldLine;

bool NextLine(std::string& line) {
  if (gHeldLine) {
    line = std::move(*gHeldLine);
    gHeldLine.reset();
    return true;
  }
  if (!std::getline(std::cin, line)) return false;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return true;
}

bool IsStandIn(const std::string& line) { return !line.empty() && line[0] == '!'; }

void ApplyDirectorValues() {
  SetDirectorValues(gDirector.arrivalStage, gDirector.hallDark, gDirector.latchFlag);
}

// Acts on one "!" line as the frame director would.
void ActOnStandIn(const std::string& line) {
  std::printf("  %s\n", line.c_str());
  std::istringstream in(line.substr(1));
  std::string verb;
  in >> verb;
  std::string rest;
  std::getline(in >> std::ws, rest);
  const bool wasActive = IsConversationActive();
  if (verb == "offer") {
    std::istringstream words(rest);
    std::string mesh;
    words >> mesh;
    std::string label;
    std::getline(words >> std::ws, label);
    HandleDoorOffer(mesh, label.empty() ? mesh : label, CurrentWant());
  } else if (verb == "give") {
    HandOverWantedItem(rest.empty() ? CurrentWant() : rest);
  } else if (verb == "fact") {
    std::istringstream words(rest);
    std::string key;
    words >> key;
    std::string value;
    std::getline(words >> std::ws, value);
    SetFact(key, value.empty() ? "1" : value);
  } else if (verb == "director") {
    std::istringstream words(rest);
    int32_t stage = 0, dark = 0, latch = 0;
    words >> stage >> dark >> latch;
    gDirector = {stage, dark != 0, latch != 0};
    ApplyDirectorValues();
    return;
  } else {
    std::fprintf(stderr, "talkrun: unknown stand-in %s\n", line.c_str());
    return;
  }
  // An offer or a hand-over begins a visit at the door, which forgets the director's values.
  if (verb == "give" || (!wasActive && IsConversationActive())) ApplyDirectorValues();
}

// At the door after a visit: the stand-in lines that come next, until one begins a visit.
void AtTheDoor() {
  std::string line;
  while (!IsConversationActive() && NextLine(line)) {
    if (!IsStandIn(line)) {
      gHeldLine = std::move(line);
      return;
    }
    ActOnStandIn(line);
  }
}

// Takes the frame's one-shot events as the frame director does and prints the ones it acts on.
void TakeEvents() {
  if (const int32_t cue = TakeVisitorCue()) std::printf("  CUE %d\n", cue);
  if (const int32_t offer = TakeOfferReaction()) std::printf("  OFFER %d\n", offer);
  if (const int32_t slot = TakeSlotEvent()) std::printf("  SLOT %d\n", slot);
  if (const int32_t phone = TakePhoneEvent()) std::printf("  PHONE %d\n", phone);
  if (const int32_t clinks = TakeSpoonClinks(); clinks >= 0) std::printf("  CLINKS %d\n", clinks);
  TakeCounterKnock();
  TakeTapEvent();
  TakeDoorKnock();
  TakeItemTakenEvent();
}

// A visit that neither ends nor waits within this much game time is stuck.
constexpr float cVisitTimeLimit = 3600.0f;
// Steps the dialogue can be run at: finer ones would take hours of CPU to play an hour of game
// time, coarser ones jump past the pauses and knocks the visits are timed by.
constexpr double cDtMin = 1.0 / 2000.0;
constexpr double cDtMax = 0.25;

enum class VisitEnd { Finished, InputEnded, Stuck };

void Usage() {
  std::fprintf(stderr,
               "usage: talkrun [--talk FOLDER] [--save PATH] [--continue] [--nights N] "
               "[--dt SECONDS] [--sugar 0|1|2] < typed-lines\n");
}

// A whole decimal integer within [lo, hi].
bool ParseInt(const char* text, long lo, long hi, int32_t* out) {
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || v < lo || v > hi) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

bool ParseOptions(int argc, char** argv, RunOptions& o) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(a, "--talk") == 0 && hasValue) {
      o.talk = argv[++i];
    } else if (std::strcmp(a, "--save") == 0 && hasValue) {
      o.save = argv[++i];
    } else if (std::strcmp(a, "--continue") == 0) {
      o.resume = true;
    } else if (std::strcmp(a, "--nights") == 0 && hasValue) {
      if (!ParseInt(argv[++i], 1, 999999, &o.nights)) return false;
    } else if (std::strcmp(a, "--dt") == 0 && hasValue) {
      const char* text = argv[++i];
      char* end = nullptr;
      double dt = std::strtod(text, &end);
      // NaN fails both comparisons.
      if (end == text || *end != '\0' || !(dt >= cDtMin && dt <= cDtMax)) {
        std::fprintf(stderr, "talkrun: --dt \"%s\" is not a number from %g to %g seconds\n", text, cDtMin, cDtMax);
        return false;
      }
      o.dt = static_cast<float>(dt);
    } else if (std::strcmp(a, "--sugar") == 0 && hasValue) {
      if (!ParseInt(argv[++i], 0, 2, &o.sugar)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// The exit code once the run is over: a save that failed is reported, since the nights played
// are then lost.
int Finish(int code) {
  const std::string failure = LastSaveFailure();
  if (failure.empty()) return code;
  std::fprintf(stderr, "talkrun: the progress was not saved: %s\n", failure.c_str());
  return code != 0 ? code : 3;
}

// Runs the active visit frame by frame until it ends, feeding stdin lines whenever the visitor
// waits for an answer.
VisitEnd PlayVisit(const RunOptions& o) {
  float elapsed = 0;
  while (IsConversationActive()) {
    std::string typed;
    if (IsAwaitingReply()) {
      std::string line;
      if (!NextLine(line)) return VisitEnd::InputEnded;
      if (IsStandIn(line)) {
        ActOnStandIn(line);
        continue;
      }
      std::printf("  YOU: %s\n", line.c_str());
      typed = line + "\r";
      elapsed = 0;
    }
    UpdateConversation(o.dt, typed);
    TakeEvents();
    elapsed += o.dt;
    if (elapsed > cVisitTimeLimit) return VisitEnd::Stuck;
  }
  std::printf("OUTCOME %s\n", LastVisitOutcome().c_str());
  std::fflush(stdout);
  return VisitEnd::Finished;
}

bool IsEnding(const std::string& outcome) { return outcome.rfind("ending:", 0) == 0; }

}  // namespace

int main(int argc, char** argv) {
  RunOptions o;
  if (!ParseOptions(argc, argv, o)) {
    Usage();
    return 64;
  }
  plat::SetEnv("TALKECHO", "1");
  if (!o.save.empty()) {
    plat::SetEnv("TALKSAVE", o.save.c_str());
  } else if (!plat::GetEnv("TALKSAVE")) {
    plat::SetEnv("TALKSAVE", "talk_capture_save.ini");
  }
  if (o.talk.empty()) o.talk = plat::JoinPath(plat::FolderOf(plat::ModuleFilePath()), "assets/talk");
  SetTalkDataFolder(o.talk);
  LoadTalkData();
  InstallReplyFamilies();
  if (GetConversations().empty()) {
    std::fprintf(stderr, "talkrun: no conversations in %s\n%s", o.talk.c_str(),
                 GetTalkLoadErrors().c_str());
    return 1;
  }

  int32_t night = 0;
  if (o.resume) night = ContinueFromSave();
  if (night == 0) {
    ResetConversationState();
    night = 1;
  }

  for (int32_t played = 0; played < o.nights; ++played, ++night) {
    std::printf("NIGHT %d\n", night);
    StartNight(night);
    ApplyDirectorValues();
    if (!IsConversationActive()) std::printf("NO VISIT\n");
    while (IsConversationActive()) {
      const VisitEnd end = PlayVisit(o);
      if (end == VisitEnd::InputEnded) return Finish(0);
      if (end == VisitEnd::Stuck) {
        std::fprintf(stderr, "talkrun: the visit neither waits nor ends\n");
        return Finish(2);
      }
      const std::string outcome = LastVisitOutcome();
      if (IsEnding(outcome)) return Finish(0);
      if (outcome == "rewind" && IsCaseReturnPending()) {
        // Stands in for the player watching the tape before going back to the door.
        SetFactInt("case.tape", 1);
        std::printf("TAPE watched\n");
        EnterCaseReturn();
      } else if (outcome == "breach") {
        // Stands in for the frame director's break-in: the player hides and is not found.
        SetFactInt("survived", night);
        SetFactInt("breach.remembered", 0);
        AddFact("breach.escapes", 1);
        WriteSaveFile();
        std::printf("BREACH survived\n");
      } else if (night == 1 && o.sugar >= 0 && GetConversationState().conversation &&
                 GetConversationState().conversation->name != "sugar") {
        // The knocking from the bedroom after the first visit, answered as the option says.
        if (o.sugar == 1 || o.sugar == 2) SetFactInt("door.replied", o.sugar);
        StartSugarVisit();
      }
      if (!IsConversationActive()) AtTheDoor();
    }
    AdvanceNight();
  }
  return Finish(0);
}
