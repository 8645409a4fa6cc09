// Conversation engine: the talk scripts and their loader, conditions and templates, line picking,
// the fact store and its save file, the lexicon and the understanding of typed English.
#pragma once

// ============================================================================================
// [SECTION] Script model, loader, conditions, templates, line picking, facts, save file
// ============================================================================================
// The conversation scripts of the talk folder and the story's memory: the script model and its
// loader, conditions and text templates, line picking and the choice of tonight's conversation,
// the fact store with the story's random generator, and the save file with its backup and the
// ending markers. Main thread only; nothing here keeps a file open between calls.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// ---- Script model and loader ----------------------------------------------------------------

/// The step keywords of a node, numbered as the node runner dispatches on them.
enum class StepKind : int32_t {
  Say = 0, Bang = 1, Pause = 2, Take = 3, Want = 4, Set = 5, Add = 6, Ask = 7, Input = 8,
  Goto = 9, If = 10, Pick = 11, End = 12, Back = 13, Remember = 14, Call = 15, Ret = 16,
  Reply = 17, Count = 18
};

/// One step of a node. Fields a kind does not use are empty or 0.
struct TalkStep {
  StepKind kind = StepKind::Say;
  std::vector<std::string> args;  ///< say variants, or node names of pick and call
  std::string text;               ///< first argument (key, condition, node, outcome, item, ask)
  std::string text2;              ///< second argument (value of set/add/remember, target of if)
  float value = 0.0f;             ///< pause length in seconds
  int32_t count = 0;              ///< number of knocks of bang
  int32_t line = 0;               ///< line number in its file, from 1
};

/// A branch of a node's `on` line or of a `global` line.
struct TalkBranch {
  std::vector<int32_t> intents;    ///< lexicon intent indices, resolved at load time
  std::vector<std::string> words;  ///< other trigger words, as written
  std::string condition;           ///< empty: none
  std::string target;              ///< node to enter when the branch fires
};

/// One node of the script.
struct TalkNode {
  std::string name;
  std::string source;  ///< folder + "/" + the file name listed in "index.txt"
  std::string need;    ///< condition for entering the node by pick/call; empty: none
  std::vector<TalkStep> steps;
  std::vector<std::string> again;  ///< lines repeated when the conversation comes back here
  std::vector<TalkBranch> branches;
};

/// One conversation the visitor can come for.
struct Conversation {
  std::string name;
  std::string when;     ///< condition for choosing it; empty: always
  std::string start;    ///< node where its visit begins
  std::string handoff;  ///< node run when the wanted item is handed over; may be empty
  int32_t weight = 10;
  int32_t prio = 0;
  int32_t cool = 0;     ///< nights to wait before a repeat
  bool repeatable = false;
};

/// Bounds on what one script step may ask for. A script past them is a load error, and the
/// runner holds to them even so: no script needs more, and more would exhaust memory or stall
/// the visit for good.
inline constexpr int32_t cBangCountMax = 32;       ///< knocks queued by one bang step
inline constexpr float cPauseSecondsMax = 60.0f;   ///< longest pause step, in seconds
inline constexpr size_t cExpandedTextMax = 4096;   ///< longest text ExpandTemplate makes, in bytes

/// Clears the script model and loads it from `folder` ("lexicon.txt", "index.txt", the listed
/// scripts). False when the lexicon or the index cannot be read, when the index lists no script,
/// or when no listed script could be read; every problem is one line of `GetTalkLoadErrors`. Call once per run ("assets/talk").
bool LoadTalkScripts(const std::string& folder);
/// The node of that exact name, or nullptr. Valid until the next `LoadTalkScripts`.
const TalkNode* FindTalkNode(std::string_view name);
/// The conversations in load order (files in index order, lines in file order).
const std::vector<Conversation>& GetConversations();
/// The branches of `global` lines in load order.
const std::vector<TalkBranch>& GetGlobalBranches();
/// A copy of the load-error text: one message a line, each ending in "\n"; empty after a clean load.
std::string GetTalkLoadErrors();
/// `text` without leading spaces/tabs and without trailing spaces, tabs, CR and LF.
std::string TrimLine(std::string_view text);
/// The pieces of `text` between `sep` characters, each trimmed with `TrimLine`, empty pieces
/// included: always one more piece than there are separators ("" gives one empty piece).
std::vector<std::string> SplitAndTrim(std::string_view text, char sep);

// ---- Conditions and text templates ----------------------------------------------------------

/// True when every space-separated item of `condition` holds ("" holds). May step `StoryRng`
/// (one step per evaluated `chance` test); reads facts.
bool EvalCondition(std::string_view condition);
/// One test of a condition: a fact key, or key, operator and a template right side. Used by
/// `EvalCondition`.
bool EvalConditionAtom(std::string_view atom);
/// `text` with each {placeholder} replaced ({name}, {echo}, {Echo}, {tod}, {nights}, any fact).
/// An unmatched "{" is copied unchanged.
std::string ExpandTemplate(std::string_view text);
/// Where templates and the conversation choice read the game clock's hour (0..24): the frame
/// director installs a function returning `GameClock`'s hour at start-up. Until then, and with
/// nullptr, the hour is 20.5, the clock's start value.
void SetTalkClockSource(float (*hourOfDay)());
/// The game clock's hour as seen by this subsystem (see `SetTalkClockSource`).
float TalkClockHour();

// ---- Line picking and conversation choice ---------------------------------------------------

