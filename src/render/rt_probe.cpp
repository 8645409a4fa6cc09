// Probe lighting, CPU side of the per-frame update: the probe grid's layout and rolling slice,
// the light records and their scale, the frame's random rotation, the sun, moon and sky colours,
// and the frame uniform. The GPU side turns these into buffer writes and the compute pass.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/render.h"

namespace rt {

namespace {

constexpr float cPi = 3.14159265358979323846f;
// A box hundreds of metres long is a data fault; capping the lattice keeps the probe buffer sane.
constexpr uint32_t cMaxProbesPerAxis = 1024;

// Clamped cubic ramp: 0 up to a, 1 from b on. The edges must differ because their gap is the
// divisor. With edges -0.02 and 0.12, x = 0.05 gives t = 0.5 and a result of 0.5.
float Smoothstep(float a, float b, float x) {
  float t = (x - a) / (b - a);
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// A zero vector is left as it is, so a light without a direction keeps zeros instead of becoming
// NaN.
void Normalise(float v[3]) {
  const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (len > 0.0f) {
    for (int i = 0; i < 3; ++i) v[i] /= len;
  }
}

// Turns a direction about the vertical axis by the sky's tilt, then normalises it.
void TiltedDirection(float x, float y, float z, float cosT, float sinT, float out[3]) {
  out[0] = x * cosT + z * sinT;
  out[1] = y;
  out[2] = z * cosT - x * sinT;
  Normalise(out);
}

// Zero maps to zero here; other seeds go through a one-to-one scramble.
uint32_t XorShift(uint32_t h) {
  h ^= h << 13;
  h ^= h >> 17;
  h ^= h << 5;
  return h;
}

}  // namespace

// Only stores the box and raises the flag; counts and origin still describe the old box until
// RebuildProbeGrid runs.
void SetProbeGridBox(ProbeGrid& grid, const float min[3], const float max[3]) {
  for (int i = 0; i < 3; ++i) {
    grid.boxMin[i] = min[i];
    grid.boxMax[i] = max[i];
  }
  grid.rebuildPending = true;
}

// Fits a centred lattice to the box. A 10-unit side at spacing 3 gives 3 steps, 4 probes, and an
// origin 0.5 inside the minimum.
void RebuildProbeGrid(ProbeGrid& grid) {
  uint32_t total = 1;
  for (int i = 0; i < 3; ++i) {
    const float e = grid.boxMax[i] - grid.boxMin[i];
    // An inverted or NaN box must not turn into a huge count; it gets the minimum lattice.
    const float steps = e > 0.0f ? std::floor(e / grid.spacing) : 0.0f;
    // The cap is tested before the cast, since converting an out-of-range float to an integer is
    // undefined. Three capped axes multiply to 2^30, which still fits the 32-bit total.
    uint32_t n = steps < float(cMaxProbesPerAxis) ? uint32_t(steps) + 1 : cMaxProbesPerAxis;
    // Two probes is the floor, so on a side shorter than the spacing the lattice overhangs the
    // box: side 1 at spacing 3 starts 1 unit before the minimum.
    if (n < 2) n = 2;
    grid.counts[i] = n;
    grid.origin[i] = grid.boxMin[i] + 0.5f * (e - grid.spacing * float(n - 1));
    total *= n;
  }
  grid.probeCount = total;
  // The old offset could lie beyond the new probe count.
  grid.rollingOffset = 0;
  grid.rebuildPending = false;
}

// Rounds up so that cProbeSlices dispatches of this size cover the whole grid; 10 probes in 4
// slices would take 3 per frame.
uint32_t ProbeDispatchCount(const ProbeGrid& grid) {
  return (grid.probeCount + cProbeSlices - 1) / cProbeSlices;
}

// Wraps the slice start: with 10 probes, offset 9 plus 3 dispatched becomes 2. The frame counter
// advances even for an empty grid.
void AdvanceProbeGrid(ProbeGrid& grid, uint32_t dispatched) {
  grid.frameCounter += 1;
  grid.rollingOffset = grid.probeCount ? (grid.rollingOffset + dispatched) % grid.probeCount : 0;
}

// Takes lights in input order and drops those past cMaxRtLights. Entries of out beyond the
// returned count are left untouched.
uint32_t ConvertProbeLights(std::span<const ProbeLight> lights, RtLight out[cMaxRtLights],
                            float* intensitySum) {
  const size_t n = std::min(lights.size(), size_t(cMaxRtLights));
  float sum = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    const ProbeLight& l = lights[i];
    RtLight& r = out[i];
    r = RtLight{};
    for (int k = 0; k < 3; ++k) {
      r.position[k] = l.position[k];
      r.colour[k] = l.colour[k] * l.intensity;
      r.direction[k] = l.direction[k];
    }
    r.range = l.range;
    r.probeExtra = l.probeExtra;
    Normalise(r.direction);
    r.outerCos = l.outerCos;
    r.innerCos = l.innerCos;
    r.extraA = l.extraA;
    r.extraB = l.extraB;
    r.enabled = l.enabled ? 1u : 0u;
    // Disabled lights count towards the sum as well.
    sum += l.intensity;
  }
  if (intensitySum) *intensitySum = sum;
  return uint32_t(n);
}

// Compares this frame's light sum with a running average; a negative average means unset. Average
// 10 and sum 5 give 0.75 with the sun up, 0.5 without, and move the average to 9.75. Call it once
// per frame, as each call shifts the average.
float ProbeLightScale(ProbeGrid& grid, float intensitySum, bool sunUp) {
  float& g = grid.lightSumAverage;
  if (g < 0.0f) g = intensitySum;
  const float ratio = g > 0.001f ? std::min(intensitySum / g, 1.5f) : 1.0f;
  const float c = sunUp ? 0.5f : 0.0f;
  const float scale = c + (1.0f - c) * ratio;
  g = g + 0.05f * (intensitySum - g);
  return scale;
}

// Builds a uniformly distributed unit quaternion from three random numbers and expands it to a
// matrix. The same frame counter gives the same rotation.
void ProbeRandomRotation(uint32_t frameCounter, float rows[3][4]) {
  uint32_t h = (frameCounter * 0x9E3779B1u) ^ 0x9E3779B9u;
  float u[3];
  for (float& v : u) {
    h = XorShift(h);
    // 24 bits fit a float exactly, so v stays below 1 and the square root of 1 - u[0] stays real.
    v = float(h & 0xFFFFFFu) * (1.0f / 16777216.0f);
  }
  const float a = std::sqrt(1.0f - u[0]), b = std::sqrt(u[0]);
  const float x = a * std::sin(2.0f * cPi * u[1]), y = a * std::cos(2.0f * cPi * u[1]);
  const float z = b * std::sin(2.0f * cPi * u[2]), w = b * std::cos(2.0f * cPi * u[2]);
  const float m[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                         {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                         {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
  for (int i = 0; i < 3; ++i) {
    rows[i][0] = m[i][0];
    rows[i][1] = m[i][1];
    rows[i][2] = m[i][2];
    rows[i][3] = 0.0f;
  }
}

SkyState SunFromTimeOfDay(float hour, const SkyParams& sky) {
  SkyState st;
  const float tau = sky.tilt * cPi / 180.0f;
  const float cosT = std::cos(tau), sinT = std::sin(tau);
  // Hour 6 gives angle 0, noon a quarter turn and 18 a half turn, so the sun's height is positive
  // between 6 and 18.
  const float theta = 2.0f * cPi * (hour - 6.0f) / 24.0f;
  float sun[3], moon[3];
  TiltedDirection(std::cos(theta), 0.82f * std::sin(theta), -0.57f * std::sin(theta), cosT, sinT, sun);
  // Phase 0.5 puts the moon opposite the sun, where F is 1; phase 0 puts it at the sun's angle,
  // where F is 0.
  const float phi = theta + cPi - 2.0f * cPi * (sky.moonPhase - 0.5f);
  TiltedDirection(std::cos(phi), 0.85f * std::sin(phi), -0.52f * std::sin(phi), cosT, sinT, moon);

  const float ys = sun[1], ym = moon[1];
  const float E = 1.0f - 0.6f * sky.overcast;
  const float F = 0.5f - 0.5f * std::cos(2.0f * cPi * sky.moonPhase);
  const float sSun = Smoothstep(-0.02f, 0.12f, ys);
  const float sMoon = Smoothstep(-0.03f, 0.12f, ym);
  // Twilight band: full for sun heights 0 to 0.05, gone below -0.2 and above 0.3.
  const float H = Smoothstep(-0.2f, 0.0f, ys) * (1.0f - Smoothstep(0.05f, 0.3f, ys));
  const float W = 1.0f - Smoothstep(0.02f, 0.40f, ys);

  for (int k = 0; k < 3; ++k) st.rows[0][k] = sun[k];
  st.rows[0][3] = 0.035f;

  const float sunK = 1.55f * E * sSun;
  st.rows[1][0] = sunK;
  st.rows[1][1] = sunK * (0.93f - 0.45f * W);
  st.rows[1][2] = sunK * (0.82f - 0.6f * W);
  st.rows[1][3] = sSun > 0.001f ? 1.0f : 0.0f;

  for (int k = 0; k < 3; ++k) st.rows[2][k] = moon[k];
  st.rows[2][3] = sky.moonPhase;

  const float M = E * (1.0f - sSun) * sMoon * F;
  const float moonTint[3] = {0.1344f, 0.176f, 0.32f};
  float moonColour[3];
  for (int k = 0; k < 3; ++k) moonColour[k] = st.rows[3][k] = M * moonTint[k];
  // Leaves out E, so overcast dims the moon's colour without switching its flag off.
  st.rows[3][3] = (1.0f - sSun) * F * sMoon > 0.01f ? 1.0f : 0.0f;

  const float zBase[3] = {0.004f, 0.006f, 0.018f}, zDay[3] = {0.216f, 0.394f, 0.762f};
  const float zGlow[3] = {0.10f, 0.12f, 0.28f};
  const float qBase[3] = {0.016f, 0.022f, 0.042f}, qDay[3] = {0.644f, 0.738f, 0.838f};
  const float qGlow[3] = {0.95f, 0.52f, 0.30f};
  const float ground[3] = {0.10f, 0.09f, 0.08f};
  for (int k = 0; k < 3; ++k) {
    const float Z = zBase[k] + sSun * zDay[k];
    st.rows[4][k] = Z + 0.6f * H * (zGlow[k] - Z) + 0.03f * moonColour[k];
    const float Q = qBase[k] + sSun * qDay[k];
    st.rows[5][k] = Q + 0.8f * H * (qGlow[k] - Q) + 0.05f * moonColour[k];
    // Reads the row 5 value written just above, so the order matters.
    st.rows[6][k] = (0.15f + 0.85f * sSun) * ground[k] * (st.rows[5][k] + 0.1f);
  }
  st.rows[4][3] = (1.0f - Smoothstep(-0.15f, 0.02f, ys)) * (1.0f - 0.7f * sky.overcast);
  st.rows[5][3] = sky.overcast;
  return st;
}

ProbeFrame MakeProbeFrame(const SkyState& sky, float hour, const ProbeGrid& grid, uint32_t lightCount,
                          uint32_t topRoot, float lightScale, const SkyParams& params) {
  ProbeFrame f;
  std::memcpy(f.sky, sky.rows, sizeof(f.sky));
  // Must follow the memcpy, which would otherwise overwrite the hour.
  f.sky[6][3] = hour;
  for (int k = 0; k < 3; ++k) {
    f.gridOrigin[k] = grid.origin[k];
    f.gridCounts[k] = grid.counts[k];
    f.ambient[k] = params.ambient[k];
  }
  f.gridSpacing = grid.spacing;
  f.probeCount = grid.probeCount;
  f.lightCount = lightCount;
  f.topRoot = topRoot;
  f.frameCounter = grid.frameCounter;
  f.rollingOffset = float(grid.rollingOffset);
  f.raysPerProbe = float(cRaysPerProbe);
  f.skyScale = lightScale * params.skyIntensity;
  // Uses the grid's current counter, as the fields above do, so build the frame before
  // AdvanceProbeGrid moves it on.
  ProbeRandomRotation(grid.frameCounter, f.rotation);
  return f;
}

std::string ReplaceAll(std::string text, std::string_view token, std::string_view value) {
  if (token.empty()) return text;  // an empty token would match everywhere, forever
  size_t pos = 0;
  while ((pos = text.find(token, pos)) != std::string::npos) {
    text.replace(pos, token.size(), value);
    // Skips the inserted value, so a value containing the token is not expanded again: N to N+1
    // ends after one pass.
    pos += value.size();
  }
  return text;
}

}  // namespace rt
