// The topic stage: the work done on entry, the follow-up answers, retractions and the bill, the
// slot and breath rules, the china taps and the ring test, the sugar night, the mug, cups and
// keepsakes, the prints, the cross-check and the sugar-night greeting, the jumps between the
// families, and the way ChooseReply runs what the stage names or hands it on.
#include "story_fixture.h"

#include "story/topic_reply.h"

#include <gmock/gmock.h>

#include <sstream>

using storytest::StoryTest;

namespace {

const std::string cShippedTalk = std::string(QM_SOURCE_DIR) + "/assets/talk";

// What one clause did: the choice and the visit memory after it.
struct Outcome {
  ReplyChoice choice;
  TopicState topics;
};

class TopicReplyTest : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    ASSERT_TRUE(LoadTalkScripts(cShippedTalk));
    ResetConversationState();
    ResetTopicFamilies();
  }
  void TearDown() override {
    ResetTopicFamilies();
    StoryTest::TearDown();
  }

  // Applies a setup of space-separated words to `t` and the facts: "topic=X", "pending=X"
  // (subTopic), "turn=N" (turnCount before the clause), "phone=N", "lean", "below", "far"
  // (keptDistance), "sugarLean", "breath", "used=KEY"; any other "key=value" is a fact.
  static void Apply(TopicState& t, const std::string& setup) {
    std::istringstream words(setup);
    std::string w;
    while (words >> w) {
      const size_t eq = w.find('=');
      const std::string key = w.substr(0, eq);
      const std::string value = eq == std::string::npos ? "" : w.substr(eq + 1);
      if (key == "topic") {
        SetTopic(t, value);
      } else if (key == "pending") {
        t.subTopic = value;
      } else if (key == "turn") {
        t.turnCount = std::stoi(value);
      } else if (key == "phone") {
        t.phoneMode = std::stoi(value);
      } else if (key == "lean") {
        t.leaningIn = true;
      } else if (key == "below") {
        t.belowSlot = true;
      } else if (key == "sugarLean") {
        t.sugarLeanDone = true;
      } else if (key == "far") {
        t.keptDistance = true;
      } else if (key == "breath") {
        t.breathHeard = true;
      } else if (key == "used") {
        t.usedKeys[value] = 1;
      } else {
        SetFact(key, value);
      }
    }
  }

  // One clause through the topic stage from a fresh visit memory and the default facts.
  static Outcome Ask(const std::string& setup, const std::string& clause, bool caught = false) {
    ResetFacts();
    TopicState t;
    Apply(t, setup);
    return AskAgain(t, clause, caught);
  }
  // One more clause with the visit memory and facts as they are.
  static Outcome AskAgain(TopicState& t, const std::string& clause, bool caught = false) {
    const MatchResult match = MatchIntents(clause, "");
    Outcome o;
    o.choice = ChooseTopicReply(t, clause, match, caught);
    o.topics = t;
    return o;
  }
};

// A row of a table: the setup, the clause, the node it runs ("" declines) and the topic and
// pending question after it (nullptr: not checked).
struct Row {
  std::string setup;
  const char* clause;
  const char* node;
  const char* topic = nullptr;
  const char* pending = nullptr;
  int32_t cue = 0;
};

void ExpectRows(std::span<const Row> rows,
                Outcome (*ask)(const std::string&, const std::string&, bool)) {
  for (const Row& r : rows) {
    const Outcome o = ask(r.setup, r.clause, false);
    const std::string where = "[" + r.setup + "] \"" + r.clause + "\"";
    EXPECT_EQ(o.choice.node, r.node) << where;
    if (*r.node) {
      EXPECT_EQ(o.choice.text, "") << where;
    } else {
      EXPECT_EQ(o.choice.text, r.clause) << where << ": a decline keeps the clause";
    }
    if (r.topic) {
      EXPECT_EQ(o.topics.topic, r.topic) << where;
    }
    if (r.pending) {
      EXPECT_EQ(o.topics.subTopic, r.pending) << where;
    }
    EXPECT_EQ(o.topics.visitorCue, r.cue) << where;
  }
}

// ---- The frame ---------------------------------------------------------------------------------

TEST_F(TopicReplyTest, EntryClearsThePendingQuestionAndCountsTheTurn) {
  // Silence, gibberish and a caught lie decline even with a question pending; it is gone all the
  // same, so it stays open for exactly one clause.
  for (const char* clause : {"", "qwxzv bnmpt"}) {
    const Outcome o = Ask("pending=steps topic=china turn=1", clause);
    EXPECT_EQ(o.choice.node, "") << clause;
    EXPECT_EQ(o.topics.subTopic, "") << clause;
    EXPECT_EQ(o.topics.turnCount, 2) << clause;
  }
  const Outcome caught = Ask("pending=tap", "no", true);
  EXPECT_EQ(caught.choice.node, "");
  EXPECT_EQ(caught.topics.subTopic, "");

  // A follow-up answer still comes before the personal details decline...
  EXPECT_EQ(Ask("pending=tap", "no").choice.node, "voice.tapDenied");
  // ...which stops every family: "hide your face" alone hides him.
  EXPECT_EQ(Ask("", "hide your face").choice.node, "voice.underSlot");
  const Outcome named = Ask("", "my name is Sam, hide your face");
  EXPECT_EQ(named.choice.node, "");
  EXPECT_EQ(named.choice.text, "my name is Sam, hide your face");

  // Once he has admitted, he no longer leans on the door.
  const Outcome admitted = Ask("lean admitted=1", "blorp snark");
  EXPECT_FALSE(admitted.topics.leaningIn);
  EXPECT_TRUE(Ask("lean", "blorp snark").topics.leaningIn);
}

