// Topic families of asking for Ruth, the police and leaving, and his company through the door:
// the story of a radio, a voice in the wall, the stairs and a whisper, told one question at a
// time, and stepping back when the player is frightened of him.
#include "story/topic_reply.h"

// Answers only a plain request for Ruth once he has claimed where she went; threats, negations and
// questions about when are passed on. After admission the line is dead whatever the claim was.
FamilyResult ContactFamily(TopicFrame& f) {
  const std::string where = GetFact("claim.where");
  if (where.empty() || Says(f, cContactExitPhrases) || !f.askForRuth ||
      HasIntentNamed(f, "threat") || f.negated || Says(f, cAskedWhenPhrases)) {
    return PassOn();
  }
  if (f.admitted) return Reply(f, "deadLine", "bank");
  // Case-sensitive on purpose: the claims are his own words, "hospital" among them.
  return Reply(f, where.find("hospital") != std::string::npos ? "ward" : "number", "contact");
}

FamilyResult PoliceExitFamily(TopicFrame& f) {
  // Runs before the police and leave checks, so asking for Ruth after admission gets the dead line
  // unless the police are mentioned.
  if (f.admitted && f.askForRuth && !Says(f, cCallPolicePhrases) && !f.negated &&
      !Says(f, cDidYouWords)) {
    return Reply(f, "deadLine", "bank");
  }
  if (!f.admitted && ClauseIsOneOf(f, cStopKnockingClauses)) return Reply(f, "quietHands", "quiet");
  // The police, a confession or a goodbye belong to the case stage and the script's branches.
  if (ContainsAnyPhrase(f.padded, cPoliceLeavePhrases, true)) return Decline(f);
  if (HasIntentNamed(f, "threat")) return Decline(f);
  if (HasIntentNamed(f, "leave") && !Says(f, cSawHerLeavePhrases)) return Decline(f);
  // What remains is routed by place: after admission to Eyes, before it to KnockRequests if it
  // concerns her or matches an exit phrase, otherwise onward.
  if (f.admitted) return GoTo(TopicFamily::Eyes);
  if (f.aboutHer || Says(f, cCompanyExitPhrases)) return GoTo(TopicFamily::KnockRequests);
  return PassOn();
}

namespace {

// The story goes back to the stairs with a yes-or-no question pending.
FamilyResult Stairs(TopicFrame& f) {
  f.topics.subTopic = "stairs";
  return Reply(f, "stairs", "company");
}

// Leaves "broadcast" as the subtopic. If the player then stays silent, FixedLineForTopic has a
// line for that pairing with "company".
FamilyResult Signal(TopicFrame& f) {
  f.topics.subTopic = "broadcast";
  return Reply(f, "signal", "company");
}

}  // namespace

