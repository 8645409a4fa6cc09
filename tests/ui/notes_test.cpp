// The notes cards' texts as the facts and the visit decide them, on the house's own clue table:
// the Ruth card's objective and its first-that-applies order, each clue row's fact and answer,
// the photographs, the ticket's hold; the Gordon card's values, question and stripe; the night
// label; and the clue documents' late lines and slide at their edges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "story/story.h"
#include "talk/talk.h"
#include "ui/ui.h"
#include "ui_test_util.h"
#include "world/clues.h"

namespace {

using namespace uitest;

// Facts written as "key=value" pairs separated by spaces ("asked.coat=1 claim.where=sister's").
void SetFacts(const std::string& spec) {
  // The string is walked pair by pair, with `at` marking where the next pair starts. In
  // "case.claim=1 asked.coat=1" the first space is at 12, so the first pair is characters 0 to 11
  // and the next starts at 13. A space ends a pair, so a value cannot contain one.
  size_t at = 0;
  while (at < spec.size()) {
    size_t end = spec.find(' ', at);
    // The last pair has no space after it. Its end becomes the string's length, which also makes
    // the step below pass the end and stop the loop.
    if (end == std::string::npos) end = spec.size();
    const std::string pair = spec.substr(at, end - at);
    const size_t eq = pair.find('=');
    // A piece without '=' is skipped, such as the empty one between two spaces. The cut is at the
    // first '=', so a later one would stay in the value.
    if (eq != std::string::npos) SetFact(pair.substr(0, eq), pair.substr(eq + 1));
    at = end + 1;
  }
}

// A visit the story can hold as its current one: enough for the case return to be pending.
const Conversation cVisit{};

// Fixture for the card texts. The facts, the current conversation and the hooks live outside the
// test object, so they are put back to a known state before and after each test; otherwise one
// test's facts would decide another's card.
class Notes : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Runs after the base set-up, so these default hooks replace whatever was in place. The
    // expected texts below depend on the house's own clue table.
    SetUiHooks(UiHooks{});  // the house's clue table and facts, the mesh name as the label
    ResetFacts();
    Quiet();
  }
  // Clears the conversation and the facts before the base tears down, the reverse of the order in
  // SetUp.
  void TearDown() override {
    Quiet();
    ResetFacts();
    UiTest::TearDown();
  }
  // No visit shown, none remembered, no want.
  static void Quiet() {
    // All three fields must be cleared: a conversation pointer left behind with `active` false is
    // exactly how Visit describes an ended visit.
    ConversationState& c = ConversationStateInternal();
    c.active = false;
    c.conversation = nullptr;
    c.want.clear();
  }
  // A visit in progress (`talking`), or one that ended and may wait for its case return.
  static void Visit(bool talking, const std::string& want) {
    // The conversation pointer is set in both modes; only `active` tells a visit in progress from
    // one that has ended. The object behind it is a constant at namespace scope, so the pointer
    // stays valid between tests.
    ConversationState& c = ConversationStateInternal();
    c.active = talking;
    c.conversation = &cVisit;
    c.want = want;
  }
};

// One row of the objective table: the facts and visit state that go in, and the one line that must
// come out.
struct ObjectiveCase {
  const char* name;
  const char* facts;
  bool talking;
  const char* want;
  // Goes into HudInputs as visitStartedTonight. It is independent of `talking`: a visit can have
  // begun tonight and be over, which gives the "Return to bed" line.
  bool visitStarted;
  const char* objective;
};

