// The conversation tick: display time, taking queued entries, events, the reveal and its voice
// blips, typing, the history keys, silence cues and the end of a conversation.
#include "story_fixture.h"

#include <gmock/gmock.h>

using storytest::StoryTest;

namespace {

class TickTest : public StoryTest {};

TEST_F(TickTest, DisplayTimeCountsLettersAndPauses) {
  Load("node x\nend\n");
  State().currentLine.clear();
  EXPECT_FLOAT_EQ(LineDisplayTime(), 0.55f);
  State().currentLine = "Hello.";
  EXPECT_NEAR(LineDisplayTime(), 1.1f + 0.18f + 6.0f / 28.0f + 0.32f, 1e-5);
  State().currentLine = "a, b";
  EXPECT_NEAR(LineDisplayTime(), 1.1f + 0.12f + 4.0f / 28.0f + 0.14f, 1e-5);
}

TEST_F(TickTest, EntriesWaitForTheLineAndTheirOwnTime) {
  Load("node a\nsay Hi.\npause 2\nsay Next.\ninput\n");
  BeginVisit(nullptr, "a");
  UpdateConversation(0.6f, "");  // the empty line before it is shown 0.55 s
  ASSERT_EQ(GetConversationState().currentLine, "Hi.");
  const float shown = LineDisplayTime();
  // The pause is taken once "Hi." has had its display time, and "Next." 2 s after that.
  float t = 0.01f;
  while (GetConversationState().lineQueue.size() == 2) {
    UpdateConversation(0.01f, "");
    t += 0.01f;
  }
  EXPECT_NEAR(t, shown, 0.02f);
  float pause = 0;
  while (GetConversationState().currentLine == "Hi.") {
    UpdateConversation(0.01f, "");
    pause += 0.01f;
  }
  EXPECT_NEAR(pause, 2.0f, 0.02f);
}

TEST_F(TickTest, SoundEntriesRaiseEventsAndHoldTheQueue) {
  struct Case {
    const char* entry;
    const char* first;  // the node's first step
    bool (*take)();
    float hold;         // s until the next line; < 0 not measured
  };
  const Case cases[] = {
      {"a", "bang 1", TakeDoorKnock, 0.55f},
      {"a", "take", TakeItemTakenEvent, 1.9f},
      {"voice.tapX", "bang 1", TakeTapEvent, 0.58f},
      {"a", "say [Metal touches the flap]", TakeTapEvent, -1},
  };
  for (const Case& c : cases) {
    Load(std::string("node ") + c.entry + "\n" + c.first + "\nsay After.\ninput\n");
    BeginVisit(nullptr, c.entry);
    UpdateConversation(0.6f, "");  // an empty current line is shown 0.55 s
    EXPECT_TRUE(c.take()) << c.entry << " " << c.first;
    if (c.hold < 0) continue;
    float t = 0;
    while (GetConversationState().currentLine != "After." && t < 5) {
      UpdateConversation(0.01f, "");
      t += 0.01f;
    }
    EXPECT_NEAR(t, c.hold, 0.02f) << c.first;
  }
}

TEST_F(TickTest, VoiceBlipsCountEvenLettersAndDigitsButNotStageDirections) {
  struct Case {
    const char* line;
    int32_t blips;
  };
  const Case cases[] = {{"abcd", 2}, {"a b.", 2}, {"[abcd]", 0}, {"1,23", 2}};
  for (const Case& c : cases) {
    Load(std::string("node a\nsay ") + c.line + "\ninput\n");
    BeginVisit(nullptr, "a");
    const int32_t before = VoiceBlipCount();
    Tick(3);
    EXPECT_EQ(VoiceBlipCount() - before, c.blips) << c.line;
  }
}

TEST_F(TickTest, RevealFollowsTheLetterTiming) {
  EXPECT_EQ(RevealedCharacters("ab.cd", 0.0f), 0u);
  EXPECT_EQ(RevealedCharacters("ab.cd", 1.0f / 28.0f), 1u);
  EXPECT_EQ(RevealedCharacters("ab.cd", 3.0f / 28.0f + 0.001f), 3u);
  EXPECT_EQ(RevealedCharacters("ab.cd", 4.0f / 28.0f + 0.01f), 3u) << "the full stop holds the next letter";
  EXPECT_EQ(RevealedCharacters("ab.cd", 4.0f / 28.0f + 0.33f), 4u);
}

TEST_F(TickTest, TypingOnlyWhileTheVisitorWaits) {
  Load("node a\nsay A long line for the visitor to say slowly.\ninput\n");
  BeginVisit(nullptr, "a");
  UpdateConversation(0.1f, "0123456789");
  EXPECT_EQ(GetConversationState().editLine, "") << "typed while he speaks: lost";
  ASSERT_TRUE(WaitForReply());
  UpdateConversation(0.01f, "0123456789");
  EXPECT_EQ(GetConversationState().editLine, "0123456789");
  UpdateConversation(0.01f, std::string(60, 'x'));
  EXPECT_EQ(GetConversationState().editLine.size(), 60u) << "the 61st character is ignored";
  UpdateConversation(0.01f, std::string(61, '\b'));
  EXPECT_EQ(GetConversationState().editLine, "");
}

TEST_F(TickTest, EnterSubmitsAndLogsOnlyANonEmptyLine) {
  Load("node a\nsay Well?\ninput\non silence -> quiet\non * -> other\n"
       "node quiet\nsay Quiet.\ninput\non * -> other\n"
       "node other\nsay Other.\ninput\n");
  BeginVisit(nullptr, "a");
  ASSERT_TRUE(WaitForReply());
  const size_t chunks = GetConversationState().log.chunks.size();
  UpdateConversation(0.01f, "\r");
  EXPECT_EQ(GetConversationState().log.chunks.size(), chunks) << "an empty line is not logged";
  EXPECT_EQ(Running(), "quiet");
  ASSERT_TRUE(WaitForReply());
  UpdateConversation(0.01f, "hm\rignored");
  EXPECT_EQ(GetConversationState().log.chunks.back(), "Yhm");
  EXPECT_EQ(GetConversationState().editLine, "") << "bytes after Enter are dropped";
  EXPECT_EQ(Running(), "other");
}

TEST_F(TickTest, HistoryKeysPageBackAndEnterOnlyReturns) {
  Load("node a\nsay Well?\ninput\non * -> a\n");
  BeginVisit(nullptr, "a");
  for (int i = 0; i < 30; ++i) AppendConversationLog("Gordon", "line");
  ASSERT_TRUE(WaitForReply());
  UpdateConversation(0.01f, "\x01\x01\x01\x01\x01");
  EXPECT_EQ(GetConversationState().historyPage, 3) << "kept within the pages";
  UpdateConversation(0.01f, "\x02");
  EXPECT_EQ(GetConversationState().historyPage, 2);
  UpdateConversation(0.01f, "\r");
  EXPECT_EQ(GetConversationState().historyPage, 0);
  EXPECT_TRUE(GetConversationState().waiting) << "Enter on a page does not submit";
  UpdateConversation(0.01f, "\x01" "ab");
  EXPECT_EQ(GetConversationState().historyPage, 0);
  EXPECT_EQ(GetConversationState().editLine, "ab");
}

TEST_F(TickTest, SilenceGivesTheTopicsFixedLineOnceThenTheNudge) {
  Load("node trace.calendar\nsay The lock.\ninput\non silence -> hush\n"
       "node hush\nsay Hush.\ninput\n");
  BeginVisit(nullptr, "trace.calendar");
  ASSERT_EQ(GetConversationState().topicState.topic, "lock");
  ASSERT_TRUE(WaitForReply());
  Tick(12.05f);
  EXPECT_EQ(GetConversationState().currentLine, "I could hear them knocking against the wood.");
  EXPECT_FLOAT_EQ(GetConversationState().voiceLevel, -0.8f);
  ASSERT_TRUE(WaitForReply());
  Tick(29.9f);
  EXPECT_EQ(Running(), "trace.calendar") << "no second fixed line";
  Tick(0.2f);
  EXPECT_EQ(Running(), "hush") << "the 30 s nudge answers silence";
}

TEST_F(TickTest, QuietTestStepsOnTheLandingThenRunsKeptQuiet) {
  Load("node a\nsay Shh.\ninput\nnode voice.keptQuiet\nsay Good.\nback\n");
  BeginVisit(nullptr, "a");
  ASSERT_TRUE(WaitForReply());
  State().topicState.subTopic = "quietTest";
  State().topicState.leaningIn = true;
  Tick(2.5f);
  EXPECT_EQ(TakeSlotEvent(), 3);
  Tick(2.8f);
  EXPECT_EQ(GetConversationState().topicState.subTopic, "");
  EXPECT_FALSE(GetConversationState().topicState.leaningIn);
  EXPECT_EQ(GetConversationState().currentLine, "Good.");
}

TEST_F(TickTest, SugarSilenceLeansInAndBreathes) {
  Load("node sugar.ask\nsay Sugar?\ninput\n");
  BeginVisit(nullptr, "sugar.ask");
  SetTopic(State().topicState, "sugar");
  ASSERT_TRUE(WaitForReply());
  Tick(9.05f);
  EXPECT_TRUE(IsVisitorLeaningIn());
  EXPECT_EQ(TakeSlotEvent(), 1);
  EXPECT_EQ(GetFact("door.silence"), "1");
  Tick(3.0f);
  EXPECT_EQ(TakeSlotEvent(), 2);
  Tick(3.0f);
  EXPECT_FALSE(IsVisitorLeaningIn());
}

TEST_F(TickTest, TheConversationEndsASecondAfterTheLastLine) {
  Load("node a\nsay Bye.\nend refused\n");
  BeginVisit(nullptr, "a");
  EXPECT_EQ(LastVisitOutcome(), "refused");
  UpdateConversation(0.6f, "");
  const float shown = LineDisplayTime();
  float t = 0;
  while (IsConversationActive() && t < 10) {
    UpdateConversation(0.01f, "");
    t += 0.01f;
  }
  EXPECT_NEAR(t, shown + 1.0f, 0.03f);
  UpdateConversation(0.01f, "typed");
  EXPECT_EQ(GetConversationState().editLine, "") << "nothing is typed into an ended conversation";
}

}  // namespace
