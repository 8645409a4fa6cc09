// The shipped lexicon against lines the way players type them at a door at night
// (tests/talk/player_lines.txt, one "intent<TAB>line" a row). Each line goes through the same
// clause splitting and matching as a typed line in the game. A row passes when its intent is among
// the intents of its clauses; a "yes" row must not also hear "no", a "no" row not "yes", and an
// "unsure" row neither (doubt is no answer either way: "maybe she did" is not a yes). A
// "none" row is ordinary talk that answers nothing: it hears none of yes, no and unsure, and it is
// not gibberish. A "mash" row is keyboard mashing and must be read as such.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "talk/talk.h"

namespace {

constexpr double cRequiredAccuracy = 0.97;

struct Row {
  int lineNo = 0;
  std::string intent;
  std::string text;
};

struct Heard {
  std::set<std::string> intents;  // union over the clauses
  bool mash = false;              // the whole line, as the game first looks at it
};

std::vector<Row> ReadRows(const std::string& path, std::string* error) {
  std::vector<Row> rows;
  std::ifstream in(path);
  if (!in) {
    *error = "cannot open " + path;
    return rows;
  }
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0 || tab + 1 >= line.size()) {
      *error += "line " + std::to_string(n) + ": not intent<TAB>line\n";
      continue;
    }
    rows.push_back({n, line.substr(0, tab), line.substr(tab + 1)});
  }
  return rows;
}

Heard Hear(const std::string& line) {
  Heard h;
  h.mash = MatchIntents(line, "").mash;
  for (const std::string& clause : SplitClauses(line, true)) {
    for (int32_t i : MatchIntents(clause, "").intents) h.intents.insert(IntentName(i));
  }
  return h;
}

bool Passes(const Row& row, const Heard& h) {
  if (row.intent == "mash") return h.mash;
  if (row.intent == "none") {
    return !h.mash && !h.intents.count("yes") && !h.intents.count("no") && !h.intents.count("unsure");
  }
  if (!h.intents.count(row.intent)) return false;
  if (row.intent == "yes" && h.intents.count("no")) return false;
  if (row.intent == "no" && h.intents.count("yes")) return false;
  if (row.intent == "unsure" && (h.intents.count("yes") || h.intents.count("no"))) return false;
  return true;
}

std::string Describe(const Heard& h) {
  std::string out;
  for (const std::string& i : h.intents) out += (out.empty() ? "" : ",") + i;
  if (out.empty()) out = "-";
  if (h.mash) out += " (mash)";
  return out;
}

TEST(PlayerLines, ShippedLexiconUnderstandsWhatPlayersType) {
  ASSERT_TRUE(LoadLexicon(std::string(QM_SOURCE_DIR) + "/assets/talk/lexicon.txt"));
  std::string error;
  const std::vector<Row> rows = ReadRows(std::string(QM_SOURCE_DIR) + "/tests/talk/player_lines.txt", &error);
  ASSERT_EQ(error, "");
  ASSERT_GE(rows.size(), 300u);

  for (const Row& r : rows) {
    EXPECT_TRUE(r.intent == "none" || r.intent == "mash" || FindIntent(r.intent) >= 0)
        << "line " << r.lineNo << ": no intent " << r.intent;
  }

  std::map<std::string, std::vector<std::string>> misses;  // by the row's intent
  std::map<std::string, int> labelled, found, foundWrongly;
  size_t passed = 0;
  for (const Row& r : rows) {
    const Heard h = Hear(r.text);
    ++labelled[r.intent];
    for (const std::string& i : h.intents) ++(i == r.intent ? found : foundWrongly)[i];
    if (Passes(r, h)) {
      ++passed;
    } else {
      misses[r.intent].push_back("  " + std::to_string(r.lineNo) + ": \"" + r.text + "\" heard " + Describe(h));
    }
  }

  // Per intent: rows passed; recall (rows of the intent that hear it); precision (lines hearing
  // it that are its rows). A line that rightly says two things ("ok come in") counts against the
  // precision of the second.
  std::printf("%-14s %5s %7s %7s %9s\n", "intent", "rows", "passed", "recall", "precision");
  std::set<std::string> names;
  for (const auto& [name, n] : labelled) names.insert(name);
  for (const auto& [name, n] : foundWrongly) names.insert(name);
  for (const std::string& name : names) {
    const int rowsOf = labelled.count(name) ? labelled[name] : 0;
    const int missed = misses.count(name) ? int(misses[name].size()) : 0;
    const int heard = found[name] + foundWrongly[name];
    std::printf("%-14s %5d %6.1f%% ", name.c_str(), rowsOf,
                rowsOf ? 100.0 * (rowsOf - missed) / rowsOf : 0.0);
    if (name == "none" || name == "mash") {
      std::printf("%7s %9s\n", "-", "-");  // no intent of that name to recall or hear
    } else if (heard > 0) {
      std::printf("%6.1f%% ", rowsOf ? 100.0 * found[name] / rowsOf : 0.0);
      std::printf("%8.1f%%\n", 100.0 * found[name] / heard);
    } else {
      std::printf("%6.1f%% %9s\n", 0.0, "-");
    }
  }

  const double accuracy = double(passed) / double(rows.size());
  std::printf("%zu of %zu lines understood (%.1f%%)\n", passed, rows.size(), 100.0 * accuracy);
  std::string report;
  for (const auto& [intent, lines] : misses) {
    report += intent + ": " + std::to_string(lines.size()) + " missed\n";
    for (const std::string& l : lines) report += l + "\n";
  }
  EXPECT_GE(accuracy, cRequiredAccuracy) << report;
}

// The fuzzy correction turns an unknown word into the one lexicon word a letter or two away, so
// each new phrase word can swallow an ordinary word: "curtain" became "certainly" and was a yes.
// Ordinary words of a night at the door stay themselves.
TEST(PlayerLines, OrdinaryWordsAreNotCorrectedIntoLexiconWords) {
  ASSERT_TRUE(LoadLexicon(std::string(QM_SOURCE_DIR) + "/assets/talk/lexicon.txt"));
  const char* words[] = {"curtain", "curtains", "place",  "while",   "screaming", "stream",
                         "latter",  "layer",    "quote",  "slice",   "swing",     "solid",
                         "print",   "painting", "shoulder", "pressure", "blood",  "window",
                         "kettle",  "stairs",   "letter", "coat",    "neighbour", "bathroom",
                         "kitchen", "radio",    "shoes",  "garden",  "street",    "heating",
                         "unlike",  "choke",    "breath", "chess",   "heading",   "faints"};
  for (const char* w : words) {
    const MatchResult r = MatchIntents(w, "");
    EXPECT_EQ(r.normalisedText, StemWord(w)) << w;
    EXPECT_TRUE(r.intents.empty()) << w << " heard " << IntentName(r.intents[0]);
  }
}

}  // namespace
