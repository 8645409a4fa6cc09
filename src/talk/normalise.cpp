// Normalisation of typed text into lower-case word tokens with sub-clause numbers, synonym
// expansion through the lexicon and the small suffix stemmer. The lexicon loader runs every phrase
// through the same three steps, so phrases and typed words meet in one form.
#include <array>

#include "talk/talk.h"
#include "talk/understand_internal.h"

namespace {

struct EmojiWord {
  std::string_view bytes;
  std::string_view replacement;
};

// Searched in order; the replacements carry spaces on both sides so they never glue to a word.
constexpr std::array<EmojiWord, 17> cEmojiWords = {{
    {"\xF0\x9F\x98\xAD", " cry "},       // loudly crying face
    {"\xF0\x9F\x98\xA2", " cry "},       // crying face
    {"\xF0\x9F\x92\x80", " lol "},       // skull
    {"\xF0\x9F\x98\x82", " lol "},       // face with tears of joy
    {"\xF0\x9F\xA4\xA3", " lol "},       // rolling on the floor laughing
    {"\xE2\x9D\xA4", " love "},          // heavy black heart
    {"\xF0\x9F\x99\x82", " smile "},     // slightly smiling face
    {"\xF0\x9F\x98\x8A", " smile "},     // smiling face with smiling eyes
    {"\xF0\x9F\x98\xA1", " angry "},     // pouting face
    {"\xF0\x9F\x96\x95", " fuck you "},  // middle finger
    {"\xF0\x9F\x98\xB1", " scared "},    // face screaming in fear
    {"\xF0\x9F\x98\xA8", " scared "},    // fearful face
    {"\xF0\x9F\x91\x8B", " hello "},     // waving hand
    {"\xF0\x9F\x91\x8D", " yes "},       // thumbs up
    {"\xF0\x9F\x91\x8E", " no "},        // thumbs down
    {"\xF0\x9F\x94\xAA", " knife "},     // kitchen knife
    {"\xF0\x9F\x98\x94", " sad "},       // pensive face
}};

bool IsAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }
char ToLowerAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : char(c); }

bool IsSubClauseMark(unsigned char c) {
  switch (c) {
    case '!': case '(': case ')': case ',': case '.': case ':': case ';': case '?': case '\0':
      return true;
    default:
      return false;
  }
}

// Removes a doubled final consonant left by cutting a suffix ("runn" → "run"); vowels, l and s
// are often doubled in the word itself ("call", "miss"), so they stay.
void Undouble(std::string& w) {
  const size_t n = w.size();
  if (n < 3 || w[n - 1] != w[n - 2]) return;
  switch (w[n - 1]) {
    case 'a': case 'e': case 'i': case 'o': case 'u': case 'l': case 's':
      return;
    default:
      w.pop_back();
  }
}

}  // namespace

