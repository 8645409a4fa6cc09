// talklint: loads a talk folder (lexicon, index and scripts) the way the game does and prints
// the load-error text. Exits 1 when there is any message, 0 for a clean folder, 2 on bad usage.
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
  std::fwrite(errors.data(), 1, errors.size(), stdout);
  return errors.empty() ? 0 : 1;
}
