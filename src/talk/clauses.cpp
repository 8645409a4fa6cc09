// Clause splitting of one typed line. Players take words back ("no wait, yes") and ask two things
// at once ("who are you and what do you want"); the visitor should answer what was meant, once
// per question. Works on words only, without the lexicon, and always returns pieces of the line
// exactly as typed.
#include <array>

#include "talk/talk.h"
#include "talk/understand_internal.h"

namespace {

using talk_internal::IsIn;

constexpr std::array<std::string_view, 27> cShortReplyWords = {
    "yes",  "yeah", "yep",  "sure",  "okay",      "ok",     "no",    "nope",  "nah",
    "never", "stop", "dont", "wait", "sorry",     "nevermind", "forget", "stay", "leave",
    "go",   "take", "give", "keep",  "call",      "turn",   "please", "do",   "let"};

constexpr std::array<std::string_view, 12> cQuestionWords = {
    "who", "why", "how", "what", "whos", "when", "whose", "which", "whats", "where", "whens", "wheres"};

constexpr std::array<std::string_view, 5> cRepeatedCueWords = {"wait", "sorry", "rather", "instead",
                                                               "actually"};

// A weak cue right after one of these words reads as a correction ("open the door wait no").
constexpr std::array<std::string_view, 14> cConfirmingWords = {
    "no", "it", "in", "me", "yes", "him", "her", "you", "that", "cops", "door", "sugar", "inside",
    "police"};

// "i actually do", "you actually did": here "actually" stresses, it does not correct.
constexpr std::array<std::string_view, 4> cNotActuallyCue = {"i", "do", "you", "did"};

constexpr std::array<std::string_view, 5> cJoiningWords = {"and", "but", "also", "then", "plus"};

constexpr std::string_view cSeparatingMarks = "?!.,;";

constexpr std::array<std::string_view, 11> cOpeningFillers = {
    "so", "hey", "but", "well", "fine", "look", "right", "hello", "listen", "anyway", "alright"};

constexpr std::array<std::string_view, 24> cFillers = {
    "so",    "um",     "uh",     "hey",    "but",    "and",    "you",    "well",
    "fine",  "look",   "just",   "that",   "right",  "hello",  "first",  "thank",
    "listen", "anyway", "gordon", "though", "before", "thanks", "alright", "actually"};

// A second question with one of these is an order or a farewell that must be read with the
// first part of the line ("why are you here and why did you call").
constexpr std::array<std::string_view, 20> cKeepWholeWords = {
    "no",   "go",   "yes",  "let",   "bye",   "give",   "call",   "cops",   "kill",   "come",
    "open", "dare", "turn", "chase", "sugar", "police", "attack", "invite", "goodbye", "confess"};

constexpr std::array<std::string_view, 7> cWeakCues = {"wait",       "sorry",  "actually", "nevermind",
                                                       "correction", "rather", "instead"};

struct LineWords {
  std::vector<std::string> text;  // lower case, apostrophes removed
  std::vector<size_t> begin;      // byte offset of the first character
  std::vector<size_t> end;        // byte offset just past the last character
};

bool IsWordChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

LineWords ScanWords(std::string_view line) {
  LineWords w;
  size_t i = 0;
  while (i < line.size()) {
    if (!IsWordChar(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    const size_t b = i;
    std::string word;
    while (i < line.size() && (IsWordChar(static_cast<unsigned char>(line[i])) || line[i] == '\'')) {
      const char c = line[i];
      if (c != '\'') word += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
      ++i;
    }
    w.text.push_back(std::move(word));
    w.begin.push_back(b);
    w.end.push_back(i);
  }
  return w;
}

bool Is(const LineWords& w, int32_t i, std::string_view word) {
  return i >= 0 && size_t(i) < w.text.size() && w.text[size_t(i)] == word;
}

template <size_t N>
bool IsAt(const LineWords& w, int32_t i, const std::array<std::string_view, N>& list) {
  return IsWordInList(int32_t(w.text.size()), w.text, i, list);
}

bool IsReplyOrQuestionAt(const LineWords& w, int32_t i) {
  return IsAt(w, i, cShortReplyWords) || IsQuestionWordAt(int32_t(w.text.size()), w.text, i);
}

bool IsFillerAt(const LineWords& w, int32_t i) {
  return IsAt(w, i, cShortReplyWords) || IsAt(w, i, cFillers);
}

bool IsOpeningFillerAt(const LineWords& w, int32_t i) {
  return IsAt(w, i, cShortReplyWords) || IsAt(w, i, cOpeningFillers);
}

// Number of words a correction cue starting at `i` takes, 0 when none starts there.
int32_t CueLength(const LineWords& w, int32_t i, bool* strong) {
  *strong = true;
  if (Is(w, i, "i") && (Is(w, i + 1, "mean") || Is(w, i + 1, "meant"))) return 2;
  if (Is(w, i, "on") && Is(w, i + 1, "second") &&
      (Is(w, i + 2, "thought") || Is(w, i + 2, "thoughts"))) {
    return 3;
  }
  const bool itOrThat = Is(w, i + 1, "it") || Is(w, i + 1, "that");
  if ((Is(w, i, "scratch") || Is(w, i, "forget") || Is(w, i, "ignore")) && itOrThat) return 2;
  *strong = false;
  if (IsAt(w, i, cWeakCues) || Is(w, i, "scratch")) return 1;
  return 0;
}

std::vector<std::string> One(std::string_view text) { return {std::string(text)}; }

}  // namespace

std::vector<std::string> SplitClauses(std::string_view line, bool allowSplit) {
  const LineWords w = ScanWords(line);
  const int32_t count = int32_t(w.text.size());
  if (count < 2) return One(line);

  // Self-correction: the text after the last counting cue is what the player means.
  int32_t r = 0;
  if (count >= 3) {
    for (int32_t i = 1; i <= count - 2; ++i) {
      bool strong = false;
      const int32_t taken = CueLength(w, i, &strong);
      if (taken == 0) continue;
      int32_t m = i + taken;
      while (m < count && IsAt(w, m, cRepeatedCueWords)) ++m;
      if (m >= count) continue;
      if (!IsReplyOrQuestionAt(w, m)) continue;
      if (!strong && !IsReplyOrQuestionAt(w, r) && !IsAt(w, i - 1, cConfirmingWords)) continue;
      if (Is(w, i, "actually") && IsAt(w, i - 1, cNotActuallyCue)) continue;
      r = m;
    }
  }
  const std::string_view corrected = line.substr(w.begin[size_t(r)]);
  if (!allowSplit) return One(corrected);
  if (r > 0 && r == count - 1 && IsAt(w, r, cShortReplyWords)) return One(corrected);

  // Question scan: the first question word, and the first later one that starts a new question.
  int32_t q1 = -1;
  int32_t split = -1;
  for (int32_t p = r; p < count; ++p) {
    if (!IsQuestionWordAt(count, w.text, p)) continue;
    if (q1 < 0) {
      q1 = p;
      continue;
    }
    const size_t prev = size_t(p - 1);
    bool isSplit = IsAt(w, p - 1, cJoiningWords);
    if (!isSplit) {
      std::string_view between = line.substr(w.end[prev], w.begin[size_t(p)] - w.end[prev]);
      isSplit = between.find_first_of(cSeparatingMarks) != std::string_view::npos;
    }
    if (!isSplit) continue;
    if (p == q1 + 1 || Is(w, p - 1, "or")) continue;
    split = p;
    break;
  }
  if (q1 < 0) return One(corrected);

  bool prefixDropped = false;
  if (q1 > r) {
    for (int32_t i = r; i < q1; ++i) {
      if (!IsFillerAt(w, i)) return One(corrected);
    }
    if (!IsOpeningFillerAt(w, r)) return One(corrected);
    prefixDropped = true;
  }
  if (split < 0) return One(prefixDropped ? line.substr(w.begin[size_t(q1)]) : corrected);

  for (int32_t i = split; i < count; ++i) {
    if (IsAt(w, i, cKeepWholeWords)) return One(corrected);
  }
  if (Is(w, split + 1, "leave")) return One(corrected);
  const int32_t secondStart = IsAt(w, split - 1, cJoiningWords) ? split - 1 : split;
  if (secondStart == q1 + 1) return One(corrected);
  const size_t firstBegin = w.begin[size_t(q1)];
  return {std::string(line.substr(firstBegin, w.begin[size_t(secondStart)] - firstBegin)),
          std::string(line.substr(w.begin[size_t(split)]))};
}

bool IsQuestionWordAt(int32_t count, const std::vector<std::string>& words, int32_t index) {
  return IsWordInList(count, words, index, cQuestionWords);
}

bool IsWordInList(int32_t count, const std::vector<std::string>& words, int32_t index,
                  std::span<const std::string_view> list) {
  if (index < 0 || index >= count || size_t(index) >= words.size() || list.empty()) return false;
  return IsOneOfWords(words[size_t(index)], list.data(), list.size());
}
