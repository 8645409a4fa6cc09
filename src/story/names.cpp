// The name stage of the reply dispatch and the bookkeeping of what the player says about
// himself: names given, refused, corrected or asked about; every personal detail kept as a
// "p." fact; contradictions of earlier answers caught and counted as lies.
#include "story/story.h"
#include "story/story_internal.h"

#include <cctype>

namespace {

using Phrases = std::span<const std::string_view>;

constexpr std::string_view cCallMeLater[] = {
    "call me tomorrow", "call me tonight", "call me later", "call me back", "call me today",
    "call me sometime", "call me on", "call me at", "call me when", "call me if", "call me once",
    "call me again"};
constexpr std::string_view cNegations[] = {"don t", "dont", "do not", "never"};
constexpr std::string_view cWifeName[] = {"your wife s name", "your wifes name", "what is her name",
                                          "what s her name", "whats her name"};
constexpr std::string_view cNameLeads[] = {"my name is", "my names", "call me"};
constexpr std::string_view cNameDenials[] = {"not",  "never",        "don t", "dont",
                                             "do not", "stop calling", "isn t", "isnt"};
constexpr std::string_view cRefusals[] = {
    "don t call me", "dont call me",   "do not call me",      "stop calling me",
    "never call me", "forget my name", "don t use my name",   "dont use my name",
    "my name isn t", "my name isnt",   "my name is not",      "that s not my name",
    "thats not my name", "wrong name"};
constexpr std::string_view cNotMe[] = {"i m not", "im not", "i am not"};
constexpr std::string_view cRefusalWhole[] = {"wrong name",      "that s not my name",
                                              "thats not my name", "forget my name",
                                              "use my name",     "call me that"};
constexpr std::string_view cNameQuestions[] = {
    "how do you know my name", "how did you know my name", "who told you my name",
    "where did you get my name", "say my name", "what s my name", "whats my name",
    "what is my name", "remember my name", "know my name", "who am i",
    "what did i say my name was", "what do you call me", "what was my name",
    "what s my actual name"};
constexpr std::string_view cHowKnown[] = {"how", "who told", "where"};
constexpr std::string_view cCorrectionLeads[] = {" i meant ", " actually ", " sorry it s ",
                                                 " no it s ", " no its ", " i mean ",
                                                 " sorry its "};
constexpr std::string_view cCallMeAsk[] = {"can you call me", "could you call me"};
constexpr std::string_view cNameChange[] = {"call me", "go by", "instead", "actually", "sorry",
                                            "my name is", "my names"};

bool Has(const MatchResult& match, std::string_view intent) {
  return HasIntent(match, FindIntent(intent));
}

size_t WordCount(std::string_view text) {
  size_t n = 0;
  bool inWord = false;
  for (char ch : text) {
    const bool space = ch == ' ';
    if (!space && !inWord) ++n;
    inWord = !space;
  }
  return n;
}

void CatchLie(std::string_view what, std::string_view old, std::string_view now) {
  SetFact("caught.what", what);
  SetFact("caught.old", old);
  SetFact("caught.new", now);
  AddFact("p.lies", 1);
}

void SettleIdentity(TopicState& topics) {
  topics.subTopic.clear();
  SetTopic(topics, "identity");
}

}  // namespace

void DropNameDetails(MatchResult& match) {
  std::erase_if(match.details, [](const MatchDetail& d) { return d.kind == "name"; });
}

