// The conversation record: the log with its chunks and history pages, line wrapping, the reset,
// the one-shot events and the queries, and the topic memory.
#include "story_fixture.h"

#include <gmock/gmock.h>

using storytest::StoryTest;
using ::testing::ElementsAre;

namespace {

// Returns a copy, so each call is a snapshot: a result taken before a later append doesn't change,
// and the tests call it again after each step.
std::vector<std::string> Chunks() {
  const auto& c = GetConversationState().log.chunks;
  return {c.begin(), c.end()};
}

// Cycles through 26 characters starting at first, so the result has no space and thus no place to
// break. The cycle starts over at first, not at 'a': from 'b' the 26th character is '{', which is
// still not a space.
std::string Letters(size_t n, char first = 'a') {
  std::string s;
  for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(first + i % 26));
  return s;
}

class LogTest : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    Load("node x\nend\n");
  }
};

TEST_F(LogTest, CutsLinesIntoTaggedChunksAtSpaces) {
  // The words are 20, 29 and 24 letters long, and with two spaces the line is 75. A chunk holds 30
  // characters after its tag, and 20 + 1 + 29 is already 50, so no two words share a chunk. The
  // space at a cut is dropped. The first chunk has a capital tag and the continuations a small
  // one.
  std::string line = Letters(20) + " " + Letters(29, 'b') + " " + Letters(24, 'c');
  ASSERT_EQ(line.size(), 75u);
  AppendConversationLog("Gordon", line);
  EXPECT_THAT(Chunks(), ElementsAre("G" + Letters(20), "g" + Letters(29, 'b'), "g" + Letters(24, 'c')));

  // An empty tag together with an empty text empties the log. An empty text under a speaker's tag
  // doesn't, as EmptyTextOnlyReturnsToTheLiveView shows.
  AppendConversationLog("", "");
  // With no space to cut at, the word itself is split at the limit: 30 letters, then the other 10.
  AppendConversationLog("Gordon", Letters(40));
  EXPECT_THAT(Chunks(), ElementsAre("G" + Letters(30), "g" + Letters(40).substr(30)));
}

// Brackets turn a line into a stage direction, tagged S, only under Gordon's name. Hall and You
// keep their own letters, brackets or not.
TEST_F(LogTest, TagsBySpeakerAndStageDirection) {
  struct Case {
    const char* tag;
    const char* text;
    const char* chunk;
  };
  const Case cases[] = {
      {"Gordon", "[A knock]", "S[A knock]"},
      {"Hall", "[Static]", "H[Static]"},
      {"You", "[brackets]", "Y[brackets]"},
      {"Gordon", "Hello", "GHello"},
  };
  for (const Case& c : cases) {
    AppendConversationLog("", "");
    AppendConversationLog(c.tag, c.text);
    EXPECT_THAT(Chunks(), ElementsAre(c.chunk)) << c.tag << " " << c.text;
  }
}

TEST_F(LogTest, EmptyTextOnlyReturnsToTheLiveView) {
  AppendConversationLog("Gordon", "One");
  State().historyPage = 1;
  AppendConversationLog("Gordon", "");
  EXPECT_EQ(GetConversationState().historyPage, 0);
  EXPECT_EQ(Chunks().size(), 1u);
}

TEST_F(LogTest, KeepsTheNewest512Chunks) {
  for (int i = 0; i < 513; ++i) AppendConversationLog("Gordon", "line " + std::to_string(i));
  EXPECT_EQ(Chunks().size(), 512u);
  EXPECT_EQ(Chunks().front(), "Gline 1");
}

TEST_F(LogTest, PagesHoldTwelveChunksFromLineStarts) {
  EXPECT_THAT(GetConversationState().log.pageStarts, ElementsAre(0u));
  for (int i = 0; i < 10; ++i) AppendConversationLog("Gordon", "short");
  // The newest page comes first. The list begins with the chunk count, the end of the newest page,
  // and each further entry is both the start of one page and the end of the next older one. The
  // oldest page takes what is left: 30, 18, 6, 0 leaves it 6 chunks.
  EXPECT_THAT(GetConversationState().log.pageStarts, ElementsAre(10u, 0u));
  for (int i = 0; i < 20; ++i) AppendConversationLog("Gordon", "short");
  EXPECT_THAT(GetConversationState().log.pageStarts, ElementsAre(30u, 18u, 6u, 0u));
}

