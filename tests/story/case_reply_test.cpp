// The case stage (the case chain, the traces, the clue keywords and their follow-ups, the truth
// rules), the claim and wedding-band families of the topic stage, the questions the topic stage
// rewrites for the case stage, and a case return that ends cold or in a break-in.
#include "story_fixture.h"

#include "story/topic_reply.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <sstream>
#include <tuple>

using storytest::StoryTest;

namespace {

// Puts the player's lines to the case stage and the topic stage under chosen facts and checks
// which talk node answers. Most tests are tables: Facts or AskTopic wipes the global fact store
// and writes the row's facts, then the chooser runs on a fresh TopicState. The choosers write
// facts as well as read them, so a test that repeats a question keeps facts and state between the
// calls. The last two tests run whole visits through the fixture, where ending a visit, waiting
// and answering have to follow in order.
const std::string cShippedTalk = std::string(QM_SOURCE_DIR) + "/assets/talk";

class CaseReplyTest : public StoryTest {
 protected:
  // A fatal failure in SetUp skips the test body, so no test runs without the shipped scripts.
  void SetUp() override {
    StoryTest::SetUp();
    ASSERT_TRUE(LoadTalkScripts(cShippedTalk));
    ResetConversationState();
    ResetTopicFamilies();
  }
  // Resets the facts and sets "key=value" pairs separated by spaces.
  static void Facts(const std::string& facts) {
    // Starting from nothing makes each row independent, also of the facts that the chooser itself
    // wrote for the row before.
    ResetFacts();
    std::istringstream words(facts);
    std::string w;
    while (words >> w) {
      const size_t eq = w.find('=');
      SetFact(w.substr(0, eq), eq == std::string::npos ? "1" : w.substr(eq + 1));
    }
  }
  // The TopicState is thrown away after the call, but facts written by the chooser stay readable
  // until the next reset.
  static std::string Case(const std::string& facts, const std::string& text) {
    Facts(facts);
    TopicState t;
    return ChooseCaseReply(t, text);
  }
};

// An empty node means that the case stage gives no answer of its own.
struct Row {
  std::string facts;
  const char* text;
  const char* node;
};

void ExpectRows(std::span<const Row> rows, std::string (*ask)(const std::string&, const std::string&)) {
  for (const Row& r : rows) {
    EXPECT_EQ(ask(r.facts, r.text), r.node) << "[" << r.facts << "] " << r.text;
  }
}

// The claim needs all three: without found.dinner the same code only earns case.partial.
constexpr const char* cThreeClues = "found.ledger=1 found.tape=1 found.dinner=1";

TEST_F(CaseReplyTest, TheCaseChain) {
  const std::string clues = cThreeClues;
  // Each step is opened by the fact of the one before: claim, then counter, then platform. Once
  // taken, counter and platform answer with an Again node and the claim with case.repeat. The code
  // needs both the word and the number; either alone is partial even with all three clues found,
  // while capitals, a missing space and spelt-out digits make no difference.
  const Row rows[] = {
      {"ending=true case.platform=1", "i'll watch the tape", ""},
      {"case.platform=1", "I'll watch the tape", "case.rewind"},
      {"case.platform=1", "I won't watch the tape", ""},
      {"case.platform=1", "did you watch it", ""},
      {"case.platform=1 case.tape=1", "I'll watch the tape", ""},
      {"", "I'll watch the tape", ""},
      {"case.tape=1", "Two.", "case.tape"},
      {"case.tape=1", "two of them", ""},
      {"case.tape=1 case.watched=1", "green coats", "case.tapeAgain"},
      {"case.counter=1", "platform zero", "case.platform"},
      {"case.counter=1 case.platform=1", "platform 0", "case.platformAgain"},
      {"", "platform zero", ""},
      {"case.claim=1", "who collected the luggage", "case.counter"},
      {"case.claim=1 case.counter=1", "the 22nd", "case.counterAgain"},
      {clues, "moth 314", "case.claim"},
      {clues, "MOTH314", "case.claim"},
      {clues, "moth three one four", "case.claim"},
      {clues + " case.claim=1", "moth 314", "case.repeat"},
      {"found.ledger=1 found.tape=1", "moth 314", "case.partial"},
      {clues, "314", "case.partial"},
      {clues, "moth", "case.partial"},
  };
  ExpectRows(rows, Case);
}

TEST_F(CaseReplyTest, EachCaseStepIsOnDiskAtOnce) {
  for (const auto& [facts, text, fact] :
       {std::tuple{std::string(cThreeClues), "moth 314", "case.claim"},
        std::tuple{std::string("case.claim=1"), "the luggage", "case.counter"},
        std::tuple{std::string("case.counter=1"), "platform zero", "case.platform"},
        std::tuple{std::string("case.tape=1"), "on the tape", "case.watched"}}) {
    Case(facts, text);
    std::string save;
    ASSERT_TRUE(plat::ReadWholeFile(SavePath(), &save)) << fact;
    // The line breaks on both sides make this match a whole line, so a longer key or a value such
    // as 10 does not pass. No earlier row sets the fact looked for, so the file left by one cannot
    // pass either.
    EXPECT_THAT(save, ::testing::HasSubstr("\n" + std::string(fact) + "=1\n"));
  }
}

TEST_F(CaseReplyTest, TracesInTheFlat) {
  // Departure, keys and coat form a ladder: asked.departure opens the keys, asked.keys the coat,
  // and asked.coat the admission. Some subjects need something seen, heard or found first, as the
  // ceiling needs saw.crossing. Near misses are listed too: "Did you knock twice?" gets an answer
  // and "why were you knocking" gets none.
  const Row rows[] = {
      {"saw.crossing=1", "you were on the ceiling", "trace.crossing"},
      {"saw.crossing=1 asked.crossing=1", "upside down", "trace.crossingAgain"},
      {"", "you were on the ceiling", ""},
      {"", "what's that water stain", "trace.leak"},
      {"asked.ledger=1", "what's that water stain", "trace.leakPaid"},
      {"asked.leak=1", "the leak", "trace.leakAgain"},
      {"heard.bedside=1", "the tapping behind my bed", "trace.bedside"},
      {"heard.bedside=1", "knocking on the wall", "trace.bedside"},
      {"heard.bedside=1 asked.bedside=1", "behind my bed", "trace.knockAgain"},
      {"found.message=1", "the blue envelope", "trace.envelope"},
      {"found.message=1 admitted=1", "the blue envelope", "truth.envelope"},
      {"found.message=1 asked.envelope=1", "17:43", "trace.envelopeAgain"},
      {"heard.ring=1", "who tapped twice", "trace.inside"},
      {"heard.ring=1 asked.room=1", "the locked room", "trace.knockAgain"},
      {"", "Did you knock twice?", "trace.knock"},
      {"asked.knock=1", "Did you knock twice?", "trace.knockAgain"},
      {"", "why were you knocking", ""},
      {"", "the calendar", "trace.calendar"},
      {"asked.departure=1", "before six", "trace.timeAgain"},
      {"", "when did your wife leave", "trace.departure"},
      {"", "when was ruth last here", "trace.departure"},
      {"", "her keys", ""},  // only after the departure
      {"asked.departure=1", "keys", "trace.keys"},
      {"asked.departure=1 asked.keys=1", "her keys", "trace.keysAgain"},
      {"asked.departure=1", "her coat", ""},  // only after the keys
      {"asked.keys=1", "what was she wearing", "trace.coat"},
      {"asked.keys=1 asked.coat=1", "her coat", "trace.coatAgain"},
      {"asked.coat=1", "what are you hiding", "truth.admit"},
  };
  ExpectRows(rows, Case);
}

TEST_F(CaseReplyTest, ClueKeywordsThenTheirFollowUps) {
  // Facts and TopicState are kept over the next three calls, because the same words must move on
  // from trace to follow-up to repeat.
  Facts("found.ledger=1 mask=100");
  TopicState t;
  EXPECT_EQ(ChooseCaseReply(t, "the boiler"), "trace.ledger");
  // The first mention costs 20 of the mask, from 100 to 80, and counts one slip and one trace.
  EXPECT_EQ(GetFact("mask"), "80");
  EXPECT_EQ(GetFact("slips"), "1");
  EXPECT_EQ(GetFact("traces"), "1");
  EXPECT_EQ(ChooseCaseReply(t, "the boiler"), "trace.follow.ledger");
  EXPECT_EQ(ChooseCaseReply(t, "the boiler"), "trace.repeat");
  EXPECT_EQ(GetFact("mask"), "80") << "only the first mention is a slip";

  // An unfound clue, or one whose row has no keywords, never matches.
  Facts("found.calendar=1 found.print17=1 found.print18=1");
  EXPECT_EQ(MatchClueKeywords(CasePaddedText("the calendar print frame"), false), "");
  Facts("");
  EXPECT_EQ(MatchClueKeywords(CasePaddedText("the boiler"), false), "");
  // Noting only: a new clue is left for later, an asked one still gives its follow-up.
  Facts("found.ledger=1 found.tape=1 asked.tape=1");
  // The boiler belongs to the ledger, which is found but not yet asked, so noting only passes over
  // it and reaches the tape, which has been asked.
  EXPECT_EQ(MatchClueKeywords(CasePaddedText("the boiler and the vhs"), true), "trace.follow.tape");
  EXPECT_EQ(GetFact("asked.ledger"), "");
  // Not answering her at the Heron is a follow-up about the dinner once it was discussed.
  Facts("asked.dinner=1");
  EXPECT_EQ(MatchClueKeywords(CasePaddedText("why didn't you answer?"), false),
            "trace.follow.dinner");
  // A prefix with no clue name behind it comes back unchanged, as does the empty key.
  EXPECT_EQ(ResolveFollowKey("trace.follow."), "trace.follow.");
  EXPECT_EQ(ResolveFollowKey(""), "");
}

TEST_F(CaseReplyTest, TheTruthAfterHeAdmitted) {
  const Row rows[] = {
      {"admitted=1 pushed=2", "i can't stay", "truth.refuse"},
      {"admitted=1 pushed=1", "i can't stay", ""},
      {"admitted=1", "what do i tell them", "truth.offer"},
      {"admitted=1", "I'll call the police", "truth.offer"},
      {"admitted=1", "did you call them?", "truth.called"},
      {"admitted=1", "don't call the police", "truth.silence"},
      {"admitted=1", "I don't know, don't call the police", "truth.silence"},
      {"admitted=1", "no police", "truth.silence"},
      {"admitted=1", "you should confess", "truth.urge"},
      {"admitted=1", "are you afraid of the police", "truth.fear"},
      {"admitted=1", "go to the police", "truth.urge"},
      {"admitted=1", "the police", "truth.fear"},
      {"admitted=1 pushed=2", "I'll stay", "truth.promise"},
      {"admitted=1 pushed=2", "I'll stay if you want", ""},
      {"admitted=1", "why did you do it", "truth.bank"},
      {"admitted=1", "is she dead", "truth.direct"},
      {"admitted=1", "why me", "truth.neighbour"},
      // Rehearsal: asked of the police, or once pushed, of anyone but her and the player.
      {"admitted=1", "What will you tell them?", "truth.rehearse"},
      {"admitted=1 rehearsed=1", "what will you tell the police", "truth.rehearseAgain"},
      {"admitted=1 pushed=1", "what will you say to me", ""},
      {"admitted=1 pushed=1", "what will you say", "truth.rehearse"},
      {"admitted=1", "what will you say", ""},
  };
  ExpectRows(rows, Case);
}

// ---- The claim and the band ------------------------------------------------------------------

struct TopicRow {
  const char* setup;  // "topic=X turn=N pending=X" then facts
  const char* clause;
  const char* node;
  const char* text = nullptr;  // the question handed on, when node is ""
};

// Builds topic state and facts from one setup string, then asks the topic stage once. The caller
// owns t, so it can inspect the state afterwards or ask again with it. Each word needs its '=';
// the short form that Facts accepts for 1 does not apply here. A key other than topic, turn,
// pending and used becomes a fact.
ReplyChoice AskTopic(const std::string& setup, const std::string& clause, TopicState& t) {
  ResetFacts();
  std::istringstream words(setup);
  std::string w;
  while (words >> w) {
    const size_t eq = w.find('=');
    const std::string key = w.substr(0, eq);
    std::string value = w.substr(eq + 1);
    // Facts with spaces are written with underscores in the tables.
    std::replace(value.begin(), value.end(), '_', ' ');
    if (key == "topic") {
      SetTopic(t, value);
    } else if (key == "turn") {
      t.turnCount = std::stoi(value);
    } else if (key == "pending") {
      t.subTopic = value;
    } else if (key == "used") {
      t.usedKeys[value] = 1;
    } else {
      SetFact(key, value);
    }
  }
  return ChooseTopicReply(t, clause, MatchIntents(clause, ""), false);
}

TEST_F(CaseReplyTest, ProbingHisAccount) {
  // claim.where decides how she got there: ambulance for the hospital, airport for Spain, journey
  // for the sister's. With claim.old set, recall turns into changed. "and then" names no subject,
  // so those rows show the current topic at work, such as ledger leading to "Whose money?". For
  // sugar the turn matters as well: "why" is answered at turn 0 and not at turn 4.
  const TopicRow rows[] = {
      {"claim.where=sister's", "forget about the bus", "voice.stop"},
      {"claim.where=friend's_in_Spain topic=journey", "how do you know she got on",
       "voice.witness"},
      {"claim.where=sister's claim.unseen=1", "it could be anyone's tail lights", "voice.doubt"},
      {"claim.where=sister's claim.unseen=1 claim.denied=1", "only the tail lights",
       "voice.doubtAgain"},
      {"claim.where=sister's", "where did you say she was", "voice.recall"},
      {"claim.where=hospital claim.old=sister's", "where did you say she was", "voice.changed"},
      {"claim.where=hospital", "how did she get there", "voice.ambulance"},
      {"claim.where=friend's_in_Spain", "how did she get there", "voice.airport"},
      {"claim.where=sister's", "how did she get there", "voice.journey"},
      {"claim.where=sister's claim.denied=1", "who saw her leave", "voice.denied"},
      {"claim.where=sister's topic=witness", "you never actually saw", "voice.withdraw"},
      {"claim.where=sister's", "the tape", ""},  // an exit: the case stage answers
      // The leaving questions, rewritten for the case stage.
      {"claim.where=sister's", "when was she last seen", "", "When did Ruth leave?"},
      {"asked.departure=1 topic=lock turn=1", "and then", "", "Her keys?"},
      {"asked.keys=1", "her coat", "", "What coat?"},
      {"asked.coat=1", "the keyhole", "", "Why cover the keyhole?"},
      {"topic=ledger", "and then", "", "Whose money?"},
      {"topic=tape", "and then", "", "The sleeve?"},
      {"topic=dinner", "and then", "", "Table six?"},
      {"topic=loan", "and then", "", "The cashier?"},
      {"topic=ring", "and then", "voice.ring"},
      {"topic=sugar turn=0", "why", "voice.late"},
      {"topic=sugar turn=4", "why", ""},
  };
  for (const TopicRow& r : rows) {
    TopicState t;
    const ReplyChoice c = AskTopic(r.setup, r.clause, t);
    EXPECT_EQ(c.node, r.node) << r.setup << " / " << r.clause;
    // A null text means the row makes no claim about it, so "the tape" checks only that no node
    // was chosen.
    if (r.text) {
      EXPECT_EQ(c.text, r.text) << r.setup << " / " << r.clause;
    }
  }
}

TEST_F(CaseReplyTest, TheWeddingBand) {
  // After the admission even the bare "the ring" has its own answer. A negated request to tap
  // falls to bandOwner. Asking when he got it leads to the departure, and asked.departure switches
  // that to trace.timeAgain.
  const TopicRow rows[] = {
      {"case.ring=1 admitted=1", "the ring", "voice.bandAfter"},
      {"case.ring=1", "give me the ring", "voice.bandKeep"},
      {"case.ring=1", "tap with the ring", "voice.bandTest"},
      {"case.ring=1", "don't tap with the ring", "voice.bandOwner"},
      {"case.ring=1 topic=bandEcho turn=0", "Ruth", "voice.bandReply"},
      {"case.ring=1", "is that ring yours", "voice.bandBoth"},
      {"case.ring=1", "what colour is the ring", "voice.opal"},
      {"case.ring=1", "when did you get the ring", "trace.departure"},
      {"case.ring=1 asked.departure=1", "when did you get the ring", "trace.timeAgain"},
      {"case.ring=1", "where did you get the ring", "voice.bandOrigin"},
  };
  for (const TopicRow& r : rows) {
    TopicState t;
    EXPECT_EQ(AskTopic(r.setup, r.clause, t).node, r.node) << r.setup << " / " << r.clause;
  }
  // One state serves both calls: the first answer leaves subTopic at ringDemo, and the same
  // question then gets the Again node and clears it.
  TopicState t;
  EXPECT_EQ(AskTopic("case.ring=1", "is that her ring in your pocket", t).node, "voice.bandOwner");
  EXPECT_EQ(t.subTopic, "ringDemo");
  EXPECT_EQ(ChooseTopicReply(t, "is that her ring in your pocket",
                             MatchIntents("is that her ring in your pocket", ""), false)
                .node,
            "voice.bandOwnerAgain");
  EXPECT_EQ(t.subTopic, "");
  TopicState when;
  AskTopic("case.ring=1", "when did you get the ring", when);
  EXPECT_EQ(when.topic, "where");
  EXPECT_TRUE(when.usedKeys.empty()) << "the departure is no reply key";
}

// ---- Round trips: the rewritten questions through the case stage ---------------------------------

TEST_F(CaseReplyTest, RewrittenQuestionsReachTheirNodes) {
  struct Trip {
    const char* facts;
    const char* question;
    std::vector<const char*> nodes;  // first, then asked again
  };
  const Trip trips[] = {
      {"", "When did Ruth leave?", {"trace.departure"}},
      {"asked.departure=1", "When did Ruth leave?", {"trace.timeAgain"}},
      {"asked.departure=1", "Her keys?", {"trace.keys"}},
      {"asked.departure=1 asked.keys=1", "Her keys?", {"trace.keysAgain"}},
      {"asked.keys=1", "Her coat?", {"trace.coat"}},
      {"asked.keys=1", "What coat?", {"trace.coat"}},
      {"asked.keys=1 asked.coat=1", "What coat?", {"trace.coatAgain"}},
      {"asked.coat=1", "Why cover the keyhole?", {"truth.admit"}},
      {"found.ledger=1", "Whose money?", {"trace.ledger", "trace.follow.ledger", "trace.repeat"}},
      {"found.tape=1", "The sleeve?", {"trace.tape", "trace.follow.tape", "trace.repeat"}},
      {"found.dinner=1", "Table six?", {"trace.dinner", "trace.follow.dinner"}},
      {"found.message=1", "The cashier?", {"trace.message", "trace.follow.message"}},
      {"admitted=1", "What will you tell them?", {"truth.rehearse"}},
      {"admitted=1 rehearsed=1", "What will you tell them?", {"truth.rehearseAgain"}},
      {"admitted=1", "Why did you do it?", {"truth.bank"}},
  };
  for (const Trip& trip : trips) {
    // Facts and state are set once per trip and kept while the question is repeated; that is how
    // "Whose money?" goes from trace.ledger to its follow-up and then to trace.repeat.
    Facts(trip.facts);
    TopicState t;
    for (const char* node : trip.nodes) {
      EXPECT_EQ(ChooseCaseReply(t, trip.question), node) << trip.facts << " / " << trip.question;
      // Also shows that the expected name exists in the shipped scripts; comparing two strings
      // would accept a misspelling made on both sides.
      EXPECT_NE(FindTalkNode(node), nullptr) << node;
    }
  }
}

TEST_F(CaseReplyTest, BackToThatThroughChooseReplyAsksWhenSheLeft) {
  InstallReplyFamilies();
  BeginVisit(nullptr, "truth.wait");
  ASSERT_TRUE(WaitForReply());
  // Two topics in a row make lock the earlier one that "back to that" can return to. As
  // asked.departure is not set, its question is when she left and not yet the keys.
  SetTopic(State().topicState, "lock");
  SetTopic(State().topicState, "spare");
  Answer("back to that");
  // Takes the line from the second step of the shipped node, so its wording may change freely, but
  // a step added ahead of it would shift the lookup.
  EXPECT_THAT(QueuedTexts(), ::testing::Contains(FindTalkNode("trace.departure")->steps[1].args[0]));
  EXPECT_EQ(GetFact("asked.departure"), "1");
}

// ---- A case return that ends cold or in a break-in --------------------------------------------------

TEST_F(CaseReplyTest, ACaseReturnThatEndsBadlyIsOver) {
  // The night ends in a rewind, which leaves the case return pending; case.return then ends cold
  // on silence and in a breach on anything else.
  Load("conv c\nstart c.start\nnode c.start\nsay Hi.\nend rewind\n"
       "node case.return\nsay Back?\ninput\non silence -> c.cold\non * -> c.in\n"
       "node c.cold\nend cold\nnode c.in\nend breach\n");
  for (const char* ending : {"", "blorp"}) {  // silence ends cold, anything else breaks in
    ResetConversationState();
    StartNight(1);
    ASSERT_TRUE(WaitForEnd());
    ASSERT_TRUE(IsCaseReturnPending());
    EnterCaseReturn();
    Answer(ending);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_FALSE(IsCaseReturnPending()) << "ended " << LastVisitOutcome();
    EXPECT_EQ(GetFact("case.waiting"), "0");
    if (LastVisitOutcome() == "breach") {
      // The retry after a caught break-in begins the case return again.
      RestartVisitFromSnapshot();
      ASSERT_TRUE(WaitForReply());
      EXPECT_EQ(Waiting(), "case.return");
      // case.waiting went to 0 above and is back at the night's number, which marks the return as
      // pending again. The defaults 0 and 1 differ, so two missing facts would not compare equal.
      EXPECT_EQ(GetFactInt("case.waiting", 0), GetFactInt("night", 1));
    }
  }
  // Any other visit that ends cold leaves a pending case return alone.
  Load("conv c\nstart c.start\nnode c.start\nsay Hi.\nend cold\n");
  StartNight(1);
  // Set by hand because this script never rewinds; the visit ends cold in c.start without passing
  // through case.return.
  SetFactInt("case.waiting", GetFactInt("night", 1));
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(LastVisitOutcome(), "cold");
  EXPECT_TRUE(IsCaseReturnPending());
}

}  // namespace
