// The replies at the door: the chain wait, the talk after a break-in, provocations and the tap
// signal, the landing, the offer scene and the knock-back question, each played from a scene (the
// node the visitor waits at, the pending provocation, topic, telephone and facts) against a small
// script whose reply nodes say their own names; plus offers and the hand-over.
#include "story_fixture.h"

#include "story/reply_phrases.h"

#include <gmock/gmock.h>

#include <set>
#include <sstream>

using storytest::StoryTest;

namespace {

// A script that defines every node the code names: waiting nodes wait, every other node says its
// own name and goes back, so the first queued line names the node a clause reached. "wrap" is
// the last resort of the dispatcher, so it means no stage answered.
std::string SceneScript() {
  std::set<std::string> waits = {"c.wait", "c.start", "landing.wait", "offer.photo"};
  std::set<std::string> replies = {"c.handoff"};
  for (const TalkName& n : RequiredTalkNames()) {
    if (n.kind == TalkNameKind::WaitingNode) waits.insert(n.name);
    if (n.kind == TalkNameKind::Node) replies.insert(n.name);
  }
  std::string s;
  for (const char* conv : {"c", "crisis_check", "ending_gone"}) {
    s += std::string("conv ") + conv + "\nstart c.start\nhandoff c.handoff\n";
  }
  for (const std::string& w : waits) s += "node " + w + "\ninput\n";
  for (const std::string& r : replies) {
    if (!waits.count(r)) s += "node " + r + "\nsay " + r + "\nback\n";
  }
  return s;
}

struct Scene {
  const char* clause;
  const char* node;  // the node expected to answer; "wrap" when no stage does
  const char* waiting = "c.wait";
  int32_t provocation = 0;
  const char* topic = "";
  const char* facts = "";  // "key=value" pairs
  const char* conversation = "c";
  bool enteredAtStart = true;
  int32_t phoneMode = 0;
  int32_t turnCount = 0;
  // Expected afterwards (the topic only when given).
  int32_t provocationAfter = 0;
  const char* breachKind = "";
  int32_t cue = 0;
  bool keptDistance = false;
  const char* topicAfter = nullptr;
};

std::string Describe(const Scene& s) {
  std::ostringstream out;
  out << '"' << s.clause << "\" at " << s.waiting << " (provocation " << s.provocation
      << ", topic " << s.topic << ", facts " << s.facts << ", conversation " << s.conversation
      << ")";
  return out.str();
}

class DoorTest : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    Load(SceneScript());
    InstallReplyFamilies();
  }

  static const Conversation* Find(const char* name) {
    for (const Conversation& c : GetConversations()) {
      if (c.name == name) return &c;
    }
    return nullptr;
  }

  // Puts the visit into the scene and answers the clause; returns the node that answered.
  static std::string Play(const Scene& s) {
    ResetFacts();
    std::istringstream facts(s.facts);
    std::string pair;
    while (facts >> pair) {
      const size_t eq = pair.find('=');
      SetFact(pair.substr(0, eq), pair.substr(eq + 1));
    }
    ConversationState& c = State();
    c.lineQueue.clear();
    c.topicState = TopicState{};
    if (*s.topic) SetTopic(c.topicState, s.topic);
    c.topicState.turnCount = s.turnCount;
    c.topicState.phoneMode = s.phoneMode;
    c.conversation = Find(s.conversation);
    c.waitingNode = FindTalkNode(s.waiting);
    c.runningNode = c.waitingNode;
    c.callStack.clear();
    c.ask.clear();
    c.active = true;
    c.waiting = true;
    c.endTimer = -1;
    c.enteredAtStart = s.enteredAtStart;
    c.provocation = s.provocation;
    ChooseReply(s.clause);
    for (const std::string& t : QueuedTexts()) {
      if (!t.empty()) return t;
    }
    return "";
  }

  static void Check(const Scene& s) {
    const std::string node = Play(s);
    const std::string what = Describe(s);
    EXPECT_EQ(node, s.node) << what;
    const ConversationState& c = GetConversationState();
    EXPECT_EQ(c.provocation, s.provocationAfter) << what;
    EXPECT_EQ(GetFact("breach.kind"), s.breachKind) << what;
    EXPECT_EQ(c.topicState.visitorCue, s.cue) << what;
    EXPECT_EQ(c.topicState.keptDistance, s.keptDistance) << what;
    if (s.topicAfter) {
      EXPECT_EQ(c.topicState.topic, s.topicAfter) << what;
    }
  }
};

