// The document screens: the floor plan, the clue documents and the luggage ticket, the two notes
// cards with the texts they are built from, and the conversation history pages. All drawn from
// constants, the facts and the frame's values, one quad per glyph or box.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "story/story.h"
#include "talk/talk.h"
#include "ui/ui_internal.h"

namespace {

// The target of the drawing in progress. Install sets it and Emit reads it for each quad, so a
// draw function must call Install before it draws anything.
struct Pen {
  UiQuadCallback callback = nullptr;
  void* user = nullptr;
};
Pen gPen;

// Keeps the pair for this file's own quads and hands the same pair to SetUiQuadCallback. Neither
// is put back when a draw function returns, so the last pair installed stays in place.
void Install(UiQuadCallback callback, void* user) {
  gPen.callback = callback;
  gPen.user = user;
  SetUiQuadCallback(callback, user);
}

// x, y, w and h are the box on screen; cellX, cellY, cw and ch are the source box, counted from
// the font's corner in the atlas. The two sizes are separate, so a cell can be stretched. Without
// a callback the quad is dropped.
void Emit(float x, float y, float w, float h, int cellX, int cellY, int cw, int ch, UiRgb c) {
  if (!gPen.callback) return;
  UiQuad q;
  q.x = x;
  q.y = y;
  q.w = w;
  q.h = h;
  q.atlasX = uint16_t(FontX() + cellX);
  q.atlasY = uint16_t(FontY() + cellY);
  q.cellW = uint16_t(cw);
  q.cellH = uint16_t(ch);
  q.r = c.r;
  q.g = c.g;
  q.b = c.b;
  gPen.callback(q, gPen.user);
}

// A box is a stretched 6x6 patch of the font image, tinted with c. The patch lies in cell 95 of
// the small set (column 15, row 5, from 120,40), one pixel in from its edges. Cell returns 94 at
// most, so no character uses that cell; the font image must keep it solid.
void Fill(float x, float y, float w, float h, UiRgb c) { Emit(x, y, w, h, 121, 41, 6, 6, c); }

// Printable ASCII maps to cells 0 to 94. Any other byte becomes '?', so a multi-byte character
// shows one '?' for each of its bytes.
int Cell(unsigned char ch) { return (ch >= 32 && ch <= 126) ? ch - 32 : '?' - 32; }

// Text of the small set (advance 6) or the bold set (advance 8); spaces only advance.
void Text(float x, float y, const char* text, UiRgb c, bool bold, float size = 8) {
  // Null draws nothing, which lets the cards pass missing labels and values straight through.
  if (!text) return;
  // The advance depends on the set and not on `size`, so enlarged glyphs overlap unless the caller
  // places them one by one, as DrawLuggageTicket does.
  const float step = bold ? 8 : 6;
  for (const char* p = text; *p; ++p, x += step) {
    if (*p == ' ') continue;
    const int g = Cell(static_cast<unsigned char>(*p));
    // Both sets have 16 cells of 8 pixels to a row, and the bold set starts 64 pixels below the
    // small one. 'A' is cell 33, column 1 of row 2, so it is read from (8, 16) in the small set or
    // (8, 80) in the bold one.
    Emit(x, y, size, size, (g % 16) * 8, (bold ? 64 : 0) + (g / 16) * 8, 8, 8, c);
  }
}
void Small(float x, float y, const char* text, UiRgb c) { Text(x, y, text, c, false); }
void Bold(float x, float y, const char* text, UiRgb c) { Text(x, y, text, c, true); }

constexpr UiRgb cBlack = UiPalette[0];

// Nearest integer, halves away from zero, in floating point so no position can overflow.
float Nearest(float v) { return std::round(v); }

// ---- Floor plan ---------------------------------------------------------------------------

constexpr UiRgb cPaper{147, 139, 117}, cFold{133, 125, 104}, cInk{44, 43, 37}, cDivider{107, 99, 82},
                cTarget{109, 33, 19}, cPlayer{20, 52, 64};

struct Rect {
  float x, y, w, h;
};
// Wall pieces in screen pixels, 2 thick, at the scale of 12 pixels per unit used for the player's
// mark. Breaks between pieces in line are openings: the piece at x 75 ends at 131 and the next
// starts at 141, leaving 10 pixels. Moving or rescaling the walls means changing the mapping of px
// and pz in DrawFloorPlan too.
constexpr Rect cWalls[28] = {
    {75, 201, 194, 2}, {75, 33, 194, 2},  {75, 33, 2, 170},   {267, 114, 2, 89}, {267, 33, 2, 71},
    {75, 99, 56, 2},   {141, 99, 32, 2},  {183, 99, 50, 2},   {243, 99, 26, 2},  {147, 33, 2, 68},
    {207, 33, 2, 68},  {128, 83, 2, 18},  {184, 79, 2, 22},   {230, 78, 2, 23},  {75, 117, 9, 2},
    {96, 117, 17, 2},  {135, 117, 50, 2}, {195, 117, 37, 2},  {250, 117, 19, 2}, {75, 147, 32, 2},
    {105, 138, 2, 11}, {105, 117, 2, 11}, {171, 153, 38, 2},  {171, 117, 2, 40}, {207, 117, 2, 51},
    {171, 178, 2, 25}, {207, 189, 2, 14}, {195, 137, 2, 18}};

// x and y are the top left corner, so the centre is 3 pixels further in. The hole is painted in
// the paper colour, so the mark looks hollow only on paper.
void Ring(float x, float y, UiRgb ring) {
  Fill(x, y, 7, 7, ring);
  Fill(x + 2, y + 2, 3, 3, cPaper);
}

// ---- Clue documents -----------------------------------------------------------------------

struct PaperText {
  const char* title;
  const char* date;
  const char* line1;
  const char* line2;
  const char* footer;
};
// Indexed by the document's index. Entry 3 is blank and just holds its place, because
// DrawClueDocument draws index 3 as a screen of messages with its own text.
constexpr PaperText cPapers[5] = {
    {"REPAIRS  /  CARBON COPY", "18 AUG", "Boiler. New valve and labour.", "Paid in cash by Ruth.",
     "Paid in full.       /  13 15"},
    {"VIDEO RETURN SLIP", "19 AUG", "Counter return     16:12", "Signed in Ruth's handwriting.",
     "Sleeve torn.        /  20 08"},
    {"THE HERON", "20 AUG", "Table 6     Two covers     8 pm", "One meal. Two pots of tea.",
     "Waited till ten.    /  314"},
    {"", "", "", "", ""},
    {"AUGUST", "21 AUG", "Ruth coming round at six.", "Kettle on after the news.", "By date. A=01 Z=26 / Say it"}};

void SmallIf(float x, float y, const char* text, UiRgb c) {
  if (text && *text) Small(x, y, text, c);
}

// ---- Notes --------------------------------------------------------------------------------

struct RuthRowText {
  const char* fact;
  // Shown once the row's subject has been asked about, until the follow-up replaces it.
  const char* claim;
  // Shown in place of the claim after the follow-up. The last row has no follow-up step, so its
  // null is not read.
  const char* answer;
};
constexpr RuthRowText cRuthRows[5] = {
    {"Ruth paid cash for the boiler.", "Gordon says he paid the bill.", "He admits Ruth paid the plumber."},
    {"Ruth signed the tape return herself.", "He says he returned it himself.", "He only returned the empty box."},
    {"Two seats. Ruth waited alone.", "At ten he let the call ring out.", "He watched her from the bus stop."},
    {"Text / He knows about the bank.", "She called him a fraud at the bank.", "Neither signature was hers."},
    {"Ruth was due here just before six.", "Her keys were still in the lock.", nullptr}};

// A fact that isn't set reads as the default 0 and so counts as false; any other number is true.
bool Fact(const char* key) { return GetFactInt(key, 0) != 0; }
bool Fact(const std::string& key) { return GetFactInt(key, 0) != 0; }

// The house's own clue table and found facts unless the shell installed others, so a card drawn
// by a tool or a test without hooks still shows the real headings and what the facts say.
const ClueRow* Clue(int32_t row) {
  if (row < 0 || row >= cClueCount) return nullptr;
  const UiHooks& hooks = GetUiHooks();
  // The row was checked against cClueCount alone, so a table supplied by the hook must have at
  // least that many rows, in the same order as the house's own.
  return &(hooks.clueRows ? hooks.clueRows() : ClueRows())[size_t(row)];
}
bool Found(int32_t row) {
  const UiHooks& hooks = GetUiHooks();
  // This hook is tested apart from clueRows, so a shell may install one and leave the other to its
  // default.
  return hooks.isClueFound ? hooks.isClueFound(row) : IsClueFound(row);
}

std::string NightText(uint32_t night) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "NIGHT %02u", night);
  return buf;
}

