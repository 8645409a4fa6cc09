// Fuzzes the talk-folder loader: the input is one script file, optionally followed by a NUL and
// an index text, and by another NUL and a lexicon text. The loader must never crash or hang, and
// its model must stay consistent (every pick/call list and say step non-empty).
#include "talk/talk.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

std::string gDir;

void Write(const std::string& path, std::string_view data) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (gDir.empty()) {
    char pattern[] = "/tmp/qm_talk_script_fuzz_XXXXXX";
    if (!mkdtemp(pattern)) return 0;
    gDir = pattern;
  }
  std::string_view in(reinterpret_cast<const char*>(data), size);
  size_t cut1 = in.find('\0');
  std::string_view script = in.substr(0, cut1);
  std::string_view index = "a.txt\nb.txt\n";
  std::string_view lexicon = "@hello\nhello | hi\n@bye flip=hello\nbye\n";
  if (cut1 != std::string_view::npos) {
    std::string_view rest = in.substr(cut1 + 1);
    size_t cut2 = rest.find('\0');
    index = rest.substr(0, cut2);
    if (cut2 != std::string_view::npos) lexicon = rest.substr(cut2 + 1);
  }
  Write(gDir + "/a.txt", script);
  Write(gDir + "/b.txt", script.substr(script.size() / 2));
  Write(gDir + "/index.txt", index);
  Write(gDir + "/lexicon.txt", lexicon);
  LoadTalkScripts(gDir);
  std::string errors = GetTalkLoadErrors();
  if (!errors.empty() && errors.back() != '\n') std::abort();
  for (const Conversation& c : GetConversations()) {
    const TalkNode* start = FindTalkNode(c.start);
    if (start) {
      for (const TalkStep& st : start->steps) {
        if ((st.kind == StepKind::Say || st.kind == StepKind::Pick || st.kind == StepKind::Call) && st.args.empty()) {
          std::abort();
        }
        if ((st.kind == StepKind::Set || st.kind == StepKind::Add || st.kind == StepKind::Remember) &&
            st.text.find_first_of("=\r\n") != std::string::npos) {
          std::abort();
        }
      }
    }
  }
  return 0;
}
