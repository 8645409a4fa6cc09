// Script model and loader: "index.txt", the script files it lists, and the cross-check of names.
#include "talk/talk.h"

#include <unordered_map>

namespace {

struct ScriptState {
  std::unordered_map<std::string, TalkNode> nodes;
  std::vector<Conversation> conversations;
  std::vector<TalkBranch> globalBranches;
  std::string errors;
};
ScriptState gScript;

}  // namespace

bool LoadTalkScripts(const std::string& folder) { return false; }
const TalkNode* FindTalkNode(std::string_view name) { return nullptr; }
const std::vector<Conversation>& GetConversations() { return gScript.conversations; }
const std::vector<TalkBranch>& GetGlobalBranches() { return gScript.globalBranches; }
std::string GetTalkLoadErrors() { return gScript.errors; }
std::string TrimLine(std::string_view text) { return std::string(text); }
std::vector<std::string> SplitAndTrim(std::string_view text, char sep) { return {std::string(text)}; }
