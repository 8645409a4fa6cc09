// Personal details of a clause (read through MatchIntents against the fixture lexicon, as the
// dialogue sees them), and the name test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "talk/talk.h"
#include "understand_test_util.h"

using understandtest::Details;

namespace {

class DetailsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadLexicon(understandtest::FixtureLexiconPath())); }
};

struct Case {
  const char* clause;
  const char* ask;
  const char* details;  // "kind=value kind=value"
};

TEST_F(DetailsTest, Table) {
  const Case cases[] = {
      // Names.
      {"my name is sam", "", "name=Sam"},
      {"my name's sam", "", "name=Sam"},
      {"my name is", "", ""},
      {"my name", "", ""},
      {"my name is bob and", "", "name=Bob"},
      {"call me ishmael", "", "name=Ishmael"},
      {"call me", "", ""},
      {"the name's bond", "", "name=Bond"},
      {"name bond", "", ""},
      {"i'm sam", "", ""},
      {"i'm sam", "name", "name=Sam"},
      {"I'm Sam", "", "name=Sam"},
      {"i'm SAM", "", "name=Sam"},
      {"i'm xSam", "", ""},
      {"hi i'm sam", "", "name=Sam"},
      {"I'm Sam and you?", "", "name=Sam"},
      {"i'm Sam Jones", "", ""},
      {"i'm tired", "name", ""},
      {"this is Ruth", "", "name=Ruth"},
      {"i am sam by the way", "", "name=Sam"},
      {"i am Nurse", "", "job=nurse"},  // a job word is never a name
      {"im sam1", "name", ""},          // digits are no name
      // Jobs.
      {"i am a nurse", "", "job=nurse"},
      {"i am a security guard", "", "job=security guard"},
      {"im a night nurse", "", "job=night nurse"},
      {"she was a nurse", "", ""},
      {"your job is nurse", "", ""},
      {"i work from home", "", "job=works from home"},
      {"i work at home", "", "job=works from home"},
      {"i work in retail sales", "", "job=works in retail sales"},
      {"i work in retail and sales", "", "job=works in retail"},
      {"i work in retail", "", "job=works in retail"},
      {"i work in a shop", "", ""},
      {"i work as a teacher", "", "job=teacher"},
      {"i'm unemployed", "", "job=no job"},
      {"i have no job", "", "job=no job"},
      {"i dont work", "", "job=no job"},
      {"i'm retired", "", "job=retired"},
      {"i work in it", "", "job=works in it"},
      {"im in it support", "", ""},
      {"i go to uni", "", "job=student"},
      {"my wife is at school", "", "fam.wife=yes"},  // study only counts while no detail is set
      // Numbers: ages and years indoors; long digit strings saturate.
      {"im 34", "", "age=34"},
      {"34 years old", "", "age=34"},
      {"34 yo", "", ""},
      {"34", "", ""},
      {"34", "age", "age=34"},
      {"im 7", "", ""},
      {"im 111", "", ""},
      {"aged 110", "", "age=110"},
      {"age 8", "", "age=8"},
      {"im 34abc", "", "age=34"},
      {"i havent been out in 3 years", "", "years=3 years"},
      {"i havent left in 6 months", "", "years=6 months"},
      {"i have been inside 2 month", "", "years=2 months"},
      {"3 years", "", ""},
      {"i am 3 years old", "", ""},
      {"i am 30 years outside", "", "age=30"},
      {"im 99999999999999999999999", "", ""},
      {"99999999999999999999 years old", "", ""},
      {"99999999999999999999", "age", ""},
      {"i havent been out in 99999999999999999999 years", "",
       "years=99999999999999999999 years"},
      // Family and others.
      {"my wife died", "", "fam.wife=dead"},
      {"my wife passed away", "", "fam.wife=dead"},
      {"i dont have a wife", "", "fam.wife=no"},
      {"i dont really have a wife", "", "fam.wife=no"},       // a negator up to 4 words before ...
      {"i dont really ever have a wife", "", "fam.wife=yes"},  // ... not 5
      {"my wife has sadly died", "", "fam.wife=dead"},        // a death word up to 3 words after ...
      {"my wife has very sadly died", "", "fam.wife=yes"},    // ... not 4
      {"my mother", "", "fam.mum=yes"},
      {"two kids", "", "fam.kids=yes"},
      {"kids", "", ""},
      {"your wife", "", ""},
      {"my flatmate", "", "fam.roommate=yes alone=no"},
      {"i dont have a flatmate", "", "fam.roommate=no"},
      {"i have no family", "", "fam.any=no"},
      {"i have a family", "", "fam.any=yes"},
      {"my old dad is gone", "", "fam.dad=dead"},
      {"i have a dog and a cat", "", "fam.dog=yes fam.cat=yes"},
      {"i never had a brother", "", "fam.brother=no"},
      {"my nan", "", "fam.gran=yes"},
      // Whose relation it is: the nearest person before it.
      {"do you need a friend", "", ""},
      {"have you got a wife", "", ""},
      {"she has a sister", "", ""},
      {"thank you i have a wife", "", "fam.wife=yes"},
      {"you know i have two kids", "", "fam.kids=yes"},
      // Bare answers to the visitor's question.
      {"sam", "name", "name=Sam"},
      {"sam", "", ""},
      {"just sam", "name", "name=Sam"},
      {"call ishmael", "name", "name=Ishmael"},
      {"sam jones", "name", ""},
      {"it is sam", "name", ""},
      {"tired", "name", ""},
      {"twenty five", "age", "age=20"},
      {"teenager", "age", "age=16"},
      {"thirty or forty", "age", "age=40"},
      {"twenty five", "", ""},
      {"nurse", "job", "job=nurse"},
      {"im a nurse", "job", "job=nurse"},
      {"i am a really good nurse, honestly", "job", ""},
      {"retired", "job", "job=retired"},
      {"nothing", "job", ""},
      {"nurse", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clause) + " / ask " + c.ask);
    EXPECT_EQ(Details(MatchIntents(c.clause, c.ask)), c.details);
  }
}