TEST_F(TopicReplyTest, AFollowUpIsShortVagueAndUnnegated) {
  // Under the topic "brew" a follow-up asks how sweet; anything else falls through.
  EXPECT_EQ(Ask("topic=brew", "then what happened to it").choice.node, "voice.howSweet")
      << "five words";
  EXPECT_EQ(Ask("topic=brew", "and then what happened to it").choice.node, "")
      << "six words are too many";
  const Row table[] = {
      {"topic=brew", "and then what", "voice.howSweet", "cup", "spoons"},
      {"topic=brew", "who was it", "voice.howSweet"},
      {"topic=brew", "why though", "voice.howSweet"},
      {"topic=brew", "why did she leave", ""},
      {"topic=brew", "not that", ""},
      {"topic=brew", "my one", ""},
      {"topic=brew turn=3", "and then", ""},
      {"topic=brew", "really", ""},
  };
  ExpectRows(table, Ask);
}

// ---- Follow-up answers ------------------------------------------------------------------------

TEST_F(TopicReplyTest, FollowUpAnswersByPendingQuestion) {
  const Row rows[] = {
      {"pending=tap", "no", "voice.tapDenied", "china", ""},
      {"pending=tap", "wasn't me", "voice.tapDenied", "china"},
      {"pending=tap", "yes", "voice.tapClaim", "china"},
      {"pending=tap", "I tapped back", "voice.tapClaim", "china"},
      {"pending=tap", "maybe", "voice.tapExplain", nullptr, "tap"},
      {"pending=steps", "no", "voice.stepsMoving", "china"},
      {"pending=steps", "yes", "voice.stepsStill", "china"},
      {"pending=steps", "maybe", "voice.countSteps", nullptr, "steps"},
      {"pending=steps", "what do you mean", "voice.countSteps", nullptr, "steps"},
      {"pending=landing", "no", "voice.lookRefused", "doorfront"},
      {"pending=sight", "no", "voice.emptyLanding", "doorfront"},
      {"pending=landing", "nobody there", "voice.emptyLanding", "doorfront"},
      {"pending=sight", "why", "voice.lookReason", nullptr, "sight"},
      {"pending=landing", "why", "voice.lookReason", nullptr, "sight"},
      {"pending=sight", "yes", "voice.seeShape", "doorfront", "", 3},
      {"pending=landing", "a shadow", "voice.seeShape", "doorfront", "", 3},
      {"pending=landing", "it's Ruth", "voice.seeRuth", "doorfront"},
      {"pending=landing", "yes", "voice.lookNow", "doorfront", "sight"},
      {"pending=sight", "i'm looking", "voice.lookNow", "doorfront", "sight"},
      {"pending=sight", "too scared", "voice.lookRefused", "doorfront"},
      // The whole clause must be the answer; anything else goes on to the families.
      {"pending=steps", "yes they are", "", nullptr, ""},
      {"pending=tap", "no idea who did it", "", nullptr, ""},
  };
  ExpectRows(rows, Ask);
}

// ---- Retractions, the bill and the fold -----------------------------------------------------------

TEST_F(TopicReplyTest, RetractionsTheBillAndTheFold) {
  const char* told = "claim.where=sister's";
  const std::string where = std::string("topic=where ") + told;
  const std::string bill = std::string("topic=bill ") + told;
  const std::string fold = std::string("topic=fold ") + told;
  const Row rows[] = {
      {"topic=bill", "I take it back", "voice.billDrop", "where"},
      {"topic=where", "I didn't mean that!", "voice.unsay", "where"},
      {"topic=where admitted=1", "take that back", "voice.retract", "where"},
      {"topic=where turn=3", "take that back", "voice.retract"},
      {"topic=lock", "forget i said that", "voice.retract", "lock"},
      {"", "I take it back, sorry", ""},  // only the whole line retracts
      {bill, "no", "voice.billDrop", "where"},
      {bill, "forget it", "voice.billDrop", "where"},
      {bill, "show me", "voice.billFold", "fold"},
      {bill, "please", "voice.billFold", "fold"},
      {bill, "you're lying", "voice.billFold", "fold"},
      // An exit word, a changed story or no account of her at all leave the bill alone.
      {bill + " claim.prev=2", "show me", ""},
      {"topic=bill", "show me", ""},
      {bill, "show me the police", ""},
      {fold, "why did you lie", "voice.billWhy", "fold"},
      {fold + " turn=3", "why", ""},
  };
  ExpectRows(rows, Ask);

  // The first "liar" sets the topic "bill", the next one "where".
  ResetFacts();
  SetFact("claim.where", "sister's");
  TopicState t;
  SetTopic(t, "where");
  EXPECT_EQ(AskAgain(t, "liar").choice.node, "voice.alibi");
  EXPECT_EQ(t.topic, "bill");
  SetTopic(t, "where");
  EXPECT_EQ(AskAgain(t, "liar").choice.node, "voice.alibiAgain");
  EXPECT_EQ(t.topic, "where");

  // "When?" under the fold is a question for the case stage.
  const Outcome when = Ask(fold, "When?");
  EXPECT_EQ(when.choice.node, "");
  EXPECT_EQ(when.choice.text, "When did Ruth leave?");
}

// ---- Slot and breath ----------------------------------------------------------------------------

