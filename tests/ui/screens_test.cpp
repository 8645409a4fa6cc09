// The menu screens as decoded overlay text (one golden per screen and state), a few rasterised
// image goldens, the font's bit layout, the emitter's limit and the decoder itself.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>

#include "ui/ui.h"
#include "ui_test_util.h"

namespace {

using namespace uitest;

using Screens = UiTest;

// A golden's file name and the key presses that lead from a freshly loaded title to the screen it
// describes.
struct ScreenCase {
  const char* golden;
  std::function<void()> setUp;
};

TEST_F(Screens, EveryScreenMatchesItsGolden) {
  const ScreenCase cases[] = {
      {"menu_title_first_night.txt", [] {}},
      {"menu_title_backup_night_04.txt", [] { SetSaveStatus(4, true, false, false); }},
      {"menu_title_damaged.txt", [] { SetSaveStatus(2, false, true, false); }},
      {"menu_pause_no_checkpoint.txt", [] { StartPlaying(); Escape(); Down(); }},
      {"menu_options.txt", [] { Down(); Enter(); }},
      {"menu_options_fov_100.txt",
       [] {
         Down();
         Enter();
         for (int i = 0; i < 5; ++i) Down();
         // In the menu tests three steps take this value from 86 to 89, so twenty would reach 106
         // if nothing limited them.
         for (int i = 0; i < 20; ++i) Right();
         Up();
         Up();
         Up();
         Up();
         for (int i = 0; i < 20; ++i) Left();  // Mouse Sensitivity at its minimum
       }},
      {"menu_confirm_quit_from_title.txt", [] { Up(); Enter(); }},
      {"menu_confirm_quit_from_pause.txt", [] { StartPlaying(); Escape(); Up(); Enter(); }},
      {"menu_confirm_start_over.txt", [] { SetSaveStatus(2, false, false, false); Down(); Enter(); }},
      {"menu_credits_start.txt", [] { Up(); Up(); Enter(); }},
      {"menu_credits_mid.txt", [] { Up(); Up(); Enter(); for (int i = 0; i < 20; ++i) Idle(1.0f); }},
      {"menu_controls.txt", [] { Down(); Down(); Enter(); }},
      {"menu_endings_none.txt", [] { Up(); Up(); Up(); Enter(); }},
      {"menu_pointer_cross.txt", [] { Frame([](MenuInput& m) { m.pointerMoved = 1; m.pointerX = 100; m.pointerY = 120; }); }},
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.golden);
    // The fixture's set-up runs once for the whole table. Reloading here puts every script back on
    // the title with the cursor at the top, which its counted key presses rely on.
    LoadSettingsAndMenus(FakeAlloc);
    c.setUp();
    ExpectGolden(c.golden, ComposedText());
  }
}

