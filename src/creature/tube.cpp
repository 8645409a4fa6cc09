// The generated parts of the figure: knotted, ribbed tubes for the long limbs, three strands tying
// each shoulder to the back, the limb texture and the eye texture. All of it is computed once
// while the skin loads.
#include <algorithm>
#include <cmath>

#include "creature/creature_internal.h"

using namespace creature;

namespace {

constexpr float cPi = 3.14159265358979f;
constexpr int cTexSide = 128;
// The seam point is stored twice because a ring needs u = 0 at its start and u = 1 at its end. The
// loops divide by literal 10 and 8, which must stay one below these counts.
constexpr int cRingPoints = 11;    // 10 segments, first and last point coincide
constexpr int cStrandPoints = 9;   // 8 segments

// Writes kind only when it returns true: each return assigns first and then yields true through
// the comma operator. For the back limbs the character at index 5 decides, so backA1.L gives Back1
// and backA4 gives false.
bool TubeKindOf(const std::string& name, LimbKind& kind) {
  if (StartsWith(name, "forearm.")) return kind = LimbKind::Forearm, true;
  if (StartsWith(name, "upperarm.")) return kind = LimbKind::Upperarm, true;
  if (name.size() >= 6 && (StartsWith(name, "backA") || StartsWith(name, "backB"))) {
    if (name[5] == '1') return kind = LimbKind::Back1, true;
    if (name[5] == '2') return kind = LimbKind::Back2, true;
    if (name[5] == '3') return kind = LimbKind::Back3, true;
  }
  return false;
}

float BaseRadius(LimbKind kind) {
  switch (kind) {
    case LimbKind::Forearm: return 0.105f;
    case LimbKind::Upperarm: return 0.143f;
    case LimbKind::Back1: return 0.153f;
    case LimbKind::Back2: return 0.126f;
    case LimbKind::Back3: return 0.096f;
  }
  return 0.1f;
}

Vec3 BoneAxis(const CreatureBone& b) {
  const Vec3 d = Sub(b.restTail, b.restHead);
  const float l = Length(d);
  return l > 1e-8f ? Mul(d, 1.0f / l) : V(0, 1, 0);
}

// Normal of a surface from its two partial differences; (0, 1, 0) where they are parallel.
Vec3 SurfaceNormal(Vec3 dAround, Vec3 dAlong) {
  // Around cross along points out of the tube for the way LimbSurfacePoint turns with phi;
  // swapping the two would turn the normals inward.
  const Vec3 c = Cross(dAround, dAlong);
  return Length(c) > 1e-8f ? Normalise(c) : V(0, 1, 0);
}

void PushVertex(CreatureMeshPart& p, Vec3 pos, Vec3 normal, float u, float v, const uint8_t j[4],
                const float w[4]) {
  p.positions.push_back(pos);
  p.normals.push_back(normal);
  p.texCoords.push_back(u);
  p.texCoords.push_back(v);
  for (int k = 0; k < 4; ++k) {
    p.joints.push_back(j[k]);
    p.weights.push_back(w[k]);
  }
}

// The quad between this point and the one before it, on this ring and the ring before.
void PushQuad(CreatureMeshPart& p, uint32_t ringPoints) {
  // Counts the vertex just pushed, so this must run after PushVertex. With 11 points per ring, the
  // second point of the second ring makes n = 13 and the triangles 0, 1, 12 and 0, 12, 11.
  const uint32_t n = static_cast<uint32_t>(p.positions.size());
  const uint32_t back = ringPoints + 2;
  p.indices.insert(p.indices.end(), {n - back, n - back + 1, n - 1, n - back, n - 1, n - 2});
}

void AppendLimbTube(CreatureMeshPart& p, const CreatureBone& b, int32_t boneIndex, LimbKind kind) {
  const float R = BaseRadius(kind);
  const float L = b.length;
  // Back3 has tapered to 6% of its thickness at the tail, so its cap is cut to 8% of the usual
  // length.
  const float k = kind == LimbKind::Back3 ? 0.08f : 1.0f;
  const uint8_t joints[4] = {static_cast<uint8_t>(boneIndex), 0, 0, 0};
  const float weights[4] = {1, 0, 0, 0};
  for (int i = -3; i <= 24; ++i) {
    float t;
    // Steps past the head in thirds of a radius. For i = -3, -2 and -1 LimbSurfacePoint scales the
    // ring by 0.02, 0.75 and 0.94, which rounds the end off.
    if (i < 0) t = i * R / (3 * L);
    else if (i <= 21) t = i / 21.0f;
    else t = 1 + (i - 21) * R * k / (3 * L);
    for (int j = 0; j < cRingPoints; ++j) {
      const float phi = 2 * cPi * j / 10.0f;
      const Vec3 pos = LimbSurfacePoint(b, kind, t, phi);
      const Vec3 n = SurfaceNormal(
          Sub(LimbSurfacePoint(b, kind, t, phi + 0.01f), LimbSurfacePoint(b, kind, t, phi - 0.01f)),
          Sub(LimbSurfacePoint(b, kind, t + 0.002f, phi), LimbSurfacePoint(b, kind, t - 0.002f, phi)));
      PushVertex(p, pos, n, j / 10.0f, Clamp(t, 0, 1), joints, weights);
      if (i > -3 && j > 0) PushQuad(p, cRingPoints);
    }
  }
}

// One strand as a curve from a to a + d that bows by 0.052 in y and -0.113 in z at its middle. Its
// radius is rc at the ends and the middle and 0.6 rc at the quarter points. Rings lie in the yz
// plane; s = -1 reverses their turn, which keeps the normals outward when d.x is negative.
struct Strand {
  Vec3 a, d;
  float s, rc;
  Vec3 At(float t, float theta) const {
    const float r = rc * (0.8f + 0.2f * std::cos(4 * cPi * t));
    return {a.x + d.x * t, a.y + d.y * t + 0.052f * std::sin(cPi * t) + r * std::cos(theta),
            a.z + d.z * t - 0.113f * std::sin(cPi * t) + s * r * std::sin(theta)};
  }
};

void AppendStrands(CreatureMeshPart& p, float s) {
  const int32_t chest = FindBone("chest");
  const int32_t arm = FindBone(s < 0 ? "upperarm.R" : "upperarm.L");
  const int32_t back = FindBone(s < 0 ? "backA1.R" : "backA1.L");
  if (chest < 0 || arm < 0 || back < 0) return;
  // Joint indices are single bytes.
  if (chest > 255 || arm > 255 || back > 255) return;
  const uint8_t joints[4] = {uint8_t(chest), uint8_t(back), uint8_t(arm), 0};
  for (int c = 0; c < 3; ++c) {
    Strand st;
    st.a = Add(bones[back].restHead, V(0, 0.09f - 0.063f * c, -0.028f));
    const Vec3 end = Add(bones[arm].restHead, V(0.025f * s, -0.045f * c, -0.044f));
    st.d = Sub(end, st.a);
    st.s = s;
    st.rc = 0.061f - 0.009f * c;
    for (int m = 0; m <= 9; ++m) {
      const float t = m / 9.0f;
      // The chest takes whatever the other two leave, so the sum stays 1: 0.52 chest and 0.48 back
      // at t = 0, 0.44 chest and 0.56 arm at t = 1.
      const float weights[4] = {1 - 0.48f * (1 - t) * (1 - t) - 0.56f * t * t, 0.48f * (1 - t) * (1 - t),
                                0.56f * t * t, 0};
      for (int k = 0; k < cStrandPoints; ++k) {
        const float theta = 2 * cPi * k / 8.0f;
        const Vec3 n = SurfaceNormal(Sub(st.At(t, theta + 0.01f), st.At(t, theta - 0.01f)),
                                     Sub(st.At(t + 0.01f, theta), st.At(t - 0.01f, theta)));
        PushVertex(p, st.At(t, theta), n, k / 8.0f, t, joints, weights);
        if (m > 0 && k > 0) PushQuad(p, cStrandPoints);
      }
    }
  }
}

uint8_t Channel(float v, float lo, float hi) { return static_cast<uint8_t>(Clamp(v, lo, hi)); }

}  // namespace

