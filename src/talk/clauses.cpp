// Clause splitting of one typed line: self-correction and two-question splits.
#include "talk/talk.h"

std::vector<std::string> SplitClauses(std::string_view line, bool allowSplit) {
  return {std::string(line)};
}
bool IsQuestionWordAt(int32_t count, const std::vector<std::string>& words, int32_t index) {
  return false;
}
bool IsWordInList(int32_t count, const std::vector<std::string>& words, int32_t index,
                  std::span<const std::string_view> list) {
  return false;
}
