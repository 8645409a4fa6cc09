// Topic families of knocks asked for, the noises of the house the player asks about (a rattling
// door, the lights going out, his arrival knocking), and his eyes at the door: blinking, looking
// away, staring, the slot, who is behind him, whether he is human, his smile, not listening.
#include "story/topic_reply.h"

namespace {

// The raw form keeps its surrounding spaces, so `word` has to bring its own leading space to match
// at position 0.
bool StartsWithWord(const TopicFrame& f, std::string_view word) {
  return f.padded.raw.compare(0, word.size(), word) == 0;
}

// The size test comes first because the subtraction is unsigned and would wrap for an ending
// longer than the clause.
bool EndsWithAny(const TopicFrame& f, PhraseList endings) {
  const std::string& raw = f.padded.raw;
  for (std::string_view e : endings) {
    if (raw.size() >= e.size() && raw.compare(raw.size() - e.size(), e.size(), e) == 0) return true;
  }
  return false;
}

}  // namespace

// The refusing tests run before the count is read, so a request that trips one stores no new
// count. A condition word makes the request a test unless the clause ends in one of
// cHearMeEndings.
FamilyResult KnockRequestsFamily(TopicFrame& f) {
  const bool request = StartsWithWord(f, cKnockStart) || StartsWithWord(f, cTapStart) ||
                       Says(f, cKnockRequestPhrases);
  if (!request || Says(f, cKnockItOffPhrases)) return PassOn();
  // A knock that would answer for her is no game: he will not be tested.
  if (Says(f, cGraveWords)) return Reply(f, "tapTest", "quiet");
  if (Says(f, cConditionWords) && !EndsWithAny(f, cHearMeEndings)) return Reply(f, "tapTest", "quiet");
  if (f.negated || Says(f, cStopQuitWords)) return Reply(f, "quietHands", "request");
  if (Says(f, cTapLimitPhrases)) return Reply(f, "tapLimit", "quiet");
  // Three is looked for before two and the fallback is one, so n stays within 1 to 3 and a clause
  // that names both counts as three.
  const int32_t n = Says(f, cRequestThriceWords) ? 3 : Says(f, cRequestTwiceWords) ? 2 : 1;
  // Kept for HouseNoisesFamily: after a request for two, a clause from cAgainClauses builds "tap2"
  // from this count while the topic is still "request".
  f.topics.requestedTaps = n;
  return Reply(f, "tap" + std::to_string(n), "request");
}

FamilyResult HouseNoisesFamily(TopicFrame& f) {
  TopicState& t = f.topics;
  const bool early = f.turn <= 3;
  if (early && t.topic == "request" && t.requestedTaps != 0 && ClauseIsOneOf(f, cAgainClauses)) {
    return Reply(f, "tap" + std::to_string(t.requestedTaps), "request");
  }
  if (Says(f, cWhyNoKnockPhrases)) return Reply(f, "tapTest", "quiet");
  // Eyes is also the next family in order, but a jump ends the stage if Eyes is not installed,
  // where passing on would skip it.
  if (f.aboutHer || Says(f, cOtherMatterPhrases)) return GoTo(TopicFamily::Eyes);
  const bool ringHeard = GetFactInt("heard.ring", 0) != 0 && Says(f, cLockedDoorWords);
  if (!ringHeard && Says(f, cRattlePhrases) && Says(f, cWhoWasThatPhrases)) {
    if (t.latchFlag) {
      t.visitorCue = 4;
      return Reply(f, "latch", "latch");
    }
    return Reply(f, "notInside", "latch");
  }
  if (Says(f, cLightWords) && Says(f, cLightsOutPhrases)) {
    if (t.hallDark) {
      t.visitorCue = 3;
      return Reply(f, "hallDark", "hallDark");
    }
    return Reply(f, "hallSteady", "hallDark");
  }
  if (Says(f, cKnockingWords) && Says(f, cAboutKnocksPhrases)) {
    if (Says(f, cStopKnockingPhrases)) return Reply(f, "quietHands", "quiet");
    constexpr const char* cStages[] = {"early", "one", "two", "three"};
    // Any stage outside 1 to 3 becomes 0, which keeps the index inside cStages: 2 gives "two",
    // while 4 or -1 gives "early".
    const int32_t stage = t.arrivalStage >= 1 && t.arrivalStage <= 3 ? t.arrivalStage : 0;
    return Reply(f, cStages[stage], "arrival");
  }
  if (!early) return PassOn();
  if (f.followUp) {
    if (t.topic == "hallDark" && t.hallDark) return Reply(f, "hallSwitch", "hallDark");
    if (t.topic == "arrival" && t.arrivalStage == 3) return Reply(f, "thirdBeat", "arrival");
    if (t.topic == "arrival" && t.arrivalStage == 0) return Reply(f, "early", "arrival");
  }
  // The exact clause is accepted beside `followUp`, so it works even when IsFollowUp turns it
  // down.
  if ((f.followUp || ClauseIs(f, cWhatDoYouMeanClause)) && t.topic == "latch" && t.latchFlag) {
    return Reply(f, "latchInside", "latch");
  }
  return PassOn();
}

FamilyResult EyesFamily(TopicFrame& f) {
  TopicState& t = f.topics;
  if (Says(f, cBlinkPhrases)) {
    if (f.negated || Says(f, cKeepEyesOpenPhrases)) {
      t.visitorCue = -1;
      return Reply(f, "stare", "");
    }
    // A conditional blink is answered as a test, unless the clause also matches a signal phrase.
    if (!Says(f, cIfUnlessWords) || Says(f, cSignalPhrases)) {
      t.visitorCue = Says(f, cDoubleWords) ? 2 : 1;
      return Reply(f, "blink", "");
    }
    return Reply(f, "test", "");
  }
  if (Says(f, cLookAwayPhrases)) {
    // A negated request means he should keep looking, but with cStopWord present it still counts
    // as looking away.
    if (!f.negated || Says(f, cStopWord)) {
      t.visitorCue = Says(f, cRightWord) ? 4 : 3;
      return Reply(f, "away", "");
    }
    t.visitorCue = -1;
    return Reply(f, "stare", "");
  }
  if (Says(f, cStarePhrases)) return Reply(f, "eyes", "");
  if (Says(f, cSlotPhrases)) return Reply(f, "slot", "");
  if (Says(f, cBehindYouPhrases)) return Reply(f, "behind", "");
  if (Says(f, cHumanPhrases)) return Reply(f, "human", "");
  if (Says(f, cSmilePhrases)) return Reply(f, "smile", "");
  if (Says(f, cQuestionPhrases) && !f.aboutHer) return Reply(f, "ask", "");
  if (Says(f, cNotListeningPhrases)) {
    // Set by hand because ChooseRepairReply yields a whole node, not a key for Reply.
    f.choice.text.clear();
    f.choice.node = ChooseRepairReply(t);
    return Fired();
  }
  return PassOn();
}
