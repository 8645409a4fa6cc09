// Topic family of the hall telephone and the counting game: he offers to ring the player's phone,
// the player picks up, refuses or hangs up; and the player tells him how many times to knock,
// he knocks, and the player says how many knocks were heard (his, and the one from inside).
#include "story/topic_reply.h"

namespace {

// The number of knocks asked for (0 to 3), or −1.
int32_t KnocksAsked(const TopicFrame& f) {
  if (Says(f, cNoKnockPhrases)) return 0;
  if (Says(f, cCountedThriceWords)) return 3;
  if (Says(f, cCountedTwiceWords)) return 2;
  if (Says(f, cOnceWords)) return 1;
  return -1;
}

// The number of knocks the player says were heard (0 to 4), or −1.
int32_t KnocksHeard(const TopicFrame& f) {
  if (Says(f, cFourWords)) return 4;
  if (Says(f, cCountedThriceWords)) return 3;
  if (Says(f, cCountedTwiceWords)) return 2;
  if (Says(f, cOnceWords)) return 1;
  if (Says(f, cZeroWords)) return 0;
  return -1;
}

FamilyResult CallBack(TopicFrame& f, bool ringMyPhone, bool hangUp) {
  const TopicState& t = f.topics;
  if (!hangUp && !f.negated && (ringMyPhone || (t.phoneMode == 3 && Says(f, cRingAgainPhrases)))) {
    if (PhoneInCall(t)) return Reply(f, "alreadyCalling", "telephone");
    return Reply(f, t.phoneMode == 3 ? "redial" : "dial", "telephone");
  }
  return PassOn();
}

FamilyResult LiveCall(TopicFrame& f, bool ringMyPhone, bool hangUp) {
  TopicState& t = f.topics;
  const bool onPhone = t.topic == "telephone";
  if (Says(f, cDontAnswerPhrases)) return Reply(f, "hangup", "telephone");
  if (onPhone && ClauseIsOneOf(f, cCallNoClauses)) return Reply(f, "hangup", "telephone");
  if (hangUp && !Says(f, cNotHangUpWords)) return Reply(f, "hangup", "telephone");
  if ((onPhone && ClauseIsOneOf(f, cCallYesClauses)) || Says(f, cListenPhrases) ||
      (f.followUp && onPhone && !f.asksWhy)) {
    if (t.phoneMode == 2) return Reply(f, "receiver", "telephone");
    t.visitorCue = 4;
    return Reply(f, "pickup", "telephone");
  }
  if (Says(f, cHowPossiblePhrases) || (f.asksWhy && onPhone)) {
    return Reply(f, "numberSource", "telephone");
  }
  return CallBack(f, ringMyPhone, hangUp);
}

FamilyResult CountedKnocks(TopicFrame& f, bool ringMyPhone, bool hangUp) {
  TopicState& t = f.topics;
  // The counting game begins only once he has spoken through the receiver.
  if (ringMyPhone || f.aboutHer || !KeyUsed(f, "receiver") || Says(f, cCountExitPhrases)) {
    return CallBack(f, ringMyPhone, hangUp);
  }
  const bool early = f.turn <= 3;
  const std::string& topic = t.topic;
  const bool stopKnock = hangUp || Says(f, cStopKnockPhrases) || ClauseIs(f, cNoClause);
  if (early && (topic == "count" || topic == "answering") && stopKnock) {
    return Reply(f, "keepStill", "quiet");
  }
  const int32_t asked = KnocksAsked(f);
  if (early && (topic == "count" || (topic == "telephone" && Says(f, cKnockTapWords))) &&
      asked >= 0 && !f.negated) {
    const std::string key = "counter" + std::to_string(asked);
    if (KeyUsed(f, key)) return Reply(f, "enough", "quiet");
    // He knocks N times and something inside knocks once more.
    t.doorEchoCount = asked + 1;
    SetFactInt("door.echo", t.doorEchoCount);
    t.visitorCue = -1;
    return Reply(f, key, "answering");
  }
  if (early && topic == "count" && (Says(f, cBigCountPhrases) || f.asksWhy)) {
    return Reply(f, "smallCount", "count");
  }
  if (early && topic == "answering") {
    const int32_t heard = Says(f, cMoreKnockPhrases) ? -1 : KnocksHeard(f);
    if (heard >= 0) {
      t.visitorCue = 5;
      if (heard == t.doorEchoCount) return Reply(f, "bedroomReply", "quiet");
      if (t.doorEchoCount == heard + 1) return Reply(f, "onlyDoor", "quiet");
      return Reply(f, "wrongCount", "quiet");
    }
    if (f.followUp || Says(f, cHeardMorePhrases)) {
      if (Says(f, cCountAgainPhrases)) return Reply(f, "countAgain", "count");
      t.visitorCue = 5;
      return Reply(f, "bedroomReply", "quiet");
    }
  }
  if (early && topic == "telephone" && !stopKnock) {
    if (!f.negated && Says(f, cFakePhrases)) return Reply(f, "challenge", "count");
    if (Says(f, cBelievePhrases)) return Reply(f, "hallWitness", "count");
    if (f.followUp || Says(f, cVoicePhrases)) return Reply(f, "copycat", "count");
  }
  return CallBack(f, ringMyPhone, hangUp);
}

}  // namespace

FamilyResult TelephoneFamily(TopicFrame& f) {
  if (Says(f, cTelephoneExitPhrases) || HasIntentNamed(f, "threat")) return PassOn();
  const bool ringMyPhone = Says(f, cRingMyPhonePhrases);
  const bool hangUp = Says(f, cHangUpPhrases) || ClauseIs(f, cStopClause);
  if (PhoneInCall(f.topics)) return LiveCall(f, ringMyPhone, hangUp);
  return CountedKnocks(f, ringMyPhone, hangUp);
}
