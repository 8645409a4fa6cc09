// 2D primitives: the quads each primitive emits, in emission order, with the font placed at a
// non-zero atlas origin so a forgotten origin offset shows.
#include <gtest/gtest.h>

#include <vector>

#include "render/render.h"

namespace {

// Checks 2D drawing by collecting the quads that the drawing calls hand to a callback and
// comparing them in order. The callback and the font origin are global, so the fixture sets both
// before a test and clears the callback afterwards, before its recorder is destroyed. Calls that
// take a callback of their own are given a local recorder. LargeX, LargeY and SmallY turn a
// character into its expected atlas position.
constexpr uint16_t cFontX = 1000, cFontY = 2000;

struct Recorder {
  std::vector<UiQuad> quads;
};

// The user pointer must be the Recorder registered along with this callback; the quad is copied,
// since the reference need not outlive the call.
void Record(const UiQuad& q, void* user) { static_cast<Recorder*>(user)->quads.push_back(q); }

class UiDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUiFontOrigin(cFontX, cFontY);
    SetUiQuadCallback(Record, &rec);
  }
  void TearDown() override { SetUiQuadCallback(nullptr, nullptr); }
  Recorder rec;
};

void ExpectQuad(const UiQuad& q, float x, float y, float w, float h, int ax, int ay, UiRgb c) {
  EXPECT_EQ(q.x, x);
  EXPECT_EQ(q.y, y);
  EXPECT_EQ(q.w, w);
  EXPECT_EQ(q.h, h);
  EXPECT_EQ(q.atlasX, ax);
  EXPECT_EQ(q.atlasY, ay);
  EXPECT_EQ(q.r, c.r);
  EXPECT_EQ(q.g, c.g);
  EXPECT_EQ(q.b, c.b);
}

// Large-grid cell of a character relative to the font origin.
int LargeX(char c) { return cFontX + ((c - 32) % 16) * 8; }
// The large rows start 64 pixels below the small ones and share their columns. 'A' is 65 − 32 =
// 33, column 1 of row 2, so it lies at 1008, 2080, and in the small grid at 1008, 2016.
int LargeY(char c) { return cFontY + 64 + ((c - 32) / 16) * 8; }
int SmallY(char c) { return cFontY + ((c - 32) / 16) * 8; }

TEST_F(UiDraw, TextWithShadowEmitsShadowBeforeEachGlyphAndSkipsSpaces) {
  const UiRgb red{200, 10, 10};
  DrawText(10, 20, "A B", red, true);
  ASSERT_EQ(rec.quads.size(), 4u);
  ExpectQuad(rec.quads[0], 11, 21, 8, 8, LargeX('A'), LargeY('A'), UiPalette[0]);
  ExpectQuad(rec.quads[1], 10, 20, 8, 8, LargeX('A'), LargeY('A'), red);
  // The space advanced x by 8 without a quad.
  ExpectQuad(rec.quads[2], 27, 21, 8, 8, LargeX('B'), LargeY('B'), UiPalette[0]);
  ExpectQuad(rec.quads[3], 26, 20, 8, 8, LargeX('B'), LargeY('B'), red);
  EXPECT_EQ(rec.quads[1].cellW, 8);
  EXPECT_EQ(rec.quads[1].cellH, 8);
}

TEST_F(UiDraw, BytesOutsidePrintableRangeDrawQuestionMark) {
  // Where char is signed, char(200) is negative, so there it tests the lower bound and not the
  // upper one.
  const char text[] = {'\t', '\n', char(127), char(200), 'z', 0};
  DrawText(0, 0, text, UiPalette[1], false);
  ASSERT_EQ(rec.quads.size(), 5u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(rec.quads[i].atlasX, LargeX('?')) << i;
    EXPECT_EQ(rec.quads[i].atlasY, LargeY('?')) << i;
    EXPECT_EQ(rec.quads[i].y, 0.0f) << "a newline does not start a new line";
    EXPECT_EQ(rec.quads[i].x, 8.0f * i);
  }
  EXPECT_EQ(rec.quads[4].atlasX, LargeX('z'));
  rec.quads.clear();
  DrawText(0, 0, "    ", UiPalette[1], true);
  EXPECT_TRUE(rec.quads.empty());
}

