// Typed-line handling and the reply dispatch: which clauses of a line are answered, the fixed
// order of reply stages for one clause with the bookkeeping every clause gets, the script's
// branches as the fallback, and the small shared machinery of the reply rules (padded forms,
// phrase tests, reply keys, the misunderstanding repair, branch triggers).
#include "story/story.h"
#include "story/story_internal.h"

#include <cctype>

namespace {

constexpr std::array<std::string_view, 4> cSplitNodes = {"breach.wait", "sugar.ask", "sugar.ask2",
                                                         "truth.wait"};
constexpr std::array<std::string_view, 5> cRepairTopics = {"lock", "hole", "spare", "where",
                                                           "memory"};
constexpr size_t cLastClauseChars = 40;

template <size_t N>
bool IsOneOf(std::string_view word, const std::array<std::string_view, N>& list) {
  for (std::string_view w : list) {
    if (w == word) return true;
  }
  return false;
}

bool Has(const MatchResult& match, std::string_view intent) {
  return HasIntent(match, FindIntent(intent));
}

bool BranchHolds(const TalkBranch& branch) {
  return branch.condition.empty() || EvalCondition(branch.condition);
}

bool HasIntentIndex(const TalkBranch& branch, int32_t intent) {
  for (int32_t i : branch.intents) {
    if (i == intent) return true;
  }
  return false;
}

// Runs the first branch that has a literal trigger accepted by `accept` that fires, and whose
// condition holds. True when one ran.
template <typename Accept>
bool RunWordBranch(const std::vector<TalkBranch>& branches, const MatchResult& match, bool caught,
                   Accept&& accept) {
  for (const TalkBranch& branch : branches) {
    bool fires = false;
    for (const std::string& word : branch.words) {
      if (accept(word) && TriggerMatches(word, match, caught)) {
        fires = true;
        break;
      }
    }
    if (fires && BranchHolds(branch)) {
      RunTalkNode(branch.target);
      return true;
    }
  }
  return false;
}

bool RunIntentBranch(const std::vector<TalkBranch>& branches, int32_t intent) {
  if (intent < 0) return false;
  for (const TalkBranch& branch : branches) {
    if (HasIntentIndex(branch, intent) && BranchHolds(branch)) {
      RunTalkNode(branch.target);
      return true;
    }
  }
  return false;
}

void DoBookkeeping(ConversationState& c, std::string_view clause, const MatchResult& match,
                   std::string_view askTaken, bool nameAnswered, bool& caught) {
  caught = RecordPersonalDetails(match, nameAnswered);
  if (!askTaken.empty() && !nameAnswered) caught = RecordAskAnswer(match, askTaken) || caught;
  if (!match.echoText.empty()) {
    SetFact("p.echo2", GetFact("p.echo"));
    SetFact("p.echo", match.echoText);
  }
  SetFact("p.last", clause.substr(0, cLastClauseChars));
  for (int32_t intent : match.intents) AddFact("n." + IntentName(intent), 1);
  if (match.silence) AddFact("n.silence", 1);
  if (match.shouting) AddFact("n.shout", 1);
  c.waiting = false;
}

void RunBranchFallback(ConversationState& c, const MatchResult& match, bool caught) {
  const std::vector<TalkBranch> local =
      c.waitingNode ? c.waitingNode->branches : std::vector<TalkBranch>{};
  const std::vector<TalkBranch> global = GetGlobalBranches();

  if (RunWordBranch(local, match, caught, [](const std::string& w) {
        return w != "*" && w != "any" && w != "stall" && w != "unknown" && w != "question";
      })) {
    return;
  }
  if (Has(match, "sugar") && c.conversation && !match.question && c.conversation->name == "sugar") {
    for (std::string_view intent : {"no", "give", "yes"}) {
      const int32_t index = FindIntent(intent);
      if (HasIntent(match, index) && RunIntentBranch(local, index)) return;
    }
  }
  for (int32_t intent : match.intents) {
    if (RunIntentBranch(local, intent)) return;
  }
  for (int32_t intent : match.intents) {
    if (RunIntentBranch(global, intent)) return;
  }
  const std::string_view waitingName = NodeName(c.waitingNode);
  if (!caught && !match.mash && !match.silence && match.details.empty() && match.intents.empty() &&
      (waitingName == "sugar.ask" || waitingName == "truth.wait")) {
    RunTalkNode(ChooseRepairReply(c.topicState));
    return;
  }
  if (RunWordBranch(global, match, caught,
                    [](const std::string& w) { return w != "*" && w != "any"; })) {
    return;
  }
  if (RunWordBranch(local, match, caught, [](const std::string&) { return true; })) return;
  for (const TalkBranch& branch : global) {
    bool any = false;
    for (const std::string& w : branch.words) any = any || w == "*" || w == "any";
    if (any && BranchHolds(branch)) {
      RunTalkNode(branch.target);
      return;
    }
  }
  RunTalkNode("wrap");
}

}  // namespace

