// The skin file: a skeleton of named bones and textured parts skinned to them. The loader scales
// the figure up, drops the file's own back-limb parts (the generated tubes replace them), gives the
// eye parts their texture, thins the arms, builds the tube part and derives the parent-relative
// rest data. The file is checked before it is trusted: every index the pose and skinning code
// follows must be in range, so a bad file is refused with one log line and the game goes on
// without the figure.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "creature/creature_internal.h"
#include "platform/log.h"

namespace creature {
std::vector<CreatureBone> bones;
std::vector<CreatureMeshPart> meshParts;
int32_t tubePartIndex = -1;
CreatureState state;
std::vector<LimbChain> limbChains;
std::vector<Vec3> chasePath;
std::mt19937 creatureRng(7);
uint32_t skinGeneration = 0;
float Uniform() { return static_cast<float>(creatureRng() >> 8) * (1.0f / 16777216.0f); }
}  // namespace creature

using namespace creature;

namespace {

constexpr float cSkinScale = 1.2f;
constexpr size_t cBoneRecordBytes = 96;
constexpr size_t cVertexRecordBytes = 52;
// Larger textures would not fit the shared atlas beside the house's.
constexpr uint32_t cMaxTextureSide = 1024;
// A vertex names its bones in bytes, so bones past the 256th could carry nothing; and every turn
// of a bone in the pose walks the bones after it.
constexpr uint32_t cMaxBones = 256;
// Shorter bones would divide by almost nothing in the arm thinning, the tubes and the IK.
constexpr float cMinBoneLength = 1e-4f;

// A little-endian reader over the file's bytes; every read is complete or fails.
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  size_t Left() const { return size - at; }
  bool Bytes(void* out, size_t n) {
    if (n > Left()) return false;
    if (n > 0) std::memcpy(out, data + at, n);  // an empty texture has no storage to copy into
    at += n;
    return true;
  }
  bool U32(uint32_t& v) {
    uint8_t b[4];
    if (!Bytes(b, 4)) return false;
    v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
  }
  bool U16(uint16_t& v) {
    uint8_t b[2];
    if (!Bytes(b, 2)) return false;
    v = uint16_t(b[0] | b[1] << 8);
    return true;
  }
  bool F32(float& v) {
    uint32_t u;
    if (!U32(u)) return false;
    std::memcpy(&v, &u, 4);
    return true;
  }
  bool Floats(float* v, int n) {
    for (int i = 0; i < n; ++i)
      if (!F32(v[i])) return false;
    return true;
  }
};

bool AllFinite(const float* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

const char* ReadBones(Reader& r, uint32_t count) {
  if (count > r.Left() / cBoneRecordBytes) return "bone count past the end of the file";
  bones.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    char name[32];
    uint32_t parentBits;
    float f[15];
    if (!r.Bytes(name, 32) || !r.U32(parentBits) || !r.Floats(f, 15)) return "short bone record";
    name[31] = 0;
    CreatureBone b;
    b.name = name;
    b.parent = static_cast<int32_t>(parentBits);
    // Only a parent listed earlier keeps the ancestor walks finite.
    if (b.parent != -1 && (b.parent < 0 || b.parent >= static_cast<int32_t>(i)))
      return "bone parent is not an earlier bone";
    if (!AllFinite(f, 15)) return "bone number is not finite";
    b.restHead = {f[0], f[1], f[2]};
    b.restTail = {f[3], f[4], f[5]};
    std::memcpy(b.restFrame, f + 6, sizeof b.restFrame);
    b.length = Length(Sub(b.restTail, b.restHead));
    b.scale = 1.0f;
    bones.push_back(std::move(b));
  }
  return nullptr;
}