// Proves the precedence of the objectives by making several apply at once and expecting the higher
// one. With "asked.coat=1" in a running visit, a want of blue_mug gives "Bring him the blue_mug.",
// while the same facts with no want give the keyhole question. A new objective needs a row against
// each neighbour in that order.
TEST_F(Notes, RuthObjectiveIsTheFirstThatApplies) {
  const ObjectiveCase cases[] = {
      {"nothing known", "", false, "", false, "Gordon is at the front door."},
      {"confession over everything", "admitted=1 asked.coat=1", true, "blue_mug", true,
       "Ask him to call the police at home."},
      {"a want, by its mesh name without a label", "asked.coat=1", true, "blue_mug", true, "Bring him the blue_mug."},
      {"visit begun and over", "asked.coat=1 asked.departure=1", false, "", true, "Return to bed. E to sleep."},
      {"visit begun, still talking", "asked.coat=1", true, "", true, "Why cover the back bedroom keyhole?"},
      {"keys over departure", "asked.keys=1 asked.departure=1", false, "", false, "He says she left without her coat."},
      {"departure denied", "asked.departure=1 claim.denied=1", false, "", false, "She left? Where are her keys?"},
      {"departure", "asked.departure=1", true, "", false, "He found her keys still in the lock."},
      {"unseen while talking", "claim.unseen=1 claim.where=sister's", true, "", false, "Did he actually see her leave?"},
      {"unseen but denied", "claim.unseen=1 claim.denied=1 claim.where=sister's", true, "", false,
       "How did Ruth get there?"},
      {"talking, nothing said", "", true, "", false, "When did Ruth leave?"},
      {"unseen counts only in a conversation", "claim.unseen=1", false, "", false, "Gordon is at the front door."},
      {"case return, tape not played", "case.waiting=1 admitted=1", false, "", false,
       "Play the VHS on the living room TV."},
      {"case return, tape played", "case.waiting=1 case.tape=1", false, "", false,
       "Knock at the front door for Gordon."},
      {"case return over the claim slip", "case.waiting=1 case.claim=1", false, "", false,
       "Play the VHS on the living room TV."},
      {"ended story: no case return", "case.waiting=1 ending=true", false, "", false, "Gordon is at the front door."},
      {"claim slip", "case.claim=1 asked.coat=1", false, "", false, "Keep holding for the luggage slip."},
  };
  for (const ObjectiveCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Facts outlast an iteration, so without this reset a row would also be judged on the facts of
    // the rows before it.
    ResetFacts();
    SetFacts(c.facts);
    // Every row has a conversation set, even those that are not talking. What separates the case
    // return rows from "nothing known" is therefore the case.waiting fact, not the presence of a
    // past visit.
    Visit(c.talking, c.want);
    HudInputs h;
    // The other inputs keep their defaults, so the ticket must stay hidden even in the rows that
    // set case.claim.
    h.visitStartedTonight = c.visitStarted;
    const RuthCard card = BuildRuthCard(h);
    EXPECT_FALSE(card.showTicket);
    EXPECT_EQ(card.objective, c.objective);
  }
}

// The counterpart of the blue_mug row above: with a label hook installed the objective uses the
// hook's text instead of the mesh name.
TEST_F(Notes, TheItemLabelNamesTheWant) {
  UiHooks hooks;
  // Any other mesh name yields "?", so the test also fails if the hook is asked about something
  // other than the wanted item.
  hooks.itemLabel = [](const char* mesh) { return std::string(mesh) == "blue_mug" ? std::string("blue mug") : "?"; };
  SetUiHooks(hooks);
  Visit(true, "blue_mug");
  EXPECT_EQ(BuildRuthCard(HudInputs{}).objective, "Bring him the blue mug.");
}

