// Topic families of his questions to the player (were you at the window, do you keep her habit),
// going back to the topic before, and his memories of Ruth: how they met, whether he misses her,
// and after he has admitted, how long, forgiveness, and why.
#include "story/topic_reply.h"

FamilyResult WindowFamily(TopicFrame& f) {
  if (f.spaceCount > 6 || f.pending != "window" || Says(f, cWindowExitPhrases)) return PassOn();
  if (Says(f, cWindowWhyPhrases)) return Reply(f, "windowWhy", "witness");
  if (Says(f, cWindowMaybePhrases)) return Reply(f, "windowMaybe", "witness");
  // "No" before "yes": "I was asleep" says "I was" but means no.
  if (Says(f, cWindowNoPhrases)) return Reply(f, "windowNo", "witness");
  if (Says(f, cWindowYesPhrases)) return Reply(f, "windowYes", "witness");
  return PassOn();
}

FamilyResult HabitFamily(TopicFrame& f) {
  if (f.spaceCount > 6 || f.pending != "habit" || f.match.question || Says(f, cHabitExitPhrases)) {
    return PassOn();
  }
  if (Says(f, cHabitYesPhrases)) return Reply(f, f.pending + "Yes", "");
  if (Says(f, cHabitNoPhrases)) return Reply(f, f.pending + "No", "");
  return PassOn();
}

FamilyResult BackToThatFamily(TopicFrame& f) {
  TopicState& t = f.topics;
  if (Says(f, cBackToThatPhrases) && !t.previousTopic.empty()) {
    SetTopic(t, std::string(t.previousTopic));
    if (!f.admitted) {
      if (t.topic == "lock") return Rewrite(f, "When did Ruth leave?");
      if (t.topic == "spare") return Rewrite(f, "Her keys?");
      if (t.topic == "hole") return Rewrite(f, "Her coat?");
    }
    // No question came of the swap: back on her memory, he goes on about the kitchen.
    if (t.topic == "memory") return Reply(f, "kitchen", "");
  }
  if (!f.aboutHer) return PassOn();
  if (Says(f, cMissHerPhrases) && !f.negated && !f.aboutSelf) {
    if (KeyCount(f, "miss") > 0) return Reply(f, f.admitted ? "regret" : "kitchen", "memory");
    t.subTopic = "habit";
    return Reply(f, "miss", "memory");
  }
  if (Says(f, cWhatWasSheLikePhrases)) return Reply(f, "kitchen", "memory");
  return PassOn();
}

FamilyResult MemoryFamily(TopicFrame& f) {
  const std::string& topic = f.topics.topic;
  const bool early = f.turn <= 3;
  const bool shortClause = f.spaceCount <= 6;
  if (early && topic == "memory" && Says(f, cTellMorePhrases)) return Reply(f, "kitchen", "memory");
  if (Says(f, cHowMetPhrases)) return Reply(f, "met", "memory");
  if (early && shortClause && f.asksWhy && topic == "memory") return Reply(f, "regret", "memory");
  if (!f.admitted) return PassOn();
  if (early && shortClause && !f.negated && topic == "call" && Says(f, cTellThemPhrases)) {
    return Rewrite(f, "What will you tell them?");
  }
  if (Says(f, cHowLongWords) && Says(f, cInThereWords)) return Reply(f, "duration", "bank");
  if (Says(f, cForgivePhrases) && !f.negated) return Reply(f, "forgive", "bank");
  if (early && topic == "bank" && ClauseIsOneOf(f, cButWhyClauses)) {
    return Rewrite(f, "Why did you do it?");
  }
  return Decline(f);
}