const char* ReadPart(Reader& r, CreatureMeshPart& p) {
  uint16_t w, h;
  if (!r.U16(w) || !r.U16(h)) return "short part header";
  if (w > cMaxTextureSide || h > cMaxTextureSide) return "part texture larger than 1024 a side";
  const size_t texBytes = size_t(w) * h * 4;
  if (texBytes > r.Left()) return "part texture past the end of the file";
  p.texWidth = w;
  p.texHeight = h;
  p.texels.resize(texBytes);
  if (!r.Bytes(p.texels.data(), texBytes)) return "short part texture";
  uint32_t vertexCount;
  if (!r.U32(vertexCount)) return "short vertex count";
  if (vertexCount > r.Left() / cVertexRecordBytes) return "vertex count past the end of the file";
  p.positions.resize(vertexCount);
  p.normals.resize(vertexCount);
  p.texCoords.resize(size_t(vertexCount) * 2);
  p.joints.resize(size_t(vertexCount) * 4);
  p.weights.resize(size_t(vertexCount) * 4);
  for (uint32_t v = 0; v < vertexCount; ++v) {
    float f[8];
    if (!r.Floats(f, 8) || !r.Bytes(&p.joints[size_t(v) * 4], 4) ||
        !r.Floats(&p.weights[size_t(v) * 4], 4))
      return "short vertex record";
    if (!AllFinite(f, 8) || !AllFinite(&p.weights[size_t(v) * 4], 4))
      return "vertex number is not finite";
    for (int j = 0; j < 4; ++j)
      if (p.joints[size_t(v) * 4 + j] >= bones.size()) return "vertex joint past the last bone";
    p.positions[v] = {f[0], f[1], f[2]};
    p.normals[v] = {f[3], f[4], f[5]};
    p.texCoords[size_t(v) * 2] = f[6];
    p.texCoords[size_t(v) * 2 + 1] = f[7];
  }
  uint32_t indexCount;
  if (!r.U32(indexCount)) return "short index count";
  if (indexCount > r.Left() / 4) return "index count past the end of the file";
  p.indices.resize(indexCount);
  for (uint32_t i = 0; i < indexCount; ++i) {
    if (!r.U32(p.indices[i])) return "short index list";
    if (p.indices[i] >= vertexCount) return "triangle index past the last vertex";
  }
  // A trailing incomplete triangle would make the renderer read past the list.
  p.indices.resize(indexCount - indexCount % 3);
  return nullptr;
}

const char* ParseSkin(const uint8_t* data, size_t size) {
  Reader r{data, size};
  char magic[4];
  uint32_t boneCount = 0;
  const bool good = r.Bytes(magic, 4) && std::memcmp(magic, "SKN1", 4) == 0;
  bones.clear();
  meshParts.clear();
  if (!good) return "not a skin file";
  if (!r.U32(boneCount)) return "short bone count";
  if (boneCount > cMaxBones) return "more than 256 bones";
  if (const char* why = ReadBones(r, boneCount)) return why;
  uint32_t partCount;
  if (!r.U32(partCount)) return "short part count";
  // Each part takes at least its 12 header bytes.
  if (partCount > r.Left() / 12) return "part count past the end of the file";
  meshParts.reserve(partCount);
  for (uint32_t i = 0; i < partCount; ++i) {
    CreatureMeshPart p;
    if (const char* why = ReadPart(r, p)) return why;
    meshParts.push_back(std::move(p));
  }
  return nullptr;
}

bool BeginsWithBack(const std::string& name) {
  return name.size() >= 5 && (name.compare(0, 5, "backA") == 0 || name.compare(0, 5, "backB") == 0);
}

void ScaleModel() {
  for (CreatureBone& b : bones) {
    b.restHead = Mul(b.restHead, cSkinScale);
    b.restTail = Mul(b.restTail, cSkinScale);
    b.scale = 1.0f;
    b.length = Length(Sub(b.restTail, b.restHead));
  }
  for (CreatureMeshPart& p : meshParts)
    for (Vec3& v : p.positions) v = Mul(v, cSkinScale);
}

