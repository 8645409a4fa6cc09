// A history page as the player sees it: the story's own overlay picks the page from a logged
// conversation and hands it to the screens' history page through the story hook.
#include "../story/story_fixture.h"

#include <gtest/gtest.h>

#include "ui/ui.h"
#include "ui_test_util.h"

namespace {

class HistoryOverlay : public storytest::StoryTest {};

TEST_F(HistoryOverlay, ThirdOfThreePagesThroughTheComposer) {
  Load("node x\nend\n");
  StoryHooks hooks;
  hooks.drawConversationHistory = DrawConversationHistory;
  SetStoryHooks(hooks);
  SetOverlayCapacity(cOverlayCapacity);
  Hud() = HudInputs{};
  SetUiHooks(UiHooks{});
  SetCommandLineText("--safe");
  LoadSettingsAndMenus(uitest::FakeAlloc);
  StartPlaying();
  for (int i = 0; i < 30; ++i) AppendConversationLog(i % 4 == 3 ? "You" : "Gordon", "line " + std::to_string(i));
  State().active = true;
  State().currentLine = "Live.";
  State().lineTimer = 100;
  State().waiting = true;
  State().lineQueue.clear();
  State().historyPage = 1;
  const std::string text = uitest::ComposedText();
  EXPECT_NE(text.find("\"3 / 3\""), std::string::npos);
  EXPECT_EQ(text.find("Live."), std::string::npos) << "the live line gives way to the page";
  uitest::ExpectGolden("hud_history_overlay.txt", text);

  // Escape while paging back: the pause screen is drawn over the page, not hidden by it.
  MenuInput esc;
  esc.escape = 1;
  UpdateMenus(1.0f / 60, esc);
  const std::string paused = uitest::ComposedText();
  const size_t page = paused.find("\"AT THE DOOR\""), menu = paused.find("\"PAUSED\"");
  ASSERT_NE(menu, std::string::npos);
  EXPECT_TRUE(page == std::string::npos || page < menu);
}

}  // namespace
