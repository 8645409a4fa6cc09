// The HUD composer from HudInputs and fact fixtures, read back as decoded text: every caption row,
// the chain and chase cases with their advice, the true ending's call at its row edges, the ending
// cards, the floor plan's modes, the documents, the notes cards and a history page; the order and
// exclusions of the composition; and image goldens of the larger screens.
#include <gtest/gtest.h>

#include <functional>

#include "platform/log.h"
#include "platform/platform.h"
#include "story/story.h"
#include "talk/talk.h"
#include "ui/ui.h"
#include "ui_test_util.h"

namespace {

using namespace uitest;

// A small clue table of our own: the card must take its headings and where-found texts from it.
const std::array<ClueRow, cClueCount>& FixtureClues() {
  // A function-local static, because the hook hands out a reference that has to stay valid after
  // the call. The order matters: row numbers here index gFound and are what the found lists below
  // refer to, for example row 0 for the ledger and rows 5 and 6 for the two prints. The prints
  // carry empty headings and where-found texts.
  static const std::array<ClueRow, cClueCount> rows = {{
      {"ledger_mesh", "ledger", "LEDGER HEADING", "", "Where the ledger is", ""},
      {"tape_mesh", "tape", "TAPE HEADING", "", "Where the tape is", ""},
      {"dinner_mesh", "dinner", "DINNER HEADING", "", "Where the matchbox is", ""},
      {"phone_mesh", "message", "PHONE HEADING", "", "Where the phone is", ""},
      {"calendar_mesh", "calendar", "CALENDAR HEADING", "", "Where the calendar is", ""},
      {"frame17", "print17", "", "", "", ""},
      {"frame18", "print18", "", "", "", ""},
  }};
  return rows;
}
// Indexed like the rows of FixtureClues. It sits at file level so that the hook lambdas can read
// it without capturing, which also means it outlives each test and has to be cleared in SetUp.
bool gFound[cClueCount] = {};
bool gHolding = false;

// Sets up a playing screen with known hooks, facts and inputs. Inside this class and the tests
// derived from it, the plain name Hud means the class, so the function that returns the live
// inputs has to be written ::Hud().
class Hud : public UiTest {
 protected:
  void SetUp() override {
    // The base is set up first and torn down last, so the hooks and facts below are laid over its
    // state and removed again before it goes.
    UiTest::SetUp();
    // Facts and the two file-level variables are shared by the whole program, so what one test
    // sets would show up in the next without this reset.
    ResetFacts();
    for (bool& f : gFound) f = false;
    gHolding = false;
    UiHooks hooks;
    hooks.clueRows = FixtureClues;
    // The range check comes before the array read, so a row of -1 or cClueCount answers "not
    // found" and never indexes outside gFound.
    hooks.isClueFound = [](int32_t row) { return row >= 0 && row < cClueCount && gFound[row]; };
    hooks.isHolding = [] { return gHolding; };
    // Echoes the mesh name it was given, so a composed frame shows which name was asked for.
    hooks.itemLabel = [](const char* mesh) { return std::string("label of ") + mesh; };
    SetUiHooks(hooks);
    StartPlaying();
    ::Hud() = Playing();
  }
  void TearDown() override {
    // Empty hooks replace the fixture's own, so a later test in this program does not get this
    // clue table or these answers by accident.
    SetUiHooks(UiHooks{});
    ResetFacts();
    UiTest::TearDown();
  }
  // The baseline the tests vary: default inputs with the player in control. Tests assign it to
  // ::Hud() to drop whatever they set before.
  static HudInputs Playing() {
    HudInputs h;
    h.playerControl = true;
    return h;
  }
};

// One frame to compose. The name becomes its heading in the golden, and set receives inputs
// already in the playing state, so it states just the differences from it.
struct HudCase {
  const char* name;
  std::function<void(HudInputs&)> set;
};

// Composes each case from a fresh playing state and joins the decoded frames under their names.
std::string Compose(std::initializer_list<HudCase> cases) {
  std::string out;
  // Inputs start afresh for each case, but facts, hooks and the current screen carry over. Cases
  // that depend on facts therefore need them set or reset around the call.
  for (const HudCase& c : cases) {
    HudInputs h;
    h.playerControl = true;
    // The case edits a local copy that then replaces the live inputs whole, so no field from the
    // case before can leak into this frame.
    c.set(h);
    ::Hud() = h;
    out += "## " + std::string(c.name) + "\n" + ComposedText();
  }
  return out;
}

// The HUDDUMP trace outlives a failed write: the first failure of a run says why in one line,
// the next change tries again, and once the file can be written it holds the current frame.
TEST_F(Hud, TheTraceTriesAgainAfterAFailedWriteAndSaysWhyOnce) {
  // Static because the echo lambda captures nothing. It keeps its text if the test is repeated in
  // the same process, hence the clear.
  static std::string logged;
  logged.clear();
  SetLogEcho([](const char* line) { logged += std::string(line) + "\n"; });
  // The folder is deliberately not created yet: that is what makes the first writes fail.
  const std::string folder = root + "/trace";
  const std::string path = folder + "/hud.txt";
  // The system's own words for a missing folder differ between platforms: ask the platform layer.
  plat::FileFailure missing;
  // Makes the same write fail once by hand, to get the reason for the expected line. It is an
  // ASSERT because without a failure there is no reason to compare with.
  ASSERT_FALSE(plat::WriteFileAtomicUnsynced(path, "x", &missing));
  const std::string line = "HUDDUMP: could not write " + path + ": " + missing.reason + "\n";
  SetHudDumpPath(path);
  // Composes one frame that differs from the last in its prompt alone, which is enough to count as
  // a change for the trace.
  auto frameWith = [](const char* prompt) {
    ::Hud().prompt = prompt;
    ComposeHud();
  };
  frameWith("first");  // no folder yet: the write fails
  frameWith("first");  // no change: nothing is tried
  frameWith("second");  // tried again, still failing: no second line
  // Comparing the whole log, not searching it, also proves that the third frame added no second
  // line.
  EXPECT_EQ(logged, line);
  std::filesystem::create_directories(folder);
  // The first write that can succeed. The file has to hold this frame's prompt, and the temporary
  // file next to it must be gone afterwards.
  frameWith("third");
  EXPECT_NE(ReadText(path).find("\"third\""), std::string::npos) << ReadText(path);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  // A new run of failures says so again, once.
  std::filesystem::remove_all(folder);
  // The success in between ended the first run of failures, so "fourth" logs the line again and
  // "fifth" stays silent, which gives exactly two lines in total.
  frameWith("fourth");
  frameWith("fifth");
  // The echo and the dump path are global, so both are put back before the last check.
  SetLogEcho(nullptr);
  SetHudDumpPath("");
  EXPECT_EQ(logged, line + line);
}

// Each case name begins with the number of the caption row it aims at. Pairs of times sit on
// either side of an edge, such as 1.75 and 1.76 for tapReplyClock, and cases that set two sources
// at once, such as a knock echo together with a prompt, pin which of them is shown.
TEST_F(Hud, CaptionRowsFirstThatHolds) {
  ExpectGolden("hud_captions.txt",
               Compose({
                   {"1 one tap back", [](HudInputs& h) { h.answeredOnce = true; h.tapReplyClock = 2.0f; }},
                   {"1 footsteps", [](HudInputs& h) { h.answeredOnce = true; h.tapReplyClock = 2.38f; }},
                   {"2 inside", [](HudInputs& h) { h.tapReplyClock = 1.75f; }},
                   {"2 answer once", [](HudInputs& h) { h.tapReplyClock = 1.76f; }},
                   {"3 rim", [](HudInputs& h) { h.tapReplyClock = 0; h.mugInspectTimer = 3; }},
                   {"4 mug", [](HudInputs& h) { h.mugInspectTimer = 3; h.cursorIcon = 0; }},
                   {"4 mug second tap", [](HudInputs& h) { h.mugInspectTimer = 3; h.firstTapTimer = 0.5f; }},
                   {"5 echo", [](HudInputs& h) { h.knockEchoClock = 1.82f; h.prompt = "E   Knock"; }},
                   {"7 knocking", [](HudInputs& h) { h.doorKnockTimer = 4.5f; h.openingCaptionTimer = 3; }},
                   {"7 knocking find door", [](HudInputs& h) { h.doorKnockTimer = 3.9f; }},
                   {"8 prompt over knocking", [](HudInputs& h) { h.doorKnockTimer = 3; h.prompt = "Blue mug   F inspect"; }},
                   {"9 opening", [](HudInputs& h) { h.openingCaptionTimer = 5.5f; h.hintTimer = 9; }},
                   {"9 opening second line", [](HudInputs& h) { h.openingCaptionTimer = 4.9f; }},
                   {"10 hint", [](HudInputs& h) { h.hintTimer = 1; }},
                   {"no empty caption", [](HudInputs& h) { h.prompt = ""; }},
                   {"centre icon", [](HudInputs& h) {
                      h.cursorIcon = 1;
                      // Four 16-bit fields in one slot value: 40 in the lowest bits, then 50, 16
                      // and 16. The conversion to AtlasSlot comes before each shift because
                      // shifting a plain int by 32 or 48 is undefined. The slot index has to match
                      // cursorIcon, here 1.
                      h.cursorIconSlots[1] = AtlasSlot(40) | AtlasSlot(50) << 16 | AtlasSlot(16) << 32 | AtlasSlot(16) << 48;
                    }},
                   {"icon without slot", [](HudInputs& h) { h.cursorIcon = 3; }},
               }));
}

// The first condition that holds decides the text, so the cases lean on the order of the checks.
// The time of being caught is breachClock minus caughtClock: "advice ctrl" with 10 and 2 was
// caught at 8 s, well past the 4.4 s bound explained below.
TEST_F(Hud, ChainAndChaseFirstMatchAndAdvice) {
  ExpectGolden("hud_chase.txt",
               Compose({
                   {"plea", [](HudInputs& h) { h.chainHeld = true; h.aftermathTimer = 4; h.breachClock = -1; }},
                   {"chain held", [](HudInputs& h) { h.chainHeld = true; h.aftermathTimer = 3.25f; }},
                   {"brace start", [](HudInputs& h) { h.breachClock = 0.5f; h.braceClock = 0.1f; }},
                   {"brace two", [](HudInputs& h) { h.breachClock = 1; h.braceClock = 1.14f; }},
                   {"brace release", [](HudInputs& h) { h.breachClock = 2; h.braceClock = 2.15f; }},
                   {"offer to brace", [](HudInputs& h) {
                      // This case also depends on where the player stands and looks. The yaw is a
                      // quarter turn in radians.
                      h.breachClock = 0.2f; h.playerX = 22; h.playerZ = 11.5f; h.playerYaw = 1.5707964f;
                    }},
                   {"just caught", [](HudInputs& h) { h.breachClock = 5; h.caughtClock = 0.45f; }},
                   {"died no advice yet", [](HudInputs& h) { h.breachClock = 5; h.caughtClock = 1.1f; }},
                   {"advice face", [](HudInputs& h) {
                      // The three brace cases use the same clocks, 6 and 1.2, as "advice after the
                      // flee". Any difference between those frames therefore comes from the brace
                      // flags and not from the time.
                      h.breachClock = 6; h.caughtClock = 1.2f; h.braceFailed = true; h.braceNotFacing = true;
                    }},
                   {"advice release", [](HudInputs& h) {
                      h.breachClock = 6; h.caughtClock = 1.2f; h.braceFailed = true; h.braceHeldTooLong = true;
                    }},
                   {"advice hold", [](HudInputs& h) { h.breachClock = 6; h.caughtClock = 1.2f; h.braceFailed = true; }},
                   // Caught before 4.4 s of the sequence: he should have run. 5.9 - 1.5 is 4.4 to the
                   // last bit, so the bound itself and 4.8 s already give the later advice.
                   {"advice flee", [](HudInputs& h) { h.breachClock = 5.89f; h.caughtClock = 1.5f; }},
                   {"advice flee bound", [](HudInputs& h) { h.breachClock = 5.9f; h.caughtClock = 1.5f; }},
                   {"advice after the flee", [](HudInputs& h) { h.breachClock = 6; h.caughtClock = 1.2f; }},
                   {"advice ctrl", [](HudInputs& h) { h.breachClock = 10; h.caughtClock = 2; h.heardAt = 6; }},
                   {"advice hiding place", [](HudInputs& h) { h.breachClock = 12; h.caughtClock = 2; h.searchedPrevious = true; }},
                   {"advice stay hidden", [](HudInputs& h) { h.breachClock = 12; h.caughtClock = 2; h.foundAfterHiding = true; }},
                   {"advice corner and returning", [](HudInputs& h) { h.breachClock = 12; h.caughtClock = 3; }},
                   {"breaking with prop", [](HudInputs& h) { h.breachClock = 1.5f; }},
                   {"lured", [](HudInputs& h) { h.breachClock = 4; h.lureTimer = 1; h.unseenTime = 0.5f; }},
                   {"heard", [](HudInputs& h) { h.breachClock = 4; h.heardTimer = 0.5f; }},
                   {"remembers", [](HudInputs& h) { h.breachClock = 4; h.searchedPrevious = true; h.unseenTime = 1; }},
                   {"out of sight", [](HudInputs& h) { h.breachClock = 4; h.unseenTime = 1; }},
                   {"line of sight", [](HudInputs& h) { h.breachClock = 4; }},
                   {"he left, blocks the documents", [](HudInputs& h) {
                      // The map and a hint are requested as well, so the frame shows whether they
                      // give way while the aftermath timer runs.
                      h.aftermathTimer = 2; h.breachClock = -1; h.mapHeld = true; h.hintTimer = 5;
                    }},
               }));
}

TEST_F(Hud, HeldPropAddsTheThrowHintOnlyDuringTheChase) {
  // The hook goes on answering true through both halves, so it is the end of the chase, and not an
  // empty hand, that takes the hint away.
  gHolding = true;
  ::Hud().breachClock = 3;
  EXPECT_NE(ComposedText().find("\"RMB   Throw to distract\""), std::string::npos);
  ::Hud().breachClock = -1;
  ::Hud().aftermathTimer = 3;
  EXPECT_EQ(ComposedText().find("Throw to distract"), std::string::npos);
}

TEST_F(Hud, TrueEndingCallAndEndingCards) {
  std::string out;
  // -1 leaves the fact unset, which keeps "never rehearsed" apart from a stored 0.
  for (const int rehearsed : {-1, 0, 1, 2, 5}) {
    // Cleared in each round, otherwise the round without the fact could inherit a value.
    ResetFacts();
    if (rehearsed >= 0) SetFactInt("rehearsed", rehearsed);
    // Close pairs such as 6.99 and 7.0, 9.99 and 10.0, or 18.99 and 19.0 straddle the row edges,
    // so an edge that moves or turns from inclusive to exclusive changes the golden.
    for (const float t : {6.99f, 7.0f, 9.99f, 10.0f, 12.2f, 15.6f, 18.99f, 19.0f, 23.0f, 25.65f, 28.3f, 29.0f}) {
      HudInputs h;
      h.trueEndingClock = t;
      ::Hud() = h;
      // std::to_string writes six decimals, so a heading reads "t 6.990000". Another number format
      // would change the golden's headings even with the same frames.
      out += "## rehearsed " + std::to_string(rehearsed) + " t " + std::to_string(t) + "\n" + ComposedText();
    }
  }
  // Removes the last rehearsed value, 5, so that the ending cards are composed without it.
  ResetFacts();
  out += Compose({
      {"witness caption", [](HudInputs& h) { h.endingClock = 1.66f; h.endingVariant = 1; }},
      {"spare key caption", [](HudInputs& h) { h.endingClock = 5.9f; h.endingVariant = 2; }},
      {"stairs caption", [](HudInputs& h) { h.endingClock = 3; h.endingVariant = 3; }},
      {"between", [](HudInputs& h) { h.endingClock = 6.2f; h.endingVariant = 1; }},
      {"witness card", [](HudInputs& h) { h.endingClock = 6.5f; h.endingVariant = 1; }},
      {"spare key card", [](HudInputs& h) { h.endingClock = 10.9f; h.endingVariant = 2; }},
      {"third floor card", [](HudInputs& h) { h.endingClock = 8; h.endingVariant = 3; }},
      {"over", [](HudInputs& h) { h.endingClock = 11; h.endingVariant = 3; }},
  });
  ExpectGolden("hud_endings.txt", out);
}

TEST_F(Hud, FloorPlanModesAndMarker) {
  ExpectGolden("hud_plan.txt",
               Compose({
                   {"find front door at origin", [](HudInputs& h) { h.mapHeld = true; h.tabHeld = true; }},
                   {"landmark at the door", [](HudInputs& h) {
                      // Position and yaw are set together because the plan's marker depends on
                      // where the player is as well as which way he faces.
                      h.mapHeld = true; h.visitStartedTonight = true; h.playerX = 23.2f; h.playerZ = 11.2375f;
                      h.playerYaw = 1.5707964f;
                    }},
                   {"halves away from zero", [](HudInputs& h) {
                      // The expression undoes a scale of 12 per 1.45, which gives offsets of 2.5
                      // and -2.5. Rounding halves away from zero makes them 3 and -3, while
                      // rounding to even would give 2 and -2 and move the marker.
                      h.mapHeld = true; h.playerX = 2.5f / 12 * 1.45f; h.playerZ = -2.5f / 12 * 1.45f;
                    }},
                   {"far off the sheet", [](HudInputs& h) { h.mapHeld = true; h.playerX = 1e30f; h.playerZ = -1e30f; }},
               }));
  std::string modes;
  // These modes are passed straight to the drawing function, so the composer's own choice of mode
  // plays no part.
  for (const FloorPlanMode m : {FloorPlanMode::PlayTape, FloorPlanMode::ReturnToGordon}) {
    // The heading holds the enum's numeric value, so reordering FloorPlanMode changes this golden.
    modes += "## mode " + std::to_string(int(m)) + "\n" +
             DrawnText([m] { DrawFloorPlan(OverlayQuadCallback, nullptr, 0, 0, 0, m); });
  }
  ExpectGolden("hud_plan_modes.txt", modes);
}

TEST_F(Hud, DocumentsSlideInAndRevealLateLines) {
  std::string out;
  // Documents 0 to 6 are drawn at three ages. The indices -1 and 7 lie just outside and cover the
  // drawing function's answer to a bad index.
  for (int index = -1; index <= 7; ++index) {
    for (const float t : {0.0f, 0.1f, 2.0f}) {
      // An index out of range is drawn once, at age 0, which leaves 7 * 3 + 2 = 23 document
      // headings.
      if ((index < 0 || index > 6) && t > 0) continue;
      out += "## document " + std::to_string(index) + " t " + std::to_string(t) + "\n" +
             DrawnText([=] { DrawClueDocument(OverlayQuadCallback, nullptr, index, t); });
    }
  }
  out += "## ticket\n" + DrawnText([] { DrawLuggageTicket(OverlayQuadCallback, nullptr); });
  ExpectGolden("hud_documents.txt", out);
  // Through the composer: the document of row 6 of the captions, 6 s minus what is left.
  ::Hud().documentIndex = 3;
  ::Hud().documentTimer = 4;  // open for 2 s: the unsent message shows
  EXPECT_NE(ComposedText().find("[UNSENT]"), std::string::npos);
}

// One state of knowledge for the notes cards: facts as key and value texts, and the clue rows to
// mark as found, numbered as in FixtureClues.
struct FactCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> facts;
  std::vector<int> found;
};

