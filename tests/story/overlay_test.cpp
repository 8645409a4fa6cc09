// The conversation overlay, drawn through a recording quad callback, and the lip-sync values.
#include "story_fixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <map>

using storytest::StoryTest;
using ::testing::ElementsAre;

namespace {

// One row of text on the canvas: its grey, where its first glyph is and how many glyphs it has.
struct Row {
  uint8_t grey = 0;
  // Starts far to the right of the canvas, so the first std::min takes the glyph's own x.
  float firstX = 1e9f;
  int glyphs = 0;
};

struct Recorder {
  // The key is an exact float: glyphs share a row just when they are drawn at the very same y, and
  // lookups such as rows[170] count on whole-number positions.
  std::map<float, Row> rows;  // by y
  // Static, so it fits a plain callback; `user` carries the Recorder that Draw passes in.
  static void Quad(const UiQuad& q, void* user) {
    auto* self = static_cast<Recorder*>(user);
    if (q.r == 0 && q.g == 0 && q.b == 0) return;  // shadows
    Row& row = self->rows[q.y];
    row.grey = q.r;
    row.firstX = std::min(row.firstX, q.x);
    ++row.glyphs;
  }
};

// Starts from an empty Recorder each time, so glyph counts of two draws don't add up.
Recorder Draw() {
  Recorder r;
  DrawConversationOverlay(Recorder::Quad, &r);
  return r;
}

// The map is ordered by y, so the result runs from top to bottom whatever the drawing order was.
std::vector<float> RowYs(const Recorder& r) {
  std::vector<float> ys;
  for (const auto& [y, row] : r.rows) ys.push_back(y);
  return ys;
}

class OverlayTest : public StoryTest {
 protected:
  // Writes the line's state directly instead of running a script. It leaves receiverLine,
  // voiceLevel, editLine, clock and historyPage as they are, so a value a test gives them outlasts
  // the next Show.
  void Show(const std::string& line, float t, bool waiting = false) {
    State().active = true;
    State().currentLine = line;
    State().lineTimer = t;
    State().waiting = waiting;
    State().lineQueue.clear();
  }
  void SetUp() override {
    StoryTest::SetUp();
    Load("node x\nend\n");
  }
};

std::string Words(int letters) {
  // Nine-letter words and single spaces: 89 characters wrap into three display lines.
  std::string s;
  while (static_cast<int>(s.size()) < letters) {
    if (!s.empty()) s.push_back(' ');
    s += "abcdefghi";
  }
  // Nine words and eight spaces are exactly 89 characters, so nothing is cut there; other lengths
  // may end inside a word.
  return s.substr(0, letters);
}

TEST_F(OverlayTest, NothingIsDrawnWithoutAVisit) {
  Show("Hello there.", 5);
  // Show switches the visit on, so this has to come after it.
  State().active = false;
  EXPECT_TRUE(Draw().rows.empty());
}

TEST_F(OverlayTest, WrappedLinesStackUpToTheLastAtY194) {
  const std::string line = Words(89);
  ASSERT_EQ(WrapLine(line).size(), 3u);
  Show(line, 100);
  Recorder r = Draw();
  EXPECT_THAT(RowYs(r), ElementsAre(170.0f, 182.0f, 194.0f));
}

TEST_F(OverlayTest, PartlyRevealedLinesKeepTheirFinalPlace) {
  const std::string line = Words(89);
  const std::vector<std::string> lines = WrapLine(line);
  // The extra millisecond keeps float rounding from leaving the count at 39.
  Show(line, 40.0f / 28.0f + 0.001f);  // no pauses in the text: 40 letters revealed
  Recorder r = Draw();
  ASSERT_THAT(RowYs(r), ElementsAre(170.0f, 182.0f));
  const Row& first = r.rows[170];
  const Row& second = r.rows[182];
  // Four words with the space after each make the 40 characters: 36 glyphs, as a space takes its
  // turn in the reveal but draws no quad.
  EXPECT_EQ(first.glyphs + second.glyphs + /* spaces */ 4, 40);
  // The start comes from the full length of the display line, not from the revealed part, so text
  // doesn't slide sideways while it appears. A line of 29 characters starts at 213 - 116 = 97.
  EXPECT_FLOAT_EQ(first.firstX, 213 - 4 * static_cast<float>(lines[0].size()));
  EXPECT_FLOAT_EQ(second.firstX, 213 - 4 * static_cast<float>(lines[1].size()));
}

TEST_F(OverlayTest, ShoutedLinesAreBrighter) {
  // A word of several capitals is a shout; a lone capital such as "O" or "I" is not.
  const std::pair<const char*, uint8_t> cases[] = {
      {"OPEN the door.", 255}, {"O pen.", 236}, {"Open.", 236}, {"I am here.", 236}};
  for (const auto& [line, grey] : cases) {
    Show(line, 100);
    EXPECT_EQ(Draw().rows[194].grey, grey) << line;
  }
}

TEST_F(OverlayTest, TheInputLineAppearsOnlyOnceHeHasFinished) {
  Show("Well?", 0.1f, true);
  // Uses count, since operator[] would add the missing row. At 28 letters a second, 0.1 s reveals
  // about two of the five characters.
  EXPECT_EQ(Draw().rows.count(222), 0u) << "still speaking";
  Show("Well?", 100, true);
  Recorder r = Draw();
  EXPECT_EQ(r.rows[208].grey, 152) << "the history hint";
  EXPECT_EQ(r.rows[222].grey, 226);
  State().editLine = "h";
  r = Draw();
  EXPECT_EQ(r.rows.count(208), 0u) << "the hint goes with the first letter";
}

TEST_F(OverlayTest, ALongInputLineShowsItsLastCharacters) {
  Show("Well?", 100, true);
  State().editLine = std::string(40, 'x');
  State().clock = 0.25f;
  Recorder r = Draw();
  // "< " + 33 characters + the cursor: 36 characters, 35 of them drawn ("<", 33 x, "_").
  EXPECT_EQ(r.rows[222].glyphs, 35);
  // The space after "<" draws nothing but still takes up width, so 36 characters count here: 213 -
  // 144 = 69.
  EXPECT_FLOAT_EQ(r.rows[222].firstX, 213 - 4 * 36);
  State().clock = 0.75f;
  EXPECT_EQ(Draw().rows[222].glyphs, 34) << "the cursor blinks off";
}

TEST_F(OverlayTest, AHistoryPageIsHandedToTheHistoryScreen) {
  struct Page {
    std::vector<std::string> texts;
    int32_t page = 0, pages = 0;
  };
  // Static because the hook is a lambda without captures; the next line clears what an earlier run
  // left behind.
  static Page seen;
  seen = Page{};
  StoryHooks hooks;
  hooks.drawConversationHistory = [](UiQuadCallback, void*, const char* const* texts,
                                     int32_t count, int32_t page, int32_t pages) {
    for (int32_t i = 0; i < count; ++i) seen.texts.emplace_back(texts[i]);
    seen.page = page;
    seen.pages = pages;
  };
  SetStoryHooks(hooks);
  for (int i = 0; i < 30; ++i) AppendConversationLog("Gordon", "line " + std::to_string(i));
  Show("Live.", 100, true);
  State().historyPage = 1;
  Recorder r = Draw();
  EXPECT_TRUE(r.rows.empty()) << "no live line on a history page";
  ASSERT_EQ(seen.texts.size(), 12u);
  EXPECT_EQ(seen.texts.front(), "Gline 18");
  EXPECT_EQ(seen.texts.back(), "Gline 29");
  EXPECT_EQ(seen.page, 3);
  EXPECT_EQ(seen.pages, 3);
}

// ---- Lip-sync ---------------------------------------------------------------------------------

TEST_F(OverlayTest, MouthOpensWithTheLetterAtHand) {
  struct Case {
    const char* line;
    float t;
    float open;
  };
  // At 28 letters a second a letter lasts about 0.036 s, so 0.018 is the middle of the first one.
  // The two later times for "a" show the mouth closing after the letter instead of snapping shut.
  const Case cases[] = {
      {"a", 0.018f, 1.0f},       {"m", 0.018f, 0.015f}, {"e", 0.018f, 0.76f},
      {"z", 0.018f, 0.31f},      {"a", 0.018f + 0.0365f, 0.25f}, {"a", 0.2f, 0.0f},
      {"[a]", 0.018f, 0.0f},     {".", 0.018f, 0.0f},
  };
  for (const Case& c : cases) {
    Show(c.line, c.t);
    EXPECT_NEAR(MouthOpenness(), c.open, 1e-4) << c.line << " at " << c.t;
  }
  // The same line and time gave 1.0 above, so a zero here comes from the receiver flag alone.
  Show("a", 0.018f);
  State().receiverLine = true;
  EXPECT_EQ(MouthOpenness(), 0.0f) << "the telephone moves no mouth";
}

TEST_F(OverlayTest, VoiceEnvelopeIsOneArchPerLine) {
  struct Case {
    float t;
    float level;
    float expected;
  };
  // The arch runs from 0.09 to 0.09 + 1.28 = 1.37 s and peaks a quarter of the way in, at 0.41.
  // The values fit sin(pi * sqrt(u)), u being the share of the arch gone by: u = 0.0625 gives
  // sin(pi * 0.25). A negative level turns the arch upside down, and at 5 s it has not started
  // again.
  const Case cases[] = {{0.09f, 0.78f, 0.0f},  {0.41f, 0.78f, 0.78f}, {1.37f, 0.78f, 0.0f},
                        {5.0f, 0.78f, 0.0f},   {0.41f, -0.86f, -0.86f},
                        {0.09f + 1.28f * 0.0625f, 1.0f, std::sin(3.14159265f * 0.25f)}};
  for (const Case& c : cases) {
    Show("A long enough line to still be speaking.", c.t);
    State().voiceLevel = c.level;
    EXPECT_NEAR(VoiceEnvelope(), c.expected, 1e-4) << c.t;
  }
  Show("Hi.", 0.41f);
  State().voiceLevel = 0.78f;
  State().receiverLine = true;
  EXPECT_NEAR(VoiceEnvelope(), 0.78f, 1e-4) << "receiver lines keep their envelope";
  Show("Hi.", 0.41f, true);
  State().voiceLevel = 0.78f;
  State().lineTimer = 100;
  EXPECT_EQ(VoiceEnvelope(), 0.0f) << "silent while he waits";
}

}  // namespace
