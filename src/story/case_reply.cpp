// The case stage: the player confronts him with the evidence of the case (the tape, the
// platform, the luggage counter, the ticket code), asks about the traces found in the flat and
// the clues of the clue table, and, once he has admitted, talks about the police, calling,
// staying and why. Each first mention of a case step is saved at once.
#include "story/reply_phrases.h"
#include "story/story.h"
#include "world/clues.h"

namespace {

bool Has(std::string_view text, std::string_view literal) {
  return text.find(literal) != std::string_view::npos;
}
bool HasAny(std::string_view text, PhraseList literals) { return ContainsAnyOf(text, literals); }
bool Is(std::string_view text, PhraseList literals) {
  for (std::string_view l : literals) {
    if (text == l) return true;
  }
  return false;
}
bool Fact(const char* key) { return GetFactInt(key, 0) != 0; }

// Sets a case step and saves at once, so the progress survives a quit before the visit ends.
void SetCaseStep(const char* key) {
  SetFactInt(key, 1);
  WriteSaveFile();
}

// The first time, records the question and returns `first`; afterwards `again`.
std::string AskedOnce(const char* fact, const char* first, const char* again) {
  if (Fact(fact)) return again;
  SetFactInt(fact, 1);
  return first;
}

// A slip: he gives away more than he meant to.
void Slip() {
  AddFact("traces", 1);
  AddFact("mask", -20);
  AddFact("slips", 1);
}

// Whether a word of `negations` is followed, right after its trailing space, by one of the
// call words. Every occurrence counts: "I don't know, don't call the police" is a plea not to
// call even though its first "don't" is not followed by one.
bool NegatedCall(std::string_view text) {
  for (std::string_view neg : cTruthCallNegations) {
    for (size_t at = text.find(neg); at != std::string_view::npos; at = text.find(neg, at + 1)) {
      const std::string_view rest = text.substr(at + neg.size());
      for (std::string_view follower : cTruthCallFollowers) {
        if (rest.compare(0, follower.size(), follower) == 0) return true;
      }
    }
  }
  return false;
}

// Steps 26: what a line about the police means, or "" to go on with the later steps.
std::string CallRules(std::string_view t, bool police, bool call, bool confess, bool them,
                      bool make) {
  if (HasAny(t, cTruthAlreadyCalledPhrases)) return "truth.called";
  if (NegatedCall(t)) return "truth.silence";
  if (HasAny(t, cTruthNoPolicePhrases)) return "truth.silence";
  if (HasAny(t, cTruthOfferCallPhrases)) return "truth.offer";
  if (HasAny(t, cTruthFearPhrases)) return "truth.fear";
  if (confess || ((them || police) && call) || make) return "truth.urge";
  if (!police) return "";
  if (HasAny(t, cTruthGoToPhrases)) return "truth.urge";
  if (HasAny(t, cTruthSpeakToPhrases)) return "";
  return "truth.fear";
}

std::string TraceRules(std::string_view t) {
  const std::string key = MatchClueKeywords(t, false);
  if (!key.empty() && key.rfind("trace.follow.", 0) != 0) return key;
  if (Fact("heard.ring") && HasAny(t, cTraceInsidePhrases)) {
    if (Fact("asked.room")) return "trace.knockAgain";
    SetFactInt("asked.room", 1);
    SetFactInt("asked.knock", 1);
    return "trace.inside";
  }
  if (Has(t, cKnockWord) && HasAny(t, cTraceKnockCountWords)) {
    return AskedOnce("asked.knock", "trace.knock", "trace.knockAgain");
  }
  const bool departed = Fact("asked.departure");
  if (HasAny(t, cTraceCalendarPhrases)) return departed ? "trace.timeAgain" : "trace.calendar";
  const bool herLeaving = HasAny(t, cTraceTimeWords) && HasAny(t, cTraceHerWords) &&
                          HasAny(t, cTraceLeavingWords);
  const bool lastSeen = HasAny(t, cTraceLastSeenPhrases) && HasAny(t, cTraceLastSeenHerWords);
  if (herLeaving || lastSeen || Has(t, cWhenWasRuthLastHere)) {
    return departed ? "trace.timeAgain" : "trace.departure";
  }
  if (departed && (t == cKeysClause || HasAny(t, cTraceKeysPhrases))) {
    return Fact("asked.keys") ? "trace.keysAgain" : "trace.keys";
  }
  if (Fact("asked.keys") && HasAny(t, cTraceCoatPhrases)) {
    return Fact("asked.coat") ? "trace.coatAgain" : "trace.coat";
  }
  if (Fact("asked.coat") && HasAny(t, cTraceBackRoomPhrases)) return "truth.admit";
  return ResolveFollowKey(key);
}

std::string TruthRules(std::string_view t) {
  const int32_t pushed = GetFactInt("pushed", 0);
  if (pushed > 1 && (HasAny(t, cTruthLeavePhrases) || Is(t, cTruthGoClauses))) return "truth.refuse";
  const bool policeEar = HasAny(t, cTruthPoliceEarWords);
  if (policeEar && HasAny(t, cTruthTellThemPhrases)) return "truth.offer";
  // What he will tell them: asked of the police, or after he was pushed, of anyone but her and
  // the player.
  if ((policeEar || (pushed != 0 && !HasAny(t, cTruthNotToYouWords))) &&
      HasAny(t, cTruthRehearsePhrases)) {
    return Fact("rehearsed") ? "truth.rehearseAgain" : "truth.rehearse";
  }
  const bool police = HasAny(t, cTruthPoliceWords);
  const bool call = HasAny(t, cTruthCallWords);
  const bool confess = HasAny(t, cTruthConfessWords);
  const bool them = HasAny(t, cTruthThemWords);
  const bool make = Has(t, cMakeTheCall);
  if (police || confess || (call && them) || make) {
    const std::string key = CallRules(t, police, call, confess, them, make);
    if (!key.empty()) return key;
  }
  if (pushed > 1 && (HasAny(t, cTruthStayPromisePhrases) || Is(t, cTruthStayClauses)) &&
      !HasAny(t, cTruthDoubtWords)) {
    return "truth.promise";
  }
  if (HasAny(t, cTruthBankPhrases)) return "truth.bank";
  if (HasAny(t, cTruthDirectPhrases)) return "truth.direct";
  if (HasAny(t, cTruthNeighbourPhrases)) return "truth.neighbour";
  return ResolveFollowKey(MatchClueKeywords(t, true));
}

}  // namespace

