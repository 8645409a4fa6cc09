// Fuzzes the lexicon loader: the input is the text of a lexicon file. Loading must never crash
// or hang, the loaded tables must keep their invariants, and the matcher must run safely against
// whatever was loaded.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "talk/talk.h"

namespace {

// Aborting, unlike assert, still works when NDEBUG is defined, and libFuzzer treats the abort as a
// crash and keeps the input.
void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckLexicon() {
  const Lexicon& lex = GetLexicon();
  const int32_t intents = int32_t(lex.intents.size());
  for (const Intent& in : lex.intents) {
    Check(in.name.size() <= 63);
    // A flip is either -1 or an index into this same table, so code that has ruled out -1 can
    // index with it directly.
    Check(in.flip >= -1 && in.flip < intents);
    Check(!(in.drop && !in.flipName.empty()));
  }
  for (const LexiconPhrase& p : lex.phrases) {
    Check(p.intent >= 0 && p.intent < intents);
    // The emptiness check comes first because front() and back() are undefined on an empty vector.
    Check(!p.tokens.empty() && p.tokens.front() != "*" && p.tokens.back() != "*");
    for (const std::string& t : p.tokens) Check(t == "*" || lex.vocabulary.count(t) == 1);
  }
  size_t indexed = 0;
  for (const auto& [first, ids] : lex.phraseIndex) {
    for (size_t i = 0; i < ids.size(); ++i) {
      Check(ids[i] >= 0 && size_t(ids[i]) < lex.phrases.size());
      Check(lex.phrases[size_t(ids[i])].tokens.front() == first);
      // Strictly rising ids rule out a phrase listed twice under one first word.
      Check(i == 0 || ids[i - 1] < ids[i]);
    }
    indexed += ids.size();
  }
  // An id can only sit under its own phrase's first token, and only once, so equal totals mean
  // that every phrase is indexed exactly once.
  Check(indexed == lex.phrases.size());
}

void CheckResult(const MatchResult& r) {
  const int32_t intents = int32_t(GetLexicon().intents.size());
  Check(r.scores.size() == r.intents.size());
  for (size_t i = 0; i < r.intents.size(); ++i) {
    Check(r.intents[i] >= 0 && r.intents[i] < intents);
    for (size_t j = 0; j < i; ++j) Check(r.intents[j] != r.intents[i]);
    // Scores must run from best to worst; ties are allowed.
    Check(i == 0 || r.scores[i - 1] >= r.scores[i]);
  }
  for (size_t i = 0; i < r.details.size(); ++i) {
    for (size_t j = 0; j < i; ++j) Check(r.details[j].kind != r.details[i].kind);
  }
  Check(r.echoText.size() <= 44);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bool any = LoadLexiconText(std::string_view(reinterpret_cast<const char*>(data), size));
  // The loader's result must agree with the table: true exactly when at least one intent was
  // loaded.
  Check(any == !GetLexicon().intents.empty());
  CheckLexicon();
  for (const char* line : {"hello there, who are you?", "no i dont like it but yes",
                           "my name is sam and im 34", "i x you", "asdfgh qwzx", "yes no yes"}) {
    for (const std::string& clause : SplitClauses(line, true)) CheckResult(MatchIntents(clause, "name"));
  }
  return 0;
}