// ---- History ------------------------------------------------------------------------------

struct Speaker {
  const char* name;
  UiRgb text, nameColour;
};
// The first letter of a history chunk names its speaker, in either case. An unknown letter is
// given to Gordon, but with his name in the colour of the text, not in orange.
Speaker SpeakerOf(char tag) {
  switch (tag >= 'a' && tag <= 'z' ? char(tag - 'a' + 'A') : tag) {
    case 'Y': return {"YOU", {155, 207, 218}, {155, 207, 218}};
    case 'H': return {"HALL", {255, 129, 119}, {255, 129, 119}};
    case 'S': return {"SOUND", {172, 171, 163}, {172, 171, 163}};
    case 'G': return {"GORDON", {232, 224, 208}, {227, 161, 109}};
    default: return {"GORDON", {232, 224, 208}, {232, 224, 208}};
  }
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

}  // namespace

// Draws from back to front, since later quads cover earlier ones: shadow, paper and folds, walls,
// labels, then the player. `mode` changes just the highlighted target and the wording; yaw is in
// radians.
void DrawFloorPlan(UiQuadCallback callback, void* user, float px, float pz, float yaw, FloorPlanMode mode) {
  Install(callback, user);
  Fill(68, 15, 296, 216, cBlack);
  Fill(65, 12, 296, 216, cPaper);
  Fill(212, 12, 1, 216, cFold);
  Fill(65, 119, 296, 1, cFold);
  Small(76, 20, "RESIDENT COPY   /   FLOOR PLAN", cInk);
  const char* north = "NORTH";
  for (int i = 0; i < 5; ++i) {
    const char one[2] = {north[i], 0};
    Small(float(310 + 6 * i), 20, one, cInk);
  }
  Small(346, 20, "^", cInk);
  for (const Rect& r : cWalls) Fill(r.x, r.y, r.w, r.h, cInk);
  Small(84, 60, "MY ROOM", cInk);
  Small(114, 160, "LOUNGE", cInk);
  Small(216, 160, "KITCHEN", cInk);
  Small(175, 126, "BATH", cInk);
  Small(154, 106, "HALL", cInk);
  Fill(276, 35, 1, 168, cDivider);
  // One flag moves the target between the two places: in PlayTape the television's ring is
  // highlighted and the front door's is plain, and in the other modes the reverse.
  const bool tape = mode == FloorPlanMode::PlayTape;
  Ring(79, 173, tape ? cTarget : cInk);
  Ring(265, 106, tape ? cInk : cTarget);
  Small(88, 171, "TV", cInk);
  Small(232, 106, "EXIT", cInk);
  Small(284, 45, "YOU", cPlayer);
  Fill(284, 57, 5, 5, cPlayer);
  Fill(289, 59, 6, 1, cPlayer);
  Small(284, 83, mode == FloorPlanMode::Landmark ? "LANDMARK" : "GO TO", cTarget);
  Ring(284, 97, cTarget);
  Small(284, 112, tape ? "LOUNGE" : "FRONT DOOR", cTarget);
  // The last arm serves Landmark and any mode not named here. The hint below repeats the same
  // chain, so a new mode needs an arm in both.
  const char* action = mode == FloorPlanMode::PlayTape         ? "PLAY VHS"
                       : mode == FloorPlanMode::ReturnToGordon ? "KNOCK"
                       : mode == FloorPlanMode::FindFrontDoor  ? "FACE DOOR"
                                                               : "END OF HALL";
  Small(284, 125, action, cInk);
  const char* hint = mode == FloorPlanMode::PlayTape         ? "Gordon is waiting. Find the television."
                     : mode == FloorPlanMode::ReturnToGordon ? "Return to Gordon. Knock at the door."
                     : mode == FloorPlanMode::FindFrontDoor  ? "Stand close and face the front door."
                                                             : "The front door faces the landing.";
  Small(76, 212, hint, cInk);
  // The player's mark is never clipped: a position off the walls is still shown where it maps.
  const float X = 76 + Nearest(12 * px), Y = 202 - Nearest(12 * pz);
  // X and Y are the mark's centre. World (0, 0) falls at (76, 202), the middle of the left and
  // bottom wall lines, and pz is subtracted because screen y grows downwards: px 5, pz 3 gives
  // (136, 166). The paper box is one pixel larger on each side, so the mark stands clear of walls
  // and labels.
  Fill(X - 4, Y - 4, 9, 9, cPaper);
  Fill(X - 3, Y - 3, 7, 7, cPlayer);
  const float s = std::sin(yaw), c = std::cos(yaw);
  // The heading is a row of 2x2 dots from 4 to 10 pixels out, starting just beyond the 7-pixel
  // mark. Yaw 0 points up the plan and a quarter turn, pi/2, points right. Rounding each offset
  // keeps the dots on whole pixels.
  for (int k = 4; k <= 10; ++k) Fill(X + Nearest(float(k) * s) - 1, Y - Nearest(float(k) * c) - 1, 2, 2, cPlayer);
}