// The ticket needs both the case.claim fact and a hold of at least 1.4. A hold of 5 without the
// claim shows nothing, 1.39 with the claim is still too short, and 1.4 itself is enough.
TEST_F(Notes, TheTicketNeedsTheClaimAndTheFullHold) {
  struct Case {
    const char* facts;
    float hold;
    bool ticket;
  };
  const Case cases[] = {
      {"", 5.0f, false},
      {"case.claim=1", 1.39f, false},
      {"case.claim=1", 1.4f, true},
      {"case.claim=1 case.waiting=1", 30.0f, true},  // the hold wins over the case return's objective
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.facts) + " hold " + std::to_string(c.hold));
    ResetFacts();
    SetFacts(c.facts);
    // An ended visit, so that in the case.waiting row the case return really competes with the
    // ticket.
    Visit(false, "");
    HudInputs h;
    h.ticketHold = c.hold;
    // First the decision alone, as the card builder reports it; the composed screen is checked
    // separately below.
    EXPECT_EQ(BuildRuthCard(h).showTicket, c.ticket);
    // Through the composer: the ticket in the card's place.
    StartPlaying();
    // The composed notes are driven through Hud(), so the same hold is copied there together with
    // player control and the held Tab key.
    h.playerControl = true;
    h.tabHeld = true;
    Hud() = h;
    const std::string shown = ComposedText();
    // The two searches expect opposite results, so the test fails if the ticket and the card are
    // drawn together or if neither is drawn.
    EXPECT_EQ(shown.find("\"MARSH END   /   LEFT LUGGAGE\"") != std::string::npos, c.ticket);
    EXPECT_EQ(shown.find("\"RUTH   /   AUGUST\"") != std::string::npos, !c.ticket);
  }
}

// One clue row under one set of facts. Null is a real expectation here: it demands that the text
// is absent.
struct RowCase {
  int row;
  const char* facts;
  const char* fact;    // null: not found
  const char* answer;  // null: none
};

TEST_F(Notes, EachClueRowShowsItsFactAndAnswer) {
  const RowCase cases[] = {
      {0, "asked.ledger=1 follow.ledger=1", nullptr, nullptr},  // asked about, never found
      {0, "found.ledger=2", "Ruth paid cash for the boiler.", nullptr},
      {0, "found.ledger=1 asked.ledger=1", "Ruth paid cash for the boiler.", "Gordon says he paid the bill."},
      {0, "found.ledger=1 asked.ledger=1 follow.ledger=1", "Ruth paid cash for the boiler.",
       "He admits Ruth paid the plumber."},
      {0, "found.ledger=1 follow.ledger=1", "Ruth paid cash for the boiler.", nullptr},  // follow-up needs the ask
      {1, "found.tape=1 asked.tape=1", "Ruth signed the tape return herself.", "He says he returned it himself."},
      {1, "found.tape=1 asked.tape=1 follow.tape=1", "Ruth signed the tape return herself.",
       "He only returned the empty box."},
      {2, "found.dinner=1 asked.dinner=1", "Two seats. Ruth waited alone.", "At ten he let the call ring out."},
      {2, "found.dinner=1 asked.dinner=1 follow.dinner=1", "Two seats. Ruth waited alone.",
       "He watched her from the bus stop."},
      {3, "found.message=1 asked.message=1", "Text / He knows about the bank.", "She called him a fraud at the bank."},
      {3, "found.message=1 asked.message=1 asked.envelope=1", "Text / He knows about the bank.",
       "He signed the loan twice."},
      {3, "found.message=1 asked.message=1 asked.envelope=1 follow.message=1", "Text / He knows about the bank.",
       "Neither signature was hers."},
      {4, "found.calendar=1 asked.calendar=1 follow.calendar=1", "Ruth was due here just before six.", nullptr},
      {4, "found.calendar=1 asked.departure=1", "Ruth was due here just before six.",
       "Her keys were still in the lock."},
      {4, "asked.departure=1", nullptr, nullptr},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + ": " + c.facts);
    ResetFacts();
    SetFacts(c.facts);
    const RuthCard card = BuildRuthCard(HudInputs{});
    const size_t j = size_t(c.row);
    // The expected headings come from the same table the card uses, so rewording a heading there
    // does not break this test. The facts and answers are spelled out in the cases and would.
    const ClueRow& clue = ClueRows()[j];
    EXPECT_EQ(card.hasFact[j], c.fact != nullptr);
    // The heading changes with discovery: `where` tells the player where to look until the clue is
    // found, then `heading` names it.
    EXPECT_EQ(card.headings[j], c.fact ? clue.heading : clue.where);
    // The text is compared only when one is expected, since a null pointer cannot be compared as a
    // string. Absence is covered by the hasFact check above.
    if (c.fact) {
      EXPECT_EQ(card.facts[j], c.fact);
    }
    EXPECT_EQ(card.hasAnswer[j], c.answer != nullptr);
    if (c.answer) {
      EXPECT_EQ(card.answers[j], c.answer);
    }
    // No other row changes with this row's facts.
    for (size_t other = 0; other < 5; ++other) {
      // Rows 0 to 4 are compared here. The photographs, row 5, follow rules of their own and have
      // a separate test.
      if (other == j) continue;
      EXPECT_FALSE(card.hasFact[other]) << other;
      EXPECT_EQ(card.headings[other], ClueRows()[other].where) << other;
    }
  }
}

