// The last topic families: probing his claim of where Ruth went (who saw her go, how she
// travelled, what the tail lights prove, whether his story has changed), the pointed questions
// about the day she left, her keys, her coat and the covered keyhole, and the wedding band he
// carries in his pocket.
#include "story/topic_reply.h"

namespace {

// Before a denial he reacts with a cue and "doubt"; once claim.denied is set he gets "doubtAgain"
// without the cue.
FamilyResult DoubtReply(TopicFrame& f) {
  if (GetFactInt("claim.denied", 0) != 0) return Reply(f, "doubtAgain", "lock");
  f.topics.visitorCue = 3;
  return Reply(f, "doubt", "lock");
}

// The questions about the day she left and what she left behind, one after the other.
FamilyResult LeavingQuestions(TopicFrame& f) {
  const std::string& topic = f.topics.topic;
  const bool early = f.turn <= 3;
  const bool shortClause = f.spaceCount <= 6;
  if (f.aboutHer && !f.aboutSelf && Says(f, cWhenLastPhrases) &&
      ContainsAnyPhrase(f.padded, cLeftPhrases, true) && !Says(f, cComingBackPhrases)) {
    return Rewrite(f, "When did Ruth leave?");
  }
  if (early && (topic == "where" || topic == "bill" || topic == "fold") && shortClause &&
      !f.aboutSelf) {
    if (Says(f, cSinceWhenPhrases)) return Rewrite(f, "When did Ruth leave?");
    // The alibi reply leads to "bill" the first time and to "where" once it has been used.
    if (Says(f, cAlibiPhrases)) return Reply(f, "alibi", KeyUsed(f, "alibi") ? "where" : "bill");
  }
  const bool askedKeys = GetFactInt("asked.keys", 0) != 0;
  if (!f.aboutSelf && GetFactInt("asked.departure", 0) != 0) {
    bool keys = ContainsAnyPhrase(f.padded, cKeyPhrases, true);
    // Without a key phrase, an early follow-up to the lock, or a question about getting inside,
    // still counts as asking about her keys.
    if (!keys && early) keys = topic == "lock" && (f.followUp || Says(f, cGetInsidePhrases));
    if (keys) {
      if (early && topic == "spare" && Says(f, cBothSetsPhrases)) return Rewrite(f, "Her keys?");
      // Once the keys have been asked about, only the keyring words bring the question back. The
      // both-sets case above is exempt from that limit.
      if (!askedKeys || Says(f, cKeyringWords)) return Rewrite(f, "Her keys?");
    }
  }
  if (!f.aboutSelf && askedKeys) {
    const bool coat = ContainsAnyPhrase(f.padded, cCoatPhrases, true);
    // An early follow-up on the spare moves on to the coat, unless the words show that both sets
    // are still meant.
    if (coat || (early && topic == "spare" && f.followUp && !Says(f, cBothThemWords))) {
      return Rewrite(f, "What coat?");
    }
  }
  if (!f.aboutSelf && GetFactInt("asked.coat", 0) != 0) {
    const bool hole = ContainsAnyPhrase(f.padded, cKeyholePhrases, true);
    if (hole || (early && topic == "hole" && f.followUp && !Says(f, cColourPhrases))) {
      return Rewrite(f, "Why cover the keyhole?");
    }
  }
  // A bare follow-up takes its subject from the current topic. Unlike the checks above, this has
  // no turn limit.
  if (f.followUp) {
    if (topic == "ledger") return Rewrite(f, "Whose money?");
    if (topic == "tape") return Rewrite(f, "The sleeve?");
    if (topic == "dinner") return Rewrite(f, "Table six?");
    if (topic == "loan") return Rewrite(f, "The cashier?");
    if (topic == "ring") return Reply(f, "ring", "ring");
  }
  if (early && topic == "sugar" && (ClauseIs(f, cWhyClause) || Says(f, cWhyLatePhrases))) {
    return Reply(f, "late", "sugar");
  }
  return Decline(f);
}

}  // namespace