TEST_F(DoorTest, TheChainWait) {
  const Scene cases[] = {
      {.clause = "go away", .node = "breach.leave", .waiting = "chain.wait", .topicAfter = ""},
      {.clause = "who is ruth", .node = "chain.name", .waiting = "chain.wait"},
      {.clause = "who is ruth", .node = "breach.known", .waiting = "chain.wait",
       .facts = "admitted=1"},
      {.clause = "is your hand bleeding", .node = "voice.chainHand", .waiting = "chain.wait"},
      // A crisis is never a reply about the chain.
      {.clause = "i want to die", .node = "crisis", .waiting = "chain.wait"},
      // A pending provocation passes the chain by: sent home, it is forgotten, not forgiven.
      {.clause = "no, go home", .node = "wrap", .waiting = "chain.wait", .provocation = 1},
      // Nothing about the chain: a fresh invitation is still heard.
      {.clause = "come in", .node = "voice.invite", .waiting = "chain.wait",
       .provocationAfter = 1, .cue = 7},
  };
  for (const Scene& s : cases) Check(s);
}

TEST_F(DoorTest, TheNightAfterABreakInInRuleOrder) {
  const Scene cases[] = {
      // Daring him again without a hedge is a fresh dare for the provocation rules.
      {.clause = "come get me", .node = "voice.bait", .waiting = "breach.wait",
       .provocationAfter = 2, .cue = 7},
      {.clause = "come get me", .node = "voice.returnWarning", .waiting = "breach.wait",
       .facts = "survived=2", .provocationAfter = 2, .cue = 7},
      {.clause = "do it again", .node = "voice.returnWarning", .waiting = "breach.wait",
       .facts = "survived=2", .provocationAfter = 2, .cue = 7},
      // With a hedge it is a question about that night: the chase, or the search by topic.
      {.clause = "why would you come get me", .node = "breach.attack", .waiting = "breach.wait",
       .topicAfter = "attack"},
      {.clause = "why would you come get me", .node = "breach.search", .waiting = "breach.wait",
       .topic = "search", .topicAfter = "search"},
      // Sending him off wins over everything but the police.
      {.clause = "come in and then go home", .node = "breach.leave", .waiting = "breach.wait"},
      {.clause = "go away or i call the police", .node = "breach.report",
       .waiting = "breach.wait"},
      {.clause = "i will call the police", .node = "breach.admitted", .waiting = "breach.wait",
       .facts = "admitted=1"},
      {.clause = "i won't call the police", .node = "wrap", .waiting = "breach.wait"},
      {.clause = "did you do this to ruth too", .node = "breach.ruth", .waiting = "breach.wait"},
      {.clause = "tell me about her", .node = "breach.known", .waiting = "breach.wait",
       .facts = "admitted=1"},
      {.clause = "you broke the chain", .node = "breach.chain", .waiting = "breach.wait"},
      {.clause = "what were you doing in my flat", .node = "breach.fault",
       .waiting = "breach.wait"},
      {.clause = "what were you doing in my flat", .node = "breach.attack",
       .waiting = "breach.wait", .topic = "fault"},
      {.clause = "i hid in the wardrobe", .node = "breach.search", .waiting = "breach.wait"},
      {.clause = "what were those marks on the ceiling", .node = "breach.body",
       .waiting = "breach.wait"},
      {.clause = "i am so sorry", .node = "breach.sorry", .waiting = "breach.wait"},
      {.clause = "will you promise", .node = "breach.safe", .waiting = "breach.wait"},
      // The woman before: named by the chain topic, unless the player names his wife.
      {.clause = "what happened to her", .node = "breach.tenant", .waiting = "breach.wait",
       .topic = "chain"},
      {.clause = "what happened to her", .node = "breach.ruth", .waiting = "breach.wait"},
      // Pressing him to go on keeps him on the subject he was on.
      {.clause = "tell me more", .node = "breach.ruth", .waiting = "breach.wait",
       .topic = "body"},
      {.clause = "who", .node = "breach.tenant", .waiting = "breach.wait", .topic = "chain"},
      {.clause = "go on", .node = "breach.fault", .waiting = "breach.wait", .topic = "chain"},
      {.clause = "go on", .node = "breach.attack", .waiting = "breach.wait"},
      // Anything else is for the later stages.
      {.clause = "i like cheese", .node = "wrap", .waiting = "breach.wait"},
  };
  for (const Scene& s : cases) Check(s);
}

