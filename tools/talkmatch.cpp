// talkmatch: reads typed lines from stdin and prints how the conversation engine understands them
// against a talk folder's lexicon: the clauses of each line and, per clause, the ranked intents
// with their scores, the details, the flags, the normalised text and the echo.
//
//   talkmatch <talk folder> [--ask <ask>] [--no-split] [--script]
//
// --ask sets the visitor's pending ask for every line; --no-split keeps each line whole (the
// self-correction still applies). With --script, input lines beginning with "#" are comments and
// lines "!ask <ask>", "!ask" (clear), "!split on" and "!split off" change the settings for the
// lines that follow; the golden corpus of the tests is written this way.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "platform/platform.h"
#include "talk/talk.h"

namespace {

void PrintResult(const MatchResult& r) {
  std::printf("    intents:");
  if (r.intents.empty()) std::printf(" -");
  for (size_t i = 0; i < r.intents.size(); ++i) {
    std::printf(" %s(%d)", IntentName(r.intents[i]).c_str(), i < r.scores.size() ? r.scores[i] : 0);
  }
  std::printf("\n    details:");
  if (r.details.empty()) std::printf(" -");
  for (const MatchDetail& d : r.details) std::printf(" %s=%s", d.kind.c_str(), d.value.c_str());
  std::printf("\n    flags:");
  if (!r.question && !r.shouting && !r.mash && !r.silence) std::printf(" -");
  if (r.question) std::printf(" question");
  if (r.shouting) std::printf(" shouting");
  if (r.mash) std::printf(" mash");
  if (r.silence) std::printf(" silence");
  std::printf("\n    normalised: \"%s\"\n    echo: \"%s\"\n", r.normalisedText.c_str(), r.echoText.c_str());
}

int Usage() {
  std::fprintf(stderr, "usage: talkmatch <talk folder> [--ask <ask>] [--no-split] [--script]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string folder = argv[1];
  std::string ask;
  bool split = true;
  bool script = false;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--ask") == 0 && i + 1 < argc) {
      ask = argv[++i];
    } else if (std::strcmp(argv[i], "--no-split") == 0) {
      split = false;
    } else if (std::strcmp(argv[i], "--script") == 0) {
      script = true;
    } else {
      return Usage();
    }
  }
  const std::string path = plat::JoinPath(folder, "lexicon.txt");
  if (!LoadLexicon(path)) {
    std::fprintf(stderr, "talkmatch: no lexicon in %s\n", path.c_str());
    return 1;
  }
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (script) {
      if (line.starts_with("#")) continue;
      if (line == "!ask") {
        ask.clear();
        std::printf("[ask -]\n");
        continue;
      }
      if (line.starts_with("!ask ")) {
        ask = line.substr(5);
        std::printf("[ask %s]\n", ask.c_str());
        continue;
      }
      if (line == "!split on" || line == "!split off") {
        split = line == "!split on";
        std::printf("[split %s]\n", split ? "on" : "off");
        continue;
      }
    }
    std::printf("> %s\n", line.c_str());
    const std::vector<std::string> clauses = SplitClauses(line, split);
    for (size_t c = 0; c < clauses.size(); ++c) {
      std::printf("  clause %zu: \"%s\"\n", c + 1, clauses[c].c_str());
      PrintResult(MatchIntents(clauses[c], ask));
    }
  }
  return 0;
}