TEST_F(Hud, NotesCardsFromTheFacts) {
  const FactCase cases[] = {
      {"nothing known", {}, {}},
      {"hospital capitalised", {{"claim.where", "Hospital"}}, {}},
      {"confession without night", {{"admitted", "1"}, {"claim.where", "sister's"}}, {}},
      {"contradiction", {{"claim.where", "cousin's"}, {"claim.old", "hospital bed"}, {"claim.oldNight", "2"},
                         {"claim.prev", "1"}, {"claim.told", "3"}}, {}},
      {"survived equals held", {{"held.chain", "2"}, {"survived", "2"}, {"breach.diverted", "1"}}, {}},
      {"chain held", {{"held.chain", "2"}, {"survived", "1"}}, {}},
      {"ring", {{"case.ring", "1"}, {"case.owner", "1"}, {"case.ringEcho", "1"}}, {}},
      {"clues and answers", {{"asked.ledger", "1"}, {"follow.ledger", "1"}, {"asked.message", "1"},
                             {"asked.envelope", "1"}, {"asked.departure", "1"}, {"claim.denied", "1"}},
       {0, 3, 4, 5, 6}},
      {"one photo", {{"photo.pair", "1"}}, {6}},
      {"claim ticket pending", {{"case.claim", "1"}}, {}},
  };
  std::string out;
  for (const FactCase& c : cases) {
    // SetUp runs once for the whole test, so each case has to clear the facts and found rows of
    // the one before it.
    ResetFacts();
    for (bool& f : gFound) f = false;
    for (const auto& [k, v] : c.facts) SetFact(k, v);
    // For example, {0, 3, 4, 5, 6} finds the ledger, the phone message, the calendar and both
    // prints, while "one photo" marks row 6 and leaves its partner, row 5, missing.
    for (int row : c.found) gFound[row] = true;
    // Page 0 is Ruth's card and page 1 is Gordon's, so the ten cases give twenty frames.
    for (const uint8_t page : {uint8_t(0), uint8_t(1)}) {
      HudInputs h;
      h.playerControl = true;
      h.tabHeld = true;
      h.notesPage = page;
      // The same night throughout, so frames differ through the facts, the found rows and the page
      // alone.
      h.night = 3;
      ::Hud() = h;
      out += "## " + std::string(c.name) + (page ? " / gordon" : " / ruth") + "\n" + ComposedText();
    }
  }
  ExpectGolden("hud_notes.txt", out);
}

