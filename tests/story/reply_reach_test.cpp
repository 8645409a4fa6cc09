// Every phrase the reply rules listen for, typed the way a player would, must reach them: the
// understanding of typed text runs first, and a clause it reads as keyboard mash, as leaving or a
// threat, or as a personal detail is taken by the stages before the rules (the mash and detail
// checks on entry to the topic stage, the police-and-exit decline that lets the leave branch end
// the visit). The phrases are read from the rule sources themselves, so a list added later is
// covered without touching this test: every string list of reply_phrases.cpp except the lists of
// names, and the short padded clause texts (" yes ", " stop knocking ") written in the rules.
// Each phrase goes through SplitClauses and MatchIntents with the shipped lexicon, alone and in a
// short sentence; a phrase that must be a whole clause is tried alone only.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "story/reply_phrases.h"
#include "story/story.h"
#include "talk/talk.h"

namespace {

const std::string cStorySources = std::string(QM_SOURCE_DIR) + "/src/story/";

// What the understanding may do to a phrase before its rule sees it.
enum Trap : unsigned { kMash = 1, kLeave = 2, kThreat = 4, kDetail = 8 };
constexpr unsigned kAnyTrap = kMash | kLeave | kThreat | kDetail;

// Where a family's rules stand in the reply stages decides which readings can keep a phrase
// from them. The chain and break-in rules and the case stage test the raw text whatever the
// understanding made of it. The provocation rules skip mash. The topic families before the
// police-and-exit rules run before anything looks at leaving or threats; they, like every later
// family, are skipped for mash and for a personal detail. From the exit rules on, leave and
// threat decline the clause to the branches, where leave ends the visit.
struct Section {
  const char* title;  // the start of a "// ==== " heading of reply_phrases.cpp
  unsigned allowed;
};
constexpr Section cSections[] = {
    {"Door: the visitor behind the chain", kAnyTrap},
    {"Door: the night after he came in", kAnyTrap},
    {"Door: provocations", kLeave | kThreat | kDetail},
    {"Topic: the frame", kLeave | kThreat},
    {"Topic: the slot", kLeave | kThreat},
    {"Topic: the sugar night", kLeave | kThreat},
    {"Topic: the mug", kLeave | kThreat},
    {"Topic: the ring stone", kLeave | kThreat},
    {"Topic: the telephone", kLeave | kThreat},
    {"Case, trace and truth", kAnyTrap},
};

// Lists whose own rule expects the reading.
struct Exception {
  const char* list;  // a list of reply_phrases.cpp, or "file: literal " for a rule's own text
  unsigned allowed;
  const char* why;
};
constexpr Exception cExceptions[] = {
    {"kContactExitPhrases", kLeave, "goodbye and goodnight leave the contact rules on purpose"},
    {"kPoliceLeavePhrases", kLeave, "the exit list itself: goodbye is handed to the leave branch"},
    {"reply_phrases.h: moth314 ", kMash, "the ticket code, read by the case stage on the raw text"},
    {"kWindowExitPhrases", kLeave, "leaving is what ends the window questions"},
    {"kLeftPhrases", kLeave, "a word of her leaving, looked for beside her name"},
    {"kDoorOfferUnless", kLeave, "sending him off is what keeps the door-offer question away"},
    {"kOfferUnless", kLeave, "sending him off is what keeps the offer question away"},
};

struct Phrase {
  std::string list;
  std::string text;
  bool wholeClause = false;
  unsigned allowed = 0;  // by the family's place in the stages
};

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The string literals between `from` and the next "};".
std::vector<std::string> LiteralsIn(const std::string& src, size_t from, size_t to) {
  std::vector<std::string> out;
  for (size_t q = src.find('"', from); q != std::string::npos && q < to; q = src.find('"', q + 1)) {
    const size_t end = src.find('"', q + 1);
    if (end == std::string::npos || end > to) break;
    out.push_back(src.substr(q + 1, end - q - 1));
    q = end;
  }
  return out;
}

// "extern const <type> c<Name> = k<Name>;" or "{k<Name>};": the type of each list.
std::map<std::string, std::string> ListTypes(const std::string& src) {
  std::map<std::string, std::string> types;
  for (size_t at = src.find("extern const "); at != std::string::npos;
       at = src.find("extern const ", at + 1)) {
    const size_t typeEnd = src.find(' ', at + 13);
    const std::string type = src.substr(at + 13, typeEnd - at - 13);
    const size_t k = src.find(" k", typeEnd);
    const size_t kk = src.find("{k", typeEnd);
    const size_t start = (kk != std::string::npos && (k == std::string::npos || kk < k)) ? kk + 1 : k + 1;
    size_t end = start;
    while (end < src.size() && (std::isalnum(static_cast<unsigned char>(src[end])) || src[end] == '_')) ++end;
    types[src.substr(start, end - start)] = type;
  }
  return types;
}

std::vector<Phrase> ReplyPhrases(std::string* error) {
  std::vector<Phrase> phrases;
  std::string src;
  if (!plat::ReadWholeFile(cStorySources + "reply_phrases.cpp", &src)) {
    *error = "cannot read reply_phrases.cpp";
    return phrases;
  }
  const std::map<std::string, std::string> types = ListTypes(src);
  const std::string head = "constexpr std::string_view k";
  for (size_t at = src.find(head); at != std::string::npos; at = src.find(head, at + 1)) {
    const size_t nameEnd = src.find('[', at);
    const std::string name = src.substr(at + head.size() - 1, nameEnd - at - head.size() + 1);
    const size_t end = src.find("};", nameEnd);
    const auto type = types.find(name);
    if (type == types.end()) {
      *error += name + ": no extern of a known type\n";
      continue;
    }
    if (type->second == "NameList") continue;  // node names, topics, item kinds: never typed
    const size_t heading = src.rfind("// ==== ", at);
    unsigned allowed = 0;
    for (const Section& s : cSections) {
      if (heading != std::string::npos && src.compare(heading + 8, std::strlen(s.title), s.title) == 0) {
        allowed = s.allowed;
      }
    }
    for (const std::string& lit : LiteralsIn(src, nameEnd, end)) {
      phrases.push_back({name, Trim(lit), type->second == "WholeClauseList", allowed});
    }
  }
  // The short clause texts the rules compare a clause with, written with their padding.
  for (const char* file : {"reply_phrases.h", "door_replies.cpp", "door_scenes.cpp", "names.cpp",
                           "topic_memory.cpp", "case_reply.cpp", "reply.cpp"}) {
    std::string text;
    if (!plat::ReadWholeFile(cStorySources + file, &text)) {
      *error += std::string("cannot read ") + file + "\n";
      continue;
    }
    for (const std::string& lit : LiteralsIn(text, 0, text.size())) {
      const bool padded = lit.size() > 2 && lit.front() == ' ' && lit.back() == ' ' &&
                          lit.find_first_not_of(" abcdefghijklmnopqrstuvwxyz0123456789") == std::string::npos;
      if (padded) phrases.push_back({std::string(file) + ":" + lit, Trim(lit), false, 0});
    }
  }
  return phrases;
}

// The phrase as typed: the lists write an apostrophe as a space ("don t", "where d you go").
std::string AsTyped(const std::string& phrase) {
  std::string out;
  size_t i = 0;
  while (i < phrase.size()) {
    size_t end = phrase.find(' ', i);
    if (end == std::string::npos) end = phrase.size();
    const std::string word = phrase.substr(i, end - i);
    const bool clitic = !out.empty() && (word == "t" || word == "s" || word == "re" || word == "m" ||
                                         word == "ll" || word == "ve" || word == "d");
    out += clitic ? "'" + word : (out.empty() ? "" : " ") + word;
    i = end + 1;
  }
  return out;
}

// The readings that stop a typed line from reaching a reply rule, over the clauses of the line.
unsigned TrapsOf(const std::string& line) {
  unsigned traps = MatchIntents(line, "").mash ? unsigned(kMash) : 0u;
  const int32_t leave = FindIntent("leave");
  const int32_t threat = FindIntent("threat");
  for (const std::string& clause : SplitClauses(line, true)) {
    const MatchResult r = MatchIntents(clause, "");
    if (r.mash) traps |= kMash;
    // The exit rule itself lets "did you see her leave" through to the families after it.
    const bool herLeaving = ContainsAnyPhrase(BuildPaddedInput(clause, r), cSawHerLeavePhrases, false);
    if (HasIntent(r, leave) && !herLeaving) traps |= kLeave;
    if (HasIntent(r, threat)) traps |= kThreat;
    if (!r.details.empty()) traps |= kDetail;
  }
  return traps;
}

std::string TrapNames(unsigned traps) {
  std::string out;
  const std::pair<unsigned, const char*> names[] = {
      {kMash, "mash"}, {kLeave, "leave"}, {kThreat, "threat"}, {kDetail, "detail"}};
  for (const auto& [bit, name] : names) {
    if (traps & bit) out += (out.empty() ? "" : "+") + std::string(name);
  }
  return out;
}

unsigned Allowed(const std::string& list) {
  unsigned allowed = 0;
  for (const Exception& e : cExceptions) {
    if (list == e.list) allowed |= e.allowed;
  }
  return allowed;
}

TEST(ReplyReach, EveryReplyPhraseReachesItsRule) {
  ASSERT_TRUE(LoadLexicon(std::string(QM_SOURCE_DIR) + "/assets/talk/lexicon.txt"));
  std::string error;
  const std::vector<Phrase> phrases = ReplyPhrases(&error);
  ASSERT_EQ(error, "");
  ASSERT_GT(phrases.size(), 2000u) << "the rule sources were not read as expected";

  std::set<std::string> excusedLists;
  std::string report;
  for (const Phrase& p : phrases) {
    const std::string typed = AsTyped(p.text);
    std::vector<std::string> lines = {typed};
    if (!p.wholeClause) lines.push_back("well " + typed + " i think");
    const unsigned allowed = Allowed(p.list) | p.allowed;
    for (const std::string& line : lines) {
      const unsigned traps = TrapsOf(line);
      if (traps & Allowed(p.list)) excusedLists.insert(p.list);
      if (traps & ~allowed) {
        report += "  " + p.list + ": \"" + line + "\" heard as " + TrapNames(traps & ~allowed) + "\n";
      }
    }
  }
  if (!report.empty()) ADD_FAILURE() << "phrases taken before their rule sees them:\n" << report;
  // An exception that no phrase needs any more is stale.
  for (const Exception& e : cExceptions) {
    EXPECT_TRUE(excusedLists.count(e.list)) << e.list << " needs no exception: " << e.why;
  }
}

}  // namespace
