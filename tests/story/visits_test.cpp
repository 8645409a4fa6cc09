// Visits and nights: continue, the night's visit, outcomes and what they save, the case return,
// the returning-visit detours, the sugar night and its retry, the end of a night, the hand-over.
#include "story_fixture.h"

#include <gmock/gmock.h>

using storytest::StoryTest;
using ::testing::ElementsAre;

namespace {

// Each test loads this small script. The tests pick nodes by name, and several (door.remember,
// chain.return, breach.remember, case.return, sugar.answered, sugar.waited, sugar.cold) have no
// script line leading to them: the story code enters them itself, so renaming one breaks the tests
// that expect its line. Conversations under "when never.set" stay out of the nightly choice as
// long as that fact is unset and are started directly. The said lines differ from node to node,
// which lets a test tell from the queued text which node ran.
constexpr const char* cScript = R"(conv first
when night=1
prio 90
start s1

conv later
when night>=2
start s2
handoff give

conv loud
when never.set
prio 60
start s2

conv sugar
when never.set
start sugar.scare
handoff give

node s1
ask seen
say Did she come?
input
on * -> s1.end

node s1.end
end

node s2
call open.greet
say Night two.
input
on * -> s1.end

node open.greet
say Evening.
ret

node give
say [He takes it.]
take
end

node case.return
say Back again.
input

node door.remember
say You answered.
set door.remembered 1
ret

node chain.return
say The chain held.
ret

node breach.remember
say Last night.
ret

node sugar.answered
set sugar.seen 1
say Answered.
input
on no -> sugar.no

node sugar.waited
say Waited.
input

node sugar.cold
say Cold.
input

node sugar.scare
say Scare.
input

node sugar.no
set sugar.refused 1
end

node ends
end ending:true
)";

class VisitTest : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    Load(cScript);
  }
  // Gives null when the script has no conversation of that name. Callers pass the result straight
  // to BeginVisit, so the name must match a "conv" line in cScript.
  static const Conversation* Conv(const std::string& name) {
    for (const Conversation& c : GetConversations()) {
      if (c.name == name) return &c;
    }
    return nullptr;
  }
};

// The stray fact is set first to show that continuing without a save still resets the facts: it is
// gone afterwards, and night reads its default "1".
TEST_F(VisitTest, ContinueWithoutASaveReturnsZeroAndKeepsDefaults) {
  SetFact("stray", "1");
  EXPECT_EQ(ContinueFromSave(), 0);
  EXPECT_EQ(GetFact("stray"), "");
  EXPECT_EQ(GetFact("night"), "1");
}

// The save holds tonight's conversation by name, and continuing looks that name up again. A name
// the script doesn't know leaves the conversation null, while the night is still restored and
// returned.
TEST_F(VisitTest, ContinueRestoresNightWantAndTonightsConversation) {
  SetFact("night", "4");
  SetFact("tonight", "later");
  SetFact("want", "canned_food_mp_1");
  WriteSaveFile();
  EXPECT_EQ(ContinueFromSave(), 4);
  EXPECT_EQ(CurrentWant(), "canned_food_mp_1");
  ASSERT_NE(GetConversationState().conversation, nullptr);
  EXPECT_EQ(GetConversationState().conversation->name, "later");

  SetFact("tonight", "unknown");
  WriteSaveFile();
  EXPECT_EQ(ContinueFromSave(), 4);
  EXPECT_EQ(GetConversationState().conversation, nullptr);
}

TEST_F(VisitTest, StartNightBeginsTheChosenConversation) {
  StartNight(1);
  EXPECT_TRUE(IsConversationActive());
  EXPECT_EQ(GetConversationState().conversation->name, "first");
  EXPECT_EQ(GetFact("met"), "1");
  EXPECT_EQ(GetFact("conv.first"), "1");
  EXPECT_EQ(GetFact("tonight"), "first");
  EXPECT_TRUE(GetConversationState().enteredAtStart);
  EXPECT_EQ(LastVisitOutcome(), "none");
}