TEST_F(LogTest, PagesPreferToBeginAtAPlayerLine) {
  // 20 one-chunk lines; the player spoke at chunk 10. The page ending at 20 would start at 8,
  // but starts at the player's line, as that still leaves it more than 5 chunks.
  for (int i = 0; i < 20; ++i) AppendConversationLog(i == 10 ? "You" : "Gordon", "x");
  EXPECT_THAT(GetConversationState().log.pageStarts, ElementsAre(20u, 10u, 0u));
}

TEST_F(LogTest, PagesNeverSplitAContinuedLineWhenAStartIsInReach) {
  // A long line of 3 chunks, then 11 short lines: 14 chunks. The last 12 begin inside the long
  // line, so the page starts at the first whole line among them.
  AppendConversationLog("Gordon", Letters(80));
  for (int i = 0; i < 11; ++i) AppendConversationLog("Gordon", "x");
  ASSERT_EQ(Chunks().size(), 14u);
  // The 80 letters make chunks of 30, 30 and 20. 14 - 12 = 2 is the last of these, so the start
  // moves on to 3, and the older page 0 to 3 holds the long line whole.
  EXPECT_THAT(GetConversationState().log.pageStarts, ElementsAre(14u, 3u, 0u));
}

TEST(WrapLine, WrapsAtThirtySixAndKeepsLongWordsWhole) {
  EXPECT_THAT(WrapLine("two words"), ElementsAre("two words"));
  const std::string a(20, 'a'), b(16, 'b'), c(40, 'c');
  EXPECT_THAT(WrapLine(a + " " + b), ElementsAre(a, b));  // 37 characters together
  // Runs of spaces count as one: the input has 37 characters, but 20 + 1 + 15 = 36 just fits.
  EXPECT_THAT(WrapLine(a + "  " + std::string(15, 'b')), ElementsAre(a + " " + std::string(15, 'b')));
  // Unlike the log, which splits a word that is too long, this gives it a line of its own, past
  // the limit.
  EXPECT_THAT(WrapLine("x " + c + " y"), ElementsAre("x", c, "y"));
  EXPECT_TRUE(WrapLine("   ").empty());
}

// ---- Reset, events and queries ------------------------------------------------------------------

class StateTest : public StoryTest {};

TEST_F(StateTest, ResetClearsEveryPendingThingOfTheLastVisit) {
  Load("node a\nask job\nsay What do you do?\ninput\n"
       "node b\ncall a\n");
  // Starting at b matters: its call leaves an entry on the call stack, and a then sets the ask.
  // The two assertions below make sure there is something to clear.
  BeginVisit(nullptr, "b");
  ConversationState& c = State();
  c.provocation = 2;
  c.slotEvent = 1;
  c.offerReaction = 3;
  c.doorKnockEvent = c.tapEvent = c.itemTakenEvent = c.counterKnockEvent = true;
  c.phoneEvent = 4;
  c.want = "book_mp_1";
  c.editLine = "half typed";
  ASSERT_EQ(c.ask, "job");
  ASSERT_FALSE(c.callStack.empty());

  ResetConversationState();
  EXPECT_EQ(LastVisitOutcome(), "none");
  EXPECT_FALSE(IsConversationActive());
  EXPECT_EQ(c.ask, "");
  EXPECT_EQ(c.savedAsk, "");
  EXPECT_TRUE(c.callStack.empty());
  EXPECT_EQ(c.restartNode, "");
  EXPECT_EQ(c.provocation, 0);
  EXPECT_EQ(TakeSlotEvent(), 0);
  EXPECT_EQ(TakeOfferReaction(), 0);
  EXPECT_EQ(TakePhoneEvent(), 0);
  // All four are read here only because each returns false; a true one would end the chain early.
  EXPECT_FALSE(TakeDoorKnock() || TakeTapEvent() || TakeItemTakenEvent() || TakeCounterKnock());
  EXPECT_FALSE(HasWant());
  EXPECT_EQ(c.editLine, "");
  EXPECT_TRUE(c.lineQueue.empty());
  EXPECT_EQ(c.waitingNode, nullptr);
  EXPECT_EQ(c.conversation, nullptr);
  EXPECT_EQ(GetFact("mask"), "100");
}

