// Cost of answering one clause: ChooseReply on the shipped talk data with every reply family
// installed, understanding (MatchIntents) included, over clauses that reach each door, scene and
// topic rule family or fall through to the script's branches. The conversation is put back into
// the clause's scene before each answer, outside the timing.
//
// BM_ChooseReply reports the mean per clause over the set; BM_ChooseReplyPerClause times every
// clause on its own and reports the median and the worst clause in "median_us" and "worst_us".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "story/story.h"

namespace {

// One clause and the scene it is typed into.
struct Scene {
  const char* conversation;  // conversation name
  const char* waiting;       // the node the visitor waits at
  int32_t provocation;
  const char* topic;
  const char* facts;         // "key=value" pairs separated by spaces
  const char* clause;
};

// Every rule family's clauses; the later families add theirs in their own block.
const Scene cScenes[] = {
    // ---- Door: the chain, the night after a break-in, provocations -------------------------------
    {"third", "chain.wait", 0, "", "", "go away"},
    {"third", "chain.wait", 0, "", "", "who is ruth"},
    {"third", "chain.wait", 0, "", "", "is your hand hurt"},
    {"third", "breach.wait", 0, "return", "survived=2", "come get me"},
    {"third", "breach.wait", 0, "return", "survived=2", "why would you come get me"},
    {"third", "breach.wait", 0, "search", "survived=2", "why would you come get me"},
    {"third", "breach.wait", 0, "return", "survived=2", "i will call the police"},
    {"third", "breach.wait", 0, "return", "survived=2", "did you do this to ruth too"},
    {"third", "breach.wait", 0, "return", "survived=2", "you broke the chain"},
    {"third", "breach.wait", 0, "return", "survived=2", "what were you doing in my flat"},
    {"third", "breach.wait", 0, "return", "survived=2", "i hid in the wardrobe"},
    {"third", "breach.wait", 0, "return", "survived=2 admitted=1", "tell me about her"},
    {"third", "breach.wait", 0, "chain", "survived=2", "who was the woman before me"},
    {"third", "breach.wait", 0, "return", "survived=2", "i am so sorry"},
    {"third", "breach.wait", 0, "search", "survived=2", "who did you call for"},
    {"third", "breach.wait", 0, "return", "survived=2", "you had done it before"},
    {"third", "breach.wait", 0, "return", "survived=2", "will you promise"},
    {"third", "breach.wait", 0, "return", "survived=2", "what were those marks on the ceiling"},
    {"third", "breach.wait", 0, "return", "survived=2", "how did you get in"},
    {"third", "breach.wait", 0, "fault", "survived=2", "why did you do it"},
    {"third", "breach.wait", 0, "return", "survived=2", "you should fix the screws"},
    {"third", "breach.wait", 0, "body", "survived=2", "tell me more"},
    {"third", "breach.wait", 0, "chain", "survived=2", "go on"},
    {"third", "breach.wait", 0, "return", "survived=2", "i like cheese"},
    {"third", "n3.start", 0, "", "", "come in"},
    {"third", "n3.start", 1, "", "", "yes"},
    {"third", "n3.start", 1, "", "", "no, stay out"},
    {"third", "n3.start", 2, "", "", "what do you mean?"},
    {"third", "n3.start", 0, "", "", "would you come in?"},
    {"third", "n3.start", 0, "", "", "ruth deserved better"},
    {"third", "n3.start", 0, "", "", "no, don't come in"},
    {"third", "n3.start", 0, "band", "case.ringEcho=1", "tap"},
    {"third", "n3.start", 4, "band", "case.ringEcho=1", "yes please"},
    {"third", "n3.start", 0, "band", "case.ringEcho=1", "knock knock"},
    {"third", "n3.start", 4, "band", "case.ringEcho=1", "stay still"},
    {"third", "n3.start", 4, "band", "case.ringEcho=1", "what does it mean"},
    {"third", "n3.start", 0, "band", "case.ringEcho=1", "if i tap what happens?"},
    {"third", "n3.start", 3, "", "", "i was only joking"},
    {"third", "n3.start", 0, "", "", "she had it coming"},
    {"third", "n3.start", 0, "", "", "you are too scared to come in"},
    // ---- Scenes at the door: the landing, offers, the knock-back question -----------------------
    {"second", "offer.action", 0, "", "offer.kind=spoon", "keep it"},
    {"second", "offer.action", 0, "", "offer.kind=photo", "turn it over"},
    {"second", "offer.action", 0, "", "offer.kind=photo", "no, give it back"},
    {"second", "offer.again", 0, "", "offer.kind=remote", "press it"},
    {"second", "offer.action", 0, "", "offer.kind=fire", "count them"},
    {"second", "offer.action", 0, "", "offer.kind=phone", "ring her"},
    {"second", "offer.action", 0, "", "offer.kind=book", "what is it for"},
    {"second", "door.offer", 0, "", "door.replied=2", "it was me"},
    {"second", "door.offer", 0, "", "door.replied=1", "how do you know"},
    {"second", "door.offer", 0, "", "door.replied=1", "ruth did"},
    {"second", "door.offer", 0, "", "door.replied=1", "i didn't knock"},
    {"second", "door.offer", 0, "", "door.replied=1", "go on, do it"},
    {"second", "landing.wait", 0, "", "", "don't call anyone"},
    {"second", "landing.wait", 0, "", "", "turn yourself in"},
    // ---- Topic: follow-ups, the bill, the slot, the china, the ring -----------------------------
    {"first", "n1.start", 0, "", "@sub=steps", "maybe"},
    {"first", "n1.start", 0, "where", "claim.where=sister's", "you're lying"},
    {"first", "n1.start", 0, "fold", "claim.where=sister's", "when?"},
    {"first", "n1.start", 0, "", "", "hide your face"},
    {"first", "n1.start", 0, "below", "@lean @sub=hearBreath", "yes"},
    {"first", "n1.start", 0, "", "tea.reply=1", "who tapped the cup?"},
    {"first", "n1.start", 0, "", "case.ring=1 @sub=ringDemo", "okay"},
    {"first", "n1.start", 0, "", "case.ring=1", "is that her ring?"},
    // ---- Topic: the sugar night, the tea, the keepsakes --------------------------------------------
    {"sugar", "sugar.doorstep", 0, "", "tonight=sugar", "is that her blood?"},
    {"sugar", "sugar.doorstep", 0, "", "tonight=sugar", "are you being followed?"},
    {"sugar", "sugar.doorstep", 0, "cup", "tonight=sugar @sub=spoons", "two please"},
    {"sugar", "sugar.doorstep", 0, "", "tonight=sugar", "are you alone?"},
    {"sugar", "sugar.doorstep", 0, "", "tonight=sugar @sub=sit", "sure"},
    {"second", "n2.start", 0, "", "tea.inspected=1", "the blue mug"},
    {"second", "n2.start", 0, "", "kept.day=2 kept.kind=spoon", "what did you keep?"},
    // ---- Topic: the stone, the prints, the cross-check, the greeting --------------------------------
    {"second", "n2.start", 0, "", "door.stone=1", "what stone is that"},
    {"second", "n2.start", 0, "", "found.print17=2 found.print18=2", "the photos"},
    {"second", "n2.start", 0, "", "claim.prev=2 claim.old=sister's claim.where=hospital",
     "which story is true"},
    {"sugar", "sugar.doorstep", 0, "visitor", "tonight=sugar", "how are you?"},
    {"sugar", "sugar.doorstep", 0, "visitor", "tonight=sugar @sub=callback", "call back"},
    // ---- Topic: the telephone, counted knocks, contact, police, his company -------------------------
    {"first", "n1.start", 0, "", "", "ring my phone"},
    {"first", "n1.start", 0, "telephone", "", "pick up"},
    {"first", "n1.start", 0, "count", "", "knock three times"},
    {"first", "n1.start", 0, "", "claim.where=hospital", "can i speak to her"},
    {"first", "n1.start", 0, "", "", "stop knocking"},
    {"first", "n1.start", 0, "company", "", "i will call the police"},
    {"first", "n1.start", 0, "company", "", "you're scaring me"},
    {"second", "n2.start", 0, "", "radio.answer=yes radio.night=1", "did you hear it again"},
    {"first", "n1.start", 0, "", "@sub=radio", "not sure"},
    {"first", "n1.start", 0, "", "", "are you lonely"},
    // ---- Topic: knock requests, house noises, eyes, window, habit, memory ------------------------
    {"first", "n1.start", 0, "", "", "knock twice if you can hear me"},
    {"first", "n1.start", 0, "", "", "did the lights go out"},
    {"first", "n1.start", 0, "", "", "why were you knocking"},
    {"first", "n1.start", 0, "", "", "blink twice if you understand"},
    {"first", "n1.start", 0, "", "", "are you human"},
    {"first", "n1.start", 0, "", "@sub=window", "i was asleep"},
    {"first", "n1.start", 0, "memory", "@sub=habit", "every day"},
    {"first", "n1.start", 0, "", "", "do you miss her"},
    {"first", "n1.start", 0, "", "", "how did you meet"},
    // ---- Topic: his claim, the leaving questions, the wedding band --------------------------------
    {"first", "n1.start", 0, "", "claim.where=hospital", "how did she get there"},
    {"first", "n1.start", 0, "", "claim.where=sister's claim.unseen=1", "only the tail lights"},
    {"first", "n1.start", 0, "lock", "asked.departure=1", "and then"},
    {"first", "n1.start", 0, "", "case.ring=1", "is that her ring in your pocket"},
    {"first", "n1.start", 0, "band", "case.ring=1", "give me the ring"},
    // ---- The case stage: the case chain, the traces, the clues, the truth ------------------------
    {"first", "n1.start", 0, "", "found.ledger=1 found.tape=1 found.dinner=1", "moth 314"},
    {"first", "n1.start", 0, "", "case.claim=1", "who collected the luggage"},
    {"first", "n1.start", 0, "", "case.platform=1", "i'll watch the tape"},
    {"first", "n1.start", 0, "", "found.ledger=1", "the boiler"},
    {"first", "n1.start", 0, "", "", "what's that water stain"},
    {"first", "n1.start", 0, "", "asked.coat=1", "what are you hiding"},
    {"truth", "truth.wait", 0, "", "admitted=1", "don't call the police"},
    {"truth", "truth.wait", 0, "", "admitted=1 pushed=1", "what will you tell them"},
    {"truth", "truth.wait", 0, "", "admitted=1 pushed=2", "i'll stay"},
    // ---- Falling through to the script's branches -----------------------------------------------
    {"first", "n1.start", 0, "", "", "my name is Sam"},
    {"first", "n1.start", 0, "", "", "hello there"},
    {"first", "n1.start", 0, "", "", "blorp snark"},
};

const Conversation* FindConversation(const char* name) {
  for (const Conversation& c : GetConversations()) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

bool Setup() {
  // Clauses that end the visit save the facts; a memory-backed folder, where there is one, keeps
  // the disk's flush out of the figures.
  const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
  const std::filesystem::path dir = base / "qm_reply_bench";
  std::filesystem::create_directories(dir);
  plat::SetEnv("TALKSAVE", (dir / "save.ini").string().c_str());
  SetTalkDataFolder(std::string(QM_SOURCE_DIR) + "/assets/talk");
  LoadTalkData();
  InstallReplyFamilies();
  return !GetConversations().empty();
}

// Puts the conversation into the scene of `s`, as the visit would be when the clause is typed.
// Among the facts, "@sub=KEY" is a pending question and "@lean" the visitor leaning on the door.
void EnterScene(const Scene& s) {
  ResetFacts();
  std::string subTopic;
  bool lean = false;
  std::string facts = s.facts;
  size_t pos = 0;
  while (pos < facts.size()) {
    size_t end = facts.find(' ', pos);
    if (end == std::string::npos) end = facts.size();
    const std::string pair = facts.substr(pos, end - pos);
    const size_t eq = pair.find('=');
    if (pair == "@lean") {
      lean = true;
    } else if (pair.rfind("@sub=", 0) == 0) {
      subTopic = pair.substr(5);
    } else if (eq != std::string::npos) {
      SetFact(pair.substr(0, eq), pair.substr(eq + 1));
    }
    pos = end + 1;
  }
  ConversationState& c = ConversationStateInternal();
  c.lineQueue.clear();
  c.topicState = TopicState{};
  if (*s.topic) SetTopic(c.topicState, s.topic);
  c.topicState.subTopic = subTopic;
  c.topicState.leaningIn = lean;
  c.conversation = FindConversation(s.conversation);
  c.waitingNode = FindTalkNode(s.waiting);
  c.runningNode = c.waitingNode;
  c.callStack.clear();
  c.ask.clear();
  c.savedAsk.clear();
  c.active = true;
  c.waiting = true;
  c.endTimer = -1;
  c.enteredAtStart = true;
  c.provocation = s.provocation;
}

void BM_ChooseReply(benchmark::State& state) {
  if (!Setup()) {
    state.SkipWithError("the shipped talk data did not load");
    return;
  }
  for (auto _ : state) {
    for (const Scene& s : cScenes) {
      state.PauseTiming();
      EnterScene(s);
      state.ResumeTiming();
      ChooseReply(s.clause);
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(std::size(cScenes)));
}
BENCHMARK(BM_ChooseReply)->Unit(benchmark::kMicrosecond);

void BM_ChooseReplyPerClause(benchmark::State& state) {
  if (!Setup()) {
    state.SkipWithError("the shipped talk data did not load");
    return;
  }
  constexpr int cRuns = 50;
  std::vector<double> perClause(std::size(cScenes), 1e30);
  for (auto _ : state) {
    for (size_t i = 0; i < std::size(cScenes); ++i) {
      double total = 0;
      for (int r = 0; r < cRuns; ++r) {
        EnterScene(cScenes[i]);
        const auto t0 = std::chrono::steady_clock::now();
        ChooseReply(cScenes[i].clause);
        const auto t1 = std::chrono::steady_clock::now();
        total += std::chrono::duration<double, std::micro>(t1 - t0).count();
      }
      perClause[i] = std::min(perClause[i], total / cRuns);
    }
  }
  std::vector<double> sorted = perClause;
  std::sort(sorted.begin(), sorted.end());
  state.counters["median_us"] = sorted[sorted.size() / 2];
  state.counters["worst_us"] = sorted.back();
}
BENCHMARK(BM_ChooseReplyPerClause)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
