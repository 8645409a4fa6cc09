// Clause splitting: self-correction and the cut between two questions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "talk/talk.h"

using ::testing::ElementsAreArray;

namespace {

// One input with its two expected results, so each row pins down what the splitting flag changes
// and what it leaves alone.
struct Case {
  const char* line;
  std::vector<std::string> split;    // with splitting allowed
  std::vector<std::string> whole;    // with splitting not allowed
};

// Self-corrections apply in both columns, while cutting at a joint and dropping an opener such as
// "hello" or "ok so" happen only when splitting is allowed.
TEST(SplitClauses, Table) {
  // Expected pieces are compared exactly, blanks included: "who are you and where do you live"
  // gives "who are you " with its trailing blank, and the joining "and" belongs to neither piece.
  // Correction comes before the cut: "who, i mean, what are you and why" first shrinks to "what
  // are you and why", which the second column keeps whole and the first divides into "what are you
  // " and "why".
  const Case cases[] = {
      // No words, one word: the line comes back whole.
      {"", {""}, {""}},
      {"   ", {"   "}, {"   "}},
      {"?!", {"?!"}, {"?!"}},
      {"wait", {"wait"}, {"wait"}},
      // Self-correction.
      {"no wait, yes", {"yes"}, {"yes"}},
      {"i said where is it i mean who are you", {"who are you"}, {"who are you"}},
      {"yes i actually do", {"yes i actually do"}, {"yes i actually do"}},
      {"yes, actually no", {"no"}, {"no"}},
      {"open the door wait no", {"no"}, {"no"}},
      {"the cat wait no", {"the cat wait no"}, {"the cat wait no"}},  // weak cue, nothing confirms it
      {"go away on second thought stay", {"stay"}, {"stay"}},
      {"go away on second", {"go away on second"}, {"go away on second"}},
      {"leave now scratch that stay", {"stay"}, {"stay"}},
      {"tell me forget it who are you", {"who are you"}, {"who are you"}},
      {"forget the door no", {"forget the door no"}, {"forget the door no"}},
      {"no wait wait sorry yes", {"yes"}, {"yes"}},
      {"no wait sorry", {"no wait sorry"}, {"no wait sorry"}},  // only repeated cues after it
      {"yes wait the door", {"yes wait the door"}, {"yes wait the door"}},  // cue not followed by a reply
      {"no wait yes i mean no", {"no"}, {"no"}},  // a later cue moves the restart again
      {"No WAIT, Who's there", {"Who's there"}, {"Who's there"}},
      // Splitting two questions.
      {"who are you and where do you live", {"who are you ", "where do you live"},
       {"who are you and where do you live"}},
      {"who are you? where are you", {"who are you? ", "where are you"}, {"who are you? where are you"}},
      {"what? why?", {"what? why?"}, {"what? why?"}},
      {"ok so why are you here", {"why are you here"}, {"ok so why are you here"}},
      {"the door is locked why", {"the door is locked why"}, {"the door is locked why"}},
      {"why are you here and why did you call", {"why are you here and why did you call"},
       {"why are you here and why did you call"}},
      {"hey, who are you and what do you want", {"who are you ", "what do you want"},
       {"hey, who are you and what do you want"}},
      {"who are you, or what are you", {"who are you, or what are you"}, {"who are you, or what are you"}},
      {"who are you and what leave", {"who are you and what leave"}, {"who are you and what leave"}},
      {"who and what are you", {"who and what are you"}, {"who and what are you"}},
      {"why are you here what do you want", {"why are you here what do you want"},
       {"why are you here what do you want"}},
      {"who, i mean, what are you and why", {"what are you ", "why"}, {"what are you and why"}},
      {"where  are you ;  who are you", {"where  are you ;  ", "who are you"},
       {"where  are you ;  who are you"}},
      {"hello who are you", {"who are you"}, {"hello who are you"}},
      {"yes who", {"who"}, {"yes who"}},
  };
  for (const Case& c : cases) {
    // Names the input line in any failure below, since all rows share the same two assertions.
    SCOPED_TRACE(c.line);
    // ElementsAreArray checks count and order too, so a surplus empty piece would fail the row.
    EXPECT_THAT(SplitClauses(c.line, true), ElementsAreArray(c.split));
    EXPECT_THAT(SplitClauses(c.line, false), ElementsAreArray(c.whole));
  }
}

TEST(SplitClauses, ReplyWordLeftAloneAfterACorrectionIsNotScannedFurther) {
  // "no wait, go" keeps "go" (a short reply as the last word after the correction).
  EXPECT_THAT(SplitClauses("no wait, go", true), ElementsAreArray({"go"}));
}

// Both helpers take a word count, the words and a position. The calls cover hits, misses and
// positions outside the range, which must answer false.
TEST(WordTests, IsQuestionWordAtAndIsWordInList) {
  // "who" at 0 is the only question word here; "is" at 1 serves as the ordinary word.
  const std::vector<std::string> words = {"who", "is", "there"};
  const std::string_view list[] = {"is", "there"};
  EXPECT_TRUE(IsQuestionWordAt(3, words, 0));
  EXPECT_FALSE(IsQuestionWordAt(3, words, 1));
  // With a count of 0 even position 0 is out of range, although the vector holds "who" there.
  EXPECT_FALSE(IsQuestionWordAt(0, words, 0));
  EXPECT_FALSE(IsQuestionWordAt(3, words, -1));
  // Position 5 is below the stated count of 9 but past the three words present, so the count alone
  // is not enough to bound the lookup.
  EXPECT_FALSE(IsQuestionWordAt(9, words, 5));
  EXPECT_TRUE(IsWordInList(3, words, 2, list));
  // "there" is in the list, but a count of 2 admits only positions 0 and 1, so position 2 must not
  // match.
  EXPECT_FALSE(IsWordInList(2, words, 2, list));
  // An empty list matches nothing, even for a valid position.
  EXPECT_FALSE(IsWordInList(3, words, 1, {}));
}

}  // namespace
