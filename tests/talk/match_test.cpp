// Intent matching against the fixture lexicon (tests/talk/fixtures/match/lexicon.txt), and the
// rules that need a lexicon of their own (fuzzy correction, ties of equal scores).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "talk/talk.h"
#include "understand_test_util.h"

using ::testing::ElementsAre;
using understandtest::Details;
using understandtest::Flags;
using understandtest::IntentNames;

namespace {

class FixtureLexicon : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadLexicon(understandtest::FixtureLexiconPath())); }
};

int32_t ScoreOf(const MatchResult& r, const char* name) {
  const int32_t id = FindIntent(name);
  for (size_t i = 0; i < r.intents.size(); ++i) {
    if (r.intents[i] == id) return r.scores[i];
  }
  return -1;
}

struct Reading {
  const char* clause;
  const char* intents;  // ranked, comma-joined
  const char* flags;    // q question, s shouting, m mash, z silence
};

TEST_F(FixtureLexicon, Readings) {
  const Reading cases[] = {
      // Silence and lines without words.
      {"", "", "z"},
      {" \t ", "", "z"},
      {"???", "", "qm"},
      {"...", "", "m"},
      // Question flag from a starter word or a question mark; shouting.
      {"are you there", "", "q"},
      {"wat", "", "q"},
      {"hello?", "greet", "q"},
      {"WHAT DO YOU WANT", "what_want", "qs"},
      // Synonyms, stems, laughter, collapsed repeats.
      {"what do u want", "what_want", "q"},
      {"i wanna go", "want", ""},
      {"idk", "know", ""},
      {"he knocks", "knock", ""},
      {"stop knocking", "knock", ""},
      {"hahaha", "laugh", ""},
      {"hehe", "laugh", ""},
      {"yeeees", "yes", ""},
      {"noooooo", "no", ""},
      // Wildcards: a gap of up to 3 words inside one sub-clause.
      {"who the hell are you", "who_are_you", "q"},
      {"who the heck then are you", "", "q"},
      {"who. are you", "who_are_you", "q"},  // only a wildcard stays inside a sub-clause
      {"i really hate you", "like_you", ""},  // "hate you" lies inside "i x you"
      {"i really really do hate you", "dislike_you", ""},
      {"i, love you", "like_you", ""},
      // Negation: before the phrase or in a gap, flipped or dropped.
      {"i dont like you", "dislike_you", ""},
      {"i dont. like you", "like_you", ""},
      {"dont open the door", "keep_closed", ""},
      {"i am not scared", "calm", ""},
      {"i am not all very scared", "calm", ""},      // a negator up to 3 words before flips ...
      {"i am not at all very scared", "scared", ""},  // ... one 4 words before does not
      {"i wont kill you", "dislike_you", ""},  // "i x you" negated by its gap covers the rest
      // Yes and no: the later one wins, a tie keeps "no".
      {"yes no", "no", ""},
      {"no yes", "yes", ""},
      {"yes but i cant", "no", ""},
      {"yes but i am tired", "tired", ""},
      {"yes right now", "now_a,now_b", ""},
      {"are you okay?", "", "q"},
      {"i am sure", "", ""},
      {"yes i have a question", "question_intro", ""},
      {"of course", "yes", ""},
      // Mash.
      {"asdfgh", "", "m"},
      {"xjqz kdkd", "", "m"},
      {"zq", "", "m"},
      {"brr", "", ""},
      {"mmm", "", "m"},
      {"the the the", "", ""},
  };
  for (const Reading& c : cases) {
    SCOPED_TRACE(c.clause);
    MatchResult r = MatchIntents(c.clause, "");
    EXPECT_EQ(IntentNames(r), c.intents);
    EXPECT_EQ(Flags(r), c.flags);
  }
}

TEST_F(FixtureLexicon, EmptyResultsCarryNoText) {
  for (const char* clause : {"", "   ", "?!?"}) {
    MatchResult r = MatchIntents(clause, "name");
    EXPECT_TRUE(r.intents.empty());
    EXPECT_TRUE(r.details.empty());
    EXPECT_EQ(r.normalisedText, "");
    EXPECT_EQ(r.echoText, "");
  }
}

TEST_F(FixtureLexicon, NormalisedTextIsStemmedExpandedAndCorrected) {
  EXPECT_EQ(MatchIntents("R u STILL knocking, hahaha?", "").normalisedText, "are you still knock haha");
  EXPECT_EQ(MatchIntents("the wether", "").normalisedText, "the weather");
}

TEST_F(FixtureLexicon, ScoresArePrioPlusLengthPlusFocusBonus) {
  MatchResult r = MatchIntents("hello, who are you", "");
  EXPECT_EQ(IntentNames(r), "who_are_you,greet");
  EXPECT_EQ(ScoreOf(r, "who_are_you"), 70 + 3);
  EXPECT_EQ(ScoreOf(r, "greet"), 40 + 1);
  // Everything after "but" is what the player means: 6 points more.
  r = MatchIntents("thanks but go away", "");
  EXPECT_EQ(IntentNames(r), "keep_closed,thank");
  EXPECT_EQ(ScoreOf(r, "keep_closed"), 65 + 2 + 6);
  EXPECT_EQ(ScoreOf(r, "thank"), 40 + 1);
  r = MatchIntents("yes but i am tired", "");
  EXPECT_EQ(ScoreOf(r, "tired"), 45 + 1 + 6);
}

