// Intent matching of one clause against the lexicon.
#include "talk/talk.h"

MatchResult MatchIntents(std::string_view clause, std::string_view pendingAsk) { return {}; }
bool HasIntent(const MatchResult& result, int32_t index) { return false; }
void SetDetail(MatchResult& result, std::string_view kind, std::string_view value) {}
