// GPU records and packing: byte images checked against layouts written out by offset, so a
// field moved in a record breaks the test even when the static_asserts were moved with it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "render/render.h"

namespace {

// A byte image built by explicit offsets, independent of the record definitions.
struct Golden {
  // Zero-filled, so an offset that a test does not write is still checked: the record must hold
  // zero there, padding and unused lanes included.
  std::vector<uint8_t> bytes;
  explicit Golden(size_t n) : bytes(n, 0) {}
  // The writers copy in the machine's own byte order and check no bounds; an offset plus the
  // value's size must stay within the size given to the constructor.
  void F(size_t off, float v) { std::memcpy(&bytes[off], &v, 4); }
  void U(size_t off, uint32_t v) { std::memcpy(&bytes[off], &v, 4); }
  void I(size_t off, int32_t v) { std::memcpy(&bytes[off], &v, 4); }
  void H(size_t off, uint16_t v) { std::memcpy(&bytes[off], &v, 2); }
  void B(size_t off, uint8_t v) { bytes[off] = v; }
};

// Compares exact bits, so 0.0 and -0.0 differ here although == calls them equal. The size check
// comes first because the loop indexes both sides by sizeof(T). A failed ASSERT leaves only this
// helper; the calling test runs on.
template <class T>
void ExpectBytes(const T& record, const Golden& g) {
  ASSERT_EQ(sizeof(T), g.bytes.size());
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&record);
  for (size_t i = 0; i < sizeof(T); ++i) {
    ASSERT_EQ(p[i], g.bytes[i]) << "byte " << i;
  }
}

// Colour, axis and cone values are fixed and differ from one another, so a swapped lane shows up
// in the byte image. Only position, range and intensity vary per light.
rt::ProbeLight MakeLight(float x, float y, float z, float range, float intensity) {
  rt::ProbeLight l;
  l.position[0] = x;
  l.position[1] = y;
  l.position[2] = z;
  l.range = range;
  l.colour[0] = 1.0f;
  l.colour[1] = 0.5f;
  l.colour[2] = 0.25f;
  l.intensity = intensity;
  l.direction[0] = 0;
  l.direction[1] = -2;  // normalised to (0, -1, 0)
  l.direction[2] = 0;
  l.outerCos = -0.5f;
  l.innerCos = 0.5f;
  l.extraA = 0.125f;
  l.extraB = 0.75f;
  return l;
}

TEST(RenderRecords, PackedWorldLightBlockMatchesGoldenBytes) {
  std::vector<rt::ProbeLight> lights = {MakeLight(1, 2, 3, 4, 2), MakeLight(-1, 0.5f, 8, 6, 4)};
  lights[1].direction[0] = 0;
  lights[1].direction[1] = 0;
  lights[1].direction[2] = 0;  // no cone axis: stays zero
  LightBlock block;
  PackLights(LightPose{}, lights, &block);
  LookTuning look;
  look.textureWarp = 0.25f;
  look.dither = 1.5f;
  SetLightBlockLook(&block, look, /*gameMenuOpen=*/false);

  // Four arrays of eight 16-byte lanes start at 0, 128, 256 and 384; the remaining 32 bytes from
  // 512 hold the count and the look values.
  Golden g(544);
  const float pos[2][4] = {{1, 2, 3, 4}, {-1, 0.5f, 8, 6}};
  // The colour is stored already multiplied by the intensity: (1, 0.5, 0.25) at intensity 4 gives
  // (4, 2, 1). The fourth lane carries extraB.
  const float colour[2][4] = {{2, 1, 0.5f, 0.75f}, {4, 2, 1, 0.75f}};
  const float dir[2][4] = {{0, -1, 0, -0.5f}, {0, 0, 0, -0.5f}};
  for (int i = 0; i < 2; ++i) {
    for (int k = 0; k < 4; ++k) {
      // For light 1 and k = 2 the offset is 16 + 8 = 24, which holds its z of 8.
      g.F(i * 16 + k * 4, pos[i][k]);
      g.F(128 + i * 16 + k * 4, colour[i][k]);
      g.F(256 + i * 16 + k * 4, dir[i][k]);
    }
    g.F(384 + i * 16, 0.5f);
    g.F(384 + i * 16 + 4, 0.125f);
  }
  g.U(512, 2);
  g.F(516, 0.25f);
  g.F(520, 1.5f);
  // The test never sets 2.0 and 0.55; they match the defaults of "Overbright cap" and "Depth cue"
  // in the look table, so a change to those defaults must be repeated here.
  g.F(532, 2.0f);
  g.F(536, 0.55f);
  ExpectBytes(block, g);
}