// `t` is the time in seconds since the document opened; it drives the slide and the lines that
// appear late. Indices 0, 1, 2 and 4 share one paper layout, 3 is the message screen, and 5 and 6
// are the two prints. Any other index draws just the black backing.
void DrawClueDocument(UiQuadCallback callback, void* user, int32_t index, float t) {
  Install(callback, user);
  // The offset is 13 pixels at t = 0, 5 at t = 0.1 (0.4 * 13 = 5.2, cut to 5) and 0 from 1/6 on.
  // Cutting to whole pixels keeps the glyphs on the pixel grid. Each y below adds e, so the sheet
  // moves as one piece.
  const float e = std::trunc(std::fmax(0.0f, 1 - 6 * t) * 13);  // slides up into place in 1/6 s
  Fill(108, 121 + e, 216, 93, cBlack);
  const UiRgb red{103, 43, 29}, brown{40, 34, 30};
  if (index == 0 || index == 1 || index == 2 || index == 4) {
    const PaperText& p = cPapers[index];
    Fill(105, 118 + e, 216, 93, {161, 146, 119});
    Fill(111, 118 + e, 1, 93, {159, 132, 106});
    Fill(117, 141 + e, 192, 1, red);
    Fill(117, 183 + e, 192, 1, {146, 130, 105});
    SmallIf(118, 128 + e, p.title, red);
    SmallIf(271, 128 + e, p.date, brown);
    SmallIf(118, 151 + e, p.line1, brown);
    SmallIf(118, 165 + e, p.line2, brown);
    SmallIf(118, 192 + e, p.footer, red);
  } else if (index == 3) {
    const UiRgb screen{104, 126, 99}, dark{21, 35, 31};
    Fill(105, 118 + e, 216, 93, {47, 49, 48});
    Fill(108, 121 + e, 210, 87, screen);
    Fill(111, 124 + e, 204, 14, dark);
    Small(117, 127 + e, "RUTH   /   21 AUG", screen);
    Fill(296, 134 + e, 2, 2, screen);
    Fill(300, 132 + e, 2, 4, screen);
    Fill(304, 130 + e, 2, 6, screen);
    Fill(308, 128 + e, 2, 8, screen);
    Small(118, 145 + e, "17:41  Still coming at six?", dark);
    Small(118, 159 + e, "17:43  Keep the blue envelope.", dark);
    Small(118, 173 + e, "17:44  He knows about the bank.", dark);
    // Held back until long after the slide has ended, so the unsent message arrives last.
    if (t > 1.35f) Small(118, 192 + e, "17:58  Still there?  [UNSENT]", dark);
  } else if (index == 5 || index == 6) {
    const UiRgb fibre{178, 163, 139}, ink{51, 53, 54};
    Fill(105, 118 + e, 216, 93, {202, 193, 165});
    // Scatters 47 flecks by arithmetic, not at random, so the pattern is the same in each frame.
    // The steps 83 and 29 share no factor with 211 and 90, so no two flecks have the same column
    // or row. For k = 1 the fleck is at x 211, y 153 + e, 2 pixels long. The largest offsets still
    // fall inside the 216x93 sheet.
    for (int k = 0; k < 47; ++k)
      Fill(float(105 + (23 + 83 * k) % 211), 118 + e + float((6 + 29 * k) % 90), float(k % 4 + 1), 1, fibre);
    Fill(111, 118 + e, 2, 93, fibre);
    Fill(313, 118 + e, 2, 93, fibre);
    Fill(194, 118 + e, 38, 8, brown);
    Fill(197, 118 + e, 32, 6, {100, 94, 81});
    Small(121, 132 + e, "MARSH END   /   COLOUR LAB", red);
    Small(283, 132 + e, index == 5 ? "17A" : "18A", red);
    Small(125, 154 + e, index == 5 ? "If he asks," : "He can see the stop", ink);
    if (t > 0.65f) Small(132, 168 + e, index == 5 ? "tell him I walked." : "from the kitchen.", ink);
    Fill(120, 187 + e, 186, 1, fibre);
    Small(121, 194 + e, "21 AUG    35mm     ROLL  042", red);
  }
}

