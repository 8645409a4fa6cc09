// What the conversation shows and how the visitor's body follows it: the overlay of the live
// line, the input line and the history pages, the mouth openness and the voice envelope. All of
// it only reads the conversation state and follows the letter timing of the tick.
#include "story/story.h"
#include "story/story_internal.h"

#include <cctype>
#include <algorithm>
#include <cmath>

namespace {

constexpr size_t cOverlayWidth = 36;
constexpr float cLastLineY = 194;
constexpr float cLineStep = 12;
constexpr size_t cInputShown = 33;

bool IsShouted(const std::string& line) {
  return line.size() >= 2 && std::isupper(static_cast<unsigned char>(line[0])) &&
         std::isupper(static_cast<unsigned char>(line[1]));
}

void DrawLiveLine(const ConversationState& c, UiQuadCallback callback, void* user) {
  size_t r = RevealedCharacters(c.currentLine, c.lineTimer);
  const uint8_t grey = IsShouted(c.currentLine) ? 255 : 236;
  const std::vector<std::string> lines = WrapLine(c.currentLine, cOverlayWidth);
  float y = cLastLineY - cLineStep * static_cast<float>(lines.empty() ? 0 : lines.size() - 1);
  for (const std::string& line : lines) {
    if (r == 0) break;
    // Placed as if whole, so the letters already shown keep their place as more appear.
    const std::string shown = line.substr(0, std::min(r, line.size()));
    DrawTextCentred(callback, user, y, shown.c_str(), grey, static_cast<int32_t>(line.size()));
    if (r <= line.size()) break;
    r -= line.size() + 1;
    y += cLineStep;
  }
}

void DrawInputLine(const ConversationState& c, UiQuadCallback callback, void* user) {
  if (c.editLine.empty()) DrawTextCentred(callback, user, 208, "UP  /  History", 152, 0);
  std::string text;
  if (c.editLine.size() < cInputShown + 1) {
    text = "> " + c.editLine;
  } else {
    text = "< " + c.editLine.substr(c.editLine.size() - cInputShown);
  }
  const float blink = c.clock - std::floor(c.clock);
  text.push_back(blink < 0.5f ? '_' : ' ');
  DrawTextCentred(callback, user, 222, text.c_str(), 226, 0);
}

void DrawHistoryPage(const ConversationState& c, UiQuadCallback callback, void* user) {
  const std::vector<uint32_t>& starts = c.log.pageStarts;
  const size_t k = static_cast<size_t>(c.historyPage);
  if (k >= starts.size()) return;
  const StoryHooks& hooks = GetStoryHooks();
  if (!hooks.drawConversationHistory) return;
  std::vector<const char*> texts;
  for (uint32_t i = starts[k]; i < starts[k - 1] && i < c.log.chunks.size(); ++i) {
    texts.push_back(c.log.chunks[i].c_str());
  }
  hooks.drawConversationHistory(callback, user, texts.data(), static_cast<int32_t>(texts.size()),
                                static_cast<int32_t>(starts.size() - k),
                                static_cast<int32_t>(starts.size() - 1));
}

float LetterOpenness(char ch) {
  const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (c == 'a' || c == 'o') return 1.0f;
  if (c == 'e' || c == 'i' || c == 'u' || c == 'y') return 0.76f;
  if (c == 'b' || c == 'm' || c == 'p') return 0.015f;
  if (std::isalnum(static_cast<unsigned char>(c))) return 0.31f;
  return 0.0f;
}

}  // namespace

void DrawConversationOverlay(UiQuadCallback callback, void* user) {
  const ConversationState& c = GetConversationState();
  if (!c.active) return;
  if (c.historyPage >= 1) {
    DrawHistoryPage(c, callback, user);
    return;
  }
  DrawLiveLine(c, callback, user);
  if (c.waiting && c.lineQueue.empty() && c.lineTimer >= LineDisplayTime() - 0.9f) {
    DrawInputLine(c, callback, user);
  }
}

float MouthOpenness() {
  const ConversationState& c = GetConversationState();
  if (!c.active || c.currentLine.empty() || c.receiverLine || c.currentLine[0] == '[') return 0;
  constexpr float cOffset = 0.018f;
  constexpr float cReach = 0.073f;
  const float t = c.lineTimer;
  float start = 0;
  float sum = 0;
  float weights = 0;
  for (char ch : c.currentLine) {
    if (start - t > cReach) break;
    const float d = std::fabs(t - start - cOffset);
    if (d < cReach) {
      const float w = (1.0f - d / cReach) * (1.0f - d / cReach);
      sum += LetterOpenness(ch) * w;
      weights += w;
    }
    start += 1.0f / 28.0f + CharacterPause(ch);
  }
  return sum / std::max(weights, 1.0f);
}

float VoiceEnvelope() {
  const ConversationState& c = GetConversationState();
  if (!c.active || c.currentLine.empty()) return 0;
  if (c.waiting && c.lineQueue.empty() && c.countdown <= 0 &&
      c.lineTimer >= LineDisplayTime() - 0.9f) {
    return 0;
  }
  float x = (c.lineTimer - 0.09f) / 1.28f;
  x = std::clamp(x, 0.0f, 1.0f);
  return c.voiceLevel * std::sin(3.14159265358979f * std::sqrt(x));
}
