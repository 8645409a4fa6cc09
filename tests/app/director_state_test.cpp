#include <gtest/gtest.h>

#include "app/app.h"

namespace {

TEST(DirectorState, TwoNewGamesInARowKeepOnlyTheUnresetFields) {
  Director() = DirectorState{};
  ResetDirectorForNewGame();
  // Play changes things, some of which a new game keeps.
  Director().shakeSign = -1;
  Director().lastVoiceBlips = 12;
  Director().doorSceneReturnPose[2] = 4.5f;
  Director().night = 3;
  Director().breachTimer = 2;
  Director().offeredProp = 5;
  Director().grabbedDoor = 1;
  Clock().hour = 23.2f;
  Input().notesPageToggle = 1;
  ResetDirectorForNewGame();
  const DirectorState& d = Director();
  EXPECT_EQ(d.shakeSign, -1);
  EXPECT_EQ(d.lastVoiceBlips, 12);
  EXPECT_EQ(d.doorSceneReturnPose[2], 4.5f);
  EXPECT_EQ(d.night, 1);
  EXPECT_EQ(d.breachTimer, -1);
  EXPECT_EQ(d.offeredProp, -1);
  EXPECT_EQ(d.grabbedDoor, -1);
  EXPECT_EQ(d.hintTimer, 9);
  EXPECT_EQ(d.captionTimer, 6.5f);
  EXPECT_EQ(d.noiseHeardAt, -99);
  EXPECT_EQ(Clock().hour, 20.5f);
  EXPECT_EQ(Clock().day, 1);
  EXPECT_EQ(Pose().x, cNewGamePose.x);
  EXPECT_EQ(Pose().yaw, cNewGamePose.yaw);
  EXPECT_EQ(Input().notesPageToggle, 0);
}

// Renders an icon as text: o ink, # dark (ink or outline), . empty.
std::string IconText(int icon) {
  uint8_t px[16 * 16 * 4];
  BuildPointerIcon(icon, px);
  std::string out;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const uint8_t* p = px + (y * 16 + x) * 4;
      out += p[3] == 0 ? '.' : p[0] == 232 ? 'o' : '#';
    }
    out += '\n';
  }
  return out;
}

TEST(PointerIcons, DotHasOutlineOnFourSidesAndEmptyCorners) {
  std::string t = IconText(0);
  std::string want;
  for (int y = 0; y < 16; ++y) {
    std::string row(16, '.');
    if (y == 6 || y == 9) row[7] = row[8] = '#';
    if (y == 7 || y == 8) row[6] = row[9] = '#', row[7] = row[8] = 'o';
    want += row + "\n";
  }
  EXPECT_EQ(t, want);
}

TEST(PointerIcons, HandsAreCentredAndDarkInkDoesNotSpreadOutline) {
  std::string t = IconText(2);
  // Closing hand: 9 wide, 8 tall → column 3, row 4.
  EXPECT_EQ(t.substr(4 * 17, 16), "....#o#o#o#.....");
  EXPECT_EQ(t.substr(3 * 17, 16), ".....#.#.#......");
  std::string open = IconText(1);
  // Row 0 of the 9-row pattern sits at row 3; col 11 is outline because ink lies below it.
  EXPECT_EQ(open.substr(3 * 17, 16), "....#o#o#o##....");
}

}  // namespace