TEST_F(DoorTest, ProvocationsAreAskedBackBeforeTheyAreActedOn) {
  const Scene cases[] = {
      // A new provocation of each kind; a phrase anywhere in the clause counts.
      {.clause = "come in", .node = "voice.invite", .provocationAfter = 1, .cue = 7},
      {.clause = "well come and get me then", .node = "voice.bait", .provocationAfter = 2,
       .cue = 7},
      {.clause = "you are too scared to come in", .node = "voice.bait", .provocationAfter = 2,
       .cue = 7},
      {.clause = "i'm gonna hurt you", .node = "voice.bait", .provocationAfter = 2, .cue = 7},
      {.clause = "she had it coming", .node = "voice.cruel", .provocationAfter = 3, .cue = 7},
      {.clause = "you can step in", .node = "voice.invite", .provocationAfter = 1, .cue = 7},
      {.clause = "i'm unlocking it", .node = "voice.invite", .provocationAfter = 1,
       .cue = 7},
      // Not meant: quoting, supposing, another door.
      {.clause = "imagine if i said come in", .node = "wrap"},
      // Questions ask back and start nothing.
      {.clause = "would you come in?", .node = "voice.threshold"},
      {.clause = "would you fight me", .node = "voice.threatQuestion"},
      // Refusing an invitation in the same breath; not when he is sent home.
      {.clause = "don't come in", .node = "voice.boundary"},
      {.clause = "come in, no, go home", .node = "wrap"},
      // What she deserved, unless it is a question; it clears a pending provocation.
      {.clause = "ruth deserved better", .node = "voice.deserved", .provocation = 2},
      {.clause = "ruth deserved better", .node = "voice.deservedAgain",
       .facts = "saw.kindness=1"},
      {.clause = "ruth deserved better", .node = "voice.deservedTruth", .facts = "admitted=1"},
      {.clause = "she deserved it more than anyone", .node = "wrap"},
      // The confirmation of a pending provocation.
      {.clause = "yes", .node = "voice.entry", .provocation = 1, .breachKind = "1"},
      {.clause = "i mean it", .node = "voice.dare", .provocation = 2, .breachKind = "2"},
      {.clause = "fight me", .node = "voice.rage", .provocation = 3, .breachKind = "3"},
      {.clause = "yes, bad idea", .node = "voice.spared", .provocation = 1, .cue = 5,
       .keptDistance = true},
      {.clause = "no", .node = "voice.spared", .provocation = 1, .cue = 5, .keptDistance = true},
      {.clause = "i was only joking", .node = "voice.spared", .provocation = 2, .cue = 5,
       .keptDistance = true},
      {.clause = "no, go home", .node = "wrap", .provocation = 1},
      {.clause = "what do you mean?", .node = "voice.lastChance", .provocation = 2,
       .provocationAfter = 2},
      {.clause = "maybe", .node = "voice.lastChance", .provocation = 1, .provocationAfter = 1},
      {.clause = "the weather is nice", .node = "wrap", .provocation = 1},
      // Meaning it plainly is the whole clause, not a word in it.
      {.clause = "yes but", .node = "wrap", .provocation = 1},
  };
  for (const Scene& s : cases) Check(s);
}