std::string CasePaddedText(std::string_view text) {
  std::string out = " ";
  for (char ch : text) {
    const unsigned char b = static_cast<unsigned char>(ch);
    if (b >= 'A' && b <= 'Z') {
      out.push_back(static_cast<char>(b - 'A' + 'a'));
    } else if ((b >= 'a' && b <= 'z') || (b >= '0' && b <= '9')) {
      out.push_back(ch);
    } else if (out.back() != ' ') {
      out.push_back(' ');
    }
  }
  if (out.back() != ' ') out.push_back(' ');
  return out;
}

std::string MatchClueKeywords(std::string_view padded, bool noteOnly) {
  std::string name;
  std::string needle;
  for (int32_t row = 0; row < cClueCount; ++row) {
    if (!IsClueFound(row)) continue;
    const std::string k = ClueRows()[row].key;
    for (std::string_view keyword : ClueKeywords(row)) {
      needle.assign(" ");
      needle.append(keyword);
      needle.push_back(' ');
      if (padded.find(needle) == std::string_view::npos) continue;
      if (GetFactInt("asked." + k, 0) != 0) {
        if (name.empty()) name = k;
      } else if (!noteOnly) {
        SetFactInt("asked." + k, 1);
        Slip();
        return "trace." + k;
      }
      break;
    }
  }
  if (name.empty() && Fact("asked.dinner") && HasAny(padded, cClueWhyNoAnswerPhrases)) {
    name = "dinner";
  }
  return name.empty() ? std::string() : "trace.follow." + name;
}

std::string ResolveFollowKey(std::string_view key) {
  constexpr std::string_view cPrefix = "trace.follow.";
  if (key.size() <= cPrefix.size() || key.compare(0, cPrefix.size(), cPrefix) != 0) {
    return std::string(key);
  }
  const std::string fact = "follow." + std::string(key.substr(cPrefix.size()));
  if (GetFactInt(fact, 0) != 0) return "trace.repeat";
  SetFactInt(fact, 1);
  return std::string(key);
}

std::string ChooseCaseReply(TopicState& /*topics*/, std::string_view text) {
  if (!GetFact("ending").empty()) return "";
  const std::string padded = CasePaddedText(text);
  const std::string_view t = padded;

  if (Fact("case.platform") && !Fact("case.tape") && HasAny(t, cCaseRewindPhrases) &&
      !HasAny(t, cCaseRewindRefusals)) {
    return "case.rewind";
  }
  if (Fact("case.tape") && (Is(t, cCaseTwoClauses) || HasAny(t, cCaseTapePhrases))) {
    if (Fact("case.watched")) return "case.tapeAgain";
    SetCaseStep("case.watched");
    return "case.tape";
  }
  if (Fact("case.counter") && HasAny(t, cCasePlatformPhrases)) {
    if (Fact("case.platform")) return "case.platformAgain";
    SetCaseStep("case.platform");
    return "case.platform";
  }
  if (Fact("case.claim") && HasAny(t, cCaseCounterPhrases)) {
    if (Fact("case.counter")) return "case.counterAgain";
    SetCaseStep("case.counter");
    return "case.counter";
  }
  if (HasAny(t, cCaseTicketWords) || Has(t, cCaseTicketCode)) {
    const bool code = Has(t, cCaseTicketCode) ||
                      (Has(t, cTicketMoth) && HasAny(t, cCaseTicketDigits));
    // The code means something only once the ledger, the tape and the dinner are all known.
    if (code && IsClueFound(0) && IsClueFound(1) && IsClueFound(2)) {
      if (Fact("case.claim")) return "case.repeat";
      SetCaseStep("case.claim");
      return "case.claim";
    }
    return "case.partial";
  }
  if (Fact("saw.crossing") && HasAny(t, cTraceCrossingPhrases)) {
    return AskedOnce("asked.crossing", "trace.crossing", "trace.crossingAgain");
  }
  if (HasAny(t, cTraceLeakPhrases)) {
    if (Fact("asked.leak")) return "trace.leakAgain";
    SetFactInt("asked.leak", 1);
    return Fact("asked.ledger") ? "trace.leakPaid" : "trace.leak";
  }
  if (Fact("heard.bedside") &&
      (HasAny(t, cTraceBedsidePhrases) || (Has(t, cTraceWallWord) && HasAny(t, cTraceWallTapWords)))) {
    if (Fact("asked.bedside")) return "trace.knockAgain";
    SetFactInt("asked.bedside", 1);
    SetFactInt("asked.knock", 1);
    return "trace.bedside";
  }
  if (Fact("found.message") && HasAny(t, cTraceEnvelopePhrases)) {
    if (Fact("asked.envelope")) return "trace.envelopeAgain";
    SetFactInt("asked.envelope", 1);
    if (Fact("admitted")) return "truth.envelope";
    if (!Fact("asked.message")) {
      SetFactInt("asked.message", 1);
      Slip();
    }
    return "trace.envelope";
  }
  return Fact("admitted") ? TruthRules(t) : TraceRules(t);
}
