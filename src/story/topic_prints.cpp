// Topic families after the keepsakes: the stone of Ruth's ring, the two photo prints found in the
// flat, catching the player out when the player's story about Ruth has changed, and the sugar
// night's small talk with his offer to ring back.
#include "story/topic_reply.h"

FamilyResult RingStoneFamily(TopicFrame& f) {
  if (f.admitted || GetFactInt("door.stone", 0) == 0 || Says(f, cStoneExitPhrases)) return PassOn();
  if (!Says(f, cStonePhrases)) return PassOn();
  f.topics.visitorCue = 3;
  return Reply(f, "opal", "ring");
}

FamilyResult PrintsFamily(TopicFrame& f) {
  const bool p17 = GetFactInt("found.print17", 0) != 0;
  const bool p18 = GetFactInt("found.print18", 0) != 0;
  if (f.admitted || (!p17 && !p18) || Says(f, cPrintExitPhrases)) return PassOn();
  TopicState& t = f.topics;
  const bool both = p17 && p18;
  const bool pair = GetFactInt("photo.pair", 0) != 0;
  const bool denied = GetFactInt("claim.denied", 0) != 0;
  const bool onPrints = f.turn <= 3 && t.topic == "prints";
  const bool photo = Says(f, cPhotoPhrases);
  const bool walk = Says(f, cWalkPhrases);
  const bool stop = Says(f, cStopPhrases);

  if (!both && onPrints && (f.followUp || Says(f, cOtherPrintPhrases))) {
    return Reply(f, "printFind", "prints");
  }
  const bool doubt = Says(f, cPrintDoubtPhrases);
  if (both && pair && ((onPrints && (doubt || f.followUp)) || (doubt && (photo || walk || stop)))) {
    t.visitorCue = 3;
    return Reply(f, denied ? "printClosed" : "printWithdraw", "lock");
  }
  if (!((p17 && walk) || photo || (p18 && stop))) return PassOn();
  if (!both) return Reply(f, p17 ? "printWalk" : "printStop", "prints");
  if (denied) return Reply(f, "printClosed", "lock");
  if (pair) return Reply(f, "printWithdraw", "lock");
  t.visitorCue = 4;
  return Reply(f, "printPair", "prints");
}

FamilyResult CrossCheckFamily(TopicFrame& f) {
  const std::string where = GetFact("claim.where");
  if (f.admitted) return PassOn();
  if (f.aboutSelf && !Says(f, cMyNotesSay)) return PassOn();
  if (GetFactInt("claim.prev", 0) == 0) return PassOn();
  const bool caught = Says(f, cStoryPhrases) ||
                      (MentionsClaimedPlace(f.padded, GetFact("claim.old")) &&
                       (MentionsClaimedPlace(f.padded, where) || Says(f, cRecallPhrases)));
  if (!caught) return PassOn();
  // Always the same words: being caught out is no topic and wears out no reply.
  f.choice.text.clear();
  f.choice.node = "voice.crosscheck";
  return Fired();
}

FamilyResult SugarGreetingFamily(TopicFrame& f) {
  TopicState& t = f.topics;
  f.askForRuth = Says(f, cAskForRuthPhrases);
  const bool applies = t.phoneMode == 0 && !f.admitted && GetFact("tonight") == "sugar" &&
                       GetFact("want").empty() && GetFactInt("gave.sugar_jar_full", 0) == 0 &&
                       GetFactInt("refused.n1", 0) == 0 && !Says(f, cSeriousPhrases);
  if (!applies) return f.admitted ? GoTo(TopicFamily::Contact) : PassOn();

  if (f.spaceCount <= 6 && f.pending == "callback") {
    if (Says(f, cDeclineCallPhrases)) return Reply(f, "putAway", "quiet");
    if (!f.negated && Says(f, cAcceptCallPhrases)) return Reply(f, "dial", "telephone");
    if (f.asksWhy || Says(f, cWhoCalledPhrases)) {
      t.subTopic = "callback";
      return Reply(f, "missedWhy", "visitor");
    }
  }
  const bool greeting = ClauseIsOneOf(f, cGreetingClauses);
  if (greeting && t.topic == "sugar" && !KeyUsed(f, "helloDoor")) {
    return Reply(f, "helloDoor", "visitor");
  }
  const bool howAreYou =
      (Says(f, cYouWords) && Says(f, cDoingWords) && Says(f, cStateWords)) || Says(f, cHowAreYouPhrases);
  const bool realReason = Says(f, cRealReasonPhrases) || ClauseIsOneOf(f, cRealReasonClauses);
  const bool smallTalk = (howAreYou || realReason) && (t.topic == "visitor" || t.topic == "sugar");
  const bool followingUp = f.turn <= 3 && t.topic == "visitor" && f.followUp;
  if (!smallTalk && !followingUp) return PassOn();
  if (Says(f, cPersonalPhrases)) return PassOn();
  // He mentions a missed call and offers to ring back until the player has turned it down or
  // asked about it.
  if (!KeyUsed(f, "putAway") && !KeyUsed(f, "missedWhy")) {
    t.subTopic = "callback";
    return Reply(f, "missed", "visitor");
  }
  return Reply(f, "rest", "quiet");
}
