// The conversation tick: takes queued entries when their time has come, shows and logs lines,
// raises the one-shot events, reveals the shown line letter by letter with its voice blips,
// watches the player's silence, edits the input line and submits it.
#include "story/story.h"
#include "story/story_internal.h"

#include <cctype>

namespace {

// Seconds from one letter to the next, about 0.036. LineDisplayTime and RevealedCharacters both
// step by it plus CharacterPause, so a change here moves the reveal and the display time together.
constexpr float cLetterTime = 1.0f / 28.0f;
constexpr size_t cEditLineMax = 60;
// The visitor counts as finished speaking this long before the line's display time is over.
constexpr float cAwaitLead = 0.9f;

bool Crossed(float before, float after, float mark) { return before < mark && after >= mark; }

// Needs a non-empty queue, which UpdateConversation checks first. The flags are tried in order and
// the first one set decides event and countdown, so ringReply wins over the rest. A spoken line
// with no flag leaves the countdown alone and is paced by its display time.
void TakeNextEntry(ConversationState& c) {
  std::unique_ptr<QueuedLine> entry = std::move(c.lineQueue.front());
  c.lineQueue.pop_front();
  if (entry->text == "[Metal touches the flap]") c.tapEvent = true;
  if (entry->ringReply) {
    c.phoneEvent = 2;
    c.countdown = entry->time;
  } else if (entry->counterKnock) {
    c.counterKnockEvent = true;
    c.countdown = entry->time;
  } else if (entry->tap) {
    c.tapEvent = true;
    c.countdown = entry->time;
  } else if (entry->doorKnock) {
    c.doorKnockEvent = true;
    // A negative time asks for the default knock pause of 0.55 seconds.
    c.countdown = entry->time < 0 ? 0.55f : entry->time;
  } else if (entry->takesItem) {
    c.itemTakenEvent = true;
    c.countdown = 1.9f;
  } else if (entry->text.empty()) {
    c.countdown = entry->time;
  }
  // An entry without text only raises its event or pause. The previous line stays current and its
  // timer runs on.
  if (entry->text.empty()) return;
  c.currentLine = entry->text;
  // The first door line after a run of telephone lines means the call is over.
  if (c.receiverLine && !entry->receiver && c.phoneEvent == 0) c.phoneEvent = 5;
  // Updated only after the check above, which needs the value of the previous line to notice the
  // change of speaker. That check also leaves a phone event raised earlier in this call alone.
  c.receiverLine = entry->receiver != 0;
  c.voiceLevel = entry->voice;
  c.lineTimer = 0;
  c.revealedCount = 0;
  AppendConversationLog(c.receiverLine ? "Hall" : "Gordon", c.currentLine);
}

// Counts a blip for letters and digits at even positions only. When "Hello" goes from 0 to 3
// revealed characters, positions 0 and 2 count, giving two blips. Parity follows the position in
// the line, so the total does not depend on how many characters one tick reveals. Bracketed stage
// directions advance silently.
void CountVoiceBlips(ConversationState& c) {
  const size_t r = RevealedCharacters(c.currentLine, c.lineTimer);
  if (r < c.revealedCount) c.revealedCount = 0;
  if (r <= c.revealedCount) return;
  if (c.currentLine.empty() || c.currentLine[0] != '[') {
    for (size_t i = c.revealedCount; i < r; ++i) {
      // The cast matters because isalnum is undefined for negative char values other than EOF.
      if (i % 2 == 0 && std::isalnum(static_cast<unsigned char>(c.currentLine[i]))) ++c.blipCount;
    }
  }
  c.revealedCount = r;
}

// The input line is emptied and the silence restarted before HandleTypedLine runs, so the reply
// starts from a clean input state. An empty submission is still handled but leaves no log entry.
void SubmitEditLine(ConversationState& c) {
  std::string text = std::move(c.editLine);
  c.editLine.clear();
  c.silenceTimer = 0;
  if (!text.empty()) AppendConversationLog("You", text);
  HandleTypedLine(text);
}

void ApplyTypedBytes(ConversationState& c, std::string_view typed) {
  const int32_t pages = static_cast<int32_t>(c.log.pageStarts.size()) - 1;
  for (char ch : typed) {
    const unsigned char b = static_cast<unsigned char>(ch);
    if (b == 1 || b == 2) {
      c.historyPage += b == 1 ? 1 : -1;
      // The upper clamp must come before the lower one: with no page starts, pages is -1, and the
      // second clamp brings the result back to 0, the live view.
      if (c.historyPage > pages) c.historyPage = pages;
      if (c.historyPage < 0) c.historyPage = 0;
      c.silenceTimer = 0;
      continue;
    }
    if (c.historyPage != 0) {
      // Typing on a history page first returns to the live view; Enter there only does that.
      c.historyPage = 0;
      if (b == 10 || b == 13) return;
    } else if (b == 10 || b == 13) {
      SubmitEditLine(c);
      // Bytes that follow Enter in the same batch are dropped, so one call submits at most one
      // line.
      return;
    }
    if (b == 8) {
      if (!c.editLine.empty()) c.editLine.pop_back();
    } else if (b > 31 && c.editLine.size() < cEditLineMax) {
      c.editLine.push_back(ch);
    }
  }
}

}  // namespace

