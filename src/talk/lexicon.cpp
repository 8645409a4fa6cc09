// The lexicon: reading "lexicon.txt" into intents, phrases and word tables.
#include "talk/talk.h"

namespace {
struct LexiconState {
  Lexicon lex;
};
LexiconState gLexicon;
}  // namespace

bool LoadLexicon(const std::string& path) { return false; }
bool LoadLexiconText(std::string_view text) { return false; }
const Lexicon& GetLexicon() { return gLexicon.lex; }
int32_t FindIntent(std::string_view name) { return -1; }
std::string IntentName(int32_t index) { return "?"; }
