// talklint: loads a talk folder (lexicon, index and scripts) the way the game does and prints
// the load-error text (and "no conversations" when the scripts hold none). Exits 1 when there is
// any message, 0 for a clean folder, 2 on bad usage.
//   talklint assets/talk
#include "talk/talk.h"

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: talklint <talk folder>\n");
    return 2;
  }
  LoadTalkScripts(argv[1]);
  std::string errors = GetTalkLoadErrors();
  // Nodes load without a conversation, but the game would have no visit to play.
  if (GetConversations().empty()) errors += "no conversations\n";
  std::fwrite(errors.data(), 1, errors.size(), stdout);
  return errors.empty() ? 0 : 1;
}
