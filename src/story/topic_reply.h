// The topic stage's machinery, shared by its rule families inside the story module: the values
// computed once per clause, how a family answers (fired, passed on, or a jump to a named family),
// the families in the order they are tried, and the small tests every family uses.
#pragma once

#include "story/reply_phrases.h"
#include "story/story.h"

/// What every family of the topic stage reads for one clause. Computed once on entry.
struct TopicFrame {
  TopicState& topics;
  std::string_view clause;
  const MatchResult& match;
  PaddedInput padded;
  ReplyChoice choice;       ///< the stage's result; a family that fires fills it
  std::string pending;      ///< `subTopic` as it was on entry (the field itself is cleared)
  int32_t turn = 0;         ///< `turnCount` after this clause's increment
  int32_t spaceCount = 0;   ///< spaces of the raw form: n + 1 for n words
  bool admitted = false;
  bool negated = false;
  bool busy = false;        ///< a call dialled or picked up, or admitted
  bool aboutSelf = false;
  bool asksWhy = false;
  bool followUp = false;    ///< a short, vague "and then what?"
  bool aboutHer = false;
  bool askForRuth = false;  ///< asks to speak to Ruth; set by the sugar-night greeting family
};

/// The families of the topic stage, in the order a clause passes through them. The wedding-band
/// family comes last: it is never passed on to, only jumped to from the ring test.
enum class TopicFamily : uint8_t {
  Retraction,      ///< retractions, the bill and the fold
  SlotBreath,      ///< hiding below the slot, the breath and quiet tests
  ChinaTaps,       ///< the china that answered his taps
  RingTest,        ///< hearing the ring tap on the door; may jump to the band
  SugarNight,      ///< the stain, calming him, who follows him
  ChinaInspected,  ///< the chipped blue mug; may jump to the prints or the kept items
  Cups,            ///< sugars, the second cup, the landing, his day, the seat
  KeptItems,       ///< what he kept of the player's gifts
  RingStone,
  Prints,
  CrossCheck,      ///< the player's changed story about Ruth
  SugarGreeting,   ///< small talk on the sugar night and the call-back
  Telephone,       ///< ringing the player's phone, the live call, the counted knocks
  Contact,         ///< asking to speak to Ruth
  PoliceExit,      ///< the police and leaving: declines so the case stage and branches answer
  Company,         ///< keeping the player company: the radio, the wall, the stairs
  KnockRequests,   ///< "knock twice if you can hear me"
  HouseNoises,     ///< the rattling door, the lights, his arrival knocks
  Eyes,            ///< blinking, looking away, the slot, his smile, not listening
  Window,
  Habit,
  BackToThat,
  Memory,
  Claim,
  Band,
  Count
};

/// A family's answer: it fired (the stage ends with `choice`), it passed on to the next family,
/// or it hands the clause to one named family.
struct FamilyResult {
  enum class Kind : uint8_t { Fired, PassOn, GoTo } kind = Kind::PassOn;
  TopicFamily target = TopicFamily::Count;
};
inline FamilyResult Fired() { return {FamilyResult::Kind::Fired, TopicFamily::Count}; }
inline FamilyResult PassOn() { return {FamilyResult::Kind::PassOn, TopicFamily::Count}; }
inline FamilyResult GoTo(TopicFamily family) { return {FamilyResult::Kind::GoTo, family}; }

using TopicFamilyFn = FamilyResult (*)(TopicFrame& frame);

/// Installs `fn` for `family` (null: not built; passing on skips it, a jump to it declines).
void SetTopicFamily(TopicFamily family, TopicFamilyFn fn);
/// Puts back the families this build has.
void ResetTopicFamilies();

// ---- Tests the families share ---------------------------------------------------------------