TEST_F(Hud, TicketReplacesTheRuthCardOnly) {
  SetFactInt("case.claim", 1);
  ::Hud().tabHeld = true;
  ::Hud().ticketHold = 1.39f;
  // 1.39 is just short of the threshold, so the prompt to keep holding shows. At 1.4 the ticket
  // itself appears, so the bound is inclusive.
  EXPECT_NE(ComposedText().find("\"Keep holding for the luggage slip.\""), std::string::npos);
  ::Hud().ticketHold = 1.4f;
  const std::string ticket = ComposedText();
  EXPECT_NE(ticket.find("\"MARSH END   /   LEFT LUGGAGE\""), std::string::npos);
  // The ticket takes the place of the card and is not drawn on top of it.
  EXPECT_EQ(ticket.find("RUTH   /   AUGUST"), std::string::npos);
  ::Hud().notesPage = 1;
  ::Hud().ticketHold = 30;
  // Even a hold far past the threshold leaves Gordon's page alone.
  EXPECT_NE(ComposedText().find("\"GORDON   /   AT THE DOOR\""), std::string::npos);
}

// These two flags are the whole difference from the playing state that SetUp leaves.
TEST_F(Hud, VisitStartedObjective) {
  ::Hud().tabHeld = true;
  ::Hud().visitStartedTonight = true;
  EXPECT_NE(ComposedText().find("\"Return to bed. E to sleep.\""), std::string::npos);
}

