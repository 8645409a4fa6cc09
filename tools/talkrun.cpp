// talkrun: plays the visitor's nights headless against a talk folder, at a fixed time step.
// Each line on standard input is one line the player types when the visitor waits for an answer
// (an empty line is silence). Every visitor line is printed as "  HE: ...", every typed line as
// "  YOU: ...", and each visit's end as "OUTCOME <tag>". The facts are saved through TALKSAVE.
//
//   talkrun [--talk FOLDER] [--save PATH] [--continue] [--nights N] [--dt SECONDS]
//           [--sugar 0|1|2]
#include "story/story.h"

#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

struct RunOptions {
  std::string talk = "assets/talk";
  std::string save;
  bool resume = false;
  int32_t nights = 8;
  float dt = 1.0f / 60.0f;
  int32_t sugar = -1;  // −1: no sugar visit after the first night
};

// A visit that neither ends nor waits within this much game time is stuck.
constexpr float cVisitTimeLimit = 3600.0f;

enum class VisitEnd { Finished, InputEnded, Stuck };

void Usage() {
  std::fprintf(stderr,
               "usage: talkrun [--talk FOLDER] [--save PATH] [--continue] [--nights N] "
               "[--dt SECONDS] [--sugar 0|1|2] < typed-lines\n");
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
      o.nights = std::atoi(argv[++i]);
    } else if (std::strcmp(a, "--dt") == 0 && hasValue) {
      o.dt = static_cast<float>(std::atof(argv[++i]));
    } else if (std::strcmp(a, "--sugar") == 0 && hasValue) {
      o.sugar = std::atoi(argv[++i]);
    } else {
      return false;
    }
  }
  return o.dt > 0 && o.nights > 0;
}

// Runs the active visit frame by frame until it ends, feeding stdin lines whenever the visitor
// waits for an answer.
VisitEnd PlayVisit(const RunOptions& o) {
  float elapsed = 0;
  while (IsConversationActive()) {
    std::string typed;
    if (IsAwaitingReply()) {
      std::string line;
      if (!std::getline(std::cin, line)) return VisitEnd::InputEnded;
      while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
      std::printf("  YOU: %s\n", line.c_str());
      typed = line + "\r";
      elapsed = 0;
    }
    UpdateConversation(o.dt, typed);
    // The frame director takes these every frame; a headless run only drops them.
    TakeOfferReaction();
    TakeSlotEvent();
    TakeVisitorCue();
    TakePhoneEvent();
    TakeCounterKnock();
    TakeTapEvent();
    TakeDoorKnock();
    TakeItemTakenEvent();
    TakeSpoonClinks();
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
  SetTalkDataFolder(o.talk);
  LoadTalkData();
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
    SetDirectorValues(0, false, false);
    if (!IsConversationActive()) std::printf("NO VISIT\n");
    while (IsConversationActive()) {
      const VisitEnd end = PlayVisit(o);
      if (end == VisitEnd::InputEnded) return 0;
      if (end == VisitEnd::Stuck) {
        std::fprintf(stderr, "talkrun: the visit neither waits nor ends\n");
        return 2;
      }
      const std::string outcome = LastVisitOutcome();
      if (IsEnding(outcome)) return 0;
      if (outcome == "rewind" && IsCaseReturnPending()) {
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
    }
    AdvanceNight();
  }
  return 0;
}
