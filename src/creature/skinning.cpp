// CPU skinning of the posed figure for the renderer, and the coarse tube-per-bone proxy the
// ray-traced lighting uses as the body's occluder.
#include <algorithm>
#include <cmath>

#include "creature/creature_internal.h"

using namespace creature;

namespace {

// Turns the posed bones into vertices. SkinCreaturePart refreshes one transform per bone from the
// current world frames, then blends up to four of them for each vertex, with a ripple added on the
// tube part. BuildCreatureProxyMesh works from the bones alone and needs neither the parts nor
// those transforms. Both read the pose as it stands, so the solver has to run first unless the
// rest pose is asked for. The transforms sit in one shared scratch buffer, so two threads must not
// skin at once.
constexpr float cPi = 3.14159265358979f;

// Per-bone skin transforms, kept between calls so a frame allocates nothing.
struct SkinScratch {
  std::vector<float> rotations;  // 9 per bone, row by row
  // Added after the rotation, so that a bone's rest head lands exactly on its world head.
  std::vector<Vec3> offsets;
};
SkinScratch gSkin;

void ComputeSkinTransforms() {
  gSkin.rotations.resize(bones.size() * 9);
  gSkin.offsets.resize(bones.size());
  for (size_t b = 0; b < bones.size(); ++b) {
    const CreatureBone& bone = bones[b];
    const float s[3] = {1, bone.scale, 1};
    float* M = &gSkin.rotations[b * 9];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        float sum = 0;
        // Reads the model vector along the bone's rest axes, stretches axis 1 by the scale and
        // lays the result out along the world axes. Points are row vectors, multiplied from the
        // left.
        for (int k = 0; k < 3; ++k) sum += bone.restFrame[k * 3 + i] * s[k] * bone.worldFrame[k * 3 + j];
        M[i * 3 + j] = sum;
      }
    const Vec3 h = bone.restHead;
    const Vec3 hm{h.x * M[0] + h.y * M[3] + h.z * M[6], h.x * M[1] + h.y * M[4] + h.z * M[7],
                  h.x * M[2] + h.y * M[5] + h.z * M[8]};
    gSkin.offsets[b] = Sub(bone.worldHead, hm);
  }
}

inline Vec3 RowTimes(Vec3 p, const float* M) {
  return {p.x * M[0] + p.y * M[3] + p.z * M[6], p.x * M[1] + p.y * M[4] + p.z * M[7],
          p.x * M[2] + p.y * M[5] + p.z * M[8]};
}

float ProxyRadius(const std::string& name) {
  static const struct { const char* prefix; float r; } rows[] = {
      {"pelvis", 0.193f}, {"chest", 0.193f}, {"spine", 0.148f}, {"head", 0.119f}, {"thigh", 0.115f},
      {"shin", 0.078f}, {"upperarm", 0.094f}, {"back", 0.09f}};
  // The first matching prefix wins, so a longer prefix would have to stand above a shorter one
  // that it begins with.
  for (const auto& r : rows)
    if (StartsWith(name, r.prefix)) return r.r;
  return 0.054f;
}

}  // namespace

void SkinCreaturePart(int32_t partIndex, std::vector<Vec3>& positions, std::vector<Vec3>& normals) {
  if (partIndex < 0 || static_cast<size_t>(partIndex) >= meshParts.size()) {
    positions.clear();
    normals.clear();
    return;
  }
  const CreatureMeshPart& part = meshParts[partIndex];
  const size_t count = part.positions.size();
  positions.resize(count);
  normals.resize(count);
  ComputeSkinTransforms();
  const bool tube = partIndex == tubePartIndex;
  const float clock = state.clock;
  for (size_t v = 0; v < count; ++v) {
    Vec3 P{}, N{};
    for (int k = 0; k < 4; ++k) {
      const float w = part.weights[v * 4 + k];
      // Written this way round so that a NaN weight is skipped along with zero and negative ones.
      // The rest are not renormalised, so they should sum to 1.
      if (!(w > 0)) continue;
      const uint8_t j = part.joints[v * 4 + k];
      const float* M = &gSkin.rotations[size_t(j) * 9];
      P = Add(P, Mul(Add(RowTimes(part.positions[v], M), gSkin.offsets[j]), w));
      N = Add(N, Mul(RowTimes(part.normals[v], M), w));
    }
    N = Normalise(N);
    if (tube) {
      // A small ripple travels from root to tip along each back limb, vanishing at the ends of
      // every segment, each chain with its own phase.
      const uint8_t b = part.joints[v * 4];
      const std::string& name = bones[b].name;
      // The digit in the name gives the segment: backA2 gives 1. With consecutive bone indices b -
      // F is then the same along a chain, and tv + F runs on from one segment to the next.
      const float F = (name.size() >= 6 && name[0] == 'b') ? float(name[5] - '1') : 0.0f;
      const float tv = part.texCoords[v * 2 + 1];
      const float ripple = 0.005f * std::sin(0.39f * (b - F) + 5.2f * clock - 5 * (tv + F)) * std::sin(cPi * tv);
      P = Add(P, Mul(N, ripple));
    }
    positions[v] = P;
    normals[v] = N;
  }
}

// Each bone kept gives 12 vertices and, if asked for, 60 indices. Order and count don't depend on
// the pose, so indices built once fit later poses of the same skeleton.
void BuildCreatureProxyMesh(bool restPose, std::vector<Vec3>& positions, std::vector<uint32_t>* indices) {
  positions.clear();
  if (indices) indices->clear();
  for (const CreatureBone& b : bones) {
    const std::string& name = b.name;
    if (StartsWith(name, "eye") || StartsWith(name, "lid") || StartsWith(name, "hair") || StartsWith(name, "jaw"))
      continue;
    const float r0 = ProxyRadius(name);
    // The last back segment tapers nearly to a point; other bones narrow slightly, a thigh from
    // 0.115 to about 0.098.
    const float r1 = (StartsWith(name, "backA3") || StartsWith(name, "backB3")) ? 0.015f : 0.85f * r0;
    const Vec3 H = restPose ? b.restHead : b.worldHead;
    const float* frame = restPose ? b.restFrame : b.worldFrame;
    const Vec3 X = Row(frame, 0), Y = Row(frame, 1), Z = Row(frame, 2);
    const uint32_t E = static_cast<uint32_t>(positions.size());
    for (int ring = 0; ring < 2; ++ring) {
      const Vec3 centre = ring == 0 ? H : Add(H, Mul(Y, b.length));
      const float r = ring == 0 ? r0 : r1;
      for (int k = 0; k < 6; ++k) {
        const float th = k * cPi / 3;
        positions.push_back(Add(centre, Mul(Add(Mul(X, std::cos(th)), Mul(Z, std::sin(th))), r)));
      }
    }
    if (!indices) continue;
    for (uint32_t k = 0; k < 6; ++k) {
      const uint32_t k1 = (k + 1) % 6;
      indices->insert(indices->end(), {E + k, E + 6 + k, E + k1, E + k1, E + 6 + k, E + 6 + k1});
    }
    for (uint32_t k = 1; k <= 4; ++k) {
      // Four triangles fan out from the ring's first vertex. The far cap is wound the other way
      // because it faces the opposite way.
      indices->insert(indices->end(), {E, E + k, E + k + 1});
      indices->insert(indices->end(), {E + 6, E + 7 + k, E + 6 + k});
    }
  }
}