TEST_F(UiDraw, CentredTextPlacesByGivenLengthButDrawsAll) {
  struct Case {
    const char* text;
    int32_t length;
    float x;
  };
  // 213 is the middle of the 426-pixel width, and each counted character moves the start 4 pixels
  // left of it. Length 0 counts the whole text, 4 × 4 = 16; length 2 gives 8.
  const Case cases[] = {{"ABCD", 0, 213 - 16}, {"ABCD", 2, 213 - 8}};
  for (const Case& c : cases) {
    Recorder local;
    DrawTextCentred(Record, &local, 50, c.text, 120, c.length);
    ASSERT_EQ(local.quads.size(), 8u);
    ExpectQuad(local.quads[1], c.x, 50, 8, 8, LargeX('A'), LargeY('A'), UiRgb{120, 120, 120});
    EXPECT_EQ(local.quads[0].x, c.x + 1);
  }
  // It made its callback current: a following DrawText lands in the same recorder.
  EXPECT_TRUE(rec.quads.empty());
}

TEST_F(UiDraw, TitleCardBackdropSubtitleThenTitle) {
  Recorder local;
  DrawTitleCard(Record, &local, "AB", "C");
  ASSERT_EQ(local.quads.size(), 4u);
  // The backdrop is stretched from a patch one pixel inside the 8 × 8 font cell at 120, 40; a
  // width of 6 stays clear of the cell's edges.
  ExpectQuad(local.quads[0], 0, 0, 426, 240, cFontX + 121, cFontY + 41, UiPalette[0]);
  EXPECT_EQ(local.quads[0].cellW, 6);
  ExpectQuad(local.quads[1], 213 - 4, 142, 8, 8, LargeX('C'), LargeY('C'), UiRgb{158, 148, 129});
  ExpectQuad(local.quads[2], 213 - 8, 116, 8, 8, LargeX('A'), LargeY('A'), UiRgb{208, 201, 184});
  ExpectQuad(local.quads[3], 213, 116, 8, 8, LargeX('B'), LargeY('B'), UiRgb{208, 201, 184});

  Recorder empty;
  DrawTitleCard(Record, &empty, "AB", "");
  EXPECT_EQ(empty.quads.size(), 3u);
  Recorder none;
  DrawTitleCard(Record, &none, "AB", nullptr);
  EXPECT_EQ(none.quads.size(), 3u);
}

TEST_F(UiDraw, CaptionBoxBoxMarkerShadowPassTextPass) {
  Recorder local;
  DrawCaptionBox(Record, &local, 200, "HI U");  // n = 4, a = (426 − 24) / 2 = 201
  ASSERT_EQ(local.quads.size(), 2u + 3u + 3u);
  ExpectQuad(local.quads[0], 194, 198, 36, 11, cFontX + 121, cFontY + 41, UiPalette[0]);
  ExpectQuad(local.quads[1], 196, 202, 2, 3, cFontX + 121, cFontY + 41, UiPalette[4]);
  const float xs[3] = {201, 207, 219};  // positions 0, 1, 3: the space still advances 6
  const char cs[3] = {'H', 'I', 'U'};
  // Glyphs are 8 wide but advance by 6, so they overlap; drawing all the shadows first keeps a
  // shadow from covering the letter before it.
  for (int i = 0; i < 3; ++i) {
    ExpectQuad(local.quads[2 + i], xs[i] + 1, 201, 8, 8, LargeX(cs[i]), SmallY(cs[i]), UiPalette[0]);
    ExpectQuad(local.quads[5 + i], xs[i], 200, 8, 8, LargeX(cs[i]), SmallY(cs[i]), UiPalette[1]);
  }
}

TEST_F(UiDraw, ScaledTextSizesWithOnePixelShadow) {
  const UiRgb c{1, 2, 3};
  DrawScaledText(0, 10, "AB", 2, c);
  ASSERT_EQ(rec.quads.size(), 4u);
  // At scale 2 the glyph grows to 16 and the advance from 6 to 12, but the shadow offset stays at
  // 1.
  ExpectQuad(rec.quads[0], 54, 11, 16, 16, LargeX('A'), SmallY('A'), UiPalette[0]);
  ExpectQuad(rec.quads[1], 66, 11, 16, 16, LargeX('B'), SmallY('B'), UiPalette[0]);
  ExpectQuad(rec.quads[2], 53, 10, 16, 16, LargeX('A'), SmallY('A'), c);
  ExpectQuad(rec.quads[3], 65, 10, 16, 16, LargeX('B'), SmallY('B'), c);
}

}  // namespace
