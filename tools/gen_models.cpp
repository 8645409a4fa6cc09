// gen_models OUTDIR: writes every .mdl model the house loads into OUTDIR, then OUTDIR/models.stamp.
//
// The models are low-poly shapes built from boxes, cylinders and quads with small procedural
// textures. They are authored in the game's model space (y up, a piece's back at +z, its front
// facing -z, furniture standing on y = 0 and centred on x and z) and written in the file's space,
// whose z runs the other way: the loader negates z again. Triangles face outward in the game's
// winding, where cross(b - a, c - a) points away from the face normal.
//
// File layout (little-endian, no header): u32 submesh count; per submesh u32 width, u32 height,
// RGBA texels (top row first), u32 vertex count, vertices of 8 floats (position, u, v in 0..1,
// normal), u32 index count, u32 indices.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "world/world.h"

namespace {

// Running the tool first checks that every mesh name the house asks for has an entry in the model
// table, then builds, encodes and writes the entries one after another and leaves the stamp for
// last. A builder starts an empty Mesh, adds a submesh for each texture, and fills it through
// Block, Box, Frustum and the quad helpers, which append vertices and indices and settle the
// winding from the normal. The texture makers share one noise state, and each one that draws noise
// seeds it first, so a texture depends on its own arguments and not on what was built before it.
// The order in which a builder adds submeshes is the order in the file, and some code picks
// submeshes by index.
constexpr float cPi = 3.14159265358979f;

struct Vec {
  float x, y, z;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(Vec a, float s) { return {a.x * s, a.y * s, a.z * s}; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A vector shorter than 1e-9 gives straight up instead of a division by almost zero, so the result
// has length 1 in every case.
Vec Unit(Vec a) {
  float l = std::sqrt(Dot(a, a));
  return l > 1e-9f ? a * (1.0f / l) : Vec{0, 1, 0};
}

// Channels are ints so that shading may run below 0 or above 255 in between; Put clamps them when
// the texel is stored.
struct Rgb {
  int r, g, b;
};

// Four bytes per texel in the order red, green, blue, alpha, rows from the top. `px` must hold
// exactly w * h * 4 bytes, because Encode writes no separate length for it.
struct Texture {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
};

struct Vertex {
  Vec p;
  float u, v;
  Vec n;
};

// One texture with the triangles that use it. The indices count from this submesh's own first
// vertex, not from the start of the mesh, and every three make a triangle.
struct Sub {
  Texture tex;
  std::vector<Vertex> verts;
  std::vector<uint32_t> idx;
};

struct Mesh {
  std::vector<Sub> subs;
  // Builders hold references to earlier submeshes while adding more: the storage must not move.
  Mesh() { subs.reserve(16); }
  // The seventeenth submesh ends the program. Letting the vector grow instead would move the
  // storage and leave the references that builders still hold pointing at freed memory. A builder
  // that needs more has to raise the reserve above.
  Sub& Add(Texture t) {
    if (subs.size() == subs.capacity()) std::abort();
    subs.push_back(Sub{});
    subs.back().tex = std::move(t);
    return subs.back();
  }
};

// ---------------------------------------------------------------------------------------------
// Textures: deterministic noise so every build writes the same bytes.
// ---------------------------------------------------------------------------------------------

uint32_t gNoise = 0x9E3779B9u;
// A 32-bit xorshift step. A state of zero would stay zero for good, so no seed may come out as
// zero.
uint32_t NextNoise() {
  gNoise ^= gNoise << 13;
  gNoise ^= gNoise >> 17;
  gNoise ^= gNoise << 5;
  return gNoise;
}
// Gives a value from -amount to amount, both included: for 6 the remainder modulo 13 is 0 to 12,
// which becomes -6 to 6. An amount of 0 returns at once and does not advance the noise.
int Jitter(int amount) { return amount ? static_cast<int>(NextNoise() % (2 * amount + 1)) - amount : 0; }
uint8_t Clamp8(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// All bytes start at 255, so a texel nobody writes is opaque white.
Texture MakeTex(int w, int h) {
  Texture t;
  t.w = w, t.h = h;
  t.px.assign(size_t(w) * h * 4, 255);
  return t;
}
// Row 0 is the top one. The position is not checked and must lie inside the texture; colour and
// alpha are clamped to 0..255.
void Put(Texture& t, int x, int y, Rgb c, int a = 255) {
  uint8_t* p = &t.px[(size_t(y) * t.w + x) * 4];
  p[0] = Clamp8(c.r), p[1] = Clamp8(c.g), p[2] = Clamp8(c.b), p[3] = Clamp8(a);
}
Rgb Shade(Rgb c, int d) { return {c.r + d, c.g + d, c.b + d}; }

// Flat colour with a little grain, the base of most surfaces.
Texture Plain(Rgb c, int grain = 6, int size = 16) {
  // The seed comes from the arguments, so the same colour and grain give the same texels wherever
  // the model stands in the table, and adding a model leaves the others' bytes alone. It also
  // makes the evaluation order irrelevant when one call takes two textures as arguments, as with
  // SmallBox.
  gNoise = 0x1234567u ^ uint32_t(c.r * 65536 + c.g * 256 + c.b) ^ uint32_t(grain << 24);
  Texture t = MakeTex(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) Put(t, x, y, Shade(c, Jitter(grain)));
  return t;
}
// Wood: bands of grain across v with darker seams.
Texture Wood(Rgb c, int planks = 4) {
  gNoise = 0xBADA55u ^ uint32_t(c.r * 65536 + c.g * 256 + c.b) ^ uint32_t(planks);
  Texture t = MakeTex(32, 32);
  for (int y = 0; y < 32; ++y) {
    // y / 8 is an integer division, so the wave jumps in phase every eight rows and the bands do
    // not look evenly spaced. The shade stays within 6 either way.
    int band = static_cast<int>(6 * std::sin(y * 0.9f + 0.3f * (y / 8)));
    for (int x = 0; x < 32; ++x) {
      // With 4 planks every eighth row is a seam (0, 8, 16, 24), with 2 planks rows 0 and 16, with
      // 1 only row 0. `planks` must lie in 1..32: a larger value makes 32 / planks zero and the
      // remainder undefined.
      bool seam = (y % (32 / planks)) == 0;
      Put(t, x, y, Shade(c, seam ? -40 : band + Jitter(5) + static_cast<int>(4 * std::sin(x * 0.4f + y))));
    }
  }
  return t;
}
// Fabric: a woven check.
Texture Fabric(Rgb a, Rgb b) {
  gNoise = 0xFAB01Cu ^ uint32_t(a.r + b.g * 7);
  // The checks are 4 texels wide, so the 16-texel tile holds four of them each way and repeats
  // without a break; the top left one has colour b. Every second texel is 4 lighter, which gives
  // the weave.
  Texture t = MakeTex(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) Put(t, x, y, Shade(((x / 4 + y / 4) & 1) ? a : b, Jitter(8) + ((x + y) & 1) * 4));
  return t;
}
// Stripes along u, for labels, spines and wallpaper.
Texture Stripes(Rgb a, Rgb b, int period) {
  gNoise = 0x57121Eu ^ uint32_t(a.r * 3 + b.b * 11 + period);
  // Colour b comes first. A period of 8 makes the left half b and the right half a; a period of 5
  // gives b, a, b and one last column of a, so that pattern does not repeat evenly.
  Texture t = MakeTex(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) Put(t, x, y, Shade((x / period) & 1 ? a : b, Jitter(4)));
  return t;
}
// Paper with ruled lines (notebooks, the calendar, books' pages).
Texture Paper(Rgb ink) {
  Texture t = MakeTex(32, 32);
  gNoise = 0x9A9E1u ^ uint32_t(ink.r);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Lines fall on rows 8, 12, 16, 20, 24 and 28 and on columns 3 to 28, which leaves a margin
      // all round. Ink texels take no noise, so the lines stay sharp.
      bool line = y > 4 && (y % 4) == 0 && x > 2 && x < 29;
      Put(t, x, y, line ? ink : Shade(Rgb{232, 226, 208}, Jitter(4)));
    }
  return t;
}
// A picture: a soft landscape of sky, hills and a darker foreground, varied by seed.
Texture Picture(uint32_t seed) {
  // The product wraps at 32 bits, and the added 1 keeps a seed of 0 from giving the zero state the
  // noise could not leave.
  gNoise = seed * 2654435761u + 1;
  Texture t = MakeTex(32, 32);
  // Inside braces the values are evaluated from left to right, so the three noise draws have a
  // fixed order. Written as arguments of a function call, their order would be up to the compiler
  // and so would the colours.
  Rgb sky{100 + Jitter(40), 120 + Jitter(30), 150 + Jitter(40)};
  Rgb hill{70 + Jitter(30), 90 + Jitter(30), 60 + Jitter(20)};
  float phase = float(NextNoise() % 100) * 0.1f;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // The horizon waves between rows 12 and 20. Sky gets lighter towards the top and ground
      // darker towards the bottom: with the horizon at 16, row 0 is 32 lighter and row 31 is 30
      // darker, before the grain.
      float horizon = 16 + 4 * std::sin(x * 0.3f + phase);
      Rgb c = y < horizon ? Shade(sky, (int(horizon) - y) * 2) : Shade(hill, -(y - int(horizon)) * 2);
      Put(t, x, y, Shade(c, Jitter(6)));
    }
  return t;
}
// A screen that is off: near-black glass with a faint sheen.
Texture DarkScreen() {
  // No noise is used here. The colour rises by (x + y) / 3, from 12, 14, 18 in the top left corner
  // to 22, 24, 28 in the bottom right.
  Texture t = MakeTex(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) Put(t, x, y, Rgb{12 + (x + y) / 3, 14 + (x + y) / 3, 18 + (x + y) / 3});
  return t;
}
// Window glass: pale blue, mostly transparent.
Texture Glass() {
  // Alpha is 70 of 255, a little over a quarter opaque, with thin slanted streaks of 140 wherever
  // x + 2y is a multiple of 13.
  Texture t = MakeTex(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) Put(t, x, y, Rgb{170, 200, 215}, ((x + 2 * y) % 13) == 0 ? 140 : 70);
  return t;
}
// Floor boards: 64 texels cover 4 m of floor, so a board of 4 texels is 0.25 m wide; the butt
// joints of neighbouring boards are staggered.
Texture FloorPlanks() {
  gNoise = 0xF100Eu;
  Texture t = MakeTex(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // The texture holds 16 boards. Joints come every 32 rows, which is 2 m, shifted by board:
      // board 0 has them on rows 0 and 32, board 1 with its offset of 37 on rows 27 and 59.
      int board = x / 4, offset = (board * 37) % 64;
      bool seam = (x % 4) == 0 || ((y + offset) % 32) == 0;
      // The colour depends on the board number alone, so a board keeps one tone along its length
      // while neighbours differ. The first of its four columns is darkened as the gap.
      Rgb c{112 + (board * 7) % 20, 78 + (board * 5) % 12, 48};
      Put(t, x, y, Shade(c, seam ? -38 : Jitter(5) + int(4 * std::sin((y + offset) * 0.45f))));
    }
  return t;
}
// Grout takes the first row and column of each cell. `cell` should divide 32, otherwise the last
// tile is cut where the texture repeats; 8 gives four tiles each way.
Texture Tiles(Rgb c, Rgb grout, int cell) {
  gNoise = 0x711E5u ^ uint32_t(cell);
  Texture t = MakeTex(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) Put(t, x, y, (x % cell == 0 || y % cell == 0) ? grout : Shade(c, Jitter(5)));
  return t;
}
// Plaster with faint vertical wallpaper lines.
Texture Wallpaper() {
  gNoise = 0x3A11u;
  Texture t = MakeTex(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      bool line = (x % 8) == 0;
      Put(t, x, y, Shade(Rgb{188, 176, 150}, (line ? -10 : 0) + Jitter(5)));
    }
  return t;
}

// ---------------------------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------------------------

// One triangle facing along n in the game's winding.
void Tri(Sub& s, Vertex a, Vertex b, Vertex c) {
  // The first vertex's normal decides which way the triangle faces, so it must point out of the
  // surface. The three vertices are stored with their own normals and are not shared with other
  // triangles.
  Vec n = a.n;
  // Swapping two corners turns the winding round, so callers may list the corners in either
  // direction.
  if (Dot(Cross(b.p - a.p, c.p - a.p), n) > 0) std::swap(b, c);
  uint32_t k = static_cast<uint32_t>(s.verts.size());
  s.verts.push_back(a), s.verts.push_back(b), s.verts.push_back(c);
  s.idx.insert(s.idx.end(), {k, k + 1, k + 2});
}

// Quad p0 p1 p2 p3 (in order around it) with normal n; uv runs 0..1 from p0 to p2.
void Quad(Sub& s, Vec p0, Vec p1, Vec p2, Vec p3, Vec n, float us = 1, float vs = 1) {
  // The four vertices belong to this quad alone, so neighbouring faces keep their own flat normals
  // and hard edges. u grows from p0 to p1, while v is `vs` at p0 and p1 and 0 at p2 and p3,
  // because texel row 0 is the top: pass the lower edge first to get an upright picture.
  uint32_t k = static_cast<uint32_t>(s.verts.size());
  s.verts.push_back({p0, 0, vs, n});
  s.verts.push_back({p1, us, vs, n});
  s.verts.push_back({p2, us, 0, n});
  s.verts.push_back({p3, 0, 0, n});
  // For the corners (0,0), (1,0), (1,1) facing -z the cross product is (0, 0, 1), away from the
  // normal, so the order is kept. Only the first triangle is tested, so the four points must lie
  // in one plane and go round it in order.
  bool flip = Dot(Cross(p1 - p0, p2 - p0), n) > 0;
  if (flip)
    s.idx.insert(s.idx.end(), {k, k + 2, k + 1, k, k + 3, k + 2});
  else
    s.idx.insert(s.idx.end(), {k, k + 1, k + 2, k, k + 2, k + 3});
}

// Axis-aligned box; `faces` leaves out sides by bit (1 -x, 2 +x, 4 -y, 8 +y, 16 -z, 32 +z).
void Box(Sub& s, Vec lo, Vec hi, int skip = 0) {
  // A set bit drops that side, so 4 | 8 leaves just the four upright ones. `lo` must not exceed
  // `hi` on any axis: swapped ends would put a face on the opposite side with its normal pointing
  // inward. Each face shows the whole texture once, whatever its size.
  float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
  if (!(skip & 1)) Quad(s, {x0, y0, z1}, {x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {-1, 0, 0});
  if (!(skip & 2)) Quad(s, {x1, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x1, y1, z0}, {1, 0, 0});
  if (!(skip & 4)) Quad(s, {x0, y0, z1}, {x1, y0, z1}, {x1, y0, z0}, {x0, y0, z0}, {0, -1, 0});
  if (!(skip & 8)) Quad(s, {x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}, {0, 1, 0});
  if (!(skip & 16)) Quad(s, {x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}, {0, 0, -1});
  if (!(skip & 32)) Quad(s, {x1, y0, z1}, {x0, y0, z1}, {x0, y1, z1}, {x1, y1, z1}, {0, 0, 1});
}
// Box by centre-bottom and size.
void Block(Sub& s, float cx, float y0, float cz, float w, float h, float d, int skip = 0) {
  // cx and cz are the middle but y0 is the underside, so stacked parts follow from adding heights.
  Box(s, {cx - w / 2, y0, cz - d / 2}, {cx + w / 2, y0 + h, cz + d / 2}, skip);
}

// Upright frustum (cylinder when r0 == r1) from y0 to y0 + h around (cx, cz), with caps.
void Frustum(Sub& s, float cx, float y0, float cz, float r0, float r1, float h, int seg = 10,
             bool bottom = true, bool top = true) {
  // The upward part of the side's normal before scaling: 0 for a cylinder, positive when the shape
  // narrows upward, negative when it widens. A plate with radii 0.072 and 0.12 over a height of
  // 0.02 gets -2.4, so its rim faces mostly down. `h` must not be zero.
  float slope = (r0 - r1) / h;
  for (int i = 0; i < seg; ++i) {
    // The last segment ends at a full turn with u = 1 and does not reuse the vertices of angle 0,
    // where u is 0. Sharing them would squeeze the whole texture backwards into that one segment.
    float a0 = 2 * cPi * i / seg, a1 = 2 * cPi * (i + 1) / seg;
    Vec d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
    Vec b0{cx + d0.x * r0, y0, cz + d0.z * r0}, b1{cx + d1.x * r0, y0, cz + d1.z * r0};
    Vec t0{cx + d0.x * r1, y0 + h, cz + d0.z * r1}, t1{cx + d1.x * r1, y0 + h, cz + d1.z * r1};
    // Normals belong to the angle and not to the flat segment. Neighbouring segments therefore
    // have equal normals along their common edge, and the side shades as round although it has few
    // corners.
    Vec n0 = Unit({d0.x, slope, d0.z}), n1 = Unit({d1.x, slope, d1.z});
    float u0 = float(i) / seg, u1 = float(i + 1) / seg;
    uint32_t k = static_cast<uint32_t>(s.verts.size());
    s.verts.push_back({b0, u0, 1, n0});
    s.verts.push_back({b1, u1, 1, n1});
    s.verts.push_back({t1, u1, 0, n1});
    s.verts.push_back({t0, u0, 0, n0});
    // The two edges have different normals, so their average stands for the segment in the winding
    // test.
    Vec mid = Unit(n0 + n1);
    if (Dot(Cross(b1 - b0, t1 - b0), mid) > 0)
      s.idx.insert(s.idx.end(), {k, k + 2, k + 1, k, k + 3, k + 2});
    else
      s.idx.insert(s.idx.end(), {k, k + 1, k + 2, k, k + 2, k + 3});
    // Each segment adds one wedge of the cap, from the centre outward, and Tri settles its
    // winding. The cap shows the largest circle that fits in the texture. A radius of zero has no
    // cap, which avoids wedges without area.
    if (bottom && r0 > 0)
      Tri(s, {{cx, y0, cz}, 0.5f, 0.5f, {0, -1, 0}}, {b0, 0.5f + d0.x / 2, 0.5f + d0.z / 2, {0, -1, 0}},
          {b1, 0.5f + d1.x / 2, 0.5f + d1.z / 2, {0, -1, 0}});
    if (top && r1 > 0)
      Tri(s, {{cx, y0 + h, cz}, 0.5f, 0.5f, {0, 1, 0}}, {t0, 0.5f + d0.x / 2, 0.5f + d0.z / 2, {0, 1, 0}},
          {t1, 0.5f + d1.x / 2, 0.5f + d1.z / 2, {0, 1, 0}});
  }
}
// Vertical quad facing -z at depth z (pictures, screens).
void FrontQuad(Sub& s, float x0, float x1, float y0, float y1, float z) {
  // x0 < x1 and y0 < y1 are expected; u then runs from x0 to x1 and the top texel row lies at y1.
  Quad(s, {x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, {0, 0, -1});
}

// ---------------------------------------------------------------------------------------------
// Furniture and props
// ---------------------------------------------------------------------------------------------

const Rgb cOak{140, 98, 60}, cDarkWood{84, 56, 36}, cPine{176, 140, 92}, cWhitePaint{218, 214, 204};
const Rgb cMetal{150, 152, 156}, cBlack{30, 30, 32}, cCardboard{170, 130, 84}, cCream{226, 216, 190};

// Four legs and a top: desks, tables, the bedside tables. Top surface at exactly `h`.
Mesh Table(float w, float h, float d, Rgb wood, float top = 0.04f, bool drawer = false) {
  Mesh m;
  Sub& s = m.Add(Wood(wood));
  // The slab reaches down from h, so a prop placed at h rests on it whatever the thickness, and
  // the legs end at h - top.
  Block(s, 0, h - top, 0, w, top, d);
  float lx = w / 2 - 0.05f, lz = d / 2 - 0.05f;
  // Bit 0 of i picks the side in x and bit 1 the side in z, which covers the four corners. The
  // other pieces with four legs do the same. The outer leg faces lie 0.025 inside the table's
  // edge.
  for (int i = 0; i < 4; ++i) Block(s, (i & 1) ? lx : -lx, 0, (i & 2) ? lz : -lz, 0.05f, h - top, 0.05f);
  if (drawer) {
    Sub& f = m.Add(Plain(Shade(wood, -25)));
    // The drawer hangs 0.01 below the top. For h = 0.64 and a top of 0.04 it fills 0.44 to 0.59.
    // The handle touches the drawer's front and still stays 0.03 behind the table's front edge.
    Block(f, 0, h - top - 0.16f, 0, w - 0.12f, 0.15f, d - 0.1f);
    Sub& k = m.Add(Plain(cMetal));
    Block(k, 0, h - top - 0.1f, -d / 2 + 0.04f, 0.08f, 0.02f, 0.02f);
  }
  return m;
}

// A cabinet body with optional shelves showing at the front: shelves, TV tables, sideboards.
Mesh Cabinet(float w, float h, float d, Rgb wood, int shelves, bool glassFront = false) {
  Mesh m;
  Sub& s = m.Add(Wood(wood));
  const float t = 0.025f;
  Block(s, -w / 2 + t / 2, 0, 0, t, h, d);            // sides
  Block(s, w / 2 - t / 2, 0, 0, t, h, d);
  Block(s, 0, h - t, 0, w, t, d);                     // top, flush at h
  Block(s, 0, 0, 0, w - 2 * t, 0.06f, d);             // plinth
  Block(s, 0, 0.06f, d / 2 - t / 2, w - 2 * t, h - 0.06f - t, t);  // back
  // Shelves divide the height evenly above the plinth. With h = 1.8 and 4 shelves the step is
  // 0.34, which puts their undersides at 0.40, 0.74, 1.08 and 1.42.
  for (int i = 1; i <= shelves; ++i) Block(s, 0, 0.06f + (h - 0.1f) * i / (shelves + 1), 0, w - 2 * t, t, d - t);
  if (glassFront) {
    Sub& g = m.Add(Glass());
    // The pane lies 5 mm behind the front edges of the sides. A cabinet with glass gets no books,
    // so its second submesh is the glass and not the stripes.
    FrontQuad(g, -w / 2 + t, w / 2 - t, 0.06f, h - t, -d / 2 + 0.005f);
  } else if (shelves > 0) {
    // Books and boxes on the shelves, so the shelving reads as used.
    Sub& b = m.Add(Stripes(Rgb{120, 40, 36}, Rgb{40, 70, 110}, 2));
    for (int i = 0; i <= shelves; ++i) {
      float y = 0.06f + (h - 0.1f) * i / (shelves + 1) + t;
      // The room between two shelves less some air. With h = 1.8 and 4 shelves it is 0.28, and the
      // books are then held to 0.26.
      float span = (h - 0.1f) / (shelves + 1) - 0.06f;
      // A compartment lower than 0.12 stays empty, and so does one where the books would reach
      // into the top board.
      if (span < 0.12f || y + span > h - t) continue;
      // Books fill one half only: at a width of 1.0 they run from x -0.45 to -0.05.
      Block(b, -w / 4, y, 0.02f, w / 2 - 0.1f, std::min(span, 0.26f), d * 0.6f);
    }
  }
  return m;
}

// `top` is the sheet, `height` the headboard. A bed with collision is one static box of its
// whole bounds, so a prop laid on it rests at `height`: a bed that carries a prop in the layout
// keeps its headboard (and pillow) at the height the prop is placed at.
Mesh Bed(float w, float len, float top, float height, Rgb wood, Rgb sheet) {
  Mesh m;
  Sub& f = m.Add(Wood(wood));
  Block(f, 0, 0.08f, 0, w, 0.22f, len);                  // frame
  for (int i = 0; i < 4; ++i) Block(f, (i & 1) ? w / 2 - 0.04f : -w / 2 + 0.04f, 0, (i & 2) ? len / 2 - 0.04f : -len / 2 + 0.04f, 0.07f, 0.08f, 0.07f);
  Block(f, 0, 0, len / 2 - 0.03f, w, height, 0.06f);     // headboard at the back
  // The footboard is 0.5 high, or as high as the headboard where that is lower.
  Block(f, 0, 0, -len / 2 + 0.03f, w, std::min(0.5f, height), 0.06f);  // footboard
  Sub& mat = m.Add(Fabric(sheet, Shade(sheet, -20)));
  // The mattress stands on the frame, whose upper side is at 0.3, so `top` has to be greater than
  // that.
  Block(mat, 0, 0.3f, -0.02f, w - 0.08f, top - 0.3f, len - 0.12f);
  Sub& p = m.Add(Plain(Rgb{236, 234, 228}));
  // The pillow is 0.1 thick and must not rise above the headboard, or the bed's bounds would grow
  // past `height`. With top 0.55 and height 1.0 it lies on the mattress at 0.55; with 0.58 and 0.6
  // it starts at 0.5, sunk into the mattress, and ends exactly at 0.6.
  Block(p, 0, std::min(top, height - 0.1f), len / 2 - 0.3f, w * 0.7f, 0.1f, 0.35f);
  return m;
}

// `seat` is the underside of the seat board, so people and props meet a surface 0.04 higher, or
// 0.08 higher with the cushion: 0.46 gives 0.50 or 0.54.
Mesh Chair(float seat, float backH, Rgb wood, bool upholstered) {
  Mesh m;
  Sub& s = m.Add(Wood(wood));
  const float w = 0.44f, d = 0.44f;
  for (int i = 0; i < 4; ++i) Block(s, (i & 1) ? w / 2 - 0.03f : -w / 2 + 0.03f, 0, (i & 2) ? d / 2 - 0.03f : -d / 2 + 0.03f, 0.04f, seat, 0.04f);
  Block(s, 0, seat, 0, w, 0.04f, d);
  Block(s, -w / 2 + 0.03f, seat, d / 2 - 0.03f, 0.04f, backH, 0.04f);  // back posts
  Block(s, w / 2 - 0.03f, seat, d / 2 - 0.03f, 0.04f, backH, 0.04f);
  // Both choices are references, so `b` is either the new cloth submesh or the wood itself and
  // nothing is copied. `s` stays valid after Add because the mesh's storage does not move. A plain
  // chair thus has one submesh and an upholstered one two.
  Sub& b = upholstered ? m.Add(Fabric(Rgb{90, 40, 40}, Rgb{70, 30, 30})) : s;
  Block(b, 0, seat + backH * 0.45f, d / 2 - 0.03f, w - 0.04f, backH * 0.5f, 0.03f);
  if (upholstered) Block(b, 0, seat + 0.04f, 0, w - 0.04f, 0.04f, d - 0.04f);
  return m;
}

Mesh Sofa(float w, Rgb cloth, bool armchair) {
  Mesh m;
  const float d = 0.85f;
  Sub& c = m.Add(Fabric(cloth, Shade(cloth, -15)));
  Block(c, 0, 0.1f, 0, w, 0.32f, d);                         // base
  // The cushion runs 0.01 into each arm and some way into the back, so no gap shows between them.
  // Its upper side is at 0.54, the arms end at 0.64 and the back at 0.87.
  Block(c, 0, 0.42f, 0.05f, w - 0.3f, 0.12f, d - 0.2f);      // seat cushions
  Block(c, 0, 0.42f, d / 2 - 0.1f, w, 0.45f, 0.2f);          // back
  Block(c, -w / 2 + 0.08f, 0.42f, 0, 0.16f, 0.22f, d);       // arms
  Block(c, w / 2 - 0.08f, 0.42f, 0, 0.16f, 0.22f, d);
  Sub& f = m.Add(Wood(cDarkWood));
  for (int i = 0; i < 4; ++i) Block(f, (i & 1) ? w / 2 - 0.06f : -w / 2 + 0.06f, 0, (i & 2) ? d / 2 - 0.06f : -d / 2 + 0.06f, 0.05f, 0.1f, 0.05f);
  (void)armchair;
  return m;
}

Mesh Wardrobe(float w, float h, float d, Rgb wood) {
  Mesh m;
  Sub& s = m.Add(Wood(wood, 2));
  Box(s, {-w / 2, 0.05f, -d / 2}, {w / 2, h, d / 2});
  Sub& k = m.Add(Plain(Shade(wood, -30)));
  // The strip covers the last 0.01 in front of the body's face. Flush with it, the two surfaces
  // would share one plane and flicker.
  Block(k, 0, 0.05f, -d / 2 - 0.005f, 0.01f, h - 0.1f, 0.01f);  // the gap between the doors
  Block(k, 0, 0, 0, w - 0.04f, 0.05f, d - 0.04f);
  Sub& h2 = m.Add(Plain(cMetal));
  Block(h2, -0.05f, h * 0.5f, -d / 2 - 0.015f, 0.02f, 0.14f, 0.02f);
  Block(h2, 0.05f, h * 0.5f, -d / 2 - 0.015f, 0.02f, 0.14f, 0.02f);
  return m;
}

// The tape adds 2 mm on top and 1 mm at either end, so the model's bounds are slightly larger than
// the sizes passed in.
Mesh CardboardBox(float w, float h, float d) {
  Mesh m;
  Sub& s = m.Add(Plain(cCardboard, 8));
  Block(s, 0, 0, 0, w, h, d);
  Sub& t = m.Add(Plain(Rgb{200, 190, 150}, 3));
  Block(t, 0, h, 0, w + 0.002f, 0.002f, 0.06f);  // packing tape over the seam
  return m;
}

// `tex` goes on the top and bottom and `side` on the four upright faces. The two skip masks
// complement each other, so together the blocks give each face of the box once.
Mesh SmallBox(float w, float h, float d, Texture tex, Texture side) {
  Mesh m;
  Sub& a = m.Add(std::move(tex));
  Block(a, 0, 0, 0, w, h, d, 1 | 2 | 16 | 32);
  Sub& b = m.Add(std::move(side));
  Block(b, 0, 0, 0, w, h, d, 4 | 8);
  return m;
}

Mesh Can(float r, float h, Rgb label) {
  Mesh m;
  Sub& s = m.Add(Stripes(label, Shade(label, 40), 4));
  Frustum(s, 0, 0.008f, 0, r, r, h - 0.016f, 10, false, false);
  Sub& e = m.Add(Plain(cMetal));
  Frustum(e, 0, 0, 0, r * 0.95f, r, 0.008f, 10, true, false);
  Frustum(e, 0, h - 0.008f, 0, r, r * 0.95f, 0.008f, 10, false, true);
  return m;
}

// Body, shoulder and neck take 0.6, 0.15 and 0.25 of the height, and each part starts with the
// radius the one below ends with. A bottle of 0.28 has its shoulder at 0.168 and its neck from
// 0.21.
Mesh Bottle(float r, float h, Rgb glass) {
  Mesh m;
  Sub& s = m.Add(Plain(glass, 10));
  Frustum(s, 0, 0, 0, r, r, h * 0.6f, 10);
  Frustum(s, 0, h * 0.6f, 0, r, r * 0.35f, h * 0.15f, 10, false, false);
  Frustum(s, 0, h * 0.75f, 0, r * 0.35f, r * 0.3f, h * 0.25f, 8, false, true);
  return m;
}

Mesh Book(float w, float h, float d, Rgb cover) {
  Mesh m;
  Sub& c = m.Add(Plain(cover, 8));
  Block(c, 0, 0, 0, w, 0.004f, d);
  Block(c, 0, h - 0.004f, 0, w, 0.004f, d);
  Block(c, -w / 2 + 0.003f, 0, 0, 0.006f, h, d);  // spine
  Sub& p = m.Add(Paper(Rgb{200, 196, 180}));
  // The pages stay 2 mm behind the covers' open edge and 4 mm inside both ends. The side towards
  // the spine is left out because the spine hides it.
  Block(p, 0.003f, 0.004f, 0, w - 0.01f, h - 0.008f, d - 0.008f, 1);
  return m;
}

Mesh Frame(float w, float h, float depth, uint32_t seed, Rgb wood) {
  Mesh m;
  Sub& f = m.Add(Wood(wood));
  const float b = 0.03f;
  Box(f, {-w / 2, 0, 0}, {w / 2, b, depth});
  Box(f, {-w / 2, h - b, 0}, {w / 2, h, depth});
  // The upright strips fit between the lower and upper ones, so no two pieces of the frame overlap
  // at the corners. The picture lies halfway into the depth, facing the front at z = 0.
  Box(f, {-w / 2, b, 0}, {-w / 2 + b, h - b, depth});
  Box(f, {w / 2 - b, b, 0}, {w / 2, h - b, depth});
  Sub& p = m.Add(Picture(seed));
  FrontQuad(p, -w / 2 + b, w / 2 - b, b, h - b, depth * 0.5f);
  return m;
}

// A standing photo frame with a prop leg behind it.
Mesh PhotoFrame(uint32_t seed) {
  Mesh m;
  Sub& f = m.Add(Wood(cDarkWood));
  Box(f, {-0.075f, 0, -0.01f}, {0.075f, 0.2f, 0.005f});
  Box(f, {-0.015f, 0, 0.005f}, {0.015f, 0.15f, 0.08f});
  Sub& p = m.Add(Picture(seed));
  // The picture is 1 mm in front of the wood, whose face is at -0.01. The screens of the monitor
  // and the television keep the same distance, since surfaces in one plane would fight for the
  // same pixels.
  FrontQuad(p, -0.06f, 0.06f, 0.015f, 0.185f, -0.011f);
  return m;
}

// The origin is the mounting point: the wall behind a wall lamp, or the ceiling above a hanging
// one, which extends below y = 0. `drop` matters only for the hanging lamp.
Mesh Lamp(bool wall, float drop, Rgb shadeColour) {
  Mesh m;
  Sub& metal = m.Add(Plain(Rgb{180, 160, 110}));
  // Either branch adds its glass after the metal, so submesh 1 is the glass in both kinds of lamp.
  Sub* glass = nullptr;
  if (wall) {
    Box(metal, {-0.07f, -0.1f, 0.0f}, {0.07f, 0.1f, 0.02f});           // back plate on the wall
    Box(metal, {-0.012f, -0.012f, -0.12f}, {0.012f, 0.012f, 0.0f});   // arm
    glass = &m.Add(Plain(shadeColour, 3));
    Frustum(*glass, 0, -0.05f, -0.16f, 0.05f, 0.09f, 0.14f);
  } else {
    Frustum(metal, 0, -0.02f, 0, 0.06f, 0.06f, 0.02f);                // ceiling rose
    Frustum(metal, 0, -drop, 0, 0.006f, 0.006f, drop - 0.02f, 6, false, false);  // cord
    glass = &m.Add(Plain(shadeColour, 3));
    // The shade hangs from the end of the cord: with a drop of 0.6 the cord ends at -0.6 and the
    // shade reaches down to -0.8, wide end below.
    Frustum(*glass, 0, -drop - 0.2f, 0, 0.22f, 0.05f, 0.2f);
  }
  return m;
}

Mesh Rug(float w, float d, Rgb a, Rgb b, float thickness = 0.006f) {
  Mesh m;
  Sub& s = m.Add(Fabric(a, b));
  // The underside is left out because it lies on the floor.
  Block(s, 0, 0, 0, w, thickness, d, 4);
  return m;
}

// Tiled floor overlay: a thin slab with its top at `thickness`, one tile texture per 0.5 m.
Mesh TileFloor(float w, float d, Rgb tile, Rgb grout, float thickness) {
  Mesh m;
  Sub& s = m.Add(Tiles(tile, grout, 8));
  Block(s, 0, 0, 0, w, thickness, d, 4);
  // Only the upper face has a normal pointing up, so only its coordinates are stretched. For a
  // floor of 7.0 by 9.8 they run to 14 and 19.6, which counts on the texture repeating; with four
  // tiles per texture a tile measures 0.125 m.
  for (uint32_t i = 0; i < s.verts.size(); ++i)
    if (s.verts[i].n.y > 0.5f) s.verts[i].u *= w * 2, s.verts[i].v *= d * 2;
  return m;
}

Mesh Cup(float r, float h, Rgb glaze) {
  Mesh m;
  Sub& s = m.Add(Plain(glaze, 4));
  Frustum(s, 0, 0, 0, r * 0.85f, r, h, 10, true, false);
  Sub& in = m.Add(Plain(Shade(glaze, -50), 2));
  Frustum(in, 0, 0.005f, 0, r * 0.8f, r * 0.93f, h - 0.004f, 10, true, false);  // the inside
  // The handle is on +x only, so the cup's bounds are not symmetric: with a radius of 0.045 they
  // reach 0.075 on that side.
  Box(s, {r - 0.003f, h * 0.25f, -0.006f}, {r + 0.03f, h * 0.75f, 0.006f});       // handle
  return m;
}

Mesh Plate(float r) {
  Mesh m;
  Sub& s = m.Add(Plain(Rgb{236, 236, 230}, 3));
  Frustum(s, 0, 0, 0, r * 0.6f, r, 0.02f, 12);
  return m;
}

// The handle ends at x = 0.03, where the bowl or the tines begin, and both heads end at 0.08, so
// fork and spoon are equally long.
Mesh Cutlery(bool spoon) {
  Mesh m;
  Sub& s = m.Add(Plain(Rgb{196, 198, 204}, 4));
  Block(s, -0.03f, 0, 0, 0.12f, 0.006f, 0.012f);
  if (spoon)
    Block(s, 0.055f, 0, 0, 0.05f, 0.01f, 0.035f);
  else
    for (int i = 0; i < 3; ++i) Block(s, 0.055f, 0, -0.01f + 0.01f * i, 0.05f, 0.006f, 0.004f);
  return m;
}

// The piece is not centred on x. The screen starts at x = 0, and stand, neck and body are centred
// on 0.096, the middle of its width of 0.192. The neck ends at 0.285, where the body begins.
Mesh Monitor() {
  Mesh m;
  Sub& stand = m.Add(Plain(cBlack, 4));
  Block(stand, 0.096f, 0, 0, 0.22f, 0.015f, 0.16f);     // foot
  Block(stand, 0.096f, 0.015f, 0.03f, 0.04f, 0.27f, 0.03f);  // neck
  Sub& body = m.Add(Plain(Rgb{60, 60, 64}, 4));
  Box(body, {-0.018f, 0.285f, -0.02f}, {0.21f, 0.48f, 0.05f});
  // The screen face: x 0..0.192, y 0.3085..0.46, in front of the bezel.
  Sub& screen = m.Add(DarkScreen());
  FrontQuad(screen, 0.0f, 0.192f, 0.3085f, 0.46f, -0.021f);
  return m;
}

// A small CRT set on a pedestal foot; the screen sits in the upper front of the body.
Mesh Television(bool facesBack) {
  Mesh m;
  // The sign moves everything that belongs to the front: the face of the body lies at 0.16 on that
  // side and its back at 0.14 on the other.
  const float front = facesBack ? 1.0f : -1.0f;  // tv_mp_1_2 is modelled facing +z
  Sub& body = m.Add(Plain(Rgb{48, 44, 42}, 5));
  Box(body, {-0.03f, 0.28f, front > 0 ? -0.14f : -0.16f}, {0.213f, 0.51f, front > 0 ? 0.16f : 0.14f});
  Frustum(body, 0.0915f, 0.0f, 0.0f, 0.1f, 0.06f, 0.28f, 8);  // pedestal
  // The screen face: x 0..0.183, y 0.321..0.468.
  Sub& screen = m.Add(DarkScreen());
  float z = front * 0.161f;
  // Quad would correct the winding in either case. The corners are listed from the other end in x
  // so that u also starts there, and a picture on the screen is not mirrored for someone in front
  // of it.
  if (facesBack)
    Quad(screen, {0.183f, 0.321f, z}, {0.0f, 0.321f, z}, {0.0f, 0.468f, z}, {0.183f, 0.468f, z}, {0, 0, 1});
  else
    FrontQuad(screen, 0.0f, 0.183f, 0.321f, 0.468f, z);
  Sub& k = m.Add(Plain(cMetal));
  Block(k, 0.2f, 0.35f, front * 0.16f, 0.01f, 0.03f, 0.01f);  // knob
  return m;
}

// Door leaf: hinge at the origin, the leaf along -x (1 m), 2.1 m tall.
Mesh DoorLeaf(Rgb paint, float half, bool letterSlot) {
  Mesh m;
  Sub& s = m.Add(Wood(paint, 2));
  if (letterSlot) {
    // A slot 0.3 x 0.05 m round (x -0.4975, y 1.315) for the hand-out through the door.
    Box(s, {-1.0f, 0.0f, -half}, {0.0f, 1.29f, half});
    Box(s, {-1.0f, 1.34f, -half}, {0.0f, 2.1f, half});
    // These two boxes fill the strip beside the slot. Their edges use the same numbers as the
    // boxes below and above, so the four meet without a gap and leave only the hole open.
    Box(s, {-1.0f, 1.29f, -half}, {-0.6475f, 1.34f, half});
    Box(s, {-0.3475f, 1.29f, -half}, {0.0f, 1.34f, half});
  } else {
    Box(s, {-1.0f, 0.0f, -half}, {0.0f, 2.1f, half});
  }
  Sub& p = m.Add(Plain(Shade(paint, -18)));
  for (int side = -1; side <= 1; side += 2) {  // raised panels on both faces
    float z = side * (half + 0.004f);
    // On the -z side the raised face has the smaller z, so min and max put the ends in the order
    // Box needs: for half = 0.02 the panel spans -0.024 to -0.02. The two panels leave the heights
    // of the handle and the letter slot free.
    Box(p, {-0.85f, 0.2f, std::min(z, side * half)}, {-0.15f, 0.95f, std::max(z, side * half)});
    Box(p, {-0.85f, 1.45f, std::min(z, side * half)}, {-0.15f, 1.95f, std::max(z, side * half)});
  }
  Sub& h = m.Add(Plain(Rgb{190, 170, 110}));
  // One bar through the whole leaf serves as the handle on both faces, 0.05 out on each, near the
  // edge away from the hinge.
  Box(h, {-0.93f, 1.0f, -half - 0.05f}, {-0.83f, 1.03f, half + 0.05f});
  return m;
}

Mesh Window() {
  Mesh m;
  const float w = 4.06f, r = 0.06f;
  Sub& wall = m.Add(Wallpaper());
  // The ends and the underside are left out here, and the ends and the upper side in the part
  // above the frame, because they meet neighbouring surfaces. The opening between the two is 0.85
  // to 2.45.
  Box(wall, {-w / 2, 0.0f, -r}, {w / 2, 0.85f, r}, 1 | 2 | 4);    // below the sill
  Box(wall, {-w / 2, 2.45f, -r}, {w / 2, 3.0f, r}, 1 | 2 | 8);    // above the frame
  Sub& frame = m.Add(Plain(cWhitePaint, 3));
  Box(frame, {-w / 2 + 0.04f, 0.85f, -0.04f}, {-w / 2 + 0.12f, 2.45f, 0.04f});
  Box(frame, {w / 2 - 0.12f, 0.85f, -0.04f}, {w / 2 - 0.04f, 2.45f, 0.04f});
  Box(frame, {-0.04f, 0.85f, -0.04f}, {0.04f, 2.45f, 0.04f});     // mullion
  Box(frame, {-w / 2 + 0.04f, 2.37f, -0.04f}, {w / 2 - 0.04f, 2.45f, 0.04f});
  Box(frame, {-w / 2 + 0.04f, 1.62f, -0.03f}, {w / 2 - 0.04f, 1.67f, 0.03f});  // transom
  Sub& sill = m.Add(Wood(cWhitePaint));
  Box(sill, {-w / 2 + 0.02f, 0.85f, -0.14f}, {w / 2 - 0.02f, 0.9f, 0.14f});
  // Submesh 3 is the glass, which the probe rays pass through.
  Sub& glass = m.Add(Glass());
  // Each pane is two quads at the same depth with opposite normals, so it shows from both sides.
  // The panes run from x -1.91 to -0.04 and from 0.04 to 1.91, between frame and mullion, and in
  // height from the sill to the top bar.
  for (int pane = 0; pane < 2; ++pane) {
    float x0 = pane == 0 ? -w / 2 + 0.12f : 0.04f, x1 = pane == 0 ? -0.04f : w / 2 - 0.12f;
    Quad(glass, {x0, 0.9f, 0}, {x1, 0.9f, 0}, {x1, 2.37f, 0}, {x0, 2.37f, 0}, {0, 0, -1});
    Quad(glass, {x1, 0.9f, 0}, {x0, 0.9f, 0}, {x0, 2.37f, 0}, {x1, 2.37f, 0}, {0, 0, 1});
  }
  return m;
}

Mesh DoorCasing() {
  Mesh m;
  Sub& s = m.Add(Plain(cWhitePaint, 3));
  // This is half the depth of the casing. The doorway's wall is 0.06 to each side, so the casing
  // stands out 0.02 on both faces. The opening inside it is 1.0 wide and 2.1 high, the size of a
  // door leaf.
  const float d = 0.08f;
  Box(s, {-0.56f, 0, -d}, {-0.5f, 2.16f, d});
  Box(s, {0.5f, 0, -d}, {0.56f, 2.16f, d});
  Box(s, {-0.56f, 2.1f, -d}, {0.56f, 2.16f, d});
  return m;
}

Mesh Radiator() {
  Mesh m;
  Sub& s = m.Add(Stripes(Rgb{214, 212, 206}, Rgb{170, 168, 164}, 2));
  // Ten ribs, 0.08 apart and 0.05 wide, leave gaps of 0.03 to see through.
  for (int i = 0; i < 10; ++i) Block(s, -0.36f + i * 0.08f, 0.12f, 0.0f, 0.05f, 0.56f, 0.08f);
  Sub& p = m.Add(Plain(cMetal));
  Block(p, 0, 0.0f, 0.0f, 0.04f, 0.12f, 0.04f);
  Block(p, -0.4f, 0.16f, 0.0f, 0.04f, 0.04f, 0.04f);
  return m;
}

Mesh Plant(float potR, float potH, float plantH, bool cactus) {
  Mesh m;
  Sub& pot = m.Add(Plain(Rgb{160, 84, 56}, 8));
  Frustum(pot, 0, 0, 0, potR * 0.8f, potR, potH, 10);
  Sub& g = m.Add(Plain(cactus ? Rgb{70, 120, 60} : Rgb{50, 100, 45}, 14));
  if (cactus) {
    // The stem's height sets the size of the model: pot height plus plant height, with the side
    // arm staying lower.
    Frustum(g, 0, potH, 0, potR * 0.45f, potR * 0.4f, plantH, 8);
    Frustum(g, potR * 0.6f, potH + plantH * 0.4f, 0, potR * 0.2f, potR * 0.18f, plantH * 0.35f, 6);
  } else {
    for (int i = 0; i < 5; ++i) {
      // 1.256 is close to a fifth of a full turn, which spreads the five leaves evenly. They grow
      // from 0.6 to 1.0 of the plant's height, so a pot of 0.4 with a plant of 0.7 is 1.1 tall.
      float a = i * 1.256f;
      Frustum(g, std::cos(a) * potR * 0.3f, potH, std::sin(a) * potR * 0.3f, potR * 0.12f, potR * 0.5f, plantH * (0.6f + 0.1f * i), 6);
    }
  }
  return m;
}

Mesh Jerrycan() {
  Mesh m;
  Sub& s = m.Add(Plain(Rgb{150, 40, 32}, 8));
  Block(s, 0, 0, 0, 0.34f, 0.42f, 0.16f);
  Block(s, 0.08f, 0.42f, 0, 0.16f, 0.04f, 0.04f);  // handle
  Sub& c = m.Add(Plain(cBlack));
  Frustum(c, -0.11f, 0.42f, 0, 0.022f, 0.02f, 0.04f, 8);
  return m;
}

Mesh Toilet() {
  Mesh m;
  Sub& s = m.Add(Plain(Rgb{236, 236, 232}, 3));
  // The bowl is moved towards the front so that the cistern has room behind it.
  Frustum(s, 0, 0, -0.08f, 0.12f, 0.18f, 0.4f, 12);
  Block(s, 0, 0.36f, 0.22f, 0.4f, 0.42f, 0.18f);  // cistern at the back
  Sub& l = m.Add(Plain(Rgb{220, 220, 214}, 2));
  Frustum(l, 0, 0.4f, -0.08f, 0.19f, 0.19f, 0.03f, 12);
  return m;
}

Mesh Fridge() {
  Mesh m;
  Sub& s = m.Add(Plain(Rgb{226, 226, 220}, 3));
  Block(s, 0, 0, 0, 0.66f, 1.8f, 0.66f);
  Sub& d = m.Add(Plain(Rgb{200, 200, 196}, 2));
  // The strip lies just in front of the cabinet's face at -0.33, and the two handles are placed
  // below and above it, one for each door.
  Block(d, 0, 1.1f, -0.335f, 0.62f, 0.01f, 0.01f);  // the line between the two doors
  Block(d, 0.26f, 1.2f, -0.345f, 0.03f, 0.3f, 0.02f);
  Block(d, 0.26f, 0.7f, -0.345f, 0.03f, 0.3f, 0.02f);
  return m;
}

Mesh Counter(float w, float h, float d, bool sink, bool stove) {
  Mesh m;
  Sub& s = m.Add(Wood(cWhitePaint, 2));
  // The body fills the space between plinth and worktop: 0.1 to 0.86 for a height of 0.9. Its back
  // is flush with the worktop's, while its front is 0.04 behind and the plinth's 0.1 behind, which
  // leaves room for the feet.
  Block(s, 0, 0.1f, 0.02f, w, h - 0.14f, d - 0.04f);
  Sub& top = m.Add(Plain(Rgb{90, 90, 96}, 6));
  Block(top, 0, h - 0.04f, 0, w, 0.04f, d);
  Sub& plinth = m.Add(Plain(cBlack));
  Block(plinth, 0, 0, 0.05f, w - 0.02f, 0.1f, d - 0.1f);
  // The basin and the hot plates are thin discs on the worktop. They go into the plinth's submesh
  // because they use the same black texture.
  if (sink) Frustum(plinth, -w * 0.2f, h, -0.05f, 0.2f, 0.2f, 0.002f, 12, false, true);
  if (stove)
    for (int i = 0; i < 4; ++i) Frustum(plinth, (i & 1) ? 0.13f : -0.13f, h, (i & 2) ? 0.12f : -0.12f, 0.08f, 0.08f, 0.004f, 10, false, true);
  return m;
}

Mesh WallCupboard(float w, float h, float d) {
  Mesh m;
  Sub& s = m.Add(Wood(cWhitePaint, 2));
  Block(s, 0, 0, 0, w, h, d);
  Sub& k = m.Add(Plain(cMetal));
  Block(k, -0.05f, 0.05f, -d / 2 - 0.01f, 0.02f, 0.1f, 0.02f);
  Block(k, 0.05f, 0.05f, -d / 2 - 0.01f, 0.02f, 0.1f, 0.02f);
  return m;
}

Mesh Curtain(Rgb c) {
  Mesh m;
  Sub& s = m.Add(Stripes(c, Shade(c, -25), 3));
  // The strips are 0.12 apart and alternate between two depths 0.03 apart, which makes the folds.
  // They end at 2.80, just below the rod.
  for (int i = 0; i < 5; ++i) Block(s, -0.24f + i * 0.12f, 0.05f, (i & 1) ? -0.015f : 0.015f, 0.11f, 2.75f, 0.03f);
  Sub& r = m.Add(Plain(Rgb{120, 100, 60}));
  Block(r, 0, 2.82f, 0.0f, 0.7f, 0.03f, 0.03f);
  return m;
}

Mesh WallShelf() {
  Mesh m;
  Sub& s = m.Add(Wood(cPine));
  // The origin is at the board's underside: the brackets reach 0.1 below it and the books stand
  // above.
  Block(s, 0, 0, 0, 1.0f, 0.025f, 0.24f);
  Block(s, -0.45f, -0.1f, 0.1f, 0.03f, 0.1f, 0.04f);
  Block(s, 0.45f, -0.1f, 0.1f, 0.03f, 0.1f, 0.04f);
  Sub& b = m.Add(Stripes(Rgb{110, 50, 40}, Rgb{50, 80, 60}, 1));
  Block(b, -0.15f, 0.025f, 0, 0.6f, 0.24f, 0.18f);
  return m;
}

Mesh Clock() {
  Mesh m;
  Sub& f = m.Add(Plain(Rgb{236, 230, 214}, 2));
  Sub& rim = m.Add(Plain(cDarkWood));
  // Face: a disc facing -z built from thin wedges; the rim is a short tube.
  for (int i = 0; i < 12; ++i) {
    // Twelve wedges of 30 degrees make the disc. Its centre is the origin, so the clock reaches
    // below y = 0 and is placed by its middle.
    float a0 = 2 * cPi * i / 12, a1 = 2 * cPi * (i + 1) / 12;
    Tri(f, {{0, 0, -0.03f}, 0.5f, 0.5f, {0, 0, -1}}, {{0.15f * std::cos(a0), 0.15f * std::sin(a0), -0.03f}, 0, 0, {0, 0, -1}},
        {{0.15f * std::cos(a1), 0.15f * std::sin(a1), -0.03f}, 1, 0, {0, 0, -1}});
    // The rim runs from z = 0 to -0.04 and so stands 0.01 in front of the face at -0.03. The
    // normal of each piece points from the centre through the middle of its outer edge.
    Vec o0{0.16f * std::cos(a0), 0.16f * std::sin(a0), 0}, o1{0.16f * std::cos(a1), 0.16f * std::sin(a1), 0};
    Quad(rim, o0 + Vec{0, 0, -0.04f}, o1 + Vec{0, 0, -0.04f}, o1, o0, Unit(Vec{o0.x + o1.x, o0.y + o1.y, 0}));
  }
  Sub& hands = m.Add(Plain(cBlack));
  // The two hands take separate layers of depth, -0.036 to -0.032 and -0.04 to -0.036, so they do
  // not cut into each other where they cross.
  Box(hands, {-0.004f, 0, -0.036f}, {0.004f, 0.11f, -0.032f});
  Box(hands, {0, -0.004f, -0.04f}, {0.08f, 0.004f, -0.036f});
  return m;
}

// The plain wall panel whose textures the generated walls use: 0 plaster faces, 1 end caps, 2 trim.
Mesh Wall() {
  Mesh m;
  Sub& face = m.Add(Wallpaper());
  Quad(face, {-0.5f, 0, -0.06f}, {0.5f, 0, -0.06f}, {0.5f, 3, -0.06f}, {-0.5f, 3, -0.06f}, {0, 0, -1});
  Quad(face, {0.5f, 0, 0.06f}, {-0.5f, 0, 0.06f}, {-0.5f, 3, 0.06f}, {0.5f, 3, 0.06f}, {0, 0, 1});
  Sub& cap = m.Add(Plain(Rgb{176, 164, 140}, 4));
  Quad(cap, {-0.5f, 0, 0.06f}, {-0.5f, 0, -0.06f}, {-0.5f, 3, -0.06f}, {-0.5f, 3, 0.06f}, {-1, 0, 0});
  Quad(cap, {0.5f, 0, -0.06f}, {0.5f, 0, 0.06f}, {0.5f, 3, 0.06f}, {0.5f, 3, -0.06f}, {1, 0, 0});
  Sub& trim = m.Add(Wood(cWhitePaint, 1));
  // Skirting and ceiling moulding go right through the panel and stand out on both faces, by 0.03
  // below and 0.068 above, because the wall is 0.06 thick to each side.
  Box(trim, {-0.5f, 0, -0.09f}, {0.5f, 0.16f, 0.09f});
  Box(trim, {-0.5f, 2.87f, -0.128f}, {0.5f, 3.0f, 0.128f});
  return m;
}

// The floor/ceiling sample: 0 floor boards, 1 ceiling plaster. Only the horizontal faces are kept
// by the loader; the sides are there as the source mesh has them.
Mesh FloorCeiling() {
  Mesh m;
  Sub& floor = m.Add(FloorPlanks());
  // The sample is 4 m square, the size that one floor texture covers. Its upper side is at y = 0
  // and its underside is left out; the ceiling below keeps its underside at 3.0 and drops the
  // upper side.
  Box(floor, {-2, -0.05f, -2}, {2, 0, 2}, 4);
  Sub& ceil = m.Add(Plain(Rgb{222, 218, 208}, 4, 32));
  Box(ceil, {-2, 3.0f, -2}, {2, 3.05f, 2}, 8);
  return m;
}

// A doorway piece with its own leaf parts after the first three submeshes.
Mesh Doorway() {
  Mesh m;
  Sub& wall = m.Add(Wallpaper());
  Box(wall, {-0.75f, 2.1f, -0.06f}, {0.75f, 3.0f, 0.06f});
  Box(wall, {-0.75f, 0, -0.06f}, {-0.5f, 2.1f, 0.06f});
  Box(wall, {0.5f, 0, -0.06f}, {0.75f, 2.1f, 0.06f});
  Mesh casing = DoorCasing();
  // Only the submesh is copied out of the temporary casing. Pushing directly skips Add's capacity
  // test, which holds because the doorway ends with five submeshes.
  m.subs.push_back(casing.subs[0]);
  Sub& sill = m.Add(Wood(cOak));
  Block(sill, 0, 0, 0, 1.0f, 0.01f, 0.12f);
  // Index 0 of the leaf is the wood and 2 the handle; the raised panels at 1 are left out.
  // Changing the order in which DoorLeaf adds its submeshes changes what is picked here.
  Mesh leaf = DoorLeaf(cOak, 0.02f, false);
  m.subs.push_back(leaf.subs[0]);
  m.subs.push_back(leaf.subs[2]);
  return m;
}

Mesh Mattress(float w, float h, float d) {
  Mesh m;
  Sub& s = m.Add(Fabric(Rgb{190, 180, 150}, Rgb{170, 160, 130}));
  Block(s, 0, 0, 0, w, h, d);
  Sub& st = m.Add(Plain(Rgb{140, 120, 80}, 12));
  Block(st, 0.1f, h, -0.2f, 0.3f, 0.002f, 0.25f);  // a stain
  return m;
}

Mesh Linen() {
  Mesh m;
  Sub& s = m.Add(Fabric(Rgb{150, 160, 190}, Rgb{130, 140, 170}));
  // Spread over bed_1's mattress (top 0.55) and hanging over its sides.
  Box(s, {-0.76f, 0.56f, -1.1f}, {0.76f, 0.59f, 0.35f});
  // The flaps leave out the face turned towards the bed, bit 2 on this side and bit 1 on the
  // other.
  Box(s, {-0.78f, 0.3f, -1.1f}, {-0.76f, 0.59f, 0.35f}, 2);
  Box(s, {0.76f, 0.3f, -1.1f}, {0.78f, 0.59f, 0.35f}, 1);
  return m;
}

Mesh Triptych() {
  Mesh m;
  Sub& f = m.Add(Wood(cDarkWood));
  Box(f, {-0.62f, -0.26f, 0.0f}, {0.62f, 0.26f, 0.015f});
  Sub& p = m.Add(Plain(Rgb{60, 56, 50}, 4));
  FrontQuad(p, -0.6f, 0.6f, -0.24f, 0.24f, -0.001f);
  return m;
}

Mesh Print(int i) {
  Mesh m;
  Sub& p = m.Add(Picture(100 + i));
  // Prints 0, 1 and 2 are centred at x -0.4, 0 and 0.4, so all three can be placed at one position
  // and hang side by side. The number also selects the picture.
  float cx = -0.4f + 0.4f * i;
  FrontQuad(p, cx - 0.16f, cx + 0.16f, -0.21f, 0.21f, -0.004f);
  Sub& back = m.Add(Plain(Rgb{240, 236, 226}, 2));
  Box(back, {cx - 0.17f, -0.22f, -0.003f}, {cx + 0.17f, 0.22f, -0.001f}, 16);
  return m;
}

Mesh Calendar() {
  Mesh m;
  Sub& p = m.Add(Paper(Rgb{150, 40, 40}));
  // The sheet of lines ends at y = 0.1, where the picture above begins, so the two meet without
  // overlapping.
  FrontQuad(p, -0.15f, 0.15f, -0.22f, 0.1f, -0.002f);
  Sub& pic = m.Add(Picture(8));
  FrontQuad(pic, -0.15f, 0.15f, 0.1f, 0.26f, -0.002f);
  Sub& back = m.Add(Plain(Rgb{220, 216, 200}, 2));
  Box(back, {-0.15f, -0.22f, -0.0015f}, {0.15f, 0.26f, 0.0f}, 16);
  return m;
}

Mesh Pipe() {
  Mesh m;
  Sub& s = m.Add(Plain(Rgb{200, 200, 196}, 4));
  // The pipe ends 0.01 short of the ceiling height of 3.0.
  Frustum(s, 0, 0, 0, 0.05f, 0.05f, 2.99f, 8);
  Frustum(s, 0, 0.9f, 0, 0.065f, 0.065f, 0.06f, 8);
  return m;
}

Mesh Crate() {
  Mesh m;
  Sub& s = m.Add(Wood(cPine, 4));
  Block(s, 0, 0, 0, 0.6f, 0.6f, 0.6f);
  Sub& b = m.Add(Wood(Shade(cPine, -30), 1));
  // The bands are 0.02 wider than the crate and so stand out 0.01 on each side; only their upright
  // faces are built.
  Block(b, 0, 0.05f, 0, 0.62f, 0.06f, 0.62f, 4 | 8);
  Block(b, 0, 0.49f, 0, 0.62f, 0.06f, 0.62f, 4 | 8);
  return m;
}

Mesh Keyboard() {
  Mesh m;
  Sub& s = m.Add(Plain(Rgb{200, 196, 186}, 3));
  Box(s, {-0.22f, 0, -0.07f}, {0.22f, 0.025f, 0.07f});
  Sub& k = m.Add(Fabric(Rgb{230, 228, 220}, Rgb{170, 166, 158}));
  Box(k, {-0.2f, 0.025f, -0.055f}, {0.2f, 0.032f, 0.05f}, 4);
  return m;
}

Mesh PcTower() {
  Mesh m;
  Sub& s = m.Add(Plain(Rgb{206, 202, 190}, 3));
  Block(s, 0, 0, 0, 0.2f, 0.44f, 0.45f);
  Sub& f = m.Add(Stripes(Rgb{150, 146, 136}, Rgb{190, 186, 176}, 2));
  // The panel lies 1 mm in front of the case, whose front is at -0.225.
  FrontQuad(f, -0.08f, 0.08f, 0.3f, 0.4f, -0.226f);
  return m;
}

Mesh Speaker() {
  Mesh m;
  Sub& s = m.Add(Plain(cBlack, 5));
  Block(s, 0, 0, 0, 0.1f, 0.18f, 0.12f);
  Sub& c = m.Add(Plain(Rgb{70, 70, 74}, 8));
  Quad(c, {-0.035f, 0.03f, -0.061f}, {0.035f, 0.03f, -0.061f}, {0.035f, 0.1f, -0.061f}, {-0.035f, 0.1f, -0.061f}, {0, 0, -1});
  return m;
}

Mesh Mouse() {
  Mesh m;
  Sub& s = m.Add(Plain(Rgb{210, 206, 196}, 3));
  Block(s, 0, 0, 0, 0.06f, 0.025f, 0.11f);
  Block(s, 0, 0.025f, 0.01f, 0.05f, 0.01f, 0.08f);
  return m;
}

Mesh Console() {
  Mesh m;
  Sub& s = m.Add(Plain(Rgb{120, 120, 130}, 4));
  Block(s, 0, 0, 0, 0.15f, 0.022f, 0.07f);
  Sub& scr = m.Add(DarkScreen());
  // The screen faces up, 1 mm above the case. The edge at -z is passed first, so the bottom of the
  // picture is nearest the front.
  Quad(scr, {-0.035f, 0.023f, -0.025f}, {0.035f, 0.023f, -0.025f}, {0.035f, 0.023f, 0.025f}, {-0.035f, 0.023f, 0.025f}, {0, 1, 0});
  return m;
}

Mesh Pillow() {
  Mesh m;
  Sub& s = m.Add(Fabric(Rgb{200, 190, 170}, Rgb{186, 176, 156}));
  Block(s, 0, 0, 0, 0.5f, 0.12f, 0.34f);
  Block(s, 0, 0.12f, 0, 0.44f, 0.03f, 0.28f, 4);
  return m;
}

Mesh Ashtray() {
  Mesh m;
  Sub& s = m.Add(Plain(Rgb{100, 110, 120}, 6));
  Frustum(s, 0, 0, 0, 0.06f, 0.07f, 0.03f, 10);
  Sub& a = m.Add(Plain(Rgb{90, 88, 84}, 12));
  Frustum(a, 0, 0.03f, 0, 0.05f, 0.05f, 0.001f, 10, false, true);
  return m;
}

Mesh Cactus() { return Plant(0.08f, 0.1f, 0.2f, true); }

Mesh Bandage() {
  Mesh m;
  Sub& s = m.Add(Plain(Rgb{236, 226, 210}, 3));
  Frustum(s, 0, 0, 0, 0.035f, 0.035f, 0.05f, 10);
  return m;
}

Mesh Meat() {
  Mesh m;
  Sub& s = m.Add(Plain(Rgb{160, 60, 60}, 14));
  Block(s, 0, 0, 0, 0.2f, 0.05f, 0.14f);
  Sub& w = m.Add(Plain(Rgb{230, 226, 220}, 3));
  Block(w, 0, 0.05f, 0, 0.21f, 0.004f, 0.15f, 4);  // the shop's paper wrap
  return m;
}

Mesh SugarJar() {
  Mesh m;
  Sub& g = m.Add(Glass());
  // The glass is open at the top because the lid at 0.13 closes it. The sugar has a smaller radius
  // and starts 5 mm up, so its surface does not coincide with the glass.
  Frustum(g, 0, 0, 0, 0.06f, 0.06f, 0.13f, 10, true, false);
  Sub& s = m.Add(Plain(Rgb{240, 238, 232}, 6));
  Frustum(s, 0, 0.005f, 0, 0.056f, 0.056f, 0.11f, 10, false, true);
  Sub& l = m.Add(Plain(Rgb{180, 60, 50}, 4));
  Frustum(l, 0, 0.13f, 0, 0.064f, 0.06f, 0.02f, 10);
  return m;
}

// ---------------------------------------------------------------------------------------------
// The model set
// ---------------------------------------------------------------------------------------------

struct Entry {
  // The name is compared with the house's mesh names and also becomes the file name, so it must be
  // spelled exactly as the house has it and appear once; a second entry would overwrite the first
  // one's file.
  const char* name;
  // A plain function pointer, which a lambda can turn into as long as it captures nothing. The
  // model is built only when main calls it.
  Mesh (*build)();
};

// The preprocessor splits arguments at commas that are not inside parentheses, and braces do not
// protect them. The colours in braces work because they stand inside a call's parentheses; the
// same holds for the bodies of the lambdas written directly in the table.
#define QM_MODEL(name, expr) {name, [] { return expr; }}

// The position in the table affects only the order of writing. Names that share the same builder
// call still get a file each, because the house loads meshes by name.
const Entry cModels[] = {
    // Structure: walls, floor, windows, doors.
    QM_MODEL("wall_1", Wall()),
    QM_MODEL("floor_ceiling_1", FloorCeiling()),
    QM_MODEL("window_2_single", Window()),
    QM_MODEL("doorway_1", Doorway()),
    QM_MODEL("door_casing", DoorCasing()),
    QM_MODEL("front_leaf", DoorLeaf(Rgb{110, 40, 36}, 0.03f, true)),
    QM_MODEL("door_mp_1_loose", DoorLeaf(Rgb{200, 190, 170}, 0.02f, false)),
    QM_MODEL("locked_leaf", DoorLeaf(Rgb{120, 100, 80}, 0.025f, false)),
    QM_MODEL("slot_flap", [] {
      Mesh m;
      Sub& s = m.Add(Plain(Rgb{190, 170, 110}));
      Box(s, {-0.15f, -0.06f, -0.003f}, {0.15f, 0.0f, 0.003f});  // hinged along its top edge
      return m;
    }()),
    // Bedroom.
    QM_MODEL("bed_1", Bed(1.5f, 2.05f, 0.55f, 1.0f, cOak, Rgb{210, 206, 196})),
    QM_MODEL("bed_linen", Linen()),
    QM_MODEL("bedside_table_1", Table(0.7f, 0.64f, 0.7f, cOak, 0.04f, true)),
    QM_MODEL("bedside_table_2", Table(0.5f, 0.6f, 0.4f, cPine, 0.04f, true)),
    QM_MODEL("wardrobe_mp_1", Wardrobe(0.93f, 2.0f, 0.6f, cOak)),  // the loader widens wardrobes by 1.4
    QM_MODEL("wardrobe_mp_1_1", Wardrobe(0.93f, 2.0f, 0.6f, cDarkWood)),
    QM_MODEL("bed_5_2", Bed(1.4f, 2.05f, 0.58f, 0.6f, cPine, Rgb{170, 180, 200})),
    QM_MODEL("old_mattress_mp_1", Mattress(0.9f, 0.18f, 1.9f)),
    QM_MODEL("old_mattress_mp_1_1", Mattress(0.9f, 0.18f, 1.9f)),
    QM_MODEL("pillow_mp_1", Pillow()),
    QM_MODEL("carpet_mp_1", Rug(2.4f, 1.7f, Rgb{120, 40, 40}, Rgb{150, 110, 60})),
    // Shelving and cabinets (back at +z).
    QM_MODEL("shelf_mp_2", Cabinet(1.0f, 1.8f, 0.38f, cOak, 4)),
    QM_MODEL("shelf_mp_3", Cabinet(0.9f, 1.8f, 0.36f, cPine, 4)),
    QM_MODEL("shelf_mp_3_1", Cabinet(0.9f, 1.8f, 0.36f, cPine, 4)),
    QM_MODEL("shelf_mp_4", Cabinet(0.8f, 1.6f, 0.35f, cDarkWood, 3)),
    QM_MODEL("shelf_mp_5", Cabinet(1.0f, 1.9f, 0.4f, cOak, 4)),
    QM_MODEL("shelf_mp_5_1", Cabinet(1.0f, 1.9f, 0.4f, cOak, 4)),
    QM_MODEL("shelf_mp_6", Cabinet(1.0f, 0.99f, 0.42f, cWhitePaint, 1)),  // cans stand on top
    QM_MODEL("shelf_mp_6_1", Cabinet(1.0f, 0.99f, 0.42f, cWhitePaint, 1)),
    QM_MODEL("shelf_mp_7", Cabinet(0.6f, 1.8f, 0.3f, cDarkWood, 4)),
    QM_MODEL("display_cabinet_mp_1", Cabinet(0.9f, 1.9f, 0.45f, cDarkWood, 3, true)),
    QM_MODEL("display_cabinet_mp_1_1", Cabinet(0.9f, 1.9f, 0.45f, cDarkWood, 3, true)),
    QM_MODEL("display_cabinet_mp_2", Cabinet(1.1f, 1.8f, 0.45f, cOak, 3, true)),
    QM_MODEL("display_cabinet_mp_2_1", Cabinet(1.1f, 1.8f, 0.45f, cOak, 3, true)),
    QM_MODEL("display_cabinet_mp_2_3", Cabinet(1.1f, 1.8f, 0.45f, cOak, 3, true)),
    QM_MODEL("flat_library", WallShelf()),
    // Study.
    QM_MODEL("table_large_3", Table(1.6f, 0.91f, 0.7f, cOak, 0.04f, true)),
    QM_MODEL("pc_monitor_mp_1", Monitor()),
    QM_MODEL("pc_keyboard_mp_1", Keyboard()),
    QM_MODEL("pc_mp_1", PcTower()),
    QM_MODEL("pc_mouse_mp_1", Mouse()),
    QM_MODEL("pc_speaker_1_left", Speaker()),
    QM_MODEL("chair_mp_5", Chair(0.46f, 0.5f, cBlack, true)),
    QM_MODEL("chair_mp_5_1", Chair(0.46f, 0.5f, cBlack, true)),
    // Living room.
    QM_MODEL("sofa_1_1", Sofa(2.0f, Rgb{70, 90, 80}, false)),
    QM_MODEL("armchair_2_1", Sofa(0.9f, Rgb{110, 70, 50}, true)),
    QM_MODEL("armchair_1", Sofa(0.9f, Rgb{80, 70, 100}, true)),
    QM_MODEL("coffee_table_1", Table(1.2f, 0.66f, 0.6f, cDarkWood)),
    QM_MODEL("tv_table_4", Cabinet(1.6f, 0.97f, 0.8f, cDarkWood, 1)),
    QM_MODEL("tv_table_4_1", Cabinet(1.4f, 0.97f, 0.6f, cDarkWood, 1)),
    QM_MODEL("tv_mp_1_1", Television(false)),
    QM_MODEL("tv_mp_1_2", Television(true)),
    QM_MODEL("clock_1", Clock()),
    QM_MODEL("painting_1", Frame(0.8f, 0.6f, 0.03f, 3, cDarkWood)),
    QM_MODEL("flat_triptych", Triptych()),
    QM_MODEL("flat_print0", Print(0)),
    QM_MODEL("flat_print1", Print(1)),
    QM_MODEL("flat_print2", Print(2)),
    QM_MODEL("august_calendar", Calendar()),
    QM_MODEL("flat_velvet", Curtain(Rgb{110, 30, 40})),
    QM_MODEL("flat_radiator", Radiator()),
    QM_MODEL("flat_runner", Rug(4.0f, 0.9f, Rgb{90, 50, 40}, Rgb{60, 70, 90}, 0.008f)),
    QM_MODEL("planter_pot_mp_1_full", Plant(0.25f, 0.4f, 0.7f, false)),
    QM_MODEL("potted_cactus_mp_1", Cactus()),
    // Kitchen, dining, bathroom.
    QM_MODEL("dinner_table_1_1", Table(1.8f, 0.86f, 0.9f, cOak)),
    QM_MODEL("table_large_2_2", Table(1.6f, 0.96f, 0.9f, cPine)),
    QM_MODEL("chair_mp_3", Chair(0.45f, 0.5f, cOak, false)),
    QM_MODEL("chair_mp_3_2", Chair(0.45f, 0.5f, cOak, false)),
    QM_MODEL("chair_mp_1", Chair(0.45f, 0.45f, cPine, false)),
    QM_MODEL("kitchen_stove", Counter(0.6f, 0.9f, 0.6f, false, true)),
    QM_MODEL("kitchen_sink", Counter(1.3f, 0.9f, 0.6f, true, false)),
    QM_MODEL("kitchen_fridge", Fridge()),
    QM_MODEL("fitted_lower", Counter(1.2f, 0.9f, 0.6f, false, false)),
    QM_MODEL("fitted_upper", WallCupboard(1.2f, 0.7f, 0.35f)),
    QM_MODEL("fitted_short", Counter(0.8f, 0.9f, 0.6f, false, false)),
    QM_MODEL("flat_kitchen", TileFloor(7.0f, 9.8f, Rgb{200, 196, 186}, Rgb{150, 146, 140}, 0.002f)),
    QM_MODEL("flat_wash", TileFloor(2.0f, 1.6f, Rgb{180, 200, 210}, Rgb{230, 236, 240}, 0.002f)),
    QM_MODEL("toilet_mp_1", Toilet()),
    QM_MODEL("pipe_1", Pipe()),
    QM_MODEL("milk_lamp", Lamp(true, 0, Rgb{240, 236, 220})),
    QM_MODEL("pendant_lamp", Lamp(false, 0.6f, Rgb{200, 170, 110})),
    QM_MODEL("opal_lamp", [] {
      Mesh m;
      Sub& s = m.Add(Plain(Rgb{244, 240, 226}, 2));
      Frustum(s, 0, -0.1f, 0, 0.16f, 0.2f, 0.1f);  // flush dome under the ceiling
      return m;
    }()),
    // Boxes and crates.
    QM_MODEL("cardboard_box_1", CardboardBox(0.45f, 0.4f, 0.4f)),
    QM_MODEL("cardboard_box_2", CardboardBox(0.6f, 0.73f, 0.5f)),
    QM_MODEL("wooden_crate_1", Crate()),
    QM_MODEL("jerrycan_1", Jerrycan()),
    QM_MODEL("jerrycan_1_1", Jerrycan()),
    // Small props.
    QM_MODEL("photo_frame_mp_1", PhotoFrame(17)),
    QM_MODEL("photo_frame_mp_2", PhotoFrame(18)),
    QM_MODEL("handheld_game_console_1", Console()),
    QM_MODEL("cassette_tape_mp_1", SmallBox(0.1f, 0.016f, 0.064f, Stripes(Rgb{230, 220, 200}, Rgb{40, 40, 40}, 5), Plain(Rgb{50, 50, 54}))),
    QM_MODEL("vhs_tape_1", SmallBox(0.19f, 0.025f, 0.105f, Paper(Rgb{40, 40, 120}), Plain(cBlack))),
    QM_MODEL("plate_mp_1", Plate(0.12f)),
    QM_MODEL("fork_mp_1", Cutlery(false)),
    QM_MODEL("spoon_mp_1", Cutlery(true)),
    QM_MODEL("canned_food_mp_1", Can(0.038f, 0.11f, Rgb{180, 40, 30})),
    QM_MODEL("canned_food_mp_2", Can(0.04f, 0.09f, Rgb{40, 120, 60})),
    QM_MODEL("canned_food_mp_3", Can(0.036f, 0.12f, Rgb{200, 160, 40})),
    QM_MODEL("tin_can_mp_1_rusty", Can(0.04f, 0.1f, Rgb{130, 80, 40})),
    QM_MODEL("glass_bottle_1", Bottle(0.04f, 0.28f, Rgb{60, 110, 60})),
    QM_MODEL("glass_bottle_2", Bottle(0.035f, 0.26f, Rgb{110, 70, 40})),
    QM_MODEL("notebook_1", Book(0.15f, 0.015f, 0.21f, Rgb{40, 60, 120})),
    QM_MODEL("pen_mp_1", SmallBox(0.14f, 0.01f, 0.01f, Plain(Rgb{30, 40, 140}), Plain(Rgb{30, 40, 140}))),
    QM_MODEL("cell_phone_1", SmallBox(0.07f, 0.014f, 0.14f, Plain(Rgb{40, 40, 44}), DarkScreen())),
    QM_MODEL("pills_bottle_1", Can(0.025f, 0.08f, Rgb{220, 140, 40})),
    QM_MODEL("pills_packet_1", SmallBox(0.1f, 0.012f, 0.05f, Stripes(Rgb{236, 236, 236}, Rgb{60, 120, 200}, 3), Plain(Rgb{236, 236, 236}))),
    QM_MODEL("book_mp_1", Book(0.16f, 0.04f, 0.24f, Rgb{120, 30, 30})),
    QM_MODEL("book_mp_3", Book(0.17f, 0.05f, 0.25f, Rgb{30, 80, 50})),
    QM_MODEL("book_mp_5", Book(0.15f, 0.035f, 0.22f, Rgb{60, 50, 90})),
    QM_MODEL("open_book_mp_1", Book(0.32f, 0.025f, 0.22f, Rgb{150, 120, 70})),
    QM_MODEL("underwear_mp_1", Rug(0.28f, 0.22f, Rgb{220, 210, 230}, Rgb{200, 190, 210}, 0.02f)),
    QM_MODEL("sugar_jar_full", SugarJar()),
    QM_MODEL("ruth_cup", Cup(0.045f, 0.1f, Rgb{190, 60, 50})),
    QM_MODEL("matchbox_1", SmallBox(0.05f, 0.015f, 0.035f, Stripes(Rgb{200, 40, 30}, Rgb{240, 220, 60}, 4), Plain(Rgb{110, 70, 50}))),
    QM_MODEL("sponge_mp_1", SmallBox(0.1f, 0.04f, 0.07f, Plain(Rgb{230, 210, 60}, 20), Plain(Rgb{60, 140, 60}, 10))),
    QM_MODEL("meat_1", Meat()),
    QM_MODEL("ashtray_1", Ashtray()),
    QM_MODEL("cigs_packet_1", SmallBox(0.055f, 0.022f, 0.085f, Stripes(Rgb{240, 240, 240}, Rgb{180, 30, 30}, 8), Plain(Rgb{240, 240, 240}))),
    QM_MODEL("lighter_mp_1", SmallBox(0.08f, 0.012f, 0.025f, Plain(Rgb{40, 90, 180}), Plain(cMetal))),
    QM_MODEL("tv_remote_mp_1", SmallBox(0.05f, 0.02f, 0.18f, Fabric(Rgb{40, 40, 44}, Rgb{90, 90, 96}), Plain(Rgb{40, 40, 44}))),
    QM_MODEL("bandage_mp_1", Bandage()),
};

#undef QM_MODEL

// Shifting the bytes out makes the result little-endian on any host: 0x01020304 is written as 04
// 03 02 01.
void PutU32(std::string& out, uint32_t v) {
  char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
  out.append(b, 4);
}
// The bits are copied with memcpy because reading a float through an integer pointer is undefined
// behaviour.
void PutF32(std::string& out, float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  PutU32(out, u);
}

// The file's z runs opposite to the game's, so z and the normal's z are written negated.
std::string Encode(const Mesh& m) {
  std::string out;
  PutU32(out, static_cast<uint32_t>(m.subs.size()));
  for (const Sub& s : m.subs) {
    PutU32(out, static_cast<uint32_t>(s.tex.w));
    PutU32(out, static_cast<uint32_t>(s.tex.h));
    // The texels carry no length of their own; a reader works it out as width * height * 4.
    out.append(reinterpret_cast<const char*>(s.tex.px.data()), s.tex.px.size());
    PutU32(out, static_cast<uint32_t>(s.verts.size()));
    for (const Vertex& v : s.verts) {
      // Turning z round mirrors the model, and the indices are left as they are. The winding is
      // therefore reversed within the file and right again once the loader has negated z. Position
      // and normal must be negated together, or the lighting would not match the shape.
      PutF32(out, v.p.x), PutF32(out, v.p.y), PutF32(out, -v.p.z);
      PutF32(out, v.u), PutF32(out, v.v);
      PutF32(out, v.n.x), PutF32(out, v.n.y), PutF32(out, -v.n.z);
    }
    PutU32(out, static_cast<uint32_t>(s.idx.size()));
    for (uint32_t i : s.idx) PutU32(out, i);
  }
  return out;
}

// Binary mode keeps the bytes free of newline translation, and an existing file is replaced. A
// failure can leave a partly written file behind.
bool WriteFile(const std::string& path, const std::string& data) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // fclose writes out what is still buffered, so its result counts as well. It stands first in the
  // expression so that the file is closed even after a short write.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

// Returns 0 on success, 1 when a model is missing or a file cannot be written, and 2 on wrong
// usage. OUTDIR must already exist, because fopen does not create directories.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gen_models OUTDIR\n");
    return 2;
  }
  std::string dir = argv[1];
  // The house build's own list of the meshes it loads: a name without a model here would end the
  // game at start-up, so it fails the build instead.
  for (std::string_view name : HouseMeshNames()) {
    // The check runs before anything is written and stops at the first missing name. It goes one
    // way only: a model that the house does not ask for is allowed and still written.
    bool found = false;
    for (const Entry& e : cModels) found = found || name == e.name;
    if (!found) {
      // A string_view need not end in a zero byte, so its length is passed along with the pointer.
      std::fprintf(stderr, "gen_models: no model for the house mesh %.*s\n", int(name.size()), name.data());
      return 1;
    }
  }
  size_t count = 0;
  for (const Entry& e : cModels) {
    std::string path = dir + "/" + e.name + ".mdl";
    // Each model is built, encoded and written before the next one is started. After a failure the
    // files already written stay, but the stamp is not touched.
    if (!WriteFile(path, Encode(e.build()))) {
      std::fprintf(stderr, "gen_models: cannot write %s\n", path.c_str());
      return 1;
    }
    ++count;
  }
  // The stamp comes last, so writing it means that all the models of this run were written. It
  // holds the number of models as text.
  if (!WriteFile(dir + "/models.stamp", std::to_string(count) + " models\n")) {
    std::fprintf(stderr, "gen_models: cannot write the stamp in %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
