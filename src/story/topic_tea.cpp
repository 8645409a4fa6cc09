// Topic families of the tea: the chipped blue mug once the player has looked at it, his cups and
// how many sugars he takes, whether anyone is with him on the landing, his day, the invitation to
// sit a minute, and the keepsakes he kept of the player's gifts.
#include "story/topic_reply.h"

#include <algorithm>

FamilyResult ChinaInspectedFamily(TopicFrame& f) {
  TopicState& t = f.topics;
  if (!PhoneInCall(t) && GetFactInt("tea.inspected", 0) != 0 && !Says(f, cInspectExitPhrases) &&
      (Says(f, cMugPhrases) ||
       (f.turn < 4 && t.topic == "china" && (f.followUp || Says(f, cMugMarkPhrases))))) {
    return Reply(f, f.admitted ? "chinaAfter" : "china", "china");
  }
  // Once he has admitted, the small talk is over; on the telephone or pressed to the door he
  // talks of nothing but what he kept.
  if (f.busy) return GoTo(f.admitted ? TopicFamily::Prints : TopicFamily::KeptItems);
  if (t.leaningIn) return GoTo(TopicFamily::KeptItems);
  return PassOn();
}

namespace {

constexpr const char* cCupKeys[] = {"plainCup", "oneCup", "twoCup", "threeCup"};

// The number of spoons a clause asks for (0 to 3), or −1 when it names none.
int32_t SpoonsNamed(const TopicFrame& f) {
  if (Says(f, cNoSugarWords)) return 0;
  if (Says(f, cThreeWords)) return 3;
  if (Says(f, cTwoWords)) return 2;
  if (Says(f, cOneWords)) return 1;
  return -1;
}

// The landing, his day and the seat: small talk of a sugar night before he asks for anything.
FamilyResult DoorstepTalk(TopicFrame& f) {
  TopicState& t = f.topics;
  if (Says(f, cAlonePhrases)) {
    if (!KeyUsed(f, "landingCheck")) t.subTopic = "landing";
    t.visitorCue = 3;
    return Reply(f, "landingCheck", "doorfront");
  }
  if (f.turn < 4 && t.topic == "doorfront" && (f.followUp || Says(f, cLandingQuestions))) {
    t.visitorCue = 4;
    return Reply(f, "landingAnswer", "doorfront");
  }
  if (Says(f, cDayPhrases)) return Reply(f, "errand", "day");
  if (f.turn < 4 && t.topic == "day" && (f.followUp || Says(f, cErrandQuestions))) {
    return Reply(f, "errandWhy", "day");
  }
  if (Says(f, cTalkOfferPhrases)) {
    t.subTopic = "sit";
    return Reply(f, "stayMinute", "seat");
  }
  if (f.spaceCount <= 6 && f.pending == "sit") {
    if ((f.negated && !Says(f, cDontMindPhrases)) || Says(f, cStandPhrases)) {
      return Reply(f, "standUp", "seat");
    }
    if (Says(f, cSitYesPhrases)) {
      t.visitorCue = 5;
      t.keptDistance = true;
      return Reply(f, "sitDown", "seat");
    }
  }
  if (f.turn < 4 && t.topic == "seat" && (f.followUp || Says(f, cSeatQuestions))) {
    return Reply(f, "seatStory", "seat");
  }
  return PassOn();
}

}  // namespace

FamilyResult CupsFamily(TopicFrame& f) {
  TopicState& t = f.topics;
  const std::string& p = f.pending;
  // A question of another family is still open: only tea talk may leave it.
  if (!p.empty() && p != "spoons" && p != "sit" && !Says(f, cTeaTalkWords)) return PassOn();
  if (Says(f, cCupExitPhrases)) return PassOn();
  const bool noWantSugarNight = GetFact("tonight") == "sugar" && GetFact("want").empty();
  const bool tea = Says(f, cTeaWords);
  const bool cupTopic = f.turn <= 3 && (t.topic == "brew" || t.topic == "cup" || t.topic == "saucer");

  if (GetFactInt("tea.told", 0) != 0 &&
      (Says(f, cRememberTeaPhrases) || (f.turn < 4 && t.topic == "saucer" && Says(f, cAgainPhrases)))) {
    // The count comes from the save; only 0 to 3 spoons were ever asked for.
    t.spoonClinks = std::clamp(GetFactInt("tea.count", 0), 0, 3);
    return Reply(f, "rememberCup", "saucer");
  }
  if (p == "spoons" && !f.match.question && !f.aboutHer && !Says(f, cOffTopicWords)) {
    const int32_t n = SpoonsNamed(f);
    // "Four or none" is too many: the greedy count wins over the modest one.
    if (Says(f, cTooManyWords)) {
      t.subTopic = "spoons";
      return Reply(f, "tooSweet", "cup");
    }
    if (n >= 0) {
      t.spoonClinks = n;
      return Reply(f, cCupKeys[n], "saucer");
    }
    if (ClauseIsOneOf(f, cSugarYesClauses)) {
      t.subTopic = "spoons";
      return Reply(f, "whichCup", "cup");
    }
  }
  if (cupTopic && t.topic == "saucer" && !f.aboutHer &&
      (ClauseIsOneOf(f, cAskWhichClauses) || Says(f, cKitchenSoundPhrases))) {
    t.visitorCue = 4;
    return Reply(f, "kitchenCup", "saucer");
  }

  if (cupTopic || tea || noWantSugarNight) {
    if ((cupTopic || tea) && !Says(f, cWithYouPhrases) && Says(f, cOtherCupPhrases)) {
      return Reply(f, "otherCup", "cup");
    }
    if (!f.aboutHer) {
      if ((tea && Says(f, cHowSweetPhrases)) || (cupTopic && Says(f, cCupQuestionPhrases))) {
        t.subTopic = "spoons";
        return Reply(f, "howSweet", "cup");
      }
      if ((tea && Says(f, cWhatForPhrases)) || Says(f, cMakingPhrases) ||
          (t.topic == "sugar" && ClauseIsOneOf(f, cWhatForClauses))) {
        return Reply(f, "making", "brew");
      }
    }
    if (f.turn < 4 && t.topic == "brew" && f.followUp) {
      t.subTopic = "spoons";
      return Reply(f, "howSweet", "cup");
    }
  }
  if (!noWantSugarNight || f.aboutHer || tea || GetFactInt("refused.n1", 0) != 0) return PassOn();
  return DoorstepTalk(f);
}

FamilyResult KeptItemsFamily(TopicFrame& f) {
  if (GetFactInt("kept.day", 0) == 0 || Says(f, cKeptExitPhrases)) return PassOn();
  std::string item = Says(f, cSpoonWords)   ? "spoon"
                     : Says(f, cMatchWords) ? "fire"
                     : Says(f, cRemoteWords) ? "remote"
                                            : "";
  bool fires = false;
  if (Says(f, cGiftQuestions) && item.empty()) {
    item = GetFact("kept.kind");
    fires = true;
  } else if (!item.empty() && GetFactInt("kept." + item, 0) != 0) {
    fires = true;
  }
  if (!fires) return PassOn();
  f.topics.visitorCue = 3;
  return Reply(f, item == "spoon" ? "keptSpoon" : item == "fire" ? "keptMatches" : "keptRemote",
               "keepsake");
}