TEST(RenderRecords, PackLightsTakesFirstEightAndTurnsIntoCameraSpace) {
  std::vector<rt::ProbeLight> lights;
  for (int i = 0; i < 11; ++i) lights.push_back(MakeLight(float(i), 1, 0, 1, 1));
  // Camera at (0, 1, 0) yawed a quarter turn: sin yaw 1, cos yaw 0.
  LightPose pose;
  pose.y = 1;
  // The quarter turn is given as an exact sine and cosine rather than an angle, so no rounding
  // enters the expected positions.
  pose.cosYaw = 0;
  pose.sinYaw = 1;
  LightBlock block;
  PackLights(pose, lights, &block);
  EXPECT_EQ(block.count, 8u);
  // Light 3 at (3, 1, 0): d = (3, 0, 0); u = 3 · 1 = 3; camera (0, 0, 3): straight ahead.
  EXPECT_FLOAT_EQ(block.positionRange[3][0], 0.0f);
  EXPECT_FLOAT_EQ(block.positionRange[3][1], 0.0f);
  EXPECT_FLOAT_EQ(block.positionRange[3][2], 3.0f);
  // A downward axis is unchanged by yaw.
  EXPECT_FLOAT_EQ(block.directionOuter[3][1], -1.0f);
  LightBlock zero;
  // A stale count shows that packing an empty list really writes 0 instead of leaving the field
  // alone.
  zero.count = 99;
  PackLights(pose, {}, &zero);
  EXPECT_EQ(zero.count, 0u);
  EXPECT_EQ(zero.positionRange[0][3], 0.0f);
}

TEST(RenderRecords, DitherIsOffUnderGameMenu) {
  LightBlock block;
  LookTuning look;
  look.dither = 1.0f;
  SetLightBlockLook(&block, look, true);
  EXPECT_EQ(block.dither, 0.0f);
  // The same block is used again, so the dither must come back once the menu is closed.
  SetLightBlockLook(&block, look, false);
  EXPECT_EQ(block.dither, 1.0f);
}

TEST(RenderRecords, FrameGlobalsGoldenBytes) {
  // The two zero arguments after the position come out as the pairs (1, 0) at 16 and 24, the
  // cosine and sine of a zero angle. The values at 32, 36 and 52 are not passed in;
  // MakeFrameGlobals supplies them.
  const FrameGlobals g = MakeFrameGlobals(1.5f, 1.6f, -2, 0, 0, 171, 0.5f, 64, 12.25f, 0.75f, -1);
  Golden w(64);
  w.F(0, 1.5f);
  w.F(4, 1.6f);
  w.F(8, -2);
  w.F(12, 171);
  w.F(16, 1);
  w.F(20, 0);
  w.F(24, 1);
  w.F(28, 0);
  w.F(32, 11.6f);
  w.F(36, 116.0f);
  w.F(40, 0.5f);
  w.F(44, 64);
  w.F(48, 12.25f);
  w.F(52, 3.0f);
  w.F(56, 0.75f);
  w.F(60, -1);
  ExpectBytes(g, w);
}

// One float carries every state: -1 is idle, 0 and up is the ending's timer, and -2 and below is
// the tape. A first-ring time of 10 would reach -12, where the second ring starts.
TEST(RenderRecords, SequenceClockFollowsTapeAndEnding) {
  struct Case {
    float ending, tape;
    bool ring;
    float want;
  };
  const Case cases[] = {
      {-1, -1, false, -1},  // both idle
      {-1, 3, false, -5},   // tape playing: −2 − t
      {-1, 3, true, -15},   // second ring: −12 − t
      {0, 3, true, 0},      // the ending has started: its timer wins
      {2.5f, -1, false, 2.5f},
  };
  for (const Case& c : cases) EXPECT_EQ(SequenceClock(c.ending, c.tape, c.ring), c.want);
}

TEST(RenderRecords, FilmParamsExposureAndGoldenOrder) {
  LookTuning look;
  const FilmParams f0 = MakeFilmParams(10, 20, 3, 5, 1, 0, look);
  EXPECT_EQ(f0.exposure, look.exposure);  // brightness 0 leaves it exactly as tuned
  const FilmParams f2 = MakeFilmParams(10, 20, 3, 5, 1, 2, look);
  // 2^0.23 is about 1.173, so the default exposure of 7.55 becomes about 8.85.
  EXPECT_NEAR(f2.exposure, look.exposure * std::pow(2.0f, 0.23f), 1e-4f);

  Golden g(96);
  // This is the record's order, not the tuning table's. The fifth argument, 1, sits apart from the
  // first four, in lane 20 at byte 80.
  const float want[24] = {10, 20, 3, 5, look.diffusion, look.halation, look.glow, look.warmGlow,
                          look.vignette, look.toneMap, look.exposure, look.whitePoint, look.warmTint,
                          look.shadowTone, look.highlightTone, look.saturation, look.grain,
                          look.grainSize, look.glowRadius, look.diffusionRadius, 1, look.temperature,
                          look.blackPoint, look.contrast};
  for (int i = 0; i < 24; ++i) g.F(i * 4, want[i]);
  ExpectBytes(f0, g);
}