TEST(NotesText, WhereLineAndHeading) {
  // The claim has to match exactly. "Hospital" with a capital and "sister's " with a trailing
  // space both fall through to the line for an unknown place, as the empty claim does.
  const std::pair<const char*, const char*> where[] = {
      {"sister's", "With her sister."}, {"hospital", "In hospital."}, {"hospital bed", "In hospital."},
      {"cousin's", "At her cousin's house."}, {"friend's in Spain", "With a friend in Spain."},
      {"mother's old place", "Clearing her mother's house."}, {"Hospital", "He hasn't said where she is."},
      {"", "He hasn't said where she is."}, {"sister's ", "He hasn't said where she is."}};
  for (const auto& [claim, line] : where) EXPECT_EQ(WhereLine(claim), line) << claim;
  EXPECT_EQ(NotesHeading("CONFESSION", 0), "CONFESSION");
  // Zero and negative nights give the bare heading, with no night suffix.
  EXPECT_EQ(NotesHeading("CONFESSION", -4), "CONFESSION");
  EXPECT_EQ(NotesHeading("LATEST ACCOUNT", 12), "LATEST ACCOUNT   /   NIGHT 12");
  // The largest 32-bit value shows that the night is printed as it is, with no arithmetic that
  // could overflow.
  EXPECT_EQ(NotesHeading("X", 2147483647), "X   /   NIGHT 2147483647");
}

