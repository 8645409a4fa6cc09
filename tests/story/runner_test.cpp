// The node runner: steps, knocks, going back, calls and returns, the node-key hooks, the
// telephone interruption, speaking, and the limits that keep a faulty script from hanging a visit.
#include "story_fixture.h"

#include <gmock/gmock.h>

using storytest::StoryTest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Checks what the runner leaves behind after running a script of a few lines. Each test writes its
// script with Load, which also resets the conversation, so facts and state are set after Load and
// before the visit or node that needs them. BeginVisit or RunTalkNode then runs steps until the
// node waits or the visit ends, and the test reads the line queue, the facts, the pending events,
// the outcome or the log. Nothing is shown or timed unless a test ticks the conversation, as the
// last two do through WaitForEnd.
class RunnerTest : public StoryTest {};

struct Entry {
  char kind;  // k door knock, t tap, c counter knock, r ring reply, i item, p pause, s said
  float time;
};

// Reduces the line queue to one letter and one time per entry, in queue order, so a whole run of
// sounds can be compared at once.
std::vector<Entry> Entries() {
  std::vector<Entry> out;
  for (const auto& e : GetConversationState().lineQueue) {
    // The first match wins: an entry with a sound or item flag gets that letter even if it also
    // has text, and only an unflagged entry is judged by its text.
    char k = e->doorKnock ? 'k' : e->tap ? 't' : e->counterKnock ? 'c' : e->ringReply ? 'r'
           : e->takesItem ? 'i' : e->text.empty() ? 'p' : 's';
    out.push_back({k, e->time});
  }
  return out;
}

std::string Kinds() {
  std::string s;
  for (const Entry& e : Entries()) s.push_back(e.kind);
  return s;
}

// With input as the first step, the node must become the waiting node without a single line before
// it.
TEST_F(RunnerTest, AnInputFirstStepWaitsWithNothingQueued) {
  Load("node a\ninput\n");
  BeginVisit(nullptr, "a");
  EXPECT_TRUE(GetConversationState().waiting);
  EXPECT_EQ(Waiting(), "a");
  EXPECT_EQ(GetConversationState().linesSinceWait, 0);
  EXPECT_TRUE(GetConversationState().lineQueue.empty());
}

TEST_F(RunnerTest, BangsQueueKnocksTapsCounterKnocksOrARingReply) {
  struct Case {
    const char* node;
    const char* steps;
    const char* kinds;
    std::vector<float> times;
    int32_t bangs;
    bool clean = true;
  };
  // The node's key decides which sound a bang makes. The first of several taps has time 0.32 and
  // later ones 0.58, while a lone tap has 0.58. In voice.counter2 the first bang step taps and the
  // second makes counter knocks, but in voice.counter0 both make counter knocks. voice.bandAnswer
  // queues one reply whatever the count.
  const Case cases[] = {
      {"door.knock", "bang 3", "kkk", {-1, -1, -1}, 3},
      // A count no door needs (a typo, or a hostile script) is a load error and knocks 32 times
      // instead of queueing two thousand million entries.
      {"door.knock", "bang 2147483647", "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk", {-1}, 32, false},
      {"voice.tapTwice", "bang 3", "ttt", {0.32f, 0.58f, 0.58f}, 0},
      {"voice.tapOnce", "bang 1", "t", {0.58f}, 0},
      {"voice.bandAnswer", "bang 3", "r", {0.78f}, 0},
      {"voice.counter2", "bang 2\nbang 2", "ttcc", {0.32f, 0.58f, 0.32f, 0.62f}, 0},
      {"voice.counter0", "bang 2\nbang 2", "cccc", {0.32f, 0.62f, 0.32f, 0.62f}, 0},
      {"voice.bandTest", "bang 2", "tt", {0.32f, 0.58f}, 0},
  };
  for (const Case& c : cases) {
    Load(std::string("node ") + c.node + "\n" + c.steps + "\ninput\n", storytest::cTestLexicon, c.clean);
    // Load checks for errors only when clean is true, so this line also proves that the oversized
    // count was reported.
    EXPECT_EQ(GetTalkLoadErrors().empty(), c.clean) << c.steps;
    BeginVisit(nullptr, c.node);
    EXPECT_EQ(Kinds(), c.kinds) << c.node;
    const std::vector<Entry> entries = Entries();
    // Stops at the shorter list: the row of 32 knocks gives one time and checks only the first
    // entry, its length being checked by Kinds above.
    for (size_t i = 0; i < entries.size() && i < c.times.size(); ++i) {
      EXPECT_FLOAT_EQ(entries[i].time, c.times[i]) << c.node << " entry " << i;
    }
    // Only door knocks are counted. The row after the 32 expects 0, so the count must not carry
    // over from one row to the next.
    EXPECT_EQ(GetFactInt("bangs", 0), c.bangs) << c.node;
  }
}

