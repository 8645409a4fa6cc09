// Line picking and the choice of tonight's conversation.
#include "talk/talk.h"

uint32_t LineHash(std::string_view text) { return 2166136261u; }
std::string PickUnusedLine(const std::vector<std::string>& texts) { return texts.empty() ? std::string() : texts[0]; }
const Conversation* ChooseConversation(int32_t night) { return nullptr; }
void MarkConversationPlayed(const Conversation* conversation, int32_t night) {}
