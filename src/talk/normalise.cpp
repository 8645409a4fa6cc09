// Normalisation of typed text into tokens, synonym expansion and stemming.
#include "talk/talk.h"

void NormaliseInput(std::string_view text, std::vector<std::string>& tokens,
                    std::vector<int32_t>& clauseNums, bool& question, bool& shouting) {
  shouting = false;
}
void ExpandSynonyms(std::vector<std::string>& tokens, std::vector<int32_t>& clauseNums) {}
std::string StemWord(std::string_view word) { return std::string(word); }
bool EndsWith(std::string_view text, std::string_view suffix) { return false; }
bool IsOneOfWords(std::string_view text, const std::string_view* words, size_t n) { return false; }
