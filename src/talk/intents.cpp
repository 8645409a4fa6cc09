// Intent matching: one clause of typed English against the lexicon, giving ranked intents,
// personal details, the question / shouting / mash / silence flags, the normalised text and an
// echo of the player's words. Deterministic and stateless between calls.
#include <algorithm>
#include <array>
#include <climits>

#include "talk/talk.h"
#include "talk/understand_internal.h"

namespace {

using talk_internal::IsIn;
using talk_internal::IsNegator;

// Compared with the first typed word before synonyms are expanded. A hit sets the question flag
// even when no question mark was typed.
constexpr std::array<std::string_view, 31> cQuestionStarters = {
    "who",  "what",  "why",   "how",  "where", "when",  "which", "whose", "are",   "is",   "do",
    "did",  "does",  "can",   "could", "will", "would", "have",  "has",   "was",   "were", "should",
    "shall", "may",  "whats", "wheres", "whos", "hows",  "whys",  "wat",   "wut"};

// The last of these in a clause marks where its main point begins. Matches after it score 6 more,
// and a "yes" before it may be dropped.
constexpr std::array<std::string_view, 3> cFocusWords = {"but", "though", "except"};

// Question openers after which a matched "yes" is part of the question, not an answer.
constexpr std::array<std::string_view, 8> cYesQuestionOpeners = {"why", "what", "when", "where",
                                                                 "how", "are",  "is",   "do"};
// With "i" in front and a third word behind, these mark a statement, so "i am tired" does not
// leave a "yes" standing.
constexpr std::array<std::string_view, 3> cYesStatementVerbs = {"am", "have", "did"};
// "i have sugar", "i did it": the statement answers the visitor, so "yes" may stand.
constexpr std::array<std::string_view, 5> cYesStatementObjects = {"sugar", "some", "it", "a", "one"};

// Searched for anywhere inside a token, but only in unrecognised tokens of five or more
// characters.
constexpr std::array<std::string_view, 34> cMashPairs = {
    "qw", "wq", "pq", "qp", "zx", "xz", "jq", "qj", "vq", "kq", "fq", "wx", "xj", "jx", "qz", "zq", "vx",
    "xv", "jk", "kj", "fj", "jf", "dk", "kd", "hj", "jh", "gk", "zj", "jz", "qg", "vb", "bv", "cv", "xc"};

// Some of these also occur in ordinary English, such as "wer" in "answer", which is why MashPoints
// looks for them only in words the lexicon does not know.
constexpr std::array<std::string_view, 14> cMashTriples = {"sdf", "dfg", "ghj", "hjk", "wer", "ert", "rty",
                                                           "tyu", "yui", "uio", "iop", "zxc", "bnm", "fgh"};

// Positions index the expanded word list. end - start is the length used for scoring, and it
// includes the words a wildcard skipped.
struct PhraseMatch {
  int32_t intent;
  int32_t start;
  int32_t end;  // one past the last word
  bool negated;
};

// Holds one entry for an intent however many phrases matched it. The score is 64-bit so that
// adding to a large priority cannot overflow before the final clamp.
struct Candidate {
  int32_t intent;
  int64_t score;
};

// "y" counts as a vowel so that words such as "rhythm" do not look like a long run of consonants.
bool IsMashVowel(char c) {
  return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y';
}

bool IsHomeRow(char c) {
  switch (c) {
    case 'a': case 's': case 'd': case 'f': case 'g': case 'h': case 'j': case 'k': case 'l':
      return true;
    default:
      return false;
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Needs more than three characters, at least one "h", and otherwise only "a" or only "e". "hahaha"
// and "hehe" pass, "hahe" mixes the two and fails, and "heh" is too short.
bool IsLaughter(std::string_view t) {
  if (t.size() <= 3) return false;
  bool hasH = false;
  bool ha = true;
  bool he = true;
  for (char c : t) {
    if (c == 'h') {
      hasH = true;
      continue;
    }
    if (c != 'a') ha = false;
    if (c != 'e') he = false;
  }
  return hasH && (ha || he);
}

// Real double letters shrink too: "nooo" becomes "no", but "hello" becomes "helo". The caller
// therefore uses the result only when its stem is in the vocabulary.
std::string CollapseRuns(std::string_view t) {
  std::string c;
  c.reserve(t.size());
  for (char ch : t) {
    if (c.empty() || c.back() != ch) c += ch;
  }
  return c;
}

// Optimal string alignment distance, computed only inside the band |i − j| ≤ maxD; returns
// maxD + 1 as soon as it is certain to exceed maxD. Rows are reused across calls.
int32_t OsaDistance(std::string_view a, std::string_view b, int32_t maxD,
                    std::array<std::vector<int32_t>, 3>& rows) {
  const int32_t inf = maxD + 1;
  const int32_t la = int32_t(a.size());
  const int32_t lb = int32_t(b.size());
  // The difference in length is the least number of edits possible, so such pairs need no table.
  // It also ensures that the final cell lies inside the band.
  if (la - lb > maxD || lb - la > maxD) return inf;
  // Cells outside the band are read as neighbours of cells inside it, so they must start out as
  // too far.
  for (auto& row : rows) row.assign(size_t(lb) + 1, inf);
  std::vector<int32_t>* prev2 = &rows[0];
  std::vector<int32_t>* prev = &rows[1];
  std::vector<int32_t>* cur = &rows[2];
  // Row zero is the cost of building the first j letters of b from nothing.
  for (int32_t j = 0; j <= std::min(lb, maxD); ++j) (*prev)[size_t(j)] = j;
  for (int32_t i = 1; i <= la; ++i) {
    const int32_t lo = std::max(0, i - maxD);
    const int32_t hi = std::min(lb, i + maxD);
    if (lo >= 1) (*cur)[size_t(lo - 1)] = inf;  // stale cell of an older row left of the band
    int32_t rowMin = inf;
    for (int32_t j = lo; j <= hi; ++j) {
      int32_t d;
      if (j == 0) {
        d = i;
      } else {
        const int32_t cost = a[size_t(i - 1)] == b[size_t(j - 1)] ? 0 : 1;
        // The three choices are deleting a letter of a, inserting a letter of b, and keeping or
        // replacing the current one.
        d = std::min({(*prev)[size_t(j)] + 1, (*cur)[size_t(j - 1)] + 1, (*prev)[size_t(j - 1)] + cost});
        // Two swapped neighbours count as one edit. "nigth" against "night" would cost two
        // replacements, but here it costs 1 from the row two back.
        if (i > 1 && j > 1 && a[size_t(i - 1)] == b[size_t(j - 2)] && a[size_t(i - 2)] == b[size_t(j - 1)]) {
          d = std::min(d, (*prev2)[size_t(j - 2)] + 1);
        }
      }
      d = std::min(d, inf);
      (*cur)[size_t(j)] = d;
      rowMin = std::min(rowMin, d);
    }
    // No later cell can come back under the limit. A swap reaches over this row, but the cell it
    // starts from is then at least maxD and the swap adds one.
    if (rowMin > maxD) return inf;
    // The three buffers rotate and the oldest is overwritten next, so no row is copied or
    // allocated inside the loop.
    std::vector<int32_t>* old = prev2;
    prev2 = prev;
    prev = cur;
    cur = old;
  }
  // The rotation has already moved the last finished row into prev. When a is empty this is row
  // zero, which is also right.
  return (*prev)[size_t(lb)];
}

// The one vocabulary entry nearest to `stem` within the allowed distance, or `stem` itself when
// none is close enough or two are equally close.
std::string FuzzyCorrect(const Lexicon& lex, const std::string& stem,
                         std::array<std::vector<int32_t>, 3>& rows) {
  // Stems of eight or more letters may differ by two edits and shorter ones by one, because in a
  // short word two edits easily reach an unrelated one.
  const int32_t maxD = stem.size() >= 8 ? 2 : 1;
  // front() needs a non-empty stem, which the caller ensures by its length test. Candidates come
  // from the bucket of the same first letter, so a typo in that letter is not corrected.
  auto bucket = lex.fuzzyByFirst.find(stem.front());
  if (bucket == lex.fuzzyByFirst.end()) return stem;
  int32_t best = maxD + 1;
  const std::string* bestWord = nullptr;
  int32_t bestCount = 0;
  const int64_t len = int64_t(stem.size());
  for (const std::string& cand : bucket->second) {
    const int64_t diff = int64_t(cand.size()) - len;
    if (diff < -maxD) continue;
    if (diff > maxD) break;  // buckets are sorted by length
    const int32_t d = OsaDistance(stem, cand, maxD, rows);
    if (d < best) {
      best = d;
      bestWord = &cand;
      bestCount = 1;
    } else if (d == best && d <= maxD) {
      // Counts ties at the best distance. With two equally near words there is no ground for
      // choosing, and the stem stays as typed.
      ++bestCount;
    }
  }
  if (best <= maxD && bestCount == 1 && bestWord != nullptr) return *bestWord;
  return stem;
}

// The word the matcher compares for one (synonym-expanded) token.
std::string WordForToken(const Lexicon& lex, const std::string& t,
                         std::array<std::vector<int32_t>, 3>& rows) {
  // The steps run from surest to loosest: laughter, a known word or number, the word with repeated
  // letters collapsed, then spelling correction. An earlier success keeps a later step from
  // bending a good word into another.
  if (IsLaughter(t)) return "haha";
  std::string s = StemWord(t);
  // A token that starts with a digit passes straight through, so a number is never corrected into
  // a word.
  if (lex.vocabulary.count(s) || lex.commonWords.count(t) || (!t.empty() && IsDigit(t.front()))) {
    return s;
  }
  const std::string c = CollapseRuns(t);
  if (c != t) {
    std::string cs = StemWord(c);
    if (lex.vocabulary.count(cs)) return cs;
  }
  // A negation is never corrected: "shouldnt" one or two edits from "should" would turn the
  // player's meaning into its opposite.
  if (s.size() > 4 && !IsNegator(t) && !IsNegator(s)) return FuzzyCorrect(lex, s, rows);
  return s;
}

// Tries one phrase at word `p`; on a match fills `end` and `negatedGap`.
bool MatchPhraseAt(const LexiconPhrase& ph, const std::vector<std::string>& words,
                   const std::vector<int32_t>& nums, int32_t p, int32_t* end, bool* negatedGap) {
  const int32_t n = int32_t(words.size());
  int32_t cursor = p;
  bool negated = false;
  const size_t count = ph.tokens.size();
  for (size_t k = 0; k < count; ++k) {
    const std::string& tok = ph.tokens[k];
    if (tok != "*") {
      // A literal must match at the cursor itself. Only a wildcard lets the phrase skip words.
      if (cursor >= n || words[size_t(cursor)] != tok) return false;
      ++cursor;
      continue;
    }
    if (k + 1 >= count) return false;  // loader never keeps a trailing wildcard
    const std::string& next = ph.tokens[k + 1];
    int32_t found = -1;
    // A wildcard covers zero to three words and takes the nearest fit, without trying a later one
    // if the rest fails. For "i * out" on "i might go out" the search starts at word 1 and finds
    // "out" at word 3.
    for (int32_t g = 0; g <= 3; ++g) {
      const int32_t at = cursor + g;
      if (at >= n) break;
      // The word that ends a gap must carry the same number in nums as the word where the phrase
      // began, so a gap cannot run across a change of that number.
      if (words[size_t(at)] == next && nums[size_t(at)] == nums[size_t(p)]) {
        found = at;
        break;
      }
    }
    if (found < 0) return false;
    for (int32_t g = cursor; g < found; ++g) {
      // Only skipped words are checked, so a negator that is itself part of the phrase does not
      // negate the match.
      if (IsNegator(words[size_t(g)])) negated = true;
    }
    // The cursor stops on the found word, not after it. The next turn of the loop matches that
    // word as a literal and steps over it.
    cursor = found;
  }
  *end = cursor;
  *negatedGap = negated;
  return true;
}

// Checks up to three words before p, for p = 5 words 4, 3 and 2, and only those with the same nums
// value. It reads the tokens, not the corrected words.
bool NegatorBefore(const std::vector<std::string>& tokens, const std::vector<int32_t>& nums, int32_t p) {
  for (int32_t k = p - 1; k >= 0 && k >= p - 3; --k) {
    if (nums[size_t(k)] == nums[size_t(p)] && IsNegator(tokens[size_t(k)])) return true;
  }
  return false;
}

// Drops every match that another, strictly longer match covers. Two matches over the same words
// both stay.
std::vector<PhraseMatch> RemoveContained(const std::vector<PhraseMatch>& all, int32_t wordCount) {
  // For each start position: the largest end of a match starting there, and the largest end of
  // a match starting earlier.
  std::vector<int32_t> endAt(size_t(wordCount) + 1, -1);
  // Two running tables replace a comparison of each pair. With matches 0-2, 0-3 and 1-3, endAt[0]
  // is 3, so 0-2 loses to the longer one at its own start and 1-3 loses to the one that began
  // earlier. Only 0-3 stays.
  for (const PhraseMatch& m : all) endAt[size_t(m.start)] = std::max(endAt[size_t(m.start)], m.end);
  std::vector<int32_t> endBefore(size_t(wordCount) + 1, -1);
  for (int32_t s = 1; s <= wordCount; ++s) {
    endBefore[size_t(s)] = std::max(endBefore[size_t(s - 1)], endAt[size_t(s - 1)]);
  }
  std::vector<PhraseMatch> kept;
  kept.reserve(all.size());
  for (const PhraseMatch& m : all) {
    // Equality is enough here, because a match that starts earlier and ends at the same word is
    // already longer. At the same start the end must be strictly greater, so equal spans survive.
    const bool coveredFromBefore = endBefore[size_t(m.start)] >= m.end;
    const bool coveredSameStart = endAt[size_t(m.start)] > m.end;
    if (!coveredFromBefore && !coveredSameStart) kept.push_back(m);
  }
  return kept;
}

void RemoveCandidate(std::vector<Candidate>& cands, int32_t intent) {
  // A negative index stands for no intent, so callers can pass a failed lookup without checking
  // it.
  if (intent < 0) return;
  cands.erase(std::remove_if(cands.begin(), cands.end(),
                             [intent](const Candidate& c) { return c.intent == intent; }),
              cands.end());
}

bool HasRunOfNonVowels(std::string_view t, size_t runLength) {
  size_t run = 0;
  for (char c : t) {
    // Anything outside the vowel set extends the run, digits included.
    run = IsMashVowel(c) ? 0 : run + 1;
    if (run >= runLength) return true;
  }
  return false;
}

bool HasMashLetters(std::string_view t) {
  for (std::string_view pair : cMashPairs) {
    if (t.find(pair) != std::string_view::npos) return true;
  }
  for (std::string_view triple : cMashTriples) {
    if (t.find(triple) != std::string_view::npos) return true;
  }
  return false;
}

bool IsOneRepeatedLetter(std::string_view t) {
  if (t.size() < 2 || !IsLetter(t.front())) return false;
  return std::all_of(t.begin(), t.end(), [&](char c) { return c == t.front(); });
}

// Gives a token 0 to 3 points. "asdfg" scores 2 when unrecognised: one for containing "sdf" and
// one for using only the home row. The caller weighs the sum against the number of words.
int32_t MashPoints(std::string_view t, bool recognised) {
  int32_t points = 0;
  if (!recognised && t.size() >= 5 && (HasRunOfNonVowels(t, 5) || HasMashLetters(t))) ++points;
  // Counts even for a recognised token, with "oo" and "ee" exempt.
  if (IsOneRepeatedLetter(t) && t != "oo" && t != "ee") ++points;
  if (!recognised && t.size() >= 3) {
    size_t vowels = 0;
    bool homeRowOnly = true;
    for (char c : t) {
      if (IsMashVowel(c)) ++vowels;
      if (!IsHomeRow(c)) homeRowOnly = false;
    }
    // Sparse means no vowels, more than twelve characters, or fewer than one vowel in five. A
    // ten-letter token with one vowel qualifies, since 5 is less than 10.
    const bool sparse = t.size() >= 4 && (vowels == 0 || t.size() > 12 || vowels * 5 < t.size());
    if (sparse || homeRowOnly) ++points;
  }
  return points;
}

void SetEcho(std::string_view clause, MatchResult& r) {
  std::string text;
  text.reserve(clause.size());
  for (char c : clause) {
    // Line breaks are dropped so that the echo stays on one line.
    if (c != '\r' && c != '\n') text += c;
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '!' || text.back() == '.' || text.back() == '?')) {
    text.pop_back();
  }
  size_t b = 0;
  while (b < text.size() && text[b] == ' ') ++b;
  text.erase(0, b);
  // The limit applies after trimming, so trailing marks do not count towards the 44. Text that is
  // too long leaves echoText unset instead of being cut mid-word.
  if (text.empty() || text.size() > 44) return;
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  r.echoText = std::move(text);
}

// An empty text is blank too, since all_of holds on an empty range.
bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

}  // namespace

// Normalises the clause, expands synonyms, turns tokens into comparable words, and matches phrases
// at each position. Contained matches are then removed, the rest are scored, and the yes and no
// conflicts are settled before sorting. Details come next, and the mash and echo decisions last,
// because they depend on whether anything was understood.
MatchResult MatchIntents(std::string_view clause, std::string_view pendingAsk) {
  const Lexicon& lex = GetLexicon();
  MatchResult r;
  std::vector<std::string> tokens;
  std::vector<int32_t> nums;
  NormaliseInput(clause, tokens, nums, r.question, r.shouting);
  // Expansion rewrites tokens in place, so the typed words are copied first. The question test,
  // the personal details and the test for "i" or "my" need them unchanged.
  const std::vector<std::string> raw = tokens;
  if (tokens.empty()) {
    // No tokens means either nothing but spaces, which is silence, or characters that normalising
    // discarded, which count as mash.
    if (IsBlank(clause)) {
      r.silence = true;
    } else {
      r.mash = true;
    }
    return r;
  }
  if (IsIn(raw.front(), cQuestionStarters)) r.question = true;
  talk_internal::ExpandSynonymsIn(lex, tokens, nums);
  // Taken after expansion, which may change the number of tokens. The later limits on length use
  // this count.
  const int32_t n = int32_t(tokens.size());

  std::vector<std::string> words;
  words.reserve(tokens.size());
  std::array<std::vector<int32_t>, 3> rows;
  for (const std::string& t : tokens) words.push_back(WordForToken(lex, t, rows));
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) r.normalisedText += ' ';
    r.normalisedText += words[i];
  }

  int32_t focus = -1;
  for (int32_t i = 0; i < n; ++i) {
    // Overwritten on each hit, so the last focus word counts.
    if (IsIn(tokens[size_t(i)], cFocusWords)) focus = i;
  }

  std::vector<PhraseMatch> found;
  for (int32_t p = 0; p < n; ++p) {
    auto it = lex.phraseIndex.find(words[size_t(p)]);
    if (it == lex.phraseIndex.end()) continue;
    const bool negatedBefore = NegatorBefore(tokens, nums, p);
    for (int32_t id : it->second) {
      const LexiconPhrase& ph = lex.phrases[size_t(id)];
      int32_t end = p;
      bool negatedGap = false;
      if (!MatchPhraseAt(ph, words, nums, p, &end, &negatedGap)) continue;
      found.push_back({ph.intent, p, end, negatedGap || negatedBefore});
    }
  }
  const std::vector<PhraseMatch> matches = RemoveContained(found, n);

  // Scoring. A negated match counts for its flip intent, or not at all for a drop intent.
  auto countedIntent = [&](const PhraseMatch& m) {
    // A negated match is credited to the opposite intent if one is set. Without one it keeps its
    // own intent, and drop intents are skipped before they get this far.
    if (m.negated && !lex.intents[size_t(m.intent)].drop && lex.intents[size_t(m.intent)].flip >= 0) {
      return lex.intents[size_t(m.intent)].flip;
    }
    return m.intent;
  };
  std::vector<Candidate> cands;
  for (const PhraseMatch& m : matches) {
    if (m.negated && lex.intents[size_t(m.intent)].drop) continue;
    const int32_t intent = countedIntent(m);
    const Intent& in = lex.intents[size_t(intent)];
    // A three-word match with priority 10 scores 13, or 19 when it starts after the focus word.
    // Longer and more pointed matches therefore rank higher at equal priority.
    const int64_t score = int64_t(in.prio) + (m.end - m.start) + ((focus >= 0 && focus < m.start) ? 6 : 0);
    auto c = std::find_if(cands.begin(), cands.end(), [&](const Candidate& x) { return x.intent == intent; });
    if (c == cands.end()) {
      cands.push_back({intent, score});
    } else {
      // Repeating an intent keeps its best score and does not add up, so saying something twice
      // does not outrank a stronger intent.
      c->score = std::max(c->score, score);
    }
    // The fact belongs to the counted intent, so a negated match stores the fact of its flip.
    // ExtractDetails runs later and may replace it.
    if (!in.factKey.empty()) SetDetail(r, in.factKey, in.factValue);
  }

  // "yes" and "no" in one clause: the later one is the answer. "yes, but ..." is no plain yes.
  const int32_t yesIntent = FindIntent("yes");
  const int32_t noIntent = FindIntent("no");
  int32_t lastYes = -1;
  int32_t lastNo = -1;
  bool otherAfterFocus = false;
  for (const PhraseMatch& m : matches) {
    const int32_t intent = countedIntent(m);
    if (intent == yesIntent) {
      lastYes = std::max(lastYes, m.start);
    } else if (intent == noIntent) {
      lastNo = std::max(lastNo, m.start);
    } else if (focus >= 0 && m.start > focus) {
      otherAfterFocus = true;
    }
  }
  if (lastYes >= 0 && lastNo >= 0) {
    // For "no wait yes" the yes starts later, so the no goes. The matches are read again here
    // because candidates do not keep their positions.
    RemoveCandidate(cands, lastYes > lastNo ? noIntent : yesIntent);
  } else if (lastYes >= 0 && focus >= 0 && lastYes < focus && otherAfterFocus) {
    // The yes is dropped only if something else was matched after the focus word. A trailing "but"
    // with nothing understood behind it leaves the yes in place.
    RemoveCandidate(cands, yesIntent);
  }

  // "yes" inside a statement or a question is not an answer.
  if (n >= 2 && yesIntent >= 0) {
    // The added spaces let a search for whole words succeed at both ends of the text without
    // hitting parts of longer words.
    const std::string padded = " " + r.normalisedText + " ";
    const bool rightNow = padded.find(" right now ") != std::string::npos ||
                          padded.find(" right there ") != std::string::npos;
    const bool questionOpener = r.question && IsIn(tokens[0], cYesQuestionOpeners);
    const bool statement = n >= 3 && tokens[0] == "i" && IsIn(tokens[1], cYesStatementVerbs) &&
                           !IsIn(tokens[2], cYesStatementObjects);
    // This needs its own test because "a" is among cYesStatementObjects, so the statement test
    // lets "i have a question" through.
    const bool haveQuestion = padded.find(" i have a question ") != std::string::npos;
    if (rightNow || questionOpener || statement || haveQuestion) RemoveCandidate(cands, yesIntent);
  }

  // The sort is stable, so intents with equal scores stay in the order they were first matched in
  // the clause.
  std::stable_sort(cands.begin(), cands.end(),
                   [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
  for (const Candidate& c : cands) {
    // intents and scores run in parallel, so an index into one is valid for the other.
    r.intents.push_back(c.intent);
    r.scores.push_back(int32_t(std::clamp<int64_t>(c.score, INT32_MIN, INT32_MAX)));
  }

  // Must come before the mash test, which treats a clause with any detail as understood. A bare
  // name may be unknown to the lexicon and would otherwise risk being called mash.
  ExtractDetails(clause, raw, r, pendingAsk);

  int32_t points = 0;
  bool singleUnrecognised = false;
  for (int32_t i = 0; i < n; ++i) {
    const std::string& t = tokens[size_t(i)];
    // A token is known if its final word is in the vocabulary, or if the token itself is a common
    // word or part of a phrase. A corrected typo therefore counts as recognised.
    const bool recognised =
        lex.vocabulary.count(words[size_t(i)]) || lex.commonWords.count(t) || lex.phraseWords.count(t);
    points += MashPoints(t, recognised);
    if (n == 1 && !recognised) singleUnrecognised = true;
  }
  bool skipEcho = false;
  if (r.intents.empty() && r.details.empty()) {
    // Mash needs at least one point for every two words, so a four-word clause needs 2. One odd
    // word in a longer sentence is not enough.
    if (2 * int64_t(points) >= n) r.mash = true;
    if (singleUnrecognised) {
      const std::string& t = tokens[0];
      // A lone unknown token of one or two characters earns few points or none, so it is called
      // mash directly. Numbers are exempt because they may be an answer.
      if (t.size() <= 2 && !IsDigit(t.front())) r.mash = true;
      skipEcho = true;
    }
  }

  if (!skipEcho && !r.mash && n >= 3 && n <= 12) {
    // Only clauses in which the player speaks of themselves are echoed, and the typed words decide
    // that, not their synonyms.
    const bool aboutSelf = std::any_of(raw.begin(), raw.end(), [](const std::string& t) {
      return t == "i" || t == "im" || t == "my" || t == "me";
    });
    if (aboutSelf) SetEcho(clause, r);
  }
  return r;
}

bool HasIntent(const MatchResult& result, int32_t index) {
  // A negative index never matches, so the result of a failed lookup can be passed in directly.
  if (index < 0) return false;
  return std::find(result.intents.begin(), result.intents.end(), index) != result.intents.end();
}

// Keeps at most one entry for a kind. A second call replaces the value in place, so the entry
// keeps its position and the latest statement wins.
void SetDetail(MatchResult& result, std::string_view kind, std::string_view value) {
  for (MatchDetail& d : result.details) {
    if (d.kind == kind) {
      d.value = std::string(value);
      return;
    }
  }
  result.details.push_back({std::string(kind), std::string(value)});
}