TEST_F(TopicReplyTest, SlotAndBreathRules) {
  const Row rows[] = {
      {"", "Hide!", "voice.underSlot", "below"},
      {"", "please hide", ""},
      {"", "don't hide your face", ""},
      {"", "I don't want to see you", "voice.underSlot", "below"},
      {"lean below", "hide your face, police", ""},
      {"phone=2", "hide your face", ""},
      {"pending=hearBreath", "no", "voice.noBreath", "below"},
      {"pending=hearBreath", "yes", "voice.breathTest", "below", "quietTest"},
      {"pending=quietTest", "what", "voice.brokeQuiet", "below"},
      {"lean below pending=hearBreath", "don't come up", "voice.noBreath", "below"},
      {"lean below", "come back up", "voice.resurface", "quiet", nullptr, 6},
      {"lean below", "don't come back up", ""},
      {"lean below", "are you still there", "voice.underAnswer", "below", "hearBreath"},
      {"lean below used=underAnswer", "are you still there", "voice.underAnswerAgain", "below", ""},
      {"sugarLean", "what was that noise", "voice.breathTest", "below", "quietTest", -1},
      {"sugarLean breath", "what was that noise", "voice.breathReply", "below", "quietTest"},
      {"sugarLean", "where did you go", "voice.floorGap", "quiet"},
      {"", "what was that noise", ""},
  };
  ExpectRows(rows, Ask);

  const Outcome hid = Ask("", "duck down");
  EXPECT_TRUE(hid.topics.leaningIn && hid.topics.belowSlot && hid.topics.sugarLeanDone);
  const Outcome up = Ask("lean below far", "stand up");
  EXPECT_FALSE(up.topics.leaningIn || up.topics.belowSlot || up.topics.keptDistance);
  EXPECT_TRUE(Ask("pending=hearBreath", "i hear it").topics.breathHeard);
}

// ---- China taps and the ring test -----------------------------------------------------------------

TEST_F(TopicReplyTest, ChinaTapTalkIsOnlyTapTalkInsideItsTopic) {
  const Row rows[] = {
      {"tea.reply=1", "who tapped the cup", "voice.chinaReply", "chinaReply", "tap", 4},
      {"tea.reply=1 used=chinaReply", "who tapped the cup", "voice.chinaReplyAgain", nullptr, "", 4},
      {"tea.reply=1 tea.allclear=1", "who knocked", "voice.chinaWalk", "chinaReply", "steps", 4},
      {"tea.reply=1 admitted=1", "who knocked", "voice.chinaAfter", "china"},
      {"tea.reply=1", "who knocked? bye", ""},
      {"", "who tapped the cup", ""},
      {"tea.reply=1 phone=1", "who tapped the cup", ""},
      // Inside the china talk a bare yes, no or "was it her" is about the taps...
      {"tea.reply=1 topic=chinaReply", "yes", "voice.chinaReply", nullptr, nullptr, 4},
      {"tea.reply=1 topic=chinaReply", "was it her", "voice.chinaReply", nullptr, nullptr, 4},
      {"tea.reply=1 topic=chinaReply", "and then", "voice.chinaReply", nullptr, nullptr, 4},
      // ...outside it, or four turns on, they are not.
      {"tea.reply=1 topic=chinaReply turn=3", "was it ruth", ""},
      {"tea.reply=1 topic=lock", "yes", ""},
      {"tea.reply=1 topic=lock", "what about ruth", ""},
  };
  ExpectRows(rows, Ask);
}

FamilyResult BandStandIn(TopicFrame& f) { return Reply(f, "bandStandIn", "band"); }

TEST_F(TopicReplyTest, TheRingTestAndTheBandEntry) {
  SetTopicFamily(TopicFamily::Band, BandStandIn);
  const Row rows[] = {
      {"case.ring=1 pending=ringDemo", "no", "voice.bandQuiet", "band"},
      {"case.ring=1 pending=ringDemo", "rather not", "voice.bandQuiet", "band"},
      {"case.ring=1 pending=ringDemo", "okay", "voice.bandTest", "bandEcho", nullptr, 4},
      {"case.ring=1 pending=ringDemo", "let me hear", "voice.bandTest", "bandEcho", nullptr, 4},
      // Negated and no decline phrase: neither, so the band entry decides.
      {"case.ring=1 pending=ringDemo", "i don't know", ""},
      {"case.ring=1 pending=ringDemo topic=band", "i don't know whose", "voice.bandStandIn"},
      {"case.ring=1", "is that her ring", "voice.bandStandIn"},
      {"case.ring=1 topic=bandEcho", "Ruth", "voice.bandStandIn"},
      {"case.ring=1 topic=band", "where did you get it", "voice.bandStandIn"},
      {"case.ring=1 topic=band turn=3", "where did you get it", ""},
      // The ring's exits come before the entry: "ring her" is a call, not the band.
      {"case.ring=1", "ring her phone", ""},
      {"case.ring=1", "the ring, the police", ""},
      {"", "is that her ring", ""},
      {"case.ring=1 lean", "is that her ring", ""},
      {"case.ring=1 phone=2", "is that her ring", ""},
  };
  ExpectRows(rows, Ask);

  // Until the band rules exist, the jump declines with the clause unchanged.
  SetTopicFamily(TopicFamily::Band, nullptr);
  const Outcome o = Ask("case.ring=1", "is that her ring");
  EXPECT_EQ(o.choice.node, "");
  EXPECT_EQ(o.choice.text, "is that her ring");
}

// ---- The sugar night ------------------------------------------------------------------------------

TEST_F(TopicReplyTest, SugarNightStainCalmAndPursuit) {
  const std::string s = "tonight=sugar ";
  auto row = [&](const char* extra) { return s + extra; };
  const std::string stain = row("topic=stain"), glass = row("topic=glass"),
                    none = row(""), pulse = row("topic=pulse"), pursuit = row("topic=pursuit");
  const Row rows[] = {
      {none, "Is that her blood?", "voice.whoseStain", "stain"},
      {none, "did you hurt her, there's blood", ""},
      {none, "is she ok? you look scared", ""},  // about her: the family gives way
      {stain, "whose is it", "voice.whoseStain", "stain"},
      {stain, "show me your hand", "voice.fist", "stain", nullptr, 4},
      {stain, "what's in your pocket", "voice.pocketRing", "band"},
      {glass, "how did you cut yourself", "voice.glassLie", "glass"},
      {stain, "how did you cut yourself", "voice.glassStory", "glass"},
      {none, "Nosebleed?", ""},
      {none, "there's blood on your sleeve", "voice.redSleeve", "stain"},
      {none, "is your hand hurt", "voice.soreHand", "stain"},
      {none, "did you hurt my sister?", ""},
      {none, "calm down", "voice.steady", "pulse"},
      {none, "don't calm down", ""},
      {none, "look at me", "voice.eyesHere", "pulse", nullptr, 3},
      {none, "do you need a place to stay", "voice.landingSleep", "pursuit"},
      {none, "are you being followed?", "voice.tail", "pursuit"},
      {none, "being followed", ""},
      {pursuit, "who was it", "voice.tailTurn", "pursuit"},
      {pulse, "what's wrong", "voice.pulseReason", "pursuit"},
      {none, "you seem nervous", "voice.pulse", "pulse"},
      {"tonight=first", "calm down", ""},
      {row("phone=1"), "calm down", ""},
      {none, "calm down, have some sugar", ""},
  };
  ExpectRows(rows, Ask);

  ResetFacts();
  SetFact("tonight", "sugar");
  TopicState t;
  EXPECT_EQ(AskAgain(t, "who's chasing you").choice.node, "voice.tail");
  EXPECT_EQ(AskAgain(t, "who's chasing you").choice.node, "voice.tailTurn");
}

