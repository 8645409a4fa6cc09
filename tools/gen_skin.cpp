// gen_skin OUTFILE: writes the visitor's skin, assets/tall_man.skn, byte for byte the same on
// every run.
//
// The figure is a tall, gaunt man about 3.2 m high standing along +y and facing +z (his left is
// +x), with long arms hanging to his knees and two pairs of jointed limbs folded against his back.
// Bones are listed parents first; each rest frame is orthonormal with row 1 from head to tail and,
// on the lids and the jaw, row 0 along +x, so a positive turn about row 0 closes a lid or opens
// the jaw. Every child of a limb starts at its parent's tail, which keeps the IK's knee where the
// mesh bends. Parts are swept tubes and ellipsoids, each with its own small mottled texture and
// weights blended across the joints; the back limbs' own part is only a stand-in (the game
// replaces it with its generated tubes). The eye parts sit where the game's planar eye mapping
// falls across the pupil's edge onto the iris.
//
// File layout (little-endian, packed): "SKN1", u32 bone count, 96-byte bones (name[32], i32
// parent, head xyz, tail xyz, 3x3 frame row by row), u32 part count, parts (u16 width, u16 height,
// RGBA texels, u32 vertex count, 52-byte vertices: position, normal, u, v, u8 joints[4], weights[4];
// u32 index count, u32 indices). Triangles wind counter-clockwise seen from outside.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr float cPi = 3.14159265358979f;

