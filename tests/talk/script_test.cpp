// Script model and loader: the fixture folders under fixtures/script each hold a talk folder and
// the load-error text it must give ("$DIR" stands for the folder's path).
#include "talk/talk.h"

#include "talk_test_util.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using talktest::ReadText;
using talktest::ScratchDir;
using talktest::WriteText;
using ::testing::ElementsAre;

namespace {

// The returned path is passed to the loader and to ExpectedErrors alike, so both sides of an error
// comparison spell the folder the same way. QM_SOURCE_DIR must be a string, as it is turned into a
// std::string here.
std::string FixtureDir(const std::string& name) {
  return std::string(QM_SOURCE_DIR) + "/tests/talk/fixtures/script/" + name;
}

// Reads the folder's expected text and puts `dir` in place of each "$DIR", so "$DIR/a.txt" becomes
// the folder's path followed by "/a.txt". The scan moves over the input only, so a path that is
// put in is never searched for "$DIR" itself.
std::string ExpectedErrors(const std::string& dir) {
  std::string text = ReadText(dir + "/expected_errors.txt");
  std::string out;
  for (size_t i = 0; i < text.size();) {
    // compare() shortens its range at the end of the text, so a last "$DI" just fails to match and
    // is copied one character at a time.
    if (text.compare(i, 4, "$DIR") == 0) {
      out += dir;
      i += 4;
    } else {
      out += text[i++];
    }
  }
  return out;
}

// Blanks and tabs go from both ends, CR and LF from the end in either order. A vertical tab is
// kept, which a trim built on isspace() would remove.
TEST(TrimLine, StripsOnlyTheDocumentedCharacters) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"", ""},
      {" \t \r\n", ""},
      {"\t a b \t\r\n", "a b"},
      {"\r lead cr stays", "\r lead cr stays"},  // CR and LF are stripped at the end only
      {"x\n\r", "x"},
      {"a\vb\v", "a\vb\v"},
  };
  for (const Case& c : cases) EXPECT_EQ(TrimLine(c.in), c.out) << '"' << c.in << '"';
}

// Empty input still gives one empty piece, and a separator at the end adds one: " a | b |" has two
// separators and so three pieces. A blank as separator follows the same rule, so the double blank
// in "a  b" leaves an empty piece between the words.
TEST(SplitAndTrim, KeepsEmptyPiecesSoCountIsSeparatorsPlusOne) {
  EXPECT_THAT(SplitAndTrim("", '|'), ElementsAre(""));
  EXPECT_THAT(SplitAndTrim("a||b", '|'), ElementsAre("a", "", "b"));
  EXPECT_THAT(SplitAndTrim(" a | b |", '|'), ElementsAre("a", "b", ""));
  EXPECT_THAT(SplitAndTrim("a  b", ' '), ElementsAre("a", "", "b"));
}

TEST(LoadTalkScripts, FixtureFoldersGiveTheirErrorText) {
  struct Case {
    const char* folder;
    bool result;
  };
  const Case cases[] = {
      {"clean", true},           {"no_lexicon", false},   {"lexicon_without_intent", false},
      {"no_index", false},       {"missing_script", true}, {"all_missing", false},
      {"line_errors", true},     {"cross_check", true},    {"empty_index", false},
      {"no_conv", true},  // nodes alone load; the lint tells that no visit can be played
  };
  // The result and the error text are checked apart, since a load may succeed and still report bad
  // lines. The folders are loaded one after another in one process and the text must match
  // exactly, so errors left over from the folder before would fail the test.
  for (const Case& c : cases) {
    std::string dir = FixtureDir(c.folder);
    EXPECT_EQ(LoadTalkScripts(dir), c.result) << c.folder;
    EXPECT_EQ(GetTalkLoadErrors(), ExpectedErrors(dir)) << c.folder;
  }
}

TEST(LoadTalkScripts, FailedLoadLeavesAnEmptyModel) {
  // A good load comes first so that there is something to clear: without it, the null lookup below
  // would also hold for a model that was never filled.
  ASSERT_TRUE(LoadTalkScripts(FixtureDir("clean")));
  ASSERT_NE(FindTalkNode("door.hello"), nullptr);
  for (const char* folder : {"no_lexicon", "no_index"}) {
    EXPECT_FALSE(LoadTalkScripts(FixtureDir(folder)));
    EXPECT_EQ(FindTalkNode("door.hello"), nullptr) << folder;
    EXPECT_TRUE(GetConversations().empty()) << folder;
    EXPECT_TRUE(GetGlobalBranches().empty()) << folder;
  }
}

