// The live conversation record, its reset, the one-shot events and queries, the conversation log
// with its history pages and word wrapping, the topic memory, and the installed hooks.
#include "story/story.h"
#include "story/story_internal.h"

#include <cctype>

namespace {

// Keeps the one conversation record that the rest of the story code reads and changes, together
// with the installed hooks and reply stages. Spoken lines enter the log as short tagged chunks,
// and each append recomputes the page boundaries from them. Events wait in the record until a Take
// call reads and clears them. The topic memory lives in the same record and is wiped along with
// the log, so clearing the log also drops the current topic, the telephone mode and pending
// visitor cues.
struct StoryModule {
  ConversationState conversation;
  StoryHooks hooks;
  ReplyStages stages;
};

StoryModule gStory;

constexpr size_t cLogChunkMax = 512;
constexpr size_t cChunkText = 30;
constexpr uint32_t cPageChunks = 12;
// A page that starts at a player's line must still hold this many chunks.
constexpr uint32_t cPageMinForPlayerStart = 5;

// The case of a chunk's first character is the marker: 'Y' opens a line and 'y' carries it on.
// Paging relies on this to avoid starting a page in the middle of a line.
bool IsContinuation(const std::string& chunk) {
  return !chunk.empty() && std::islower(static_cast<unsigned char>(chunk[0]));
}

}  // namespace

const ConversationState& GetConversationState() { return gStory.conversation; }
ConversationState& ConversationStateInternal() { return gStory.conversation; }
const StoryHooks& GetStoryHooks() { return gStory.hooks; }
const ReplyStages& GetReplyStages() { return gStory.stages; }
void SetStoryHooks(const StoryHooks& hooks) { gStory.hooks = hooks; }
void SetReplyStages(const ReplyStages& stages) { gStory.stages = stages; }

float CharacterPause(char c) {
  if (c == '.' || c == '!' || c == '?') return 0.32f;
  if (c == ',' || c == ';') return 0.14f;
  return 0.0f;
}

// ---- State and reset ------------------------------------------------------------------------

void ResetConversationState() {
  LoadTalkData();
  ResetFacts();
  ConversationState& c = gStory.conversation;
  c.lineQueue.clear();
  c.receiverLine = false;
  c.currentLine.clear();
  // The empty tag appends nothing: it empties the log and replaces the whole topic state with a
  // fresh one.
  AppendConversationLog("", "");
  c.editLine.clear();
  c.want.clear();
  c.outcome = "none";
  c.offerReaction = 0;
  c.itemTakenEvent = false;
  c.counterKnockEvent = false;
  c.tapEvent = false;
  c.doorKnockEvent = false;
  c.waiting = false;
  c.active = false;
  c.phoneEvent = 0;
  c.endTimer = -1;
  c.waitingNode = nullptr;
  c.runningNode = nullptr;
  c.conversation = nullptr;
  // A new game or a continue must not carry anything of the last visit into the next one: an
  // old question would otherwise be answered, an old call frame resumed, an old restart node or
  // provocation acted on, or a breath at the slot played in the new game.
  c.ask.clear();
  c.savedAsk.clear();
  c.callStack.clear();
  c.stepIndex = 0;
  c.afterDetour = false;
  c.enteredAtStart = false;
  c.restartNode.clear();
  c.provocation = 0;
  c.slotEvent = 0;
  c.linesSinceWait = 0;
  c.silenceTimer = 0;
  c.lineTimer = 0;
  c.countdown = 0;
  c.revealedCount = 0;
  c.voiceLevel = 0;
}

// Lighter than the full reset: facts, the want, the last outcome, the pending question and the
// call stack all survive. It leaves the conversation active, where the full reset leaves it
// inactive.
void ClearLiveVisit() {
  ConversationState& c = gStory.conversation;
  c.lineQueue.clear();
  c.receiverLine = false;
  c.currentLine.clear();
  AppendConversationLog("", "");
  c.editLine.clear();
  c.silenceTimer = 0;
  c.active = true;
  c.waiting = false;
  c.endTimer = -1;
}

// ---- One-shot events ------------------------------------------------------------------------

namespace {
// Reading consumes the event, so a second call gets the cleared value. Two callers polling the
// same event would therefore take it from each other.
template <typename T>
T TakeEvent(T& slot, T cleared) {
  T value = slot;
  slot = cleared;
  return value;
}
}  // namespace

