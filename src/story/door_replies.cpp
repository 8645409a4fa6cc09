// Replies at the front door that come before anything else: the visitor behind the door chain,
// the talk on the night after he came in, and provocations (inviting him in, daring, threatening,
// cruelty about his wife, answering his knock signal) that he asks back about before acting. A
// provocation is never acted on at once: he asks back, and only the next clause confirms it, lets
// it go or leaves it pending once more, so one careless word does not bring him through the door.
#include "story/reply_phrases.h"
#include "story/story.h"
#include "story/story_internal.h"

namespace {

// What one clause says, for the rules that test it.
struct Clause {
  const PaddedInput& padded;
  bool Has(PhraseList phrases) const { return ContainsAnyPhrase(padded, phrases); }
  bool Is(const WholeClauseList& list) const { return EqualsAnyPhrase(padded, list.phrases); }
};

bool Admitted() { return GetFactInt("admitted", 0) != 0; }

// ---- The chain ----------------------------------------------------------------------------------

bool ChooseChainReply(const Clause& c) {
  if (c.Has(cChainLeave)) {
    RunTalkNode("breach.leave");
    return true;
  }
  if (c.Has(cChainName)) {
    RunTalkNode(Admitted() ? "breach.known" : "chain.name");
    return true;
  }
  if (c.Has(cChainHand)) {
    RunTalkNode("voice.chainHand");
    return true;
  }
  return false;
}

// ---- The night after he came in ---------------------------------------------------------------

// The subject of the break-in talk the clause turns to, or "" when the rules decline.
std::string_view BreachTopicFor(const Clause& c, std::string_view topic) {
  const bool why = c.Has(cBreachWhy);
  const bool ruth = c.Has(cBreachRuth);
  const bool chase = c.Has(cBreachChase);
  const bool brokeIn = c.Has(cBreachBrokeIn);
  const bool lock = c.Has(cBreachLock);
  const bool creature = c.Has(cBreachCreature);
  const bool hiding = c.Has(cBreachHiding);
  const bool police = c.Has(cBreachPolice);
  const bool leave = c.Has(cBreachLeave);
  const bool negation = c.Has(cBreachNegation);
  const bool admitted = Admitted();

  if (leave && !police) return "leave";
  if (ruth && admitted && !police) return "known";
  if (police && admitted && !negation) return "admitted";
  if (police && !negation) return "report";
  if (topic == "chain" && !c.Has(cBreachTenantNotHer) && c.Has(cBreachTenant)) return "tenant";
  if (ruth && (chase || brokeIn || creature || c.Has(cBreachRuthToo))) return "ruth";
  if (c.Has(cBreachSorry)) return "sorry";
  if (!why && !chase && !brokeIn && !creature && lock) return "chain";
  if (IsOneOf(topic, cBreachAskedTopics) && c.Has(cBreachWhoName)) return "ruth";
  if (!lock && c.Has(cBreachBefore)) return "ruth";
  if (hiding || (topic == "search" && why)) return "search";
  if (c.Has(cBreachSafe)) return "safe";
  if (creature && !ruth) return "body";
  if (c.Has(cBreachHowIn)) return "chain";
  if (chase) return "attack";
  if (why && topic == "fault") return "attack";
  if (!why && lock) return "chain";
  if (brokeIn || lock) return "fault";
  // Anything else is left to the other stages, unless the player is pressing him to go on.
  if (!why && !c.Has(cBreachGoOn)) return "";
  if (IsOneOf(topic, cBreachPressedTopics)) return "ruth";
  if (topic == "chain" && c.Has(cBreachChainTenant)) return "tenant";
  return topic == "chain" ? "fault" : "attack";
}

bool ChooseBreachReply(const Clause& c, const TopicState& topics) {
  // Daring him to do it again, without asking about it, is a fresh provocation.
  if (c.Has(cBreachDareAgain) && !c.Has(cBreachHedge)) return false;
  const std::string_view word = BreachTopicFor(c, topics.topic);
  if (word.empty()) return false;
  RunBreachTopic(word);
  return true;
}

// ---- Provocations -----------------------------------------------------------------------------

// Whether a clause may provoke him here at all. While he waits at one of his own replies, during
// a call, in the crisis check or an ending, or at a scene with its own answers, nothing the player
// says is taken as a provocation.
bool ProvocationGateOpen(const ConversationState& s, const MatchResult& match, bool crisis) {
  if (!s.waitingNode || match.silence || match.mash || crisis) return false;
  if (!s.enteredAtStart || !s.conversation) return false;
  if (!GetFact("ending").empty()) return false;
  if (s.topicState.phoneMode == 1 || s.topicState.phoneMode == 2) return false;
  const std::string_view waiting = NodeName(s.waitingNode);
  if (IsOneOf(waiting, cProvokeOpenWaits)) return true;
  const std::string& name = s.conversation->name;
  if (name == "crisis_check" || StartsWith(name, "ending_")) return false;
  return !StartsWithAny(waiting, cProvokeClosedWaits);
}

// An invitation in any of its forms: asking him in, giving leave, or undoing the lock.
bool Invites(const Clause& c) {
  return c.Has(cProvokeInvitation) || (c.Has(cPermissionLead) && c.Has(cPermissionWhere)) ||
         (c.Has(cUnlockLead) && c.Has(cUnlockAct));
}

// 0 none, 1 invitation, 2 dare (taunts and threats too), 3 cruelty about his wife.
int32_t ProvocationKind(const Clause& c, std::string_view waiting) {
  int32_t kind = 0;
  const bool taunt = c.Has(cTauntWho) && c.Has(cTauntFear) && c.Has(cTauntAct);
  const bool violence = c.Has(cViolenceLead) && c.Has(cViolenceAct);
  if (c.Has(cProvokeCruelty) && !c.Has(cProvokeBetter)) {
    kind = 3;
  } else if (c.Has(cProvokeDare) || taunt || violence) {
    kind = 2;
  } else if (Invites(c)) {
    kind = 1;
  }
  if (GetFactInt("survived", 0) != 0 && c.padded.raw == " do it again " &&
      waiting == "breach.wait") {
    kind = 2;
  }
  if (c.Has(cProvokeNotMeant)) kind = 0;
  return kind;
}

void Run(std::string_view node) { RunTalkNode(node); }

// He steps back and lets it go.
void Spare(TopicState& topics, std::string_view node) {
  topics.visitorCue = 5;
  topics.keptDistance = true;
  Run(node);
}

enum class Signal { Fired, Declined, Continue };

// The answer to his knock signal while the ring echo is known. Fired when a node ran; Continue
// when the clause goes on to the ask-backs and confirmations.
Signal ChooseTapReply(ConversationState& s, TopicState& topics, const Clause& c, bool question,
                      bool retreat, int32_t kind, bool affirm) {
  const bool once = c.Is(cTapOnce);
  const bool twice = c.Is(cTapTwice);
  const bool off = retreat || c.Is(cHoldOff);
  if ((once || twice) && !question) {
    topics.subTopic.clear();
    topics.visitorCue = 7;
    if (twice) {
      s.provocation = 0;
      Run("voice.tapMirror");
      return Signal::Fired;
    }
    if (s.provocation == 0) {
      s.provocation = 4;
      Run("voice.tapSignal");
      return Signal::Fired;
    }
  }
  if (s.provocation == 4) {
    if (!question && !off && (kind != 0 || affirm || once || c.Is(cOnceMore))) {
      s.provocation = 0;
      SetFactInt("breach.kind", 4);
      Run("voice.tapEntry");
      return Signal::Fired;
    }
    if (off && !c.Has(cSignalStopUnless)) {
      s.provocation = 0;
      Spare(topics, "voice.signalStop");
      return Signal::Fired;
    }
    if (!once && !question && !twice && !c.Has(cSignalUnsure)) {
      s.provocation = 0;
      return Signal::Continue;
    }
    if (!c.Has(cSignalExplainUnless)) {
      Run("voice.signalExplain");
      return Signal::Fired;
    }
    s.provocation = 0;
    return Signal::Continue;
  }
  if ((once || twice || c.Has(cSignalAsk)) && question) {
    Run("voice.signalMeaning");
    return Signal::Fired;
  }
  return Signal::Declined;
}

bool ChooseProvocationReply(ConversationState& s, TopicState& topics, const Clause& c,
                            std::string_view clause) {
  const bool retreat = c.Has(cProvokeRetreat);
  const bool question = c.Has(cProvokeQuestion) || clause.find('?') != std::string_view::npos;

  if (c.Has(cProvokeHer) && !question && c.Has(cProvokeDeserved)) {
    s.provocation = 0;
    if (Admitted()) {
      Run("voice.deservedTruth");
    } else if (GetFactInt("saw.kindness", 0) != 0) {
      Run("voice.deservedAgain");
    } else {
      Run("voice.deserved");
    }
    return true;
  }

  const std::string_view waiting = NodeName(s.waitingNode);
  const int32_t kind = ProvocationKind(c, waiting);
  const bool affirm = c.Is(cAffirm);
  const bool tapContext =
      GetFactInt("case.ringEcho", 0) != 0 && !Admitted() &&
      (s.provocation == 4 ||
       (topics.turnCount <= 3 && IsOneOf(topics.topic, cSignalTopics)));
  if (tapContext && (s.provocation == 0 || s.provocation == 4)) {
    if (ChooseTapReply(s, topics, c, question, retreat, kind, affirm) == Signal::Fired) return true;
  }

  if (s.provocation == 0 && question && kind != 0 && !retreat) {
    Run(kind == 1 ? "voice.threshold" : "voice.threatQuestion");
    return true;
  }
  if (s.provocation == 0 && retreat && Invites(c) && !c.Has(cBoundaryUnless)) {
    Run("voice.boundary");
    return true;
  }

  if (s.provocation != 0) {
    const int32_t pending = s.provocation;
    s.provocation = 0;
    if ((affirm || kind != 0) && !retreat && !question && !c.Has(cConfirmBackOut)) {
      SetFactInt("breach.kind", pending);
      Run(pending == 3 ? "voice.rage" : pending == 2 ? "voice.dare" : "voice.entry");
      return true;
    }
    if ((retreat || c.Has(cSparedWords)) && !c.Has(cSparedUnless)) {
      Spare(topics, "voice.spared");
      return true;
    }
    // Asking what he means, or half-meaning it: he asks once more and keeps it pending.
    if ((question && (kind != 0 || c.Has(cLastChanceAsk))) || c.Has(cLastChanceUnsure)) {
      s.provocation = pending;
      Run("voice.lastChance");
      return true;
    }
    // Anything else changes the subject, and the provocation is forgotten.
    return false;
  }

  if (question || retreat || kind == 0) return false;
  s.provocation = kind;
  topics.visitorCue = 7;
  topics.leaningIn = false;
  topics.subTopic.clear();
  if (GetFactInt("survived", 0) > 0) {
    Run("voice.returnWarning");
  } else {
    Run(kind == 3 ? "voice.cruel" : kind == 2 ? "voice.bait" : "voice.invite");
  }
  return true;
}

}  // namespace

bool ChooseDoorReply(TopicState& topics, std::string_view clause, const MatchResult& match,
                     bool crisis) {
  ConversationState& s = ConversationStateInternal();
  const PaddedInput padded = BuildPaddedInput(clause, match);
  const Clause c{padded};
  const std::string_view waiting = NodeName(s.waitingNode);
  if (s.provocation == 0 && !crisis) {
    if (waiting == "chain.wait" && ChooseChainReply(c)) return true;
    if (waiting == "breach.wait" && ChooseBreachReply(c, topics)) return true;
  }
  if (!ProvocationGateOpen(s, match, crisis)) return false;
  return ChooseProvocationReply(s, topics, c, clause);
}