// ---- The mug, the cups, the landing, the seat, the keepsakes --------------------------------------

FamilyResult PrintsStandIn(TopicFrame& f) { return Reply(f, "printsStandIn", ""); }
FamilyResult KeptStandIn(TopicFrame& f) { return Reply(f, "keptStandIn", ""); }
FamilyResult CupsStandIn(TopicFrame& f) { return Reply(f, "cupsStandIn", ""); }

TEST_F(TopicReplyTest, TheMugAndTheJumpsAfterIt) {
  const Row rows[] = {
      {"tea.inspected=1", "the blue mug", "voice.china", "china"},
      {"tea.inspected=1 admitted=1", "the blue mug", "voice.chinaAfter", "china"},
      {"tea.inspected=1 topic=china", "what happened", "voice.china"},
      {"tea.inspected=1 topic=china used=china", "what happened", "voice.chinaAgain"},
      {"tea.inspected=1 phone=1", "the blue mug", ""},
      {"tea.inspected=1", "the blue mug, bye", ""},
  };
  ExpectRows(rows, Ask);

  SetTopicFamily(TopicFamily::Prints, PrintsStandIn);
  SetTopicFamily(TopicFamily::KeptItems, KeptStandIn);
  SetTopicFamily(TopicFamily::Cups, CupsStandIn);
  const Row jumps[] = {
      {"admitted=1", "blorp", "voice.printsStandIn"},
      {"admitted=1 phone=1", "blorp", "voice.printsStandIn"},
      {"phone=2", "blorp", "voice.keptStandIn"},
      {"lean", "blorp", "voice.keptStandIn"},
      {"", "blorp", "voice.cupsStandIn"},
  };
  ExpectRows(jumps, Ask);
}

TEST_F(TopicReplyTest, SugarsCountedWhileTheQuestionIsOpen) {
  struct Case {
    const char* clause;
    const char* node;
    int32_t clinks;
    const char* pending;
  };
  const Case cases[] = {
      {"two please", "voice.twoCup", 2, ""},
      {"none", "voice.plainCup", 0, ""},
      {"No sugar, thanks", "voice.plainCup", 0, ""},
      {"three", "voice.threeCup", 3, ""},
      {"just a bit", "voice.oneCup", 1, ""},
      {"lots", "voice.tooSweet", -1, "spoons"},
      {"four or none", "voice.tooSweet", -1, "spoons"},  // too many is tested first
      {"yes", "voice.whichCup", -1, "spoons"},
      {"no sugar left", "", -1, ""},                     // out of sugar: no cup talk at all
      {"how old are you?", "", -1, ""},                  // a question falls through
      {"two for ruth", "voice.otherCup", -1, ""},        // about her: the second cup
  };
  for (const Case& c : cases) {
    const Outcome o = Ask("pending=spoons topic=cup", c.clause);
    EXPECT_EQ(o.choice.node, c.node) << c.clause;
    EXPECT_EQ(o.topics.spoonClinks, c.clinks) << c.clause;
    EXPECT_EQ(o.topics.subTopic, c.pending) << c.clause;
  }
  // Without the question open, a number is no answer.
  EXPECT_EQ(Ask("topic=cup", "two please").topics.spoonClinks, -1);
}

TEST_F(TopicReplyTest, RememberedTeaClampsTheSavedCount) {
  // The count comes back from the save file, which a player can edit.
  const std::pair<const char*, int32_t> cases[] = {{"2", 2}, {"0", 0}, {"9", 3}, {"-4", 0},
                                                   {"x", 0}};
  for (const auto& [saved, clinks] : cases) {
    const Outcome o = Ask(std::string("tea.told=1 tea.count=") + saved, "remember how many?");
    EXPECT_EQ(o.choice.node, "voice.rememberCup") << saved;
    EXPECT_EQ(o.topics.spoonClinks, clinks) << saved;
  }
  EXPECT_EQ(Ask("tea.count=2", "remember how many?").choice.node, "") << "never told";
  EXPECT_EQ(Ask("tea.told=1 tea.count=1 topic=saucer", "again").topics.spoonClinks, 1);
}

FamilyResult DeclineStandIn(TopicFrame& f) { return Decline(f); }

