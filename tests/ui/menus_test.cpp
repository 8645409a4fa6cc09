// The screen stack driven by scripted frames of menu input: the items and what they do, the
// latches, wraps, pointer hit boxes, the Options edits, the credits timing and the scene level.
#include <gtest/gtest.h>

#include <filesystem>

#include "talk/talk.h"
#include "ui/ui.h"
#include "ui_test_util.h"

namespace {

using namespace uitest;

using MenuStack = UiTest;

TEST_F(MenuStack, TitleItemsFollowTheSaveStatus) {
  EXPECT_EQ(Top(), ScreenKind::Title);
  EXPECT_EQ(MenuItemCount(), 6);
  SetSaveStatus(3, false, false, false);
  EXPECT_EQ(MenuItemCount(), 7);
  EXPECT_STREQ(MenuItemLabel(0), "Continue");
  Down();
  Down();
  EXPECT_EQ(Cursor(), 2);
  SetSaveStatus(3, false, true, false);  // damaged while the title is up
  EXPECT_EQ(MenuItemCount(), 6);
  EXPECT_EQ(Cursor(), 0);
  EXPECT_STREQ(MenuItemLabel(0), "New Game");
}

TEST_F(MenuStack, NewGameAsksFirstOnlyWhenThereIsSomethingToLose) {
  Enter();  // no save: starts at once
  EXPECT_EQ(Top(), ScreenKind::Playing);
  EXPECT_TRUE(TakeStartRequest());
  EXPECT_FALSE(TakeStartRequest());
  EXPECT_FALSE(TakeContinueRequest());
  EXPECT_FLOAT_EQ(MenuSceneLevel(), 0.0f);  // the fade starts from black

  for (const bool damaged : {false, true}) {
    LoadSettingsAndMenus(FakeAlloc);
    SetSaveStatus(damaged ? 0 : 2, false, damaged, false);
    if (!damaged) Down();  // past "Continue"
    Enter();
    ASSERT_EQ(Top(), ScreenKind::Confirm);
    EXPECT_EQ(Cursor(), 1) << "Back is preselected";
    EXPECT_EQ(ConfirmAction(Menus().stack.back().mode), ConfirmAction::StartOver);
    Up();
    Enter();
    EXPECT_EQ(Top(), ScreenKind::Playing);
    EXPECT_TRUE(TakeStartRequest());
    EXPECT_FALSE(TakeContinueRequest());
  }
}

TEST_F(MenuStack, ContinueSetsBothLatches) {
  SetSaveStatus(4, true, false, false);
  Enter();
  EXPECT_TRUE(IsPlaying());
  EXPECT_TRUE(TakeStartRequest());
  EXPECT_TRUE(TakeContinueRequest());
}

TEST_F(MenuStack, WrapsAndBackOnTheTitleDoNothingHarmful) {
  Up();
  EXPECT_EQ(Cursor(), 5);
  Down();
  EXPECT_EQ(Cursor(), 0);
  Escape();
  Frame([](MenuInput& m) { m.back = 1; m.rightClick = 1; });
  EXPECT_EQ(Menus().stack.size(), 1u);
  EXPECT_EQ(Top(), ScreenKind::Title);
}

TEST_F(MenuStack, PauseAndTheInGameMenu) {
  StartPlaying();
  EXPECT_FALSE(IsGameMenuOpen());
  Frame([](MenuInput& m) { m.focusLost = 1; });
  EXPECT_EQ(Top(), ScreenKind::Pause);
  EXPECT_TRUE(IsGameMenuOpen());
  Down();
  Enter();  // Options over the game
  EXPECT_EQ(Top(), ScreenKind::Options);
  EXPECT_TRUE(IsGameMenuOpen());
  Escape();
  EXPECT_EQ(Top(), ScreenKind::Pause);
  Enter();  // Options is item 1 still: the cursor stays where it was
  Escape();
  Up();
  Enter();  // Resume
  EXPECT_TRUE(IsPlaying());

  // Options opened from the title is no in-game menu.
  LoadSettingsAndMenus(FakeAlloc);
  Down();
  Enter();
  EXPECT_EQ(Top(), ScreenKind::Options);
  EXPECT_FALSE(IsGameMenuOpen());
}

TEST_F(MenuStack, QuitToMenuAndQuitToDesktop) {
  StartPlaying();
  Escape();
  for (int i = 0; i < 3; ++i) Down();
  Enter();  // Quit to Menu
  ASSERT_EQ(Top(), ScreenKind::Confirm);
  Enter();  // "Back"
  EXPECT_EQ(Top(), ScreenKind::Pause);
  Enter();
  Up();
  Enter();
  EXPECT_EQ(Top(), ScreenKind::Title);
  EXPECT_EQ(Menus().stack.size(), 1u);
  EXPECT_FALSE(IsQuitRequested());

  Up();     // "Quit", the last title item
  Enter();
  Up();
  Enter();
  EXPECT_TRUE(IsQuitRequested());
  EXPECT_EQ(Top(), ScreenKind::Confirm);  // the stack is left as it is
}

TEST_F(MenuStack, OptionsEditsClampAndSaveOnTheWayOut) {
  Down();
  Enter();
  ASSERT_EQ(Top(), ScreenKind::Options);
  for (int i = 0; i < 3; ++i) Down();  // Volume
  EXPECT_STREQ(MenuItemLabel(Cursor()), "Volume");
  Enter();  // at 100 stays 100
  EXPECT_EQ(GetSettings().master, 100);
  for (int i = 0; i < 25; ++i) Left();
  EXPECT_EQ(GetSettings().master, 0);
  Frame([](MenuInput& m) { m.wheel = 3; });  // one step whatever the count
  EXPECT_EQ(GetSettings().master, 5);
  Up();
  Up();  // Invert Y
  Enter();
  EXPECT_EQ(GetSettings().invert_y, 1);
  Enter();
  EXPECT_EQ(GetSettings().invert_y, 0);
  Up();  // Mouse Sensitivity
  for (int i = 0; i < 40; ++i) Right();
  EXPECT_FLOAT_EQ(GetSettings().mouse_sens, 3.0f);
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
  Escape();
  EXPECT_EQ(Top(), ScreenKind::Title);
  const std::string saved = ReadText(SettingsFile());
  EXPECT_NE(saved.find("master=5\n"), std::string::npos);
  EXPECT_NE(saved.find("mouse_sens=3.00\n"), std::string::npos);
}

TEST_F(MenuStack, DefaultsResetTheEightOptionsWithoutSaving) {
  Down();
  Enter();
  for (int i = 0; i < 5; ++i) Down();  // Field of View
  for (int i = 0; i < 3; ++i) Right();
  EXPECT_EQ(GetSettings().fov, 89);
  Down();
  Down();
  Down();  // Defaults
  Enter();
  ASSERT_EQ(Top(), ScreenKind::Confirm);
  EXPECT_STREQ(MenuItemLabel(0), "Reset");
  Up();
  Enter();
  EXPECT_EQ(Top(), ScreenKind::Options);
  EXPECT_EQ(GetSettings().fov, 86);
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
}

TEST_F(MenuStack, PointerPicksItemsAndStepsValues) {
  struct ClickCase {
    float x, y;  // canvas
    int32_t expectCursor;
  };
  // Title items span column x 14..154 (canvas 67..207), rows 102 + 15i.
  const ClickCase hover[] = {{67, 102, 0}, {206.9f, 113.9f, 0}, {100, 117, 1}, {100, 177, 5}};
  for (const ClickCase& c : hover) {
    Frame([&](MenuInput& m) { m.pointerMoved = 1; m.pointerX = c.x; m.pointerY = c.y; });
    EXPECT_EQ(Cursor(), c.expectCursor) << c.x << "," << c.y;
  }
  Frame([](MenuInput& m) { m.pointerMoved = 1; m.pointerX = 66; m.pointerY = 150; });  // off the column
  EXPECT_EQ(MenuItemAtPointer(), -1);
  EXPECT_LT(Menus().pointerIdle, 3.0f);
  Down();
  EXPECT_EQ(Menus().pointerIdle, 99.0f);  // keys hide the pointer cross at once

  Click(100, 120);  // Options
  ASSERT_EQ(Top(), ScreenKind::Options);
  // Brightness is row 2 at y 94..106; its value "0" is one character: the right part from 277 − 8.
  Click(53 + 270, 95);
  EXPECT_EQ(GetSettings().brightness, 1);
  Click(53 + 268.9f, 95);  // "1": still one character, just left of the split
  EXPECT_EQ(GetSettings().brightness, 0);
  Click(53 + 100, 95);  // the label steps like confirm
  EXPECT_EQ(GetSettings().brightness, 1);
}

TEST_F(MenuStack, CreditsTimingAndEndCredits) {
  Up();
  Up();  // Credits
  Enter();
  ASSERT_EQ(Top(), ScreenKind::Credits);
  for (int i = 0; i < 40 * 10; ++i) Idle(0.1f);
  EXPECT_EQ(Top(), ScreenKind::Credits);
  for (int i = 0; i < 20; ++i) Idle(0.1f);
  EXPECT_EQ(Top(), ScreenKind::Title) << "gone after 41 s";

  ShowEndCredits();
  EXPECT_EQ(Menus().stack.size(), 2u);
  EXPECT_FLOAT_EQ(MenuSceneLevel(), 1.0f * 0.0f);
  int frames = 0;
  while (Top() == ScreenKind::Credits && frames < 1000) {
    Frame([](MenuInput& m) { m.held = 1; }, 0.05f);
    ++frames;
  }
  EXPECT_NEAR(frames * 0.05f, 10.25f, 0.06f);
}

TEST_F(MenuStack, EndingsGalleryPagesAndPops) {
  Up();
  Up();
  Up();  // Endings
  Enter();
  ASSERT_EQ(Top(), ScreenKind::Endings);
  EXPECT_EQ(Cursor(), 0);  // nothing reached
  Left();
  EXPECT_EQ(Cursor(), 3);
  Frame([](MenuInput& m) { m.wheel = -1; });
  EXPECT_EQ(Cursor(), 0);
  Click(53 + 19 + 72 * 2 + 1, 50);  // third tab
  EXPECT_EQ(Cursor(), 2);
  Click(53 + 100, 120);  // left of 160: previous
  EXPECT_EQ(Cursor(), 1);
  Click(53 + 200, 120);
  EXPECT_EQ(Cursor(), 2);
  Click(53 + 230, 195);  // "BACK"
  EXPECT_EQ(Top(), ScreenKind::Title);
}

TEST_F(MenuStack, EndingsOpenOnTheFirstEndingReached) {
  plat::SetEnv("TALKSAVE", (root + "/save.ini").c_str());  // the markers sit beside the save
  RecordEnding("true", 4);
  Up();
  Up();
  Up();
  Enter();
  ASSERT_EQ(Top(), ScreenKind::Endings);
  EXPECT_EQ(Cursor(), 3);
  EXPECT_EQ(Menus().endingNights[3], 4);
  const std::string text = ComposedText();
  EXPECT_NE(text.find("\"ENDINGS\""), std::string::npos);
  EXPECT_NE(text.find("\"1 / 4\""), std::string::npos);
  EXPECT_NE(text.find("\"04   /   THE CALL\""), std::string::npos);
  EXPECT_NE(text.find("\"EARLIEST NIGHT    04\""), std::string::npos);
  plat::SetEnv("TALKSAVE", "");
}

TEST_F(MenuStack, SceneLevelFollowsTheFadeInSteps) {
  // Fade to 0.5 on the title: 0.5 × 0.48.
  StartPlaying();
  EXPECT_FLOAT_EQ(MenuSceneLevel(), 0.0f);
  Idle(1.0f / 64);  // under one step of 1/32: still black
  EXPECT_FLOAT_EQ(MenuSceneLevel(), 0.0f);
  SetScreen(ScreenKind::Title);
  Idle(0.5f - 1.0f / 64);
  EXPECT_FLOAT_EQ(MenuSceneLevel(), 0.24f);
  Idle(1.0f);
  EXPECT_FLOAT_EQ(MenuSceneLevel(), 0.48f);
  StartPlaying();
  Idle(2.0f);
  Escape();
  EXPECT_FLOAT_EQ(MenuSceneLevel(), GetLookTuning().pauseDim);
}

TEST_F(MenuStack, PopNeedsTwoEntries) {
  SetScreen(ScreenKind::Controls);  // a lone screen without items cannot pop itself away
  Escape();
  EXPECT_EQ(Top(), ScreenKind::Controls);
  EXPECT_EQ(Menus().stack.size(), 1u);
}

}  // namespace