/// True when the raw form is exactly `text` (its surrounding spaces included).
inline bool ClauseIs(const TopicFrame& f, std::string_view text) { return f.padded.raw == text; }
/// True when the raw form is exactly one of `texts`.
bool ClauseIsOneOf(const TopicFrame& f, PhraseList texts);
/// ContainsAnyPhrase on the raw form.
inline bool Says(const TopicFrame& f, PhraseList list) {
  return ContainsAnyPhrase(f.padded, list);
}
/// EqualsAnyPhrase: the whole clause is one of the phrases.
inline bool SaysOnly(const TopicFrame& f, PhraseList list) {
  return EqualsAnyPhrase(f.padded, list);
}
/// True when `TopicReplyKey` has been given `key` before in this visit.
inline bool KeyUsed(const TopicFrame& f, std::string_view key) {
  return f.topics.usedKeys.find(std::string(key)) != f.topics.usedKeys.end();
}
/// Fires with "voice." + key (its "Again" node when used before), setting a non-empty topic.
inline FamilyResult Reply(TopicFrame& f, std::string_view key, std::string_view topic) {
  TopicReplyKey(f.topics, f.choice, key, topic);
  return Fired();
}
/// Fires with a question the case stage answers as if the player had asked it.
inline FamilyResult Rewrite(TopicFrame& f, std::string_view question) {
  f.choice.text = std::string(question);
  f.choice.node.clear();
  return Fired();
}
/// Ends the stage with its default result: the clause goes on to the case stage and the branches.
inline FamilyResult Decline(TopicFrame& f) {
  f.choice.text = std::string(f.clause);
  f.choice.node.clear();
  return Fired();
}
/// True when the clause carries the lexicon intent `name` (never for an intent the lexicon lacks).
inline bool HasIntentNamed(const TopicFrame& f, std::string_view name) {
  return HasIntent(f.match, FindIntent(name));
}
/// How many times `TopicReplyKey` has been given `key` (0 never).
inline int32_t KeyCount(const TopicFrame& f, std::string_view key) {
  const auto it = f.topics.usedKeys.find(std::string(key));
  return it == f.topics.usedKeys.end() ? 0 : it->second;
}
inline bool PhoneInCall(const TopicState& t) { return t.phoneMode == 1 || t.phoneMode == 2; }

// ---- The families ---------------------------------------------------------------------------

/// Answers to a pending "tap", "steps", "sight" or "landing" question; true when one fired.
bool AnswerFollowUp(TopicFrame& f);
FamilyResult RetractionFamily(TopicFrame& f);
FamilyResult SlotBreathFamily(TopicFrame& f);
FamilyResult ChinaTapsFamily(TopicFrame& f);
FamilyResult RingTestFamily(TopicFrame& f);
FamilyResult SugarNightFamily(TopicFrame& f);
FamilyResult ChinaInspectedFamily(TopicFrame& f);
FamilyResult CupsFamily(TopicFrame& f);
FamilyResult KeptItemsFamily(TopicFrame& f);
FamilyResult RingStoneFamily(TopicFrame& f);
FamilyResult PrintsFamily(TopicFrame& f);
FamilyResult CrossCheckFamily(TopicFrame& f);
FamilyResult SugarGreetingFamily(TopicFrame& f);
FamilyResult TelephoneFamily(TopicFrame& f);
FamilyResult ContactFamily(TopicFrame& f);
FamilyResult PoliceExitFamily(TopicFrame& f);
FamilyResult CompanyFamily(TopicFrame& f);
FamilyResult KnockRequestsFamily(TopicFrame& f);
FamilyResult HouseNoisesFamily(TopicFrame& f);
FamilyResult EyesFamily(TopicFrame& f);
FamilyResult WindowFamily(TopicFrame& f);
FamilyResult HabitFamily(TopicFrame& f);
FamilyResult BackToThatFamily(TopicFrame& f);
FamilyResult MemoryFamily(TopicFrame& f);
FamilyResult ClaimFamily(TopicFrame& f);
FamilyResult BandFamily(TopicFrame& f);
