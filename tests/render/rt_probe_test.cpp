// Probe lighting's per-frame values: grid layout and rolling slice, light records and scale,
// the random rotation, the sun and moon, and the frame uniform's bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "render/render.h"

namespace {

// Checks the values that probe lighting prepares for each frame, from the grid down to the byte
// offsets of the uniform. A ProbeGrid is plain state handed to free functions: setting its box
// stores the bounds and marks a rebuild as pending, the rebuild works out counts and origin, and
// each advance moves the rolling offset and the frame counter. StartupGrid runs the first two
// steps in that order, and three tests start from its result. The frame test at the end brings
// grid, sky and rotation together.
rt::ProbeGrid StartupGrid() {
  rt::ProbeGrid g;
  const float mn[3] = {0.2f, 0.3f, 0.2f}, mx[3] = {24.1f, 2.8f, 20.1f};
  rt::SetProbeGridBox(g, mn, mx);
  rt::RebuildProbeGrid(g);
  return g;
}

TEST(ProbeGrid, StartupBoxLayout) {
  const rt::ProbeGrid g = StartupGrid();
  EXPECT_EQ(g.counts[0], 32u);
  EXPECT_EQ(g.counts[1], 4u);
  EXPECT_EQ(g.counts[2], 27u);
  EXPECT_EQ(g.probeCount, 3456u);
  EXPECT_NEAR(g.origin[0], 0.525f, 1e-5f);
  EXPECT_NEAR(g.origin[1], 0.425f, 1e-5f);
  EXPECT_NEAR(g.origin[2], 0.4f, 1e-5f);
  EXPECT_FALSE(g.rebuildPending);
  // One frame updates a twelfth of the probes: 3456 / 12 = 288.
  EXPECT_EQ(rt::ProbeDispatchCount(g), 288u);
}

TEST(ProbeGrid, ThinAxisGetsTwoCentredProbes) {
  rt::ProbeGrid g;
  const float mn[3] = {0, 1, 0}, mx[3] = {3, 1.5f, 3};
  rt::SetProbeGridBox(g, mn, mx);
  EXPECT_TRUE(g.rebuildPending);
  rt::RebuildProbeGrid(g);
  EXPECT_EQ(g.counts[1], 2u);
  // Two probes 0.75 m apart centred on 1.25: at 0.875 and 1.625.
  EXPECT_NEAR(g.origin[1], 0.875f, 1e-6f);
}

TEST(ProbeGrid, RollingOffsetCyclesAndRestartsOnRebuild) {
  rt::ProbeGrid g = StartupGrid();
  std::vector<uint32_t> offsets;
  for (int i = 0; i < 13; ++i) {
    offsets.push_back(g.rollingOffset);
    rt::AdvanceProbeGrid(g, rt::ProbeDispatchCount(g));
  }
  // Twelve slices of 288 cover all 3456 probes, and the thirteenth frame starts again at 0.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(offsets[i], 288u * i);
  EXPECT_EQ(offsets[12], 0u);
  EXPECT_EQ(g.frameCounter, 13u);
  // Thirteen advances leave the offset at 288 and this one moves it to 576, so the 0 checked below
  // comes from the rebuild.
  rt::AdvanceProbeGrid(g, 288);
  const float mn[3] = {0, 0, 0}, mx[3] = {1, 1, 1};
  rt::SetProbeGridBox(g, mn, mx);
  rt::RebuildProbeGrid(g);
  EXPECT_EQ(g.rollingOffset, 0u);
  EXPECT_EQ(g.frameCounter, 14u) << "the frame counter runs for the whole program";
}

TEST(ProbeLights, ConvertAtMost32AndSumTheirIntensity) {
  std::vector<rt::ProbeLight> lights(33);
  for (int i = 0; i < 33; ++i) {
    lights[i].intensity = 1.0f;
    lights[i].colour[0] = 0.5f;
    lights[i].direction[2] = 3.0f;
  }
  lights[32].intensity = 1000.0f;
  lights[1].direction[2] = 0.0f;  // length 0: left as it is
  lights[2].enabled = 0;
  rt::RtLight out[rt::cMaxRtLights];
  float sum = 0;
  EXPECT_EQ(rt::ConvertProbeLights(lights, out, &sum), 32u);
  // The sum of 32 includes light 2, which is disabled: switching a light off clears its flag in
  // the output but does not take its intensity out.
  EXPECT_EQ(sum, 32.0f) << "the 33rd light does not enter the sum";
  EXPECT_EQ(out[0].colour[0], 0.5f);
  EXPECT_EQ(out[0].direction[2], 1.0f);
  EXPECT_EQ(out[1].direction[2], 0.0f);
  EXPECT_FALSE(std::isnan(out[1].direction[0]));
  EXPECT_EQ(out[2].enabled, 0u);
  EXPECT_EQ(out[3].enabled, 1u);
}

TEST(ProbeLights, LightScaleFollowsSlowAverage) {
  rt::ProbeGrid g;
  EXPECT_FLOAT_EQ(rt::ProbeLightScale(g, 10, false), 1.0f);  // first update: its own average
  EXPECT_FLOAT_EQ(g.lightSumAverage, 10.0f);
  // A sudden drop to half: at night by the full ratio, by day by half of it.
  rt::ProbeGrid night = g, day = g;
  // The ratio is taken against the average before this update moves it: 5 / 10 = 0.5, and by day 1
  // − 0.5 × 0.5 = 0.75.
  EXPECT_FLOAT_EQ(rt::ProbeLightScale(night, 5, false), 0.5f);
  EXPECT_FLOAT_EQ(rt::ProbeLightScale(day, 5, true), 0.75f);
  // The average closes a twentieth of the gap per update: 10 − 0.05 × 5 = 9.75.
  EXPECT_FLOAT_EQ(night.lightSumAverage, 9.75f);
  // A jump is capped at 1.5.
  rt::ProbeGrid up = g;
  EXPECT_FLOAT_EQ(rt::ProbeLightScale(up, 100, false), 1.5f);
  // Recovery towards 1 as the average catches up.
  float last = 0.5f;
  for (int i = 0; i < 100; ++i) {
    const float s = rt::ProbeLightScale(night, 5, false);
    EXPECT_GE(s, last);
    last = s;
  }
  // The gap of 4.75 shrinks by a factor of 0.95 per call, so the last call sees an average near
  // 5.03 and returns about 0.994.
  EXPECT_NEAR(last, 1.0f, 0.01f);
  rt::ProbeGrid dark;
  EXPECT_EQ(rt::ProbeLightScale(dark, 0, false), 1.0f) << "no lights: no division by zero";
}

TEST(ProbeRotation, OrthonormalAndNewEachFrame) {
  float prev[3][4] = {};
  for (uint32_t frame = 0; frame < 50; ++frame) {
    float m[3][4];
    rt::ProbeRandomRotation(frame, m);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(m[i][3], 0.0f);
      for (int j = 0; j < 3; ++j) {
        const float dot = m[i][0] * m[j][0] + m[i][1] * m[j][1] + m[i][2] * m[j][2];
        EXPECT_NEAR(dot, i == j ? 1.0f : 0.0f, 1e-5f);
      }
    }
    // Rows of unit length at right angles can also describe a mirror image; a determinant of +1
    // rather than −1 rules that out.
    const float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                      m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                      m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    EXPECT_NEAR(det, 1.0f, 1e-5f);
    // prev starts as zeros, which no rotation equals, so frame 0 passes and each later frame is
    // compared with the one before.
    EXPECT_NE(std::memcmp(m, prev, sizeof(m)), 0);
    std::memcpy(prev, m, sizeof(m));
  }
  // Frame 0: h = 0x9E3779B9 before the three steps; the first step's low 24 bits give u1.
  uint32_t h = 0x9E3779B9u;
  h ^= h << 13;
  h ^= h >> 17;
  h ^= h << 5;
  const float u1 = float(h & 0xFFFFFFu) / 16777216.0f;
  float m[3][4];
  rt::ProbeRandomRotation(0, m);
  // Trace of the rotation is 4w² − 1 with w² = u1 cos²(2π u3) — at least check the bound from u1.
  EXPECT_LE(m[0][0] + m[1][1] + m[2][2], 4.0f * u1 - 1.0f + 1e-5f);
}