TEST_F(TopicReplyTest, CupsLandingDayAndSeat) {
  // What these families leave is for the later ones; stop the cascade there.
  SetTopicFamily(TopicFamily::Telephone, DeclineStandIn);
  const std::string sugar = "tonight=sugar ";
  auto s = [&](const char* extra) { return sugar + extra; };
  const std::string none = s(""), doorfront = s("topic=doorfront"), day = s("topic=day"),
                    sit = s("pending=sit"), seat = s("topic=seat"), saucer = s("topic=saucer"),
                    wanted = s("want=sugar_jar_full"), refused = s("refused.n1=1");
  const Row rows[] = {
      {"", "who is the second cup for", "voice.otherCup", "cup"},
      {"", "who is the second cup for? anyone with you", ""},
      {"", "how many sugars in your tea", "voice.howSweet", "cup", "spoons"},
      {none, "what are you making", "voice.making", "brew"},
      {"", "what are you making", ""},  // no tea named, not a sugar night
      {s("topic=sugar"), "what for", "voice.making", "brew"},
      {saucer, "what", "voice.kitchenCup", "saucer", nullptr, 4},
      {saucer, "what, ruth?", ""},
      {none, "are you alone?", "voice.landingCheck", "doorfront", "landing", 3},
      {s("used=landingCheck"), "are you alone?", "voice.landingCheckAgain", "doorfront",
       "", 3},
      {doorfront, "did you see", "voice.landingAnswer", "doorfront", nullptr, 4},
      {none, "how was your day", "voice.errand", "day"},
      {day, "what did you buy", "voice.errandWhy", "day"},
      {none, "do you want to talk", "voice.stayMinute", "seat", "sit"},
      {sit, "I'd rather not", "voice.standUp", "seat"},
      {sit, "no", "voice.standUp", "seat"},
      {sit, "i don't mind", "voice.sitDown", "seat", nullptr, 5},
      {sit, "sure", "voice.sitDown", "seat", nullptr, 5},
      {seat, "tell me", "voice.seatStory", "seat"},
      // Only on a sugar night before he asks for anything, and never after a refusal.
      {"", "are you alone?", ""},
      {wanted, "are you alone?", ""},
      {refused, "are you alone?", ""},
      // Another family's question still open: only tea talk leaves it.
      {s("pending=quietTest"), "are you alone?", ""},
  };
  ExpectRows(rows, Ask);
  EXPECT_TRUE(Ask(sit, "sure").topics.keptDistance);
}

TEST_F(TopicReplyTest, KeptItems) {
  const Row rows[] = {
      {"kept.day=2 kept.kind=spoon", "what did you do with my present?", "voice.keptSpoon",
       "keepsake", nullptr, 3},
      {"kept.day=2 kept.kind=fire", "what did you keep", "voice.keptMatches", "keepsake", nullptr, 3},
      {"kept.day=2 kept.kind=photo", "what did you keep", "voice.keptRemote", "keepsake", nullptr, 3},
      {"kept.day=2 kept.spoon=1", "the spoon", "voice.keptSpoon", "keepsake", nullptr, 3},
      {"kept.day=2", "the spoon", ""},
      {"kept.day=2 kept.remote=2", "the remote", "voice.keptRemote", "keepsake", nullptr, 3},
      {"kept.day=2 kept.spoon=1", "the spoon, goodnight", ""},
      {"kept.spoon=1", "the spoon", ""},
  };
  ExpectRows(rows, Ask);
}

// ---- The stone, the prints, the cross-check, the sugar-night greeting ------------------------------

TEST_F(TopicReplyTest, TheStoneAndThePrints) {
  const char* both = "found.print17=2 found.print18=3";
  const std::string pair = std::string(both) + " photo.pair=1";
  const Row rows[] = {
      {"door.stone=1", "what stone is that", "voice.opal", "ring", nullptr, 3},
      {"door.stone=1", "what stone is that? bye", ""},
      {"door.stone=1 admitted=1", "what stone is that", ""},
      {"found.print17=2", "she walked there", "voice.printWalk", "prints"},
      {"found.print18=2", "the kitchen window", "voice.printStop", "prints"},
      {"found.print18=2", "she walked there", ""},
      {"found.print17=2 topic=prints", "the other one", "voice.printFind", "prints"},
      {pair, "you lied about the photo", "voice.printWithdraw", "lock", nullptr, 3},
      {pair + " claim.denied=1", "you lied about the photo", "voice.printClosed", "lock",
       nullptr, 3},
      {both, "the photos", "voice.printPair", "prints", nullptr, 4},
      {pair, "the photos", "voice.printWithdraw", "lock"},
      {both, "the photos, police", ""},
      {pair + " admitted=1", "the photos", ""},
  };
  ExpectRows(rows, Ask);
}

TEST_F(TopicReplyTest, TheCrossCheckIsOneFixedNode) {
  const char* changed = "claim.prev=2 claim.old=sister's claim.where=hospital";
  const Row rows[] = {
      {changed, "which story is true", "voice.crosscheck"},
      {changed, "you said her sister's", "voice.crosscheck"},
      {changed, "the hospital, not her sister", "voice.crosscheck"},
      {changed, "her sister", ""},  // the old place alone, no recall
      {changed, "my sister", ""},   // about the player's own family
      {changed, "my notes say sister", "voice.crosscheck"},
      {"claim.old=sister's claim.where=hospital", "which story is true", ""},
      {std::string(changed) + " admitted=1", "which story is true", ""},
  };
  ExpectRows(rows, Ask);
  // No topic, no count, never "Again".
  ResetFacts();
  TopicState t;
  Apply(t, std::string(changed) + " topic=lock");
  for (int i = 0; i < 2; ++i) EXPECT_EQ(AskAgain(t, "which version").choice.node, "voice.crosscheck");
  EXPECT_EQ(t.topic, "lock");
  EXPECT_TRUE(t.usedKeys.empty());
}

