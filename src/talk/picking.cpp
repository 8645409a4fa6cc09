// Line picking and the choice of tonight's conversation. Both keep their memory in the facts and
// the used-line set, so what the visitor has said and whom he has played survives the save file.
#include "talk/talk.h"
#include "talk/facts_internal.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t cFnvOffset = 2166136261u;
constexpr uint32_t cFnvPrime = 16777619u;
constexpr int32_t cNoPriority = -1000000;
// Conversations of this priority or more are never replayed once everything has been played.
constexpr int32_t cReplayPrioLimit = 100;

// The night on which `c` was last played, or -1 when it has not been.
int32_t PlayedNight(const Conversation& c) {
  std::string key = "conv." + c.name;
  if (GetFact(key).empty()) return -1;
  int32_t night = GetFactInt(key, -1);
  return night >= 0 ? night : -1;
}

}  // namespace

uint32_t LineHash(std::string_view text) {
  uint32_t h = cFnvOffset;
  for (char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= cFnvPrime;
  }
  return h;
}

std::string PickUnusedLine(const std::vector<std::string>& texts) {
  if (texts.empty()) return {};
  if (texts.size() == 1) return texts[0];
  const std::unordered_set<uint32_t>& used = GetUsedLines();
  std::vector<uint32_t> hashes;
  hashes.reserve(texts.size());
  std::vector<size_t> candidates;
  for (size_t i = 0; i < texts.size(); ++i) {
    hashes.push_back(LineHash(texts[i]));
    if (used.find(hashes.back()) == used.end()) candidates.push_back(i);
  }
  if (candidates.empty()) {
    // The whole list has been said: forget it (only it) and start over.
    for (uint32_t h : hashes) ForgetLineUsedInternal(h);
    for (size_t i = 0; i < texts.size(); ++i) candidates.push_back(i);
  }
  uint32_t r = StepStoryRng();
  size_t chosen = candidates[r % static_cast<uint32_t>(candidates.size())];
  MarkLineUsedInternal(hashes[chosen]);
  return texts[chosen];
}

const Conversation* ChooseConversation(int32_t night) {
  SetFactInt("night", night);
  // The clock keeps its hour in [0, 24); the clamp only keeps a bad clock from undefined casts.
  float hour = TalkClockHour();
  SetFactInt("hour", std::isfinite(hour) ? static_cast<int32_t>(std::clamp(std::trunc(hour), -1e9f, 1e9f)) : 0);

  const std::vector<Conversation>& all = GetConversations();
  std::vector<const Conversation*> candidates;
  for (int pass = 0; pass < 2; ++pass) {
    candidates.clear();
    int32_t bestPrio = cNoPriority;
    for (const Conversation& c : all) {
      int32_t played = PlayedNight(c);
      if (played >= 0) {
        if (pass == 0 && !c.repeatable) continue;
        if (c.repeatable && int64_t(night) - played <= c.cool) continue;
      }
      if (pass == 1 && c.prio >= cReplayPrioLimit) continue;
      if (!c.when.empty() && !EvalCondition(c.when)) continue;
      if (c.prio > bestPrio) {
        candidates.clear();
        bestPrio = c.prio;
      }
      if (c.prio == bestPrio) candidates.push_back(&c);
    }
    if (candidates.empty()) {
      AddFact("cycle", 1);
      continue;
    }
    // Summed in 64 bits: weights are 32-bit each, so the total can not wrap to 0 or go negative.
    uint64_t total = 0;
    for (const Conversation* c : candidates) total += c->weight < 1 ? 1u : uint64_t(c->weight);
    if (total == 0) return nullptr;
    int64_t r = static_cast<int64_t>(StepStoryRng() % total);
    for (const Conversation* c : candidates) {
      r -= c->weight < 1 ? 1 : c->weight;
      if (r < 0) return c;
    }
    return candidates.back();
  }
  return nullptr;
}

void MarkConversationPlayed(const Conversation* conversation, int32_t night) {
  if (conversation == nullptr) return;
  SetFactInt("conv." + conversation->name, night);
  SetFact("last.conv", conversation->name);
}
