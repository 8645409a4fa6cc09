// The fact store (story facts, used lines, one snapshot) and the story's random generator.
// Everything the story remembers lives here, so the save file can write it all in one place.
#include "talk/talk.h"
#include "talk/facts_internal.h"

#include <algorithm>
#include <climits>
#include <unordered_map>

namespace {

using FactMap = std::unordered_map<std::string, std::string>;

struct FactStore {
  FactMap facts;
  std::unordered_set<uint32_t> usedLines;
  FactMap snapshot;
};

struct ClampedKey {
  const char* key;
  int32_t low;
  int32_t high;
};

constexpr std::array<ClampedKey, 4> cClampedKeys = {{
    {"trust", -100, 100},
    {"fear", -100, 100},
    {"mood", -100, 100},
    {"mask", 0, 100},
}};

struct DefaultFact {
  const char* key;
  const char* value;
};

constexpr std::array<DefaultFact, 7> cDefaultFacts = {{
    {"mask", "100"},
    {"mood", "0"},
    {"trust", "0"},
    {"fear", "0"},
    {"night", "1"},
    {"wife", "Ruth"},
    {"him", "Gordon"},
}};

FactStore gStore;
uint32_t gStoryRng = cStoryRngStart;

bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

int32_t AtoiSaturated(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Accumulate in 64 bits and stop growing once past the 32-bit range, so any digit run is safe.
  int64_t n = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (n <= int64_t(INT32_MAX) + 1) n = n * 10 + (text[i] - '0');
  }
  if (negative) n = -n;
  return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

std::string GetFact(std::string_view key) {
  auto it = gStore.facts.find(std::string(key));
  return it == gStore.facts.end() ? std::string() : it->second;
}

int32_t GetFactInt(std::string_view key, int32_t fallback) {
  auto it = gStore.facts.find(std::string(key));
  if (it == gStore.facts.end() || it->second.empty()) return fallback;
  return AtoiSaturated(it->second);
}

void SetFact(std::string_view key, std::string_view value) {
  gStore.facts.insert_or_assign(std::string(key), std::string(value));
}

void SetFactInt(std::string_view key, int32_t n) { SetFact(key, std::to_string(n)); }

void AddFact(std::string_view key, int32_t delta) {
  // The sum is taken in 64 bits so a story counter near the 32-bit limit saturates, not wraps.
  int64_t n = int64_t(GetFactInt(key, 0)) + delta;
  n = std::clamp<int64_t>(n, INT32_MIN, INT32_MAX);
  for (const ClampedKey& c : cClampedKeys) {
    if (key == c.key) n = std::clamp<int64_t>(n, c.low, c.high);
  }
  SetFactInt(key, static_cast<int32_t>(n));
}

void SnapshotFacts() { gStore.snapshot = gStore.facts; }

void RestoreFactSnapshot() { gStore.facts = gStore.snapshot; }

void ResetFacts() { ResetFactsToDefaults(); }

void ResetFactsToDefaults() {
  gStore.facts.clear();
  gStore.usedLines.clear();
  for (const DefaultFact& f : cDefaultFacts) SetFact(f.key, f.value);
}

const std::unordered_set<uint32_t>& GetUsedLines() { return gStore.usedLines; }

const std::unordered_map<std::string, std::string>& FactMapInternal() { return gStore.facts; }

void MarkLineUsedInternal(uint32_t hash) { gStore.usedLines.insert(hash); }

void ForgetLineUsedInternal(uint32_t hash) { gStore.usedLines.erase(hash); }

uint32_t StepStoryRng() {
  uint32_t x = gStoryRng;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  gStoryRng = x;
  return x;
}

uint32_t GetStoryRng() { return gStoryRng; }

void SetStoryRng(uint32_t state) { gStoryRng = state; }