TEST_F(RunnerTest, StepsChangeFactsWantAndAsk) {
  // 4294967297 is 2^32 + 1, which would wrap to 1, so a saturated result cannot be mistaken for a
  // wrapped one.
  Load("node a\nset x.name {wife}\nadd trust 7 points\nadd mask -500\nremember r first\n"
       "remember r second\nwant book_mp_1\nask job\nreply\n"
       "add wraps 4294967297\nadd big 99999999999\nadd small -99999999999\ninput\n");
  // Starts at 1 so that the 0 expected below can only come from the run.
  SetFact("said", "1");
  BeginVisit(nullptr, "a");
  EXPECT_EQ(GetFact("x.name"), "Ruth");
  EXPECT_EQ(GetFact("trust"), "7");
  // The floor at zero belongs to mask alone: small, further down, goes to the lowest 32-bit value.
  EXPECT_EQ(GetFact("mask"), "0");
  EXPECT_EQ(GetFact("r"), "first");
  EXPECT_EQ(CurrentWant(), "book_mp_1");
  EXPECT_EQ(GetFact("want"), "book_mp_1");
  EXPECT_EQ(GetConversationState().ask, "job");
  EXPECT_EQ(GetConversationState().savedAsk, "job");
  EXPECT_EQ(GetFact("said"), "0");
  // Numbers past the 32-bit range saturate, as the loader's do, rather than wrap.
  EXPECT_EQ(GetFact("wraps"), "2147483647");
  EXPECT_EQ(GetFact("big"), "2147483647");
  EXPECT_EQ(GetFact("small"), "-2147483648");
}

TEST_F(RunnerTest, TakeRecordsTheGiftAndClearsTheWant) {
  Load("node a\nwant book_mp_1\ntake\ninput\n");
  SetFact("night", "3");
  BeginVisit(nullptr, "a");
  EXPECT_EQ(Kinds(), "i");
  // The gift is stored with its night, here 3, while given counts gifts, so the two values differ
  // and cannot be mixed up.
  EXPECT_EQ(GetFact("gave.book_mp_1"), "3");
  EXPECT_EQ(GetFact("given"), "1");
  EXPECT_FALSE(HasWant());
  EXPECT_EQ(GetFact("want"), "");
}

TEST_F(RunnerTest, GoingBackSaysAnAgainLineUnlessTheNodeIsQuiet) {
  Load("node w\nask seen\nsay Did you?\nagain Well?\ninput\n"
       "node chat\nsay Aside.\nback\n"
       "node voice.aside\nsay Aside.\nback\n");
  BeginVisit(nullptr, "w");
  // Emptied so that the ask expected after going back can only come from the saved copy; clearing
  // the queue likewise drops the node's own first line.
  State().ask.clear();
  State().lineQueue.clear();
  RunTalkNode("chat");
  EXPECT_THAT(QueuedTexts(), ElementsAre("Aside.", "Well?"));
  EXPECT_EQ(GetConversationState().ask, "seen") << "the saved ask comes back";
  EXPECT_TRUE(GetConversationState().waiting);
  EXPECT_EQ(Running(), "w");
  State().lineQueue.clear();
  // This node has the same steps as chat, so only its key can make it quiet.
  RunTalkNode("voice.aside");
  EXPECT_THAT(QueuedTexts(), ElementsAre("Aside."));
  State().lineQueue.clear();
  RunTalkNode("back");
  EXPECT_THAT(QueuedTexts(), ElementsAre("Well?")) << "the key back always says one";
}

TEST_F(RunnerTest, BackWithoutAWaitingNodeEndsTheVisit) {
  Load("node a\nsay Hm.\nback\n");
  BeginVisit(nullptr, "a");
  EXPECT_EQ(LastVisitOutcome(), "done");
  BeginVisit(nullptr, "a");
  RunTalkNode("back");
  EXPECT_EQ(LastVisitOutcome(), "done");
}

