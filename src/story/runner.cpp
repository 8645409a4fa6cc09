// The node runner: plays one node of the talk script into the line queue. It fires the effects
// bound to particular node keys, records the node's topic, and executes the steps until the
// visitor waits, a jump hands over to another node, the visit ends or the steps run out.
#include "story/story.h"
#include "story/story_internal.h"

#include "platform/log.h"
#include "platform/platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Shared by nested runs, so the depth limit in RunTalkNode covers the whole chain of jumps and not
// just one node.
struct RunnerState {
  int32_t depth = 0;  // RunTalkNode calls currently nested
};

RunnerState gRunner;

// Nodes of the telephone exchange: entering any other node hangs up a call in progress.
constexpr std::array<std::string_view, 6> cPhoneExchangeKeys = {
    "gift.more", "voice.pickup", "voice.hangup", "voice.receiver", "voice.numberSource",
    "voice.alreadyCalling"};

// Entering one of these nodes clears leaningIn before its first step runs.
constexpr std::array<std::string_view, 7> cStepBackKeys = {
    "voice.closer", "voice.away", "voice.eyes", "voice.distance", "voice.distanceAgain",
    "voice.blink", "truth.admit"};

template <size_t N>
bool IsOneOf(std::string_view key, const std::array<std::string_view, N>& list) {
  for (std::string_view k : list) {
    if (k == key) return true;
  }
  return false;
}

// Runs once per node entry, before the topic is set and before any step. The tests are
// independent, so one key may set several fields. A `ret` into a calling node does not pass
// through here, so that node's effects are not fired a second time.
void FireNodeHooks(ConversationState& c, std::string_view key) {
  TopicState& t = c.topicState;
  if (key == "pn.accept") c.phoneEvent = 3;
  if (key == "voice.dial" || key == "voice.redial") {
    c.phoneEvent = 3;
    t.leaningIn = false;
  }
  if (key == "voice.missed" || key == "voice.sitDown") c.phoneEvent = 1;
  if (key == "voice.pickup") c.phoneEvent = 4;
  if (key == "voice.hangup") c.phoneEvent = 5;
  if (key == "landing.spare" || key == "door.repeat") {
    t.visitorCue = 5;
    t.keptDistance = true;
  }
  if (key == "voice.underSlot" || key == "voice.underSlotAgain") c.slotEvent = 1;
  if (key == "voice.breathTest") c.slotEvent = 2;
  if (IsOneOf(key, cStepBackKeys)) t.leaningIn = false;
  if (key == "offer.black") c.offerReaction = 1;
  if (key == "offer.reflection") c.offerReaction = 2;
  if (key == "offer.pocket") c.offerReaction = 3;
  if (key == "offer.reverse") {
    c.offerReaction = 4;
    // Turning a photo frame round shows the print on its back: the player has found that clue.
    const StoryHooks& hooks = GetStoryHooks();
    // Either hook may be unset, so each is tested before its call.
    if (hooks.clueKind) {
      const std::string mesh = GetFact("offer.mesh");
      const int32_t clue = hooks.clueKind(mesh.c_str());
      if ((clue == 5 || clue == 6) && hooks.markClueFound) hooks.markClueFound(clue);
    }
  }
  if (key == "offer.matches") c.offerReaction = 5;
}

// The queue holds pointers, so the returned reference stays good when later pushes make the queue
// grow.
QueuedLine& Queue(ConversationState& c) {
  c.lineQueue.push_back(std::make_unique<QueuedLine>());
  return *c.lineQueue.back();
}

// Picks the sound from the node name and from whether this step loop has banged before. In
// "voice.counter2", say, the first bang step gives taps and the next one counter knocks;
// "voice.counter0" gives counter knocks from the start.
void QueueBang(ConversationState& c, const TalkStep& step, bool& bangedBefore) {
  const std::string_view name = NodeName(c.runningNode);
  int32_t n = step.count;
  if (n > cBangCountMax) {
    // The loader reports such a script; a visit played from it anyway gets a sane door.
    LogLinef("talk: bang of %d in node \"%s\" capped at %d", n, std::string(name).c_str(), cBangCountMax);
    n = cBangCountMax;
  }
  // These nodes answer with a single ring entry whatever the count. Returning here leaves
  // bangedBefore and the "bangs" fact untouched.
  if (name == "voice.bandAnswer" || name == "door.repeat") {
    QueuedLine& ring = Queue(c);
    ring.ringReply = 1;
    ring.time = 0.78f;
    return;
  }
  enum class Sound { Counter, Tap, Door } sound = Sound::Door;
  if (StartsWith(name, "voice.counter")) {
    sound = (bangedBefore || name == "voice.counter0") ? Sound::Counter : Sound::Tap;
  } else if (StartsWith(name, "voice.tap") || name == "voice.bandTest") {
    sound = Sound::Tap;
  }
  for (int32_t i = 0; i < n; ++i) {
    QueuedLine& e = Queue(c);
    switch (sound) {
      case Sound::Counter:
        e.counterKnock = 1;
        // The last knock gets the longer time: three knocks take 0.32, 0.32 and 0.62.
        e.time = i == n - 1 ? 0.62f : 0.32f;
        break;
      case Sound::Tap:
        e.tap = 1;
        // Here the short time follows the first tap only: three taps take 0.32, 0.58 and 0.58, and
        // a lone tap takes 0.58.
        e.time = (n < 2 || i > 0) ? 0.58f : 0.32f;
        break;
      case Sound::Door:
        e.doorKnock = 1;
        e.time = -1;
        break;
    }
  }
  bangedBefore = true;
  // Only door knocks add to the fact, and with the capped count.
  if (sound == Sound::Door) AddFact("bangs", n);
}