TEST(Sun, DirectionsAndFlags) {
  rt::SkyParams sky;
  const rt::SkyState dawn = rt::SunFromTimeOfDay(6.0f, sky);
  EXPECT_NEAR(dawn.rows[0][0], 1.0f, 1e-6f);
  EXPECT_NEAR(dawn.rows[0][1], 0.0f, 1e-6f);
  EXPECT_NEAR(dawn.rows[0][2], 0.0f, 1e-6f);
  EXPECT_EQ(dawn.rows[0][3], 0.035f);

  const rt::SkyState noon = rt::SunFromTimeOfDay(12.0f, sky);
  const float len = std::sqrt(0.82f * 0.82f + 0.57f * 0.57f);
  EXPECT_NEAR(noon.rows[0][0], 0.0f, 1e-6f);
  EXPECT_NEAR(noon.rows[0][1], 0.82f / len, 1e-6f);
  EXPECT_NEAR(noon.rows[0][2], -0.57f / len, 1e-6f);
  EXPECT_EQ(noon.rows[1][3], 1.0f) << "sun up at noon";
  EXPECT_NEAR(noon.rows[1][0], 1.55f * (1 - 0.6f * 0.35f), 1e-5f) << "full sun: 1.55 E";
  EXPECT_EQ(noon.rows[5][3], 0.35f);
  EXPECT_EQ(noon.rows[2][3], 0.62f);

  const rt::SkyState midnight = rt::SunFromTimeOfDay(0.0f, sky);
  EXPECT_EQ(midnight.rows[1][3], 0.0f);
  EXPECT_EQ(midnight.rows[1][0], 0.0f);
  EXPECT_GT(midnight.rows[4][3], 0.5f) << "night factor";

  // Tilt 90° turns the dawn sun from +x to −z.
  rt::SkyParams tilted = sky;
  tilted.tilt = 90;
  const rt::SkyState td = rt::SunFromTimeOfDay(6.0f, tilted);
  EXPECT_NEAR(td.rows[0][0], 0.0f, 1e-6f);
  EXPECT_NEAR(td.rows[0][2], -1.0f, 1e-6f);

  // New moon: no moon light at any hour.
  rt::SkyParams newMoon = sky;
  newMoon.moonPhase = 0;
  // Half-hour steps are exact in a float, so the loop tests 48 times, from 0 to 23.5.
  for (float hour = 0; hour < 24; hour += 0.5f) {
    const rt::SkyState s = rt::SunFromTimeOfDay(hour, newMoon);
    EXPECT_EQ(s.rows[3][0] + s.rows[3][1] + s.rows[3][2], 0.0f);
    EXPECT_EQ(s.rows[3][3], 0.0f);
  }
}