void DrawLuggageTicket(UiQuadCallback callback, void* user) {
  Install(callback, user);
  const UiRgb ink{43, 36, 28}, red{100, 35, 24};
  Fill(99, 36, 236, 172, cBlack);
  Fill(95, 32, 236, 172, {155, 143, 111});
  // Makes 28 dashes, 4 pixels long with gaps of 4, the last ending at 322, inside the ticket's
  // right edge at 331.
  for (int x = 102; x <= 318; x += 8) Fill(float(x), 64, 4, 1, ink);
  Small(109, 42, "MARSH END   /   LEFT LUGGAGE", ink);
  Small(109, 53, "COUNTER 02   /   marsh-end.html", ink);
  Small(109, 75, "CLAIM      MOTH     314", red);
  Small(109, 89, "IN         21 AUG    16:12", ink);
  Small(109, 103, "OUT        22 AUG    06:04", ink);
  Small(109, 119, "ONE GREEN COAT. LABEL CUT OUT.", ink);
  Fill(109, 136, 208, 1, ink);
  Small(109, 146, "COLLECTED BY", ink);
  const char* name = "RUTH";
  // The letters are placed singly, 12 pixels apart, because Text would advance by 6 whatever the
  // size and pile up the 16-pixel glyphs.
  for (int i = 0; i < 4; ++i) {
    const char one[2] = {name[i], 0};
    Text(float(109 + 12 * i), 161, one, red, false, 16);
  }
  Small(109, 186, "Clerk: matched signature on file.", ink);
}