TEST_F(FixtureLexicon, ContainedMatchesGoIdenticalSpansStay) {
  // "good evening" covers "evening": only the longer one scores.
  MatchResult r = MatchIntents("good evening", "");
  EXPECT_EQ(IntentNames(r), "greet");
  EXPECT_EQ(ScoreOf(r, "greet"), 40 + 2);
  // Two intents with the phrase "right now": both stay, in the order they appear.
  EXPECT_EQ(IntentNames(MatchIntents("right now", "")), "now_a,now_b");
}

TEST_F(FixtureLexicon, FactsOfMatchedIntentsBecomeDetails) {
  EXPECT_EQ(Details(MatchIntents("please help me", "")), "asked.help=yes");
  EXPECT_EQ(Details(MatchIntents("i feel lonely", "")), "mood.lonely=1");
  // The options of a repeated head are ignored: "duplicate two" reports the first head's fact.
  MatchResult r = MatchIntents("duplicate two", "");
  EXPECT_EQ(Details(r), "first=1");
  EXPECT_EQ(ScoreOf(r, "dup"), 50 + 2);
  // A negated match of a drop intent scores nothing and reports no fact.
  r = MatchIntents("i wont hurt you", "");
  EXPECT_FALSE(HasIntent(r, FindIntent("threat")));
  EXPECT_EQ(Details(r), "");
  EXPECT_EQ(Details(MatchIntents("i have a knife", "")), "mood.threat=1");
}

TEST_F(FixtureLexicon, NegatorsAreNeverCorrected) {
  // "shouldnt" is two edits from the vocabulary's "should", "wasnt" one from "want".
  MatchResult r = MatchIntents("you shouldnt leave", "");
  EXPECT_EQ(r.normalisedText, "you shouldnt leave");
  EXPECT_FALSE(HasIntent(r, FindIntent("advice")));
  EXPECT_EQ(MatchIntents("i wasnt there", "").normalisedText, "i wasnt there");
  EXPECT_EQ(IntentNames(MatchIntents("i wasnt there", "")), "");
}

TEST_F(FixtureLexicon, Echo) {
  struct Case {
    const char* clause;
    const char* echo;
  };
  const Case cases[] = {
      {"I think you are LYING to me!!", "i think you are lying to me"},
      {"   me and my shadow...  ", "me and my shadow"},
      {"i think you are lying to me and i know it yes", ""},  // 45 characters
      {"i think you are lying to me and i know it ye", "i think you are lying to me and i know it ye"},
      {"you are lying", ""},  // not about the player
      {"me too", ""},         // fewer than 3 tokens
      {"i a b c d e f g h i j k l", ""},  // 13 tokens
      {"i asdfgh qwzx xjqz", ""},  // mash gives no echo
  };
  for (const Case& c : cases) EXPECT_EQ(MatchIntents(c.clause, "").echoText, c.echo) << c.clause;
}

TEST(MatchIntents, FuzzyCorrection) {
  ASSERT_TRUE(LoadLexiconText(
      "@a\nweather | storm | story | photograph | telephone | relax\n"));
  struct Case {
    const char* typed;
    const char* word;
  };
  const Case cases[] = {
      {"wether", "weather"},         // one edit on a 6-letter stem
      {"waether", "weather"},        // a swap of two neighbours is one edit
      {"weathre", "weather"},
      {"wehter", "wehter"},          // two edits on a 6-letter stem: too far
      {"storx", "storx"},            // storm and story are equally close
      {"stormm", "storm"},           // collapsed repeats find the word first
      {"photgraph", "photograph"},   // long stems allow two edits
      {"phtogrph", "photograph"},
      {"telepohne", "telephone"},
      {"fotograph", "fotograph"},    // a different first letter is no candidate
      {"relx", "relx"},              // stems of 4 letters are not corrected
      {"12345", "12345"},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchIntents(c.typed, "").normalisedText, c.word) << c.typed;
}

TEST(MatchIntents, EqualScoresKeepTheOrderOfFirstAppearance) {
  ASSERT_TRUE(LoadLexiconText("@a\nalpha\n@b\nbeta\n@c prio=49\ngamma | gamma delta\n"));
  EXPECT_EQ(IntentNames(MatchIntents("beta alpha", "")), "b,a");
  EXPECT_EQ(IntentNames(MatchIntents("alpha beta", "")), "a,b");
  // "gamma delta" (49 + 2) ties with "alpha" (50 + 1): the earlier intent stays first.
  EXPECT_EQ(IntentNames(MatchIntents("alpha gamma delta", "")), "a,c");
}

TEST(MatchIntents, NoLexiconStillGivesFlagsDetailsAndEcho) {
  LoadLexiconText("");
  MatchResult r = MatchIntents("My name is Sam, I am tired", "");
  EXPECT_TRUE(r.intents.empty());
  EXPECT_EQ(r.normalisedText, "my name is sam i am tir");
  EXPECT_EQ(Details(r), "name=Sam");
  EXPECT_EQ(r.echoText, "my name is sam, i am tired");
}

TEST(MatchIntents, SynonymThatRemovesEveryWordLeavesNoTokens) {
  ASSERT_TRUE(LoadLexiconText("map nada =\n@a\nhello\n"));
  MatchResult r = MatchIntents("nada", "");
  EXPECT_TRUE(r.intents.empty());
  EXPECT_EQ(r.normalisedText, "");
  EXPECT_FALSE(r.silence);
}

}  // namespace
