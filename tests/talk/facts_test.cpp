// Fact store and the story's random generator.
#include "talk/talk.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

class Facts : public ::testing::Test {
 protected:
  // The store outlives a single test, so each one starts from the defaults. The reset does not
  // touch the random generator or an existing snapshot.
  void SetUp() override { ResetFactsToDefaults(); }
};

TEST_F(Facts, DefaultsAfterReset) {
  EXPECT_EQ(GetFactInt("night", 1), 1);
  EXPECT_EQ(GetFact("wife"), "Ruth");
  EXPECT_EQ(GetFact("him"), "Gordon");
  EXPECT_EQ(GetFact("mask"), "100");
  EXPECT_EQ(GetFact("mood"), "0");
  EXPECT_EQ(GetFact("absent"), "");
}

// Text after the number is ignored, and text without digits reads as 0, not as the fallback: "abc"
// with fallback 9 gives 0.
TEST_F(Facts, GetFactIntReadsLeadingNumberAndSaturates) {
  struct Case {
    const char* value;
    int32_t fallback;
    int32_t want;
  };
  const Case cases[] = {
      {"", 5, 5},          // only an empty value takes the fallback
      {"-", 5, 0},         {"  +42x", 5, 42},     {"-17", 0, -17},    {"abc", 9, 0},
      {"99999999999999999999", 0, INT32_MAX},    {"-99999999999999999999", 0, INT32_MIN},
      {"2147483647", 0, INT32_MAX},              {"-2147483648", 0, INT32_MIN},
  };
  for (const Case& c : cases) {
    SetFact("cycle", c.value);
    EXPECT_EQ(GetFactInt("cycle", c.fallback), c.want) << '"' << c.value << '"';
  }
  // A key that was never set behaves like an empty value and takes the fallback.
  EXPECT_EQ(GetFactInt("never.set", 7), 7);
}

// Trust, fear and mood stop at 100, with trust and mood shown reaching down to -100, while mask
// stops at 0 and 100. Other keys are held only by the int32 limits.
TEST_F(Facts, AddFactClampsNamedKeysAndSaturatesOthers) {
  struct Case {
    const char* key;
    const char* before;  // nullptr: absent
    int32_t delta;
    const char* after;
  };
  const Case cases[] = {
      {"trust", "95", 10, "100"},   {"trust", "-95", -10, "-100"}, {"fear", "99", 5, "100"},
      {"mood", "-3", -200, "-100"}, {"mask", "10", -50, "0"},      {"mask", "100", 500, "100"},
      {"Trust", "95", 10, "105"},   {"trust.x", "95", 10, "105"},  // only exact names clamp
      {"cycle", nullptr, 1, "1"},   {"cycle", "7x", 1, "8"},       {"cycle", "abc", 1, "1"},
      {"cycle", nullptr, 0, "0"},   // the key is always left present
      {"cycle", "2147483647", 1, "2147483647"},  {"cycle", "-2147483648", -1, "-2147483648"},
      {"mask", "99999999999", 0, "100"},
  };
  for (const Case& c : cases) {
    ResetFactsToDefaults();
    // Blanks any default first, so a row without a starting value begins from empty text, which
    // AddFact counts as 0.
    SetFact(c.key, "");
    if (c.before) SetFact(c.key, c.before);
    AddFact(c.key, c.delta);
    EXPECT_EQ(GetFact(c.key), c.after) << c.key << " " << (c.before ? c.before : "(absent)") << " + " << c.delta;
  }
}

TEST_F(Facts, SetFactIntWritesPlainDecimal) {
  SetFactInt("mood", -3);
  EXPECT_EQ(GetFact("mood"), "-3");
  SetFactInt("mood", 0);
  EXPECT_EQ(GetFact("mood"), "0");
  // The minimum has no positive int32 counterpart, so this catches a conversion that negates the
  // value before printing its digits.
  SetFactInt("mood", INT32_MIN);
  EXPECT_EQ(GetFact("mood"), "-2147483648");
}

TEST_F(Facts, SnapshotRestoreAndResetKeepTheirOwnParts) {
  std::vector<std::string> lines = {"one", "two"};
  // Picking a line marks it as used, which gives the test something that lives outside the facts.
  PickUnusedLine(lines);
  ASSERT_EQ(GetUsedLines().size(), 1u);
  SetFact("before", "1");
  SnapshotFacts();
  SetFact("after", "1");
  SetFact("before", "2");
  RestoreFactSnapshot();
  EXPECT_EQ(GetFact("after"), "");
  // The fallback coming back shows that "after" holds no value at all, not a leftover "0".
  EXPECT_EQ(GetFactInt("after", -9), -9);
  EXPECT_EQ(GetFact("before"), "1");
  EXPECT_EQ(GetUsedLines().size(), 1u);  // used lines are not part of the snapshot

  // Taken after the pick and before the reset, so the later comparison isolates what the reset
  // does to the generator.
  uint32_t rng = GetStoryRng();
  ResetFactsToDefaults();
  EXPECT_EQ(GetFact("before"), "");
  EXPECT_TRUE(GetUsedLines().empty());
  EXPECT_EQ(GetStoryRng(), rng);
  RestoreFactSnapshot();  // the snapshot survived the reset
  EXPECT_EQ(GetFact("before"), "1");
}

// The returned value is also the new state, so a saved state resumes the sequence exactly. The
// remainders by 100 are the draws the chance conditions compare: 1359758873 gives 73, so
// "chance<30" fails on the first draw.
TEST(StoryRng, GivenSequenceFromTheStartValue) {
  SetStoryRng(cStoryRngStart);
  const uint32_t want[] = {1359758873u, 3761132862u, 2075758394u};
  const uint32_t mod100[] = {73, 62, 94};
  for (int i = 0; i < 3; ++i) {
    uint32_t v = StepStoryRng();
    EXPECT_EQ(v, want[i]) << i;
    EXPECT_EQ(v % 100, mod100[i]) << i;
    EXPECT_EQ(GetStoryRng(), v);
  }
  // Zero steps to zero, so a generator set to it would stay there for good.
  SetStoryRng(0);
  EXPECT_EQ(StepStoryRng(), 0u);
  // Puts the start value back, because the generator is shared and the facts reset would leave it
  // at zero for later tests.
  SetStoryRng(cStoryRngStart);
}

}  // namespace
