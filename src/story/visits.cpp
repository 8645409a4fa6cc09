// Visits and nights: the one-time load of the talk data, new night and continue, beginning and
// finishing visits with their returning-visit detours, the case return, the sugar night, the
// retry from the visit's snapshot, the end of a night, and the hand-over of the wanted item.
// Everything that must outlive a visit is a story fact, saved here at the visit's end.
#include "story/story.h"
#include "story/story_internal.h"

#include "platform/log.h"

namespace {

struct VisitModule {
  std::string folder = "assets/talk";
  bool loaded = false;
};

VisitModule gVisits;

// Which of the three detours applies, by name; "" for none. Names stay valid when a detour node
// is missing from the script, so the runner logs it and ends the visit like any missing node.
std::string DetourKey(const Conversation& conversation) {
  const int32_t night = GetFactInt("night", 1);
  const int32_t heldChain = GetFactInt("held.chain", 0);
  if (heldChain >= 1 && heldChain == night - 1 && GetFactInt("chain.answered", 0) == 0) {
    return "chain.return";
  }
  const int32_t survived = GetFactInt("survived", 0);
  if (survived >= 1 && survived == night - 1 && GetFactInt("breach.remembered", 0) == 0) {
    return "breach.remember";
  }
  if (conversation.prio <= 50 && night >= 2 && GetFactInt("door.replied", 0) != 0 &&
      GetFactInt("door.remembered", 0) == 0 && GetFactInt("admitted", 0) == 0) {
    return "door.remember";
  }
  return {};
}

}  // namespace

void SetTalkDataFolder(std::string_view folder) { gVisits.folder = std::string(folder); }

void LoadTalkData() {
  if (gVisits.loaded) return;
  gVisits.loaded = true;
  if (!LoadTalkScripts(gVisits.folder)) {
    LogLinef("talk: cannot load the talk data from %s", gVisits.folder.c_str());
  }
  // A faulty script still plays, but its problems must be visible to whoever wrote it.
  const std::string errors = GetTalkLoadErrors();
  size_t pos = 0;
  while (pos < errors.size()) {
    size_t end = errors.find('\n', pos);
    if (end == std::string::npos) end = errors.size();
    if (end > pos) LogLinef("talk data: %s", errors.substr(pos, end - pos).c_str());
    pos = end + 1;
  }
  if (GetFact("mask").empty()) ResetFacts();
}

int32_t ContinueFromSave() {
  ResetConversationState();
  if (!LoadSaveFile()) return 0;
  ConversationState& c = ConversationStateInternal();
  c.want = GetFact("want");
  const std::string tonight = GetFact("tonight");
  for (const Conversation& conversation : GetConversations()) {
    if (conversation.name == tonight) {
      c.conversation = &conversation;
      break;
    }
  }
  const int32_t night = GetFactInt("night", 1);
  return night < 2 ? 1 : night;
}

void StartNight(int32_t night) {
  LoadTalkData();
  const Conversation* conversation = ChooseConversation(night);
  if (!conversation) return;
  MarkConversationPlayed(conversation, night);
  AddFact("met", 1);
  BeginVisit(conversation, conversation->start);
}

void BeginVisit(const Conversation* conversation, std::string_view entryView) {
  ConversationState& c = ConversationStateInternal();
  const std::string entry(entryView);  // may point into restartNode
  c.enteredAtStart = conversation && (entry == conversation->start || entry == "sugar.scare");
  c.provocation = 0;
  if (entry != c.restartNode) c.restartNode = entry;
  SnapshotFacts();
  ClearLiveVisit();
  c.linesSinceWait = 0;
  c.waitingNode = nullptr;
  c.ask.clear();
  c.savedAsk.clear();
  c.callStack.clear();
  c.afterDetour = false;
  c.conversation = conversation;
  c.outcome = "none";
  SetFact("tonight", conversation ? conversation->name : std::string());

  if (conversation && entry == conversation->start && FindTalkNode(entry)) {
    const std::string detour = DetourKey(*conversation);
    if (!detour.empty()) {
      c.callStack.push_back({FindTalkNode(entry), 0});
      c.afterDetour = true;
      if (detour == "breach.remember") SetTopic(c.topicState, "return");
      RunTalkNode(detour);
      return;
    }
  }
  RunTalkNode(entry);
}

bool IsCaseReturnPending() {
  const ConversationState& c = GetConversationState();
  return !c.active && c.conversation && GetFactInt("case.waiting", 0) == GetFactInt("night", 1) &&
         GetFact("ending").empty();
}

void EnterCaseReturn() {
  if (IsCaseReturnPending()) BeginVisit(GetConversationState().conversation, "case.return");
}

