// Helpers for the tests of the lexicon and the understanding of typed text: the fixture lexicon
// and compact text forms of results, so tables of sentences can state their expected readings.
#pragma once

#include <string>
#include <vector>

#include "talk/talk.h"

namespace understandtest {

inline std::string FixtureLexiconPath() {
  return std::string(QM_SOURCE_DIR) + "/tests/talk/fixtures/match/lexicon.txt";
}

// "a,b,c" for a list of words.
inline std::string Join(const std::vector<std::string>& words, const char* sep = ",") {
  std::string out;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += sep;
    out += words[i];
  }
  return out;
}

// Ranked intent names, "yes,greet"; "" for none.
inline std::string IntentNames(const MatchResult& r) {
  std::vector<std::string> names;
  for (int32_t i : r.intents) names.push_back(IntentName(i));
  return Join(names);
}

// Details in order, "name=Sam age=34"; "" for none.
inline std::string Details(const MatchResult& r) {
  std::vector<std::string> out;
  for (const MatchDetail& d : r.details) out.push_back(d.kind + "=" + d.value);
  return Join(out, " ");
}

// Flags as letters: q question, s shouting, m mash, z silence; "" for none.
inline std::string Flags(const MatchResult& r) {
  std::string f;
  if (r.question) f += 'q';
  if (r.shouting) f += 's';
  if (r.mash) f += 'm';
  if (r.silence) f += 'z';
  return f;
}

}  // namespace understandtest