TEST_F(StateTest, EventsAreDeliveredOnce) {
  Load("node x\nend\n");
  ConversationState& c = State();
  c.offerReaction = 2;
  c.slotEvent = 3;
  c.phoneEvent = 1;
  c.topicState.visitorCue = 5;
  c.topicState.spoonClinks = 4;
  c.tapEvent = c.doorKnockEvent = c.itemTakenEvent = c.counterKnockEvent = true;
  EXPECT_EQ(TakeOfferReaction(), 2);
  EXPECT_EQ(TakeSlotEvent(), 3);
  EXPECT_EQ(TakePhoneEvent(), 1);
  EXPECT_EQ(TakeVisitorCue(), 5);
  EXPECT_EQ(TakeSpoonClinks(), 4);
  // The && chain reaches the last call only if every earlier one returned true, so a failure here
  // can leave events untaken and fail the second round too.
  EXPECT_TRUE(TakeTapEvent() && TakeDoorKnock() && TakeItemTakenEvent() && TakeCounterKnock());
  EXPECT_EQ(TakeOfferReaction(), 0);
  EXPECT_EQ(TakeSlotEvent(), 0);
  EXPECT_EQ(TakePhoneEvent(), 0);
  EXPECT_EQ(TakeVisitorCue(), 0);
  // No clinks is -1, not 0 as for the other numbered events.
  EXPECT_EQ(TakeSpoonClinks(), -1);
  EXPECT_FALSE(TakeTapEvent() || TakeDoorKnock() || TakeItemTakenEvent() || TakeCounterKnock());
}

TEST_F(StateTest, AwaitingNeedsAnEmptyQueueAndTheLineShown) {
  Load("node a\nsay One.\nsay Two.\ninput\n");
  BeginVisit(nullptr, "a");
  // The script has already run as far as its input while both lines are still queued, so waiting
  // alone doesn't mean that the player may answer.
  EXPECT_TRUE(GetConversationState().waiting);
  EXPECT_FALSE(IsAwaitingReply());
  Tick(0.5f);
  EXPECT_FALSE(IsAwaitingReply()) << "a line is still queued";
  ASSERT_TRUE(WaitForReply());
  EXPECT_EQ(GetConversationState().currentLine, "Two.");
}

TEST_F(StateTest, LeaningInIsHiddenOnceAdmitted) {
  Load("node x\nend\n");
  State().topicState.leaningIn = true;
  EXPECT_TRUE(IsVisitorLeaningIn());
  SetFactInt("admitted", 1);
  EXPECT_FALSE(IsVisitorLeaningIn());
}

TEST_F(StateTest, DirectorValuesGoToTheTopicMemoryOnly) {
  Load("node a\ninput\n");
  BeginVisit(nullptr, "a");
  // Must come after BeginVisit, which starts a fresh topic memory and would drop the values, as
  // the second visit below shows.
  SetDirectorValues(2, true, true);
  const TopicState& t = GetConversationState().topicState;
  EXPECT_EQ(t.arrivalStage, 2);
  EXPECT_TRUE(t.hallDark);
  EXPECT_TRUE(t.latchFlag);
  BeginVisit(nullptr, "a");
  EXPECT_EQ(GetConversationState().topicState.arrivalStage, 0);
}

// ---- Topic memory -------------------------------------------------------------------------------

TEST(Topics, SetTopicKeepsThePreviousTopicForTheSameWord) {
  TopicState t;
  SetTopic(t, "sugar");
  t.turnCount = 3;
  // Setting the same word again restarts the turn count but doesn't push "sugar" into
  // previousTopic.
  SetTopic(t, "sugar");
  EXPECT_EQ(t.previousTopic, "");
  EXPECT_EQ(t.turnCount, 0);
  SetTopic(t, "lock");
  EXPECT_EQ(t.previousTopic, "sugar");
  EXPECT_EQ(t.topic, "lock");
}