TEST_F(TopicReplyTest, TheSugarNightGreetingAndTheCallBack) {
  const std::string s = "tonight=sugar ";
  const std::string callback = s + "pending=callback topic=visitor";
  const Row rows[] = {
      {callback, "no thanks", "voice.putAway", "quiet"},
      {callback, "call back", "voice.dial", "telephone"},
      {callback, "i won't say yes", "", nullptr, ""},  // negated: no dial, no who
      {callback, "who called", "voice.missedWhy", "visitor", "callback"},
      {s + "topic=sugar", "Hi!", "voice.helloDoor", "visitor"},
      {s + "topic=visitor", "how are you", "voice.missed", "visitor", "callback"},
      {s + "topic=visitor used=putAway", "how are you", "voice.rest", "quiet"},
      {s + "topic=visitor", "how old are you doing", ""},
      {s + "topic=lock", "how are you", ""},
      {s + "topic=visitor", "how are you, ruth", ""},
      {s + "topic=visitor want=sugar_jar_full", "how are you", ""},
      {s + "topic=visitor phone=3", "how are you", ""},
  };
  ExpectRows(rows, Ask);

  // "helloDoor" once; then the greeting is small talk like any other.
  ResetFacts();
  SetFact("tonight", "sugar");
  TopicState t;
  SetTopic(t, "sugar");
  EXPECT_EQ(AskAgain(t, "hello").choice.node, "voice.helloDoor");
  SetTopic(t, "sugar");
  EXPECT_EQ(AskAgain(t, "hello").choice.node, "");
}

FamilyResult ContactStandIn(TopicFrame& f) {
  return Reply(f, f.askForRuth ? "contactRuth" : "contact", "");
}

TEST_F(TopicReplyTest, AnAdmittedPlayerGoesStraightToTheContactRules) {
  SetTopicFamily(TopicFamily::Contact, ContactStandIn);
  EXPECT_EQ(Ask("admitted=1", "can i speak to her").choice.node, "voice.contactRuth");
  // Not admitted, the telephone rules come first; until they exist the contact rules answer.
  EXPECT_EQ(Ask("", "blorp").choice.node, "voice.contact");
}

// ---- The telephone and the counted knocks ---------------------------------------------------------

TEST_F(TopicReplyTest, TheLiveCall) {
  const Row rows[] = {
      {"phone=1", "don't pick up", "voice.hangup", "telephone"},
      {"phone=1", "hang up", "voice.hangup", "telephone"},
      {"phone=1 topic=telephone", "no thanks", "voice.hangup", "telephone"},
      {"phone=1", "never hang up", ""},  // not a hang-up; no call-back either
      {"phone=1 topic=telephone", "yes", "voice.pickup", "telephone", nullptr, 4},
      {"phone=2 topic=telephone", "yes", "voice.receiver", "telephone"},
      {"phone=1", "answer it", "voice.pickup", "telephone", nullptr, 4},
      {"phone=1", "how do you know my number", "voice.numberSource", "telephone"},
      {"phone=2 topic=telephone", "why", "voice.numberSource", "telephone"},
      {"phone=1", "ring my phone", "voice.alreadyCalling", "telephone"},
      {"phone=1", "hang up, police", ""},
  };
  ExpectRows(rows, Ask);
}

TEST_F(TopicReplyTest, TheCountedKnocks) {
  const std::string heard = "used=receiver ";
  auto h = [&](const char* extra) { return heard + extra; };
  const Row rows[] = {
      {"", "ring my phone", "voice.dial", "telephone"},
      {"phone=3", "call again", "voice.redial", "telephone"},
      {"phone=3", "don't call again", ""},
      {"topic=count", "knock three times", "voice.tap3", "request"},  // before the receiver: a request
      {h("topic=count turn=1"), "knock three times", "voice.counter3", "answering", nullptr, -1},
      {h("topic=telephone"), "knock twice", "voice.counter2", "answering", nullptr, -1},
      {h("topic=telephone"), "twice", ""},  // on the phone the number needs a knock word
      {h("topic=count"), "none", "voice.counter0", "answering", nullptr, -1},
      {h("topic=count"), "don't knock three times", "voice.keepStill", "quiet"},
      {h("topic=count used=counter3"), "three", "voice.enough", "quiet"},
      {h("topic=count"), "five", "voice.smallCount", "count"},
      {h("topic=count"), "stop", "voice.keepStill", "quiet"},
      {h("topic=count turn=3"), "three", ""},
      {h("topic=telephone"), "you're faking it", "voice.challenge", "count"},
      {h("topic=telephone"), "i heard it", "voice.hallWitness", "count"},
      {h("topic=telephone"), "who was that", "voice.copycat", "count"},
      {h("topic=count"), "knock three times, bye", ""},
      {h("topic=count"), "i have a knife, knock three times", ""},  // a threat: the contact rules
  };
  ExpectRows(rows, Ask);

  // The knocks asked for plus the one from inside are what the player should hear.
  const Outcome asked = Ask(h("topic=count"), "knock three times");
  EXPECT_EQ(asked.topics.doorEchoCount, 4);
  EXPECT_EQ(GetFact("door.echo"), "4");
  struct Heard {
    const char* clause;
    const char* node;
  };
  const Heard answers[] = {{"four", "voice.bedroomReply"}, {"three", "voice.onlyDoor"},
                           {"two", "voice.wrongCount"},    {"once more", "voice.wrongCount"},
                           {"again", "voice.countAgain"},  {"did you hear that", "voice.bedroomReply"}};
  for (const Heard& a : answers) {
    ResetFacts();
    TopicState t;
    Apply(t, h("topic=answering"));
    t.doorEchoCount = 4;
    EXPECT_EQ(AskAgain(t, a.clause).choice.node, a.node) << a.clause;
  }
}

// ---- Contact, police and company ------------------------------------------------------------------

TEST_F(TopicReplyTest, ContactPoliceAndExits) {
  SetTopicFamily(TopicFamily::KnockRequests, DeclineStandIn);
  const Row rows[] = {
      {"claim.where=hospital", "can i speak to her", "voice.ward", "contact"},
      {"claim.where=sister's", "can i speak to her", "voice.number", "contact"},
      {"claim.where=Hospital", "can i speak to her", "voice.number", "contact"},  // case matters
      {"claim.where=hospital", "can i speak to her, when did you", ""},
      {"claim.where=hospital admitted=1", "can i speak to her", "voice.deadLine", "bank"},
      {"admitted=1", "let me speak to ruth", "voice.deadLine", "bank"},
      {"admitted=1", "did you call ruth", ""},
      {"", "Stop knocking!", "voice.quietHands", "quiet"},
      {"", "please stop knocking now", ""},
      {"topic=company", "i will call the police", ""},
      {"topic=company", "i'm going to the platform", ""},
      {"topic=company", "go away", ""},
  };
  ExpectRows(rows, Ask);
}

