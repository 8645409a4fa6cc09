// Line picking and the choice of tonight's conversation.
#include "talk/talk.h"

#include "talk_test_util.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

using talktest::ScratchDir;
using talktest::WriteText;

namespace {

class Picking : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFactsToDefaults();
    SetStoryRng(cStoryRngStart);
  }
  // Loads a talk folder holding `script` as its only file; every conversation starts at "n".
  void LoadScript(const std::string& script) {
    WriteText(dir_ / "lexicon.txt", "@hello\nhello\n");
    WriteText(dir_ / "index.txt", "s.txt\n");
    WriteText(dir_ / "s.txt", script + "\nnode n\nsay hi\n");
    ASSERT_TRUE(LoadTalkScripts(dir_.path));
    ASSERT_EQ(GetTalkLoadErrors(), "");
  }
  ScratchDir dir_;
};

TEST_F(Picking, LineHashIsFnv1a) {
  EXPECT_EQ(LineHash(""), 2166136261u);
  EXPECT_EQ(LineHash("a"), 0xe40c292cu);
  EXPECT_EQ(LineHash("foobar"), 0xbf9cf968u);
  EXPECT_EQ(LineHash("\xff"), 0x7a0b824eu);  // bytes count as unsigned
}

TEST_F(Picking, SingleVariantIsNeitherRecordedNorDrawn) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(PickUnusedLine({"only"}), "only");
  EXPECT_TRUE(GetUsedLines().empty());
  EXPECT_EQ(GetStoryRng(), cStoryRngStart);
}

TEST_F(Picking, ListIsUsedUpBeforeAnyRepeatAndOnlyItsOwnHashesAreForgotten) {
  const std::vector<std::string> other = {"x", "y"};
  PickUnusedLine(other);
  ASSERT_EQ(GetUsedLines().size(), 1u);
  const std::vector<std::string> list = {"a", "b", "c"};
  std::set<std::string> seen;
  for (int i = 0; i < 3; ++i) seen.insert(PickUnusedLine(list));
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(GetUsedLines().size(), 4u);
  PickUnusedLine(list);  // all used: forget a, b, c and pick afresh
  EXPECT_EQ(GetUsedLines().size(), 2u);
  bool otherStillUsed = GetUsedLines().count(LineHash("x")) + GetUsedLines().count(LineHash("y")) == 1;
  EXPECT_TRUE(otherStillUsed);
}

TEST_F(Picking, UsedTextsAreSharedBetweenListsAndCopies) {
  // With "a" used, the list {a, b} can only give b.
  PickUnusedLine({"a", "q"});
  std::string first = GetUsedLines().count(LineHash("a")) ? "a" : "q";
  EXPECT_EQ(PickUnusedLine({first, "b"}), "b");
  // The same text twice in one list: one pick uses both copies.
  ResetFactsToDefaults();
  PickUnusedLine({"z", "z", "w"});
  std::string picked = GetUsedLines().count(LineHash("z")) ? "z" : "w";
  std::string left = picked == "z" ? "w" : "z";
  EXPECT_EQ(PickUnusedLine({"z", "z", "w"}), left);
}

TEST_F(Picking, PrioritySelectsAndWeightsShareTheDraws) {
  LoadScript(
      "conv heavy\nstart n\nprio 5\nweight 30\nrepeat\n"
      "conv light\nstart n\nprio 5\nweight 10\nrepeat\n"
      "conv low\nstart n\nprio 3\nweight 1000\nrepeat\n");
  std::map<std::string, int> counts;
  for (int i = 0; i < 4000; ++i) {
    const Conversation* c = ChooseConversation(1);
    ASSERT_NE(c, nullptr);
    counts[c->name]++;
  }
  EXPECT_EQ(counts["low"], 0);
  EXPECT_NEAR(double(counts["heavy"]) / counts["light"], 3.0, 0.35);
}

