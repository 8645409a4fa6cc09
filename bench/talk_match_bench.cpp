// Cost of understanding one typed line: SplitClauses, then MatchIntents on each clause, against
// a generated lexicon of 320 intents, 1,920 phrases and a vocabulary of 3,600 words. The lines
// mix lexicon words, misspellings (which take the fuzzy-correction path), unknown words, fillers,
// two-question lines and self-corrections.
//
// BM_UnderstandLine reports the time per line averaged over the line set; BM_UnderstandLineMedian
// times every line on its own and reports the median line in the counter "median_us".
// BM_ShippedLexiconMedian does the same with the shipped lexicon and the player lines of the
// understanding tests, so the figure follows the lexicon as it grows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "talk/talk.h"

namespace {

constexpr int cIntents = 320;
constexpr int cPhrasesPerIntent = 6;
constexpr int cWords = 3600;
constexpr int cLines = 400;

struct Rng {
  uint32_t s = 2463534242u;
  uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  uint32_t Below(uint32_t n) { return Next() % n; }
};

// Pseudo-words that the stemmer leaves alone (no s, ed, ing, ly or ies endings), so the
// vocabulary keeps one entry per generated word.
std::vector<std::string> MakeWords(int count) {
  static constexpr std::string_view consonants = "bcdfghjklmnprtvwz";
  static constexpr std::string_view vowels = "aeiou";
  static constexpr std::string_view finals = "kmnprtvx";
  std::vector<std::string> words;
  for (size_t a = 0; words.size() < size_t(count); ++a) {
    std::string w;
    size_t v = a;
    const int syllables = 2 + int(a % 2);
    for (int s = 0; s < syllables; ++s) {
      w += consonants[v % consonants.size()];
      v /= consonants.size();
      w += vowels[v % vowels.size()];
      v /= vowels.size();
    }
    w += finals[a % finals.size()];
    words.push_back(std::move(w));
  }
  return words;
}

std::string MakeLexicon(const std::vector<std::string>& words) {
  std::string text = "common i you the a an to of and is it that this in on at um uh so\n";
  for (int i = 0; i < 60; ++i) text += "map " + words[size_t(i)] + "z = " + words[size_t(i)] + "\n";
  size_t next = 0;
  for (int i = 0; i < cIntents; ++i) {
    text += "@intent" + std::to_string(i) + " prio=" + std::to_string(30 + i % 50);
    if (i % 7 == 0) text += " flip=intent" + std::to_string((i + 1) % cIntents);
    if (i % 11 == 0) text += " flip=drop";
    if (i % 13 == 0) text += " fact=topic" + std::to_string(i) + ":1";
    text += "\n";
    for (int p = 0; p < cPhrasesPerIntent; ++p) {
      const int len = 1 + int((i + p) % 3);
      std::string phrase;
      for (int k = 0; k < len; ++k) {
        if (k > 0) phrase += (p == 5 && k == 1) ? " x " : " ";
        phrase += words[next++ % words.size()];
      }
      text += (p == 0 ? "" : " | ") + phrase;
    }
    text += "\n";
  }
  return text;
}

std::vector<std::string> MakeLines(const std::vector<std::string>& words) {
  static constexpr std::array<std::string_view, 16> fillers = {
      "i", "you", "the", "and", "so", "um", "what", "is", "it", "no", "yes", "dont", "my", "but", "who", "are"};
  Rng rng;
  std::vector<std::string> lines;
  for (int l = 0; l < cLines; ++l) {
    std::string line;
    if (l % 10 == 3) line = "no wait, ";
    const int count = 4 + int(rng.Below(9));
    for (int k = 0; k < count; ++k) {
      if (k > 0) line += ' ';
      const uint32_t kind = rng.Below(10);
      std::string w;
      if (kind < 5) {
        w = words[rng.Below(uint32_t(words.size()))];
      } else if (kind < 6) {
        w = words[rng.Below(uint32_t(words.size()))];  // one letter changed: fuzzy correction
        w[1 + rng.Below(uint32_t(w.size() - 1))] = 'q';
      } else if (kind < 7) {
        for (int c = 0; c < 6; ++c) w += char('a' + rng.Below(26));  // an unknown word
      } else {
        w = fillers[rng.Below(uint32_t(fillers.size()))];
      }
      line += w;
    }
    if (l % 6 == 1) line = "who are you and what " + line;
    if (l % 9 == 2) line += "?";
    lines.push_back(std::move(line));
  }
  return lines;
}

struct Setup {
  std::vector<std::string> lines;
  bool ok = false;
};

Setup Prepare(benchmark::State& state) {
  Setup s;
  const std::vector<std::string> words = MakeWords(cWords);
  if (!LoadLexiconText(MakeLexicon(words))) {
    state.SkipWithError("lexicon did not load");
    return s;
  }
  const Lexicon& lex = GetLexicon();
  if (lex.intents.size() < 300 || lex.phrases.size() < 1500 || lex.vocabulary.size() < 3000) {
    state.SkipWithError("generated lexicon is smaller than intended");
    return s;
  }
  state.counters["intents"] = double(lex.intents.size());
  state.counters["phrases"] = double(lex.phrases.size());
  state.counters["vocabulary"] = double(lex.vocabulary.size());
  s.lines = MakeLines(words);
  s.ok = true;
  return s;
}

size_t UnderstandLine(const std::string& line) {
  size_t found = 0;
  for (const std::string& clause : SplitClauses(line, true)) {
    MatchResult r = MatchIntents(clause, "");
    found += r.intents.size() + r.details.size();
    benchmark::DoNotOptimize(r);
  }
  return found;
}

void BM_UnderstandLine(benchmark::State& state) {
  Setup s = Prepare(state);
  if (!s.ok) return;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(UnderstandLine(s.lines[i]));
    i = (i + 1) % s.lines.size();
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_UnderstandLine)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Median and slowest line, in microseconds, of understanding each line on its own.
void TimeEachLine(benchmark::State& state, const std::vector<std::string>& lines) {
  constexpr int cRuns = 20;
  std::vector<double> perLine(lines.size());
  for (auto _ : state) {
    for (size_t i = 0; i < lines.size(); ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      for (int r = 0; r < cRuns; ++r) benchmark::DoNotOptimize(UnderstandLine(lines[i]));
      const auto t1 = std::chrono::steady_clock::now();
      perLine[i] = std::chrono::duration<double, std::micro>(t1 - t0).count() / cRuns;
    }
  }
  std::vector<double> sorted = perLine;
  std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
  state.counters["median_us"] = sorted[sorted.size() / 2];
  state.counters["max_us"] = *std::max_element(perLine.begin(), perLine.end());
}

void BM_UnderstandLineMedian(benchmark::State& state) {
  Setup s = Prepare(state);
  if (!s.ok) return;
  TimeEachLine(state, s.lines);
}
BENCHMARK(BM_UnderstandLineMedian)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ShippedLexiconMedian(benchmark::State& state) {
  if (!LoadLexicon(std::string(QM_SOURCE_DIR) + "/assets/talk/lexicon.txt")) {
    state.SkipWithError("shipped lexicon did not load");
    return;
  }
  std::vector<std::string> lines;
  std::ifstream in(std::string(QM_SOURCE_DIR) + "/tests/talk/player_lines.txt");
  for (std::string row; std::getline(in, row);) {
    const size_t tab = row.find('\t');
    if (!row.empty() && row[0] != '#' && tab != std::string::npos) lines.push_back(row.substr(tab + 1));
  }
  if (lines.empty()) {
    state.SkipWithError("no player lines");
    return;
  }
  const Lexicon& lex = GetLexicon();
  state.counters["phrases"] = double(lex.phrases.size());
  state.counters["vocabulary"] = double(lex.vocabulary.size());
  state.counters["lines"] = double(lines.size());
  TimeEachLine(state, lines);
}
BENCHMARK(BM_ShippedLexiconMedian)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
