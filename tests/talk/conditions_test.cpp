// Conditions and text templates against the fact store.
#include "talk/talk.h"

#include <gtest/gtest.h>

namespace {

class Conditions : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFactsToDefaults();
    SetStoryRng(cStoryRngStart);
  }
};

TEST_F(Conditions, TableOfConditions) {
  struct Case {
    const char* facts;  // "key=value;..." set before the test
    const char* condition;
    bool holds;
  };
  const Case cases[] = {
      {"", "", true},
      {"", "   ", true},
      {"", "trust>=10", false},          // trust is 0 by default
      {"", "absent>=10", false},
      {"", "absent<10", true},           // empty counts as 0 against a number
      {"", "absent=", true},             // empty equals empty as text
      {"night=2", "night=2", true},
      {"night=2", "night==02", true},
      {"night=2", "night=two", false},
      {"night=2", "night!=2", false},
      {"night=2", "night!=3", true},
      {"x=no", "x", false},
      {"x=0", "x", false},
      {"x=false", "x", true},
      {"x=00", "x", true},
      {"", "!met", true},
      {"met=no", "!met", true},
      {"met=0", "!met", true},
      {"met=1", "!met", false},
      {"a=1", "a/b", true},
      {"b=1", "a/b", true},
      {"", "a/b", false},
      {"", "a/", false},                 // an empty alternative reads the empty key
      {"x=apple", "x<pear", false},      // no text ordering
      {"x=apple", "x=apple", true},
      {"x=apple", "x=Apple", false},
      {"mood=5;fear=3", "mood>{fear}", true},
      {"mood=2;fear=3", "mood>{fear}", false},
      {"a=>b", "a=>b", true},            // "=" first: the right side is ">b"
      {"a=b=c", "a=b=c", true},
      {"a=3", "a<=3", true},
      {"a=3", "a>=4", false},
      {"a=1;b=1", "a b", true},
      {"a=1", "a b", false},
      {"a=1;b=1", "a  b", true},         // two spaces: the empty item holds
      {"a=abc", "a>1", false},           // left not a number: comparison fails
      {"a=abc", "a!=1", true},           // and falls back to text inequality
      {"a=1e1", "a=10", true},           // strtod reads exponents
      {"a= 5", "a=5", true},             // strtod skips leading blanks
  };
  for (const Case& c : cases) {
    ResetFactsToDefaults();
    std::string facts = c.facts;
    for (const std::string& kv : SplitAndTrim(facts, ';')) {
      size_t eq = kv.find('=');
      if (eq != std::string::npos) SetFact(kv.substr(0, eq), kv.substr(eq + 1));
    }
    EXPECT_EQ(EvalCondition(c.condition), c.holds) << c.facts << " | " << c.condition;
  }
}

TEST_F(Conditions, ChanceDrawsOncePerEvaluatedTest) {
  // First draws from the start value: 73, 62, 94.
  EXPECT_FALSE(EvalCondition("chance<30"));  // 73
  EXPECT_TRUE(EvalCondition("chance<63"));   // 62
  EXPECT_EQ(GetStoryRng(), 3761132862u);

  // Every alternative draws, even after one held.
  SetStoryRng(cStoryRngStart);
  EXPECT_TRUE(EvalCondition("chance<80/chance<30"));
  EXPECT_EQ(GetStoryRng(), 3761132862u);

  // A failing first item stops the evaluation: the chance in the third item does not draw.
  SetStoryRng(cStoryRngStart);
  EXPECT_FALSE(EvalCondition("nothere x chance<50"));
  EXPECT_EQ(GetStoryRng(), cStoryRngStart);
}

TEST_F(Conditions, ChanceHoldsOnAboutItsPercentage) {
  int held = 0;
  for (int i = 0; i < 10000; ++i) held += EvalCondition("chance<30") ? 1 : 0;
  EXPECT_NEAR(held, 3000, 200);
}

TEST_F(Conditions, Templates) {
  struct Case {
    const char* facts;
    const char* text;
    const char* out;
  };
  const Case cases[] = {
      {"", "Hello, {name}.", "Hello, neighbour."},
      {"p.name=Ann", "Hello, {name}.", "Hello, Ann."},
      {"", "{echo}", "you don't go out much"},
      {"", "{Echo}!", "You don't go out much!"},
      {"p.echo=1 cat", "{Echo}", "1 cat"},
      {"p.echo=tea", "{Echo}, {echo}", "Tea, tea"},
      {"night=0", "{nights}", "1"},
      {"night=2", "{nights}", "1"},
      {"night=3", "{nights}", "2"},
      {"night=7", "{nights}", "6"},
      {"wife=Ruth", "{wife}{him}", "RuthGordon"},
      {"", "open { no close", "open { no close"},
      {"", "{}", ""},
      {"", "{NAME}", ""},                 // names are case-sensitive
      {"a b=x", "{a b}", "x"},
      {"", "{{name}}", "}"},              // braces do not nest: the name is "{name"
  };
  for (const Case& c : cases) {
    ResetFactsToDefaults();
    std::string facts = c.facts;
    for (const std::string& kv : SplitAndTrim(facts, ';')) {
      size_t eq = kv.find('=');
      if (eq != std::string::npos) SetFact(kv.substr(0, eq), kv.substr(eq + 1));
    }
    EXPECT_EQ(ExpandTemplate(c.text), c.out) << c.text;
  }
}

float gHour = 0.0f;
float TestHour() { return gHour; }

TEST_F(Conditions, TimeOfDayFollowsTheClock) {
  EXPECT_EQ(ExpandTemplate("{tod}"), "night");  // no clock installed: 20.5
  SetTalkClockSource(&TestHour);
  struct Case {
    float hour;
    const char* phrase;
  };
  const Case cases[] = {
      {0.2f, "the small hours"}, {3.99f, "the small hours"}, {4.0f, "nearly morning"},
      {5.99f, "nearly morning"}, {6.0f, "morning"},          {12.0f, "afternoon"},
      {17.0f, "evening"},        {20.0f, "night"},           {22.9f, "night"},
      {23.0f, "late"},           {23.5f, "late"},
  };
  for (const Case& c : cases) {
    gHour = c.hour;
    EXPECT_EQ(ExpandTemplate("{tod}"), c.phrase) << c.hour;
  }
  SetTalkClockSource(nullptr);
}

}  // namespace