int32_t TakeOfferReaction() { return TakeEvent(gStory.conversation.offerReaction, 0); }
int32_t TakeSlotEvent() { return TakeEvent(gStory.conversation.slotEvent, 0); }
int32_t TakeVisitorCue() { return TakeEvent(gStory.conversation.topicState.visitorCue, 0); }
int32_t TakePhoneEvent() { return TakeEvent(gStory.conversation.phoneEvent, 0); }
bool TakeCounterKnock() { return TakeEvent(gStory.conversation.counterKnockEvent, false); }
bool TakeTapEvent() { return TakeEvent(gStory.conversation.tapEvent, false); }
bool TakeDoorKnock() { return TakeEvent(gStory.conversation.doorKnockEvent, false); }
bool TakeItemTakenEvent() { return TakeEvent(gStory.conversation.itemTakenEvent, false); }
// The cleared value is -1 here, not 0, so a caller must test for a negative number to see that
// nothing is pending.
int32_t TakeSpoonClinks() { return TakeEvent(gStory.conversation.topicState.spoonClinks, -1); }

// ---- Queries --------------------------------------------------------------------------------

bool IsConversationActive() { return gStory.conversation.active; }

// True slightly before the last line's display time is over: with a display time of 3.0, a reply
// is accepted once lineTimer reaches 2.1. Queued lines or a running countdown still hold it back.
bool IsAwaitingReply() {
  const ConversationState& c = gStory.conversation;
  return c.active && c.waiting && c.lineQueue.empty() && c.countdown <= 0 &&
         c.lineTimer >= LineDisplayTime() - 0.9f;
}

bool IsReceiverLine() { return gStory.conversation.active && gStory.conversation.receiverLine; }

bool IsVisitorLeaningIn() {
  return gStory.conversation.topicState.leaningIn && GetFactInt("admitted", 0) == 0;
}

int32_t VoiceBlipCount() { return gStory.conversation.blipCount; }
bool HasWant() { return !gStory.conversation.want.empty(); }
std::string CurrentWant() { return gStory.conversation.want; }
std::string LastVisitOutcome() { return gStory.conversation.outcome; }

// These values sit in the topic state, so a reset or a cleared visit after this call discards
// them.
void SetDirectorValues(int32_t arrivalStage, bool hallDark, bool latchFlag) {
  TopicState& t = gStory.conversation.topicState;
  t.arrivalStage = arrivalStage;
  t.hallDark = hallDark;
  t.latchFlag = latchFlag;
}

// ---- Conversation log -----------------------------------------------------------------------

void AppendConversationLog(std::string_view tag, std::string_view text) {
  ConversationState& c = gStory.conversation;
  c.historyPage = 0;
  ConversationLog& log = c.log;
  if (tag.empty()) {
    log.chunks.clear();
    c.topicState = TopicState{};
    ComputeLogPages(log);
    return;
  }
  // The tag decides before the text does: an 'H' or 'Y' tag keeps its letter even if the text
  // opens with a bracket, and 'S' is used just for other tags.
  char letter = 'G';
  if (tag[0] == 'H' || tag[0] == 'Y') {
    letter = tag[0];
  } else if (!text.empty() && text[0] == '[') {
    letter = 'S';
  }
  std::string_view rest = text;
  while (!rest.empty()) {
    size_t cut = rest.size();
    if (rest.size() > cChunkText) {
      // The last space within the first 31 characters, unless it is the very first character.
      size_t space = rest.substr(0, cChunkText + 1).rfind(' ');
      // Searching 31 characters lets a space right after the thirtieth count, which gives a full
      // chunk of 30. A 40-character word without spaces is cut at 30. A cut at 0 would store a
      // chunk holding nothing but its letter.
      cut = (space == std::string_view::npos || space == 0) ? cChunkText : space;
    }
    std::string chunk(1, letter);
    chunk.append(rest.substr(0, cut));
    log.chunks.push_back(std::move(chunk));
    // Dropping the oldest chunk shifts every index, so the page starts must be computed again
    // after the loop.
    if (log.chunks.size() > cLogChunkMax) log.chunks.pop_front();
    rest.remove_prefix(cut);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  }
  ComputeLogPages(log);
}

