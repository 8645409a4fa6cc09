// The lexicon: "lexicon.txt" read into intents, phrases and the word tables the matcher uses.
// Every phrase goes through the same normalisation, synonym expansion and stemming as typed text,
// so matching is a plain token-by-token comparison later.
#include <algorithm>
#include <climits>

#include "platform/platform.h"
#include "talk/talk.h"
#include "talk/understand_internal.h"

namespace {

// Longest line piece handled at once; longer lines are handled in pieces of this size.
constexpr size_t cMaxLinePiece = 4095;
constexpr size_t cMaxNameChars = 63;
constexpr size_t cMaxFactWordChars = 127;

struct LexiconState {
  Lexicon lex;
};
LexiconState gLexicon;

struct PendingPhrase {
  int32_t intent;
  std::string text;
};

bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The first white-space-delimited word of `text`, leading white space skipped, at most `maxChars`.
std::string_view FirstWord(std::string_view text, size_t maxChars) {
  size_t b = 0;
  while (b < text.size() && IsCSpace(text[b])) ++b;
  size_t e = b;
  while (e < text.size() && !IsCSpace(text[e]) && e - b < maxChars) ++e;
  return text.substr(b, e - b);
}

// C's atoi, but clamped to the 32-bit range instead of overflowing on a long digit string.
int32_t ParseIntSaturating(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int64_t v = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    v = v * 10 + (text[i] - '0');
    if (v > int64_t(INT32_MAX) + 1) v = int64_t(INT32_MAX) + 1;
    ++i;
  }
  if (negative) v = -v;
  return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

std::vector<std::string> SplitAtSpaces(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t e = i;
    while (e < text.size() && text[e] != ' ') ++e;
    if (e > i) words.emplace_back(text.substr(i, e - i));
    i = e;
  }
  return words;
}

// Reads the options of an intent head into a new intent.
void ReadHeadOptions(std::string_view line, Intent& intent) {
  if (size_t at = line.find("prio="); at != std::string_view::npos) {
    intent.prio = ParseIntSaturating(line.substr(at + 5));
  }
  if (size_t at = line.find("flip="); at != std::string_view::npos) {
    std::string_view word = FirstWord(line.substr(at + 5), cMaxNameChars);
    if (word == "drop") {
      intent.drop = true;
    } else if (!word.empty()) {
      intent.flipName = std::string(word);
    }
  }
  if (size_t at = line.find("fact="); at != std::string_view::npos) {
    std::string_view word = FirstWord(line.substr(at + 5), cMaxFactWordChars);
    if (size_t colon = word.find(':'); colon != std::string_view::npos) {
      intent.factKey = std::string(word.substr(0, colon));
      intent.factValue = std::string(word.substr(colon + 1));
    }
  }
}

struct Reader {
  Lexicon& lex;
  std::unordered_map<std::string, int32_t> intentByName;
  std::vector<PendingPhrase> phrases;
  int32_t current = -1;
};

void HandleLine(Reader& rd, std::string_view line) {
  // Trailing spaces and line ends go first, then the comment, then the leading blanks.
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\n')) {
    line.remove_suffix(1);
  }
  if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  if (line.empty()) return;

  if (line.front() == '@') {
    std::string name(FirstWord(line.substr(1), cMaxNameChars));
    auto it = rd.intentByName.find(name);
    if (it != rd.intentByName.end()) {
      // A repeated head only makes the intent current again; its options are ignored.
      rd.current = it->second;
      return;
    }
    Intent intent;
    intent.name = name;
    ReadHeadOptions(line, intent);
    rd.current = int32_t(rd.lex.intents.size());
    rd.intentByName.emplace(std::move(name), rd.current);
    rd.lex.intents.push_back(std::move(intent));
    return;
  }
  if (line.starts_with("map ")) {
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return;
    std::string key;
    for (char c : line.substr(4, eq - 4)) {
      if (c != ' ') key += c;
    }
    rd.lex.synonyms[key] = SplitAtSpaces(line.substr(eq + 1));
    return;
  }
  if (line.starts_with("common ")) {
    for (std::string& w : SplitAtSpaces(line.substr(7))) rd.lex.commonWords.insert(std::move(w));
    return;
  }
  if (rd.current < 0) return;
  size_t start = 0;
  while (start <= line.size()) {
    size_t bar = line.find('|', start);
    if (bar == std::string_view::npos) bar = line.size();
    std::string_view piece = line.substr(start, bar - start);
    while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
    if (!piece.empty()) rd.phrases.push_back({rd.current, std::string(piece)});
    start = bar + 1;
  }
}