// Row 5 combines two finds. Each print alone gives its own heading and fact but no answer, even
// with photo.pair or claim.denied set. With both prints found the heading reads "17A + 18A" and an
// answer appears, which photo.pair changes and claim.denied changes again.
TEST_F(Notes, ThePhotographsRow) {
  struct Case {
    const char* facts;
    const char* heading;
    const char* fact;
    const char* answer;
  };
  const Case cases[] = {
      {"photo.pair=1 claim.denied=1", "Frame beside the bed", nullptr, nullptr},
      {"found.print17=1 photo.pair=1", "17A   /   OTHER PRINT IN SPARE ROOM", "If he asks, tell him I walked.", nullptr},
      {"found.print18=1 claim.denied=1", "18A   /   OTHER PRINT BY BED", "He sees the stop from his kitchen.", nullptr},
      {"found.print17=1 found.print18=1", "ROLL 042   /   17A + 18A", "Walked? He could see the bus stop.",
       "Ask him about both photos."},
      {"found.print17=1 found.print18=1 photo.pair=1", "ROLL 042   /   17A + 18A", "Walked? He could see the bus stop.",
       "Did he see her on the bus?"},
      {"found.print17=1 found.print18=1 photo.pair=1 claim.denied=1", "ROLL 042   /   17A + 18A",
       "Walked? He could see the bus stop.", "He never saw her leave."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.facts);
    ResetFacts();
    SetFacts(c.facts);
    const RuthCard card = BuildRuthCard(HudInputs{});
    // Checked in every case, including the one with nothing found, where the row still shows the
    // place to look.
    EXPECT_EQ(card.headings[5], c.heading);
    EXPECT_EQ(card.hasFact[5], c.fact != nullptr);
    if (c.fact) {
      EXPECT_EQ(card.facts[5], c.fact);
    }
    EXPECT_EQ(card.hasAnswer[5], c.answer != nullptr);
    if (c.answer) {
      EXPECT_EQ(card.answers[5], c.answer);
    }
  }
}

// One state of the Gordon card. The two lists may be shorter than the card, so that a row names
// only the texts its facts are meant to change.
struct GordonCase {
  const char* facts;
  std::vector<std::string> labels01;  // labels 0 and 1; empty: not checked
  std::vector<std::string> values;    // values 0..4; "" at an index: not checked
  const char* question;
  // Whether the card reports two conflicting accounts, which the drawing turns into a different
  // colour.
  bool contradiction;
};

