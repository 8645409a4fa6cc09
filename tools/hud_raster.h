// A CPU rasteriser of the overlay vertex list for review images and image tests: each quad's
// pixel centres on the 426 × 240 canvas sample the font image (lit texels only), as the overlay
// pipeline does, with the half-scale colours doubled.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "render/render.h"

namespace hudraster {

inline constexpr int cWidth = 426, cHeight = 240;

/// `font`: the 128 × 128 RGBA font image placed at (fontX, fontY); any other atlas cell (the
/// centre icon) is drawn solid. `ground`: the colour under the overlay.
inline std::vector<uint8_t> Rasterise(std::span<const OverlayVertex> vertices, const uint8_t* font, int fontX,
                                      int fontY, uint8_t ground = 40) {
  std::vector<uint8_t> img(size_t(cWidth) * cHeight * 4);
  for (size_t i = 0; i < img.size(); i += 4) img[i] = img[i + 1] = img[i + 2] = ground, img[i + 3] = 255;
  for (size_t q = 0; q + 6 <= vertices.size(); q += 6) {
    const OverlayVertex& a = vertices[q];
    const OverlayVertex& c = vertices[q + 2];
    const float w = c.x - a.x, h = c.y - a.y;
    if (w <= 0 || h <= 0) continue;
    const int x0 = std::max(0, int(std::ceil(a.x - 0.5f))), x1 = std::min(cWidth, int(std::ceil(c.x - 0.5f)));
    const int y0 = std::max(0, int(std::ceil(a.y - 0.5f))), y1 = std::min(cHeight, int(std::ceil(c.y - 0.5f)));
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const int tx = int(a.atlasX) - fontX + std::min(int((x + 0.5f - a.x) / w * a.cellW), a.cellW - 1);
        const int ty = int(a.atlasY) - fontY + std::min(int((y + 0.5f - a.y) / h * a.cellH), a.cellH - 1);
        const bool inFont = tx >= 0 && tx < 128 && ty >= 0 && ty < 128;
        if (inFont && font[(size_t(ty) * 128 + size_t(tx)) * 4 + 3] < 128) continue;
        uint8_t* p = &img[(size_t(y) * cWidth + size_t(x)) * 4];
        p[0] = uint8_t(std::min(255, a.r * 2));
        p[1] = uint8_t(std::min(255, a.g * 2));
        p[2] = uint8_t(std::min(255, a.b * 2));
      }
    }
  }
  return img;
}

}  // namespace hudraster