// Turns the stored claim into a sentence by exact match, so a new claim value needs its own line
// here. An empty or unknown claim gets the last sentence, which BuildGordonCard relies on when no
// place has been claimed yet.
std::string WhereLine(std::string_view claim) {
  if (claim == "sister's") return "With her sister.";
  if (claim == "hospital" || claim == "hospital bed") return "In hospital.";
  if (claim == "cousin's") return "At her cousin's house.";
  if (claim == "friend's in Spain") return "With a friend in Spain.";
  if (claim == "mother's old place") return "Clearing her mother's house.";
  return "He hasn't said where she is.";
}

// A night of 0 or less is left off, so a heading whose night fact isn't set stays plain.
// "CONFESSION" with night 3 gives "CONFESSION   /   NIGHT 3".
std::string NotesHeading(std::string_view text, int32_t night) {
  std::string s(text);
  if (night > 0) s += "   /   NIGHT " + std::to_string(night);
  return s;
}

// Builds the card from facts alone and changes none. The chains run from the strongest event to
// the weakest and the first match wins, so the order of the tests is the rule for what is shown.
// The case.ring block runs last and replaces some of the weaker lines.
GordonCard BuildGordonCard() {
  GordonCard g;
  const std::string w = GetFact("claim.where"), o = GetFact("claim.old");
  const int32_t a = GetFactInt("admitted", 0), p = GetFactInt("claim.prev", 0);
  const int32_t h = GetFactInt("held.chain", 0), s = GetFactInt("survived", 0);
  const bool departure = Fact("asked.departure");
  g.labels[0] = a != 0 ? NotesHeading("CONFESSION", GetFactInt("admitted.night", 0))
                       : NotesHeading("LATEST ACCOUNT", GetFactInt("claim.told", 0));
  // This must pick the same account as values[1] below. After a confession the current claim
  // becomes the earlier account, so its night is claim.told; if there is no current claim, or no
  // confession, the old claim and its night are used. With neither, 0 leaves the night off.
  const int32_t earlier = (a != 0 && !w.empty()) ? GetFactInt("claim.told", 0)
                          : !o.empty()           ? GetFactInt("claim.oldNight", 0)
                                                 : 0;
  g.labels[1] = NotesHeading("EARLIER ACCOUNT", earlier);
  g.labels[2] = "WHEN SHE LEFT";
  g.labels[3] = "WHAT HE KEPT";
  g.labels[4] = "AT MY DOOR";
  if (a != 0) {
    g.values[0] = "Ruth is in the back bedroom.";
    g.values[1] = !w.empty() ? WhereLine(w) : !o.empty() ? WhereLine(o) : "No other location given.";
    g.values[2] = "She never left.";
  } else {
    g.values[0] = WhereLine(w);
    g.values[1] = !o.empty() ? WhereLine(o) : "No other location given.";
    // A denial outranks the departure time he gave, so the two are not shown together.
    g.values[2] = Fact("claim.denied") ? "He never saw her go." : departure ? "21 August, just before six." : "No time given.";
  }
  g.values[3] = Fact("asked.coat")   ? "Green coat over the keyhole."
                : Fact("asked.keys") ? "Spare key in her coat."
                : departure          ? "Her keys were in the lock."
                                     : "Nothing recorded.";
  // The chain line needs h strictly above s. With h 2 and s 1 the chain held; with both at 1 the
  // break-in line is chosen instead.
  if (h > s) g.values[4] = "He called me Ruth. The chain held.";
  else if (s != 0) g.values[4] = Fact("breach.diverted") ? "He followed the noise I made." : "He broke in and chased me.";
  else if (Fact("door.replied")) g.values[4] = "He recognised the two taps.";
  else if (Fact("met")) g.values[4] = "He came to borrow sugar.";
  else g.values[4] = "I haven't spoken to him yet.";
  // A confession settles the matter, so an earlier change of story no longer counts as a
  // contradiction. DrawGordonCard colours the first two labels by this flag.
  g.contradiction = a == 0 && p != 0;
  if (a != 0) g.question = "Will he turn himself in?";
  else if (h > s || g.contradiction) g.question = p != 0 ? "Which story is true?" : "Who did he think was pushing back?";
  else if (s != 0) g.question = "Why did he chase me?";
  else if (Fact("asked.coat")) g.question = "Why cover the keyhole?";
  else if (Fact("asked.keys")) g.question = "Which coat?";
  else if (departure) g.question = "How did she get in without keys?";
  else if (!w.empty()) g.question = "When did she leave?";
  else g.question = "Where is Ruth?";
  if (Fact("case.ring")) {
    // The ring takes this line from the coat and the keys as well, but not once the departure has
    // been asked about.
    if (!departure) {
      g.values[3] = Fact("case.ringSink") ? "Her ring was beside the sink."
                    : Fact("case.owner")  ? "Ruth's blue ring in his pocket."
                                          : "A second ring in his pocket.";
    }
    // With s at 0, h <= s means that no chain event is recorded either, so this replaces just the
    // quiet lines about the taps, the sugar or not having spoken.
    if (h <= s && Fact("case.ringEcho") && s == 0) g.values[4] = "Two taps. Two more behind me.";
    // The ring's question gives way to a confession, a changed story, the chain, the chase and the
    // departure. It does replace the questions about the coat, the keys and the claimed place.
    if (h <= s && p == 0 && a == 0 && s == 0 && !departure) {
      g.question = Fact("case.ringSink") ? "When did he take the ring?"
                   : Fact("case.owner")  ? "Why does he have her ring?"
                                         : "Whose ring is it?";
    }
  }
  return g;
}

