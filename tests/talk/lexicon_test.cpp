// Lexicon loader: intent heads and their options, synonym and common lines, phrases and the
// pass that brings them into matcher form, and the loader's results.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "talk/talk.h"
#include "talk_test_util.h"
#include "understand_test_util.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

// Copies the token lists out of the current lexicon, in the order its phrases are stored, so a
// test can compare them all at once. The result reflects the last load that went through, so load
// first.
std::vector<std::vector<std::string>> PhraseTokens() {
  std::vector<std::vector<std::string>> out;
  for (const LexiconPhrase& p : GetLexicon().phrases) out.push_back(p.tokens);
  return out;
}

TEST(LoadLexicon, IntentHeadOptions) {
  struct Case {
    const char* head;
    const char* name;
    int32_t prio;
    // Set by the exact word "drop" after flip=, which leaves flipName empty. "dropped" is taken as
    // an ordinary intent name.
    bool drop;
    const char* flipName;
    const char* factKey;
    const char* factValue;
  };
  // Priority is 50 unless given. Text that is no number reads as 0, and numbers too large for 32
  // bits stop at the limits. A fact splits at its first colon, so k:v:w gives key "k" and value
  // "v:w", and without a colon there is no fact. "#" ends the head, so the prio=10 behind it is
  // not read.
  const Case cases[] = {
      {"@a", "a", 50, false, "", "", ""},
      {"@a fact=mood.x:1 prio=70", "a", 70, false, "", "mood.x", "1"},
      {"@a flip=drop", "a", 50, true, "", "", ""},
      {"@a flip=dropped", "a", 50, false, "dropped", "", ""},
      {"@a flip=", "a", 50, false, "", "", ""},
      {"@a prio=abc", "a", 0, false, "", "", ""},
      {"@a prio=-12", "a", -12, false, "", "", ""},
      {"@a prio=99999999999999999999", "a", INT32_MAX, false, "", "", ""},
      {"@a prio=-99999999999999999999", "a", INT32_MIN, false, "", "", ""},
      {"@a fact=nocolon", "a", 50, false, "", "", ""},
      {"@a fact=k:v:w", "a", 50, false, "", "k", "v:w"},
      {"@a fact=k:", "a", 50, false, "", "k", ""},
      {"@a prio=70 # prio=10 fact=x:y", "a", 70, false, "", "", ""},
      {"@   spaced\tprio=5", "spaced", 5, false, "", "", ""},
      {"@", "", 50, false, "", "", ""},
      {"   @indented", "indented", 50, false, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    // Each load replaces the lexicon before it, which is why exactly one intent is expected in
    // every round.
    ASSERT_TRUE(LoadLexiconText(std::string(c.head) + "\n"));
    const Lexicon& lex = GetLexicon();
    ASSERT_EQ(lex.intents.size(), 1u);
    const Intent& in = lex.intents[0];
    EXPECT_EQ(in.name, c.name);
    EXPECT_EQ(in.prio, c.prio);
    EXPECT_EQ(in.drop, c.drop);
    EXPECT_EQ(in.flipName, c.flipName);
    EXPECT_EQ(in.factKey, c.factKey);
    EXPECT_EQ(in.factValue, c.factValue);
  }
}

TEST(LoadLexicon, NamesAndFlipWordsAreCutTo63Characters) {
  const std::string longName(70, 'n');
  const std::string longFlip(70, 'f');
  ASSERT_TRUE(LoadLexiconText("@" + longName + " flip=" + longFlip + "\n"));
  EXPECT_EQ(GetLexicon().intents[0].name, std::string(63, 'n'));
  EXPECT_EQ(GetLexicon().intents[0].flipName, std::string(63, 'f'));
}

TEST(LoadLexicon, RepeatedHeadOnlyMakesTheIntentCurrentAgain) {
  // The second @greet adds no intent and its prio=90 and fact are ignored, but "hi there" is still
  // filed under intent 0. The phrases are hello (0), bye (1) and hi there (2).
  ASSERT_TRUE(LoadLexiconText(
      "@greet prio=40\nhello\n@bye\nbye\n@greet prio=90 fact=a:b\nhi there\n"));
  const Lexicon& lex = GetLexicon();
  ASSERT_EQ(lex.intents.size(), 2u);
  EXPECT_EQ(lex.intents[0].prio, 40);
  EXPECT_EQ(lex.intents[0].factKey, "");
  ASSERT_EQ(lex.phrases.size(), 3u);
  EXPECT_EQ(lex.phrases[2].intent, 0);
  EXPECT_THAT(lex.phrases[2].tokens, ElementsAre("hi", "there"));
}

TEST(LoadLexicon, FlipNamesResolveAfterLoadingIncludingLaterIntents) {
  ASSERT_TRUE(LoadLexiconText("@like flip=dislike\n@ghost flip=nobody\n@dislike\n"));
  const Lexicon& lex = GetLexicon();
  // "dislike" is the third head, hence index 2, although it is not yet known when the @like line
  // is read. An unknown flip name and a missing one both give -1.
  EXPECT_EQ(lex.intents[0].flip, 2);
  EXPECT_EQ(lex.intents[1].flip, -1);
  EXPECT_EQ(lex.intents[2].flip, -1);
}

TEST(LoadLexicon, SynonymAndCommonLines) {
  // The closing @x is there because a text without an intent head makes the load return false.
  ASSERT_TRUE(LoadLexiconText(
      "map  u s = you  all\n"
      "map nothing here\n"
      "map r = are\n"
      "map r = ARE  really\n"
      "map gone =\n"
      "common the  A\tb\n"
      "mapping = is a phrase line before any head\n"
      "@x\n"));
  const Lexicon& lex = GetLexicon();
  // Four map lines have an "=", but the second "r" replaces the first, so three entries remain.
  // "map nothing here" has no "=" and adds nothing.
  ASSERT_EQ(lex.synonyms.size(), 3u);
  // Spaces inside the key are removed: "u s" becomes "us".
  EXPECT_THAT(lex.synonyms.at("us"), ElementsAre("you", "all"));
  EXPECT_THAT(lex.synonyms.at("r"), ElementsAre("ARE", "really"));
  // An empty right side is kept as an empty expansion, which deletes the word from typed text.
  EXPECT_THAT(lex.synonyms.at("gone"), IsEmpty());
  // Common words are split at spaces only, so the tab stays inside "A\tb".
  EXPECT_THAT(lex.commonWords, UnorderedElementsAre("the", "A\tb"));
}

TEST(LoadLexicon, PhrasesTakeTheMatcherForm) {
  // The map line comes last and still changes "wanna" above it, so phrases are converted after the
  // whole text is read.
  ASSERT_TRUE(LoadLexiconText(
      "orphan phrase before any head\n"
      "@a\n"
      "x | x x | x hello | Hello X | i x you | | |  \n"
      "  |  \n"
      "i wanna go # wanna expands to two words\n"
      "Running dogs!\n"
      "map wanna = want to\n"));
  const Lexicon& lex = GetLexicon();
  // An "x" at either end of a phrase is cut off and one between words becomes "*". "x hello" and
  // "Hello X" therefore both turn into "hello", which is stored once, and phrases of nothing but
  // "x" disappear.
  EXPECT_THAT(PhraseTokens(),
              ElementsAre(ElementsAre("hello"), ElementsAre("i", "*", "you"),
                          ElementsAre("i", "want", "to", "go"), ElementsAre("run", "dog")));
  EXPECT_THAT(lex.vocabulary, UnorderedElementsAre("hello", "i", "you", "want", "to", "go", "run", "dog"));
  // Words of every phrase before synonyms and stemming, dropped phrases included, never "x".
  EXPECT_THAT(lex.phraseWords,
              UnorderedElementsAre("hello", "i", "you", "wanna", "go", "running", "dogs"));
  // The values are positions in phrases: 1 is "i * you" and 2 is "i want to go".
  EXPECT_THAT(lex.phraseIndex.at("i"), ElementsAre(1, 2));
  EXPECT_EQ(lex.phraseIndex.count("orphan"), 0u);
}

TEST(LoadLexicon, WithoutIntentHeadsKeepsWordsButFails) {
  // The false result does not undo the load: synonyms and common words stay in use, while "hello
  // there" has no intent to belong to and is dropped.
  EXPECT_FALSE(LoadLexiconText("map u = you\ncommon the\nhello there\n"));
  EXPECT_EQ(GetLexicon().synonyms.size(), 1u);
  EXPECT_EQ(GetLexicon().commonWords.size(), 1u);
  EXPECT_TRUE(GetLexicon().phrases.empty());
}

TEST(LoadLexicon, MissingFileKeepsThePreviousLexicon) {
  ASSERT_TRUE(LoadLexiconText("@keep\nhello\n"));
  talktest::ScratchDir dir;
  EXPECT_FALSE(LoadLexicon(dir / "lexicon.txt"));
  EXPECT_EQ(FindIntent("keep"), 0);
  talktest::WriteText(dir / "lexicon.txt", "@other\r\nhi there\r\n");
  EXPECT_TRUE(LoadLexicon(dir / "lexicon.txt"));
  EXPECT_EQ(FindIntent("keep"), -1);
  EXPECT_THAT(PhraseTokens(), ElementsAre(ElementsAre("hi", "there")));
}

TEST(LoadLexicon, OverlongLinesAreHandledInPiecesOf4095Bytes) {
  // The first piece holds "hello" and trailing spaces; the rest of the line is its own phrase.
  const std::string line = "hello" + std::string(4090, ' ') + "world\n";
  // "hello" and 4090 spaces make 5 + 4090 = 4095 bytes, exactly one piece, so "world" opens the
  // next one. Read whole, the line would give the single phrase "hello world".
  ASSERT_TRUE(LoadLexiconText("@a\n" + line));
  EXPECT_THAT(PhraseTokens(), ElementsAre(ElementsAre("hello"), ElementsAre("world")));
}

TEST(LookUps, FindIntentIntentNameHasIntent) {
  ASSERT_TRUE(LoadLexiconText("@yes\nyes\n@no\nno\n"));
  EXPECT_EQ(FindIntent("yes"), 0);
  EXPECT_EQ(FindIntent("no"), 1);
  EXPECT_EQ(FindIntent("Yes"), -1);
  EXPECT_EQ(FindIntent(""), -1);
  EXPECT_EQ(IntentName(1), "no");
  EXPECT_EQ(IntentName(-1), "?");
  EXPECT_EQ(IntentName(2), "?");
  MatchResult r;
  r.intents = {1};
  EXPECT_TRUE(HasIntent(r, 1));
  EXPECT_FALSE(HasIntent(r, 0));
  // The -1 that FindIntent gives for an unknown name can be passed straight in and counts as not
  // heard.
  EXPECT_FALSE(HasIntent(r, -1));
  // Loading an empty text clears the lexicon. The result is not checked, since a text without
  // heads returns false.
  LoadLexiconText("");
  EXPECT_EQ(FindIntent("yes"), -1);
}

}  // namespace