void SayAgainLine(const TalkNode* node) {
  if (node && !node->again.empty()) SpeakNode(PickUnusedLine(node->again));
}

void ReturnToWaiting(ConversationState& c, bool sayAgain) {
  if (!c.waitingNode) {
    FinishVisit("done");
    return;
  }
  // Spoken before runningNode changes, because SpeakNode takes the voice from the running node:
  // the repeated line keeps the voice of the node being left.
  if (sayAgain) SayAgainLine(c.waitingNode);
  c.runningNode = c.waitingNode;
  // The detour may have changed the question with an `ask` step, so the one saved at the wait is
  // put back.
  c.ask = c.savedAsk;
  c.waiting = true;
}

// The step loop of one RunTalkNode call. Reads the running node and step index from the state
// each time round, because `ret` continues in the node of the popped frame.
void RunSteps(ConversationState& c) {
  // Both locals belong to this call. A jump starts a nested loop with fresh ones, while steps
  // reached through `ret` go on using these.
  int32_t executed = 0;
  bool bangedBefore = false;
  while (true) {
    if (executed >= cMaxNodeSteps) {
      // Without an end the visit would stay active but never wait: nobody could answer it.
      LogLinef("talk: node \"%s\" ran %d steps without waiting; the visit ends",
               std::string(NodeName(c.runningNode)).c_str(), cMaxNodeSteps);
      FinishVisit("done");
      return;
    }
    if (!c.runningNode) return;
    // Running off the end finishes the visit even when callers are on the stack; a called node
    // needs its own `ret` to get back.
    if (c.stepIndex >= c.runningNode->steps.size()) {
      FinishVisit("done");
      return;
    }
    const TalkStep& step = c.runningNode->steps[c.stepIndex];
    // Advanced before the step runs, so `call` saves the index of the step after it, and SpeakNode
    // sees 1 during a node's first step.
    ++c.stepIndex;
    switch (step.kind) {
      case StepKind::Say:
        SpeakNode(PickUnusedLine(step.args.empty() ? std::vector<std::string>{""} : step.args));
        break;
      case StepKind::Bang:
        QueueBang(c, step, bangedBefore);
        break;
      case StepKind::Pause: {
        QueuedLine& e = Queue(c);
        // NaN, infinite or endless pauses would hold the visit for good.
        e.time = std::isfinite(step.value) ? std::clamp(step.value, 0.0f, cPauseSecondsMax) : 0.0f;
        break;
      }
      case StepKind::Take: {
        QueuedLine& e = Queue(c);
        e.takesItem = 1;
        e.time = -1;
        // The fact's name is built from c.want, so this must come before the clear below.
        SetFact("gave." + c.want, GetFact("night"));
        AddFact("given", 1);
        c.want.clear();
        SetFact("want", "");
        break;
      }
      case StepKind::Want:
        c.want = step.text;
        SetFact("want", step.text);
        break;
      case StepKind::Set:
        SetFact(step.text, ExpandTemplate(step.text2));
        break;
      case StepKind::Add:
        AddFact(step.text, AtoiSaturated(step.text2));
        break;
      case StepKind::Ask:
        c.ask = step.text;
        break;
      case StepKind::Input:
        c.waitingNode = c.runningNode;
        // ReturnToWaiting restores this pair of node and question after a detour.
        c.savedAsk = c.ask;
        c.waiting = true;
        c.linesSinceWait = 0;
        return;
      case StepKind::Goto:
        RunTalkNode(step.text);
        // The nested run has moved runningNode and stepIndex, so looping on here would execute
        // steps of wherever it stopped. The other jumping steps return for the same reason.
        return;
      case StepKind::If:
        if (EvalCondition(step.text)) {
          RunTalkNode(step.text2);
          return;
        }
        break;
      case StepKind::Pick: {
        // With no eligible target the step does nothing and the node carries on.
        const std::string pick = PickEligibleTarget(step.args);
        if (!pick.empty()) {
          RunTalkNode(pick);
          return;
        }
        break;
      }
      case StepKind::End:
        FinishVisit(step.text.empty() ? std::string_view("done") : std::string_view(step.text));
        return;
      case StepKind::Back: {
        const std::string_view name = NodeName(c.runningNode);
        // Nodes of these families go back to the wait without repeating the waiting node's line.
        const bool quiet = StartsWith(name, "g.wife") || StartsWith(name, "voice.") ||
                           StartsWith(name, "trace.") || StartsWith(name, "case.");
        ReturnToWaiting(c, !quiet);
        return;
      }
      case StepKind::Remember:
        // The first value stays; a fact holding an empty string counts as unset and is filled.
        if (GetFact(step.text).empty()) SetFact(step.text, ExpandTemplate(step.text2));
        break;
      case StepKind::Call: {
        const std::string pick = PickEligibleTarget(step.args);
        // After a detour the greeting is skipped once: the flag is cleared and the caller
        // continues with its next step.
        if (pick == "open.greet" && c.afterDetour) {
          c.afterDetour = false;
          break;
        }
        if (pick.empty()) break;
        // Pushed before the jump, since the called node may reach its `ret` inside RunTalkNode.
        c.callStack.push_back({c.runningNode, c.stepIndex});
        RunTalkNode(pick);
        return;
      }
      case StepKind::Ret:
        if (c.callStack.empty()) {
          FinishVisit("done");
          return;
        }
        // The caller resumes in this same loop, still nested, so calls that have returned keep
        // counting towards the depth limit. A node making two calls in a row reaches depth 3, not
        // 2.
        c.runningNode = c.callStack.back().node;
        c.stepIndex = c.callStack.back().stepIndex;
        c.callStack.pop_back();
        break;
      case StepKind::Reply:
        SetFact("said", "0");
        break;
      default:
        break;
    }
    ++executed;
  }
}