// The values and the question are chosen separately. With "case.ring=1 admitted=1" value 3 still
// tells of the ring, while the question is the confession's. A confession also beats claim.prev,
// which otherwise gives "Which story is true?" and sets the contradiction flag. The ring's
// question ranks above the plain met=1 one but below those of the held chain and the break-in.
TEST_F(Notes, GordonCardValuesAndQuestion) {
  const GordonCase cases[] = {
      {"claim.where=sister's claim.told=2", {"LATEST ACCOUNT   /   NIGHT 2", "EARLIER ACCOUNT"},
       {"With her sister.", "No other location given.", "No time given.", "Nothing recorded.",
        "I haven't spoken to him yet."},
       "When did she leave?", false},
      {"claim.where=cousin's claim.old=sister's claim.oldNight=1 claim.prev=1",
       {"LATEST ACCOUNT", "EARLIER ACCOUNT   /   NIGHT 1"}, {"At her cousin's house.", "With her sister."},
       "Which story is true?", true},
      {"admitted=1 admitted.night=4 claim.where=sister's claim.told=2 claim.prev=1",
       {"CONFESSION   /   NIGHT 4", "EARLIER ACCOUNT   /   NIGHT 2"},
       {"Ruth is in the back bedroom.", "With her sister.", "She never left."}, "Will he turn himself in?", false},
      {"admitted=1 claim.old=cousin's claim.oldNight=1", {"CONFESSION", "EARLIER ACCOUNT   /   NIGHT 1"},
       {"", "At her cousin's house."}, "Will he turn himself in?", false},
      {"admitted=1", {"CONFESSION", "EARLIER ACCOUNT"}, {"", "No other location given."}, "Will he turn himself in?",
       false},
      {"claim.denied=1 asked.departure=1", {}, {"", "", "He never saw her go.", "Her keys were in the lock."},
       "How did she get in without keys?", false},
      {"asked.departure=1", {}, {"", "", "21 August, just before six."}, "How did she get in without keys?", false},
      {"asked.keys=1 asked.departure=1", {}, {"", "", "", "Spare key in her coat."}, "Which coat?", false},
      {"asked.coat=1 asked.keys=1", {}, {"", "", "", "Green coat over the keyhole."}, "Why cover the keyhole?", false},
      {"held.chain=1 met=1", {}, {"", "", "", "", "He called me Ruth. The chain held."},
       "Who did he think was pushing back?", false},
      {"held.chain=1 claim.prev=1", {}, {}, "Which story is true?", true},
      {"survived=1 asked.coat=1", {}, {"", "", "", "", "He broke in and chased me."}, "Why did he chase me?", false},
      {"survived=1 breach.diverted=1", {}, {"", "", "", "", "He followed the noise I made."}, "Why did he chase me?",
       false},
      {"door.replied=1 met=1", {}, {"", "", "", "", "He recognised the two taps."}, "Where is Ruth?", false},
      {"met=1", {}, {"", "", "", "", "He came to borrow sugar."}, "Where is Ruth?", false},
      // The ring.
      {"case.ring=1", {}, {"", "", "", "A second ring in his pocket."}, "Whose ring is it?", false},
      {"case.ring=1 case.owner=1", {}, {"", "", "", "Ruth's blue ring in his pocket."}, "Why does he have her ring?",
       false},
      {"case.ring=1 case.owner=1 case.ringSink=1 asked.coat=1", {}, {"", "", "", "Her ring was beside the sink."},
       "When did he take the ring?", false},
      {"case.ring=1 case.ringSink=1 asked.departure=1", {}, {"", "", "", "Her keys were in the lock."},
       "How did she get in without keys?", false},
      {"case.ring=1 case.ringEcho=1 met=1", {}, {"", "", "", "", "Two taps. Two more behind me."}, "Whose ring is it?",
       false},
      {"case.ring=1 case.ringEcho=1 held.chain=1", {}, {"", "", "", "", "He called me Ruth. The chain held."},
       "Who did he think was pushing back?", false},
      {"case.ring=1 case.ringEcho=1 held.chain=1 survived=1", {}, {"", "", "", "", "He broke in and chased me."},
       "Why did he chase me?", false},
      {"case.ring=1 claim.prev=1", {}, {}, "Which story is true?", true},
      {"case.ring=1 admitted=1", {}, {"", "", "", "A second ring in his pocket."}, "Will he turn himself in?", false},
  };
  for (const GordonCase& c : cases) {
    SCOPED_TRACE(c.facts);
    ResetFacts();
    SetFacts(c.facts);
    const GordonCard g = BuildGordonCard();
    // The list's own length bounds the loop, so an empty list checks no label at all.
    for (size_t i = 0; i < c.labels01.size(); ++i) EXPECT_EQ(g.labels[i], c.labels01[i]) << "label " << i;
    for (size_t i = 0; i < c.values.size(); ++i) {
      // A blank entry skips its value. That lets a row check value 4, the last one, without
      // spelling out the four before it.
      if (!c.values[i].empty()) {
        EXPECT_EQ(g.values[i], c.values[i]) << "value " << i;
      }
    }
    // This label is the same in every case, even when the first one changes to CONFESSION.
    EXPECT_EQ(g.labels[2], "WHEN SHE LEFT");
    EXPECT_EQ(g.question, c.question);
    EXPECT_EQ(g.contradiction, c.contradiction);
  }
}

