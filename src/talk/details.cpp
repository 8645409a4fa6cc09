// Personal details stated in one clause: name, job, age, years indoors, family.
#include "talk/talk.h"

void ExtractDetails(std::string_view clause, const std::vector<std::string>& tokens,
                    MatchResult& result, std::string_view pendingAsk) {}
bool LooksLikeName(std::string_view word) { return false; }