TEST_F(TopicReplyTest, HisCompanyStory) {
  SetTopicFamily(TopicFamily::KnockRequests, DeclineStandIn);
  const std::string earlier = "night=3 radio.answer=yes radio.night=2 ";
  auto e = [&](const char* extra) { return earlier + extra; };
  const Row rows[] = {
      {"topic=company", "you're scaring me", "voice.distance", "quiet", nullptr, 5},
      {"topic=company", "stop", "voice.change", "quiet", nullptr, 3},
      {"topic=company turn=3", "stop", ""},
      {"far", "come closer", "voice.closer", "quiet", nullptr, 6},
      {"far", "don't come closer", "voice.distance", "quiet", nullptr, 5},
      {"", "can we talk about something else", "voice.stairs", "company", "stairs"},
      {"used=change", "talk to me", "voice.stairs", "company", "stairs"},
      {"topic=company", "that wasn't me", "voice.otherVoice", "company", nullptr, 4},
      {e(""), "did you hear it again", "voice.signal", "company", "broadcast"},
      {e("radio.told=1"), "did you hear it again", "voice.wallQuiet", "company", nullptr, 3},
      {e(""), "don't tell me, did you hear it again", ""},
      {"night=2 radio.answer=yes radio.night=2", "did you hear it again", ""},  // tonight's answer
      {"pending=broadcast", "what did it say", "voice.broadcast", "company", nullptr, 4},
      {"pending=broadcast", "no", "voice.change", "quiet"},
      {"topic=company used=broadcast", "what did you say", "voice.answerBack", "company"},
      {"pending=stairs", "no", "voice.stairsNo", "quiet"},
      {"pending=stairs", "how many", "voice.stairsYes", "quiet"},
      {"pending=radio", "not sure", "voice.radioUnsure", "company", "listen"},
      {"pending=radio", "why", "voice.radioWhy", "company", "radio"},
      {"pending=radio", "no", "voice.radioNo", "company", "listen"},
      {"pending=radio", "yes", "voice.radioYes", "company", "listen"},
      {"pending=listen", "say it", "voice.whisper", "company", nullptr, 3},
      {"topic=company", "who was talking", "voice.otherVoice", "company"},
      {"", "are you lonely", "voice.lonely", "company", "radio"},
      {"", "keep me company", "voice.company", "company", "radio"},
      {"used=stairs", "are you lonely", "voice.sit", "company"},
      {e("radio.told=1"), "are you lonely", "voice.wallQuiet", "company"},
      {e(""), "are you lonely", "voice.signal", "company", "broadcast"},
      {e("radio.told=1 radio.closed=1"), "are you lonely", "voice.stairs", "company", "stairs"},
      {"", "don't talk to me", ""},
  };
  ExpectRows(rows, Ask);
  EXPECT_TRUE(Ask("topic=company", "back off").topics.keptDistance);
  EXPECT_FALSE(Ask("far", "come closer").topics.keptDistance);
}

// ---- Knock requests, house noises, eyes -------------------------------------------------------------

TEST_F(TopicReplyTest, KnockRequestsAndTheHouse) {
  const Row rows[] = {
      {"", "Knock twice if you can hear me", "voice.tap2", "request"},
      {"", "knock twice if you killed her", "voice.tapTest", "quiet"},
      {"", "knock once if yes", "voice.tapTest", "quiet"},
      {"", "please knock ten times", "voice.tapLimit", "quiet"},
      {"", "please knock and tap", "voice.tapLimit", "quiet"},
      {"", "can you knock", "voice.tap1", "request"},
      {"", "knock, no", "voice.quietHands", "request"},
      {"", "don't knock", ""},  // no request at all
      {"", "knock it off", ""},
      {"topic=request", "again", ""},  // nothing asked before: nothing to repeat
      {"", "who rattled the bedroom door", "voice.notInside", "latch"},
      {"", "did the lights go out", "voice.hallSteady", "hallDark"},
      {"", "why were you knocking", "voice.early", "arrival"},
      {"", "stop knocking please", "voice.quietHands", "quiet"},
  };
  ExpectRows(rows, Ask);

  // The director's values: the knocking heard, the light dropped, the rattle.
  ResetFacts();
  TopicState t;
  t.latchFlag = true;
  t.hallDark = true;
  t.arrivalStage = 2;
  EXPECT_EQ(AskAgain(t, "who rattled the bedroom door").choice.node, "voice.latch");
  EXPECT_EQ(t.visitorCue, 4);
  EXPECT_EQ(AskAgain(t, "what do you mean").choice.node, "voice.latchInside");
  EXPECT_EQ(AskAgain(t, "did the lights go out").choice.node, "voice.hallDark");
  EXPECT_EQ(AskAgain(t, "and then").choice.node, "voice.hallSwitch");
  EXPECT_EQ(AskAgain(t, "why were you knocking").choice.node, "voice.two");
  t.arrivalStage = 3;
  EXPECT_EQ(AskAgain(t, "and then").choice.node, "voice.thirdBeat");

  // A request repeated within three lines of it.
  TopicState r;
  EXPECT_EQ(AskAgain(r, "knock three times").choice.node, "voice.tap3");
  EXPECT_EQ(r.requestedTaps, 3);
  EXPECT_EQ(AskAgain(r, "do it again").choice.node, "voice.tap3");
  r.turnCount = 4;
  EXPECT_NE(AskAgain(r, "again").choice.node, "voice.tap3");
}