// Turns each collected phrase text into its matcher form, or drops it when nothing but
// wildcards is left at its start.
void BuildPhrases(Lexicon& lex, const std::vector<PendingPhrase>& pending) {
  std::vector<std::string> tokens;
  std::vector<int32_t> nums;
  for (const PendingPhrase& pp : pending) {
    tokens.clear();
    nums.clear();
    bool question = false;
    bool shouting = false;
    NormaliseInput(pp.text, tokens, nums, question, shouting);
    for (const std::string& t : tokens) {
      if (t != "x") lex.phraseWords.insert(t);
    }
    talk_internal::ExpandSynonymsIn(lex, tokens, nums);
    for (std::string& t : tokens) t = (t == "x") ? std::string("*") : StemWord(t);
    while (!tokens.empty() && tokens.back() == "*") tokens.pop_back();
    if (tokens.empty() || tokens.front() == "*") continue;
    for (const std::string& t : tokens) {
      if (t != "*") lex.vocabulary.insert(t);
    }
    lex.phraseIndex[tokens.front()].push_back(int32_t(lex.phrases.size()));
    lex.phrases.push_back({pp.intent, tokens});
  }
}

void BuildFuzzyBuckets(Lexicon& lex) {
  for (const std::string& w : lex.vocabulary) {
    if (w.size() >= 4) lex.fuzzyByFirst[w.front()].push_back(w);
  }
  // A fixed order keeps the buckets independent of the hash table's iteration order.
  for (auto& [first, words] : lex.fuzzyByFirst) {
    std::sort(words.begin(), words.end(), [](const std::string& a, const std::string& b) {
      return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
  }
}

}  // namespace

bool LoadLexiconText(std::string_view text) {
  Lexicon lex;
  Reader rd{lex, {}, {}, -1};
  size_t pos = 0;
  while (pos < text.size()) {
    // A line is read in pieces of at most cMaxLinePiece bytes, each handled as its own line.
    size_t end = pos;
    while (end < text.size() && end - pos < cMaxLinePiece) {
      if (text[end++] == '\n') break;
    }
    std::string_view piece = text.substr(pos, end - pos);
    // A zero byte ends the text of its line, as it would for any C string reader.
    if (size_t zero = piece.find('\0'); zero != std::string_view::npos) piece = piece.substr(0, zero);
    HandleLine(rd, piece);
    pos = end;
  }
  for (Intent& intent : lex.intents) {
    if (intent.flipName.empty()) continue;
    auto it = rd.intentByName.find(intent.flipName);
    intent.flip = it != rd.intentByName.end() ? it->second : -1;
  }
  BuildPhrases(lex, rd.phrases);
  BuildFuzzyBuckets(lex);
  gLexicon.lex = std::move(lex);
  return !gLexicon.lex.intents.empty();
}

bool LoadLexicon(const std::string& path) {
  std::string text;
  if (!plat::ReadWholeFile(path, &text)) return false;
  return LoadLexiconText(text);
}

const Lexicon& GetLexicon() { return gLexicon.lex; }

int32_t FindIntent(std::string_view name) {
  const std::vector<Intent>& intents = gLexicon.lex.intents;
  for (size_t i = 0; i < intents.size(); ++i) {
    if (intents[i].name == name) return int32_t(i);
  }
  return -1;
}

std::string IntentName(int32_t index) {
  const std::vector<Intent>& intents = gLexicon.lex.intents;
  if (index < 0 || size_t(index) >= intents.size()) return "?";
  return intents[size_t(index)].name;
}