// Follows the contradiction from the facts to the drawn colours, through the composer instead of a
// direct call to the card.
TEST_F(Notes, TheContradictionColoursTheStripeLabelsAndQuestion) {
  // Neither claim.told nor claim.oldNight is set, so the two account labels carry no night and
  // match the short texts expected below.
  SetFacts("claim.where=cousin's claim.old=sister's claim.prev=1");
  StartPlaying();
  Hud().playerControl = true;
  Hud().tabHeld = true;
  // Page 1 is the Gordon card; the tests of the Ruth card leave the page at its default.
  Hud().notesPage = 1;
  const std::string shown = ComposedText();
  EXPECT_NE(shown.find("box 55,9,3,220 ee8c60"), std::string::npos) << shown;
  EXPECT_NE(shown.find("text 65,41 lower 8 ee8c60 \"LATEST ACCOUNT\""), std::string::npos);
  EXPECT_NE(shown.find("text 65,70 lower 8 ee8c60 \"EARLIER ACCOUNT\""), std::string::npos);
  // The third label keeps the ordinary colour. Only the two account labels, the stripe and the
  // question switch to ee8c60.
  EXPECT_NE(shown.find("text 65,99 lower 8 a2ccd2 \"WHEN SHE LEFT\""), std::string::npos);
  EXPECT_NE(shown.find("text 65,195 lower 8 ee8c60 \"Which story is true?\""), std::string::npos);
}

// The number is padded to two digits but not cut: 7 gives "07" and 123 stays "123".
TEST_F(Notes, TheNightLabelHasTwoDigitsAtLeast) {
  const std::pair<uint32_t, const char*> nights[] = {{0, "NIGHT 00"}, {7, "NIGHT 07"}, {10, "NIGHT 10"},
                                                     {123, "NIGHT 123"}};
  // The Gordon card reads five labels and five values, and the Ruth card six headings, facts and
  // answers. The arrays must be that long because the draw functions are given no count.
  const char* five[5] = {"a", "b", "c", "d", "e"};
  const char* six[6] = {"a", "b", "c", "d", "e", "f"};
  for (const auto& [night, label] : nights) {
    SCOPED_TRACE(label);
    const std::string gordon =
        DrawnText([&] { DrawGordonCard(OverlayQuadCallback, nullptr, night, five, five, "q", false); });
    // The quotes on both sides make the match exact. The label starts at x 293 for two and three
    // digits alike, so a longer number grows to the right.
    EXPECT_NE(gordon.find("text 293,19 lower 8 8c9694 \"" + std::string(label) + "\""), std::string::npos) << gordon;
    const std::string ruth = DrawnText([&] { DrawRuthCard(OverlayQuadCallback, nullptr, night, six, six, six, "o"); });
    EXPECT_NE(ruth.find("text 293,22 lower 8 9e9a88 \"" + std::string(label) + "\""), std::string::npos) << ruth;
  }
}

