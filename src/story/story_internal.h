// Shared inside the story module only: the installed hooks and reply stages, and the letter
// timing that the tick, the overlay and the lip-sync all follow.
#pragma once

#include "story/story.h"

/// The hooks installed with SetStoryHooks (all null until then).
const StoryHooks& GetStoryHooks();
/// The reply stages installed with SetReplyStages (all null until then).
const ReplyStages& GetReplyStages();
/// The extra time after a character before the next one starts: 0.32 s after ".", "!", "?",
/// 0.14 s after ",", ";", else 0.
float CharacterPause(char c);
/// True when `text` begins with `prefix`.
inline bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}
/// True when `word` is one of `names`.
inline bool IsOneOf(std::string_view word, std::span<const std::string_view> names) {
  for (std::string_view n : names) {
    if (n == word) return true;
  }
  return false;
}
/// True when `text` begins with one of `prefixes`.
inline bool StartsWithAny(std::string_view text, std::span<const std::string_view> prefixes) {
  for (std::string_view p : prefixes) {
    if (StartsWith(text, p)) return true;
  }
  return false;
}
/// The name of a node, or "" for null.
inline std::string_view NodeName(const TalkNode* node) {
  return node ? std::string_view(node->name) : std::string_view();
}
/// Clears the live visit state every visit start shares (queue, lines, log, topic, input line,
/// timers), sets `active` and clears `waiting`.
void ClearLiveVisit();