TEST_F(Hud, HistoryPages) {
  // The first character of each chunk is a tag and the rest is its text, so "G" alone is a tagged
  // line with no text. The mix covers lower-case tags, the same tag twice in a row and a tag, Z,
  // that stands for no speaker.
  const char* page[] = {"gcontinued from before", "GHello there.", "Gstill me", "YWho are you?", "G",
                        "HOn the line", "hand more", "SThe door creaks", "Zodd tag"};
  // The 9 is the number of entries in page and has to change with it. The 3 and 12 are the page
  // number and page count shown in the corner.
  std::string out = "## page\n" + DrawnText([&] { DrawConversationHistory(OverlayQuadCallback, nullptr, page, 9, 3, 12); });
  // A null list goes with a count of 0, so the function must not read the list before it looks at
  // the count.
  out += "## empty\n" + DrawnText([] { DrawConversationHistory(OverlayQuadCallback, nullptr, nullptr, 0, 1, 1); });
  const char* many[14];
  for (auto& m : many) m = "Grow";
  // Kept out of the golden: the checks below look for just the last row allowed and the first one
  // too many.
  const std::string full = DrawnText([&] { DrawConversationHistory(OverlayQuadCallback, nullptr, many, 14, 1, 1); });
  ExpectGolden("hud_history.txt", out);
  // Rows are 13 apart, so after the twelfth at 184 a thirteenth would start at 197.
  EXPECT_EQ(full.find("text 122,197 "), std::string::npos);  // at most 12 rows
  // The text is "row", not "Grow": the tag has been stripped.
  EXPECT_NE(full.find("text 122,184 lower 8 e8e0d0 \"row\""), std::string::npos);
  EXPECT_NE(out.find("text 314,19 lower 8 e2a06c \"3 / 12\""), std::string::npos);
}

