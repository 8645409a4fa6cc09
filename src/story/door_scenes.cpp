// Scenes at the door: things the player offers through the door that the visitor did not ask for,
// and the replies while he waits in such a scene, on the landing, or at his question whether the
// player knocked back. Each scene stage may decline, and the clause then goes on to the topics.
#include "story/reply_phrases.h"
#include "story/story.h"
#include "story/story_internal.h"

namespace {

bool Any(const PaddedInput& padded, PhraseList phrases) {
  return ContainsAnyPhrase(padded, phrases);
}

bool ChooseLandingReply(const PaddedInput& padded) {
  if (!Any(padded, cLandingNegation) && Any(padded, cLandingAccount)) {
    RunTalkNode("landing.account");
    return true;
  }
  if (Any(padded, cLandingNoCall)) {
    RunTalkNode("close.night");
    return true;
  }
  return false;
}

bool ChooseOfferSceneReply(const TopicState& topics, const PaddedInput& padded,
                           std::string_view waitingName) {
  if (GetFactInt("admitted", 0) != 0 || topics.phoneMode == 1 || topics.phoneMode == 2) return false;
  if (Any(padded, cOfferUnless)) return false;
  const std::string kind = GetFact("offer.kind");
  const bool keep = Any(padded, cOfferKeep);
  const bool refuse = Any(padded, cOfferRefuse);
  const bool yes = Any(padded, cOfferYes);

  // "i don t want it back" holds a refusal word, but it gives the item away.
  if (keep && (!refuse || padded.raw == " i don t want it back ") &&
      IsOneOf(kind, cOfferPocketKinds)) {
    RunTalkNode("offer.pocket");
    return true;
  }
  if (refuse) {
    if (waitingName != "offer.action") return false;
    RunTalkNode("offer.mistake");
    return true;
  }
  if (!IsOneOf(waitingName, cOfferActionWaits)) return false;
  struct KindAction {
    std::string_view kind;
    PhraseList words;
    std::string_view node;
  };
  const KindAction actions[] = {
      {"remote", cOfferRemote, "offer.black"},
      {"photo", cOfferPhoto, "offer.reverse"},
      {"spoon", cOfferSpoon, "offer.reflection"},
      {"fire", cOfferFire, "offer.matches"},
      {"phone", cOfferPhone, "voice.dial"},
  };
  for (const KindAction& a : actions) {
    if (kind != a.kind) continue;
    // A call already under way or ended is not dialled again from the offer scene.
    if (a.kind == "phone" && topics.phoneMode != 0) return false;
    if (!yes && !Any(padded, a.words)) return false;
    RunTalkNode(a.node);
    return true;
  }
  return false;
}

bool ChooseDoorOfferReply(const PaddedInput& padded) {
  if (GetFactInt("admitted", 0) != 0 || Any(padded, cDoorOfferUnless)) return false;
  const bool replied = GetFactInt("door.replied", 0) == 1;
  if (Any(padded, cDoorOfferDeny)) {
    RunTalkNode(replied ? "door.deny" : "door.confirm");
    return true;
  }
  if (Any(padded, cDoorOfferAdmit)) {
    RunTalkNode(replied ? "door.confirm" : "door.deny");
    return true;
  }
  struct Row {
    PhraseList words;
    std::string_view node;
  };
  const Row rows[] = {{cDoorOfferDecline, "door.decline"},
                      {cDoorOfferExplain, "door.explain"},
                      {cDoorOfferRepeat, "door.repeat"}};
  for (const Row& r : rows) {
    if (Any(padded, r.words)) {
      RunTalkNode(r.node);
      return true;
    }
  }
  return false;
}

}  // namespace

std::string_view OfferKindOf(std::string_view meshName) {
  for (const OfferKindRow& row : cOfferKinds) {
    if (StartsWith(meshName, row.prefix)) return row.kind;
  }
  return "other";
}

void HandleDoorOffer(std::string_view item, std::string_view label, std::string_view request) {
  ConversationState& c = ConversationStateInternal();
  if (c.active || !c.conversation || c.want.empty() || item == c.want) return;
  const std::string night = GetFact("night");
  const bool again = GetFact("offer.mesh") == item && night == GetFact("offer.night");
  const std::string_view kind = OfferKindOf(item);
  SetFact("offer.mesh", std::string(item));
  SetFact("offer.night", night);
  SetFact("offer.label", std::string(label));
  SetFact("offer.request", std::string(request));
  AddFact("offer.count", 1);
  SetFact("offer.kind", std::string(kind));
  if (kind == "photo") SetFact("offer.print", item == "photo_frame_mp_2" ? "18A" : "17A");
  std::string entry;
  if (kind == "blue" && again) {
    entry = "offer.blueAgain";
  } else if (again) {
    entry = "offer.again";
  } else {
    entry = "offer." + std::string(kind);
  }
  BeginVisit(c.conversation, entry);
}

bool ChooseSceneReply(TopicState& topics, std::string_view clause, const MatchResult& match,
                      bool caught) {
  (void)caught;
  const PaddedInput padded = BuildPaddedInput(clause, match);
  const std::string_view waitingName = NodeName(GetConversationState().waitingNode);
  if (StartsWith(waitingName, "landing.")) return ChooseLandingReply(padded);
  if (StartsWith(waitingName, "offer.")) return ChooseOfferSceneReply(topics, padded, waitingName);
  if (waitingName == "door.offer") return ChooseDoorOfferReply(padded);
  return false;
}
