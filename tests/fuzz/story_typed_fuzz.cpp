// Fuzzes what a player can type at the door: arbitrary bytes, cut into frames of typed text,
// fed to the conversation tick during a visit of the shipped talk data. Every byte sequence must
// leave the conversation in a sound state: no crash, the input line within its limit, the
// history page within the log's pages, and the visit either waiting, speaking or closing.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "story/story.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool Setup() {
  plat::SetEnv("TALKSAVE", "story_typed_fuzz_save.ini");
  SetTalkDataFolder(std::string(QM_SOURCE_DIR) + "/assets/talk");
  LoadTalkData();
  InstallReplyFamilies();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = Setup();
  (void)ready;
  if (size == 0) return 0;
  ResetConversationState();
  // The first byte chooses the night, and so the conversation the bytes are typed into.
  StartNight(1 + data[0] % 4);
  size_t pos = 1;
  for (int frame = 0; frame < 4000 && IsConversationActive(); ++frame) {
    std::string typed;
    if (pos < size && IsAwaitingReply()) {
      const size_t n = 1 + data[pos] % 24;
      typed.assign(reinterpret_cast<const char*>(data + pos + 1),
                   std::min(n, size - pos - 1));
      pos += 1 + n;
    }
    UpdateConversation(0.05f, typed);
    const ConversationState& c = GetConversationState();
    Check(c.editLine.size() <= 60);
    Check(c.historyPage >= 0 &&
          c.historyPage <= static_cast<int32_t>(c.log.pageStarts.size()) - 1);
    Check(c.log.chunks.size() <= 512);
    if (pos >= size && IsAwaitingReply()) break;
  }
  return 0;
}