// Adds a reading margin to the reveal time. Ten characters without pauses give 1.1 + 0.3 + 10/28,
// about 1.76 seconds. An empty line still holds for 0.55 seconds.
float LineDisplayTime() {
  const std::string& line = GetConversationState().currentLine;
  if (line.empty()) return 0.55f;
  float t = 1.1f + 0.03f * static_cast<float>(line.size());
  for (char ch : line) t += cLetterTime + CharacterPause(ch);
  return t;
}

// A character appears once its own letter time has passed, and its pause delays only the next one.
// Without pauses, t = 0.08 shows two characters, since the third needs about 0.107.
size_t RevealedCharacters(std::string_view line, float t) {
  float start = 0;
  size_t r = 0;
  for (char ch : line) {
    if (t < start + cLetterTime) break;
    ++r;
    start += cLetterTime + CharacterPause(ch);
  }
  return r;
}

// Returns an unprompted line for a long silence, or an empty string. It speaks only on a topic's
// turn 0, before admission, at most twice in total and once per topic. Success changes the topic
// state, so call it only when the line will be spoken.
std::string FixedLineForTopic(TopicState& topics) {
  if (topics.turnCount != 0 || topics.fixedLineCount >= 2 || GetFactInt("admitted", 0) != 0 ||
      topics.usedKeys.count("pause." + topics.topic) != 0) {
    return {};
  }
  const std::string& topic = topics.topic;
  const std::string& sub = topics.subTopic;
  std::string line;
  if (topic == "memory" && sub == "habit") {
    line = "It's all right. You can say yes.";
  } else if (topic == "visitor" && sub == "callback") {
    line = "I can put it on speaker. You can stay behind the door.";
  } else if (topic == "company" && sub == "broadcast") {
    line = "I wrote it down this time.";
  } else if (topic == "company" && sub == "radio") {
    line = "You can hear it better with your cheek against the plaster.";
  } else if (topic == "company" && sub == "listen") {
    line = "I can leave it if you like.";
  } else if (!sub.empty()) {
    // A pending subtopic without a line of its own keeps him quiet, so the branches below run only
    // when nothing is pending.
    return {};
  } else if (topic == "witness" && GetFactInt("claim.denied", 0) == 0) {
    line = "Were you at your window that night?";
    topics.subTopic = "window";
    topics.visitorCue = 3;
  } else if (topic == "lock") {
    line = "I could hear them knocking against the wood.";
  } else if (topic == "spare") {
    line = "You can feel the spare through the lining.";
  } else if (topic == "hole") {
    line = "I still bend down to look sometimes.";
  } else if (topic == "where" && GetFactInt("mask", 100) < 75) {
    line = "You keep looking past me.";
  } else {
    return {};
  }
  ++topics.fixedLineCount;
  topics.usedKeys["pause." + topic] = 1;
  return line;
}