// Rows 0 to 4 follow the clue table one to one, while clues 5 and 6 share the sixth row. The
// objective is chosen afterwards and may then be overridden by the case facts.
RuthCard BuildRuthCard(const HudInputs& hud) {
  RuthCard r;
  const bool departure = Fact("asked.departure");
  for (int32_t row = 0; row < 5; ++row) {
    const ClueRow* clue = Clue(row);
    const size_t j = size_t(row);
    // A found clue shows its own heading; otherwise the heading tells where to look. The fact is
    // filled in just for found clues, so asking about a subject shows no answer here before its
    // clue is found.
    if (Found(row)) {
      r.hasFact[j] = true;
      r.facts[j] = cRuthRows[row].fact;
      r.headings[j] = clue ? clue->heading : "";
      const std::string key = clue ? clue->key : "";
      if (row < 4) {
        // The fact names are built from the clue's key, so changing a key in the clue table also
        // changes which asked and follow facts are read. Row 4 uses asked.departure instead.
        if (Fact("asked." + key)) {
          r.hasAnswer[j] = true;
          // The follow-up's answer outranks the claim. Row 3 has a step between them, when the
          // envelope has been asked about.
          if (Fact("follow." + key)) r.answers[j] = cRuthRows[row].answer;
          else if (row == 3 && Fact("asked.envelope")) r.answers[j] = "He signed the loan twice.";
          else r.answers[j] = cRuthRows[row].claim;
        }
      } else if (departure) {
        r.hasAnswer[j] = true;
        r.answers[j] = cRuthRows[4].claim;
      }
    } else {
      r.headings[j] = clue ? clue->where : "";
    }
  }
  const bool p17 = Found(5), p18 = Found(6);
  // Each print alone gives a hint to where the other one is; both together give the joint heading.
  // An answer is added below just when both are found.
  r.headings[5] = p17 && p18 ? "ROLL 042   /   17A + 18A"
                  : p17      ? "17A   /   OTHER PRINT IN SPARE ROOM"
                  : p18      ? "18A   /   OTHER PRINT BY BED"
                             : "Frame beside the bed";
  if (p17 || p18) {
    r.hasFact[5] = true;
    r.facts[5] = p17 && p18 ? "Walked? He could see the bus stop."
                 : p17      ? "If he asks, tell him I walked."
                            : "He sees the stop from his kitchen.";
  }
  if (p17 && p18) {
    r.hasAnswer[5] = true;
    r.answers[5] = Fact("claim.denied") ? "He never saw her leave."
                   : Fact("photo.pair") ? "Did he see her on the bus?"
                                        : "Ask him about both photos.";
  }
  const bool talking = IsConversationActive();
  // The first match wins: a confession, then an item he wants, then going back to bed once the
  // visit is over, then the subjects asked about, the latest stage first. The plain talking
  // prompts come after these.
  if (Fact("admitted")) {
    r.objective = "Ask him to call the police at home.";
  } else if (HasWant()) {
    const UiHooks& hooks = GetUiHooks();
    const std::string want = CurrentWant();
    // Without a label hook the want's raw name goes into the sentence.
    r.objective = "Bring him the " + (hooks.itemLabel ? hooks.itemLabel(want.c_str()) : want) + ".";
  } else if (hud.visitStartedTonight && !talking) {
    r.objective = "Return to bed. E to sleep.";
  } else if (Fact("asked.coat")) {
    r.objective = "Why cover the back bedroom keyhole?";
  } else if (Fact("asked.keys")) {
    r.objective = "He says she left without her coat.";
  } else if (departure) {
    r.objective = Fact("claim.denied") ? "She left? Where are her keys?" : "He found her keys still in the lock.";
  } else if (talking) {
    r.objective = Fact("claim.unseen") && !Fact("claim.denied") ? "Did he actually see her leave?"
                  : !GetFact("claim.where").empty()              ? "How did Ruth get there?"
                                                                 : "When did Ruth leave?";
  } else {
    r.objective = "Gordon is at the front door.";
  }
  // Once the hold reaches 1.4 the ticket is asked for and the card returned at once, so the
  // overrides below don't touch the objective.
  if (Fact("case.claim") && hud.ticketHold >= 1.4f) {
    r.showTicket = true;
    return r;
  }
  // These replace whatever the chain chose, even the objective after a confession. A pending
  // return goes before the luggage slip.
  if (IsCaseReturnPending()) {
    r.objective = Fact("case.tape") ? "Knock at the front door for Gordon." : "Play the VHS on the living room TV.";
  } else if (Fact("case.claim")) {
    r.objective = "Keep holding for the luggage slip.";
  }
  return r;
}