struct Vec {
  float x = 0, y = 0, z = 0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(Vec a, float s) { return {a.x * s, a.y * s, a.z * s}; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Unit(Vec a) {
  const float l = std::sqrt(Dot(a, a));
  return l > 1e-9f ? a * (1.0f / l) : Vec{0, 1, 0};
}

struct Bone {
  std::string name;
  int32_t parent;
  Vec head, tail;
  float frame[9];
};

struct Vertex {
  Vec p, n;
  float u, v;
  uint8_t joints[4];
  float weights[4];
};

struct Part {
  uint16_t w = 0, h = 0;
  std::vector<uint8_t> texels;
  std::vector<Vertex> verts;
  std::vector<uint32_t> idx;
};

// ---------------------------------------------------------------------------------------------
// Skeleton
// ---------------------------------------------------------------------------------------------

std::vector<Bone> gBones;

int32_t BoneIndex(const std::string& name) {
  for (size_t i = 0; i < gBones.size(); ++i)
    if (gBones[i].name == name) return static_cast<int32_t>(i);
  std::fprintf(stderr, "gen_skin: no bone %s\n", name.c_str());
  std::exit(1);
}

// Row 1 along the bone; row 0 the given hint made perpendicular; row 2 completes a right-handed set.
void AddBone(const std::string& name, const char* parent, Vec head, Vec tail, Vec side = {1, 0, 0}) {
  Bone b;
  b.name = name;
  b.parent = parent ? BoneIndex(parent) : -1;
  b.head = head;
  b.tail = tail;
  const Vec y = Unit(tail - head);
  Vec hint = side;
  if (std::fabs(Dot(hint, y)) > 0.95f) hint = {0, 0, 1};
  const Vec x = Unit(hint - y * Dot(hint, y));
  const Vec z = Cross(x, y);
  const Vec rows[3] = {x, y, z};
  for (int i = 0; i < 3; ++i) {
    b.frame[i * 3] = rows[i].x;
    b.frame[i * 3 + 1] = rows[i].y;
    b.frame[i * 3 + 2] = rows[i].z;
  }
  gBones.push_back(b);
}

const Bone& B(const std::string& name) { return gBones[BoneIndex(name)]; }

void BuildSkeleton() {
  AddBone("pelvis", nullptr, {0, 1.55f, 0}, {0, 1.78f, -0.01f});
  AddBone("spine", "pelvis", {0, 1.78f, -0.01f}, {0, 2.08f, -0.03f});
  AddBone("chest", "spine", {0, 2.08f, -0.03f}, {0, 2.46f, -0.02f});
  AddBone("neck", "chest", {0, 2.46f, -0.02f}, {0, 2.72f, 0.02f});
  AddBone("head", "neck", {0, 2.72f, 0.02f}, {0, 3.2f, 0.0f});
  // The jaw hangs forward from under the ears: row 0 is +x, so a positive turn drops its tip.
  AddBone("jaw", "head", {0, 2.80f, 0.03f}, {0, 2.74f, 0.13f});
  // Eyes look along +z; their heads are the eyeball centres.
  AddBone("eye.L", "head", {0.055f, 2.885f, 0.095f}, {0.055f, 2.885f, 0.125f});
  AddBone("eye.R", "head", {-0.055f, 2.885f, 0.095f}, {-0.055f, 2.885f, 0.125f});
  // Lids turn about the eyeball centre; their tips lean up and forward.
  AddBone("lid.L", "head", {0.055f, 2.885f, 0.095f}, {0.055f, 2.90f, 0.121f});
  AddBone("lid.R", "head", {-0.055f, 2.885f, 0.095f}, {-0.055f, 2.90f, 0.121f});
  // Lank hair down the back of the skull.
  const float hairX[4] = {-0.06f, -0.02f, 0.02f, 0.06f};
  for (int i = 0; i < 4; ++i) {
    const Vec h{hairX[i], 3.1f, -0.07f};
    AddBone("hair" + std::to_string(i + 1), "head", h, h + Vec{hairX[i] * 0.8f, -0.32f, -0.06f});
  }
  for (int s = 0; s < 2; ++s) {
    const float x = s == 0 ? 1.0f : -1.0f;
    const std::string sfx = s == 0 ? ".L" : ".R";
    // Arms hang to the knees.
    const Vec shoulder{0.25f * x, 2.40f, -0.02f}, elbow{0.31f * x, 1.60f, -0.06f}, wrist{0.34f * x, 0.84f, 0.0f};
    AddBone("upperarm" + sfx, "chest", shoulder, elbow);
    AddBone("forearm" + sfx, ("upperarm" + sfx).c_str(), elbow, wrist);
    AddBone("hand" + sfx, ("forearm" + sfx).c_str(), wrist, wrist + Vec{0.01f * x, -0.30f, 0.03f});
    const Vec hip{0.12f * x, 1.55f, 0.0f}, knee{0.14f * x, 0.80f, 0.05f}, ankle{0.14f * x, 0.08f, 0.0f};
    AddBone("thigh" + sfx, "pelvis", hip, knee);
    AddBone("shin" + sfx, ("thigh" + sfx).c_str(), knee, ankle);
    AddBone("foot" + sfx, ("shin" + sfx).c_str(), ankle, ankle + Vec{0.01f * x, -0.06f, 0.24f});
    // Two pairs of long jointed limbs folded up against the back: backA from the shoulder
    // blades, backB from the small of the back.
    const Vec a0{0.10f * x, 2.32f, -0.12f}, a1{0.52f * x, 2.62f, -0.55f}, a2{0.98f * x, 2.30f, -1.02f},
        a3{1.14f * x, 1.78f, -1.18f};
    AddBone("backA1" + sfx, "chest", a0, a1);
    AddBone("backA2" + sfx, ("backA1" + sfx).c_str(), a1, a2);
    AddBone("backA3" + sfx, ("backA2" + sfx).c_str(), a2, a3);
    const Vec b0{0.09f * x, 1.84f, -0.11f}, b1{0.55f * x, 1.98f, -0.58f}, b2{1.02f * x, 1.55f, -0.98f},
        b3{1.12f * x, 1.02f, -1.10f};
    AddBone("backB1" + sfx, "spine", b0, b1);
    AddBone("backB2" + sfx, ("backB1" + sfx).c_str(), b1, b2);
    AddBone("backB3" + sfx, ("backB2" + sfx).c_str(), b2, b3);
  }
}

// ---------------------------------------------------------------------------------------------
// Textures: small mottled images, one per part, from a fixed-seed generator.
// ---------------------------------------------------------------------------------------------

uint32_t gSeed = 12345u;
float Noise() {
  gSeed = gSeed * 1664525u + 1013904223u;
  return static_cast<float>(gSeed >> 8) * (1.0f / 16777216.0f);
}

uint8_t Byte(float v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// A pale, bloodless skin with darker veins running along v (the length of a limb).
void SkinTexture(Part& p, int side, float r, float g, float b) {
  p.w = p.h = static_cast<uint16_t>(side);
  p.texels.resize(size_t(side) * side * 4);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const float fx = 2 * cPi * x / side, fy = 2 * cPi * y / side;
      const float vein = std::exp(-30 * std::pow(std::sin(3 * fx + 0.8f * std::sin(2 * fy)), 2.0f));
      const float mottle = 0.85f + 0.15f * std::sin(fx * 2 + fy) * std::cos(fy * 3 - fx) + 0.12f * (Noise() - 0.5f);
      uint8_t* t = &p.texels[(size_t(y) * side + x) * 4];
      t[0] = Byte(r * mottle - 28 * vein);
      t[1] = Byte(g * mottle - 30 * vein);
      t[2] = Byte(b * mottle - 14 * vein);
      t[3] = 255;
    }
}

// ---------------------------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------------------------

struct Weights {
  uint8_t j[4] = {0, 0, 0, 0};
  float w[4] = {1, 0, 0, 0};
};

Weights One(const std::string& bone) {
  Weights w;
  w.j[0] = static_cast<uint8_t>(BoneIndex(bone));
  return w;
}

// The first bone keeps the vertex (it names the part's bone); the second takes share s.
Weights Blend(const std::string& first, const std::string& second, float s) {
  Weights w = One(first);
  w.j[1] = static_cast<uint8_t>(BoneIndex(second));
  w.w[0] = 1 - s;
  w.w[1] = s;
  return w;
}

float Smoothstep(float a, float b, float t) {
  float x = (t - a) / (b - a);
  x = x < 0 ? 0 : (x > 1 ? 1 : x);
  return x * x * (3 - 2 * x);
}

void Grid(Part& p, uint32_t first, int rings, int segs) {
  const uint32_t row = static_cast<uint32_t>(segs + 1);
  for (int i = 0; i + 1 < rings; ++i)
    for (int j = 0; j < segs; ++j) {
      const uint32_t a = first + i * row + j, b = a + 1, c = a + row, d = c + 1;
      // Along the ring (u) then along the axis (v): counter-clockwise from outside.
      p.idx.insert(p.idx.end(), {a, b, d, a, d, c});
    }
}

// A tube from a to b: radius rx along `side` and rz across it, shaped by profile(t); the ends
// close to a point. weights(t) binds each ring.
template <class Profile, class Bind>
void Tube(Part& p, Vec a, Vec b, Vec sideHint, int rings, int segs, Profile profile, Bind bind) {
  const Vec d = Unit(b - a);
  const Vec x = Unit(sideHint - d * Dot(sideHint, d));
  const Vec z = Cross(d, x);
  const float len = std::sqrt(Dot(b - a, b - a));
  const uint32_t first = static_cast<uint32_t>(p.verts.size());
  for (int i = 0; i < rings; ++i) {
    const float t = static_cast<float>(i) / (rings - 1);
    float rx, rz;
    profile(t, rx, rz);
    // Rounded ends: the last eighth at each end closes to a point.
    const float e = std::min(1.0f, 8 * std::min(t, 1 - t));
    const float close = std::sqrt(std::sin(e * cPi / 2));
    const Weights w = bind(t);
    for (int j = 0; j <= segs; ++j) {
      const float phi = 2 * cPi * j / segs;
      const float c = std::cos(phi), s = std::sin(phi);
      Vertex v;
      v.p = a + d * (t * len) + x * (rx * close * c) + z * (rz * close * s);
      v.n = Unit(x * (c / std::max(rx, 1e-4f)) + z * (s / std::max(rz, 1e-4f)));
      v.u = static_cast<float>(j) / segs;
      v.v = t;
      std::memcpy(v.joints, w.j, 4);
      std::memcpy(v.weights, w.w, sizeof v.weights);
      p.verts.push_back(v);
    }
  }
  Grid(p, first, rings, segs);
}

// An ellipsoid around c (radii r along x, y, z), its polar angle from `from` to `to` (0 top,
// pi bottom); `tilt` turns it about +x.
void Ellipsoid(Part& p, Vec c, Vec r, int rings, int segs, float from, float to, float tilt, const Weights& w) {
  const uint32_t first = static_cast<uint32_t>(p.verts.size());
  const float ct = std::cos(tilt), st = std::sin(tilt);
  for (int i = 0; i < rings; ++i) {
    const float th = from + (to - from) * i / (rings - 1);
    for (int j = 0; j <= segs; ++j) {
      // Longitude runs from +z round through -x so the rings wind outward.
      const float phi = 2 * cPi * j / segs;
      const Vec unit{-std::sin(th) * std::sin(phi), std::cos(th), std::sin(th) * std::cos(phi)};
      Vec q{unit.x * r.x, unit.y * r.y, unit.z * r.z};
      Vec n{unit.x / r.x, unit.y / r.y, unit.z / r.z};
      q = {q.x, q.y * ct - q.z * st, q.y * st + q.z * ct};
      n = {n.x, n.y * ct - n.z * st, n.y * st + n.z * ct};
      Vertex v;
      v.p = c + q;
      v.n = Unit(n);
      v.u = static_cast<float>(j) / segs;
      v.v = static_cast<float>(i) / (rings - 1);
      std::memcpy(v.joints, w.j, 4);
      std::memcpy(v.weights, w.w, sizeof v.weights);
      p.verts.push_back(v);
    }
  }
  Grid(p, first, rings, segs);
}

// A limb segment of the named bone, blended with its parent at the top and its child at the
// bottom.
Part LimbPart(const std::string& bone, const char* parent, const char* child, float r0, float r1,
              float tone) {
  Part p;
  SkinTexture(p, 32, 196 * tone, 182 * tone, 170 * tone);
  const Bone& b = B(bone);
  Tube(p, b.head, b.tail, {1, 0, 0}, 14, 10,
       [&](float t, float& rx, float& rz) {
         const float knob = 0.25f * std::exp(-60 * t * t) + 0.2f * std::exp(-60 * (1 - t) * (1 - t));
         rx = (r0 + (r1 - r0) * t) * (1 + knob);
         rz = rx * 0.85f;
       },
       [&](float t) {
         if (parent && t < 0.15f) return Blend(bone, parent, 0.5f * (1 - Smoothstep(0, 0.15f, t)));
         if (child && t > 0.85f) return Blend(bone, child, 0.5f * Smoothstep(0.85f, 1, t));
         return One(bone);
       });
  return p;
}

std::vector<Part> BuildParts() {
  std::vector<Part> parts;
  // Torso: a narrow, rib-pinched trunk from the hips to the shoulders.
  {
    Part p;
    SkinTexture(p, 64, 188, 176, 164);
    Tube(p, {0, 1.42f, 0}, {0, 2.50f, -0.02f}, {1, 0, 0}, 20, 14,
         [](float t, float& rx, float& rz) {
           const float ribs = 0.012f * std::sin(40 * t) * Smoothstep(0.45f, 0.7f, t);
           rx = 0.15f + 0.05f * Smoothstep(0.5f, 0.95f, t) - 0.04f * std::exp(-40 * (t - 0.38f) * (t - 0.38f)) + ribs;
           rz = 0.10f + 0.015f * Smoothstep(0.5f, 0.9f, t) + ribs;
         },
         [](float t) {
           const float y = 1.42f + 1.08f * t;
           if (y < 1.78f) return Blend("pelvis", "spine", 0.5f * Smoothstep(1.66f, 1.78f, y));
           if (y < 2.08f) {
             if (y < 1.9f) return Blend("spine", "pelvis", 0.5f * (1 - Smoothstep(1.78f, 1.9f, y)));
             return Blend("spine", "chest", 0.5f * Smoothstep(1.96f, 2.08f, y));
           }
           return Blend("chest", "spine", 0.5f * (1 - Smoothstep(2.08f, 2.2f, y)));
         });
    parts.push_back(std::move(p));
  }
  // Neck: long and thin.
  {
    Part p;
    SkinTexture(p, 32, 184, 170, 160);
    Tube(p, B("neck").head - Vec{0, 0.04f, 0}, B("neck").tail + Vec{0, 0.04f, 0}, {1, 0, 0}, 10, 10,
         [](float, float& rx, float& rz) { rx = rz = 0.048f; },
         [](float t) {
           if (t < 0.3f) return Blend("neck", "chest", 0.5f * (1 - Smoothstep(0, 0.3f, t)));
           if (t > 0.7f) return Blend("neck", "head", 0.5f * Smoothstep(0.7f, 1, t));
           return One("neck");
         });
    parts.push_back(std::move(p));
  }
  // Skull: long and narrow, the face a little forward.
  {
    Part p;
    SkinTexture(p, 64, 200, 186, 174);
    Ellipsoid(p, {0, 2.94f, 0.0f}, {0.092f, 0.19f, 0.11f}, 14, 16, 0, cPi, 0.1f, One("head"));
    parts.push_back(std::move(p));
  }
  // Jaw: a narrow chin under the face.
  {
    Part p;
    SkinTexture(p, 32, 176, 160, 150);
    Ellipsoid(p, {0, 2.77f, 0.07f}, {0.06f, 0.035f, 0.065f}, 8, 12, 0, cPi, 0, One("jaw"));
    parts.push_back(std::move(p));
  }
  // Eyeballs (the game paints them), then the lids: upper caps over each eyeball.
  for (const char* eye : {"eye.L", "eye.R"}) {
    Part p;
    SkinTexture(p, 4, 200, 200, 200);
    Ellipsoid(p, B(eye).head, {0.026f, 0.026f, 0.026f}, 8, 12, 0, cPi, 0, One(eye));
    parts.push_back(std::move(p));
  }
  for (const char* lid : {"lid.L", "lid.R"}) {
    Part p;
    SkinTexture(p, 16, 170, 150, 142);
    Ellipsoid(p, B(lid).head, {0.029f, 0.029f, 0.029f}, 6, 12, 0, 0.45f * cPi, -0.5f, One(lid));
    parts.push_back(std::move(p));
  }
  // Hair: four thin hanks.
  {
    Part p;
    SkinTexture(p, 16, 40, 36, 34);
    for (int i = 1; i <= 4; ++i) {
      const std::string name = "hair" + std::to_string(i);
      Tube(p, B(name).head, B(name).tail, {1, 0, 0}, 6, 6,
           [](float t, float& rx, float& rz) { rx = 0.016f * (1 - 0.6f * t); rz = 0.006f; },
           [&](float t) { return t < 0.2f ? Blend(name, "head", 0.5f * (1 - t / 0.2f)) : One(name); });
    }
    parts.push_back(std::move(p));
  }
  for (const char* sfx : {".L", ".R"}) {
    const std::string s = sfx;
    parts.push_back(LimbPart("upperarm" + s, "chest", ("forearm" + s).c_str(), 0.055f, 0.042f, 1.0f));
    parts.push_back(LimbPart("forearm" + s, ("upperarm" + s).c_str(), ("hand" + s).c_str(), 0.042f, 0.03f, 1.0f));
    parts.push_back(LimbPart("hand" + s, ("forearm" + s).c_str(), nullptr, 0.034f, 0.012f, 0.94f));
    parts.push_back(LimbPart("thigh" + s, "pelvis", ("shin" + s).c_str(), 0.07f, 0.05f, 0.98f));
    parts.push_back(LimbPart("shin" + s, ("thigh" + s).c_str(), ("foot" + s).c_str(), 0.05f, 0.035f, 0.98f));
    parts.push_back(LimbPart("foot" + s, ("shin" + s).c_str(), nullptr, 0.04f, 0.02f, 0.92f));
  }
  // The back limbs' stand-in: the game drops it and sweeps its own tubes along these bones.
  {
    Part p;
    SkinTexture(p, 16, 120, 70, 60);
    for (const char* sfx : {".L", ".R"})
      for (const char* limb : {"backA", "backB"})
        for (int k = 1; k <= 3; ++k) {
          const std::string name = std::string(limb) + std::to_string(k) + sfx;
          Tube(p, B(name).head, B(name).tail, {1, 0, 0}, 4, 6,
               [](float, float& rx, float& rz) { rx = rz = 0.05f; }, [&](float) { return One(name); });
        }
    parts.push_back(std::move(p));
  }
  return parts;
}

// ---------------------------------------------------------------------------------------------
// Writer
// ---------------------------------------------------------------------------------------------

struct Out {
  std::vector<uint8_t> bytes;
  void U8(uint8_t v) { bytes.push_back(v); }
  void U16(uint16_t v) { U8(v & 0xFF); U8(v >> 8); }
  void U32(uint32_t v) { for (int i = 0; i < 4; ++i) U8((v >> (8 * i)) & 0xFF); }
  void F32(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    U32(u);
  }
  void V(Vec v) { F32(v.x); F32(v.y); F32(v.z); }
};

std::vector<uint8_t> Encode(const std::vector<Part>& parts) {
  Out o;
  for (char c : std::string("SKN1")) o.U8(static_cast<uint8_t>(c));
  o.U32(static_cast<uint32_t>(gBones.size()));
  for (const Bone& b : gBones) {
    char name[32] = {};
    std::strncpy(name, b.name.c_str(), 31);
    for (char c : name) o.U8(static_cast<uint8_t>(c));
    o.U32(static_cast<uint32_t>(b.parent));
    o.V(b.head);
    o.V(b.tail);
    for (float f : b.frame) o.F32(f);
  }
  o.U32(static_cast<uint32_t>(parts.size()));
  for (const Part& p : parts) {
    o.U16(p.w);
    o.U16(p.h);
    o.bytes.insert(o.bytes.end(), p.texels.begin(), p.texels.end());
    o.U32(static_cast<uint32_t>(p.verts.size()));
    for (const Vertex& v : p.verts) {
      o.V(v.p);
      o.V(v.n);
      o.F32(v.u);
      o.F32(v.v);
      for (uint8_t j : v.joints) o.U8(j);
      for (float w : v.weights) o.F32(w);
    }
    o.U32(static_cast<uint32_t>(p.idx.size()));
    for (uint32_t i : p.idx) o.U32(i);
  }
  return o.bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gen_skin OUTFILE\n");
    return 2;
  }
  BuildSkeleton();
  const std::vector<uint8_t> bytes = Encode(BuildParts());
  // Written beside the target and renamed, so a failed run never leaves half a file.
  const std::string tmp = std::string(argv[1]) + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "gen_skin: cannot write %s\n", tmp.c_str());
    return 1;
  }
  if (std::rename(tmp.c_str(), argv[1]) != 0) {
    std::fprintf(stderr, "gen_skin: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