void StartSugarVisit() {
  ConversationState& c = ConversationStateInternal();
  c.enteredAtStart = false;
  c.provocation = 0;
  LoadTalkData();
  const Conversation* sugar = nullptr;
  for (const Conversation& conversation : GetConversations()) {
    if (conversation.name == "sugar") sugar = &conversation;
  }
  if (!sugar) return;
  c.conversation = sugar;
  ClearLiveVisit();
  const int32_t replied = GetFactInt("door.replied", 0);
  const char* entry = replied == 1 ? "sugar.answered" : replied == 2 ? "sugar.waited" : "sugar.cold";
  // A retry after a caught break-in restores the snapshot and restarts at `restartNode`; both
  // must belong to this visit, or an older visit's facts would be written back over the save.
  SnapshotFacts();
  c.restartNode = entry;
  // Nothing of the night's earlier visit may be answered or resumed in this one.
  c.ask.clear();
  c.savedAsk.clear();
  c.waitingNode = nullptr;
  c.callStack.clear();
  c.afterDetour = false;
  c.linesSinceWait = 0;
  RunTalkNode(entry);
}

void RestartVisitFromSnapshot() {
  RestoreFactSnapshot();
  ConversationState& c = ConversationStateInternal();
  c.want = GetFact("want");
  BeginVisit(c.conversation, c.restartNode);
}

void FinishVisit(std::string_view tagView) {
  ConversationState& c = ConversationStateInternal();
  std::string tag(tagView);
  const std::string name = c.conversation ? c.conversation->name : std::string();
  if (tag == "done" && name == "sugar" && GetFact("sugar.refused") == "1") tag = "refused";
  c.outcome = tag;
  c.endTimer = 0;
  c.waiting = false;
  // A case return that ends cold or in a break-in is over: it must not be offered again. The
  // retry after a caught break-in restores the facts of its start, so it can still be retried.
  const bool caseReturn = c.restartNode == "case.return";
  if (caseReturn && (tag == "cold" || tag == "breach")) SetFactInt("case.waiting", 0);
  if (tag == "cold") {
    if (caseReturn || GetFactInt("door.replied", 0) != 0) WriteSaveFile();
    return;
  }
  if (tag == "breach") return;
  if (tag == "rewind") {
    SetFactInt("case.waiting", GetFactInt("night", 1));
    WriteSaveFile();
    return;
  }
  SetFactInt("case.waiting", 0);
  SetFact("last.out", tag);
  if (c.conversation) SetFact("out." + name, tag);
  const bool ending = StartsWith(tag, "ending:");
  if (ending) {
    SetFact("ending", tag.substr(7));
    AddFact("endings", 1);
  }
  WriteSaveFile();
  if (ending) RecordEnding(tag.substr(7), GetFactInt("night", 1));
}

void AdvanceNight() {
  LoadTalkData();
  ConversationState& c = ConversationStateInternal();
  if (!c.want.empty()) {
    AddFact("broke", 1);
    SetFact("broke.last", c.want);
    SetFact("out." + (c.conversation ? c.conversation->name : std::string("?")), "promised");
  }
  c.want.clear();
  SetFact("want", "");
  SetFactInt("night", GetFactInt("night", 1) + 1);
  c.conversation = nullptr;
  WriteSaveFile();
}

bool ItemMatchesWant(std::string_view item) {
  const std::string& want = GetConversationState().want;
  if (want.empty() || item.empty()) return false;
  if (item == want) return true;
  if (want == "canned_food_mp_1") return item == "canned_food_mp_3";
  if (want == "book_mp_1") {
    return item == "book_mp_3" || item == "book_mp_5" || item == "open_book_mp_1";
  }
  return false;
}

bool CanHandOverWantedItem(std::string_view item) {
  LoadTalkData();
  const ConversationState& c = ConversationStateInternal();
  return c.conversation && !c.conversation->handoff.empty() && !c.want.empty() && ItemMatchesWant(item);
}

void HandOverWantedItem(std::string_view item) {
  LoadTalkData();
  ConversationState& c = ConversationStateInternal();
  if (!c.conversation || c.conversation->handoff.empty() || c.want.empty()) return;
  // An empty name is no item at all: it must not fulfil the visitor's wish.
  if (!ItemMatchesWant(item)) return;
  c.enteredAtStart = false;
  c.provocation = 0;
  SetFact("fulfilled." + c.want, GetFact("night"));
  c.want = std::string(item);
  SetFact("gift.mesh", c.want);
  ClearLiveVisit();
  // The hand-over interrupts whatever the visitor had asked: the first reply to the handoff node
  // answers the handoff, not the old question. The waiting node, its saved ask and the call stack
  // stay, so a handoff node that goes back resumes the exchange it interrupted.
  c.ask.clear();
  RunTalkNode(c.conversation->handoff);
}