// Either array, and any entry in it, may be null; that text is then left out and the rest keeps
// its place. Text isn't wrapped or clipped: at 8 pixels a character, 37 characters fill the width
// of the rules.
void DrawGordonCard(UiQuadCallback callback, void* user, uint32_t night, const char* const labels[5],
                    const char* const values[5], const char* question, bool contradiction) {
  Install(callback, user);
  const UiRgb text{226, 216, 188}, dim{140, 150, 148}, blue{162, 204, 211}, warn{239, 140, 96};
  Fill(58, 12, 316, 220, cBlack);
  Fill(55, 9, 316, 220, {26, 29, 30});
  Fill(55, 9, 3, 220, contradiction ? warn : blue);
  Bold(65, 19, "GORDON   /   AT THE DOOR", text);
  Bold(293, 19, NightText(night).c_str(), dim);
  Fill(65, 32, 296, 1, dim);
  for (int i = 0; i < 5; ++i) {
    // The first two rows hold the accounts that disagree, so they alone take the warning colour.
    // Rows are 29 pixels apart, and the fifth value ends at 176, above the rule at 185.
    Bold(65, float(41 + 29 * i), labels ? labels[i] : nullptr, contradiction && i < 2 ? warn : blue);
    Bold(65, float(52 + 29 * i), values ? values[i] : nullptr, text);
  }
  Fill(65, 185, 296, 1, dim);
  Bold(65, 195, question, contradiction ? warn : text);
  Bold(65, 214, "Reopen quickly for evidence", dim);
}