TEST(Topics, NodesSetTopicAndTelephone) {
  struct Case {
    const char* key;
    const char* topic;
    const char* previous;
    int32_t phoneMode;
  };
  // A row with an empty previous topic is a node that left the topic alone, though it may still
  // set the telephone mode. "g.wife.anything" gets the same topic as "g.wife", and an unlisted
  // node changes nothing.
  const Case cases[] = {
      {"voice.redial", "telephone", "sugar", 1}, {"voice.receiver", "sugar", "", 3},
      {"voice.pickup", "sugar", "", 2},          {"g.wife", "where", "sugar", 0},
      {"g.wife.anything", "where", "sugar", 0},  {"trace.keys", "spare", "sugar", 0},
      {"trace.coatAgain", "hole", "sugar", 0},   {"truth.urge2", "call", "sugar", 0},
      {"trace.inside", "ring", "sugar", 0},      {"voice.unlisted", "sugar", "", 0},
  };
  for (const Case& c : cases) {
    TopicState t;
    SetTopic(t, "sugar");
    SetTopicFromNode(t, c.key);
    EXPECT_EQ(t.topic, c.topic) << c.key;
    EXPECT_EQ(t.previousTopic, c.previous) << c.key;
    EXPECT_EQ(t.phoneMode, c.phoneMode) << c.key;
  }
}

TEST_F(StateTest, ANewVisitStartsWithAFreshTopicMemory) {
  Load("node a\ninput\n");
  BeginVisit(nullptr, "a");
  TopicState& t = State().topicState;
  t.spoonClinks = 3;
  t.fixedLineCount = 2;
  t.usedKeys["x"] = 1;
  BeginVisit(nullptr, "a");
  EXPECT_EQ(GetConversationState().topicState.spoonClinks, -1);
  EXPECT_EQ(GetConversationState().topicState.fixedLineCount, 0);
  EXPECT_TRUE(GetConversationState().topicState.usedKeys.empty());
}

TEST_F(StateTest, FixedSilenceLinesByTopic) {
  Load("node x\nend\n");
  struct Case {
    const char* topic;
    const char* sub;
    const char* mask;
    const char* line;
  };
  const Case cases[] = {
      {"memory", "habit", "100", "It's all right. You can say yes."},
      {"company", "radio", "100", "You can hear it better with your cheek against the plaster."},
      {"lock", "other", "100", ""},
      {"lock", "", "100", "I could hear them knocking against the wood."},
      {"where", "", "100", ""},
      {"where", "", "74", "You keep looking past me."},
      {"witness", "", "100", "Were you at your window that night?"},
      {"nothing", "", "100", ""},
  };
  for (const Case& c : cases) {
    // Needs a new memory for each case, since the lines already given count against later ones.
    // The mask is a fact and outlives the case, so every row sets its own.
    TopicState t;
    t.topic = c.topic;
    t.subTopic = c.sub;
    SetFact("mask", c.mask);
    EXPECT_EQ(FixedLineForTopic(t), c.line) << c.topic << "/" << c.sub;
  }
  TopicState t;
  t.topic = "witness";
  EXPECT_FALSE(FixedLineForTopic(t).empty());
  EXPECT_EQ(t.subTopic, "window");
  EXPECT_EQ(t.visitorCue, 3);
  EXPECT_EQ(FixedLineForTopic(t), "") << "one fixed line per topic";
  // The witness line left "window" as the subtopic. A subtopic can silence a topic, as "lock" with
  // "other" does in the table, so it is cleared before the second line is asked for.
  t.subTopic.clear();
  t.topic = "lock";
  EXPECT_FALSE(FixedLineForTopic(t).empty());
  t.topic = "spare";
  EXPECT_EQ(FixedLineForTopic(t), "") << "at most two a visit";
  SetFactInt("admitted", 1);
  // Nothing has been used up in this memory, and "lock" has a line at this mask, so only the
  // admission can explain the silence.
  TopicState fresh;
  fresh.topic = "lock";
  EXPECT_EQ(FixedLineForTopic(fresh), "");
}

}  // namespace