// Replaces the fixture's script with one whose sole conversation needs night 9, so night 1 has
// nothing to choose.
TEST_F(VisitTest, ANightWithoutAConversationHasNoVisit) {
  Load("conv only\nwhen night=9\nstart n\nnode n\ninput\n");
  StartNight(1);
  EXPECT_FALSE(IsConversationActive());
  EXPECT_EQ(GetFact("met"), "");
}

// Node s1 leaves the question "seen" open, and s2 asks nothing. If the open question outlived the
// change of visit, the "yes" would be stored as p.seen.
TEST_F(VisitTest, ANewVisitNeverAnswersTheLastVisitsQuestion) {
  StartNight(1);
  ASSERT_EQ(GetConversationState().ask, "seen");
  BeginVisit(Conv("later"), "s2");
  EXPECT_EQ(GetConversationState().ask, "");
  EXPECT_EQ(GetConversationState().savedAsk, "");
  Answer("yes");
  EXPECT_EQ(GetFact("p.seen"), "");
}

TEST_F(VisitTest, FinishingRecordsTheOutcome) {
  struct Case {
    const char* tag;
    const char* refused;
    const char* outcome;
  };
  // A "done" visit turns into "refused" when sugar.refused is "1". The value "11" leaves it
  // "done", so a check for non-zero or for a leading 1 would fail the second row. The tag
  // "refused" needs no fact.
  const Case cases[] = {{"done", "1", "refused"}, {"done", "11", "done"}, {"refused", "", "refused"}};
  for (const Case& c : cases) {
    // Node sugar.waited doesn't touch sugar.refused, so the row's own value decides the outcome.
    BeginVisit(Conv("sugar"), "sugar.waited");
    SetFact("sugar.refused", c.refused);
    FinishVisit(c.tag);
    EXPECT_EQ(LastVisitOutcome(), c.outcome);
    EXPECT_EQ(GetFact("last.out"), c.outcome);
    EXPECT_EQ(GetFact("out.sugar"), c.outcome);
  }
}

// The first half also shows that beginning a visit writes no save. With no reply at the door, a
// cold finish leaves last.out as it was too.
TEST_F(VisitTest, ColdSavesOnlyWhenTheDoorWasAnswered) {
  BeginVisit(Conv("later"), "s2");
  SetFact("last.out", "before");
  FinishVisit("cold");
  EXPECT_FALSE(plat::PathExists(SavePath()));
  EXPECT_EQ(GetFact("last.out"), "before");
  SetFactInt("door.replied", 2);
  FinishVisit("cold");
  EXPECT_TRUE(plat::PathExists(SavePath()));
}

TEST_F(VisitTest, AnEndingIsSavedAndMarked) {
  SetFact("night", "5");
  // Node "ends" holds nothing but its end line, so the visit finishes inside BeginVisit and there
  // is no wait. The outcome keeps the full tag "ending:true", while the fact "ending" gets just
  // the part after the colon.
  BeginVisit(Conv("later"), "ends");
  EXPECT_EQ(LastVisitOutcome(), "ending:true");
  EXPECT_EQ(GetFact("ending"), "true");
  EXPECT_EQ(GetFact("endings"), "1");
  EXPECT_EQ(GetFact("out.later"), "ending:true");
  EXPECT_EQ(ReadEndingMarker(3), 5);
  EXPECT_EQ(QuerySaveStatus() & cSaveCompleteBit, cSaveCompleteBit);
}

// The rewind stores the night in case.waiting at once, but the return becomes pending when the
// visit's last lines are over, hence the wait between the two checks. Finishing the return visit
// clears it again.
TEST_F(VisitTest, ARewindWaitsForTheCaseReturnTheSameNight) {
  SetFact("night", "3");
  BeginVisit(Conv("later"), "s2");
  FinishVisit("rewind");
  EXPECT_EQ(GetFact("case.waiting"), "3");
  EXPECT_FALSE(IsCaseReturnPending()) << "not while the visit is still shown";
  ASSERT_TRUE(WaitForEnd());
  EXPECT_TRUE(IsCaseReturnPending());
  EnterCaseReturn();
  EXPECT_EQ(Running(), "case.return");
  FinishVisit("done");
  ASSERT_TRUE(WaitForEnd());
  EXPECT_FALSE(IsCaseReturnPending());
}