TEST(RenderRecords, GpuInstanceTintKindAndRotation) {
  struct Case {
    const char* what;
    bool emissive, linked, ceilgrid, visitor, shown;
    float dimmer;
    float tint;  // red lane
    float weight;
    // Emissive counts 1 and visitor 2, so both together give 3; an instance that is neither gets
    // -1 rather than 0.
    int32_t kind;
  };
  // The dimmer scales an emissive tint, 2.0 * 0.25 = 0.5, while a shown creature takes both the
  // visitor's tint and its weight to 0.
  const Case cases[] = {
      {"ordinary", false, false, false, false, false, 1, 3.6f * 0.3f, 1, -1},
      {"ceilgrid", false, false, true, false, false, 1, 2.16f * 0.3f, 1, -1},
      {"emissive unlinked", true, false, false, false, false, 1, 2.0f, 1, 1},
      {"emissive linked, dimmed", true, true, false, false, false, 0.25f, 0.5f, 1, 1},
      {"visitor hidden", false, false, false, true, false, 1, 3.6f * 0.3f, 1, 2},
      {"visitor shown", false, false, false, true, true, 1, 0.0f, 0, 2},
      {"visitor emissive", true, false, false, true, false, 1, 2.0f, 1, 3},
  };
  for (const Case& c : cases) {
    GpuInstanceSource s;
    s.emissive = c.emissive;
    s.hasLinkedLight = c.linked;
    s.linkedDimmer = c.dimmer;
    s.isCeilgrid = c.ceilgrid;
    s.isVisitor = c.visitor;
    s.creatureShown = c.shown;
    const GpuInstance g = MakeGpuInstance(s);
    EXPECT_FLOAT_EQ(g.tint[0], c.tint) << c.what;
    EXPECT_EQ(g.tint[3], 1.0f) << c.what;
    EXPECT_EQ(g.shadeWeight, c.weight) << c.what;
    EXPECT_EQ(g.kind, c.kind) << c.what;
    EXPECT_EQ(g.firstVertex, 0u) << c.what;  // not uploaded
  }
  GpuInstanceSource s;
  s.yaw = 3.14159265f / 2;
  s.position[0] = 7;
  s.position[2] = -1;
  s.modelFirstVertex = 1234;
  const GpuInstance g = MakeGpuInstance(s);
  // Yaw rows (c, 0, s), (0, 1, 0), (−s, 0, c) with the translation in the fourth lane.
  EXPECT_NEAR(g.rows[0][2], 1.0f, 1e-6f);
  EXPECT_NEAR(g.rows[2][0], -1.0f, 1e-6f);
  EXPECT_EQ(g.rows[1][1], 1.0f);
  EXPECT_EQ(g.rows[0][3], 7.0f);
  EXPECT_EQ(g.rows[2][3], -1.0f);
  EXPECT_EQ(g.firstVertex, 1234u);
  const float m[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // The yaw set above is still in place, so these checks also show that a matrix, read row by row,
  // replaces it. The source only points at the array, which must outlive the call.
  s.matrix = m;
  const GpuInstance gm = MakeGpuInstance(s);
  EXPECT_EQ(gm.rows[1][0], 4.0f);
  EXPECT_EQ(gm.rows[2][2], 9.0f);
}

TEST(RenderRecords, SceneVertexGoldenBytes) {
  const float mv[8] = {1, 2, 3, 16, 32, 0, 1, 0};
  const uint64_t slot = 0x0FFFull | (0x0123ull << 16) | (64ull << 32) | (32ull << 48);
  const SceneVertex v = MakeSceneVertex(mv, slot, 1, 0, 1);
  Golden g(40);
  for (int i = 0; i < 8; ++i) g.F(i * 4, mv[i]);
  // 0x0FFF fills bits 0 to 11, so the flags must sit above it: with 1, 0, 1 passed, bits 14 and 12
  // are set and the result is 0x5FFF.
  g.H(32, uint16_t(0x0FFF | (1 << 14) | (1 << 12)));
  g.H(34, 0x0123);
  g.H(36, 64);
  g.H(38, 32);
  ExpectBytes(v, g);
}

TEST(RenderRecords, OverlayQuadIsTwoTrianglesInFixedOrder) {
  OverlayVertex v[6];
  MakeOverlayQuad(10, 20, 18, 28, 100, 200, 8, 6, 1, 2, 3, v);
  // Both triangles share the diagonal from (10, 20) to (18, 28). The last two columns run from 0
  // to the source size, 8 by 6, and do not include its origin (100, 200).
  const float want[6][4] = {{10, 20, 0, 0}, {18, 20, 8, 0}, {18, 28, 8, 6},
                            {10, 20, 0, 0}, {18, 28, 8, 6}, {10, 28, 0, 6}};
  for (int i = 0; i < 6; ++i) {
    Golden g(28);
    for (int k = 0; k < 4; ++k) g.F(k * 4, want[i][k]);
    g.B(16, 1);
    g.B(17, 2);
    g.B(18, 3);
    // Alpha is not an argument; it is stored as 255. The source rectangle after it is repeated in
    // all six vertices.
    g.B(19, 255);
    g.H(20, 100);
    g.H(22, 200);
    g.H(24, 8);
    g.H(26, 6);
    ExpectBytes(v[i], g);
  }
}

}  // namespace