void DrawRuthCard(UiQuadCallback callback, void* user, uint32_t night, const char* const facts[6],
                  const char* const headings[6], const char* const answers[6], const char* objective) {
  Install(callback, user);
  const UiRgb text{226, 216, 188}, dim{159, 155, 136}, accent{221, 145, 96};
  Fill(58, 14, 316, 225, cBlack);
  Fill(55, 11, 316, 225, {32, 32, 29});
  Fill(55, 11, 3, 225, accent);
  Bold(64, 22, "RUTH   /   AUGUST", text);
  Bold(293, 22, NightText(night).c_str(), dim);
  Fill(64, 35, 298, 1, dim);
  for (int j = 0; j < 6; ++j) {
    const char* fact = facts ? facts[j] : nullptr;
    // A null fact marks a clue not yet found: its heading is dimmed and the fact line stays blank.
    // An empty string would count as found.
    Bold(64, float(39 + 27 * j), headings ? headings[j] : nullptr, fact ? accent : dim);
    if (fact) Bold(64, float(48 + 27 * j), fact, text);
    const char* answer = answers ? answers[j] : nullptr;
    if (answer && *answer) Bold(64, float(57 + 27 * j), answer, accent);
  }
  Fill(64, 202, 298, 1, dim);
  Bold(64, 211, objective, text);
  Bold(64, 225, "Reopen quickly for Gordon's account", dim);
}

// `texts` holds the rows of one page, each a speaker letter followed by the words. `page` and
// `pages` are just printed, so the caller must choose the rows that belong to the page.
void DrawConversationHistory(UiQuadCallback callback, void* user, const char* const* texts, int32_t count,
                             int32_t page, int32_t pages) {
  Install(callback, user);
  const UiRgb orange{227, 161, 109};
  Fill(58, 13, 314, 218, cBlack);
  Fill(56, 10, 314, 218, {23, 23, 22});
  Bold(64, 19, "AT THE DOOR", {232, 224, 208});
  char counter[32];
  std::snprintf(counter, sizeof counter, "%d / %d", page, pages);
  // Right-aligns the counter to the end of the rule at 362, at 8 pixels a character: "3 / 12" has
  // 6 characters and starts at 314.
  Bold(362 - 8 * float(std::strlen(counter)), 19, counter, orange);
  Fill(64, 33, 298, 1, orange);
  if (texts) {
    // Twelve rows, 13 pixels apart, are what fits: the last ends at 192, above the rule at 199.
    // Further rows are ignored.
    const int32_t rows = std::min<int32_t>(count, 12);
    char previous = 0;
    for (int32_t i = 0; i < rows; ++i) {
      const char* chunk = texts[i];
      if (!chunk || !chunk[0] || !chunk[1]) continue;  // a tag letter alone says nothing
      // The position comes from i, so a skipped chunk leaves its row blank and the others don't
      // move up.
      const float y = float(41 + 13 * i);
      const Speaker who = SpeakerOf(chunk[0]);
      // The name is shown just where the speaker changes, and on a page's first row, so a speech
      // carried over from another page is still named. Case is folded so that 'g' after 'G' counts
      // as the same speaker.
      if (i == 0 || Upper(chunk[0]) != previous) Bold(64, y, who.name, who.nameColour);
      previous = Upper(chunk[0]);
      // Skips the speaker letter. Nothing wraps here, so chunks must come already split: 30
      // characters from x 122 reach the end of the rule at 362.
      Bold(122, y, chunk + 1, who.text);
    }
  }
  Fill(64, 199, 298, 1, orange);
  Bold(64, 209, "UP older   DOWN newer   ENTER back", {172, 171, 163});
}