TEST_F(VisitTest, DetoursOnlyOnReturningNights) {
  struct Case {
    const char* conv;
    const char* facts;  // key=value pairs
    const char* first;  // first queued line
  };
  // Held.chain and survived carry a night number: on night 3 the value 2, the night before, brings
  // the detour, and 1 is too old. The admitted fact suppresses the door detour. "Evening." means
  // no detour, since s2 calls open.greet before its own line.
  const Case cases[] = {
      {"later", "night=2 door.replied=1", "You answered."},
      {"loud", "night=2 door.replied=1", "Evening."},  // prio 60: no door detour
      {"later", "night=2 door.replied=1 admitted=1", "Evening."},
      {"later", "night=3 held.chain=2", "The chain held."},
      {"later", "night=3 held.chain=1", "Evening."},
      {"later", "night=3 survived=2", "Last night."},
  };
  for (const Case& c : cases) {
    ResetConversationState();
    for (const std::string& kv : SplitAndTrim(c.facts, ' ')) {
      // Splits "night=2" at index 5 into "night" and "2". Each pair needs its '=': without one,
      // find gives npos, npos + 1 wraps to 0, and the whole text becomes both key and value.
      const size_t eq = kv.find('=');
      SetFact(kv.substr(0, eq), kv.substr(eq + 1));
    }
    BeginVisit(Conv(c.conv), "s2");
    ASSERT_FALSE(QueuedTexts().empty()) << c.facts;
    EXPECT_EQ(QueuedTexts().front(), c.first) << c.conv << " " << c.facts;
  }
  // Checked once, on the state left by the last row, the survived detour.
  EXPECT_EQ(GetConversationState().topicState.topic, "return");
}

TEST_F(VisitTest, TheSugarVisitIsEnteredByTheDoorsReply) {
  // Replies 1 and 2 have their own nodes; other values, such as 0 and 7, fall to the cold one.
  // ElementsAre demands a single queued line, so lines from the previous round must not linger.
  const std::pair<const char*, const char*> cases[] = {
      {"1", "Answered."}, {"2", "Waited."}, {"0", "Cold."}, {"7", "Cold."}};
  for (const auto& [replied, line] : cases) {
    SetFact("door.replied", replied);
    StartSugarVisit();
    EXPECT_THAT(QueuedTexts(), ElementsAre(line)) << replied;
    EXPECT_EQ(GetConversationState().conversation->name, "sugar");
    EXPECT_FALSE(GetConversationState().enteredAtStart);
  }
}

// The order of steps matters: after.first is set after the first visit's snapshot and before the
// sugar visit's, during.sugar after both. A retry that keeps the first and drops the second must
// therefore have used the sugar visit's own snapshot.
TEST_F(VisitTest, ASugarVisitRetryRestoresItsOwnStartNotAnOlderVisits) {
  SetFact("night", "1");
  StartNight(1);              // snapshot of the first visit
  Answer("no");
  ASSERT_TRUE(WaitForEnd());
  SetFact("after.first", "1");  // learnt after the first visit, and saved
  WriteSaveFile();
  SetFactInt("door.replied", 1);
  StartSugarVisit();
  ASSERT_EQ(GetFact("sugar.seen"), "1");
  SetFact("during.sugar", "1");  // the break-in happens, the player is caught
  RestartVisitFromSnapshot();
  EXPECT_EQ(GetFact("after.first"), "1") << "the first visit's older snapshot must not come back";
  EXPECT_EQ(GetFact("during.sugar"), "");
  EXPECT_EQ(GetConversationState().restartNode, "sugar.answered");
  EXPECT_THAT(QueuedTexts(), ElementsAre("Answered."));
  EXPECT_EQ(GetConversationState().conversation->name, "sugar");
}

// The same rule as for BeginVisit, checked on the separate way in through StartSugarVisit.
TEST_F(VisitTest, ASugarVisitAnswersNothingOfTheEarlierVisit) {
  StartNight(1);
  ASSERT_EQ(GetConversationState().ask, "seen");
  SetFactInt("door.replied", 2);
  StartSugarVisit();
  EXPECT_EQ(GetConversationState().ask, "");
  EXPECT_EQ(Waiting(), "sugar.waited");
  Answer("yes");
  EXPECT_EQ(GetFact("p.seen"), "");
}

