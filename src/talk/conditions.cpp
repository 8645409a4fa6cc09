// Conditions and text templates of the script language.
#include "talk/talk.h"

bool EvalCondition(std::string_view condition) { return true; }
bool EvalConditionAtom(std::string_view atom) { return true; }
std::string ExpandTemplate(std::string_view text) { return std::string(text); }
void SetTalkClockSource(float (*hourOfDay)()) {}
float TalkClockHour() { return 20.5f; }