// Loads the "clean" folder anew before each test, because the model is shared by the whole process
// and other tests load their own scripts into it. If that load fails, the ASSERT in SetUp keeps
// the test body from running.
class CleanScript : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadTalkScripts(FixtureDir("clean"))); }
  // at() throws for an index past the last step, which gtest reports as a failure, where [] would
  // read out of bounds. `n` must not be null, so callers assert that first.
  static const TalkStep& Step(const TalkNode* n, size_t i) { return n->steps.at(i); }
};

TEST_F(CleanScript, ConversationsKeepFileOrderDefaultsAndKeys) {
  const std::vector<Conversation>& convs = GetConversations();
  ASSERT_EQ(convs.size(), 3u);
  const Conversation& a = convs[0];
  EXPECT_EQ(a.name, "porch");
  EXPECT_EQ(a.when, "night>1 trust>5");
  EXPECT_EQ(a.start, "door.hello");
  EXPECT_EQ(a.handoff, "door.gift");
  EXPECT_EQ(a.weight, 30);
  EXPECT_EQ(a.prio, 5);
  EXPECT_EQ(a.cool, 0);
  EXPECT_FALSE(a.repeatable);
  // Same name again: a second record, with its own defaults.
  const Conversation& b = convs[1];
  EXPECT_EQ(b.name, "porch");
  EXPECT_EQ(b.weight, 10);
  EXPECT_EQ(b.cool, 2);
  EXPECT_TRUE(b.repeatable);
  EXPECT_TRUE(convs[2].repeatable);
  EXPECT_EQ(convs[2].cool, 0);
}

TEST_F(CleanScript, GlobalBranchesResolveIntentsAndKeepOtherWords) {
  const std::vector<TalkBranch>& g = GetGlobalBranches();
  ASSERT_EQ(g.size(), 2u);
  // The expected ids are looked up by name, so the test does not depend on how the lexicon numbers
  // its intents. A word that is no intent goes to `words` as text, as "knock" does in the second
  // branch.
  EXPECT_THAT(g[0].intents, ElementsAre(FindIntent("hello"), FindIntent("bye")));
  EXPECT_TRUE(g[0].words.empty());
  EXPECT_EQ(g[0].condition, "mood>3");
  EXPECT_EQ(g[0].target, "door.calm");
  EXPECT_TRUE(g[1].intents.empty());
  EXPECT_THAT(g[1].words, ElementsAre("knock"));
  EXPECT_EQ(g[1].condition, "");
}

TEST_F(CleanScript, EveryStepKindKeepsItsFields) {
  const TalkNode* n = FindTalkNode("door.hello");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->name, "door.hello");
  EXPECT_EQ(n->source, FixtureDir("clean") + "/first.txt");
  EXPECT_EQ(n->need, "night>=2");
  EXPECT_THAT(n->again, ElementsAre("You again.", "Still here.", "Hm."));
  ASSERT_EQ(n->steps.size(), 20u);

  EXPECT_EQ(Step(n, 0).kind, StepKind::Say);
  // Empty pieces at the end count as arguments, and {name} is still a template after loading.
  EXPECT_THAT(Step(n, 0).args, ElementsAre("Evening.", "Hello, {name}.", "", ""));
  EXPECT_EQ(Step(n, 0).line, 23);  // blank and comment lines count
  EXPECT_EQ(Step(n, 1).kind, StepKind::Bang);
  EXPECT_EQ(Step(n, 1).count, 1);
  EXPECT_EQ(Step(n, 2).count, 3);
  EXPECT_EQ(Step(n, 3).kind, StepKind::Pause);
  EXPECT_FLOAT_EQ(Step(n, 3).value, 1.5f);
  EXPECT_EQ(Step(n, 4).kind, StepKind::Want);
  EXPECT_EQ(Step(n, 4).text, "mug");

  struct KeyValue {
    size_t step;
    StepKind kind;
    const char* key;
    const char* value;
  };
  const KeyValue kv[] = {
      {5, StepKind::Set, "seen.face", "1"},
      {6, StepKind::Set, "p.echo", "a cold night"},
      {7, StepKind::Add, "trust", "-5"},
      {8, StepKind::Remember, "wife.named", "yes"},
  };
  // The key is in `text` and the value in `text2`, for Add too: its "-5" stays a string in the
  // loaded step.
  for (const KeyValue& c : kv) {
    EXPECT_EQ(Step(n, c.step).kind, c.kind) << c.step;
    EXPECT_EQ(Step(n, c.step).text, c.key) << c.step;
    EXPECT_EQ(Step(n, c.step).text2, c.value) << c.step;
  }
  EXPECT_EQ(Step(n, 9).kind, StepKind::Ask);
  EXPECT_EQ(Step(n, 9).text, "name");
  EXPECT_EQ(Step(n, 10).kind, StepKind::If);
  EXPECT_EQ(Step(n, 10).text, "trust>3");
  EXPECT_EQ(Step(n, 10).text2, "door.calm");
  EXPECT_EQ(Step(n, 11).kind, StepKind::Pick);
  // The empty middle choice keeps its place in the list and is not dropped.
  EXPECT_THAT(Step(n, 11).args, ElementsAre("door.calm", "", "door.gift"));
  EXPECT_EQ(Step(n, 12).kind, StepKind::Call);
  EXPECT_THAT(Step(n, 12).args, ElementsAre("door.calm"));

  const StepKind rest[] = {StepKind::Input, StepKind::Goto, StepKind::Take, StepKind::Back,
                           StepKind::Ret,   StepKind::Reply, StepKind::End};
  // These seven kinds fill steps 13 to 19, so the Goto checked below is step 14 and the End is
  // step 19, the last of the 20.
  for (size_t i = 0; i < std::size(rest); ++i) EXPECT_EQ(Step(n, 13 + i).kind, rest[i]) << i;
  EXPECT_EQ(Step(n, 14).text, "door.calm");
  EXPECT_EQ(Step(n, 19).text, "done");

  ASSERT_EQ(n->branches.size(), 2u);
  EXPECT_THAT(n->branches[0].intents, ElementsAre(FindIntent("hello")));
  EXPECT_THAT(n->branches[1].intents, ElementsAre(FindIntent("bye")));
  EXPECT_THAT(n->branches[1].words, ElementsAre("wave"));
  EXPECT_EQ(n->branches[1].condition, "!met");
  EXPECT_EQ(n->branches[1].target, "back");
}

