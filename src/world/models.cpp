// Models and the texture atlas: the .mdl loader with its load fix-ups, the model cache, the
// texture table and the shelf packer that fills the one 4096 x 4096 atlas.
//
// A .mdl file has no header: u32 submesh count, then per submesh u32 width, u32 height, the RGBA
// texels, u32 vertex count, 32-byte vertices, u32 index count, u32 indices; all little-endian.
#include "world/world.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "platform/log.h"
#include "platform/platform.h"

namespace {

// Coordinates beyond this (metres, model space) are refused: no piece of the flat comes near it,
// and the long-edge split of a huge triangle would never finish.
constexpr float cMaxCoordinate = 100.0f;
// What one file may cost. The shipped models have at most 5 submeshes and 12,000 indices after
// the long-edge split; a file past these bounds is refused as a corrupt one is, since a few KB of
// long triangles would otherwise split into millions (gigabytes, and a probe scene of millions
// of triangles).
constexpr uint32_t cMaxSubmeshes = 64;
constexpr size_t cMaxModelIndices = size_t{1} << 18;

struct ModelsState {
  ModelCache cache;
  std::map<std::string, AtlasSlot, std::less<>> textureTable;  // texels + w + h -> slot
  std::vector<uint8_t> atlas;                                  // allocated on first use
  AtlasShelf shelf;
};
ModelsState gModels;

uint8_t* AtlasPixels() {
  if (gModels.atlas.empty()) gModels.atlas.assign(size_t{cAtlasSize} * cAtlasSize * 4, 0);
  return gModels.atlas.data();
}

// ---------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------

struct Reader {
  std::string_view bytes;
  size_t pos = 0;
  size_t Left() const { return bytes.size() - pos; }
  bool U32(uint32_t* out) {
    if (Left() < 4) return false;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + pos);
    *out = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    pos += 4;
    return true;
  }
  const char* Take(size_t n) {
    const char* p = bytes.data() + pos;
    pos += n;
    return p;
  }
};

// One submesh as it stands in the file, before the fix-ups.
struct RawSubmesh {
  uint32_t width = 0, height = 0;
  std::string texels;
  std::vector<ModelVertex> vertices;
  std::vector<uint32_t> indices;
};

