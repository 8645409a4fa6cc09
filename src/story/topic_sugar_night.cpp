// Topic family of the sugar night: he stands at the door with a red stain on his sleeve and a
// sore hand, out of breath, saying someone follows him. The player can ask about the stain and
// whose it is, calm him, offer him a bed, and ask who is after him.
#include "story/topic_reply.h"

FamilyResult SugarNightFamily(TopicFrame& f) {
  TopicState& t = f.topics;
  if (f.admitted || PhoneInCall(t) || t.leaningIn || GetFact("tonight") != "sugar" ||
      Says(f, cSugarExitPhrases)) {
    return PassOn();
  }
  const bool you = Says(f, cAboutYouWords);
  const bool her = Says(f, cHerTheyWords);
  const bool blood = Says(f, cBloodWords);
  const bool hand = Says(f, cHandWords);
  const bool whose = Says(f, cWhoseWords);
  const bool stainTopic = f.turn <= 3 && (t.topic == "stain" || t.topic == "glass");

  if (stainTopic && (whose || ClauseIs(f, cRuthClause) || ClauseIs(f, cYourWifeClause))) {
    return Reply(f, "whoseStain", "stain");
  }
  if (her && blood && !Says(f, cHurtHerQuestions)) return Reply(f, "whoseStain", "stain");
  // Any other question about her is for the later families.
  if (her) return PassOn();
  if (stainTopic && Says(f, cShowHandPhrases)) {
    t.visitorCue = 4;
    return Reply(f, "fist", "stain");
  }
  if (stainTopic && Says(f, cPocketPhrases)) return Reply(f, "pocketRing", "band");
  if (stainTopic && (f.followUp || Says(f, cGlassPhrases))) {
    return Reply(f, t.topic == "glass" ? "glassLie" : "glassStory", "glass");
  }
  if (blood && !Says(f, cOwnBloodPhrases)) return Reply(f, whose ? "whoseStain" : "redSleeve", "stain");
  if (you && (Says(f, cHurtYouPhrases) || (hand && Says(f, cHandTroublePhrases))) &&
      !Says(f, cHurtOthersPhrases)) {
    return Reply(f, "soreHand", "stain");
  }
  if (Says(f, cCalmPhrases) && !f.negated) return Reply(f, "steady", "pulse");
  if (Says(f, cEyesPhrases) && !f.negated) {
    t.visitorCue = 3;
    return Reply(f, "eyesHere", "pulse");
  }
  if (Says(f, cStayPhrases)) return Reply(f, "landingSleep", "pursuit");
  if (you && Says(f, cSafePhrases)) return Reply(f, "landingSafety", "pursuit");
  if (you && Says(f, cWhoChasesPhrases)) {
    return Reply(f, KeyUsed(f, "tail") ? "tailTurn" : "tail", "pursuit");
  }
  if (you && Says(f, cFollowWords) && !Says(f, cPlayerFollowsPhrases)) {
    return Reply(f, "tail", "pursuit");
  }
  if (f.turn <= 3 && t.topic == "pursuit" && (f.followUp || Says(f, cPursuitQuestions))) {
    return Reply(f, "tailTurn", "pursuit");
  }
  if (f.turn <= 3 && t.topic == "pulse" && (f.followUp || Says(f, cPulseQuestions))) {
    return Reply(f, "pulseReason", "pursuit");
  }
  if (you && Says(f, cNervousWords) && !Says(f, cScaredOfYouPhrases)) {
    return Reply(f, "pulse", "pulse");
  }
  return PassOn();
}