TEST_F(Hud, CompositionOrderAndExclusions) {
  // The in-game menu: only the menu (and the conversation) are drawn.
  HudInputs& h = ::Hud();
  // An icon with a valid slot, so that a quad would be there to find if the menu did not suppress
  // it. The clocks, map and hint below compete for the screen in the same way.
  h.cursorIcon = 0;
  h.cursorIconSlots[0] = AtlasSlot(40) | AtlasSlot(50) << 16 | AtlasSlot(16) << 32 | AtlasSlot(16) << 48;
  h.breachClock = 1;
  h.trueEndingClock = 8;
  h.mapHeld = true;
  h.hintTimer = 3;
  Escape();
  h.playerControl = false;  // the director clears it under the menus
  const std::string paused = ComposedText();
  EXPECT_NE(paused.find("\"PAUSED\""), std::string::npos);
  EXPECT_EQ(paused.find("quad "), std::string::npos);
  EXPECT_EQ(paused.find("CHAIN"), std::string::npos);
  EXPECT_EQ(paused.find("receiver"), std::string::npos);
  // Back on the title after "Quit to Menu": nothing of the game shows (the clocks stand still).
  SetScreen(ScreenKind::Title);
  // The inputs are still those set before the pause, apart from playerControl, so it is the title
  // screen that keeps them from showing.
  const std::string title = ComposedText();
  EXPECT_EQ(title.find("CHAIN"), std::string::npos);
  EXPECT_EQ(title.find("receiver"), std::string::npos);
  EXPECT_EQ(title.find("FLOOR PLAN"), std::string::npos);
  // Tab and M together with no conversation: the plan, not the notes.
  StartPlaying();
  // h is a reference, so this overwrites the live inputs and with them the clocks, icon and hint
  // from above.
  h = Playing();
  h.mapHeld = true;
  h.tabHeld = true;
  const std::string both = ComposedText();
  EXPECT_NE(both.find("FLOOR PLAN"), std::string::npos);
  EXPECT_EQ(both.find("RUTH   /   AUGUST"), std::string::npos);
  // Tab with Escape: the pause screen and no card.
  h.mapHeld = false;
  // tabHeld is still true from the step before, so the missing card is the pause screen's doing.
  Escape();
  h.playerControl = false;
  const std::string tabPaused = ComposedText();
  EXPECT_NE(tabPaused.find("\"PAUSED\""), std::string::npos);
  EXPECT_EQ(tabPaused.find("RUTH"), std::string::npos);
}