TEST_F(Picking, ZeroAndNegativeWeightsCountAsOne) {
  LoadScript("conv a\nstart n\nweight 0\nrepeat\nconv b\nstart n\nweight -5\nrepeat\n");
  std::map<std::string, int> counts;
  for (int i = 0; i < 2000; ++i) counts[ChooseConversation(1)->name]++;
  EXPECT_NEAR(counts["a"], 1000, 150);
}

TEST_F(Picking, HugeWeightsDoNotOverflowTheSum) {
  // The weights add up to exactly 2^32: a 32-bit sum would wrap to 0 and divide by zero.
  LoadScript("conv a\nstart n\nweight 2147483647\nconv b\nstart n\nweight 2147483647\nconv c\nstart n\nweight 2\n");
  std::map<std::string, int> counts;
  for (int i = 0; i < 2000; ++i) {
    const Conversation* c = ChooseConversation(1);
    ASSERT_NE(c, nullptr);
    counts[c->name]++;
  }
  EXPECT_NEAR(counts["a"], 1000, 150);
  EXPECT_NEAR(counts["b"], 1000, 150);
}

TEST_F(Picking, OneCandidateStillDrawsAndSetsNightAndHour) {
  LoadScript("conv only\nstart n\n");
  const Conversation* c = ChooseConversation(4);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->name, "only");
  EXPECT_EQ(GetStoryRng(), 1359758873u);
  EXPECT_EQ(GetFact("night"), "4");
  EXPECT_EQ(GetFact("hour"), "20");  // no clock installed: 20.5 truncated
}

TEST_F(Picking, PlayedConversationsAndTheSecondPass) {
  LoadScript("conv a\nstart n\nconv big\nstart n\nprio 100\n");
  const Conversation* first = ChooseConversation(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name, "big");
  MarkConversationPlayed(first, 1);
  EXPECT_EQ(GetFact("conv.big"), "1");
  EXPECT_EQ(GetFact("last.conv"), "big");
  MarkConversationPlayed(ChooseConversation(2), 2);
  EXPECT_EQ(GetFact("last.conv"), "a");
  EXPECT_EQ(GetFact("cycle"), "");
  // Both played, neither repeatable: pass 0 finds none, pass 1 skips prio 100.
  const Conversation* again = ChooseConversation(3);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->name, "a");
  EXPECT_EQ(GetFact("cycle"), "1");
  // A negative record counts as not played.
  SetFact("conv.big", "-1");
  EXPECT_EQ(ChooseConversation(3)->name, "big");
}

TEST_F(Picking, NothingEligibleCountsTwoCyclesAndGivesNone) {
  LoadScript("conv a\nstart n\nwhen never\n");
  EXPECT_EQ(ChooseConversation(1), nullptr);
  EXPECT_EQ(GetFact("cycle"), "2");
  MarkConversationPlayed(nullptr, 1);
  EXPECT_EQ(GetFact("last.conv"), "");
}

TEST_F(Picking, CoolDownSkipsUpToAndIncludingNightPlusCool) {
  LoadScript("conv r\nstart n\nprio 1\ncool 2\nconv filler\nstart n\nrepeat\n");
  MarkConversationPlayed(&GetConversations()[0], 3);
  struct Case {
    int32_t night;
    const char* chosen;
  };
  const Case cases[] = {{3, "filler"}, {4, "filler"}, {5, "filler"}, {6, "r"}};
  for (const Case& c : cases) EXPECT_EQ(ChooseConversation(c.night)->name, c.chosen) << c.night;
}

TEST_F(Picking, WhenConditionDrawsInEachPassItReaches) {
  // The condition is evaluated in both passes, so it draws twice (73 and 62, both fail).
  LoadScript("conv ch\nstart n\nwhen chance<1\n");
  SetStoryRng(cStoryRngStart);
  EXPECT_EQ(ChooseConversation(1), nullptr);
  EXPECT_EQ(GetStoryRng(), 3761132862u);  // two draws, one per pass
}

}  // namespace