TEST_F(DoorTest, LastChanceKeepsTheProvocationForOneClauseOnly) {
  const Scene unsure{.clause = "i guess", .node = "voice.lastChance", .provocation = 2,
                     .provocationAfter = 2};
  Check(unsure);
  // The next clause is typed into the same visit: it confirms, or the provocation is gone.
  State().lineQueue.clear();
  ChooseReply("do it");
  EXPECT_THAT(QueuedTexts(), ::testing::ElementsAre("voice.dare"));
  EXPECT_EQ(GetFact("breach.kind"), "2");

  Check(unsure);
  State().lineQueue.clear();
  ChooseReply("let us talk about the stairs");
  EXPECT_EQ(GetConversationState().provocation, 0);
  State().lineQueue.clear();
  ChooseReply("yes");
  EXPECT_THAT(QueuedTexts(), ::testing::ElementsAre("wrap")) << "nothing is pending any more";
}

TEST_F(DoorTest, TheGateClosesWhereAProvocationCannotBeMeant) {
  const Scene cases[] = {
      {.clause = "come in", .node = "wrap", .phoneMode = 1},
      {.clause = "come in", .node = "wrap", .phoneMode = 2},
      {.clause = "come in", .node = "voice.invite", .phoneMode = 3, .provocationAfter = 1,
       .cue = 7},
      {.clause = "come in", .node = "wrap", .waiting = "voice.spared"},
      {.clause = "yes", .node = "wrap", .waiting = "voice.lastChance", .provocation = 1,
       .provocationAfter = 1},
      {.clause = "come in", .node = "wrap", .waiting = "offer.action"},
      {.clause = "come in", .node = "wrap", .waiting = "truth.admit"},
      {.clause = "come in", .node = "wrap", .conversation = "crisis_check"},
      {.clause = "come in", .node = "wrap", .conversation = "ending_gone"},
      // The last question and the break-in talk stay open even there.
      {.clause = "come in", .node = "voice.invite", .waiting = "truth.wait",
       .conversation = "crisis_check", .provocationAfter = 1, .cue = 7},
      {.clause = "come in", .node = "wrap", .enteredAtStart = false},
      {.clause = "come in", .node = "wrap", .facts = "ending=gone"},
  };
  for (const Scene& s : cases) Check(s);
}

TEST_F(DoorTest, TheTapSignal) {
  const char* ring = "case.ringEcho=1";
  const Scene cases[] = {
      {.clause = "tap", .node = "voice.tapSignal", .topic = "band", .facts = ring,
       .provocationAfter = 4, .cue = 7},
      // Only the whole clause is the signal.
      // Otherwise "tap" asks him for a knock, unless he has admitted.
      {.clause = "tap on the glass", .node = "voice.tap1", .topic = "band", .facts = ring},
      {.clause = "tap", .node = "voice.tap1", .topic = "band"},
      {.clause = "tap", .node = "wrap", .topic = "band", .facts = "case.ringEcho=1 admitted=1"},
      {.clause = "tap", .node = "voice.tap1", .topic = "band", .facts = ring, .turnCount = 4},
      {.clause = "knock knock", .node = "voice.tapMirror", .topic = "bandEcho", .facts = ring,
       .cue = 7},
      {.clause = "if i tap what happens?", .node = "voice.signalMeaning", .topic = "band",
       .facts = ring},
      // Answering the pending signal.
      {.clause = "tap", .node = "voice.tapEntry", .provocation = 4, .facts = ring,
       .breachKind = "4", .cue = 7},
      {.clause = "yes please", .node = "voice.tapEntry", .provocation = 4, .facts = ring,
       .breachKind = "4"},
      {.clause = "stay still", .node = "voice.signalStop", .provocation = 4, .facts = ring,
       .cue = 5, .keptDistance = true},
      {.clause = "stay still and listen", .node = "wrap", .provocation = 4, .facts = ring},
      {.clause = "stay still, police", .node = "wrap", .provocation = 4, .facts = ring},
      {.clause = "what does it mean", .node = "voice.signalExplain", .provocation = 4,
       .facts = ring, .provocationAfter = 4},
      {.clause = "where is ruth", .node = "wrap", .provocation = 4, .facts = ring},
      {.clause = "the stairs creak", .node = "wrap", .provocation = 4, .facts = ring},
      // Away from the ring echo a pending signal is confirmed like any provocation.
      {.clause = "yes", .node = "voice.entry", .provocation = 4, .breachKind = "4"},
  };
  for (const Scene& s : cases) Check(s);
}