TEST_F(CleanScript, LaterDefinitionReplacesTheNodeWhole) {
  const TalkNode* n = FindTalkNode("door.calm");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->source, FixtureDir("clean") + "/second.txt");
  // Two steps and no branches: nothing of a replaced definition is merged into the new one.
  ASSERT_EQ(n->steps.size(), 2u);
  EXPECT_THAT(n->steps[0].args, ElementsAre("Calm now."));
  EXPECT_EQ(n->steps[1].text, "cold");
  EXPECT_TRUE(n->branches.empty());
  ASSERT_NE(FindTalkNode(""), nullptr);
}

// Cases that need bytes a fixture file would hide (tabs, CRs, very long lines) or that vary one
// line at a time, written into a scratch talk folder.
TEST(LoadTalkScripts, GeneratedLines) {
  ScratchDir dir;
  // The lexicon and the index stay the same for all cases and only s.txt is rewritten, so a
  // difference in the errors comes from the script alone.
  WriteText(dir / "lexicon.txt", "@hello\nhello\n");
  WriteText(dir / "index.txt", "s.txt\n");
  struct Case {
    std::string script;
    std::string errors;  // "$F" is the script's path
  };
  const Case cases[] = {
      {"node n\nsay a\rb=\nset a\rb 1\n", "$F:3: bad fact key a b\n"},
      {"node n\nadd x=y\nremember k=v 2\nset ok=\n", "$F:2: bad fact key x=y\n$F:3: bad fact key k=v\n$F:4: bad fact key ok=\n"},
      // A 2,047-byte line is one line; one byte more is one bad line, never pieces that each
      // run as a line of their own; a comment may be any length.
      {"node n\nsay " + std::string(2043, 'a') + "\nsay ok\n", ""},
      {"node n\nsay " + std::string(2044, 'a') + "\nwhat\n",
       "$F:2: line of 2048 bytes is longer than 2047\n$F:3: unknown what\n"},
      {"node n\n" + std::string(10 << 20, 'x') + "\nsay ok\n", "$F:2: line of 10485760 bytes is longer than 2047\n"},
      {"node n\n# " + std::string(5000, 'c') + " say not a step\nsay ok\n", ""},
      {"node n\r\nsay crlf\r\nbogus\r\n", "$F:3: unknown bogus\n"},
      {"node n\nsay no newline at the end\nbogus", "$F:3: unknown bogus\n"},
  };
  for (const Case& c : cases) {
    WriteText(dir / "s.txt", c.script);
    // Bad lines do not fail the load, so the result is true for every case here.
    EXPECT_TRUE(LoadTalkScripts(dir.path));
    std::string want;
    for (size_t i = 0; i < c.errors.size(); ++i) {
      if (c.errors.compare(i, 2, "$F") == 0) {
        want += dir / "s.txt";
        // Together with the loop's own step this skips both characters of "$F".
        ++i;
      } else {
        want += c.errors[i];
      }
    }
    // Only the start of the script is shown on a failure, since one case is over 10 MB long.
    EXPECT_EQ(GetTalkLoadErrors(), want) << c.script.substr(0, 60);
  }
}

