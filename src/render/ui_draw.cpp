// The 2D primitives: text and boxes on the 426 × 240 canvas, cut from the 8 × 8 menu font in the
// atlas and handed out as quads through the current callback. Nothing here knows the GPU.
#include <cstring>

#include "render/render.h"

namespace {

// The current emitter and the font's place in the atlas. Set by the caller before drawing.
struct UiState {
  UiQuadCallback callback = nullptr;
  void* user = nullptr;
  uint16_t fontX = 0;
  uint16_t fontY = 0;
};
UiState gUi;

constexpr float cCanvasW = 426.0f;
constexpr float cCanvasH = 240.0f;
constexpr float cCanvasCentreX = 213.0f;
constexpr int cCell = 8;
constexpr int cLargeGridY = 64;
// The solid white patch inside the font's last cell of row 5, used to fill boxes.
constexpr int cFillX = 121, cFillY = 41, cFillSize = 6;
// Menus are laid out on 320 columns centred in the 426-wide canvas.
constexpr float cMenuLeft = 53.0f;

int CellIndex(unsigned char c) { return (c >= 32 && c <= 126) ? c - 32 : '?' - 32; }

void Emit(float x, float y, float w, float h, uint16_t ax, uint16_t ay, uint16_t cw, uint16_t ch,
          UiRgb colour) {
  if (!gUi.callback) return;
  UiQuad q;
  q.x = x;
  q.y = y;
  q.w = w;
  q.h = h;
  q.atlasX = ax;
  q.atlasY = ay;
  q.cellW = cw;
  q.cellH = ch;
  q.r = colour.r;
  q.g = colour.g;
  q.b = colour.b;
  gUi.callback(q, gUi.user);
}

void EmitGlyph(float x, float y, float size, unsigned char c, bool large, UiRgb colour) {
  const int e = CellIndex(c);
  const uint16_t ax = uint16_t(gUi.fontX + (e % 16) * cCell);
  const uint16_t ay = uint16_t(gUi.fontY + (large ? cLargeGridY : 0) + (e / 16) * cCell);
  Emit(x, y, size, size, ax, ay, cCell, cCell, colour);
}

void EmitFill(float x, float y, float w, float h, UiRgb colour) {
  Emit(x, y, w, h, uint16_t(gUi.fontX + cFillX), uint16_t(gUi.fontY + cFillY), cFillSize, cFillSize,
       colour);
}

// Unshadowed large-grid text, used by the title card.
void DrawPlainLarge(float x, float y, const char* text, UiRgb colour) {
  for (const char* p = text; *p; ++p, x += 8.0f) {
    if (*p != ' ') EmitGlyph(x, y, 8.0f, static_cast<unsigned char>(*p), true, colour);
  }
}

float TextLength(const char* text) { return float(std::strlen(text)); }

}  // namespace

void SetUiFontOrigin(uint16_t atlasX, uint16_t atlasY) {
  gUi.fontX = atlasX;
  gUi.fontY = atlasY;
}

void SetUiQuadCallback(UiQuadCallback callback, void* user) {
  gUi.callback = callback;
  gUi.user = user;
}

void DrawText(float x, float y, const char* text, UiRgb colour, bool shadow) {
  if (!text) return;
  for (const char* p = text; *p; ++p, x += 8.0f) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == ' ') continue;
    if (shadow) EmitGlyph(x + 1.0f, y + 1.0f, 8.0f, c, true, UiPalette[0]);
    EmitGlyph(x, y, 8.0f, c, true, colour);
  }
}

void DrawTextCentred(UiQuadCallback callback, void* user, float y, const char* text, uint8_t grey,
                     int32_t length) {
  SetUiQuadCallback(callback, user);
  if (!text) return;
  const float n = length == 0 ? TextLength(text) : float(length);
  DrawText(cCanvasCentreX - 4.0f * n, y, text, UiRgb{grey, grey, grey}, true);
}

void DrawTitleCard(UiQuadCallback callback, void* user, const char* title, const char* subtitle) {
  SetUiQuadCallback(callback, user);
  EmitFill(0, 0, cCanvasW, cCanvasH, UiPalette[0]);
  if (subtitle && *subtitle) {
    DrawPlainLarge(cCanvasCentreX - 4.0f * TextLength(subtitle), 142.0f, subtitle, UiRgb{158, 148, 129});
  }
  if (title) DrawPlainLarge(cCanvasCentreX - 4.0f * TextLength(title), 116.0f, title, UiRgb{208, 201, 184});
}

void DrawCaptionBox(UiQuadCallback callback, void* user, float y, const char* text) {
  SetUiQuadCallback(callback, user);
  if (!text) return;
  const float n = TextLength(text);
  const float a = (cCanvasW - 6.0f * n) / 2.0f;
  EmitFill(a - 7.0f, y - 2.0f, 6.0f * n + 12.0f, 11.0f, UiPalette[0]);
  EmitFill(a - 5.0f, y + 2.0f, 2.0f, 3.0f, UiPalette[4]);
  // Whole shadow pass first, so no glyph's shadow lands over a neighbour already drawn.
  for (int pass = 0; pass < 2; ++pass) {
    const float off = pass == 0 ? 1.0f : 0.0f;
    const UiRgb colour = pass == 0 ? UiPalette[0] : UiPalette[1];
    int i = 0;
    for (const char* p = text; *p; ++p, ++i) {
      if (*p == ' ') continue;
      EmitGlyph(a + off + 6.0f * float(i), y + off, 8.0f, static_cast<unsigned char>(*p), false, colour);
    }
  }
}

void DrawScaledText(float x, float y, const char* text, int32_t scale, UiRgb colour) {
  if (!text) return;
  x += cMenuLeft;
  const float size = 8.0f * float(scale);
  const float advance = 6.0f * float(scale);
  for (int pass = 0; pass < 2; ++pass) {
    const float off = pass == 0 ? 1.0f : 0.0f;
    const UiRgb c = pass == 0 ? UiPalette[0] : colour;
    int i = 0;
    for (const char* p = text; *p; ++p, ++i) {
      if (*p == ' ') continue;
      EmitGlyph(x + off + float(i) * advance, y + off, size, static_cast<unsigned char>(*p), false, c);
    }
  }
}