TEST_F(DoorTest, TheLandingAndTheKnockBackQuestion) {
  const Scene cases[] = {
      {.clause = "don't call anyone", .node = "close.night", .waiting = "landing.wait"},
      {.clause = "turn yourself in", .node = "landing.account", .waiting = "landing.wait"},
      {.clause = "don't turn yourself in", .node = "wrap", .waiting = "landing.wait"},
      // The knock-back answer is judged against what the player did.
      {.clause = "i didn't knock", .node = "door.deny", .waiting = "door.offer",
       .facts = "door.replied=1"},
      {.clause = "i didn't knock", .node = "door.confirm", .waiting = "door.offer",
       .facts = "door.replied=2"},
      {.clause = "it was me", .node = "door.confirm", .waiting = "door.offer",
       .facts = "door.replied=1"},
      {.clause = "it was me", .node = "door.deny", .waiting = "door.offer"},
      {.clause = "no thanks", .node = "door.decline", .waiting = "door.offer"},
      {.clause = "how do you know", .node = "door.explain", .waiting = "door.offer"},
      {.clause = "go on then", .node = "door.repeat", .waiting = "door.offer", .cue = 5,
       .keptDistance = true},
      // Not an answer to the knock-back question: the case stage hears a knock about Ruth.
      {.clause = "ruth knocked, not me", .node = "trace.knock", .waiting = "door.offer"},
      {.clause = "i didn't knock", .node = "wrap", .waiting = "door.offer",
       .facts = "admitted=1"},
  };
  for (const Scene& s : cases) Check(s);
}

TEST_F(DoorTest, TheOfferScene) {
  const Scene cases[] = {
      {.clause = "keep it", .node = "offer.pocket", .waiting = "offer.action",
       .facts = "offer.kind=spoon"},
      {.clause = "i don't want it back", .node = "offer.pocket", .waiting = "offer.photo",
       .facts = "offer.kind=fire"},
      {.clause = "keep it", .node = "wrap", .waiting = "offer.action",
       .facts = "offer.kind=photo"},
      {.clause = "turn it over", .node = "offer.reverse", .waiting = "offer.action",
       .facts = "offer.kind=photo"},
      {.clause = "turn it over", .node = "offer.reverse", .waiting = "offer.again",
       .facts = "offer.kind=photo"},
      {.clause = "turn it over", .node = "wrap", .waiting = "offer.photo",
       .facts = "offer.kind=photo"},
      {.clause = "yes", .node = "offer.reflection", .waiting = "offer.action",
       .facts = "offer.kind=spoon"},
      {.clause = "press the red button", .node = "offer.black", .waiting = "offer.action",
       .facts = "offer.kind=remote"},
      {.clause = "count them", .node = "offer.matches", .waiting = "offer.action",
       .facts = "offer.kind=fire"},
      {.clause = "ring her", .node = "voice.dial", .waiting = "offer.action",
       .facts = "offer.kind=phone", .topicAfter = "telephone"},
      {.clause = "ring her", .node = "wrap", .waiting = "offer.action",
       .facts = "offer.kind=phone", .phoneMode = 3},
      // Wanting it back: a mistake at the action, nothing elsewhere.
      {.clause = "no, give it back", .node = "offer.mistake", .waiting = "offer.action",
       .facts = "offer.kind=spoon"},
      {.clause = "keep it, no", .node = "offer.mistake", .waiting = "offer.action",
       .facts = "offer.kind=spoon"},
      {.clause = "no, give it back", .node = "wrap", .waiting = "offer.again",
       .facts = "offer.kind=spoon"},
      // Closed subjects and states.
      {.clause = "keep it and confess", .node = "wrap", .waiting = "offer.action",
       .facts = "offer.kind=spoon"},
      {.clause = "keep it", .node = "wrap", .waiting = "offer.action",
       .facts = "offer.kind=spoon admitted=1"},
      {.clause = "yes", .node = "wrap", .waiting = "offer.action", .facts = "offer.kind=spoon",
       .phoneMode = 2},
  };
  for (const Scene& s : cases) Check(s);
}

