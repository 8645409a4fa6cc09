// The frame renderer's letterbox and culling rules, which need no device.
#include <gtest/gtest.h>

#include <cmath>

#include "render/render.h"

namespace {

// Expected values for one window size. The canvas is 426 × 240, and trueEnding stays at -1 in the
// rows where the ending has not begun.
struct LetterboxCase {
  const char* what;
  int32_t w, h;
  float trueEnding;
  // Window position of the canvas's top left corner, and window pixels per canvas pixel. x0 goes
  // negative when portrait crops the sides: (640 - 426 * 2) / 2 = -106.
  float x0, y0, scale;
  // The visible part in whole window pixels, kept inside the window: with x0 = -106 the scissor
  // still starts at 0 and is 640 wide.
  uint32_t sx, sy, sw, sh;
};
constexpr LetterboxCase cLetterboxCases[] = {
    {"exact 3x canvas", 1278, 720, -1, 0, 0, 3, 0, 0, 1278, 720},
    {"wide window: bars left and right", 1920, 720, -1, 321, 0, 3, 321, 0, 1278, 720},
    {"tall landscape: bars top and bottom", 1280, 1000, -1, 0, 139.4366197f, 1280.0f / 426.0f, 0, 139, 1280, 721},
    {"square counts as landscape", 852, 852, -1, 0, 186, 2, 0, 186, 852, 480},
    {"portrait near the top until the ending", 640, 960, -1, -106, 96, 2, 0, 96, 640, 480},
    {"portrait centred once the ending reached 6.9 s", 640, 960, 6.9f, -106, 240, 2, 0, 240, 640, 480},
    {"minimised: nothing to draw", 0, 0, -1, 0, 0, 0, 0, 0, 0, 0},
};

TEST(Letterbox, FitsTheCanvasIntoTheWindow) {
  for (const LetterboxCase& c : cLetterboxCases) {
    Letterbox b = ComputeLetterbox(c.w, c.h, c.trueEnding);
    EXPECT_NEAR(b.x0, c.x0, 1e-3) << c.what;
    EXPECT_NEAR(b.y0, c.y0, 1e-3) << c.what;
    EXPECT_NEAR(b.scale, c.scale, 1e-5) << c.what;
    // Compared exactly, since fractions must be dropped: in the 1280 × 1000 row the top 139.44
    // becomes 139 and the height 721.13 becomes 721.
    EXPECT_EQ(b.scissorX, c.sx) << c.what;
    EXPECT_EQ(b.scissorY, c.sy) << c.what;
    EXPECT_EQ(b.scissorW, c.sw) << c.what;
    EXPECT_EQ(b.scissorH, c.sh) << c.what;
  }
}

TEST(Letterbox, PortraitShowsTheMiddle320Columns) {
  // Scale is 640 / 320 = 2, so 53 of the 426 columns are cut off on each side.
  Letterbox b = ComputeLetterbox(640, 960, -1);
  // Canvas column 53 lands on the window's left edge and column 373 on its right edge.
  EXPECT_NEAR(b.x0 + 53 * b.scale, 0, 1e-3);
  EXPECT_NEAR(b.x0 + 373 * b.scale, 640, 1e-3);
}

struct CullCase {
  const char* what;
  float centre[3];
  float radius;
  // The cone's limit narrows behind the eye: at depth -0.5 with radius 1 it is 1.6 - 0.6 = 1.0, so
  // a lateral offset of 0 passes and 3 fails.
  bool visible;
};
// Camera at the origin looking along +z.
constexpr CullCase cCullCases[] = {
    {"straight ahead", {0, 0, 5}, 1, true},
    {"wholly behind", {0, 0, -2}, 1, false},
    {"centre behind by less than the radius, close to the axis", {0, 0, -0.5f}, 1, true},
    {"centre behind by less than the radius, far to the side", {3, 0, -0.5f}, 1, false},
    {"at the edge of the cone: lateral = r*1.6 + d*1.2", {1.6f + 12.0f, 0, 10}, 1, true},
    {"just outside the cone", {1.6f + 12.0f + 0.05f, 0, 10}, 1, false},
};

TEST(Culling, BoundingSphereAgainstTheViewCone) {
  const float eye[3] = {0, 0, 0};
  const float forward[3] = {0, 0, 1};
  for (const CullCase& c : cCullCases) {
    float depth = 0;
    EXPECT_EQ(IsSphereVisible(c.centre, c.radius, eye, forward, &depth), c.visible) << c.what;
    // Depth is signed and must be written for culled spheres too. It equals the centre's z only
    // because the eye is at the origin and forward is +z.
    EXPECT_FLOAT_EQ(depth, c.centre[2]) << c.what;
  }
}

}  // namespace