void HandleTypedLine(std::string_view line) {
  ConversationState& c = ConversationStateInternal();
  ++c.linesSinceWait;
  if (line.empty() || !c.waitingNode) {
    ChooseReply(line);
    return;
  }
  const MatchResult whole = MatchIntents(line, "");
  if (Has(whole, "crisis") || whole.mash) {
    ChooseReply(line);
    return;
  }
  const bool allowed = IsOneOf(NodeName(c.waitingNode), cSplitNodes) && c.provocation == 0 &&
                       c.topicState.subTopic.empty() && c.ask.empty();
  std::vector<std::string> clauses = SplitClauses(line, allowed);
  if (clauses.empty()) clauses.emplace_back(line);
  const TalkNode* first = c.waitingNode;
  ChooseReply(clauses.front());
  const int32_t phone = c.topicState.phoneMode;
  if (clauses.size() >= 2 && c.waiting && c.endTimer < 0 && c.waitingNode == first &&
      c.provocation == 0 && c.topicState.subTopic.empty() && c.ask.empty() && phone != 1 &&
      phone != 2) {
    c.lineQueue.push_back(std::make_unique<QueuedLine>());
    c.lineQueue.back()->time = 0.55f;
    ChooseReply(clauses.back());
  }
}

void ChooseReply(std::string_view clause) {
  ConversationState& c = ConversationStateInternal();
  TopicState& topics = c.topicState;
  const ReplyStages& stages = GetReplyStages();

  const std::string askTaken = c.ask;
  c.ask.clear();
  // A pending silence test is not an answer to the question asked before it.
  MatchResult match = MatchIntents(clause, topics.subTopic.empty() ? askTaken : std::string());

  c.waiting = false;
  const bool crisis = Has(match, "crisis");
  if (crisis) c.provocation = 0;

  if (stages.door && stages.door(topics, clause, match, crisis)) return;

  const std::string nameKey = crisis ? std::string() : ChooseNameReply(topics, clause, match, askTaken);

  bool caught = false;
  DoBookkeeping(c, clause, match, askTaken, !nameKey.empty(), caught);

  if (crisis) {
    RunTalkNode("crisis");
    return;
  }
  if (!nameKey.empty()) {
    RunTalkNode(nameKey);
    return;
  }

  const std::string_view waitingName = NodeName(c.waitingNode);
  if (stages.scene &&
      (StartsWith(waitingName, "landing.") || StartsWith(waitingName, "offer.") ||
       waitingName == "door.offer") &&
      stages.scene(topics, clause, match, caught)) {
    return;
  }

  ReplyChoice choice{std::string(clause), std::string()};
  if (stages.topic) choice = stages.topic(topics, clause, match, caught);
  if (topics.leaningIn && !topics.belowSlot && !(topics.topic == "below" && !choice.node.empty())) {
    topics.leaningIn = false;
  }
  if (!choice.node.empty()) {
    RunTalkNode(choice.node);
    return;
  }

  if (stages.caseReply) {
    const std::string key = stages.caseReply(topics, choice.text);
    if (!key.empty()) {
      RunTalkNode(key);
      return;
    }
  }

  RunBranchFallback(c, match, caught);
}

