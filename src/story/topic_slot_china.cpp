// Topic families at the door itself: hiding below the letter slot and the breath and quiet tests,
// the china that answered his taps, and the offer to let the player hear the ring on the door.
#include "story/topic_reply.h"

FamilyResult SlotBreathFamily(TopicFrame& f) {
  if (f.busy || Says(f, cSlotExitWords)) return PassOn();
  TopicState& t = f.topics;
  const bool shortClause = f.spaceCount <= 6;
  const std::string& p = f.pending;

  if ((!f.negated && (ClauseIs(f, cHideClause) || Says(f, cHidePhrases))) ||
      ClauseIs(f, cDontWantToSeeYouClause)) {
    t.leaningIn = true;
    t.belowSlot = true;
    t.sugarLeanDone = true;
    t.leanTimer = 0;
    return Reply(f, "underSlot", "below");
  }
  const bool comeUp = t.leaningIn && Says(f, cComeUpPhrases);
  // "Don't come up" keeps him down; only the quiet test may still answer it.
  const bool stayDown = comeUp && f.negated;
  if (stayDown && shortClause && p == "hearBreath") return Reply(f, "noBreath", "below");
  if (comeUp && !f.negated) {
    t.leaningIn = false;
    t.belowSlot = false;
    t.visitorCue = 6;
    t.keptDistance = false;
    return Reply(f, "resurface", "quiet");
  }
  if (!stayDown && shortClause && p == "hearBreath") {
    if (f.negated || Says(f, cNoBreathPhrases)) return Reply(f, "noBreath", "below");
    if (Says(f, cHearItPhrases)) {
      t.breathHeard = true;
      t.subTopic = "quietTest";
      return Reply(f, "breathTest", "below");
    }
  }
  if (shortClause && p == "quietTest" && Says(f, cQuietBreakers)) {
    return Reply(f, "brokeQuiet", "below");
  }
  if (t.leaningIn && (ClauseIs(f, cGordonClause) || Says(f, cStillTherePhrases))) {
    if (!KeyUsed(f, "underAnswer")) t.subTopic = "hearBreath";
    return Reply(f, "underAnswer", "below");
  }
  if (t.sugarLeanDone && Says(f, cBreathPhrases)) {
    t.subTopic = "quietTest";
    if (t.breathHeard) return Reply(f, "breathReply", "below");
    t.breathHeard = true;
    t.visitorCue = -1;
    return Reply(f, "breathTest", "below");
  }
  if (t.sugarLeanDone && !t.leaningIn && Says(f, cWhereWentPhrases)) {
    return Reply(f, "floorGap", "quiet");
  }
  return PassOn();
}

FamilyResult ChinaTapsFamily(TopicFrame& f) {
  TopicState& t = f.topics;
  // On the telephone he talks about neither the china nor the ring.
  if (PhoneInCall(t)) return GoTo(TopicFamily::SugarNight);
  if (GetFactInt("tea.reply", 0) == 0 || Says(f, cChinaExitPhrases)) return PassOn();
  // Within the china talk a bare yes, no or "was it her?" is about the taps; outside it, they are
  // answers for the later families.
  const bool onTaps =
      f.turn < 4 && t.topic == "chinaReply" &&
      (f.followUp || ClauseIs(f, cYesClause) || ClauseIs(f, cNoClause) || Says(f, cChinaAskPhrases));
  if (!Says(f, cTapStoryPhrases) && !onTaps) return PassOn();

  if (f.admitted) return Reply(f, "chinaAfter", "china");
  t.visitorCue = 4;
  if (GetFactInt("tea.allclear", 0) != 0) {
    if (!KeyUsed(f, "chinaWalk")) t.subTopic = "steps";
    return Reply(f, "chinaWalk", "chinaReply");
  }
  if (!KeyUsed(f, "chinaReply")) t.subTopic = "tap";
  return Reply(f, "chinaReply", "chinaReply");
}

FamilyResult RingTestFamily(TopicFrame& f) {
  TopicState& t = f.topics;
  if (t.leaningIn || GetFactInt("case.ring", 0) == 0 || Says(f, cRingExitPhrases)) return PassOn();
  if (f.spaceCount <= 6 && !f.admitted && f.pending == "ringDemo") {
    if (ClauseIs(f, cNoClause) || Says(f, cRingDeclinePhrases)) return Reply(f, "bandQuiet", "band");
    if (!f.negated && (ClauseIsOneOf(f, cRingAcceptClauses) || Says(f, cRingAcceptPhrases))) {
      t.visitorCue = 4;
      return Reply(f, "bandTest", "bandEcho");
    }
  }
  const bool bandTopic = f.turn <= 3 && (t.topic == "band" || t.topic == "bandEcho");
  if (Says(f, cRingWords) ||
      (bandTopic && (f.followUp || Says(f, cBandAskPhrases) || ClauseIs(f, cRuthClause)))) {
    return GoTo(TopicFamily::Band);
  }
  return PassOn();
}