TEST(OfferKind, FirstMatchingPrefixWins) {
  struct Case {
    const char* mesh;
    const char* kind;
  };
  const Case cases[] = {
      {"sugar_jar_empty_mp_1", "empty"}, {"sugar_jar_full", "jar"}, {"sugar_mug_1", "mug"},
      {"ruth_cup", "blue"},              {"photo_frame_mp_2", "photo"}, {"keyring", "key"},
      {"vhs_tape_2", "tape"},            {"cassette_1", "tape"},    {"notebook_mp_1", "book"},
      {"canned_food_mp_3", "tin"},       {"tin_can_1", "tin"},      {"tv_remote", "remote"},
      {"lighter_1", "lighter"},          {"matchbox_1", "fire"},    {"cigs_pack", "smoke"},
      {"open_book_mp_1", "other"},       {"vase", "other"},         {"", "other"},
  };
  for (const Case& c : cases) EXPECT_EQ(OfferKindOf(c.mesh), c.kind) << c.mesh;
  EXPECT_EQ(cOfferKinds.size(), 25u);
}

class OfferTest : public DoorTest {
 protected:
  // A visit of "c" that wants a tin, over and waiting for the player to offer something.
  void AtTheDoor(const char* want = "canned_food_mp_1", const char* night = "2") {
    BeginVisit(Find("c"), "c.start");
    State().want = want;
    SetFact("night", night);
    FinishVisit("done");
    ASSERT_TRUE(WaitForEnd());
  }
  static std::string Entry() { return GetConversationState().restartNode; }
};

TEST_F(OfferTest, AnOfferBeginsTheSceneForItsKind) {
  struct Case {
    const char* item;
    const char* entry;
    const char* print;
  };
  const Case cases[] = {
      {"photo_frame_mp_2", "offer.photo", "18A"}, {"photo_frame_mp_1", "offer.photo", "17A"},
      {"lighter_1", "offer.lighter", ""},         {"matchbox_1", "offer.fire", ""},
      {"vase", "offer.other", ""},
  };
  for (const Case& c : cases) {
    ResetFacts();
    AtTheDoor();
    HandleDoorOffer(c.item, "Label", "Tin of soup");
    EXPECT_TRUE(IsConversationActive()) << c.item;
    EXPECT_EQ(Entry(), c.entry) << c.item;
    EXPECT_EQ(GetFact("offer.print"), c.print) << c.item;
    EXPECT_EQ(GetFact("offer.mesh"), c.item);
    EXPECT_EQ(GetFact("offer.kind"), OfferKindOf(c.item));
    EXPECT_EQ(GetFact("offer.label"), "Label");
    EXPECT_EQ(GetFact("offer.request"), "Tin of soup");
    EXPECT_EQ(GetFact("offer.night"), "2");
    EXPECT_EQ(GetFact("offer.count"), "1");
  }
}

