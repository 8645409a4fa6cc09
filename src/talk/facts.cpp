// The fact store and the story's random generator.
#include "talk/talk.h"
#include "talk/facts_internal.h"

namespace {
std::unordered_set<uint32_t> gUsed;
uint32_t gRng = cStoryRngStart;
}  // namespace

std::string GetFact(std::string_view key) { return {}; }
int32_t GetFactInt(std::string_view key, int32_t fallback) { return fallback; }
void SetFact(std::string_view key, std::string_view value) {}
void SetFactInt(std::string_view key, int32_t n) {}
void AddFact(std::string_view key, int32_t delta) {}
void SnapshotFacts() {}
void RestoreFactSnapshot() {}
void ResetFacts() {}
void ResetFactsToDefaults() {}
const std::unordered_set<uint32_t>& GetUsedLines() { return gUsed; }
uint32_t StepStoryRng() { return gRng; }
uint32_t GetStoryRng() { return gRng; }
void SetStoryRng(uint32_t state) { gRng = state; }
namespace { std::unordered_map<std::string, std::string> gFactsStub; }
const std::unordered_map<std::string, std::string>& FactMapInternal() { return gFactsStub; }
void MarkLineUsedInternal(uint32_t hash) { gUsed.insert(hash); }
void ForgetLineUsedInternal(uint32_t hash) { gUsed.erase(hash); }
