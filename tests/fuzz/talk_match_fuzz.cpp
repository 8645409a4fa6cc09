// Fuzzes the understanding of typed text: SplitClauses and MatchIntents over arbitrary bytes,
// against a small built-in lexicon with synonyms, wildcards, flips, drops and facts. The first
// byte chooses the pending ask and whether splitting is allowed; the rest is the typed line.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "talk/talk.h"

namespace {

constexpr std::string_view cLexicon =
    "common the a an to of and is it that this in on at um\n"
    "map u = you\nmap wanna = want to\nmap nada =\n"
    "@yes prio=60\nyes | yeah | sure | of course\n"
    "@no prio=60\nno | nope | i cant\n"
    "@greet prio=40\nhello | hi | good evening | evening\n"
    "@who_are_you prio=70\nwho are you | who x you | whats your name\n"
    "@like_you flip=dislike_you\nlike you | i x you | love x x you\n"
    "@dislike_you\nhate you\n"
    "@threat prio=80 flip=drop fact=mood.threat:1\nkill you | i have a knife\n"
    "@weather\nweather | storm | story | photograph | telephone\n"
    "@should\nyou should leave | want to\n";

constexpr std::string_view cAsks[] = {"", "name", "age", "job"};

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckResult(const MatchResult& r) {
  const int32_t intents = int32_t(GetLexicon().intents.size());
  Check(r.scores.size() == r.intents.size());
  for (size_t i = 0; i < r.intents.size(); ++i) {
    Check(r.intents[i] >= 0 && r.intents[i] < intents);
    for (size_t j = 0; j < i; ++j) Check(r.intents[j] != r.intents[i]);
  }
  for (size_t i = 0; i < r.details.size(); ++i) {
    for (size_t j = 0; j < i; ++j) Check(r.details[j].kind != r.details[i].kind);
  }
  Check(r.echoText.size() <= 44);
  Check(!(r.silence && r.mash));
  if (r.silence) Check(r.intents.empty() && r.details.empty() && r.normalisedText.empty());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!LoadLexiconText(cLexicon)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view ask = cAsks[data[0] & 3];
  const bool split = (data[0] & 4) != 0;
  const std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);
  CheckResult(MatchIntents(line, ""));
  const std::vector<std::string> clauses = SplitClauses(line, split);
  Check(clauses.size() == 1 || (clauses.size() == 2 && split));
  for (const std::string& clause : clauses) {
    // Every clause is a piece of the line exactly as typed.
    Check(line.find(clause) != std::string_view::npos);
    CheckResult(MatchIntents(clause, ask));
  }
  return 0;
}