PaddedInput BuildPaddedInput(std::string_view clause, const MatchResult& match) {
  PaddedInput padded;
  padded.raw = " ";
  for (char ch : clause) {
    const unsigned char b = static_cast<unsigned char>(ch);
    if (b >= 'A' && b <= 'Z') {
      padded.raw.push_back(static_cast<char>(b - 'A' + 'a'));
    } else if ((b >= 'a' && b <= 'z') || (b >= '0' && b <= '9')) {
      padded.raw.push_back(ch);
    } else if (padded.raw.back() != ' ') {
      padded.raw.push_back(' ');
    }
  }
  if (padded.raw.back() != ' ') padded.raw.push_back(' ');
  padded.norm = " " + match.normalisedText + " ";
  return padded;
}

bool ContainsAnyPhrase(const PaddedInput& padded, std::span<const std::string_view> phrases,
                       bool alsoNormalised) {
  std::string needle;
  for (std::string_view p : phrases) {
    needle.assign(" ");
    needle.append(p);
    needle.push_back(' ');
    if (padded.raw.find(needle) != std::string::npos) return true;
    if (alsoNormalised && padded.norm.find(needle) != std::string::npos) return true;
  }
  return false;
}

bool EqualsAnyPhrase(const PaddedInput& padded, std::span<const std::string_view> phrases) {
  for (std::string_view p : phrases) {
    if (padded.raw.size() == p.size() + 2 && padded.raw.compare(1, p.size(), p) == 0) return true;
  }
  return false;
}

bool ContainsPhrase(std::string_view text, std::string_view literal) {
  return text.find(literal) != std::string_view::npos;
}

bool ContainsAnyOf(std::string_view text, std::span<const std::string_view> literals) {
  for (std::string_view l : literals) {
    if (ContainsPhrase(text, l)) return true;
  }
  return false;
}

void TopicReplyKey(TopicState& topics, ReplyChoice& out, std::string_view key,
                   std::string_view topic) {
  if (!topic.empty()) SetTopic(topics, topic);
  int32_t& uses = topics.usedKeys[std::string(key)];
  const int32_t before = uses;
  uses = before + 1;
  std::string node = "voice." + std::string(key);
  if (before > 0 && FindTalkNode(node + "Again")) node += "Again";
  out.text.clear();
  out.node = std::move(node);
}

std::string ChooseRepairReply(TopicState& topics) {
  std::string k = "clarify";
  if (topics.turnCount <= 3 && IsOneOf(topics.topic, cRepairTopics)) k = topics.topic;
  if (GetFactInt("admitted", 0) != 0) k = GetFactInt("pushed", 0) >= 2 ? "stay" : "call";
  int32_t& uses = topics.usedKeys["repair." + k];
  const int32_t before = uses;
  uses = before + 1;
  if (before >= 2) k = "clarify";
  std::string key = "voice.repair." + k;
  if (before % 2 == 1) key += "Again";
  return key;
}

void RunBreachTopic(std::string_view word) {
  SetTopic(ConversationStateInternal().topicState, word);
  RunTalkNode("breach." + std::string(word));
}

bool TriggerMatches(std::string_view word, const MatchResult& match, bool caught) {
  if (word == "*" || word == "any") return true;
  if (word == "mash") return match.mash;
  if (word == "caught") return caught;
  if (word == "silence") return match.silence;
  if (word == "question") return match.question;
  if (word == "fact") return !match.details.empty();
  if (StartsWith(word, "fact.")) {
    const std::string_view kind = word.substr(5);
    for (const MatchDetail& d : match.details) {
      if (d.kind == kind) return true;
    }
    return false;
  }
  if (word == "stall") return GetConversationState().linesSinceWait >= 4;
  if (word == "unknown") return match.intents.empty() && match.details.empty();
  return false;
}
