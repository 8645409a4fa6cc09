// Typed lines and the reply dispatch: the padded forms and phrase tests, reply keys and the
// repair sequence, branch triggers, clause splitting, the order of the stages and the branch
// fallback, and the name stage with the bookkeeping of personal details.
#include "story_fixture.h"

#include <gmock/gmock.h>

using storytest::StoryTest;
using ::testing::ElementsAre;

namespace {

class ReplyTest : public StoryTest {};

MatchResult Match(const std::string& clause, const std::string& ask = "") {
  return MatchIntents(clause, ask);
}

TEST_F(ReplyTest, PaddedFormsSplitAtEveryNonLetter) {
  Load("node x\nend\n");
  struct Case {
    const char* clause;
    const char* raw;
  };
  // The raw form begins and ends with a space, and a run of other characters shrinks to one space,
  // so an empty clause is a single space, not two. Digits are kept, as the "2" shows.
  const Case cases[] = {{"DON'T!!", " don t "}, {"", " "}, {"  Hi, you 2  ", " hi you 2 "},
                        {"a--b", " a b "}};
  for (const Case& c : cases) EXPECT_EQ(BuildPaddedInput(c.clause, Match(c.clause)).raw, c.raw);

  const PaddedInput p = BuildPaddedInput("DON'T!!", Match("DON'T!!"));
  // An apostrophe splits a word in two, so a phrase list must spell "don't" as "don t"; "dont"
  // would miss it.
  constexpr std::string_view withSpace[] = {"don t"};
  constexpr std::string_view joined[] = {"dont"};
  EXPECT_TRUE(ContainsAnyPhrase(p, withSpace));
  EXPECT_FALSE(ContainsAnyPhrase(p, joined));
  EXPECT_TRUE(EqualsAnyPhrase(p, withSpace));
  constexpr std::string_view partWord[] = {"on"};
  EXPECT_FALSE(ContainsAnyPhrase(p, partWord)) << "whole words only";
  // ContainsAnyOf looks for plain substrings without padding them, so a literal has to bring its
  // own space: " don" is tied to the start of a word but not to its end. One hit is enough, which
  // is why "zz" does no harm.
  constexpr std::string_view literals[] = {"zz", " don"};
  EXPECT_TRUE(ContainsAnyOf(p.raw, literals));
  // An empty phrase counts as found.
  EXPECT_TRUE(ContainsPhrase("abc", ""));
}

TEST_F(ReplyTest, ReplyKeysUseTheirAgainNodeWhenOneExists) {
  // voice.keys has no Again node on purpose, for the second half of the test.
  Load("node voice.lock\nback\nnode voice.lockAgain\nback\nnode voice.keys\nback\n");
  TopicState t;
  // Starts with a text to show that choosing a node empties it.
  ReplyChoice out{"text", ""};
  TopicReplyKey(t, out, "lock", "lock");
  EXPECT_EQ(out.node, "voice.lock");
  EXPECT_EQ(out.text, "");
  EXPECT_EQ(t.topic, "lock");
  // The choice of the Again node rests on the use counts kept in `t`, so both calls must share the
  // same TopicState.
  TopicReplyKey(t, out, "lock", "");
  EXPECT_EQ(out.node, "voice.lockAgain");
  TopicReplyKey(t, out, "keys", "");
  TopicReplyKey(t, out, "keys", "");
  EXPECT_EQ(out.node, "voice.keys") << "no Again node: the plain key again";
  // The count goes up even where there is no Again node to switch to.
  EXPECT_EQ(t.usedKeys["keys"], 2);
}

TEST_F(ReplyTest, RepairsAlternateAndFallBackToClarify) {
  Load("node x\nend\n");
  TopicState t;
  SetTopic(t, "lock");
  // The topic's own pair is used up first, then the two clarify keys take turns. The script holds
  // none of these nodes, so the function hands back keys without checking that they exist.
  std::vector<std::string> keys;
  for (int i = 0; i < 5; ++i) keys.push_back(ChooseRepairReply(t));
  EXPECT_THAT(keys, ElementsAre("voice.repair.lock", "voice.repair.lockAgain",
                                "voice.repair.clarify", "voice.repair.clarifyAgain",
                                "voice.repair.clarify"));
  TopicState late;
  SetTopic(late, "lock");
  // By the fourth turn the topic's own repairs are passed over, even though neither has been used
  // yet.
  late.turnCount = 4;
  EXPECT_EQ(ChooseRepairReply(late), "voice.repair.clarify");
  // Facts live outside TopicState and would be in force for the two states above as well, so they
  // are set last.
  SetFactInt("admitted", 1);
  SetFactInt("pushed", 2);
  TopicState admitted;
  EXPECT_EQ(ChooseRepairReply(admitted), "voice.repair.stay");
}

TEST_F(ReplyTest, BranchTriggerWords) {
  Load("node x\nend\n");
  // A match with one detail and a question mark but no intents, so each row below depends on these
  // two things or on the caught flag.
  MatchResult m;
  m.details.push_back({"name", "Sam"});
  m.question = true;
  struct Case {
    const char* word;
    bool caught;
    bool fires;
  };
  // "fact" fires on any detail, while "fact.name" needs one of that kind, so "fact.job" stays
  // quiet. "caught" looks at the flag passed in, not at the match. "unknown" stays quiet because
  // something was understood.
  const Case cases[] = {
      {"*", false, true},          {"any", false, true},       {"fact", false, true},
      {"fact.name", false, true},  {"fact.job", false, false}, {"question", false, true},
      {"caught", true, true},      {"caught", false, false},   {"mash", false, false},
      {"silence", false, false},   {"unknown", false, false},  {"stall", false, false},
      {"whatever", false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(TriggerMatches(c.word, m, c.caught), c.fires) << c.word;
  // With no detail, question or intent at all, "unknown" does fire.
  MatchResult empty;
  EXPECT_TRUE(TriggerMatches("unknown", empty, false));
  // He stalls once four lines went by since he last waited; three are not yet a stall.
  State().linesSinceWait = 3;
  EXPECT_FALSE(TriggerMatches("stall", empty, false));
  State().linesSinceWait = 4;
  EXPECT_TRUE(TriggerMatches("stall", empty, false));
}

TEST_F(ReplyTest, TheDispatcherKeepsItsOwnFacts) {
  // The node leads back to itself, so it waits again after every answer and one visit serves the
  // whole test.
  Load("node a\nsay Well?\ninput\non * -> a\n");
  BeginVisit(nullptr, "a");
  Answer("Yes, my dear, I do think so");
  EXPECT_EQ(GetFact("n.yes"), "1");
  EXPECT_EQ(GetFact("p.last"), "Yes, my dear, I do think so");
  // The echo is p.last in lower case, for quoting the player's words back in a sentence.
  EXPECT_EQ(GetFact("p.echo"), "yes, my dear, i do think so");
  // An empty line is counted as silence.
  Answer("");
  EXPECT_EQ(GetFact("n.silence"), "1");
  Answer("I said a great deal more than forty characters here");
  // p.last is cut after exactly 40 characters, even in the middle of a word.
  EXPECT_EQ(GetFact("p.last"), "I said a great deal more than forty char");
  EXPECT_EQ(GetFact("p.echo"), "yes, my dear, i do think so") << "too long to echo";
  Answer("I said it twice!");
  // The closing "!" is dropped too, and the echo before it moves to p.echo2 instead of being lost.
  EXPECT_EQ(GetFact("p.echo"), "i said it twice");
  EXPECT_EQ(GetFact("p.echo2"), "yes, my dear, i do think so");
  Answer("STOP SHOUTING");
  EXPECT_EQ(GetFact("n.shout"), "1");
}

TEST_F(ReplyTest, CrisisOutranksEverythingAndIsNeverSplit) {
  // Static because the stage is a lambda without captures; it is set to zero again for repeated
  // runs in one process.
  static int doorCalls = 0;
  doorCalls = 0;
  ReplyStages stages;
  stages.door = [](TopicState&, std::string_view, const MatchResult&, bool crisis) {
    ++doorCalls;
    EXPECT_TRUE(crisis);
    // False means the stage did not answer, so the line goes on to the crisis node.
    return false;
  };
  SetReplyStages(stages);
  // breach.wait is a node where lines are split into clauses, so a single door call proves that
  // the crisis line was kept whole.
  Load("node breach.wait\nsay Ask.\ninput\non * -> breach.wait\n"
       "node crisis\nsay Talk to someone.\nend\n");
  BeginVisit(nullptr, "breach.wait");
  State().provocation = 2;
  Answer("who are you? i want to die");
  EXPECT_EQ(Running(), "crisis");
  EXPECT_EQ(doorCalls, 1);
  // The crisis also wipes the provocation count that was set to 2 above.
  EXPECT_EQ(GetConversationState().provocation, 0);
  EXPECT_EQ(GetFact("n.crisis"), "1") << "the bookkeeping still runs";
}

TEST_F(ReplyTest, OnlyTheFirstAndLastClauseAreAnsweredWhereSplittingIsAllowed) {
  // The waiting nodes breach.wait and other differ in name alone, so the name decides whether a
  // line is split. The echo node says p.last, which shows what each pass took as its clause.
  Load("node breach.wait\nsay Ask.\ninput\non * -> echo\n"
       "node echo\nsay {p.last}\nback\n"
       "node other\nsay Ask.\ninput\non * -> echo\n");
  BeginVisit(nullptr, "breach.wait");
  Answer("who are you and why are you here");
  std::vector<std::string> said;
  for (const std::string& t : QueuedTexts()) said.push_back(TrimLine(t));
  // The first clause is answered, then comes an empty line as a pause of 0.55 s, then the last
  // clause; the joining "and" is gone.
  EXPECT_THAT(said, ElementsAre("who are you", "", "why are you here"));
  EXPECT_FLOAT_EQ(GetConversationState().lineQueue[1]->time, 0.55f);

  BeginVisit(nullptr, "other");
  Answer("who are you and why are you here");
  EXPECT_THAT(QueuedTexts(), ElementsAre("who are you and why are you here"));
}

TEST_F(ReplyTest, TheLastClauseWaitsForTheVisitorToWaitAgainAtTheSameNode) {
  // The node ends the visit instead of going back, so breach.wait never waits again and the second
  // clause is dropped without an answer.
  Load("node breach.wait\nsay Ask.\ninput\non * -> leave\n"
       "node leave\nsay Going.\nend\n");
  BeginVisit(nullptr, "breach.wait");
  Answer("who are you and why are you here");
  EXPECT_THAT(QueuedTexts(), ElementsAre("Going."));
}

TEST_F(ReplyTest, StagesRunInOrderAndTheFirstThatFiresWins) {
  // Static so that the stages, lambdas without captures, can all write to it.
  static std::vector<std::string> calls;
  calls.clear();
  ReplyStages stages;
  stages.door = [](TopicState&, std::string_view, const MatchResult&, bool) {
    calls.push_back("door");
    return false;
  };
  stages.scene = [](TopicState&, std::string_view, const MatchResult&, bool) {
    calls.push_back("scene");
    return false;
  };
  stages.topic = [](TopicState&, std::string_view clause, const MatchResult&, bool) {
    calls.push_back("topic");
    // A ReplyChoice is a text and a node. For "topic" it names node t, which ends the search; for
    // anything else it names no node but replaces the text that the later stages read.
    return ReplyChoice{clause == "topic" ? "" : "rewritten", clause == "topic" ? "t" : ""};
  };
  stages.caseReply = [](TopicState&, std::string_view text) {
    calls.push_back("case:" + std::string(text));
    // An empty key means no reply, so the clause falls through to the branches.
    return std::string();
  };
  SetReplyStages(stages);
  Load("node offer.x\nsay Well?\ninput\non * -> fallback\n"
       "node fallback\nsay Fallback.\nback\n"
       "node t\nsay Topic.\nback\n");
  BeginVisit(nullptr, "offer.x");
  Answer("anything");
  // The case stage gets "rewritten", not the "anything" that was typed.
  EXPECT_THAT(calls, ElementsAre("door", "scene", "topic", "case:rewritten"));
  EXPECT_EQ(Running(), "offer.x") << "the fallback ran and went back";
  calls.clear();
  State().topicState.leaningIn = true;
  Answer("topic");
  // The case stage is missing from the list because the topic stage has already named a node.
  EXPECT_THAT(calls, ElementsAre("door", "scene", "topic"));
  // leaningIn was set just before the answer and doesn't outlast it.
  EXPECT_FALSE(GetConversationState().topicState.leaningIn);
}

TEST_F(ReplyTest, BranchFallbackPassesInOrder) {
  // Each case names the clause and the node that must answer it at the waiting node "w".
  Load(R"(conv sugar
start sugar.ask
global greet -> g.greet
global mash -> g.mash
global * -> g.any
node w
say Well?
input
on silence -> w.silence
on question -> w.question
on no -> w.no
on hello -> w.helloWord
node sugar.ask
say Sugar?
input
on sugar -> w.sugar
on yes -> w.yes
on no -> w.no
node w.sugar
say SG.
back
node truth.wait
say Where?
input
node w.silence
say S.
back
node w.question
say Q.
back
node w.no
say N.
back
node w.yes
say Y.
back
node w.helloWord
say HW.
back
node g.greet
say G.
back
node g.mash
say M.
back
node g.any
say A.
back
node voice.repair.clarify
say R.
back
node wrap
say W.
back
)");
  struct Case {
    const char* waitAt;
    const char* clause;
    const char* said;
  };
  // Each node says a text of its own, so the first queued line names the branch that won. At
  // truth.wait the repair has to beat the global "*", which would say "A.". The two sugar rows
  // differ in the question mark alone: "yes sugar" fits two branches, and the mark takes away the
  // head start of yes.
  const Case cases[] = {
      {"w", "", "S."},                   // a literal trigger of the waiting node
      {"w", "no", "N."},                 // an intent of the waiting node
      {"w", "hello", "G."},              // a global intent ("hello" is no trigger word)
      {"w", "qwzxjq", "M."},             // a global literal
      {"w", "is it?", "Q."},             // "question" only in the late pass over the node
      {"w", "purple elephants", "A."},   // the global "*"
      {"truth.wait", "purple elephants", "R."},  // the repair at truth.wait
      {"sugar.ask", "yes sugar", "Y."},  // the sugar night answers yes before the sugar branch
      {"sugar.ask", "yes sugar?", "SG."},  // ... but not a question: ranked order
  };
  for (const Case& c : cases) {
    const bool sugar = std::string(c.waitAt) == "sugar.ask";
    // The sugar night's own rules need its conversation to be running; the other rows start at a
    // bare node without one.
    BeginVisit(sugar ? &GetConversations()[0] : nullptr, c.waitAt);
    ASSERT_TRUE(WaitForReply());
    // Drops the node's opening line, so that front() below is the reply.
    State().lineQueue.clear();
    HandleTypedLine(c.clause);
    ASSERT_FALSE(QueuedTexts().empty()) << c.clause;
    EXPECT_EQ(QueuedTexts().front(), c.said) << c.waitAt << ": " << c.clause;
  }
}

TEST_F(ReplyTest, AClauseNothingAnswersRunsWrap) {
  // Node w has no branches and the script no globals, so every earlier pass comes up empty and
  // wrap is the last resort.
  Load("node w\nsay Well?\ninput\nnode wrap\nsay W.\nback\n");
  BeginVisit(nullptr, "w");
  Answer("purple elephants");
  EXPECT_THAT(QueuedTexts(), ElementsAre("W."));
  // wrap ends in "back", so the visit goes on at w.
  EXPECT_TRUE(GetConversationState().waiting);
}

// ---- Names and details --------------------------------------------------------------------------

class NameTest : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    // The "*" branch answers "Plain." whenever the name stage leaves a clause to the script.
    std::string script = "node w\nsay Well?\ninput\non * -> plain\nnode plain\nsay Plain.\nback\n";
    for (const char* n : {"voice.intro", "voice.sameName", "voice.correctName", "voice.notThat",
                          "voice.noName", "voice.heardName", "voice.recallName", "voice.withheld",
                          "voice.unknownName", "voice.noCall", "voice.later", "voice.wifeName"}) {
      // Each reply node says its own name, so a test reads from the text which node ran.
      script += std::string("node ") + n + "\nsay " + n + "\nback\n";
    }
    Load(script);
  }
  // `turn` >= 0: the clause comes at that turn of talk about who the player is.
  std::string Reply(const std::string& clause, const std::string& ask = "", int32_t turn = -1) {
    // Every call begins a new visit, but facts outlast it. The tests rely on this to set a name
    // beforehand or to compare two replies.
    BeginVisit(nullptr, "w");
    State().lineQueue.clear();
    State().ask = ask;
    if (turn >= 0) {
      State().topicState.topic = "identity";
      State().topicState.turnCount = turn;
    }
    HandleTypedLine(clause);
    // An empty result means nothing was queued; tests that look just at the facts ignore it.
    return QueuedTexts().empty() ? std::string() : QueuedTexts().front();
  }
};

TEST_F(NameTest, NamesGivenRefusedCorrectedAndAskedAbout) {
  struct Case {
    const char* known;
    const char* clause;
    const char* reply;
    const char* nameAfter;
    int32_t turn = -1;  // the turn of talk about who the player is; -1: none
  };
  // The first two rows are the limit itself: at turn 2 the correction is taken, at turn 3 the same
  // words go to the script and Sam stays. Further down, "call me" doesn't turn "tomorrow" into a
  // name, and refusing "Tom" leaves the known "Sam" alone.
  const Case cases[] = {
      // A bare correction is heard only in the first two turns of that talk.
      {"Sam", "no its tom", "voice.correctName", "Tom", 2},
      {"Sam", "no its tom", "Plain.", "Sam", 3},
      {"", "my name is Sam", "voice.intro", "Sam"},
      {"Sam", "my name is Sam", "voice.sameName", "Sam"},
      {"Sam", "actually my name is Tom", "voice.correctName", "Tom"},
      {"", "don't call me that", "voice.noName", ""},
      {"Sam", "don't call me Tom", "voice.notThat", "Sam"},
      {"Sam", "what's my name?", "voice.recallName", "Sam"},
      {"Sam", "how do you know my name?", "voice.heardName", "Sam"},
      {"", "what's my name?", "voice.unknownName", ""},
      {"", "call me tomorrow", "voice.later", ""},
      {"", "never call me again", "voice.noCall", ""},
      {"", "what's her name?", "voice.wifeName", ""},
      {"", "could you call me Sam?", "voice.intro", "Sam"},
  };
  for (const Case& c : cases) {
    // Set for every row, since an introduction or a refusal in one row would otherwise carry over
    // into the next.
    SetFact("p.name", c.known);
    SetFact("p.name.withheld", "0");
    EXPECT_EQ(Reply(c.clause, "", c.turn), c.reply) << c.clause << " at turn " << c.turn;
    EXPECT_EQ(GetFact("p.name"), c.nameAfter) << c.clause << " at turn " << c.turn;
  }
}

TEST_F(NameTest, ANameTheScriptAskedForIsLeftToTheScript) {
  SetFact("p.name", "Tom");
  // With "name" as the open question the name stage keeps out of the reply, so the script's own
  // branch answers. The detail is still stored, and since it contradicts "Tom" it is booked as a
  // lie, with the old value kept for the script.
  EXPECT_EQ(Reply("my name is Sam", "name"), "Plain.");
  EXPECT_EQ(GetFact("p.name"), "Sam");
  EXPECT_EQ(GetFact("caught.what"), "name");
  EXPECT_EQ(GetFact("caught.old"), "Tom");
  EXPECT_EQ(GetFact("p.lies"), "1");
}

TEST_F(NameTest, AWithheldNameIsRemembered) {
  // Withholding is a fact of its own: a later question gets voice.withheld instead of the reply
  // for a name that was never given. Giving a name again sets it back to "0".
  Reply("forget my name");
  EXPECT_EQ(GetFact("p.name.withheld"), "1");
  EXPECT_EQ(Reply("what's my name?"), "voice.withheld");
  Reply("my name is Sam");
  EXPECT_EQ(GetFact("p.name.withheld"), "0");
}

TEST_F(NameTest, ChangedDetailsAreLiesOnlyForSomeKinds) {
  struct Case {
    const char* first;
    const char* second;
    const char* kind;
    bool lie;
  };
  // A new age or a wife denied after being mentioned counts as a lie, a new job does not. The last
  // row says the same thing twice, so nothing has changed.
  const Case cases[] = {
      {"i am 34", "i am 40", "age", true},
      {"i am a nurse", "i am a teacher", "job", false},
      {"my wife died", "i dont have a wife", "fam.wife", true},
      {"i live with my flatmate", "i live with my flatmate", "fam.roommate", false},
  };
  for (const Case& c : cases) {
    // Without this, p.lies from the first row would still be "1" when the job row expects no lie.
    ResetConversationState();
    Reply(c.first);
    const std::string firstValue = GetFact(std::string("p.") + c.kind);
    // If the first clause stored nothing, the second could not contradict it, and the rows without
    // a lie would pass for the wrong reason.
    ASSERT_FALSE(firstValue.empty()) << c.first;
    Reply(c.second);
    EXPECT_EQ(GetFact("p.lies") == "1", c.lie) << c.first << " / " << c.second;
    if (c.lie) {
      EXPECT_EQ(GetFact("caught.what"), c.kind);
    }
  }
}

TEST_F(NameTest, AnswersToAsksAreKeptAndChangesCaught) {
  Reply("yes", "seen");
  EXPECT_EQ(GetFact("p.seen"), "yes");
  // Going from "yes" to "maybe" is stored as "unsure" but is not held against the player.
  Reply("maybe", "seen");
  EXPECT_EQ(GetFact("p.seen"), "unsure");
  EXPECT_EQ(GetFact("p.lies"), "");
  Reply("yes", "seen");
  Reply("no", "seen");
  // The count is 1 after both replies, so going from "unsure" to "yes" was no lie either; going
  // from "yes" to "no" is.
  EXPECT_EQ(GetFact("p.lies"), "1");
  EXPECT_EQ(GetFact("caught.new"), "no");
  // A bare yes answers a question such as "seen" but can't be an age, so nothing is stored.
  Reply("yes", "age");
  EXPECT_EQ(GetFact("p.age"), "") << "no yes/no answer to a name, age or job";
}

TEST_F(NameTest, ACaughtLieReachesTheCaughtTrigger) {
  // Replaces the script from SetUp. "caught" needs its own branch beside "*", which would
  // otherwise take the line.
  Load("node w\nsay Well?\ninput\non caught -> liar\non * -> w\nnode liar\nsay Liar.\nback\n");
  // The age is known beforehand, so a single answer is enough to make the contradiction.
  SetFact("p.age", "30");
  BeginVisit(nullptr, "w");
  Answer("i am 50");
  EXPECT_THAT(QueuedTexts(), ElementsAre("Liar."));
}

TEST(ClaimedPlace, MentionsByTheExactClaim) {
  struct Case {
    const char* claim;
    const char* clause;
    bool mentions;
  };
  // The lookup goes by the whole claim, not by its words: "the hospital ward" is mentioned by
  // "bed", while "a ward" is not. A claim it doesn't know has no words to listen for, so
  // "somewhere" isn't found even when repeated exactly.
  const Case cases[] = {
      {"friend's in Spain", "she went to her friends", true},
      {"sister's", "whitby, I think", true},
      {"mother's old place", "her mum's house", true},
      {"the hospital ward", "a bed somewhere", true},
      {"a ward", "a bed somewhere", false},
      {"cousin's", "her sister", false},
      {"somewhere", "somewhere", false},
  };
  for (const Case& c : cases) {
    // An empty match is enough here, as the words of the clause alone decide.
    const PaddedInput p = BuildPaddedInput(c.clause, MatchResult{});
    EXPECT_EQ(MentionsClaimedPlace(p, c.claim), c.mentions) << c.claim << " / " << c.clause;
  }
}

}  // namespace