TEST_F(DetailsTest, RulesAtTheEdgesOfTheClause) {
  // Every rule looks up to four tokens behind or ahead; trigger words at the first or last
  // position must read as "nothing there" (the age rule's look-behind at the first token, the
  // job rule's look-ahead at the last).
  const Case cases[] = {
      {"my", "", ""},           {"name", "", ""},         {"the", "", ""},
      {"call", "", ""},         {"im", "name", ""},       {"i am", "name", ""},
      {"this is", "", ""},      {"work", "", ""},         {"work in", "", ""},
      {"work at", "", ""},      {"no", "", ""},           {"dont", "", ""},
      {"the name", "", ""},     {"my name", "", ""},      {"wife", "", ""},
      {"a wife", "", "fam.wife=yes"},                     {"8", "", ""},
      {"8", "age", "age=8"},    {"aged", "age", ""},      {"12 years", "", ""},
      {"years 12", "", ""},     {"im a", "job", ""},      {"as", "job", ""},
      {"been 3", "", ""},       {"my wife", "", "fam.wife=yes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clause) + " / ask " + c.ask);
    EXPECT_EQ(Details(MatchIntents(c.clause, c.ask)), c.details);
  }
}

TEST_F(DetailsTest, LooksLikeName) {
  struct NameCase {
    const char* word;
    bool name;
  };
  const NameCase cases[] = {
      {"sam", true},   {"ruth", true},       {"x", false},      {"ab", true},
      {"abcdefghijklmn", true},              {"abcdefghijklmno", false},
      {"tired", false}, {"nurse", false},    {"sam1", false},   {"o'neil", false},
      {"storm", false},                      // a lexicon word (its stem is in the vocabulary)
      {"storms", false},                     // ... also when stemmed
      {"um", false},                         // a common word
      {"Sam", true},
  };
  for (const NameCase& c : cases) EXPECT_EQ(LooksLikeName(c.word), c.name) << c.word;
}

TEST_F(DetailsTest, SetDetailReplacesInPlace) {
  MatchResult r;
  SetDetail(r, "name", "Sam");
  SetDetail(r, "age", "34");
  SetDetail(r, "name", "Bob");
  EXPECT_EQ(Details(r), "name=Bob age=34");
}

}  // namespace