float LoadF32(const char* p) {
  uint32_t u = uint32_t{static_cast<unsigned char>(p[0])} |
               uint32_t{static_cast<unsigned char>(p[1])} << 8 |
               uint32_t{static_cast<unsigned char>(p[2])} << 16 |
               uint32_t{static_cast<unsigned char>(p[3])} << 24;
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

bool Fail(std::string* error, const char* fmt, unsigned long a, unsigned long b = 0) {
  if (error) {
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    *error = buf;
  }
  return false;
}

// Reads the whole file and checks every count against the bytes left, so a corrupt count never
// allocates or reads past the end, and every index against its submesh's vertex count.
bool ReadRaw(std::string_view bytes, std::vector<RawSubmesh>* out, std::string* error) {
  Reader r{bytes};
  uint32_t count = 0;
  if (!r.U32(&count)) return Fail(error, "file too short for the submesh count (%lu bytes)", bytes.size());
  // Each submesh needs at least its four counts.
  if (count > r.Left() / 16) return Fail(error, "submesh count %lu does not fit the file", count);
  if (count > cMaxSubmeshes) return Fail(error, "%lu submeshes, more than %lu", count, cMaxSubmeshes);
  out->resize(count);
  for (uint32_t s = 0; s < count; ++s) {
    RawSubmesh& m = (*out)[s];
    if (!r.U32(&m.width) || !r.U32(&m.height))
      return Fail(error, "submesh %lu: file ends in the texture size", s);
    if (m.width > static_cast<uint32_t>(cAtlasSize) || m.height > static_cast<uint32_t>(cAtlasSize))
      return Fail(error, "submesh %lu: texture larger than the atlas", s);
    // A texture with texels in one direction only would still take up shelf height (a 0 x 4096
    // image blocks the rest of the shelf); 0 x 0 is the one empty texture.
    if ((m.width == 0) != (m.height == 0))
      return Fail(error, "submesh %lu: texture of %lu texels in one direction only", s, m.width + m.height);
    uint64_t texBytes = uint64_t{m.width} * m.height * 4;
    if (texBytes > r.Left()) return Fail(error, "submesh %lu: texture of %lu bytes does not fit", s, texBytes);
    m.texels.assign(r.Take(texBytes), texBytes);
    uint32_t n = 0;
    if (!r.U32(&n)) return Fail(error, "submesh %lu: file ends before the vertex count", s);
    if (n > r.Left() / 32) return Fail(error, "submesh %lu: vertex count %lu does not fit", s, n);
    m.vertices.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
      const char* p = r.Take(32);
      float f[8];
      for (int k = 0; k < 8; ++k) f[k] = LoadF32(p + 4 * k);
      for (int k = 0; k < 8; ++k)
        if (!std::isfinite(f[k])) return Fail(error, "submesh %lu: vertex %lu is not finite", s, i);
      for (int k = 0; k < 3; ++k)
        if (std::fabs(f[k]) > cMaxCoordinate)
          return Fail(error, "submesh %lu: vertex %lu lies too far from the origin", s, i);
      m.vertices[i] = ModelVertex{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]};
    }
    uint32_t idx = 0;
    if (!r.U32(&idx)) return Fail(error, "submesh %lu: file ends before the index count", s);
    if (idx > r.Left() / 4) return Fail(error, "submesh %lu: index count %lu does not fit", s, idx);
    m.indices.resize(idx);
    for (uint32_t i = 0; i < idx; ++i) {
      uint32_t v = 0;
      r.U32(&v);
      if (v >= n) return Fail(error, "submesh %lu: index %lu out of range", s, v);
      m.indices[i] = v;
    }
    // A trailing incomplete triangle would shift every later triangle of the long-edge split.
    m.indices.resize(m.indices.size() - m.indices.size() % 3);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Fix-ups
// ---------------------------------------------------------------------------------------------

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// Long triangles light badly under per-vertex lighting and warp under the affine texture look,
// so edges longer than `limit` are halved until none is.
// Returns false, leaving the submesh half split, once the indices would pass `maxIndices`.
bool SplitLongEdges(Submesh& sm, float limit, size_t maxIndices) {
  const float limit2 = limit * limit;
  std::vector<uint32_t> work = sm.indices;
  std::vector<uint32_t> out;
  out.reserve(work.size());
  auto pos = [&](uint32_t i) { return &sm.vertices[i].px; };
  while (work.size() >= 3) {
    uint32_t t[3] = {work[work.size() - 3], work[work.size() - 2], work[work.size() - 1]};
    work.resize(work.size() - 3);
    float d[3];
    for (int e = 0; e < 3; ++e) {
      const float* a = pos(t[e]);
      const float* b = pos(t[(e + 1) % 3]);
      float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
      d[e] = dx * dx + dy * dy + dz * dz;
    }
    if (d[0] <= limit2 && d[1] <= limit2 && d[2] <= limit2) {
      out.insert(out.end(), t, t + 3);
      continue;
    }
    // The split turns one triangle into two: three more indices than before.
    if (out.size() + work.size() + 9 > maxIndices) return false;
    int e = (d[2] > d[0] && d[2] > d[1]) ? 2 : (d[1] > d[0] ? 1 : 0);
    uint32_t a = t[e], b = t[(e + 1) % 3], c = t[(e + 2) % 3];
    const ModelVertex& va = sm.vertices[a];
    const ModelVertex& vb = sm.vertices[b];
    ModelVertex m{(va.px + vb.px) * 0.5f, (va.py + vb.py) * 0.5f, (va.pz + vb.pz) * 0.5f,
                  (va.u + vb.u) * 0.5f,   (va.v + vb.v) * 0.5f,   (va.nx + vb.nx) * 0.5f,
                  (va.ny + vb.ny) * 0.5f, (va.nz + vb.nz) * 0.5f};
    float len = std::sqrt(m.nx * m.nx + m.ny * m.ny + m.nz * m.nz);
    if (len > 1e-6f) m.nx /= len, m.ny /= len, m.nz /= len;
    uint32_t mi = static_cast<uint32_t>(sm.vertices.size());
    sm.vertices.push_back(m);
    work.insert(work.end(), {a, mi, c, mi, b, c});
  }
  sm.indices = std::move(out);
  return true;
}

float SplitLimit(std::string_view name, size_t indexCount, bool* split) {
  bool wallFamily = StartsWith(name, "wall_") || StartsWith(name, "doorway_") ||
                    StartsWith(name, "window_") || StartsWith(name, "side_doorway");
  // Dense wall pieces are already finely cut; splitting them again only costs vertices.
  *split = !(wallFamily && indexCount >= 600);
  return wallFamily ? 1.0f : 0.4f;
}

// False when the submesh would pass what is left of the file's index budget (`*indicesLeft`).
bool ApplyFixUps(std::string_view name, int index, RawSubmesh& raw, Model& model, size_t* indicesLeft) {
  Submesh sm;
  sm.vertices = std::move(raw.vertices);
  sm.indices = std::move(raw.indices);
  const float w = static_cast<float>(raw.width), h = static_cast<float>(raw.height);
  // The wardrobe meshes were modelled too narrow for the flat's alcoves.
  if (StartsWith(name, "wardrobe"))
    for (ModelVertex& v : sm.vertices) v.px *= 1.4f;
  // The files are right-handed with +z toward the viewer; the game's z runs the other way.
  for (ModelVertex& v : sm.vertices) {
    v.pz = -v.pz;
    v.nz = -v.nz;
    model.minX = std::min(model.minX, v.px), model.maxX = std::max(model.maxX, v.px);
    model.minY = std::min(model.minY, v.py), model.maxY = std::max(model.maxY, v.py);
    model.minZ = std::min(model.minZ, v.pz), model.maxZ = std::max(model.maxZ, v.pz);
    v.u *= w;
    v.v *= h;
  }
  // Only the horizontal faces of the floor/ceiling piece are wanted: its texture serves the grids.
  if (name == "floor_ceiling_1") {
    std::vector<uint32_t> kept;
    for (size_t t = 0; t + 3 <= sm.indices.size(); t += 3) {
      float ny = sm.vertices[sm.indices[t]].ny + sm.vertices[sm.indices[t + 1]].ny +
                 sm.vertices[sm.indices[t + 2]].ny;
      if (std::fabs(ny) > 1.5f) kept.insert(kept.end(), &sm.indices[t], &sm.indices[t] + 3);
    }
    sm.indices = std::move(kept);
  }
  // Screen faces show the animated screen image, mapped from position rather than the file's UVs.
  if ((name == "pc_monitor_mp_1" && index == 2) || (name == "tv_mp_1_1" && index == 1)) {
    const bool monitor = name == "pc_monitor_mp_1";
    sm.screen = 1;
    for (ModelVertex& v : sm.vertices) {
      v.u = monitor ? v.px / 0.192f : v.px / 0.183f;
      v.v = monitor ? (v.py - 0.3085f) / 0.1515f : (v.py - 0.321f) / 0.147f;
    }
  }
  bool split = true;
  float limit = SplitLimit(name, sm.indices.size(), &split);
  if (sm.indices.size() > *indicesLeft) return false;
  if (split && !SplitLongEdges(sm, limit, *indicesLeft)) return false;
  *indicesLeft -= sm.indices.size();
  // Only a file that is taken gets room in the atlas.
  sm.slot = AtlasAllocShared(static_cast<int>(raw.width), static_cast<int>(raw.height),
                             reinterpret_cast<const uint8_t*>(raw.texels.data()));
  model.submeshes.push_back(std::move(sm));
  return true;
}

std::string ModelPath(std::string_view name) {
  std::string path = "assets/";
  path.append(name);
  path += ".mdl";
  return path;
}

enum class LoadResult { Loaded, Missing, Malformed };

// The largest model file worth reading: textures that fill the whole atlas, and room for the
// vertices and indices of the index cap several times over.
constexpr uint64_t cModelFileMaxBytes = uint64_t{cAtlasSize} * cAtlasSize * 4 + (uint64_t{64} << 20);

// Loads and caches one model. A malformed or unreadable file's line, with its reason, goes to
// `*why` for the caller's own report when given, else to the log; a missing one is left to the
// caller, whose report names it.
LoadResult LoadIntoCache(std::string_view name, Model** out, std::string* why = nullptr) {
  if (Model* m = FindModel(name)) {
    *out = m;
    return LoadResult::Loaded;
  }
  std::string path = ModelPath(name);
  std::string bytes;
  plat::FileFailure failure;
  std::string error;
  if (!plat::ReadWholeFile(path, &bytes, cModelFileMaxBytes, &failure)) {
    if (failure.missing) return LoadResult::Missing;
    error = failure.reason;
  } else {
    Model model;
    if (ParseModel(name, bytes, &model, &error)) {
      auto it = gModels.cache.emplace(std::string(name), std::move(model)).first;
      *out = &it->second;
      return LoadResult::Loaded;
    }
  }
  const std::string line = "model " + path + " rejected: " + error;
  if (why) *why = line;
  else LogLine(line.c_str());
  return LoadResult::Malformed;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Public API
// ---------------------------------------------------------------------------------------------

bool ParseModel(std::string_view name, std::string_view bytes, Model* out, std::string* error) {
  std::vector<RawSubmesh> raw;
  if (!ReadRaw(bytes, &raw, error)) return false;
  // The doorway's extra parts (its leaf and hardware) are placed as doors of their own.
  size_t keep = name == "doorway_1" ? std::min<size_t>(raw.size(), 3) : raw.size();
  Model model;
  size_t indicesLeft = cMaxModelIndices;
  for (size_t s = 0; s < keep; ++s) {
    if (!ApplyFixUps(name, static_cast<int>(s), raw[s], model, &indicesLeft)) {
      return Fail(error, "more than %lu indices once its long edges are split (submesh %lu)", cMaxModelIndices, s);
    }
  }
  *out = std::move(model);
  return true;
}

Model* TryLoadModel(std::string_view name) {
  Model* m = nullptr;
  LoadResult r = LoadIntoCache(name, &m);
  if (r == LoadResult::Missing) LogLinef("missing asset %s", ModelPath(name).c_str());
  return r == LoadResult::Loaded ? m : nullptr;
}

Model& LoadModel(std::string_view name) {
  Model* m = nullptr;
  std::string why;
  const LoadResult r = LoadIntoCache(name, &m, &why);
  if (r != LoadResult::Loaded) {
    // The fatal report (standard error in the tools) says why the model is not there.
    std::string text = r == LoadResult::Missing ? "missing asset " + ModelPath(name) : why;
    FatalReport(text.c_str());
  }
  return *m;
}

ModelCache& GetModelCache() { return gModels.cache; }

Model* FindModel(std::string_view name) {
  auto it = gModels.cache.find(name);
  return it == gModels.cache.end() ? nullptr : &it->second;
}

AtlasSlot SubmeshSlot(const Model& model, size_t index) {
  return index < model.submeshes.size() ? model.submeshes[index].slot : 0;
}

namespace {

// Step 1 of a w x h request: a new shelf when the current one is too short of room. False when
// the atlas cannot take it, at the bottom or (wider than the atlas) on any shelf.
bool ShelfTakes(AtlasShelf& s, int w, int h) {
  if (s.cursorX + w > cAtlasSize) {
    s.shelfY += s.shelfHeight;
    s.cursorX = 0;
    s.shelfHeight = 0;
  }
  return s.shelfY + h <= cAtlasSize && w <= cAtlasSize;
}

void Advance(AtlasShelf& s, int w, int h) {
  s.cursorX += w;
  s.shelfHeight = std::max(s.shelfHeight, h);
}

// The texture table's key: the texels, then the width and height.
std::string TextureKey(int w, int h, const uint8_t* texels) {
  const size_t n = size_t(std::max(w, 0)) * size_t(std::max(h, 0)) * 4;
  std::string key(reinterpret_cast<const char*>(texels), texels ? n : 0);
  const uint32_t wh[2] = {static_cast<uint32_t>(w), static_cast<uint32_t>(h)};
  key.append(reinterpret_cast<const char*>(wh), sizeof wh);
  return key;
}

}  // namespace

AtlasSlot AtlasAlloc(int w, int h, const uint8_t* texels) {
  AtlasShelf& s = gModels.shelf;
  w = std::max(w, 0);
  h = std::max(h, 0);
  // A texture wider than the atlas fits no shelf; it is refused like a full atlas rather than
  // written past the end of its rows.
  if (!ShelfTakes(s, w, h)) {
    LogLinef("VRAM full: %dx%d at shelf x%d y%d h%d", w, h, s.cursorX, s.shelfY, s.shelfHeight);
    FatalReport("VRAM full");
  }
  uint8_t* atlas = AtlasPixels();
  for (int r = 0; r < h && w > 0; ++r)
    std::memcpy(atlas + (size_t(s.shelfY + r) * cAtlasSize + s.cursorX) * 4,
                texels + size_t(r) * w * 4, size_t(w) * 4);
  AtlasSlot slot = MakeAtlasSlot(s.cursorX, s.shelfY, w, h);
  Advance(s, w, h);
  return slot;
}

AtlasSlot AtlasAllocCallback(int w, int h, const uint8_t* texels) { return AtlasAlloc(w, h, texels); }

AtlasSlot AtlasAllocShared(int w, int h, const uint8_t* texels) {
  std::string key = TextureKey(w, h, texels);
  auto it = gModels.textureTable.find(key);
  if (it != gModels.textureTable.end()) return it->second;
  AtlasSlot slot = AtlasAlloc(w, h, texels);
  gModels.textureTable.emplace(std::move(key), slot);
  return slot;
}

bool AtlasAllocSharedAll(std::span<const AtlasTexture> textures, std::vector<AtlasSlot>* slots) {
  slots->clear();
  // The whole set is tried on a copy of the packer first, so a refused set leaves nothing behind.
  AtlasShelf trial = gModels.shelf;
  std::set<std::string> placed;
  for (const AtlasTexture& t : textures) {
    const int w = std::max(t.width, 0), h = std::max(t.height, 0);
    std::string key = TextureKey(t.width, t.height, t.texels);
    if (gModels.textureTable.count(key) || !placed.insert(std::move(key)).second) continue;
    if (!ShelfTakes(trial, w, h)) return false;
    Advance(trial, w, h);
  }
  for (const AtlasTexture& t : textures) slots->push_back(AtlasAllocShared(t.width, t.height, t.texels));
  return true;
}

const uint8_t* AtlasImage() { return AtlasPixels(); }

const AtlasShelf& GetAtlasShelf() { return gModels.shelf; }

void ShutdownModels() {
  gModels.cache.clear();
  gModels.textureTable.clear();
  std::vector<uint8_t>().swap(gModels.atlas);
  gModels.shelf = AtlasShelf{};
}