TEST_F(Hud, ImageGoldens) {
  struct Shot {
    const char* name;
    std::function<void()> draw;
  };
  // Rows 0 and 5 give the cards a found ledger and one print of the pair.
  gFound[0] = gFound[5] = true;
  SetFactInt("asked.ledger", 1);
  const char* chunks[] = {"GHello.", "YHello?", "SA knock"};
  // Some shots call a drawing function directly and others go through ComposeHud, which first
  // needs a fresh playing state so that the shot before has no say. The death shot uses 9 - 3 = 6
  // s, past the bound for the advice to flee.
  const Shot shots[] = {
      {"hud_plan.png", [] { DrawFloorPlan(OverlayQuadCallback, nullptr, 10, 6, 1.0f, FloorPlanMode::Landmark); }},
      {"hud_paper.png", [] { DrawClueDocument(OverlayQuadCallback, nullptr, 0, 2); }},
      {"hud_phone.png", [] { DrawClueDocument(OverlayQuadCallback, nullptr, 3, 2); }},
      {"hud_envelope.png", [] { DrawClueDocument(OverlayQuadCallback, nullptr, 5, 2); }},
      {"hud_ticket.png", [] { DrawLuggageTicket(OverlayQuadCallback, nullptr); }},
      {"hud_ruth.png", [] { ::Hud() = Playing(); ::Hud().tabHeld = true; ComposeHud(); }},
      {"hud_gordon.png", [] { ::Hud() = Playing(); ::Hud().tabHeld = true; ::Hud().notesPage = 1; ComposeHud(); }},
      {"hud_history.png", [&] { DrawConversationHistory(OverlayQuadCallback, nullptr, chunks, 3, 1, 2); }},
      {"hud_death.png", [] { ::Hud() = Playing(); ::Hud().breachClock = 9; ::Hud().caughtClock = 3; ComposeHud(); }},
  };
  for (const Shot& s : shots) {
    // Adds the image's name to a failure, since the loop reports the same source line for each
    // shot.
    SCOPED_TRACE(s.name);
    // The vertex list is shared, so without this the quads of the shot before could end up in this
    // image.
    OverlayVertexList().clear();
    s.draw();
    ExpectImageGolden(s.name);
  }
}

}  // namespace