TEST(LoadTalkScripts, NumbersSaturateInsteadOfOverflowing) {
  ScratchDir dir;
  WriteText(dir / "lexicon.txt", "@hello\nhello\n");
  WriteText(dir / "index.txt", "s.txt\n");
  WriteText(dir / "s.txt",
            "conv c\nstart n\nweight 99999999999999999999\nprio -99999999999\ncool 12abc\n"
            "node n\nbang x\n");
  ASSERT_TRUE(LoadTalkScripts(dir.path));
  // None of these numbers is reported as an error: too large or too small stops at the int32
  // limits, "12abc" reads as 12, and "x", which has no digits, gives a count of 0.
  EXPECT_EQ(GetTalkLoadErrors(), "");
  const Conversation& c = GetConversations().at(0);
  EXPECT_EQ(c.weight, INT32_MAX);
  EXPECT_EQ(c.prio, INT32_MIN);
  EXPECT_EQ(c.cool, 12);
  const TalkNode* n = FindTalkNode("n");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->steps[0].count, 0);
}

// Steps that would exhaust memory or hold a visit for good are load errors (so the lint fails on
// them), and the step keeps a bounded value for a game that plays the script anyway.
TEST(LoadTalkScripts, StepsPastTheirBoundsAreLoadErrors) {
  struct Case {
    const char* steps;
    const char* error;  // "" when the steps are within bounds
    int32_t count;      // the first step's count (bang) ...
    float value;        // ... or value (pause)
  };
  const Case cases[] = {
      {"bang 32\n", "", 32, 0},
      {"bang 33\n", "s.txt:4: bang 33 is more than 32 knocks", 32, 0},
      {"bang 2147483647\n", "s.txt:4: bang 2147483647 is more than 32 knocks", 32, 0},
      {"bang 99999999999\n", "s.txt:4: bang 99999999999 is more than 32 knocks", 32, 0},
      {"pause 60\n", "", 0, 60},
      {"pause 0\n", "", 0, 0},
      {"pause 60.5\n", "s.txt:4: pause 60.5 is not 0 to 60 seconds", 0, 60},
      {"pause 1e300\n", "s.txt:4: pause 1e300 is not 0 to 60 seconds", 0, 60},
      {"pause inf\n", "s.txt:4: pause inf is not 0 to 60 seconds", 0, 0},
      {"pause nan\n", "s.txt:4: pause nan is not 0 to 60 seconds", 0, 0},
      {"pause -2\n", "s.txt:4: pause -2 is not 0 to 60 seconds", 0, 0},
      // Templates that read the fact they set grow each time they run.
      {"set x {x}{x}\n", "s.txt:4 x reads {x}, which grows without end", 0, 0},
      {"set a {b}{b}\nremember b {a}\n", "s.txt:5 b reads {a}, which grows without end", 0, 0},
      {"set p.name {name} the second\n", "s.txt:4 p.name reads {p.name}, which grows without end", 0, 0},
      {"set a {b}{b}\nset b {c}\nset c done\n", "", 0, 0},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    WriteText(dir / "lexicon.txt", "@hello\nhello\n");
    WriteText(dir / "index.txt", "s.txt\n");
    WriteText(dir / "s.txt", std::string("conv c\nstart n\nnode n\n") + c.steps + "end\n");
    ASSERT_TRUE(LoadTalkScripts(dir.path)) << c.steps;
    const std::string want = *c.error ? dir.path + "/" + c.error + "\n" : "";
    EXPECT_EQ(GetTalkLoadErrors(), want) << c.steps;
    // For the template cases the first step is a Set, so neither check below applies and their
    // last two columns are unused. The pause values 0 and 60 are exact as floats, so EXPECT_EQ
    // will do.
    const TalkStep& first = FindTalkNode("n")->steps.at(0);
    if (first.kind == StepKind::Bang) EXPECT_EQ(first.count, c.count) << c.steps;
    if (first.kind == StepKind::Pause) EXPECT_EQ(first.value, c.value) << c.steps;
  }
}

// The second reading appends another conversation but replaces the node: two records of "c", yet
// one step in "n" and not two.
TEST(LoadTalkScripts, IndexListingAFileTwiceReadsItTwice) {
  ScratchDir dir;
  WriteText(dir / "lexicon.txt", "@hello\nhello\n");
  WriteText(dir / "index.txt", "s.txt\ns.txt\n");
  WriteText(dir / "s.txt", "conv c\nstart n\nnode n\nsay hi\n");
  ASSERT_TRUE(LoadTalkScripts(dir.path));
  EXPECT_EQ(GetConversations().size(), 2u);
  EXPECT_EQ(FindTalkNode("n")->steps.size(), 1u);
}

}  // namespace