TEST_F(RunnerTest, CallRunsASubroutineAndRetComesBack) {
  Load("node a\nsay One.\ncall sub\nsay Three.\ninput\n"
       "node sub\nsay Two.\nret\n"
       "node lone\nret\n");
  BeginVisit(nullptr, "a");
  EXPECT_THAT(QueuedTexts(), ElementsAre("One.", "Two.", "Three."));
  EXPECT_TRUE(GetConversationState().callStack.empty());
  BeginVisit(nullptr, "lone");
  EXPECT_EQ(LastVisitOutcome(), "done") << "ret with an empty call stack ends the visit";
}

TEST_F(RunnerTest, TheGreetingIsSkippedOnceAfterADetour) {
  Load("conv c\nstart s\nprio 10\n"
       "node s\ncall open.greet\nsay Start.\ncall open.greet\ninput\n"
       "node open.greet\nsay Hello.\nret\n"
       "node door.remember\nsay You answered.\nset door.remembered 1\nret\n");
  SetFact("night", "2");
  SetFact("door.replied", "1");
  // The visit opens with door.remember, because it is night 2 and the knock was answered. That
  // uses up one greeting: the first call of open.greet says nothing, and the second says Hello.
  BeginVisit(&GetConversations()[0], "s");
  EXPECT_THAT(QueuedTexts(), ElementsAre("You answered.", "Start.", "Hello."));
}

TEST_F(RunnerTest, PickAndCallOnlyChooseEligibleNodes) {
  // The node gone is defined nowhere, which is a load error, hence clean=false. A pick with no
  // eligible node goes on to the next step.
  Load("node a\npick gone closed open\ninput\n"
       "node closed\nneed never.set\nsay Closed.\ninput\n"
       "node open\nsay Open.\ninput\n"
       "node b\npick gone closed\nsay Fell through.\ninput\n",
       storytest::cTestLexicon, /*clean=*/false);
  BeginVisit(nullptr, "a");
  EXPECT_THAT(QueuedTexts(), ElementsAre("Open."));
  BeginVisit(nullptr, "b");
  EXPECT_THAT(QueuedTexts(), ElementsAre("Fell through."));
}

TEST_F(RunnerTest, NodeKeyHooksRaiseEvents) {
  struct Case {
    const char* key;
    int32_t offer, slot, phone, cue;
  };
  const Case cases[] = {
      {"offer.black", 1, 0, 0, 0},     {"offer.pocket", 3, 0, 0, 0},
      {"offer.matches", 5, 0, 0, 0},   {"voice.underSlot", 0, 1, 0, 0},
      {"voice.breathTest", 0, 2, 0, 0}, {"voice.missed", 0, 0, 1, 0},
      {"pn.accept", 0, 0, 3, 0},       {"voice.pickup", 0, 0, 4, 0},
      {"voice.hangup", 0, 0, 5, 0},    {"landing.spare", 0, 0, 0, 5},
  };
  for (const Case& c : cases) {
    // The node holds nothing but input, so an event can only come from its key. All four are read
    // in each row, so a key that raises a second kind fails too.
    Load(std::string("node ") + c.key + "\ninput\n");
    BeginVisit(nullptr, c.key);
    EXPECT_EQ(TakeOfferReaction(), c.offer) << c.key;
    EXPECT_EQ(TakeSlotEvent(), c.slot) << c.key;
    EXPECT_EQ(TakePhoneEvent(), c.phone) << c.key;
    EXPECT_EQ(TakeVisitorCue(), c.cue) << c.key;
  }
}

TEST_F(RunnerTest, TurningAPhotoFrameRoundFindsItsPrint) {
  // Static because the hook lambdas capture nothing and still have to reach it; cleared because it
  // outlives one run of the test.
  static std::vector<int32_t> found;
  found.clear();
  StoryHooks hooks;
  // The notebook gives 0 and must not be marked, while the frame's 6 is passed on unchanged as the
  // row.
  hooks.clueKind = [](const char* mesh) {
    return std::string(mesh) == "photo_frame_mp_2" ? 6 : std::string(mesh) == "notebook_1" ? 0 : -1;
  };
  hooks.markClueFound = [](int32_t row) { found.push_back(row); };
  SetStoryHooks(hooks);
  Load("node offer.reverse\ninput\n");
  SetFact("offer.mesh", "notebook_1");
  BeginVisit(nullptr, "offer.reverse");
  SetFact("offer.mesh", "photo_frame_mp_2");
  BeginVisit(nullptr, "offer.reverse");
  EXPECT_THAT(found, ElementsAre(6));
  EXPECT_EQ(TakeOfferReaction(), 4);
}