std::string ChooseNameReply(TopicState& topics, std::string_view clause, MatchResult& match,
                            std::string_view ask) {
  const PaddedInput padded = BuildPaddedInput(clause, match);
  const std::string known = GetFact("p.name");
  std::string lowered = known;
  if (!lowered.empty()) lowered[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lowered[0])));

  if (ContainsAnyPhrase(padded, cCallMeLater)) {
    DropNameDetails(match);
    return ContainsAnyPhrase(padded, cNegations) ? "voice.noCall" : "voice.later";
  }
  if (ContainsAnyPhrase(padded, cWifeName)) {
    DropNameDetails(match);
    return "voice.wifeName";
  }
  if (ContainsAnyPhrase(padded, cNameLeads) && ContainsAnyPhrase(padded, cNameDenials)) {
    DropNameDetails(match);
  }

  const bool mentions = !known.empty() && ContainsPhrase(padded.raw, " " + lowered + " ");
  bool refusal = ContainsAnyPhrase(padded, cRefusals);
  if (!refusal && mentions) refusal = ContainsAnyPhrase(padded, cNotMe);
  if (refusal) {
    DropNameDetails(match);
    SettleIdentity(topics);
    const std::string_view raw = padded.raw;
    const bool endsCallMe = raw.ends_with(" call me ") || raw.ends_with(" calling me ");
    if (!mentions && !known.empty() && !ContainsAnyPhrase(padded, cRefusalWhole) && !endsCallMe) {
      return "voice.notThat";
    }
    SetFact("p.name", "");
    SetFactInt("p.name.withheld", 1);
    return "voice.noName";
  }

  if (ContainsAnyPhrase(padded, cNameQuestions)) {
    DropNameDetails(match);
    SettleIdentity(topics);
    if (!known.empty()) {
      return ContainsAnyPhrase(padded, cHowKnown) ? "voice.heardName" : "voice.recallName";
    }
    return GetFactInt("p.name.withheld", 0) != 0 ? "voice.withheld" : "voice.unknownName";
  }

  bool named = false;
  if (topics.topic == "identity" && topics.turnCount <= 2 && !match.question) {
    for (std::string_view lead : cCorrectionLeads) {
      const size_t at = padded.raw.find(lead);
      if (at == std::string::npos) continue;
      const std::string rest = padded.raw.substr(at + lead.size());
      if (WordCount(rest) > 1) continue;
      const MatchResult corrected = MatchIntents(rest, "name");
      for (const MatchDetail& d : corrected.details) {
        if (d.kind != "name") continue;
        DropNameDetails(match);
        match.details.push_back(d);
        named = true;
        break;
      }
      break;
    }
  }

  if (match.question && !ContainsAnyPhrase(padded, cCallMeAsk)) {
    DropNameDetails(match);
    return {};
  }
  const MatchDetail* name = nullptr;
  for (const MatchDetail& d : match.details) {
    if (d.kind == "name") {
      name = &d;
      break;
    }
  }
  if (!name || ask == "name") return {};
  if (known.empty() || known == name->value || named || ContainsAnyPhrase(padded, cNameChange)) {
    SettleIdentity(topics);
    SetFactInt("p.name.withheld", 0);
    if (known.empty()) return "voice.intro";
    if (known == name->value) return "voice.sameName";
    return "voice.correctName";
  }
  return {};
}

bool RecordPersonalDetails(const MatchResult& match, bool nameStageAnswered) {
  bool caught = false;
  for (const MatchDetail& d : match.details) {
    const std::string key = "p." + d.kind;
    const std::string old = GetFact(key);
    const bool checked = d.kind == "alone" || StartsWith(d.kind, "fam.") || d.kind == "age" ||
                         d.kind == "name";
    if (!(d.kind == "name" && nameStageAnswered) && checked && !old.empty() && old != d.value) {
      CatchLie(d.kind, old, d.value);
      caught = true;
    }
    SetFact(key, d.value);
  }
  return caught;
}

bool RecordAskAnswer(const MatchResult& match, std::string_view ask) {
  if (ask.empty()) return false;
  std::string answer;
  if (Has(match, "yes") && !Has(match, "no")) {
    answer = "yes";
  } else if (Has(match, "no")) {
    answer = "no";
  } else if (Has(match, "unsure")) {
    answer = "unsure";
  }
  if (answer.empty() || ask == "name" || ask == "age" || ask == "job") return false;
  const std::string key = "p." + std::string(ask);
  const std::string old = GetFact(key);
  bool caught = false;
  if ((old == "yes" || old == "no") && answer != "unsure" && old != answer) {
    CatchLie(ask, old, answer);
    caught = true;
  }
  SetFact(key, answer);
  return caught;
}

bool MentionsClaimedPlace(const PaddedInput& padded, std::string_view claim) {
  static constexpr std::string_view cSister[] = {"sister", "sisters", "whitby"};
  static constexpr std::string_view cCousin[] = {"cousin", "cousins"};
  static constexpr std::string_view cSpain[] = {"spain", "friend", "friends"};
  static constexpr std::string_view cMother[] = {"mum", "mother", "mothers", "mum s", "mums"};
  static constexpr std::string_view cHospital[] = {"hospital", "ward", "bed"};
  if (claim == "sister's") return ContainsAnyPhrase(padded, cSister);
  if (claim == "cousin's") return ContainsAnyPhrase(padded, cCousin);
  if (claim == "friend's in Spain") return ContainsAnyPhrase(padded, cSpain);
  if (claim == "mother's old place") return ContainsAnyPhrase(padded, cMother);
  if (claim.size() >= 8 && claim.find("hospital") != std::string_view::npos) {
    return ContainsAnyPhrase(padded, cHospital);
  }
  return false;
}
