// Loading a talk folder of 400 nodes (lexicon, index, four script files), generated into a
// temporary folder before the timing starts. Target: well below 20 ms per load.
#include "talk/talk.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Times repeated calls of LoadTalkScripts on a folder that main builds once and deletes at the
// end. Its path travels through gDir, where an empty string means the folder could not be made.
// The benchmark first loads it untimed and goes on only if that load succeeds without error text.
constexpr int cNodes = 400;
// Must divide cNodes evenly: 400 / 4 gives 100 nodes a file, whereas 402 nodes would leave 400 and
// 401 referenced but never written.
constexpr int cFiles = 4;
constexpr int cIntents = 40;

void Write(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

std::string Node(int i) { return "visit.n" + std::to_string(i); }

// A talk folder shaped like the game's: conversations, steps of every common kind, branches
// on intents and words, templates and conditions; every name resolves.
std::string MakeTalkFolder() {
  // A writable array, because mkdtemp replaces the X characters in place.
  char pattern[] = "/tmp/qm_talk_bench_XXXXXX";
  if (!mkdtemp(pattern)) return {};
  std::string dir = pattern;
  std::string lexicon;
  for (int i = 0; i < cIntents; ++i) {
    lexicon += "@intent" + std::to_string(i) + " prio=" + std::to_string(40 + i) + "\n";
    lexicon += "word" + std::to_string(i) + " x thing | say word" + std::to_string(i) + " again\n";
  }
  Write(dir + "/lexicon.txt", lexicon);
  std::string index = "# generated\n";
  for (int f = 0; f < cFiles; ++f) {
    std::string name = "part" + std::to_string(f) + ".txt";
    index += name + "\n";
    std::string s = "# part " + std::to_string(f) + "\n";
    for (int c = 0; c < 10; ++c) {
      // First node of the conversation: file 2, conversation 3 gives 230, so it starts at
      // visit.n230 and hands off to visit.n231.
      int n = f * (cNodes / cFiles) + c * 10;
      s += "conv c" + std::to_string(f) + "_" + std::to_string(c) + "\nwhen night>=" + std::to_string(c % 5) +
           " !seen." + std::to_string(c) + "\nprio " + std::to_string(c % 3) + "\nweight " + std::to_string(5 + c) +
           "\ncool 2\nstart " + Node(n) + "\nhandoff " + Node(n + 1) + "\n\n";
    }
    // The targets are nodes 0 to 3, which all stand in part0.txt, so the other three parts refer
    // across files.
    s += "global intent1, intent2 if mood>3 -> " + Node(f) + "\n";
    for (int k = 0; k < cNodes / cFiles; ++k) {
      int i = f * (cNodes / cFiles) + k;
      // Wraps so that the last node, 399, leads to 0; node 99 leads to 100 in the next file.
      int next = (i + 1) % cNodes;
      s += "node " + Node(i) + "\n";
      s += "need trust>" + std::to_string(i % 7) + "\n";
      s += "say Evening, {name}.|It is {tod} and cold.|You said {echo}, night {nights}.\n";
      s += "again Still here.|You again.\n";
      s += "pause 0.8\nbang 2\n";
      s += "set seen." + std::to_string(i % 10) + " {night}\n";
      s += "add trust 3\n";
      s += "ask name\n";
      s += "if chance<30 trust>=2 -> " + Node(next) + "\n";
      s += "pick " + Node(next) + " " + Node((i + 7) % cNodes) + "\n";
      s += "on intent" + std::to_string(i % cIntents) + ", hello, wave if !met -> " + Node(next) + "\n";
      // The offset of 3 keeps this intent different from the one above: node 38 uses intent38 and
      // intent1.
      s += "on intent" + std::to_string((i + 3) % cIntents) + " -> back\n";
      s += "input\n";
      s += "goto " + Node(next) + "\n\n";
    }
    Write(dir + "/" + name, s);
  }
  Write(dir + "/index.txt", index);
  return dir;
}

std::string gDir;

void BM_LoadTalkFolder400Nodes(benchmark::State& state) {
  const std::string& dir = gDir;
  if (dir.empty() || !LoadTalkScripts(dir) || !GetTalkLoadErrors().empty()) {
    state.SkipWithError(("talk folder did not load cleanly: " + GetTalkLoadErrors().substr(0, 200)).c_str());
    return;
  }
  for (auto _ : state) {
    bool ok = LoadTalkScripts(dir);
    benchmark::DoNotOptimize(ok);
  }
  state.counters["nodes"] = double(cNodes);
}
BENCHMARK(BM_LoadTalkFolder400Nodes)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  gDir = MakeTalkFolder();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  // The error_code overload reports a failed delete through ec instead of throwing, so the exit
  // code stays 0.
  if (!gDir.empty()) std::filesystem::remove_all(gDir, ec);
  return 0;
}
