// The document screens: floor plan, clue documents, the luggage ticket, the notes cards and the
// conversation history pages.
#include "ui/ui_internal.h"

void DrawFloorPlan(UiQuadCallback, void*, float, float, float, FloorPlanMode) {}
void DrawClueDocument(UiQuadCallback, void*, int32_t, float) {}
void DrawLuggageTicket(UiQuadCallback, void*) {}
std::string WhereLine(std::string_view) { return "He hasn't said where she is."; }
std::string NotesHeading(std::string_view text, int32_t night) {
  std::string s(text);
  if (night > 0) s += "   /   NIGHT " + std::to_string(night);
  return s;
}
GordonCard BuildGordonCard() { return {}; }
RuthCard BuildRuthCard(const HudInputs&) { return {}; }
void DrawGordonCard(UiQuadCallback, void*, uint32_t, const char* const[5], const char* const[5], const char*, bool) {}
void DrawRuthCard(UiQuadCallback, void*, uint32_t, const char* const[6], const char* const[6], const char* const[6],
                  const char*) {}
void DrawConversationHistory(UiQuadCallback, void*, const char* const*, int32_t, int32_t, int32_t) {}