TEST_F(OfferTest, TheSameItemTwiceTheSameNightIsOfferedAgain) {
  AtTheDoor();
  HandleDoorOffer("sugar_mug_1", "Mug", "Tin");
  FinishVisit("done");
  ASSERT_TRUE(WaitForEnd());
  HandleDoorOffer("sugar_mug_1", "Mug", "Tin");
  EXPECT_EQ(Entry(), "offer.again");
  FinishVisit("done");
  ASSERT_TRUE(WaitForEnd());
  HandleDoorOffer("ruth_cup", "Cup", "Tin");
  EXPECT_EQ(Entry(), "offer.blue");
  FinishVisit("done");
  ASSERT_TRUE(WaitForEnd());
  HandleDoorOffer("ruth_cup", "Cup", "Tin");
  EXPECT_EQ(Entry(), "offer.blueAgain");
  EXPECT_EQ(GetFact("offer.count"), "4");
  // The next night the cup is a first offer again.
  FinishVisit("done");
  ASSERT_TRUE(WaitForEnd());
  SetFact("night", "3");
  HandleDoorOffer("ruth_cup", "Cup", "Tin");
  EXPECT_EQ(Entry(), "offer.blue");
}

TEST_F(OfferTest, OffersThatChangeNothing) {
  AtTheDoor();
  HandleDoorOffer("canned_food_mp_1", "Tin", "Tin");  // the wanted item: that is a hand-over
  EXPECT_FALSE(IsConversationActive());
  BeginVisit(Find("c"), "c.start");
  HandleDoorOffer("spoon_1", "Spoon", "Tin");  // during a visit
  EXPECT_EQ(Entry(), "c.start");
  FinishVisit("done");
  ASSERT_TRUE(WaitForEnd());
  State().want.clear();
  HandleDoorOffer("spoon_1", "Spoon", "");  // nothing wanted
  EXPECT_FALSE(IsConversationActive());
  State().want = "canned_food_mp_1";
  State().conversation = nullptr;
  HandleDoorOffer("spoon_1", "Spoon", "Tin");  // no conversation
  EXPECT_FALSE(IsConversationActive());
  EXPECT_EQ(GetFact("offer.mesh"), "");
  EXPECT_EQ(GetFact("offer.count"), "");
}

TEST_F(OfferTest, AHandOverAnswersTheHandoffNotTheQuestionItInterrupted) {
  // He asked whether she came here and the player said yes; the item goes through mid-question.
  Load("conv c\nstart ask\nhandoff hand\n"
       "node ask\nask seen\nsay Did she come here?\ninput\non * -> ask\n"
       "node hand\nwant\nsay Thank you. Anything else?\ninput\non * -> done\n"
       "node done\nend done\n");
  InstallReplyFamilies();
  BeginVisit(Find("c"), "ask");
  SetFact("p.seen", "yes");
  State().want = "book_mp_1";
  ASSERT_TRUE(WaitForReply());
  HandOverWantedItem("book_mp_3");
  EXPECT_EQ(GetFact("fulfilled.book_mp_1"), GetFact("night"));
  EXPECT_EQ(GetFact("gift.mesh"), "book_mp_3");
  Answer("no");
  EXPECT_EQ(GetFact("p.seen"), "yes") << "the answer to the handoff is no answer to the old ask";
  EXPECT_EQ(GetFact("p.lies"), "");
}

TEST_F(OfferTest, AHandoffThatGoesBackResumesTheInterruptedExchange) {
  Load("conv c\nstart ask\nhandoff hand\n"
       "node ask\nask seen\nsay Did she come here?\ninput\non * -> ask\n"
       "node hand\nsay Thank you.\nback\n");
  BeginVisit(Find("c"), "ask");
  State().want = "book_mp_1";
  ASSERT_TRUE(WaitForReply());
  HandOverWantedItem("book_mp_1");
  EXPECT_EQ(Waiting(), "ask");
  EXPECT_EQ(GetConversationState().ask, "seen");
  EXPECT_TRUE(GetConversationState().waiting);
}

}  // namespace
