// Normalisation of typed text, synonym expansion and stemming.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "talk/talk.h"
#include "understand_test_util.h"

using ::testing::ElementsAre;
using understandtest::Join;

namespace {

// Gathers the four output arguments of NormaliseInput. nums runs parallel to tokens and holds the
// number of the sub-clause each token stands in.
struct Normalised {
  std::vector<std::string> tokens;
  std::vector<int32_t> nums;
  bool question = false;
  bool shouting = false;
};

// Starts from empty lists and cleared flags, which matters because NormaliseInput appends to the
// lists and leaves a question flag that is already set.
Normalised Normalise(std::string_view text) {
  Normalised n;
  NormaliseInput(text, n.tokens, n.nums, n.question, n.shouting);
  return n;
}

// Writes the numbers without a separator, so the text is unambiguous only for numbers below 10.
// The highest in the table is 7.
std::string NumsText(const std::vector<int32_t>& nums) {
  std::string s;
  for (int32_t v : nums) s += std::to_string(v);
  return s;
}

TEST(NormaliseInput, TokensSubClausesAndFlags) {
  struct Case {
    const char* text;
    const char* tokens;  // comma-joined
    const char* nums;    // one digit per token
    bool question;
    bool shouting;
  };
  // Punctuation such as "." or "(" raises the sub-clause number even before the first word, so
  // "(a) b" gives 1 and 2, while the hyphens in "ab--ab" part the words and leave the number
  // alone. Runs of a letter shrink to two, but the digits of "1000" stay. "HEY YO" with five
  // capitals is not shouting, "HEY YOU" with six is.
  const Case cases[] = {
      {"I can't BELIEVE it!!", "i,cant,believe,it", "0000", false, false},
      {"WHAT ARE YOU DOING", "what,are,you,doing", "0000", false, true},
      {"HEY YOU", "hey,you", "00", false, true},
      {"HEY YO", "hey,yo", "00", false, false},
      {"HELLO FREnd", "hello,frend", "00", false, true},   // 8 of 10 letters: exactly 80 % shouts
      {"HELLO FRend", "hello,frend", "00", false, false},  // 7 of 10 does not
      {"hi. who are you?", "hi,who,are,you", "0111", true, false},
      {"nooooo", "noo", "0", false, false},
      {"1000 aaaah", "1000,aah", "00", false, false},
      {"<3", "love", "0", false, false},
      {":)", "smile", "0", false, false},
      {":( :[", "sad,sad", "00", false, false},
      {":D", "smile", "0", false, false},
      {":p", "p", "1", false, false},
      {"a:", "a", "0", false, false},
      {"don`t y'all", "dont,yall", "00", false, false},
      {"so'oo", "soo", "0", false, false},  // an apostrophe does not break a run
      {"ab--ab", "ab,ab", "00", false, false},
      {"(a) b, c; d: e! f? g.", "a,b,c,d,e,f,g", "1234567", true, false},
      {"???", "", "", true, false},
      {"", "", "", false, false},
      {"   \t ", "", "", false, false},
      {"hi \xF0\x9F\xA6\x86 there", "hi,there", "00", false, false},  // duck: not in the table
      {"\xF0\x9F\x91\x8D\xF0\x9F\x91\x8E", "yes,no", "00", false, false},
      {"\xF0\x9F\x96\x95", "fuck,you", "00", false, false},
      {"\xE2\x9D\xA4\xEF\xB8\x8F you", "love,you", "00", false, false},
      {"caf\xC3\xA9", "caf", "0", false, false},
      {"\xF0\x9F", "", "", false, false},  // cut-off emoji at the end of the text
      {"\x80\x80\x80x", "x", "0", false, false},  // stray continuation bytes are one character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Normalised n = Normalise(c.text);
    EXPECT_EQ(Join(n.tokens), c.tokens);
    EXPECT_EQ(NumsText(n.nums), c.nums);
    EXPECT_EQ(n.question, c.question);
    EXPECT_EQ(n.shouting, c.shouting);
  }
}

TEST(NormaliseInput, ZeroByteEndsASubClause) {
  // The length is passed because a string_view made from the bare literal would end at the zero
  // byte and hold just "a".
  Normalised n = Normalise(std::string_view("a\0b", 3));
  EXPECT_THAT(n.tokens, ElementsAre("a", "b"));
  EXPECT_THAT(n.nums, ElementsAre(0, 1));
}

TEST(NormaliseInput, QuestionFlagIsNeverClearedAndListsAreAppended) {
  std::vector<std::string> tokens{"keep"};
  std::vector<int32_t> nums{0};
  bool question = true;
  bool shouting = true;
  // The text has no question mark, yet question stays true, whereas shouting is worked out afresh
  // and drops to false. A caller that reuses its variables thus collects questions over several
  // texts.
  NormaliseInput("no question here", tokens, nums, question, shouting);
  EXPECT_TRUE(question);
  EXPECT_FALSE(shouting);
  EXPECT_THAT(tokens, ElementsAre("keep", "no", "question", "here"));
}

TEST(StemWord, Rules) {
  struct Case {
    const char* word;
    const char* stem;
  };
  // Stems need not be words ("doe", "hors", "lone"), since lexicon phrases and typed text are
  // stemmed alike. A doubled consonant left by the cut shrinks to one in "running" and "adding",
  // but not in "calling" or "missed". "sing" and "bring" keep their ending, which would leave just
  // "s" and "br".
  const Case cases[] = {
      {"is", "is"},       {"was", "was"},       {"this", "this"},     {"does", "doe"},
      {"used", "used"},   {"needed", "need"},   {"adding", "ad"},     {"bus", "bus"},
      {"buses", "bus"},   {"glass", "glass"},   {"4ever", "4ever"},   {"flies", "fly"},
      {"ties", "tie"},    {"running", "run"},   {"stopped", "stop"},  {"calling", "call"},
      {"missed", "miss"}, {"lonely", "lone"},   {"boxes", "box"},     {"wishes", "wish"},
      {"likes", "like"},  {"cats", "cat"},      {"status", "status"}, {"sing", "sing"},
      {"bring", "bring"}, {"seeing", "see"},    {"fly", "fly"},       {"only", "only"},
      {"horses", "hors"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(StemWord(c.word), c.stem) << c.word;
}

TEST(ExpandSynonyms, ReplacesWithoutChainsAndKeepsNumbersParallel) {
  // The load returns false for want of an intent head, but its synonyms are in place all the same.
  ASSERT_FALSE(LoadLexiconText("map u = you\nmap wanna = want to\nmap you = thee\nmap nada =\n"));
  Normalised n = Normalise("u ok. wanna nada go");
  ExpandSynonyms(n.tokens, n.nums);
  // "u" becomes "you" and stops there, although "you" has a mapping of its own to "thee".
  EXPECT_THAT(n.tokens, ElementsAre("you", "ok", "want", "to", "go"));
  // Both words made from "wanna" take over its number 1, and "nada" goes together with its number.
  // One entry is gained and one lost, so five remain for five tokens.
  EXPECT_THAT(n.nums, ElementsAre(0, 0, 1, 1, 1));
}

TEST(WordHelpers, EndsWithAndIsOneOfWords) {
  EXPECT_TRUE(EndsWith("running", "ing"));
  EXPECT_TRUE(EndsWith("ing", "ing"));
  // A suffix longer than the word is simply no match.
  EXPECT_FALSE(EndsWith("ng", "ing"));
  EXPECT_TRUE(EndsWith("x", ""));
  const std::string_view words[] = {"a", "bc", "d"};
  EXPECT_TRUE(IsOneOfWords("bc", words, 3));
  // The count limits the search: "d" is the third word and only the first two are looked at.
  EXPECT_FALSE(IsOneOfWords("d", words, 2));
  // Whole words are compared, so "b" does not match the start of "bc".
  EXPECT_FALSE(IsOneOfWords("b", words, 3));
  EXPECT_FALSE(IsOneOfWords("a", words, 0));
}

}  // namespace
