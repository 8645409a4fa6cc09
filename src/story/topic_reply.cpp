// The topic stage: the work done on entry for every clause, the values the families share, the
// cascade of families with its jumps, and the first families (answers to a pending follow-up
// question, retractions and the bill the visitor holds).
#include "story/topic_reply.h"

#include <array>

namespace {

// The families of this build, indexed by TopicFamily; null ones are not built yet.
std::array<TopicFamilyFn, static_cast<size_t>(TopicFamily::Count)> gFamilies{};
// The table is filled on first use, so FamilyAt and SetTopicFamily both test this flag before
// touching it.
bool gFamiliesSet = false;

// Clearing the table first drops whatever SetTopicFamily had put there, so a reset never leaves an
// old override behind.
void InstallBuiltFamilies() {
  gFamilies = {};
  auto set = [](TopicFamily f, TopicFamilyFn fn) { gFamilies[static_cast<size_t>(f)] = fn; };
  set(TopicFamily::Retraction, RetractionFamily);
  set(TopicFamily::SlotBreath, SlotBreathFamily);
  set(TopicFamily::ChinaTaps, ChinaTapsFamily);
  set(TopicFamily::RingTest, RingTestFamily);
  set(TopicFamily::SugarNight, SugarNightFamily);
  set(TopicFamily::ChinaInspected, ChinaInspectedFamily);
  set(TopicFamily::Cups, CupsFamily);
  set(TopicFamily::KeptItems, KeptItemsFamily);
  set(TopicFamily::RingStone, RingStoneFamily);
  set(TopicFamily::Prints, PrintsFamily);
  set(TopicFamily::CrossCheck, CrossCheckFamily);
  set(TopicFamily::SugarGreeting, SugarGreetingFamily);
  set(TopicFamily::Telephone, TelephoneFamily);
  set(TopicFamily::Contact, ContactFamily);
  set(TopicFamily::PoliceExit, PoliceExitFamily);
  set(TopicFamily::Company, CompanyFamily);
  set(TopicFamily::KnockRequests, KnockRequestsFamily);
  set(TopicFamily::HouseNoises, HouseNoisesFamily);
  set(TopicFamily::Eyes, EyesFamily);
  set(TopicFamily::Window, WindowFamily);
  set(TopicFamily::Habit, HabitFamily);
  set(TopicFamily::BackToThat, BackToThatFamily);
  set(TopicFamily::Memory, MemoryFamily);
  set(TopicFamily::Claim, ClaimFamily);
  set(TopicFamily::Band, BandFamily);
  gFamiliesSet = true;
}

// The index is not checked here: callers must pass a value below Count.
TopicFamilyFn FamilyAt(TopicFamily f) {
  if (!gFamiliesSet) InstallBuiltFamilies();
  return gFamilies[static_cast<size_t>(f)];
}

// The raw form has a space at both ends, so five words give 6; the families' limit of 6 spaces
// therefore admits clauses of up to five words.
int32_t CountSpaces(std::string_view raw) {
  int32_t n = 0;
  for (char ch : raw) n += ch == ' ';
  return n;
}

// Reads `negated`, `aboutSelf`, `turn` and `spaceCount`, which must be set before the call. Each
// word has to be in the filler list and the clause must also hold a follow-up phrase, so one word
// with content of its own is enough to reject it.
bool IsFollowUp(const TopicFrame& f) {
  if (f.negated || f.aboutSelf || f.turn > 3 || f.spaceCount > 6) return false;
  const std::string_view raw = f.padded.raw;
  std::string word;
  size_t start = 0;
  while (start < raw.size()) {
    const size_t end = raw.find(' ', start);
    const size_t stop = end == std::string_view::npos ? raw.size() : end;
    // Skips the empty stretch before the leading space and between doubled spaces.
    if (stop > start) {
      // The spaces around the word make the search match whole words: " an " is not found inside "
      // and ".
      word.assign(" ");
      word.append(raw.substr(start, stop - start));
      word.push_back(' ');
      if (cFollowUpFiller.find(word) == std::string_view::npos) return false;
    }
    start = stop + 1;
  }
  return Says(f, cFollowUpPhrases);
}

// Runs the families from `first` on, in order, following their jumps.
void RunCascade(TopicFrame& f) {
  // Claim, not Band, ends the ordered walk; Band stands after it in the enum and is reached only
  // by a jump.
  constexpr int32_t cLastInOrder = static_cast<int32_t>(TopicFamily::Claim);
  int32_t at = 0;
  // Every jump goes forward or to the band, so the walk ends; the guard only bounds a stand-in.
  for (int32_t steps = 0; steps < 64; ++steps) {
    const TopicFamily family = static_cast<TopicFamily>(at);
    const TopicFamilyFn fn = FamilyAt(family);
    if (!fn) {
      if (family == TopicFamily::Band || at >= cLastInOrder) return;
      ++at;
      continue;
    }
    const FamilyResult r = fn(f);
    switch (r.kind) {
      case FamilyResult::Kind::Fired:
        return;
      case FamilyResult::Kind::PassOn:
        // Ending here leaves `choice` as the families left it, by default the clause's own text
        // with no node.
        if (family == TopicFamily::Band || at >= cLastInOrder) return;
        ++at;
        break;
      case FamilyResult::Kind::GoTo:
        // The range test must come before FamilyAt, since Count would index one past the end of
        // the table.
        if (r.target >= TopicFamily::Count || !FamilyAt(r.target)) return;
        at = static_cast<int32_t>(r.target);
        break;
    }
  }
}

}  // namespace