// Builds pages from the newest chunk backwards, so pageStarts runs downwards from the chunk count
// to 0. Two neighbouring entries bound one page: 20, 8, 0 means chunks 8 to 19, then 0 to 7. An
// empty log gets the single entry 0.
void ComputeLogPages(ConversationLog& log) {
  log.pageStarts.clear();
  const uint32_t n = static_cast<uint32_t>(log.chunks.size());
  if (n == 0) {
    log.pageStarts.push_back(0);
    return;
  }
  log.pageStarts.push_back(n);
  uint32_t end = n;
  while (true) {
    uint32_t start = 0;
    if (end >= cPageChunks + 1) {
      // If all twelve chunks are continuations, this start stands and the page opens mid-line. It
      // is always below end, so the outer loop moves on and finishes.
      start = end - cPageChunks;
      for (uint32_t i = end - cPageChunks; i < end; ++i) {
        if (!IsContinuation(log.chunks[i])) {
          start = i;
          break;
        }
      }
      if (start != 0 && log.chunks[start][0] != 'Y') {
        // Moves the start forward to a player's line if that doesn't leave the page too short.
        // With end at 20 and start at 8, indices 9 to 14 are tried.
        for (uint32_t i = start + 1; i + cPageMinForPlayerStart < end; ++i) {
          if (log.chunks[i][0] == 'Y') {
            start = i;
            break;
          }
        }
      }
    }
    log.pageStarts.push_back(start);
    if (start == 0) break;
    end = start;
  }
}

// Greedy wrapping on spaces, where a run of spaces counts as one. At width 10, "hello world" needs
// 11 and becomes two lines. A word longer than the width isn't split and gets an overlong line to
// itself.
std::vector<std::string> WrapLine(std::string_view text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  std::string word;
  auto flush = [&] {
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(std::move(line));
      // A moved-from string has an unspecified value, so it must be cleared before it is used
      // again.
      line.clear();
    }
    if (!word.empty()) {
      if (!line.empty()) line.push_back(' ');
      line += word;
      word.clear();
    }
  };
  for (char ch : text) {
    if (ch == ' ') {
      flush();
    } else {
      word.push_back(ch);
    }
  }
  flush();
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// ---- Topic memory ---------------------------------------------------------------------------

void SetTopic(TopicState& topics, std::string_view word) {
  // Naming the current topic again must not touch previousTopic, or both would hold the same word.
  // The turn count restarts either way, which matters to the door replies: they compare it with 3
  // when deciding whether a knock can count as a signal.
  if (word != topics.topic) {
    topics.previousTopic = topics.topic;
    topics.topic = std::string(word);
  }
  topics.turnCount = 0;
}

namespace {

struct NodeTopic {
  const char* key;
  const char* topic;  // nullptr: the topic stays
  int32_t phoneMode;  // −1: unchanged
};

// Exact node keys whose entry changes the topic or the telephone call.
constexpr std::array<NodeTopic, 28> cNodeTopics = {{
    {"voice.dial", "telephone", 1},      {"voice.redial", "telephone", 1},
    {"pn.accept", "telephone", 1},       {"voice.pickup", nullptr, 2},
    {"voice.hangup", nullptr, 3},        {"voice.receiver", nullptr, 3},
    {"sugar.scare", "sugar", -1},        {"sugar.open", "sugar", -1},
    {"trace.calendar", "lock", -1},      {"trace.departure", "lock", -1},
    {"trace.timeAgain", "lock", -1},     {"trace.keys", "spare", -1},
    {"trace.keysAgain", "spare", -1},    {"trace.coat", "hole", -1},
    {"trace.coatAgain", "hole", -1},     {"truth.admit", "bank", -1},
    {"truth.again", "bank", -1},         {"truth.bank", "bank", -1},
    {"truth.urge", "call", -1},          {"truth.urge2", "call", -1},
    {"truth.offer", "call", -1},         {"trace.dinner", "dinner", -1},
    {"trace.ledger", "ledger", -1},      {"trace.tape", "tape", -1},
    {"trace.message", "loan", -1},       {"trace.envelope", "loan", -1},
    {"trace.knock", "ring", -1},         {"trace.inside", "ring", -1},
}};

}  // namespace

void SetTopicFromNode(TopicState& topics, std::string_view key) {
  if (StartsWith(key, "g.wife")) {
    SetTopic(topics, "where");
    return;
  }
  for (const NodeTopic& row : cNodeTopics) {
    if (key != row.key) continue;
    // The two columns act independently: "voice.pickup" sets mode 2 but leaves the topic and its
    // turn count alone. Modes 1 and 2 also keep the door replies from taking a clause as a
    // provocation.
    if (row.phoneMode >= 0) topics.phoneMode = row.phoneMode;
    if (row.topic) SetTopic(topics, row.topic);
    return;
  }
}