TEST(ProbeFrame, FieldsLandAtTheirOffsets) {
  rt::ProbeGrid g = StartupGrid();
  // Two advances make the frame counter 2 and the rolling offset 576, so the bytes below cannot be
  // mistaken for a fresh grid's zeros.
  rt::AdvanceProbeGrid(g, 288);
  rt::AdvanceProbeGrid(g, 288);
  const rt::SkyParams sky;
  const rt::SkyState st = rt::SunFromTimeOfDay(21.5f, sky);
  const rt::ProbeFrame f = rt::MakeProbeFrame(st, 21.5f, g, 19, 1234, 0.75f, sky);
  uint8_t b[240];
  std::memcpy(b, &f, 240);
  auto F = [&](size_t off) {
    float v;
    std::memcpy(&v, b + off, 4);
    return v;
  };
  auto U = [&](size_t off) {
    uint32_t v;
    std::memcpy(&v, b + off, 4);
    return v;
  };
  EXPECT_EQ(F(0), st.rows[0][0]);
  EXPECT_EQ(F(96), st.rows[6][0]);
  EXPECT_EQ(F(108), 21.5f);
  EXPECT_EQ(F(124), 0.75f);
  EXPECT_EQ(U(128), 32u);
  EXPECT_EQ(U(132), 4u);
  EXPECT_EQ(U(136), 27u);
  EXPECT_EQ(U(140), 3456u);
  EXPECT_EQ(U(144), 19u);
  EXPECT_EQ(U(148), 1234u);
  EXPECT_EQ(U(152), 2u);
  EXPECT_EQ(U(156), 1u);
  EXPECT_EQ(F(160), 0.88f);
  EXPECT_EQ(F(164), 64.0f);
  // The rolling offset is stored as a float here, unlike the integer counts at 128 to 140.
  EXPECT_EQ(F(168), 576.0f);
  EXPECT_EQ(F(172), 3.0f);  // light scale × sky intensity 4
  float rot[3][4];
  rt::ProbeRandomRotation(2, rot);
  EXPECT_EQ(std::memcmp(b + 176, rot, 48), 0);
  EXPECT_EQ(F(224), 0.245f);
  EXPECT_EQ(F(232), 0.31f);
  EXPECT_EQ(F(236), 0.0f);
}

// The search must go on behind the inserted value; restarting inside it would find X again without
// end. An empty token leaves the text as it was.
TEST(ReplaceAll, ReplacesEachOccurrenceOnce) {
  struct Case {
    const char* text;
    const char* token;
    const char* value;
    const char* want;
  };
  const Case cases[] = {
      {"@group(RT_GROUP) @group(RT_GROUP)", "RT_GROUP", "1", "@group(1) @group(1)"},
      {"aXb", "X", "XX", "aXXb"},  // a value holding its token terminates
      {"none here", "RT_GROUP", "0", "none here"},
      {"abc", "", "z", "abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::ReplaceAll(c.text, c.token, c.value), c.want);
}

}  // namespace