TEST_F(RunnerTest, AnotherNodeHangsUpACallInProgress) {
  Load("node voice.pickup\ninput\nnode voice.receiver\ninput\nnode voice.closer\ninput\n");
  BeginVisit(nullptr, "voice.pickup");
  // Takes the pickup's own event, 4 in the table above, so that the next check sees only what
  // voice.receiver raises.
  TakePhoneEvent();
  State().topicState.leaningIn = true;
  RunTalkNode("voice.receiver");
  EXPECT_EQ(TakePhoneEvent(), 0) << "part of the exchange";
  // Puts the call in progress by hand; the closer must then raise the hang-up event, 5, and move
  // the mode on to 3.
  State().topicState.phoneMode = 2;
  RunTalkNode("voice.closer");
  EXPECT_EQ(TakePhoneEvent(), 5);
  EXPECT_EQ(GetConversationState().topicState.phoneMode, 3);
  EXPECT_FALSE(GetConversationState().topicState.leaningIn);
}

TEST_F(RunnerTest, SpokenLinesCarryTheirNodesVoice) {
  struct Case {
    const char* node;
    float voice;
    bool receiver;
  };
  // The key's prefix picks the voice, but voice.repair. and truth.go are exceptions that stay at 0
  // despite theirs.
  const Case cases[] = {
      {"voice.x", 0.78f, false},  {"truth.x", 0.78f, false},      {"trace.x", -0.86f, false},
      {"g.wife", -0.86f, false},  {"voice.repair.x", 0.0f, false}, {"truth.go", 0.0f, false},
      {"n1.start", 0.0f, false},  {"voice.receiver", 0.78f, true},
  };
  for (const Case& c : cases) {
    Load(std::string("node ") + c.node + "\nsay Hello {name}.\nsay Again.\ninput\n");
    BeginVisit(nullptr, c.node);
    const auto& q = GetConversationState().lineQueue;
    // An assertion, since the lines below index both entries and must not run on a shorter queue.
    ASSERT_EQ(q.size(), 2u) << c.node;
    EXPECT_EQ(q[0]->text, "Hello neighbour.");
    EXPECT_FLOAT_EQ(q[0]->voice, c.voice) << c.node;
    EXPECT_EQ(q[0]->receiver != 0, c.receiver) << c.node;
    EXPECT_EQ(q[1]->receiver, 0) << "only the node's first step is a receiver line";
  }
}

TEST_F(RunnerTest, AMissingNodeEndsTheVisitAndIsLogged) {
  Load("node a\ngoto b\nnode b\nsay B.\ninput\n");
  // The log keeps text from earlier runs, so only what is added after this mark counts.
  const uintmax_t mark = LogMark();
  BeginVisit(nullptr, "nowhere");
  EXPECT_EQ(LastVisitOutcome(), "done");
  EXPECT_THAT(LogSince(mark), HasSubstr("talk: missing node \"nowhere\""));
}

TEST_F(RunnerTest, JumpsInACircleEndTheVisitAtTheDepthLimit) {
  // One lap uses all three ways to jump: goto to b, a branch to c and a call back to a. The branch
  // needs night to be above 0 without the test setting it.
  Load("node a\nsay Round.\ngoto b\nnode b\nif night>0 -> c\nnode c\ncall a\n");
  const uintmax_t mark = LogMark();
  BeginVisit(nullptr, "a");
  EXPECT_EQ(LastVisitOutcome(), "done");
  EXPECT_FALSE(GetConversationState().waiting);
  EXPECT_LE(GetConversationState().callStack.size(), static_cast<size_t>(cMaxNodeDepth));
  EXPECT_THAT(LogSince(mark), HasSubstr("talk: jumps nested deeper than"));
  EXPECT_TRUE(WaitForEnd()) << "the visit closes once its lines are shown";
}

TEST_F(RunnerTest, FourHundredStepsWithoutWaitingEndTheVisit) {
  std::string script = "node many\n";
  // Must stay above cMaxNodeSteps, or the node would reach its input and wait. Each step adds 1,
  // so n is the number of steps that ran: 400 of the 450.
  for (int i = 0; i < 450; ++i) script += "add n 1\n";
  script += "input\n";
  Load(script);
  const uintmax_t mark = LogMark();
  BeginVisit(nullptr, "many");
  EXPECT_EQ(GetFactInt("n", 0), cMaxNodeSteps);
  EXPECT_EQ(LastVisitOutcome(), "done");
  EXPECT_FALSE(GetConversationState().waiting);
  EXPECT_THAT(LogSince(mark), HasSubstr("ran 400 steps without waiting"));
  EXPECT_TRUE(WaitForEnd());
}

}  // namespace