void SetTopicFamily(TopicFamily family, TopicFamilyFn fn) {
  // Without this, the first lookup would install the built table later and overwrite the entry set
  // here.
  if (!gFamiliesSet) InstallBuiltFamilies();
  if (family < TopicFamily::Count) gFamilies[static_cast<size_t>(family)] = fn;
}

void ResetTopicFamilies() { InstallBuiltFamilies(); }

bool ClauseIsOneOf(const TopicFrame& f, PhraseList texts) {
  for (std::string_view t : texts) {
    if (f.padded.raw == t) return true;
  }
  return false;
}

ReplyChoice ChooseTopicReply(TopicState& topics, std::string_view clause, const MatchResult& match,
                             bool caught) {
  // The initialisers follow the order of the frame's fields. `clause` and `match` are only
  // referred to, so both must outlive the call.
  TopicFrame f{topics, clause, match, BuildPaddedInput(clause, match),
               ReplyChoice{std::string(clause), std::string()}, std::move(topics.subTopic)};
  // A moved-from string has no guaranteed content, hence the explicit clear. A pending question
  // thus lasts for one clause, and a reply that keeps it open must set `subTopic` again.
  topics.subTopic.clear();
  // Counted before the early returns, so silence and mashed keys use up a turn as well.
  ++topics.turnCount;
  if (match.silence || match.mash || caught) return f.choice;

  // These answers are tried before the shared values are computed, so AnswerFollowUp cannot rely
  // on `turn`, `negated` or `admitted`. Other pending questions, such as "window", are read by
  // their own families in the cascade.
  if (f.pending == "tap" || f.pending == "steps" || f.pending == "sight" ||
      f.pending == "landing") {
    if (AnswerFollowUp(f)) return f.choice;
  }
  if (!match.details.empty()) return f.choice;

  f.admitted = GetFactInt("admitted", 0) != 0;
  f.negated = Says(f, cNegationWords);
  f.turn = topics.turnCount;
  f.spaceCount = CountSpaces(f.padded.raw);
  if (f.admitted) topics.leaningIn = false;
  f.busy = PhoneInCall(topics) || f.admitted;
  f.aboutSelf = Says(f, cSelfWords);
  f.asksWhy = Says(f, cWhyWords);
  // Must follow the lines that set `negated`, `turn`, `spaceCount` and `aboutSelf`, which it
  // reads.
  f.followUp = IsFollowUp(f);
  f.aboutHer = ContainsAnyPhrase(f.padded, cHerWords, true);

  RunCascade(f);
  return f.choice;
}

// ---- Follow-up answers ------------------------------------------------------------------------

