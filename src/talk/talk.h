// Conversation engine: the talk scripts and their loader, conditions and templates, line picking,
// the fact store and its save file, the lexicon and the understanding of typed English.
#pragma once

// ============================================================================================
// [SECTION] Script model, loader, conditions, templates, line picking, facts, save file
// ============================================================================================


// ============================================================================================
// [SECTION] Lexicon and understanding of typed text
// ============================================================================================
// The lexicon ("lexicon.txt" in the talk folder) and the rule-based reading of one typed clause:
// normalisation, synonyms and stemming, clause splitting, intent matching and personal details.
// Everything here runs on the main thread; nothing keeps state between two calls except the
// loaded lexicon.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

/// One intent of the lexicon (what the player means: a greeting, a refusal...). Its index in
/// `Lexicon::intents` is its identity everywhere (script branches, match results).
struct Intent {
  std::string name;       ///< at most 63 characters
  int32_t prio = 50;      ///< base of a match's score
  int32_t flip = -1;      ///< intent that a negated match counts for instead, −1 none
  bool drop = false;      ///< a negated match of this intent is discarded
  std::string flipName;   ///< the name after "flip=", resolved into `flip` after loading
  std::string factKey;    ///< from "fact=key:value"; empty when none
  std::string factValue;  ///< reported as a detail {factKey, factValue} when the intent matches
};

/// One accepted phrase: normalised, synonym-expanded and stemmed tokens, "*" for a wildcard.
/// Never empty; neither the first nor the last token is the wildcard.
struct LexiconPhrase {
  int32_t intent = -1;
  std::vector<std::string> tokens;
};

/// The loaded vocabulary. One module-level record, filled by `LoadLexicon`, read-only afterwards.
struct Lexicon {
  std::vector<Intent> intents;               ///< in order of first appearance in the file
  std::vector<LexiconPhrase> phrases;        ///< index = phrase id, in file order
  std::unordered_map<std::string, std::vector<int32_t>> phraseIndex;  ///< first token → ids, ascending
  std::unordered_set<std::string> vocabulary;   ///< every non-wildcard phrase token (stems)
  std::unordered_set<std::string> commonWords;  ///< words of "common" lines, as written
  std::unordered_map<std::string, std::vector<std::string>> synonyms;  ///< "map" lines, as written
  std::unordered_set<std::string> phraseWords;  ///< phrase words after normalisation only
  /// Derived from `vocabulary` by the loader: its entries of 4+ characters grouped by first byte,
  /// so fuzzy correction only walks the words that can be candidates.
  std::unordered_map<char, std::vector<std::string>> fuzzyByFirst;
};

/// Reads "lexicon.txt" at `path` into the lexicon. True when it then holds at least one intent.
/// When the file cannot be opened it returns false and the previous lexicon stays as it was.
bool LoadLexicon(const std::string& path);
/// Replaces the lexicon with one parsed from `text` (the contents of a lexicon file). True when
/// it holds at least one intent. Used by `LoadLexicon`, tools, tests and benchmarks.
bool LoadLexiconText(std::string_view text);
/// The loaded lexicon (empty before the first load).
const Lexicon& GetLexicon();
/// Index of the first intent named exactly `name`, or −1 (also with no lexicon loaded).
int32_t FindIntent(std::string_view name);
/// The name of intent `index`, or "?" for a negative index or one past the end of the list.
std::string IntentName(int32_t index);

/// Lower-case word tokens of `text` with their sub-clause numbers (count of the marks
/// "!(),.:;?" before each token). Appends to both lists (pass them empty); sets `question` when
/// the text holds "?" (never clears it); always writes `shouting` (80 % of 6+ letters capitals).
/// Known emoji and the emoticons "<3", ":(", ":[", ":)", ":D" become words.
void NormaliseInput(std::string_view text, std::vector<std::string>& tokens,
                    std::vector<int32_t>& clauseNums, bool& question, bool& shouting);
/// Replaces every token that is a key of the lexicon's synonyms by the key's words (each with the
/// replaced token's sub-clause number); no chains; an empty word list removes the token.
void ExpandSynonyms(std::vector<std::string>& tokens, std::vector<int32_t>& clauseNums);
/// The stem of a lower-case word ("running" → "run", "flies" → "fly", "boxes" → "box").
std::string StemWord(std::string_view word);
/// True when `text` is at least as long as `suffix` and ends with it.
bool EndsWith(std::string_view text, std::string_view suffix);
/// True when `text` equals one of the first `n` entries of `words`; false when n is 0.
bool IsOneOfWords(std::string_view text, const std::string_view* words, size_t n);

/// Cuts one typed line into one or two clause texts, each a byte-exact piece of the line. Always
/// drops what a self-correction takes back ("no wait, yes" → "yes"); with `allowSplit` it also
/// cuts two questions apart and drops a filler prefix before the first. Never returns an empty
/// list (a line without words comes back whole, even when empty).
std::vector<std::string> SplitClauses(std::string_view line, bool allowSplit);
/// True when `index` is below `count` (and inside `words`) and the word there is a question word
/// (who, why, how, what, whos, when, whose, which, whats, where, whens, wheres).
bool IsQuestionWordAt(int32_t count, const std::vector<std::string>& words, int32_t index);
/// True when `index` is below `count` (and inside `words`), `list` is not empty and the word at
/// `index` equals one of the listed words.
bool IsWordInList(int32_t count, const std::vector<std::string>& words, int32_t index,
                  std::span<const std::string_view> list);

/// One personal detail of a clause. Kinds: "name", "job", "age", "years", "alone", "fam.any",
/// "fam." + relation, or the fact key of a matched intent.
struct MatchDetail {
  std::string kind;
  std::string value;
};

/// The understanding of one clause, built fresh by every `MatchIntents` call.
struct MatchResult {
  std::vector<int32_t> intents;      ///< intent indices found, best first, each at most once
  std::vector<MatchDetail> details;  ///< each kind at most once, in the order first set
  bool question = false;             ///< the clause asks something
  bool shouting = false;             ///< typed in capitals
  bool mash = false;                 ///< keyboard mashing / gibberish, or no words but not blank
  bool silence = false;              ///< empty or only spaces and tabs
  std::string normalisedText;        ///< words after synonyms, stemming and correction, one space apart
  std::string echoText;              ///< the player's words lower-cased for quoting back (≤ 44 chars), or empty
};

/// Reads one clause against the lexicon. `pendingAsk` is the detail the visitor just asked for
/// ("name", "job", "age", ...) or empty; it only guides the detail extraction. Never fails: with
/// no lexicon loaded no intents are found, flags, details and echo still follow their rules.
MatchResult MatchIntents(std::string_view clause, std::string_view pendingAsk);
/// True when `index` is among the result's ranked intents (false for −1).
bool HasIntent(const MatchResult& result, int32_t index);
/// Replaces the value of the detail of this kind, or appends {kind, value} when there is none.
void SetDetail(MatchResult& result, std::string_view kind, std::string_view value);
/// The personal details the player states in one clause, written with `SetDetail`. `tokens` are
/// `NormaliseInput`'s tokens before synonyms; `clause` is used only for the capital-letter test.
/// Called by `MatchIntents`.
void ExtractDetails(std::string_view clause, const std::vector<std::string>& tokens,
                    MatchResult& result, std::string_view pendingAsk);
/// True when `word` can be a first name: 2..14 letters, not a word that is never a name, its stem
/// not in the lexicon's vocabulary, not a common word and not a job word.
bool LooksLikeName(std::string_view word);
