// Word tables and helpers shared by the files that read typed text (normalise, clauses, intents,
// details). Include only from src/talk.
#pragma once

#include <array>
#include <string_view>

#include "talk/talk.h"

namespace talk_internal {

/// The 26 words that negate what follows them (the matcher's negation and the detail extraction's
/// "i dont have a wife"). They are never fuzzy-corrected, so a misspelt negation keeps its sense.
inline constexpr std::array<std::string_view, 26> cNegators = {
    "not",    "no",      "never",  "dont",    "didnt",   "doesnt",   "cant",
    "cannot", "wont",    "isnt",   "arent",   "wasnt",   "werent",   "aint",
    "havent", "hasnt",   "hadnt",  "wouldnt", "couldnt", "shouldnt", "nobody",
    "neither", "nor",    "nah",    "nope",    "without"};

/// True when `word` is one of `table`'s words.
template <size_t N>
inline bool IsIn(std::string_view word, const std::array<std::string_view, N>& table) {
  return IsOneOfWords(word, table.data(), table.size());
}

inline bool IsNegator(std::string_view word) { return IsIn(word, cNegators); }

/// `ExpandSynonyms` against a given lexicon: the loader expands phrases with the synonyms it is
/// building, before they become the loaded lexicon.
void ExpandSynonymsIn(const Lexicon& lex, std::vector<std::string>& tokens,
                      std::vector<int32_t>& clauseNums);

}  // namespace talk_internal