// Order carries the meaning here: exits first, then doubts about his evidence, then his changed
// story, then who saw her and how she travelled. Without a claim, or when the question is about
// the player, it falls back to LeavingQuestions.
FamilyResult ClaimFamily(TopicFrame& f) {
  TopicState& t = f.topics;
  if (Says(f, cClaimExitPhrases)) return Decline(f);
  if (Says(f, cDropClaimPhrases)) return Reply(f, "stop", "");
  // His own words, compared as he wrote them: "hospital", "Spain".
  const std::string claim = GetFact("claim.where");
  if (f.aboutSelf || claim.empty()) return LeavingQuestions(f);

  const bool vehicle = Says(f, cVehiclePhrases);
  const bool lights = Says(f, cTailLightPhrases);
  const bool howKnow = Says(f, cHowKnowPhrases);
  // Requires both a mention of the lights and the wording that they were all he saw.
  const bool onlyLights = lights && Says(f, cOnlyLightsPhrases);
  const bool gotIn = Says(f, cGotInPhrases);
  const bool denied = GetFactInt("claim.denied", 0) != 0;
  const bool unseen = GetFactInt("claim.unseen", 0) != 0;

  // Until he has admitted nobody saw her go, the first "how do you know" asks for his witness.
  const bool probe = unseen || t.topic == "witness";
  if (!probe && (gotIn || vehicle) && howKnow && (f.aboutHer || t.topic == "journey")) {
    return Reply(f, "witness", "witness");
  }
  if (probe) {
    if (onlyLights ||
        (howKnow && (vehicle || lights || gotIn || (t.topic == "witness" && f.spaceCount <= 6)))) {
      return DoubtReply(f);
    }
    if ((gotIn || vehicle) && Says(f, cNeverSawPhrases)) return DoubtReply(f);
    if (lights && Says(f, cDescribePhrases)) return Reply(f, "reflection", "witness");
  }
  if (Says(f, cWhereDidYouSayPhrases)) {
    const std::string old = GetFact("claim.old");
    // With an old claim of "hospital" and a current one of "Spain" the answer is "changed". A
    // missing or identical old claim gives "recall".
    return Reply(f, old.empty() || old == claim ? "recall" : "changed", "where");
  }
  const bool whoSaw = Says(f, cWhoSawPhrases);
  const bool howTravel = Says(f, cHowTravelPhrases);
  const bool transport = Says(f, cTransportPhrases);
  const std::string& topic = t.topic;
  // Must stand before the witness and journey replies, or he would repeat a sighting he has
  // already taken back.
  if (denied && (whoSaw || howTravel || (vehicle && f.aboutHer))) return Reply(f, "denied", "lock");
  if (topic == "journey" && f.followUp && Says(f, cGoOnPhrases)) return Reply(f, "witness", "witness");
  // Past this block go only questions about how she travelled, who saw her when not negated, or
  // transport tied to her or to a related topic. Everything else gets one chance at a withdrawal
  // or a contact follow-up, then the leaving questions.
  if (!howTravel && !(whoSaw && !f.negated) &&
      (!transport ||
       (!f.aboutHer && topic != "journey" && topic != "where" && topic != "witness"))) {
    if ((topic == "witness" || unseen) && Says(f, cYouDidntSeePhrases)) {
      return Reply(f, denied ? "denied" : "withdraw", "lock");
    }
    if (topic == "contact" && f.followUp && claim.find("hospital") == std::string::npos) {
      return Reply(f, "line", "contact");
    }
    return LeavingQuestions(f);
  }
  if (whoSaw || (transport && topic == "journey")) {
    // A denied claim reaches this point only through transport on the journey topic, since a
    // denied "who saw" has already returned.
    return Reply(f, denied ? "denied" : "witness", "witness");
  }
  const bool hospital = claim.find("hospital") != std::string::npos;
  // The hospital is tested first, so a claim containing both words gives "ambulance". A claim with
  // neither gives "journey".
  return Reply(f, hospital ? "ambulance" : claim.find("Spain") != std::string::npos ? "airport"
                                                                                    : "journey",
               "journey");
}

// Admission overrides every other question about the band. The specific questions follow, and
// whatever matches none of them ends in "bandOwner".
FamilyResult BandFamily(TopicFrame& f) {
  TopicState& t = f.topics;
  const bool ringTalk = Says(f, cRingWords);
  const bool bandEarly = f.turn <= 3 && (t.topic == "band" || t.topic == "bandEcho");
  if (f.admitted) return Reply(f, "bandAfter", "band");
  if (Says(f, cHandItOverPhrases)) return Reply(f, "bandKeep", "band");
  if (Says(f, cTapWithItPhrases) && !f.negated) {
    t.visitorCue = 4;
    // Moving to "bandEcho" lets the next few turns be read as a response to the tapping.
    return Reply(f, "bandTest", "bandEcho");
  }
  // Within three turns of the echo, words that mention neither the ring nor when it was given are
  // taken as the player's response to it.
  if (!ringTalk && bandEarly && t.topic == "bandEcho" && !Says(f, cWhenGiveWords)) {
    return Reply(f, "bandReply", "band");
  }
  if (Says(f, cTwoRingsPhrases)) return Reply(f, "bandBoth", "band");
  if (Says(f, cStoneLookPhrases)) return Reply(f, "opal", "band");
  if (Says(f, cWhenWasItPhrases)) {
    // When he got it is when she left: the departure, asked once.
    SetTopic(t, "where");
    f.choice.text.clear();
    // The node is chosen directly and the text cleared, so this path returns Fired instead of
    // going through Reply.
    f.choice.node = GetFactInt("asked.departure", 0) != 0 ? "trace.timeAgain" : "trace.departure";
    return Fired();
  }
  if (Says(f, cOriginPhrases)) return Reply(f, "bandOrigin", "band");
  // Sets the demonstration as pending only while "bandOwner" is still unused.
  if (!KeyUsed(f, "bandOwner")) t.subTopic = "ringDemo";
  return Reply(f, "bandOwner", "band");
}