TEST_F(VisitTest, RestartBeginsAgainWithTheSnapshotAndTheWant) {
  SetFact("want", "book_mp_1");
  BeginVisit(Conv("later"), "s2");
  SetFact("want", "");
  SetFact("learnt", "1");
  // The want lives both as a fact and in State().want. Both are emptied, so that the snapshot
  // alone can bring it back.
  State().want.clear();
  RestartVisitFromSnapshot();
  EXPECT_EQ(CurrentWant(), "book_mp_1");
  EXPECT_EQ(GetFact("learnt"), "");
  EXPECT_EQ(GetConversationState().restartNode, "s2");
}

// Ending the night with a want still open counts as a broken promise: the item is noted in
// broke.last and the visit is recorded as "promised". The want is then cleared, so the second
// AdvanceNight leaves the count at 1.
TEST_F(VisitTest, AdvanceNightCountsABrokenPromise) {
  SetFact("night", "4");
  BeginVisit(Conv("later"), "s2");
  State().want = "canned_food_mp_1";
  AdvanceNight();
  EXPECT_EQ(GetFact("broke"), "1");
  EXPECT_EQ(GetFact("broke.last"), "canned_food_mp_1");
  EXPECT_EQ(GetFact("out.later"), "promised");
  EXPECT_EQ(GetFact("night"), "5");
  EXPECT_FALSE(HasWant());
  EXPECT_EQ(GetConversationState().conversation, nullptr);
  // "promised" stays in the out.later fact but must not remain as the current outcome once the
  // night has moved on.
  EXPECT_NE(LastVisitOutcome(), "promised");
  EXPECT_EQ(QuerySaveStatus() & cSaveNightMask, 5u);

  AdvanceNight();
  EXPECT_EQ(GetFact("broke"), "1") << "no want, no broken promise";
}

TEST_F(VisitTest, ItemsThatSatisfyAWant) {
  struct Case {
    const char* want;
    const char* item;
    bool matches;
  };
  // Matching is one-way: canned_food_mp_3 satisfies a want for canned_food_mp_1, but not the
  // reverse. An empty want matches nothing, not even an empty item.
  const Case cases[] = {
      {"book_mp_1", "book_mp_1", true},        {"book_mp_1", "open_book_mp_1", true},
      {"book_mp_1", "book_mp_2", false},       {"canned_food_mp_1", "canned_food_mp_3", true},
      {"canned_food_mp_3", "canned_food_mp_1", false}, {"book_mp_1", "", false},
      {"", "", false},                          {"", "book_mp_1", false},
  };
  for (const Case& c : cases) {
    State().want = c.want;
    EXPECT_EQ(ItemMatchesWant(c.item), c.matches) << c.want << " / " << c.item;
  }
}

TEST_F(VisitTest, HandingOverTheWantedItemRunsTheHandoff) {
  SetFact("night", "2");
  BeginVisit(Conv("later"), "s2");
  State().want = "book_mp_1";
  HandOverWantedItem("");  // an empty hand is no gift
  EXPECT_EQ(GetFact("fulfilled.book_mp_1"), "");
  EXPECT_EQ(CurrentWant(), "book_mp_1");
  HandOverWantedItem("book_mp_2");
  EXPECT_EQ(GetFact("fulfilled.book_mp_1"), "");
  HandOverWantedItem("book_mp_3");
  EXPECT_EQ(GetFact("fulfilled.book_mp_1"), "2");
  EXPECT_EQ(GetFact("gift.mesh"), "book_mp_3");
  EXPECT_EQ(GetFact("gave.book_mp_3"), "2");
  EXPECT_FALSE(HasWant());
  // The handoff node "give" has already reached its end, so the outcome is "done", yet the visit
  // stays active because nothing has waited for its line to finish.
  EXPECT_TRUE(IsConversationActive());
  EXPECT_EQ(LastVisitOutcome(), "done");
}

}  // namespace