void UpdateConversation(float dt, std::string_view typed) {
  ConversationState& c = ConversationStateInternal();
  if (!c.active) return;
  TopicState& topics = c.topicState;

  c.clock += dt;
  c.lineTimer += dt;
  c.countdown -= dt;

  // Both the old line's display time and any pause must be over. One entry at most is taken per
  // tick.
  if (c.lineTimer >= LineDisplayTime() && c.countdown <= 0 && !c.lineQueue.empty()) {
    TakeNextEntry(c);
  }
  CountVoiceBlips(c);

  // The player's turn has not come while entries or a pause remain, so bytes typed in such a tick
  // go unused.
  if (!c.lineQueue.empty() || c.countdown > 0) return;

  // Measured again because the current line may just have been replaced. A line lasting 1.76
  // seconds opens the input at about 0.86.
  const float display = LineDisplayTime();
  const bool awaiting = c.lineTimer >= display - cAwaitLead && c.waiting && c.endTimer < 0;
  if (!awaiting) {
    // A non-negative endTimer marks a closing conversation. It starts counting once the last line
    // has had its full display time, and the conversation ends after more than one further second.
    if (c.endTimer >= 0 && c.lineTimer >= display) {
      c.endTimer += dt;
      if (c.endTimer > 1.0f) {
        c.active = false;
        c.endTimer = -1;
      }
    }
    return;
  }

  const float before = c.silenceTimer;
  if (c.editLine.empty() && typed.empty()) {
    c.silenceTimer += dt;
  } else {
    c.silenceTimer = 0;
  }
  if (c.historyPage != 0) c.silenceTimer = 0;
  const float silence = c.silenceTimer;

  // Silence of 2.4 seconds raises the slot event and 5.2 seconds completes the test. Returning
  // early loses no input, because typing in this tick would have set the silence to 0.
  if (topics.subTopic == "quietTest" && GetFactInt("admitted", 0) == 0) {
    if (Crossed(before, silence, 2.4f)) c.slotEvent = 3;
    if (silence >= 5.2f) {
      topics.subTopic.clear();
      c.silenceTimer = 0;
      if (!topics.belowSlot) topics.leaningIn = false;
      RunTalkNode("voice.keptQuiet");
      return;
    }
  } else if (topics.subTopic == "hearBreath" && silence >= 5.0f) {
    // Five quiet seconds lead into the test above, with the timer restarted so that its marks
    // count from zero.
    topics.subTopic = "quietTest";
    topics.breathHeard = true;
    c.silenceTimer = 0;
    RunTalkNode("voice.breathTest");
    return;
  }

  // Happens once, after nine seconds without an answer to the sugar question. The lean then runs
  // on its own timer in the next block.
  if (silence >= 9.0f && !topics.sugarLeanDone && !topics.keptDistance &&
      topics.subTopic.empty() && c.ask.empty() && NodeName(c.waitingNode) == "sugar.ask" &&
      topics.topic == "sugar" && topics.phoneMode == 0 && GetFactInt("admitted", 0) == 0 &&
      GetFactInt("door.silence", 0) == 0) {
    topics.leaningIn = true;
    topics.sugarLeanDone = true;
    topics.leanTimer = 0;
    c.slotEvent = 1;
    SetFactInt("door.silence", 1);
  }

  // Typing or reading history holds the lean timer without resetting it. The breath is heard at 3
  // seconds and the lean ends at 6.
  if (topics.leaningIn && !topics.belowSlot && c.silenceTimer > 0 && c.historyPage == 0 &&
      topics.subTopic.empty()) {
    const float leanBefore = topics.leanTimer;
    topics.leanTimer += dt;
    if (Crossed(leanBefore, topics.leanTimer, 3.0f)) {
      c.slotEvent = 2;
      topics.breathHeard = true;
    }
    if (topics.leanTimer >= 6.0f) topics.leaningIn = false;
  }

  if (Crossed(before, c.silenceTimer, 12.0f) && c.ask.empty()) {
    std::string line = FixedLineForTopic(topics);
    if (!line.empty()) {
      SpeakNode(line);
      // The voice is set on the last queued entry, so the queue is checked first in case SpeakNode
      // added nothing.
      if (!c.lineQueue.empty()) c.lineQueue.back()->voice = topics.topic == "memory" ? 0.7f : -0.8f;
      c.silenceTimer = 0;
    }
  }

  ApplyTypedBytes(c, typed);

  // The waiting flag is tested again because a submitted line may have changed it. Thirty quiet
  // seconds count as an empty answer, handed over directly.
  if (c.waiting && c.silenceTimer > 30.0f && c.editLine.empty()) {
    c.silenceTimer = 0;
    HandleTypedLine("");
  }
}
