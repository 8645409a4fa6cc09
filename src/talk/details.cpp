// Personal details the player states about themselves in one clause: name, job, age, how long
// they have stayed in, whether they live alone, and their family, partners and pets. The
// visitor's pending ask lets bare answers ("sam", "34", "nurse") count.
#include <algorithm>
#include <array>
#include <climits>

#include "talk/talk.h"
#include "talk/understand_internal.h"

namespace {

using talk_internal::IsIn;
using talk_internal::IsNegator;

// IsJobWord reads this list both to accept a job and, through LooksLikeName, to refuse a job as a
// name. "security", "support" and "it" are too loose to count as a job right after a trigger word,
// so there they need company: "im security guard" gives "security guard". As a bare answer to the
// job question they count alone.
constexpr auto cJobWords = std::to_array<std::string_view>({
    "nurse", "doctor", "teacher", "programmer", "developer", "coder", "engineer", "student",
    "writer", "artist", "designer", "accountant", "lawyer", "cleaner", "cook", "chef", "driver",
    "mechanic", "electrician", "plumber", "builder", "carpenter", "cashier", "clerk",
    "receptionist", "translator", "editor", "journalist", "streamer", "gamer", "youtuber",
    "musician", "painter", "photographer", "scientist", "researcher", "analyst", "consultant",
    "manager", "secretary", "assistant", "therapist", "carer", "caregiver", "pharmacist", "vet",
    "dentist", "police", "cop", "officer", "soldier", "firefighter", "paramedic", "librarian",
    "baker", "butcher", "farmer", "waiter", "waitress", "bartender", "tutor", "illustrator",
    "animator", "tester", "admin", "administrator", "freelancer", "contractor", "retiree",
    "pensioner", "housewife", "homemaker", "hacker", "it", "support", "operator", "dispatcher",
    "courier", "postman", "janitor", "caretaker", "security", "guard", "priest", "pastor", "tailor",
    "seamstress", "hairdresser", "barber", "stylist", "model", "actor", "actress", "dancer",
    "singer", "poet", "novelist", "philosopher", "mathematician", "professor", "lecturer",
    "surgeon", "midwife", "psychologist", "psychiatrist", "counsellor", "counselor",
});
// LooksLikeName refuses these before it looks at the lexicon. They are the words that often follow
// "im", "its" or "call me" without being a name, so "im fine" sets no name even when the visitor
// has just asked for one.
constexpr auto cNeverNames = std::to_array<std::string_view>({
    "yes", "yeah", "yep", "no", "nope", "nah", "maybe", "hi", "hello", "hey", "what", "why", "who",
    "not", "a", "an", "the", "so", "just", "here", "home", "fine", "ok", "okay", "good", "bad",
    "sorry", "tired", "scared", "afraid", "alone", "busy", "sick", "ill", "going", "gonna",
    "trying", "sure", "nobody", "nothing", "someone", "you", "your", "me", "it", "in", "inside",
    "out", "outside", "still", "really", "very", "too", "always", "never", "that", "this", "how",
    "well", "great", "lonely", "sad", "happy", "done", "awake", "up", "asleep", "bored", "hungry",
    "lost", "dead", "dying", "human", "real", "ai", "bot", "robot", "agoraphobic", "anxious",
    "nervous", "safe", "fucking", "hiding", "staying", "telling", "none", "neighbour", "neighbor",
    "him", "her", "them", "god", "jesus", "lol", "idk", "dunno", "thanks", "thank", "please", "man",
    "woman", "boy", "girl", "guy", "kid", "adult", "old", "young", "married", "single", "working",
    "doing", "tomorrow", "tonight", "today", "boiler", "coat", "key", "keys", "door", "sugar",
    "tape", "waiting", "ready", "listening", "watching", "curious", "worried", "joking", "kidding",
    "serious", "back", "again", "wrong", "asking", "thinking", "leaving", "actually", "is", "was",
    "later", "instead", "at", "on", "with", "and", "or", "but", "if", "about", "almost", "kind",
    "kinda", "like", "fed", "over", "under", "confused", "mad", "angry",
});
// The sizes are pinned, so adding or removing a word in either list fails to compile until the
// count here is changed with it.
static_assert(cJobWords.size() == 107);
static_assert(cNeverNames.size() == 160);

// Several typed words may share one relation, and the relation becomes the end of the detail's
// kind. "mom" and "mother" both write "fam.mum", so a later mention replaces the earlier one
// instead of adding a second mother.
struct RelationWord {
  std::string_view word;
  std::string_view relation;
};

// "family" is not here: it has its own kind, "fam.any".
constexpr auto cRelationWords = std::to_array<RelationWord>({
    {"mum", "mum"}, {"mom", "mum"}, {"mother", "mum"},
    {"dad", "dad"}, {"father", "dad"},
    {"kid", "kids"}, {"kids", "kids"}, {"child", "kids"}, {"children", "kids"},
    {"friend", "friend"}, {"friends", "friend"},
    {"roommate", "roommate"}, {"flatmate", "roommate"}, {"housemate", "roommate"},
    {"gran", "gran"}, {"nan", "gran"}, {"grandma", "gran"},
    {"sister", "sister"}, {"brother", "brother"}, {"wife", "wife"}, {"husband", "husband"},
    {"girlfriend", "girlfriend"}, {"boyfriend", "boyfriend"}, {"partner", "partner"},
    {"son", "son"}, {"daughter", "daughter"}, {"cat", "cat"}, {"dog", "dog"},
    {"grandad", "grandad"}, {"grandpa", "grandpa"}, {"uncle", "uncle"}, {"aunt", "aunt"},
    {"auntie", "auntie"}, {"cousin", "cousin"}, {"fiance", "fiance"}, {"fiancee", "fiancee"},
    {"parents", "parents"},
});

// A greeting right before "im" is enough to signal a name, so "hi im sam" works without a capital
// letter.
constexpr auto cGreetings = std::to_array<std::string_view>({"hello", "hey", "hi"});
constexpr auto cNameWords = std::to_array<std::string_view>({"name", "names"});
// Who else a sentence can be about: "she was a nurse" is not the player's job.
constexpr auto cOtherPeople =
    std::to_array<std::string_view>({"he", "she", "her", "you", "your", "they", "ruth"});
// Tested only on the word directly after one of cOtherPeople. A hit skips the remaining rules for
// that position, the relation rule included.
constexpr auto cAboutOthersVerbs = std::to_array<std::string_view>(
    {"was", "job", "work", "retired", "studying", "unemployed"});
constexpr auto cJobTriggers = std::to_array<std::string_view>({"work", "job", "was", "im", "am", "as", "be"});
// "is" sits among the articles so that "my job is nurse" steps over it from the trigger "job" and
// lands on "nurse".
constexpr auto cArticles = std::to_array<std::string_view>({"a", "an", "is"});
constexpr auto cStudyWords =
    std::to_array<std::string_view>({"uni", "school", "student", "college", "studying"});
constexpr auto cAgeBefore = std::to_array<std::string_view>({"aged", "age", "im", "am"});
constexpr auto cYearWords = std::to_array<std::string_view>({"yrs", "year", "years", "yo"});
constexpr auto cDurationUnits = std::to_array<std::string_view>({"year", "years", "month", "months"});
// One of these anywhere in the clause turns a number with a unit into time spent indoors. Without
// one, "3 years" is left alone.
constexpr auto cIndoorsWords = std::to_array<std::string_view>({"left", "been", "out", "outside"});
constexpr auto cOwnershipBefore =
    std::to_array<std::string_view>({"a", "an", "my", "no", "two", "any", "have"});
// The nearest of these before a relation word says whose it is: "do you have a wife" and "she
// has a sister" are about someone else, "thank you, i have a wife" is the player's.
constexpr auto cOtherOwners =
    std::to_array<std::string_view>({"you", "u", "your", "he", "she", "they"});
// RelationRule stops its backward search at one of these, which settles that the relation is the
// player's own.
constexpr auto cFirstPerson =
    std::to_array<std::string_view>({"i", "im", "ive", "id", "ill", "me", "my", "we", "our", "us"});
constexpr auto cDeathWords = std::to_array<std::string_view>({"passed", "died", "dead", "gone"});
// A two-word reply to the name question must start with one of these, as in "just sam".
constexpr auto cBareNameOpeners = std::to_array<std::string_view>({"im", "its", "just", "call"});

// The prefix is compared with the start of a word, so "thirtyish" gives 30 and "teenager" gives
// 16.
struct AgeWord {
  std::string_view prefix;
  std::string_view age;
};
constexpr auto cAgeWords = std::to_array<AgeWord>({
    {"twenty", "20"}, {"thirty", "30"}, {"forty", "40"}, {"fifty", "50"},
    {"sixty", "60"}, {"seventy", "70"}, {"eighty", "80"}, {"teen", "16"},
});

// Largest number the age and duration rules ever need to look at; longer digit strings saturate.
constexpr int64_t cNumberCap = 1000000000;

// Token access that reads every position outside the list as the empty word, so no look-behind
// or look-ahead can run off either end.
struct Tokens {
  // Held by reference, and operator[] returns views into these strings, so the vector must outlive
  // both this wrapper and any view taken from it.
  const std::vector<std::string>& t;
  std::string_view operator[](int64_t i) const {
    return (i >= 0 && size_t(i) < t.size()) ? std::string_view(t[size_t(i)]) : std::string_view();
  }
  // Tells a real position from one past the end, where operator[] would give an empty word.
  bool Has(int64_t i) const { return i >= 0 && size_t(i) < t.size(); }
  // Signed, so that look-behind such as i - 2 goes negative near the start instead of wrapping to
  // a huge index.
  int64_t n() const { return int64_t(t.size()); }
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool IsJobWord(std::string_view w) { return IsIn(w, cJobWords); }

// The bare-answer rules ask this first, so they fill a gap but do not replace what a fuller
// sentence already gave.
bool HasDetail(const MatchResult& r, std::string_view kind) {
  return std::any_of(r.details.begin(), r.details.end(),
                     [&](const MatchDetail& d) { return d.kind == kind; });
}

// Only the first letter is raised, so "sam" is stored as "Sam". SetDetail replaces an earlier
// value, so the last name found in a clause wins.
void SetName(MatchResult& r, std::string_view word) {
  std::string name(word);
  if (!name.empty()) name[0] = Upper(name[0]);
  SetDetail(r, "name", name);
}

// The leading decimal number of a token, saturating instead of overflowing on a long digit
// string ("99999999999999999999 years").
int64_t LeadingNumber(std::string_view t) {
  int64_t v = 0;
  for (char c : t) {
    // Stopping at the first non-digit lets a joined form such as "34yo" read as 34.
    if (!IsDigit(c)) break;
    // v is at most cNumberCap before the step, so the product stays near ten billion and fits
    // easily in 64 bits.
    v = std::min(cNumberCap, v * 10 + (c - '0'));
  }
  return v;
}

// True when the clause as typed holds `word` with an upper-case first letter at the start of a
// word, the rest in any case ("I'm Sam").
bool TypedWithCapital(std::string_view clause, std::string_view word) {
  // Guards word[0] below and rules out a clause too short to hold the word.
  if (word.empty() || clause.size() < word.size()) return false;
  const char first = Upper(word[0]);
  for (size_t k = 0; k + word.size() <= clause.size(); ++k) {
    // The range test matters for words that start with a digit: Upper leaves "3" unchanged, and an
    // equal character alone would pass as a capital.
    if (clause[k] != first || !(clause[k] >= 'A' && clause[k] <= 'Z')) continue;
    // A letter just before means this capital is in the middle of a word, not at its start.
    if (k > 0 && IsLetter(clause[k - 1])) continue;
    bool same = true;
    for (size_t j = 1; j < word.size() && same; ++j) same = Lower(clause[k + j]) == Lower(word[j]);
    if (same) return true;
  }
  return false;
}

// The pointer refers to the constant table and stays valid for the whole run. Null means no
// relation word, which is also the answer for "family".
const RelationWord* FindRelation(std::string_view w) {
  for (const RelationWord& rw : cRelationWords) {
    if (rw.word == w) return &rw;
  }
  return nullptr;
}

// Handles one position in four steps: is it a relation word with an ownership word before it, is
// the owner the player, is it negated, and is the person or pet dead. Failing either of the first
// two writes nothing.
void RelationRule(const Tokens& t, int64_t i, MatchResult& r) {
  const std::string_view w = t[i];
  const RelationWord* rel = FindRelation(w);
  if (rel == nullptr && w != "family") return;
  // "my" may also stand two words back, which leaves room for one adjective: in "my little sister"
  // the word before "sister" is no ownership word, yet it counts.
  const bool owned = ((i >= 1 && IsIn(t[i - 1], cOwnershipBefore)) || (i >= 2 && t[i - 2] == "my")) &&
                     t[i - 1] != "your";
  if (!owned) return;
  // The nearest owner decides. For "thank you i have a wife" the walk passes "a" and "have" and
  // stops at "i" before it can reach "you". If neither kind turns up, as in "two kids", the
  // relation is taken as the player's.
  for (int64_t k = i - 1; k >= 0; --k) {
    if (IsIn(t[k], cFirstPerson)) break;
    if (IsIn(t[k], cOtherOwners)) return;
  }
  bool negated = false;
  // Looks up to four words back, far enough to pass over a verb and an article between the negator
  // and the relation.
  for (int64_t k = i - 1; k >= 0 && k >= i - 4; --k) negated = negated || IsNegator(t[k]);
  bool dead = false;
  // Looks up to three words ahead, so "my dog has passed away" finds "passed" at the second word
  // after "dog".
  for (int64_t k = i + 1; k < t.n() && k <= i + 3; ++k) dead = dead || IsIn(t[k], cDeathWords);
  if (rel == nullptr) {
    SetDetail(r, "fam.any", negated ? "no" : "yes");
    return;
  }
  std::string kind = "fam.";
  kind += rel->relation;
  // Death outranks negation, so a negator nearby cannot turn a lost relative into one the player
  // never had.
  SetDetail(r, kind, dead ? "dead" : negated ? "no" : "yes");
  // Having a roommate also settles the question of living alone, so a second detail is written.
  if (rel->relation == "roommate" && !negated) SetDetail(r, "alone", "no");
}

}  // namespace

// Accepts 2 to 14 plain ASCII letters that no word list knows. The lists are compared as they
// stand, so the word should come in lower case, as the tokens do. Anything the lexicon understands
// is refused, which favours missing an unusual name over storing an ordinary word as one.
bool LooksLikeName(std::string_view word) {
  if (word.size() < 2 || word.size() > 14) return false;
  if (!std::all_of(word.begin(), word.end(), IsLetter)) return false;
  if (IsIn(word, cNeverNames)) return false;
  const Lexicon& lex = GetLexicon();
  // The vocabulary is looked up by stem but the common words by the full word. MatchIntents uses
  // the same two keys.
  if (lex.vocabulary.count(StemWord(word))) return false;
  if (lex.commonWords.count(std::string(word))) return false;
  return !IsJobWord(word);
}

// Takes the tokens as they were before synonym expansion, while the clause itself serves only the
// capital-letter test. One pass tries the rules at each position, and SetDetail lets later finds
// replace earlier ones. The bare-answer rules run last because they depend on what the pass left
// unset. r may already hold details set from the lexicon.
void ExtractDetails(std::string_view clause, const std::vector<std::string>& tokens,
                    MatchResult& r, std::string_view ask) {
  const Tokens t{tokens};
  const int64_t n = t.n();
  for (int64_t i = 0; i < n; ++i) {
    // my name is X / my name's X
    if (t[i] == "my" && IsIn(t[i + 1], cNameWords) && t.Has(i + 2)) {
      // "my name is" with nothing after it leaves "is" as the candidate, which cNeverNames then
      // refuses.
      const std::string_view cand = (t[i + 2] == "is" && t.Has(i + 3)) ? t[i + 3] : t[i + 2];
      if (LooksLikeName(cand)) SetName(r, cand);
    }
    // call me X
    if (t[i] == "call" && t[i + 1] == "me" && t.Has(i + 2) && LooksLikeName(t[i + 2])) SetName(r, t[i + 2]);
    // the name's X
    if (i >= 1 && t[i - 1] == "the" && IsIn(t[i], cNameWords) && t.Has(i + 1) && LooksLikeName(t[i + 1])) {
      SetName(r, t[i + 1]);
    }
    // I am X: only a name when something says so, because "i'm tired" is far more common.
    int64_t c = -1;
    // c becomes the position of the word after the opener, whether that opener is one token or
    // two, so the name test below is shared.
    if (t[i] == "im" || t[i] == "its") {
      c = i + 1;
    } else if ((t[i] == "i" && t[i + 1] == "am") || (t[i] == "this" && t[i + 1] == "is")) {
      c = i + 2;
    }
    if (c >= 0 && t.Has(c)) {
      const std::string_view x = t[c];
      // Any one signal is enough: the visitor asked, a greeting came before, the word was typed
      // with a capital, or "by" follows as in "im sam by the way".
      const bool signalled = ask == "name" || (i >= 1 && IsIn(t[i - 1], cGreetings)) ||
                             TypedWithCapital(clause, x) || t[c + 1] == "by";
      // The name must close the clause or be followed by "by" or "and". "im sam and im 34" passes,
      // while a word that merely begins a longer phrase does not.
      const bool ends = c == n - 1 || t[c + 1] == "by" || t[c + 1] == "and";
      if (signalled && ends && LooksLikeName(x)) SetName(r, x);
    }
    // "she was a nurse", "your job": about someone else, nothing more to read here.
    if (i >= 1 && IsIn(t[i - 1], cOtherPeople) && IsIn(t[i], cAboutOthersVerbs)) continue;
    // Job after a trigger word.
    if (IsIn(t[i], cJobTriggers) && t.Has(i + 1)) {
      const int64_t h = IsIn(t[i + 1], cArticles) ? i + 2 : i + 1;
      if (t.Has(h)) {
        const std::string_view job = t[h];
        // "retired" is not in cJobWords, so it needs its own test here and again among the bare
        // answers.
        if (job == "retired") {
          SetDetail(r, "job", "retired");
        } else if (IsJobWord(job) && job != "security" && job != "support" && job != "it") {
          SetDetail(r, "job", job);
        } else if (t.Has(h + 1) && IsJobWord(t[h + 1]) && t[h + 1] != "it" && t[i] != "work") {
          // Keeps the word before a known job as part of it: in "im a truck driver" h lands on
          // "truck", "driver" follows, and "truck driver" is stored. This form is not used after
          // "work".
          std::string two(job);
          two += ' ';
          two += t[h + 1];
          SetDetail(r, "job", two);
        }
      }
    }
    if (t[i] == "work" && (t[i + 1] == "at" || t[i + 1] == "from") && t[i + 2] == "home") {
      SetDetail(r, "job", "works from home");
    }
    // The length test refuses a missing word as well as a lone "a". "work in retail" gives "works
    // in retail", and one further word is added unless it is "and".
    if (t[i] == "work" && t[i + 1] == "in" && t[i + 2].size() >= 2) {
      std::string value = "works in ";
      value += t[i + 2];
      if (t.Has(i + 3) && t[i + 3] != "and") {
        value += ' ';
        value += t[i + 3];
      }
      SetDetail(r, "job", value);
    }
    if ((t[i] == "no" && t[i + 1] == "job") || (t[i] == "dont" && t[i + 1] == "work") || t[i] == "unemployed") {
      SetDetail(r, "job", "no job");
    }
    // A weak hint, used only while no detail of any kind is known. In "im a nurse at a school" the
    // job is already set, so "school" changes nothing.
    if (IsIn(t[i], cStudyWords) && r.details.empty()) SetDetail(r, "job", "student");
    // Numbers: an age, or how long the player has stayed indoors.
    if (!t[i].empty() && IsDigit(t[i].front())) {
      const int64_t v = LeadingNumber(t[i]);
      const bool ageBefore = i >= 1 && IsIn(t[i - 1], cAgeBefore);
      // A number from 8 to 110 still needs support: a word such as "im" before it, "years old"
      // after it, or the visitor's question about age.
      if (v >= 8 && v <= 110 &&
          (ageBefore || (IsIn(t[i + 1], cYearWords) && t[i + 2] == "old") || ask == "age")) {
        SetDetail(r, "age", std::to_string(v));
      }
      // The number may not open the clause or follow an age word. "ive been in 3 years" qualifies
      // through "been" and stores "3 years".
      if (i >= 1 && IsIn(t[i + 1], cDurationUnits) && !ageBefore &&
          std::any_of(tokens.begin(), tokens.end(), [](const std::string& w) { return IsIn(w, cIndoorsWords); })) {
        std::string value(t[i]);
        // The units in cDurationUnits start with "m" or "y", so the first letter decides, and
        // front() is valid because the word has just matched one of them.
        value += t[i + 1].front() == 'm' ? " months" : " years";
        // The kind is "years" even when the value is in months, so a reader must look at the unit
        // in the value.
        SetDetail(r, "years", value);
      }
    }
    RelationRule(t, i, r);
  }

  // Bare answers to the visitor's question.
  if (ask == "name" && !HasDetail(r, "name") && (n == 1 || n == 2) && LooksLikeName(t[n - 1]) &&
      (n == 1 || IsIn(t[0], cBareNameOpeners))) {
    SetName(r, t[n - 1]);
  }
  if (ask == "age" && !HasDetail(r, "age")) {
    // The break leaves only the inner loop, so with two age words the later one wins: "twenty no
    // thirty" gives 30. The job loop below stops at its first hit.
    for (const std::string& w : tokens) {
      for (const AgeWord& aw : cAgeWords) {
        if (std::string_view(w).starts_with(aw.prefix)) {
          SetDetail(r, "age", aw.age);
          break;
        }
      }
    }
  }
  // Replies longer than three words are left to the trigger rules, since a job word in a long
  // sentence may not be the player's own.
  if (ask == "job" && n >= 1 && n <= 3 && !HasDetail(r, "job")) {
    for (const std::string& w : tokens) {
      if (IsJobWord(w) || w == "retired") {
        SetDetail(r, "job", w);
        break;
      }
    }
  }
}