// The file's own back-limb parts give way to the generated tubes; a part keeps all of its
// vertices when any one of them belongs elsewhere.
void DropBackLimbParts() {
  std::vector<CreatureMeshPart> kept;
  for (CreatureMeshPart& p : meshParts) {
    bool keep = false;
    for (size_t v = 0; v < p.positions.size() && !keep; ++v)
      keep = !BeginsWithBack(bones[p.joints[v * 4]].name);
    if (keep) kept.push_back(std::move(p));
  }
  meshParts = std::move(kept);
}

void SetUpEyeParts() {
  for (CreatureMeshPart& p : meshParts) {
    if (!StartsWith(bones[p.joints[0]].name, "eye.")) continue;
    p.eyePart = true;
    p.texWidth = p.texHeight = 128;
    BuildEyeTexture(p);
    for (size_t v = 0; v < p.positions.size(); ++v) {
      p.texCoords[v * 2] = 0.47f * p.positions[v].x + 0.5f;
      p.texCoords[v * 2 + 1] = 0.47f * p.positions[v].y + 0.5f;
    }
  }
}

// The file's arms are thickset; pull each vertex part of the way to its bone's axis, keeping the
// shoulder and the wrist.
void ThinArms() {
  for (CreatureMeshPart& p : meshParts) {
    for (size_t v = 0; v < p.positions.size(); ++v) {
      const CreatureBone& b = bones[p.joints[v * 4]];
      const bool fore = StartsWith(b.name, "forearm.");
      if (!fore && !StartsWith(b.name, "upperarm.")) continue;
      const Vec3 axis = Sub(b.restTail, b.restHead);
      const float len = Length(axis);
      const Vec3 d = len > 1e-8f ? Mul(axis, 1.0f / len) : V(0, 1, 0);
      const Vec3 r = Sub(p.positions[v], b.restHead);
      const float s = Dot(r, d);
      const float t = Clamp(s / b.length, 0, 1);
      const float w = fore ? Clamp((0.94f - t) * 5.0f, 0, 1) : std::min(6.0f * t, 1.0f);
      p.positions[v] = Sub(p.positions[v], Mul(Sub(r, Mul(d, s)), 0.52f * w));
    }
  }
}

void DeriveParentRelative() {
  for (CreatureBone& b : bones) {
    if (b.parent < 0) continue;
    const CreatureBone& p = bones[b.parent];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) b.parentRelFrame[i * 3 + j] = Dot(Row(b.restFrame, i), Row(p.restFrame, j));
    const Vec3 rel = Sub(b.restHead, p.restHead);
    b.parentRelHead = {Dot(Row(p.restFrame, 0), rel), Dot(Row(p.restFrame, 1), rel),
                       Dot(Row(p.restFrame, 2), rel)};
  }
}

}  // namespace

bool LoadCreatureSkinFromBytes(const uint8_t* data, size_t size) {
  ++skinGeneration;
  if (const char* why = ParseSkin(data, size)) {
    DiscardCreatureSkin();
    LogLinef("tall_man.skn refused: %s", why);
    return false;
  }
  ScaleModel();
  for (const CreatureBone& b : bones) {
    if (!(b.length >= cMinBoneLength)) {
      LogLinef("tall_man.skn refused: bone \"%s\" has no length", b.name.c_str());
      DiscardCreatureSkin();
      return false;
    }
  }
  tubePartIndex = -1;
  DropBackLimbParts();
  SetUpEyeParts();
  ThinArms();
  CreatureMeshPart tube = BuildTubePart();
  if (!tube.positions.empty()) {
    tubePartIndex = static_cast<int32_t>(meshParts.size());
    meshParts.push_back(std::move(tube));
  }
  DeriveParentRelative();
  return true;
}

bool LoadCreatureSkin(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(f);
  return LoadCreatureSkinFromBytes(bytes.data(), bytes.size());
}

const std::vector<CreatureMeshPart>& GetCreatureMeshParts() { return meshParts; }

void DiscardCreatureSkin() {
  ++skinGeneration;
  bones.clear();
  meshParts.clear();
  tubePartIndex = -1;
}