void NormaliseInput(std::string_view text, std::vector<std::string>& tokens,
                    std::vector<int32_t>& clauseNums, bool& question, bool& shouting) {
  // Rewrite pass: emoji and emoticons become words, other non-ASCII characters one space.
  std::string rewritten;
  rewritten.reserve(text.size() + 8);
  int letters = 0;
  int upper = 0;
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      bool matched = false;
      for (const EmojiWord& e : cEmojiWords) {
        if (text.substr(i, e.bytes.size()) == e.bytes) {
          rewritten += e.replacement;
          i += e.bytes.size();
          matched = true;
          break;
        }
      }
      if (!matched) {
        rewritten += ' ';
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
      }
      continue;
    }
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (c == '?') question = true;
    if (c == '<' && next == '3') {
      rewritten += " love ";
      i += 2;
      continue;
    }
    if (c == ':' && (next == '(' || next == '[')) {
      rewritten += " sad ";
      i += 2;
      continue;
    }
    if (c == ':' && (next == ')' || next == 'D')) {
      rewritten += " smile ";
      i += 2;
      continue;
    }
    if (IsAsciiLetter(c)) {
      ++letters;
      if (c >= 'A' && c <= 'Z') ++upper;
    }
    rewritten += char(c);
    ++i;
  }
  shouting = letters > 5 && upper * 10 >= letters * 8;

  // Tokenising pass. Apostrophes vanish so "don't" reads as "dont"; a letter repeated more than
  // twice is cut to two ("sooooo" → "soo") so stretched words still meet the lexicon.
  std::string token;
  int32_t clause = 0;
  char prev = '\0';
  int run = 0;
  for (const char raw : rewritten) {
    const unsigned char c = static_cast<unsigned char>(raw);
    if (c == '\'' || c == '`') continue;
    if (IsAsciiLetter(c) || IsAsciiDigit(c)) {
      const char lc = ToLowerAscii(c);
      run = (prev != '\0' && lc == prev) ? run + 1 : 1;
      prev = lc;
      if (run <= 2 || IsAsciiDigit(c)) token += lc;
      continue;
    }
    if (!token.empty()) {
      tokens.push_back(std::move(token));
      clauseNums.push_back(clause);
      token.clear();
    }
    if (IsSubClauseMark(c)) ++clause;
    prev = '\0';
    run = 0;
  }
  if (!token.empty()) {
    tokens.push_back(std::move(token));
    clauseNums.push_back(clause);
  }
}

void talk_internal::ExpandSynonymsIn(const Lexicon& lex, std::vector<std::string>& tokens,
                                     std::vector<int32_t>& clauseNums) {
  if (lex.synonyms.empty()) return;
  std::vector<std::string> outTokens;
  std::vector<int32_t> outNums;
  outTokens.reserve(tokens.size());
  outNums.reserve(tokens.size());
  for (size_t i = 0; i < tokens.size(); ++i) {
    const int32_t num = i < clauseNums.size() ? clauseNums[i] : 0;
    auto it = lex.synonyms.find(tokens[i]);
    if (it == lex.synonyms.end()) {
      outTokens.push_back(std::move(tokens[i]));
      outNums.push_back(num);
      continue;
    }
    // Replacement words are not looked up again, so a map can never loop.
    for (const std::string& w : it->second) {
      outTokens.push_back(w);
      outNums.push_back(num);
    }
  }
  tokens = std::move(outTokens);
  clauseNums = std::move(outNums);
}

void ExpandSynonyms(std::vector<std::string>& tokens, std::vector<int32_t>& clauseNums) {
  talk_internal::ExpandSynonymsIn(GetLexicon(), tokens, clauseNums);
}

std::string StemWord(std::string_view word) {
  std::string w(word);
  const size_t n = w.size();
  if (n < 4 || IsAsciiDigit(static_cast<unsigned char>(w[0]))) return w;
  if (n >= 5 && EndsWith(w, "ies")) {
    w.resize(n - 3);
    w += 'y';
    return w;
  }
  if (n >= 6 && EndsWith(w, "ing")) {
    w.resize(n - 3);
    Undouble(w);
    return w;
  }
  if (n >= 5 && EndsWith(w, "ed")) {
    w.resize(n - 2);
    Undouble(w);
    return w;
  }
  if (n >= 6 && EndsWith(w, "ly")) {
    w.resize(n - 2);
    return w;
  }
  if (n >= 5 && EndsWith(w, "es")) {
    const char before = w[n - 3];
    if (before == 's' || before == 'x' || before == 'z' || before == 'h') {
      w.resize(n - 2);
      return w;
    }
  }
  if (EndsWith(w, "s") && !EndsWith(w, "ss") && !EndsWith(w, "us") && !EndsWith(w, "is")) {
    w.resize(n - 1);
  }
  return w;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool IsOneOfWords(std::string_view text, const std::string_view* words, size_t n) {
  if (words == nullptr) return false;
  for (size_t i = 0; i < n; ++i) {
    if (text == words[i]) return true;
  }
  return false;
}