// The save line of the title and pause screens: a failed last save is said in place of whatever
// else the status holds, in the accent colour; without it the line is as before.
TEST_F(Screens, TheSaveLineSaysWhenTheLastSaveFailed) {
  const char* cAccent = "e69a68";
  const char* cWhite = "f4e8d2";
  // The flags go to SetSaveStatus in this order. The first five rows pair a failed save with no
  // save, an ordinary one, a backup and a damaged one, and all must give the same text.
  struct Case {
    bool pause;
    int32_t night;
    bool fromBackup, damaged, failed;
    const char* colour;
    const char* text;
  } cases[] = {
      {false, 0, false, false, true, cAccent, "LAST SAVE FAILED"},
      {true, 0, false, false, true, cAccent, "LAST SAVE FAILED"},
      {false, 3, false, false, true, cAccent, "LAST SAVE FAILED"},
      {true, 3, true, false, true, cAccent, "LAST SAVE FAILED"},
      {false, 2, false, true, true, cAccent, "LAST SAVE FAILED"},
      {false, 3, false, false, false, cWhite, "SAVE  /  NIGHT 03"},
      {true, 3, false, false, false, cWhite, "SAVE  /  NIGHT 03"},
      {true, 0, false, false, false, cWhite, "NO CHECKPOINT YET"},
      {false, 0, false, false, false, cWhite, "FIRST NIGHT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LoadSettingsAndMenus(FakeAlloc);
    if (c.pause) {
      StartPlaying();
      Escape();
    }
    // Set after the pause menu is already open, so the line has to follow the status at the time
    // of drawing and not the one from when the screen was pushed.
    SetSaveStatus(c.night, c.fromBackup, c.damaged, false, c.failed);
    const std::string text = ComposedText();
    EXPECT_NE(text.find(c.pause ? "\"PAUSED\"" : "\"QUILLMERE\""), std::string::npos);
    // The closing quote and newline make this the whole line, so extra text after the message
    // would fail. Both screens draw it at the same place.
    const std::string line = std::string("text 92,52 lower 8 ") + c.colour + " shadow \"" + c.text + "\"\n";
    EXPECT_NE(text.find(line), std::string::npos) << text;
    const size_t first = text.find("FAILED");
    EXPECT_EQ(first != std::string::npos, c.failed);
    // Searching again from one character past the first hit finds a second mention, if there is
    // one.
    if (c.failed) EXPECT_EQ(text.find("FAILED", first + 1), std::string::npos) << "one short line";
  }
}

TEST_F(Screens, ThePointerCrossFadesAfterThreeSeconds) {
  Frame([](MenuInput& m) { m.pointerMoved = 1; m.pointerX = 100; m.pointerY = 120; });
  const std::string shown = ComposedText();
  // The cross's horizontal bar is 9 units wide from x 96, which centres it on the pointer's 100.
  EXPECT_NE(shown.find("box 96,120,9,1 000000"), std::string::npos);
  Idle(2.9f);
  // The whole text is compared, so nothing else on the title may change in this time either. The
  // next step brings the idle time to 3.1, just past the limit.
  EXPECT_EQ(ComposedText(), shown);
  Idle(0.2f);
  EXPECT_EQ(ComposedText().find("box 96,120,9,1"), std::string::npos);
}

TEST_F(Screens, ImageGoldens) {
  ComposeHud();
  ExpectImageGolden("menu_title.png");
  Down();
  Enter();
  ComposeHud();
  ExpectImageGolden("menu_options.png");
}

TEST_F(Screens, NothingIsDrawnWhilePlaying) {
  StartPlaying();
  EXPECT_EQ(ComposedText(), "");
}

TEST(MenuFont, BitLayout) {
  // 64 KiB of texels, static to keep them off the stack.
  static uint8_t img[128 * 128 * 4];
  BuildMenuFontImage(img);
  // Reading alpha alone is enough, because the loop below first proves that the four channels of
  // each texel agree.
  auto lit = [](int x, int y) { return img[(y * 128 + x) * 4 + 3] != 0; };
  // Every texel is 0 or all 255.
  for (int i = 0; i < 128 * 128; ++i) {
    const uint8_t* t = img + i * 4;
    const bool zero = !t[0] && !t[1] && !t[2] && !t[3];
    const bool full = t[0] == 255 && t[1] == 255 && t[2] == 255 && t[3] == 255;
    ASSERT_TRUE(zero || full) << "texel " << i;
  }
  // The solid cell of character 127 and the fill square inside it.
  for (int y = 40; y < 48; ++y)
    for (int x = 120; x < 128; ++x) EXPECT_TRUE(lit(x, y));
  // Upper glyph g: column byte c, bit r at texel (8 (g mod 16) + c, 8 ⌊g / 16⌋ + r); columns 5..7 empty.
  for (int g = 0; g < 95; ++g) {
    // Each glyph has an 8 by 8 cell, 16 to a row, with the lower set 64 rows further down. 'A' is
    // glyph 33: column 1, row 2, so its cell starts at (8, 16) in the upper set and (8, 80) in the
    // lower. Character 127 would be glyph 95, which puts the solid cell at (120, 40).
    for (int c = 0; c < 8; ++c)
      for (int r = 0; r < 8; ++r) {
        // The upper table has only five bytes a glyph, so c < 5 must be tested first; without it
        // the index would run into the next glyph and, for the last one, past the table.
        const bool want = c < 5 && (cUpperGlyphs[g * 5 + c] >> r & 1);
        ASSERT_EQ(lit(8 * (g % 16) + c, 8 * (g / 16) + r), want) << "upper " << char(g + 32);
        ASSERT_EQ(lit(8 * (g % 16) + c, 64 + 8 * (g / 16) + r), bool(cLowerGlyphs[g * 8 + c] >> r & 1))
            << "lower " << char(g + 32);
      }
  }
  // Rows 48..63 and 112..127 stay empty.
  for (int y : {48, 63, 112, 127})
    for (int x = 0; x < 128; ++x) EXPECT_FALSE(lit(x, y));
  // Descenders reach row 7 in the upper set; capitals never do.
  EXPECT_TRUE(cUpperGlyphs[('g' - 32) * 5 + 1] >> 7 & 1 || cUpperGlyphs[('g' - 32) * 5 + 2] >> 7 & 1);
  // Bit 7 is the bottom row of the cell, kept free by every capital in all five columns.
  for (char c = 'A'; c <= 'Z'; ++c)
    for (int col = 0; col < 5; ++col) EXPECT_FALSE(cUpperGlyphs[(c - 32) * 5 + col] >> 7 & 1) << c;
}

TEST(MenuFont, EveryPrintableCharacterIsDistinct) {
  std::set<std::string> upper, lower;
  for (int g = 1; g < 95; ++g) {  // the space is the one blank glyph
    // Built with an explicit length, since a glyph may contain zero bytes and a plain C string
    // would end at the first one.
    const std::string u(reinterpret_cast<const char*>(cUpperGlyphs + g * 5), 5);
    const std::string l(reinterpret_cast<const char*>(cLowerGlyphs + g * 8), 8);
    EXPECT_NE(u, std::string(5, '\0')) << char(g + 32);
    // insert reports false in `second` when the same bytes are already in the set, which means two
    // characters look alike.
    EXPECT_TRUE(upper.insert(u).second) << "upper " << char(g + 32) << " repeats another glyph";
    EXPECT_TRUE(lower.insert(l).second) << "lower " << char(g + 32) << " repeats another glyph";
  }
}

TEST_F(Screens, TheFontGoesThroughTheAllocatorOnce) {
  // Static so that the lambda can reach them without capturing anything. They are set to zero
  // again below because statics survive a repeated run in the same process.
  static int calls = 0;
  static int seenW = 0, seenH = 0;
  calls = 0;
  LoadSettingsAndMenus([](int w, int h, const uint8_t*) -> AtlasSlot {
    ++calls;
    seenW = w;
    seenH = h;
    // The slot packs x, y, width and height into 16 bits each, x lowest. Each number is cast
    // before it is shifted, as shifting a plain int by 32 or 48 bits is undefined.
    return AtlasSlot(1024) | AtlasSlot(2048) << 16 | AtlasSlot(128) << 32 | AtlasSlot(128) << 48;
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seenW, 128);
  EXPECT_EQ(seenH, 128);
  ComposeHud();
  ASSERT_FALSE(OverlayVertexList().empty());
  // The heading's first glyph "Q" of the lower set, at the font origin plus its cell.
  const OverlayVertex& v = OverlayVertexList()[0];
  // 'Q' is glyph 49, so column 1 and row 3: x is 1024 + 8 = 1032 and y is 2048 + 64 + 24 = 2136.
  EXPECT_EQ(v.atlasX, 1024 + 8 * (('Q' - 32) % 16));
  EXPECT_EQ(v.atlasY, 2048 + 64 + 8 * (('Q' - 32) / 16));
}

TEST_F(Screens, EmitterHalvesColoursAndStopsAtItsLimit) {
  OverlayVertexList().clear();
  UiQuad q{10, 20, 8, 4, 1, 2, 8, 8, 255, 139, 1};
  OverlayQuadCallback(q, nullptr);
  // A quad becomes two triangles of three vertices. Vertices 0 and 2 are opposite corners, so v2
  // lies at 10 + 8 = 18 and 20 + 4 = 24.
  ASSERT_EQ(OverlayVertexList().size(), 6u);
  const OverlayVertex& v0 = OverlayVertexList()[0];
  const OverlayVertex& v2 = OverlayVertexList()[2];
  // Colours are halved with the remainder dropped: 255 gives 127, 139 gives 69 and 1 gives 0.
  // Alpha stays at 255.
  EXPECT_EQ(v0.r, 127);
  EXPECT_EQ(v0.g, 69);
  EXPECT_EQ(v0.b, 0);
  EXPECT_EQ(v0.a, 255);
  EXPECT_EQ(v2.x, 18);
  EXPECT_EQ(v2.y, 24);
  EXPECT_EQ(v2.u, 8);

  OverlayVertexList().clear();
  // 10,922 quads make 65,532 vertices. The one after them is dropped whole, so the list never ends
  // in part of a quad.
  for (int i = 0; i < 10923; ++i) EmitOverlayQuad(0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 1);
  EXPECT_EQ(OverlayVertexList().size(), 10922u * 6);  // the 10,923rd quad is dropped
  // The list is still full at this point, so the check below also shows that the old vertices are
  // gone and not merely that no new ones were added.
  SetOverlayCapacity(0);  // before the overlay buffer exists nothing is accepted
  ComposeHud();
  EXPECT_TRUE(OverlayVertexList().empty());
}

TEST_F(Screens, DecoderReadsRunsSpacesShadowsAndBoxes) {
  const std::string text = DrawnText([] {
    // DrawText and DrawScaledText take no callback argument, so their target has to be set first.
    // DrawCaptionBox is given its own.
    SetUiQuadCallback(OverlayQuadCallback, nullptr);
    DrawText(10, 20, "A b", UiPalette[1], true);
    // The two spaces must survive decoding, although a space draws no pixels. The expected x is 58
    // for an argument of 5, so this call adds the canvas offset of 53 that DrawText does not.
    DrawScaledText(5, 40, "Hi  there", 2, UiPalette[4]);
    DrawCaptionBox(OverlayQuadCallback, nullptr, 100, "Two taps.");
  });
  EXPECT_EQ(text,
            "text 10,20 lower 8 eee6d4 shadow \"A b\"\n"
            "text 58,40 upper 16 fed48a shadow \"Hi  there\"\n"
            "box 179,98,66,11 000000\n"
            "box 181,102,2,3 fed48a\n"
            "text 186,100 upper 8 eee6d4 shadow \"Two taps.\"\n");
}

}  // namespace