TEST_F(TopicReplyTest, HisEyes) {
  const Row rows[] = {
      {"", "Blink twice if you understand", "voice.blink", "", nullptr, 2},
      {"", "blink", "voice.blink", "", nullptr, 1},
      {"", "blink if it was her", "voice.test", ""},
      {"", "don't blink", "voice.stare", "", nullptr, -1},
      {"", "Look to your right", "voice.away", "", nullptr, 4},
      {"", "look away", "voice.away", "", nullptr, 3},
      {"", "don't look away", "voice.stare", "", nullptr, -1},
      {"", "why are you staring", "voice.eyes", ""},
      {"", "wyd", "voice.slot", ""},
      {"", "who's with you", "voice.behind", ""},
      {"", "are you human", "voice.human", ""},
      {"", "why the smile", "voice.smile", ""},
      {"", "can i ask you something", "voice.ask", ""},
      {"topic=lock", "you're not listening", "voice.repair.lock", "lock"},
  };
  ExpectRows(rows, Ask);
}

// ---- Window, habit, back to that, memory ---------------------------------------------------------------

TEST_F(TopicReplyTest, TheWindowAndHerHabit) {
  const Row rows[] = {
      {"pending=window", "I was asleep", "voice.windowNo", "witness"},
      {"pending=window", "yes I saw you", "voice.windowYes", "witness"},
      {"pending=window", "maybe", "voice.windowMaybe", "witness"},
      {"pending=window", "why", "voice.windowWhy", "witness"},
      {"pending=window", "she wasn't there", ""},
      {"pending=habit topic=memory", "every day", "voice.habitYes", "memory"},
      {"pending=habit topic=memory", "not really", "voice.habitNo", "memory"},
      {"pending=habit topic=memory", "every day?", ""},
  };
  ExpectRows(rows, Ask);
}

TEST_F(TopicReplyTest, BackToThatSwapsTheTopics) {
  struct Case {
    const char* previous;
    const char* current;
    bool admitted;
    const char* text;  // the question asked, or nullptr
    const char* node;
  };
  const Case cases[] = {
      {"lock", "spare", false, "When did Ruth leave?", ""},
      {"spare", "lock", false, "Her keys?", ""},
      {"hole", "lock", false, "Her coat?", ""},
      {"memory", "lock", false, nullptr, "voice.kitchen"},
      // Admitted, no question is asked; back on her memory he goes on about the kitchen.
      {"memory", "lock", true, nullptr, "voice.kitchen"},
      {"lock", "spare", true, nullptr, ""},
  };
  for (const Case& c : cases) {
    ResetFacts();
    if (c.admitted) SetFactInt("admitted", 1);
    TopicState t;
    SetTopic(t, c.previous);
    SetTopic(t, c.current);
    const Outcome o = AskAgain(t, "back to that");
    EXPECT_EQ(o.topics.topic, c.previous) << c.previous;
    EXPECT_EQ(o.topics.previousTopic, c.current) << c.previous;
    EXPECT_EQ(o.choice.node, c.node) << c.previous;
    if (c.text) {
      EXPECT_EQ(o.choice.text, c.text) << c.previous;
    }
  }
}

TEST_F(TopicReplyTest, HisMemories) {
  const Row rows[] = {
      {"", "do you miss her", "voice.miss", "memory", "habit"},
      {"used=miss", "do you miss her", "voice.kitchen", "memory"},
      {"used=miss admitted=1", "do you miss her", "voice.regret", "memory"},
      {"", "I don't miss her", ""},
      {"", "what was she like", "voice.kitchen", "memory"},
      {"topic=memory", "go on", "voice.kitchen", "memory"},
      {"", "how did you meet", "voice.met", "memory"},
      {"topic=memory", "why", "voice.regret", "memory"},
      {"admitted=1 topic=bank", "how long has she been in there", "voice.duration", "bank"},
      {"admitted=1", "i forgive you", "voice.forgive", "bank"},
      {"admitted=1", "i don't forgive you", ""},
      {"admitted=1 topic=bank turn=4", "but why", ""},
  };
  ExpectRows(rows, Ask);
  const Outcome why = Ask("admitted=1 topic=bank turn=1", "but why");
  EXPECT_EQ(why.choice.text, "Why did you do it?");
  EXPECT_EQ(why.choice.node, "");
  const Outcome tell = Ask("admitted=1 topic=call", "just tell them");
  EXPECT_EQ(tell.choice.text, "What will you tell them?");
  EXPECT_EQ(tell.choice.node, "");
}

// ---- Through ChooseReply -----------------------------------------------------------------------------

std::string gCaseText;
std::string CaseStandIn(TopicState&, std::string_view text) {
  gCaseText = std::string(text);
  return "";
}

TEST_F(TopicReplyTest, ChooseReplyRunsTheNodeOrHandsTheTextOn) {
  Load("node w\nsay Well?\ninput\n"
       "node voice.billFold\nsay Folded.\nback\n"
       "node wrap\nback\n");
  ReplyStages stages;
  stages.topic = ChooseTopicReply;
  stages.caseReply = CaseStandIn;
  SetReplyStages(stages);
  BeginVisit(nullptr, "w");
  SetFact("claim.where", "sister's");
  gCaseText.clear();
  // An ordinary line reaches the case stage as typed.
  Answer("blorp snark");
  EXPECT_EQ(gCaseText, "blorp snark");
  SetTopic(State().topicState, "bill");
  gCaseText.clear();
  Answer("show me the bill");
  EXPECT_EQ(State().topicState.topic, "fold");
  EXPECT_THAT(QueuedTexts(), ::testing::Contains("Folded."));
  EXPECT_EQ(gCaseText, "") << "a node named by the topic stage ends the search";
  // The fold's "when?" reaches the case stage as the question it stands for.
  Answer("When?");
  EXPECT_EQ(gCaseText, "When did Ruth leave?");
}

}  // namespace