/// 32-bit FNV-1a of the text's bytes: the key of a line in the used-line set.
uint32_t LineHash(std::string_view text);
/// One of `texts` (never empty), preferring texts not said before; a single text is returned
/// without being recorded. Steps `StoryRng` once and records the pick in the used-line set.
std::string PickUnusedLine(const std::vector<std::string>& texts);
/// Tonight's conversation for night `night`, or nullptr when none is eligible. Sets the facts
/// "night" and "hour", may add to "cycle", steps `StoryRng`. Valid until the next script load.
const Conversation* ChooseConversation(int32_t night);
/// Records `conversation` as played on `night` ("conv.<name>", "last.conv"); nullptr does nothing.
void MarkConversationPlayed(const Conversation* conversation, int32_t night);

// ---- Fact store and StoryRng -----------------------------------------------------------------

/// A copy of the fact's value; "" when the key is absent.
std::string GetFact(std::string_view key);
/// `fallback` when the key is absent or empty; otherwise its leading decimal integer (blanks and a
/// sign allowed, 0 without digits), saturated to the 32-bit range.
int32_t GetFactInt(std::string_view key, int32_t fallback);
/// Creates the fact or replaces its value.
void SetFact(std::string_view key, std::string_view value);
/// Stores `n` as decimal text.
void SetFactInt(std::string_view key, int32_t n);
/// Adds `delta` to the fact (as `GetFactInt` with 0), saturating at the 32-bit range; "trust",
/// "fear" and "mood" stay in −100..100, "mask" in 0..100. Always leaves the key present.
void AddFact(std::string_view key, int32_t delta);
/// The C library's `atoi` reading (leading white space, optional sign, digits up to the first
/// non-digit, 0 without digits), but saturated to the 32-bit range instead of wrapping.
int32_t AtoiSaturated(std::string_view text);
/// Copies the facts into the one snapshot (when a visit begins).
void SnapshotFacts();
/// Replaces the facts with a copy of the snapshot (when a visit restarts); the snapshot stays.
void RestoreFactSnapshot();
/// Same as `ResetFactsToDefaults`.
void ResetFacts();
/// Clears facts and used lines, then sets "mask" 100, "mood" 0, "trust" 0, "fear" 0, "night" 1,
/// "wife" Ruth, "him" Gordon. Leaves the snapshot and `StoryRng` alone.
void ResetFactsToDefaults();
/// The set of used-line hashes (read access).
const std::unordered_set<uint32_t>& GetUsedLines();

/// `StoryRng`'s state when the program starts.
inline constexpr uint32_t cStoryRngStart = 0x9E3779B9u;
/// Advances `StoryRng` one xorshift step (13, 17, 5) and returns the new state.
uint32_t StepStoryRng();
/// The current `StoryRng` state.
uint32_t GetStoryRng();
/// Sets the `StoryRng` state (0 would stay 0 for ever; only tests should pass it).
void SetStoryRng(uint32_t state);

// ---- Save file, backup and ending markers -------------------------------------------------

/// The four endings, indexed 0..3; "true" completes the story.
inline constexpr std::array<const char*, 4> cEndingNames = {"confession", "coming_in", "gone", "true"};
/// Packed `SaveStatus` (what `QuerySaveStatus` returns): saved night in bits 0..31 (0 = no usable
/// save), loaded from ".bak" in bit 32, damaged in bit 40, story complete in bit 48, the last save
/// failed in bit 56.
inline constexpr uint64_t cSaveNightMask = 0xFFFFFFFFull;
inline constexpr uint64_t cSaveFromBackupBit = 1ull << 32;
inline constexpr uint64_t cSaveDamagedBit = 1ull << 40;
inline constexpr uint64_t cSaveCompleteBit = 1ull << 48;
/// Set while the last save of this run failed (the progress since the save before is not kept).
inline constexpr uint64_t cSaveFailedBit = 1ull << 56;

/// The save path: $TALKSAVE, else $LOCALAPPDATA/Quillmere/save.ini, else "./save.ini".
std::string SaveFilePath();
/// Reads the save at `path`: night | damaged bit | complete bit (0 when it cannot be opened).
/// With `record`, a good file naming an ending also records that ending (`RecordEnding`).
uint64_t InspectSaveFile(const std::string& path, bool record);
/// The packed status of the save, falling back to the ".bak" backup when the save is damaged. A
/// file that exists but cannot be read counts as damaged. `cSaveFailedBit` is set while the last
/// `WriteSaveFile` of this run failed.
uint64_t QuerySaveStatus();
/// Why the last `WriteSaveFile` of this run failed: the file and the system's reason; "" when it
/// saved (or nothing was saved yet).
std::string LastSaveFailure();
/// Loads the save (or its backup) into the facts, used lines and `StoryRng` after resetting the
/// facts to their defaults. False, changing nothing, when there is no usable save.
bool LoadSaveFile();
/// Writes facts, `StoryRng` and used lines to the save through ".tmp" and an atomic replace; once
/// ".tmp" is written, a good old save is copied to ".bak" first, and a damaged one to ".damaged"
/// (so a new game never writes over it unseen). A failed write leaves the save and its backup as
/// they were, logs one line with the path and the reason, and returns false.
bool WriteSaveFile();
/// <save path> + ".ending." + the ending's name; "" for an index outside 0..3.
std::string EndingMarkerPath(int32_t ending);
/// The night stored in ending `ending`'s marker (−1..999999); 0 when none, unreadable or > 3.
int32_t ReadEndingMarker(uint32_t ending);
/// Writes `night` into the marker of ending `name` unless it already holds an earlier positive
/// night (or any night, when `night` ≤ 0). Unknown names do nothing.
void RecordEnding(std::string_view name, int32_t night);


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
  std::vector<int32_t> scores;       ///< score of each ranked intent, parallel to `intents`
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