// Requests to change the subject and signs of fear are tested before the pending story questions,
// so the player can break off at any stage. Then come answers to the pending question, short
// follow-ups, and last an opening for someone who is lonely or wants to talk.
FamilyResult CompanyFamily(TopicFrame& f) {
  TopicState& t = f.topics;
  const std::string& p = f.pending;
  const bool early = f.turn <= 3 && t.topic == "company";
  const bool scared = Says(f, cYouScareMePhrases);
  const bool stopStory = early && Says(f, cStopStoryPhrases);
  const bool yesish = Says(f, cYesishPhrases);
  const bool noish = Says(f, cNoishPhrases);
  const bool longClause = f.spaceCount > 6;
  // True only on a night after the one on which the radio question was answered. An answer stored
  // on night 2 counts from night 3.
  const bool radioEarlier =
      !GetFact("radio.answer").empty() && GetFactInt("radio.night", 0) < GetFactInt("night", 1);
  const bool radioTold = GetFactInt("radio.told", 0) != 0;
  const bool radioClosed = GetFactInt("radio.closed", 0) != 0;
  const bool lonelyQ = Says(f, cAreYouLonelyPhrases);

  if (Says(f, cChangeSubjectPhrases)) return Stairs(f);
  // After he has already changed the subject once, "talk to me" resumes with the stairs.
  if (KeyCount(f, "change") > 0 && Says(f, cTalkToMePhrases)) return Stairs(f);
  // Coming closer undoes the kept distance, which also blocks the sugar lean in
  // UpdateConversation.
  if (t.keptDistance && Says(f, cComeCloserPhrases) && !f.negated) {
    t.visitorCue = 6;
    t.keptDistance = false;
    return Reply(f, "closer", "quiet");
  }
  if (scared || stopStory || Says(f, cBackOffPhrases)) {
    // Stopping the story wins over fear when both match: he changes the subject but does not step
    // back.
    if (stopStory) {
      t.visitorCue = 3;
      return Reply(f, "change", "quiet");
    }
    t.keptDistance = true;
    t.visitorCue = 5;
    return Reply(f, "distance", "quiet");
  }
  if (early && Says(f, cNotMeVoicePhrases)) {
    t.visitorCue = 4;
    return Reply(f, "otherVoice", "company");
  }
  if (radioEarlier && Says(f, cAskRadioPhrases) && !Says(f, cStopForgetWords)) {
    // A radio already told about gives "wallQuiet"; otherwise the signal part is told now.
    if (radioTold) {
      t.visitorCue = 3;
      return Reply(f, "wallQuiet", "company");
    }
    return Signal(f);
  }
  // A long clause counts as an answer only if it asks what something was. Refusal is tested first,
  // so mixed wording that includes a no ends the story.
  if (p == "broadcast" && (!longClause || Says(f, cWhatWasPhrases))) {
    if (noish) return Reply(f, "change", "quiet");
    if (f.asksWhy || yesish || Says(f, cWhatWordsPhrases)) {
      t.visitorCue = 4;
      return Reply(f, "broadcast", "company");
    }
  }
  if (early && KeyCount(f, "broadcast") > 0 && (f.followUp || Says(f, cAnswerBackPhrases))) {
    return Reply(f, "answerBack", "company");
  }
  if (!longClause && p == "stairs") {
    if (noish) return Reply(f, "stairsNo", "quiet");
    if (f.asksWhy || yesish || Says(f, cStairsQuestionWords)) return Reply(f, "stairsYes", "quiet");
  }
  if (p == "radio" && !Says(f, cLonelyTalkPhrases) && (!longClause || Says(f, cRadioWords))) {
    // Asking why keeps the radio question open, while an answer moves the story on to "listen".
    if (f.asksWhy && !noish) {
      t.subTopic = "radio";
      return Reply(f, "radioWhy", "company");
    }
    if (noish || yesish || Says(f, cRadioAnswerPhrases)) {
      t.subTopic = "listen";
      // No is tested before unsure, and anything else that matched as an answer becomes yes.
      return Reply(f, noish ? "radioNo" : Says(f, cUnsureWords) ? "radioUnsure" : "radioYes",
                   "company");
    }
  }
  if (p == "listen" && !Says(f, cListenExitPhrases) && (!longClause || Says(f, cWhatWasPhrases))) {
    if (noish) return Reply(f, "change", "quiet");
    if (yesish || Says(f, cSayAgainPhrases)) {
      // Agreeing to listen, or asking him to say it again, brings the whisper with its cue.
      t.visitorCue = 3;
      return Reply(f, "whisper", "company");
    }
  }
  if (early) {
    if (Says(f, cWhoseVoicePhrases)) return Reply(f, "otherVoice", "company");
    if (KeyCount(f, "whisper") > 0 && (f.followUp || Says(f, cWhenWasThatPhrases))) {
      return Reply(f, "otherVoice", "company");
    }
  }
  // Picks the next part from what has been told. An earlier radio that is not closed leads to
  // "wallQuiet" or the signal, and a closed one leads to the stairs if they are unused.
  if ((lonelyQ || Says(f, cWantToTalkPhrases)) && !Says(f, cNotTalkWords)) {
    if (radioEarlier && radioTold && !radioClosed && KeyCount(f, "wallQuiet") == 0) {
      return Reply(f, "wallQuiet", "company");
    }
    if (radioEarlier && !radioTold && !radioClosed && KeyCount(f, "signal") == 0 &&
        KeyCount(f, "change") == 0) {
      return Signal(f);
    }
    if (!GetFact("radio.answer").empty() && radioClosed && KeyCount(f, "stairs") == 0) {
      return Stairs(f);
    }
    // The radio story begins only if none of these six parts has been used. One earlier "whisper",
    // for example, makes fresh false and he offers "sit" instead.
    bool fresh = true;
    for (const char* key : {"stairs", "wallQuiet", "signal", "whisper", "otherVoice", "change"}) {
      fresh = fresh && KeyCount(f, key) == 0;
    }
    if (fresh) {
      t.subTopic = "radio";
      return Reply(f, lonelyQ ? "lonely" : "company", "company");
    }
    return Reply(f, "sit", "company");
  }
  return PassOn();
}