void RunNode(ConversationState& c, std::string_view key) {
  // "back" is handled as a keyword ahead of the lookup, so it fires no hooks, sets no topic and
  // leaves a telephone call as it is.
  if (key == "back") {
    ReturnToWaiting(c, true);
    return;
  }
  const TalkNode* node = FindTalkNode(key);
  if (!node) {
    LogLinef("talk: missing node \"%s\"; the visit ends", std::string(key).c_str());
    FinishVisit("done");
    return;
  }
  TopicState& topics = c.topicState;
  // Must precede FireNodeHooks, whose own phoneEvent wins: entering "voice.dial" during a call
  // sets 5 here and then 3.
  if ((topics.phoneMode == 1 || topics.phoneMode == 2) && !IsOneOf(key, cPhoneExchangeKeys)) {
    c.phoneEvent = 5;
    topics.phoneMode = 3;
  }
  FireNodeHooks(c, key);
  SetTopicFromNode(topics, key);
  c.runningNode = node;
  c.stepIndex = 0;
  RunSteps(c);
}

}  // namespace

void RunTalkNode(std::string_view key) {
  ConversationState& c = ConversationStateInternal();
  if (gRunner.depth >= cMaxNodeDepth) {
    // Jumps that lead in a circle without waiting or ending would nest without bound.
    LogLinef("talk: jumps nested deeper than %d at node \"%s\"; the visit ends", cMaxNodeDepth,
             std::string(key).c_str());
    FinishVisit("done");
    return;
  }
  ++gRunner.depth;
  RunNode(c, key);
  --gRunner.depth;
}

// The running node's name sets the voice, and later tests override earlier ones: "voice.repair"
// nodes first get 0.78 and then 0.
void SpeakNode(std::string_view line) {
  ConversationState& c = ConversationStateInternal();
  const std::string text = ExpandTemplate(line);
  QueuedLine& e = Queue(c);
  e.text = text;
  e.time = -1;
  const std::string_view name = NodeName(c.runningNode);
  // Only the node's first step qualifies, as the index has already moved past it.
  if (c.stepIndex == 1 && name == "voice.receiver") e.receiver = 1;
  if (StartsWith(name, "voice.") || StartsWith(name, "truth.")) e.voice = 0.78f;
  if (StartsWith(name, "trace.") || StartsWith(name, "g.wife")) e.voice = -0.86f;
  if (StartsWith(name, "voice.repair") || name == "truth.go") e.voice = 0;
  if (plat::GetEnv("TALKECHO")) {
    std::printf("  HE: %s\n", text.c_str());
    std::fflush(stdout);
  }
}

// Names without a node are dropped silently, as are nodes whose `need` fails. An empty result
// tells the caller to go on with its next step.
std::string PickEligibleTarget(const std::vector<std::string>& names) {
  std::vector<std::string> eligible;
  for (const std::string& name : names) {
    const TalkNode* node = FindTalkNode(name);
    if (node && (node->need.empty() || EvalCondition(node->need))) eligible.push_back(name);
  }
  if (eligible.empty()) return {};
  return PickUnusedLine(eligible);
}