bool AnswerFollowUp(TopicFrame& f) {
  TopicState& t = f.topics;
  // Refers to the frame's copy, so setting `t.subTopic` below does not change which question is
  // being answered.
  const std::string& p = f.pending;
  const bool yes = SaysOnly(f, cYesAnswers);
  const bool no = SaysOnly(f, cNoAnswers);
  auto reply = [&](std::string_view key, std::string_view topic) {
    TopicReplyKey(t, f.choice, key, topic);
    return true;
  };

  // Not sure, or asking why: he explains and the question stays open.
  if (SaysOnly(f, cUnsureAnswers) || SaysOnly(f, cWhyAnswers)) {
    t.subTopic = p;
    if (p == "tap") return reply("tapExplain", "");
    if (p == "steps") return reply("countSteps", "");
    // A "landing" question turns into "sight" here, so a "yes" to the next one means the player
    // sees someone and no longer that the player will look.
    t.subTopic = "sight";
    return reply("lookReason", "");
  }
  if (p == "tap") {
    if (no || SaysOnly(f, cTapDenials)) return reply("tapDenied", "china");
    if (yes || SaysOnly(f, cTapClaims)) return reply("tapClaim", "china");
    // The clause goes on to the rest of the stage, and the question is closed because `subTopic`
    // was already cleared.
    return false;
  }
  if (p == "steps") {
    if (no || SaysOnly(f, cStepsGoing)) return reply("stepsMoving", "china");
    if (yes || SaysOnly(f, cStepsStopped)) return reply("stepsStill", "china");
    return false;
  }
  // "sight" (he asked what the player sees) or "landing" (whether the player will look).
  const bool sight = p == "sight";
  // A bare "no" depends on the question: to "sight" it means an empty landing, to "landing" it is
  // a refusal to look, handled further down.
  if (SaysOnly(f, cNobodyThere) || (sight && no)) return reply("emptyLanding", "doorfront");
  if (SaysOnly(f, cSeeRuth)) return reply("seeRuth", "doorfront");
  if (SaysOnly(f, cSeeSomeone) || (sight && yes)) {
    t.visitorCue = 3;
    return reply("seeShape", "doorfront");
  }
  if ((!sight && no) || SaysOnly(f, cLookRefusals)) return reply("lookRefused", "doorfront");
  if ((!sight && yes) || SaysOnly(f, cLookingNow)) {
    // Agreeing to look opens the next question: "yes" to "landing" gives "lookNow", and a second
    // "yes" then gives "seeShape".
    t.subTopic = "sight";
    return reply("lookNow", "doorfront");
  }
  return false;
}

// ---- Retractions, the bill and the fold ---------------------------------------------------------

FamilyResult RetractionFamily(TopicFrame& f) {
  const std::string& topic = f.topics.topic;
  // Retractions come before the turn and admission limits, so a late one still gets the plain
  // "retract" reply, which names no topic.
  if (f.spaceCount <= 6 && ClauseIsOneOf(f, cRetractLines)) {
    if (f.turn < 4 && topic == "bill") return Reply(f, "billDrop", "where");
    if (f.turn < 4 && !f.admitted && topic == "where") return Reply(f, "unsay", "where");
    return Reply(f, "retract", "");
  }
  if (f.turn >= 4 || f.admitted) return PassOn();

  // Needs a stored place and no earlier claim; once "claim.prev" is set, CrossCheckFamily can take
  // up the changed story. A full run goes from "where" through "alibi" to "bill", then through
  // "billFold" to "fold".
  if ((topic == "where" || topic == "bill") && !GetFact("claim.where").empty() &&
      !Says(f, cBillExitPhrases) && GetFactInt("claim.prev", 0) == 0) {
    const bool liar = Says(f, cLiarPhrases);
    if (topic == "bill") {
      // Dropping the matter is tested before showing the bill, so a clause that matches both drops
      // it.
      if (Says(f, cDropItPhrases) || ClauseIs(f, cNoClause)) return Reply(f, "billDrop", "where");
      if (liar || Says(f, cShowBillPhrases) || ClauseIs(f, cYesClause) ||
          ClauseIs(f, cPleaseClause) || ClauseIs(f, cOkClause)) {
        return Reply(f, "billFold", "fold");
      }
    } else if (liar) {
      // The first time he is called a liar he offers the bill; after that he keeps to his story.
      return Reply(f, "alibi", KeyUsed(f, "alibi") ? "where" : "bill");
    }
  }
  // Stands outside the claim test above, so questions about the fold are answered whatever the
  // claim facts hold.
  if (f.spaceCount <= 6 && topic == "fold") {
    if (Says(f, cFoldWhyPhrases)) return Reply(f, "billWhy", "fold");
    if (Says(f, cWhenPhrases)) return Rewrite(f, "When did Ruth leave?");
  }
  return PassOn();
}