Vec3 LimbSurfacePoint(const CreatureBone& b, LimbKind kind, float t, float phi) {
  const float R = BaseRadius(kind);
  const float L = b.length;
  const Vec3 d = BoneAxis(b);
  const Vec3 dy = Cross(d, V(0, 1, 0));
  const Vec3 a = Length(dy) > 1e-8f ? Normalise(dy) : V(0, 1, 0);
  const Vec3 bb = Cross(d, a);
  const float tc = Clamp(t, 0, 1);
  const float q = 0.5f + 0.5f * std::cos(12 * cPi * tc + 0.53f * std::sin(3 * phi + 4 * tc));
  // Both ends swell by up to 0.32 R, and q cuts grooves up to 0.17 R deep that repeat six times
  // along the limb. phi enters only in whole multiples, so phi = 0 and 2 pi give the same point
  // and the ring closes.
  float f = R * (0.81f + 0.32f * (std::exp(-180 * tc * tc) + std::exp(-180 * (1 - tc) * (1 - tc))) +
                 0.13f * std::sin(6 * tc) + 0.09f * std::cos(5 * phi + 3 * tc) - 0.17f * q * q);
  const bool arm = kind == LimbKind::Forearm || kind == LimbKind::Upperarm;
  // The lower limit runs from 0.099 at the head to 0.07 at the tail. The forearm's own narrowing
  // comes afterwards and may go below it.
  if (arm) f = std::max(0.099f - 0.029f * tc, f * (1.04f - 0.25f * tc * tc));
  if (kind == LimbKind::Forearm)
    f = f * (1 - 0.39f * tc * tc) + 0.017f * std::exp(-340 * (tc - 0.94f) * (tc - 0.94f));
  float l = 0;
  if (kind == LimbKind::Back3) {
    f *= 1 - 0.94f * std::pow(tc, 1.8f);
    l = 0.055f * std::sin(cPi * tc);
  }
  // Zero along the bone; past an end, the distance in radii. The root then closes the end like a
  // ball, and the 0.0004 floor keeps its argument positive and leaves a ring of 2% instead of a
  // single point.
  const float cap = L * (t - tc) / R;
  f *= std::sqrt(std::max(1 - cap * cap, 0.0004f));
  return Add(Add(Add(b.restHead, Mul(d, t * L)), Mul(a, f * std::cos(phi) + l)),
             Mul(bb, 0.89f * f * std::sin(phi) + 0.25f * R * std::sin(cPi * tc)));
}