// Calls the drawing directly, so combinations can be tried that the card builder does not produce.
// Rows are 27 units apart: heading, fact and answer of row 0 sit at y 39, 48 and 57, those of row
// 2 at 93, 102 and 111.
TEST_F(Notes, RuthCardDrawsOnlyTheRowsItIsGiven) {
  // A null fact marks its row as not found and turns the heading grey; there is no separate flag.
  const char* facts[6] = {"fact 0", nullptr, "fact 2", nullptr, nullptr, nullptr};
  const char* headings[6] = {"H0", "H1", "H2", "H3", "H4", "H5"};
  const char* answers[6] = {"", "answer without fact", "answer 2", nullptr, nullptr, nullptr};
  const std::string shown =
      DrawnText([&] { DrawRuthCard(OverlayQuadCallback, nullptr, 2, facts, headings, answers, "objective"); });
  EXPECT_NE(shown.find("text 64,39 lower 8 dc9060 \"H0\""), std::string::npos) << shown;   // found: amber
  EXPECT_NE(shown.find("text 64,66 lower 8 9e9a88 \"H1\""), std::string::npos);            // not found: grey
  EXPECT_NE(shown.find("text 64,48 lower 8 e2d8bc \"fact 0\""), std::string::npos);
  // The search stops after the position, so any text at the place of row 0's answer would be
  // caught.
  EXPECT_EQ(shown.find("text 64,57 "), std::string::npos);  // an empty answer draws nothing
  // An answer is drawn even where the fact is null. Keeping answers from rows not yet found is the
  // job of the card builder.
  EXPECT_NE(shown.find("text 64,84 lower 8 dc9060 \"answer without fact\""), std::string::npos);
  EXPECT_NE(shown.find("text 64,111 lower 8 dc9060 \"answer 2\""), std::string::npos);
  EXPECT_NE(shown.find("text 64,211 lower 8 e2d8bc \"objective\""), std::string::npos);
  // Null tables draw the card and its fixed texts without rows.
  const std::string bare =
      DrawnText([] { DrawRuthCard(OverlayQuadCallback, nullptr, 1, nullptr, nullptr, nullptr, nullptr); });
  EXPECT_NE(bare.find("\"Reopen quickly for Gordon's account\""), std::string::npos);
  EXPECT_EQ(bare.find("text 64,39 "), std::string::npos);
}

// The slide starts 13 units low and ends after 1/6 of a second: the line at y 128 starts at 141.
// At 0.15 the remaining tenth is 1.3 units, truncated to 1, so it is drawn at 129. The other rows
// straddle the moment a late line appears, 0.01 apart.
TEST_F(Notes, DocumentsLateLinesAndSlideAtTheirEdges) {
  struct Case {
    int32_t index;
    float t;
    const char* text;  // a line of the document
    bool shown;
    float y;  // where it is drawn when shown
  };
  const Case cases[] = {
      {3, 1.35f, "17:58  Still there?  [UNSENT]", false, 0},
      {3, 1.36f, "17:58  Still there?  [UNSENT]", true, 192},
      {5, 0.65f, "tell him I walked.", false, 0},
      {5, 0.66f, "tell him I walked.", true, 168},
      {6, 0.65f, "from the kitchen.", false, 0},
      {6, 0.66f, "from the kitchen.", true, 168},
      {0, 0.0f, "REPAIRS  /  CARBON COPY", true, 141},
      {0, 0.15f, "REPAIRS  /  CARBON COPY", true, 129},  // 1.3 units low, truncated to 1
      {0, 1.0f / 6, "REPAIRS  /  CARBON COPY", true, 128},
      {4, 5.9f, "By date. A=01 Z=26 / Say it", true, 192},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + " t " + std::to_string(c.t));
    const std::string shown = DrawnText([&] { DrawClueDocument(OverlayQuadCallback, nullptr, c.index, c.t); });
    const size_t at = shown.find("\"" + std::string(c.text) + "\"");
    // Must be an ASSERT: the steps below use `at` as a position, which is meaningless if the text
    // was not found.
    ASSERT_EQ(at != std::string::npos, c.shown) << shown;
    if (!c.shown) continue;
    // If the text is on the first line, rfind finds no newline and returns npos; adding 1 wraps
    // that to 0, the start of the string.
    const size_t line = shown.rfind('\n', at) + 1;
    const std::string head = shown.substr(line, at - line);
    const size_t comma = head.find(',');
    // The head reads like "text 64,129 lower ...", so the number after the first comma is y. stof
    // stops at the space behind it.
    EXPECT_EQ(std::stof(head.substr(comma + 1)), c.y) << head;
  }
}

}  // namespace