CreatureMeshPart BuildTubePart() {
  CreatureMeshPart p;
  p.generatedTexture = true;
  p.texWidth = p.texHeight = cTexSide;
  // Joint indices are stored as bytes, so bones from 256 on get no tube.
  const size_t count = std::min<size_t>(bones.size(), 256);
  for (size_t i = 0; i < count; ++i) {
    LimbKind kind;
    if (TubeKindOf(bones[i].name, kind)) AppendLimbTube(p, bones[i], static_cast<int32_t>(i), kind);
  }
  AppendStrands(p, -1);
  AppendStrands(p, +1);
  if (!p.positions.empty()) p.texels = BuildLimbTexture();
  return p;
}

// alpha and beta go once round over the height and the width and enter in whole multiples, so
// apart from the noise the pattern tiles on all four edges. The fixed seed and one draw per texel
// in row order give the same noise on each run.
std::vector<uint8_t> BuildLimbTexture() {
  std::vector<uint8_t> texels(size_t(cTexSide) * cTexSide * 4);
  std::mt19937 rng(819);
  for (int y = 0; y < cTexSide; ++y) {
    for (int x = 0; x < cTexSide; ++x) {
      const float alpha = 2 * cPi * y / 128.0f, beta = 2 * cPi * x / 128.0f;
      const float w = static_cast<float>(rng() >> 8) * (1.0f / 16777216.0f);
      const float sn = std::sin(7 * beta + 1.3f * std::sin(beta + 2 * alpha) + 0.55f * std::sin(5 * alpha - 2 * beta));
      const float g = std::exp(-85 * sn * sn);
      const float p = std::pow(0.5f + 0.5f * std::cos(6 * alpha + 0.7f * std::sin(alpha + 3 * beta)), 5.0f);
      const float h = std::pow(0.5f + 0.5f * std::cos(5 * beta + 0.6f * std::sin(2 * alpha)), 8.0f);
      const float base = 8 * std::sin(alpha + 3 * beta) + 6 * std::sin(7 * alpha - 2 * beta) +
                         (16 * w - 8) - 24 * p + 48 * h;
      const float c = 0.5f + 0.5f * std::cos(2 * beta + 0.65f * std::sin(alpha));
      uint8_t* t = &texels[(size_t(y) * cTexSide + x) * 4];
      t[0] = Channel(152 - 61 * c + base - 30 * g, 4, 240);
      t[1] = Channel(76 - 29 * c + base - 32 * g, 4, 240);
      t[2] = Channel(65 - 26 * c + base - 18 * g, 4, 240);
      t[3] = 255;
    }
  }
  return texels;
}

void BuildEyeTexture(CreatureMeshPart& part) {
  part.texels.assign(size_t(cTexSide) * cTexSide * 4, 0);
  for (int y = 0; y < cTexSide; ++y) {
    for (int x = 0; x < cTexSide; ++x) {
      const float u = (x - 63.5f) / 60.0f, v = (y - 31.0f) / 60.0f;
      const float r = std::sqrt(u * u + v * v);
      const float theta = std::atan2(v, u);
      // 46 and 77 are whole numbers, so the streaks meet where atan2 jumps from pi to -pi. The
      // last term darkens the rim from r = 0.42 outward.
      const float shade = 0.64f + 0.18f * (std::sin(std::sin(23 * r) + 46 * theta) + std::sin(2 * r + 77 * theta)) -
                          0.46f * Clamp(12 * (r - 0.42f), 0, 1);
      // inside falls from 1 to 0 between r = 0.508 and 0.53, and open rises from 0 to 1 between
      // 0.245 and 0.262. That gives a near-black centre, a streaked ring and a plain surround of
      // 154, 134, 117.
      const float inside = Clamp(46 * (0.53f - r), 0, 1);
      const float open = Clamp(60 * (r - 0.245f), 0, 1);
      uint8_t* t = &part.texels[(size_t(y) * cTexSide + x) * 4];
      t[0] = Channel(inside * (8 + 86 * open * shade) + 154 * (1 - inside), 4, 245);
      t[1] = Channel(inside * (8 + 99 * open * shade) + 134 * (1 - inside), 4, 245);
      t[2] = Channel(inside * (8 + 104 * open * shade) + 117 * (1 - inside), 4, 245);
      t[3] = 255;
    }
  }
}
