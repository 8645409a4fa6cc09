// The house build: floor and ceiling grids, the generated walls with their openings, the doors,
// the placements of the fixed layout, the edit journal "assets/house.map" and the lights.
//
// Everything here runs once, on the main thread, during start-up. Instances are only ever
// appended, so other subsystems can keep their indices for the whole run.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/log.h"
#include "platform/platform.h"
#include "world/house_internal.h"
#include "world/world.h"

namespace {

constexpr float cPi = 3.14159265358979f;
constexpr float cDegToRad = cPi / 180.0f;

// Plan units: the walls and their openings are laid out on a grid of 1.45 m.
constexpr float cPlanUnit = 1.45f;
constexpr float cWallHeight = 3.0f;
constexpr float cFaceHalf = 0.06f;      // half thickness of a wall face
constexpr float cJambHalf = 0.05f;      // half thickness of a window jamb
constexpr float cBoxHalf = 0.1f;        // half thickness of blocker, occluder and physics boxes
constexpr float cLintelBottom = 2.1f;
constexpr float cJambHalfWidth = 0.04f;
constexpr float cSmallestPiece = 0.01f;

// Where a journal-deleted instance waits, out of sight and out of every query.
constexpr float cDeletedY = -1000.0f;

// The flicker tick.
constexpr float cFlickerTick = 1.0f / 30.0f;

// Longest journal line that can be an edit. A longer one is one bad line (a comment may be any
// length), never cut into pieces whose tails would run as edits of their own.
constexpr size_t cJournalLineMax = 399;

// Positions and masses a journal line may give: a band around the flat (about 24 x 3 x 21 m)
// that the physics world handles well; far-off or huge values break its bounds or lose the piece.
constexpr float cJournalReach = 100.0f;    // metres from the origin on each axis
constexpr float cJournalYawMax = 3600.0f;  // degrees
constexpr float cJournalMassMax = 1000.0f; // kg
// Add lines the journal takes (the shipped one has two), and the triangles the placed flat may
// hold with its additions: the probe lighting's scene holds 1,048,576, and a few hundred copies
// of one large model would otherwise gather gigabytes at start-up.
constexpr size_t cJournalAddsMax = 512;
constexpr size_t cSceneTrianglesMax = size_t{1} << 20;

struct HouseState {
  std::vector<Instance> instances;
  std::vector<Door> doors;
  std::vector<Light> lights;
  int32_t placementCounter = 0;
  int64_t slotFlap = -1;
  Model* plan = nullptr;  // the synthetic wall model while a wall piece is being built
};

struct JournalState {
  std::map<int32_t, MapEdit> edits;
  std::vector<MapAdd> adds;
  bool addsCapped = false;  // an add past cJournalAddsMax was refused (and logged)
};

HouseState gHouse;
JournalState gJournal;

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Rotation about y by `yaw` (rad), row by row, the layout of Instance::rotation.
std::array<float, 9> YawMatrix(float yaw) {
  const float c = std::cos(yaw), s = std::sin(yaw);
  return {c, 0.0f, s, 0.0f, 1.0f, 0.0f, -s, 0.0f, c};
}

// A body gets a matrix that the physics overwrites each frame; until the first pose copy it must
// already describe the instance's turn, or the prop would be drawn (and dumped) collapsed.
void SwitchToMatrix(Instance& inst) {
  inst.rotation = YawMatrix(inst.yaw);
  inst.useMatrix = 1;
  inst.movable = 1;
}

// ---------------------------------------------------------------------------------------------
// Journal
// ---------------------------------------------------------------------------------------------

bool AllFinite(std::initializer_list<float> values) {
  for (float v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// The add line names a file under assets/: a name that could leave that folder is refused.
bool IsSafeMeshName(const char* name) {
  if (name[0] == '\0') return false;
  if (std::strchr(name, '/') || std::strchr(name, '\\') || std::strchr(name, ':')) return false;
  return std::strstr(name, "..") == nullptr;
}

bool ModelFileExists(const char* name) {
  // Not opened: a FIFO in its place would hold the open for ever. The model's own load says
  // what is wrong with a file that is there.
  return plat::PathExists(std::string("assets/") + name + ".mdl");
}

// The keyword, then white space: "addbook_mp_3 ..." is not an add.
bool StartsWithKeyword(const char* line, const char* word) {
  const size_t n = std::strlen(word);
  return std::strncmp(line, word, n) == 0 && (line[n] == ' ' || line[n] == '\t');
}

bool StartsWithAnyKeyword(const char* line) {
  return std::strncmp(line, "move", 4) == 0 || std::strncmp(line, "del", 3) == 0 ||
         std::strncmp(line, "add", 3) == 0;
}

bool WithinTheFlat(float x, float y, float z, float yaw) {
  return std::fabs(x) <= cJournalReach && std::fabs(y) <= cJournalReach && std::fabs(z) <= cJournalReach &&
         std::fabs(yaw) <= cJournalYawMax;
}

// One journal line (NUL-terminated, at most cJournalLineMax bytes).
void ParseJournalLine(const char* line, int lineNo) {
  char name[128] = {};
  int scene = 0;
  float x = 0, y = 0, z = 0, yaw = 0, mass = 0;
  if (StartsWithKeyword(line, "move") &&
      std::sscanf(line, "move %d %127s %f %f %f %f", &scene, name, &x, &y, &z, &yaw) == 6) {
    if (!AllFinite({x, y, z, yaw})) {
      LogLinef("house.map:%d: move skipped: a number is not finite", lineNo);
      return;
    }
    if (!WithinTheFlat(x, y, z, yaw)) {
      LogLinef("house.map:%d: move skipped: a number is out of range", lineNo);
      return;
    }
    gJournal.edits[scene] = MapEdit{name, x, y, z, yaw, 0};
    return;
  }
  if (StartsWithKeyword(line, "del") && std::sscanf(line, "del %d %127s", &scene, name) == 2) {
    gJournal.edits[scene] = MapEdit{name, 0, 0, 0, 0, 1};
    return;
  }
  if (StartsWithKeyword(line, "add") &&
      std::sscanf(line, "add %127s %f %f %f %f %f", name, &x, &y, &z, &yaw, &mass) == 6) {
    if (!IsSafeMeshName(name)) {
      LogLinef("house.map:%d: add skipped: bad mesh name \"%s\"", lineNo, name);
      return;
    }
    if (!AllFinite({x, y, z, yaw, mass})) {
      LogLinef("house.map:%d: add skipped: a number is not finite", lineNo);
      return;
    }
    if (!WithinTheFlat(x, y, z, yaw) || mass > cJournalMassMax) {
      LogLinef("house.map:%d: add skipped: a number is out of range", lineNo);
      return;
    }
    if (!FindModel(name) && !ModelFileExists(name)) {
      LogLinef("house.map:%d: add skipped: no model assets/%s.mdl", lineNo, name);
      return;
    }
    if (gJournal.adds.size() >= cJournalAddsMax) {
      if (!gJournal.addsCapped)
        LogLinef("house.map:%d: add skipped, and every later one: more than %zu adds", lineNo, cJournalAddsMax);
      gJournal.addsCapped = true;
      return;
    }
    gJournal.adds.push_back(MapAdd{name, x, y, z, yaw, mass});
    return;
  }
  // Comments, blank lines and anything else are not edits; only a line that starts like an edit
  // but does not carry all of its fields is worth a word in the log.
  if (StartsWithAnyKeyword(line)) LogLinef("house.map:%d: line skipped: missing fields", lineNo);
}

// ---------------------------------------------------------------------------------------------
// Placement helpers
// ---------------------------------------------------------------------------------------------

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// Furniture collision is for things a body can bump into: not the synthetic grids, the carpet,
// ceiling lamps, anything hanging above 2 m, or the wall-like models that the wall runs cover.
bool WantsCollision(std::string_view name, float lowestY) {
  if (Contains(name, "grid") || name == "carpet_mp_1" || name.starts_with("ceiling_lamp")) return false;
  if (lowestY > 2.0f) return false;
  return !Contains(name, "doorway") && !Contains(name, "wall_") && !Contains(name, "window_");
}

float ResolveTerm(float base, house::Term term, float maxZ) {
  switch (term) {
    case house::Term::None: return base;
    case house::Term::PlusD: return base + (0.13f + maxZ);
    case house::Term::MinusD: return base - (0.13f + maxZ);
    case house::Term::PlusL: return base + (0.059f + maxZ);
    case house::Term::MinusL: return base - (0.059f + maxZ);
  }
  return base;
}

// The body of a B or H placement, unless the journal deleted the instance.
void AttachBody(size_t index, house::Body body, float mass) {
  Instance& inst = gHouse.instances[index];
  if (body == house::Body::None || inst.deleted) return;
  const Model& m = *inst.model;
  inst.drawBias = -6;
  if (body == house::Body::Box) {
    AddBoxPropBody(static_cast<int>(index), inst.x, inst.y, inst.z, inst.yaw, m.minX, m.minY, m.minZ,
                   m.maxX, m.maxY, m.maxZ, mass);
  } else {
    std::vector<float> points;
    for (const Submesh& sm : m.submeshes)
      for (const ModelVertex& v : sm.vertices) points.insert(points.end(), {v.px, v.py, v.pz});
    AddHullBody(static_cast<int>(index), inst.x, inst.y, inst.z, inst.yaw, points, mass);
  }
  SwitchToMatrix(inst);
}

// A synthetic floor (k = 0) or ceiling (k = 1) grid of 48 x 42 vertices, 0.5 m apart, textured
// with submesh k of floor_ceiling_1 (a file without that submesh gives an empty texture slot).
void BuildGrid(int k) {
  const Model& source = LoadModel("floor_ceiling_1");
  if (source.submeshes.size() <= static_cast<size_t>(k))
    LogLinef("house: floor_ceiling_1 has no submesh %d, the %s grid is untextured", k, k ? "ceiling" : "floor");
  Model& grid = GetModelCache()[k == 0 ? "floorgrid" : "ceilgrid"];
  grid.submeshes.assign(1, Submesh{});
  Submesh& sm = grid.submeshes[0];
  sm.slot = SubmeshSlot(source, static_cast<size_t>(k));
  const float tw = static_cast<float>(AtlasSlotW(sm.slot));
  const float th = static_cast<float>(AtlasSlotH(sm.slot));
  const float y = k == 0 ? 0.0f : 2.99f;
  const float ny = k == 0 ? 1.0f : -1.0f;
  constexpr int cCols = 48, cRows = 42;
  sm.vertices.reserve(cCols * cRows);
  for (int i = 0; i < cRows; ++i)
    for (int j = 0; j < cCols; ++j)
      sm.vertices.push_back(ModelVertex{0.5f * j, y, 0.5f * i, 0.125f * j * tw, 0.125f * i * th, 0.0f, ny, 0.0f});
  sm.indices.reserve((cRows - 1) * (cCols - 1) * 6);
  for (uint32_t i = 0; i + 1 < cRows; ++i) {
    for (uint32_t j = 0; j + 1 < cCols; ++j) {
      const uint32_t b = cCols * i + j;
      if (k == 0)
        sm.indices.insert(sm.indices.end(), {b, b + 1, b + 49, b, b + 49, b + 48});
      else
        sm.indices.insert(sm.indices.end(), {b, b + 49, b + 1, b, b + 48, b + 49});
    }
  }
  grid.minX = 0.0f; grid.minY = y; grid.minZ = 0.0f;
  grid.maxX = 23.5f; grid.maxY = y; grid.maxZ = 20.5f;
}

size_t ModelTriangles(const Model& model) {
  size_t n = 0;
  for (const Submesh& sm : model.submeshes) n += sm.indices.size() / 3;
  return n;
}

void ApplyMapAdds() {
  // The built-in flat is counted whole; each addition must then fit beside it.
  size_t triangles = 0;
  for (const Instance& inst : gHouse.instances)
    if (!inst.deleted && inst.model) triangles += ModelTriangles(*inst.model);
  size_t overBound = 0;
  for (const MapAdd& add : gJournal.adds) {
    // A journal model that turns out unreadable costs that one addition, not the whole game.
    const Model* model = TryLoadModel(add.mesh);
    if (!model) {
      LogLinef("house.map: add %s dropped: the model could not be loaded", add.mesh.c_str());
      continue;
    }
    const size_t more = ModelTriangles(*model);
    if (triangles > cSceneTrianglesMax || more > cSceneTrianglesMax - triangles) {
      ++overBound;
      continue;
    }
    triangles += more;
    const uint8_t emissive = Contains(add.mesh, "lamp") ? 1 : 0;
    PlaceProp(add.mesh.c_str(), add.x, add.y, add.z, add.yawDeg, add.mass <= 0.0f, emissive);
    const size_t index = gHouse.instances.size() - 1;
    gHouse.instances[index].addedByJournal = 1;
    if (add.mass > 0.0f) AttachBody(index, house::Body::Box, add.mass);
  }
  if (overBound > 0)
    LogLinef("house.map: %zu adds dropped: the flat would pass %zu triangles", overBound, cSceneTrianglesMax);
}

// Journal opal lamps glow with the hall or porch light they hang at.
void LinkOpalLamps() {
  constexpr std::array<int32_t, 4> cOpalLights = {6, 7, 8, 11};
  for (Instance& inst : gHouse.instances) {
    if (inst.mesh != "opal_lamp" || !inst.addedByJournal) continue;
    for (int32_t li : cOpalLights) {
      if (li >= static_cast<int32_t>(gHouse.lights.size())) continue;
      const Light& l = gHouse.lights[li];
      if (std::fabs(inst.x - l.position.x) < 0.1f && std::fabs(inst.z - l.position.z) < 0.1f) inst.light = li;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Walls
// ---------------------------------------------------------------------------------------------

// A point given along the run, up, and across it, in world axes.
Vec3 RunPoint(bool alongZ, float along, float y, float across) {
  return alongZ ? Vec3{across, y, along} : Vec3{along, y, across};
}

Submesh& PlanSubmesh(int index) { return gHouse.plan->submeshes[static_cast<size_t>(index)]; }

// Quad in the plane across = `across`, spanning a = along and b = y.
void FaceQuad(int sub, bool alongZ, float across, float a0, float a1, float y0, float y1, const Vec3& n,
              float uA, float vA, float uB, float vB) {
  EmitQuad(PlanSubmesh(sub), RunPoint(alongZ, a0, y0, across), RunPoint(alongZ, a1, y0, across),
           RunPoint(alongZ, a1, y1, across), RunPoint(alongZ, a0, y1, across), n, uA, vA, uB, vB);
}

// Horizontal quad at height y, a along the run, b across it.
void FlatQuad(int sub, bool alongZ, float y, float a0, float a1, float b0, float b1, const Vec3& n, float uA,
              float vA, float uB, float vB) {
  EmitQuad(PlanSubmesh(sub), RunPoint(alongZ, a0, y, b0), RunPoint(alongZ, a1, y, b0),
           RunPoint(alongZ, a1, y, b1), RunPoint(alongZ, a0, y, b1), n, uA, vA, uB, vB);
}

struct Piece {
  bool alongZ;
  float line, from, to, r;
  Vec3 normalA, normalB;
};

void AddTrimBand(const Piece& p, float y0, float h, float depth) {
  const Vec3 up{0, 1, 0}, down{0, -1, 0};
  const float uA = 0.667f * p.from, uB = 0.667f * p.to;
  for (int f = -1; f <= 1; f += 2) {
    const Vec3& n = f < 0 ? p.normalB : p.normalA;
    const float face = p.line + f * depth;
    FaceQuad(1, p.alongZ, face, p.from, p.to, y0, y0 + h, n, uA, 1.3f, uB, 1.21f);
    FlatQuad(1, p.alongZ, y0, p.from, p.to, p.line + f * p.r, face, down, uA, 1.27f, uB, 1.22f);
    FlatQuad(1, p.alongZ, y0 + h, p.from, p.to, p.line + f * p.r, face, up, uA, 1.27f, uB, 1.22f);
  }
}

// The blocker, occluder and physics box of a wall footprint from..to along the run.
void PushWallBoxes(bool alongZ, float line, float from, float to, float bottom, bool blocks) {
  const float minA = std::min(from, to), maxA = std::max(from, to);
  const float minX = alongZ ? line - cBoxHalf : minA, maxX = alongZ ? line + cBoxHalf : maxA;
  const float minZ = alongZ ? minA : line - cBoxHalf, maxZ = alongZ ? maxA : line + cBoxHalf;
  house::PushOccluder({minX, bottom, minZ, maxX, cWallHeight, maxZ});
  if (!blocks) return;
  house::PushBlocker({minX, minZ, maxX, maxZ, cWallHeight});
  AddStaticBox(minX, 0.0f, minZ, maxX, cWallHeight, maxZ);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Journal
// ---------------------------------------------------------------------------------------------

void ParseHouseMap(std::string_view text) {
  char buf[cJournalLineMax + 2];
  size_t pos = 0;
  int lineNo = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    std::string_view line = text.substr(pos, next - pos);  // with its line feed, as a line reader gives it
    pos = next;
    ++lineNo;
    if (line.size() > cJournalLineMax + (line.back() == '\n' ? 1 : 0)) {
      if (line[0] != '#') LogLinef("house.map:%d: line skipped: longer than %zu bytes", lineNo, cJournalLineMax);
      continue;
    }
    std::memcpy(buf, line.data(), line.size());
    buf[line.size()] = '\0';
    ParseJournalLine(buf, lineNo);
  }
}

void LoadHouseMap(const std::string& path) {
  std::string text;
  plat::FileFailure why;
  if (!plat::ReadWholeFile(path, &text, plat::cReadLimitDefault, &why)) {
    // No journal: the built-in layout as it stands.
    if (!why.missing) LogLinef("house.map: not read: %s", why.reason.c_str());
    return;
  }
  ParseHouseMap(text);
}

const std::map<int32_t, MapEdit>& MapEditTable() { return gJournal.edits; }
const std::vector<MapAdd>& MapAddList() { return gJournal.adds; }

// ---------------------------------------------------------------------------------------------
// Instances
// ---------------------------------------------------------------------------------------------

void PlaceProp(const char* name, float x, float y, float z, float yawDeg, bool collide, uint8_t emissive) {
  Model& model = LoadModel(name);
  Instance inst;
  inst.model = &model;
  inst.x = x;
  inst.y = y;
  inst.z = z;
  inst.yaw = yawDeg * cDegToRad;
  inst.emissive = emissive;
  inst.light = -1;
  inst.sceneIndex = gHouse.placementCounter++;
  inst.mesh = name;
  auto edit = gJournal.edits.find(inst.sceneIndex);
  if (edit != gJournal.edits.end() && edit->second.mesh == inst.mesh) {
    if (edit->second.deleted) {
      inst.deleted = 1;
      inst.y = cDeletedY;
    } else {
      inst.x = edit->second.x;
      inst.y = edit->second.y;
      inst.z = edit->second.z;
      inst.yaw = edit->second.yawDeg * cDegToRad;
    }
  }
  gHouse.instances.push_back(inst);
  if (!inst.deleted && collide && WantsCollision(inst.mesh, inst.y + model.minY))
    AddPropCollision(model, inst.x, inst.y, inst.z, inst.yaw);
}

const std::vector<Instance>& InstanceList() { return gHouse.instances; }

Instance* GetInstance(int64_t index) {
  if (index < 0 || index >= static_cast<int64_t>(gHouse.instances.size())) return nullptr;
  return &gHouse.instances[static_cast<size_t>(index)];
}

int64_t AppendInstance(const Instance& instance) {
  gHouse.instances.push_back(instance);
  return static_cast<int64_t>(gHouse.instances.size()) - 1;
}

int64_t SlotFlapInstance() { return gHouse.slotFlap; }

// ---------------------------------------------------------------------------------------------
// Walls and doors
// ---------------------------------------------------------------------------------------------

void EmitQuad(Submesh& sm, const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& normal,
              float uA, float vA, float uB, float vB) {
  const float w = static_cast<float>(AtlasSlotW(sm.slot));
  const float h = static_cast<float>(AtlasSlotH(sm.slot));
  const uint32_t k = static_cast<uint32_t>(sm.vertices.size());
  sm.vertices.push_back({p0.x, p0.y, p0.z, uA * w, vA * h, normal.x, normal.y, normal.z});
  sm.vertices.push_back({p1.x, p1.y, p1.z, uB * w, vA * h, normal.x, normal.y, normal.z});
  sm.vertices.push_back({p2.x, p2.y, p2.z, uB * w, vB * h, normal.x, normal.y, normal.z});
  sm.vertices.push_back({p3.x, p3.y, p3.z, uA * w, vB * h, normal.x, normal.y, normal.z});
  const float s = Dot(Cross(Sub(p1, p0), Sub(p2, p0)), normal);
  if (s < 0.0f)
    sm.indices.insert(sm.indices.end(), {k, k + 1, k + 2, k, k + 2, k + 3});
  else
    sm.indices.insert(sm.indices.end(), {k, k + 2, k + 1, k, k + 3, k + 2});
}

void AddWallSegment(bool alongZ, float line, float from, float to, float bottom, bool thin, bool capStart,
                    bool capEnd) {
  // Looked up per piece rather than kept: the cache may have been emptied since the last run.
  gHouse.plan = FindModel("plan");
  if (!gHouse.plan || gHouse.plan->submeshes.size() < 2) return;  // no wall run has made the model
  const float r = thin ? cJambHalf : cFaceHalf;
  const float length = to - from;
  const int cols = std::max(1, static_cast<int>(std::ceil(length)));
  const int rows = std::max(1, static_cast<int>(std::ceil(cWallHeight - bottom)));
  const Vec3 normalA = alongZ ? Vec3{1, 0, 0} : Vec3{0, 0, 1};
  const Vec3 normalB = alongZ ? Vec3{-1, 0, 0} : Vec3{0, 0, -1};
  const Vec3 forward = normalA.x != 0 ? Vec3{0, 0, 1} : Vec3{1, 0, 0};  // along the run
  const Vec3 backward{-forward.x, -forward.y, -forward.z};
  auto colAt = [&](int s) { return from + length * static_cast<float>(s) / static_cast<float>(cols); };
  auto rowAt = [&](int q) {
    return bottom + (cWallHeight - bottom) * static_cast<float>(q) / static_cast<float>(rows);
  };

  // Faces, in cells of at most 1 m x 1 m.
  for (int s = 0; s < cols; ++s) {
    const float a0 = colAt(s), a1 = colAt(s + 1);
    for (int q = 0; q < rows; ++q) {
      const float y0 = rowAt(q), y1 = rowAt(q + 1);
      const float vA = 1.0f - y0 / 3.0f, vB = 1.0f - y1 / 3.0f;
      FaceQuad(0, alongZ, line + r, a0, a1, y0, y1, normalA, 0.25f * a0, vA, 0.25f * a1, vB);
      FaceQuad(0, alongZ, line - r, a0, a1, y0, y1, normalB, 0.25f * a0, vA, 0.25f * a1, vB);
    }
  }
  if (!thin) {
    // End caps: a runs across the thickness, b up the row.
    for (int pass = 0; pass < 2; ++pass) {
      if ((pass == 0 && !capStart) || (pass == 1 && !capEnd)) continue;
      const float at = pass == 0 ? from : to;
      const Vec3& n = pass == 0 ? backward : forward;
      for (int q = 0; q < rows; ++q) {
        const float y0 = rowAt(q), y1 = rowAt(q + 1);
        EmitQuad(PlanSubmesh(0), RunPoint(alongZ, at, y0, line - r), RunPoint(alongZ, at, y0, line + r),
                 RunPoint(alongZ, at, y1, line + r), RunPoint(alongZ, at, y1, line - r), n, 0.0f,
                 1.0f - y0 / 3.0f, 0.05f, 1.0f - y1 / 3.0f);
      }
    }
  }
  if (bottom > 0.0f) {
    // The soffit under a lintel.
    for (int s = 0; s < cols; ++s) {
      const float a0 = colAt(s), a1 = colAt(s + 1);
      FlatQuad(0, alongZ, bottom, a0, a1, line - r, line + r, Vec3{0, -1, 0}, 0.25f * a0, 0.3f, 0.25f * a1, 0.35f);
    }
  }
  if (thin) return;  // window jambs carry no trims and no boxes of their own

  const Piece piece{alongZ, line, from, to, r, normalA, normalB};
  if (bottom != 0.0f) {
    AddTrimBand(piece, 2.87f, 0.064f, 0.092f);
    AddTrimBand(piece, 2.934f, 0.055f, 0.128f);
  } else {
    AddTrimBand(piece, 1.45f, 0.042f, 0.083f);
    AddTrimBand(piece, 1.492f, 0.018f, 0.094f);
    AddTrimBand(piece, 2.87f, 0.064f, 0.092f);
    AddTrimBand(piece, 2.934f, 0.055f, 0.128f);
    for (int s = 0; s < cols; ++s) {
      const float a0 = colAt(s), a1 = colAt(s + 1);
      const float uA = 0.667f * a0, uB = 0.667f * a1;
      FaceQuad(1, alongZ, line + 0.09f, a0, a1, 0.0f, 0.16f, normalA, uA, 1.303f, uB, 1.19628f);
      FaceQuad(1, alongZ, line - 0.09f, a0, a1, 0.0f, 0.16f, normalB, uA, 1.303f, uB, 1.19628f);
      FlatQuad(1, alongZ, 0.16f, a0, a1, line - 0.09f, line + 0.09f, Vec3{0, 1, 0}, uA, 1.2f, uB, 1.21f);
    }
  }
  PushWallBoxes(alongZ, line, from, to, bottom, bottom == 0.0f);
}

void BuildWallRun(float x0, float z0, float x1, float z1, std::vector<WallOpening> openings) {
  for (WallOpening& o : openings) o.position *= cPlanUnit;
  std::stable_sort(openings.begin(), openings.end(),
                   [](const WallOpening& a, const WallOpening& b) { return a.position < b.position; });
  if (!FindModel("plan")) {
    const Model& wall = LoadModel("wall_1");
    if (wall.submeshes.size() < 3)
      LogLinef("house: wall_1 has %zu submeshes, trims and skirting are untextured", wall.submeshes.size());
    Model& plan = GetModelCache()["plan"];
    plan.submeshes.assign(2, Submesh{});
    plan.submeshes[0].slot = SubmeshSlot(wall, 0);
    plan.submeshes[1].slot = SubmeshSlot(wall, 2);
  }

  const float X0 = x0 * cPlanUnit, Z0 = z0 * cPlanUnit, X1 = x1 * cPlanUnit, Z1 = z1 * cPlanUnit;
  const bool alongZ = X0 == X1;
  const float line = alongZ ? X0 : Z0;
  float cursor = alongZ ? Z0 : X0;
  const float end = alongZ ? Z1 : X1;
  const float windowYaw = alongZ ? 90.0f : 0.0f;
  bool previousWindow = false;
  for (const WallOpening& o : openings) {
    const float start = o.position - o.width / 2.0f;
    const float stop = o.position + o.width / 2.0f;
    const bool window = o.kind == static_cast<int32_t>(OpeningKind::Window);
    if (start - cursor > cSmallestPiece) AddWallSegment(alongZ, line, cursor, start, 0.0f, false, !previousWindow, !window);
    if (o.kind == static_cast<int32_t>(OpeningKind::Doorway)) {
      AddWallSegment(alongZ, line, start, stop, cLintelBottom, false, true, true);
    } else if (window) {
      const Vec3 at = RunPoint(alongZ, o.position, 0.0f, line);
      PlaceProp("window_2_single", at.x, 0.0f, at.z, windowYaw, false, 0);
      AddWallSegment(alongZ, line, start - cJambHalfWidth, start + cJambHalfWidth, 0.0f, true, true, true);
      AddWallSegment(alongZ, line, stop - cJambHalfWidth, stop + cJambHalfWidth, 0.0f, true, true, true);
      PushWallBoxes(alongZ, line, start, stop, 0.0f, true);
    }
    previousWindow = window;
    cursor = stop;
  }
  if (end - cursor > cSmallestPiece) AddWallSegment(alongZ, line, cursor, end, 0.0f, false, !previousWindow, true);
}

void PlaceDoor(float hingeX, float hingeZ, float closedDeg, float openDeg, const char* leafMesh) {
  Instance leaf;
  leaf.model = &LoadModel(leafMesh);
  leaf.x = hingeX;
  leaf.y = 0.0f;
  leaf.z = hingeZ;
  leaf.yaw = closedDeg * cDegToRad;
  leaf.light = -1;
  leaf.movable = 1;
  leaf.sceneIndex = -1;
  gHouse.instances.push_back(leaf);
  Door door;
  door.instance = gHouse.instances.size() - 1;
  door.hingeX = hingeX;
  door.hingeZ = hingeZ;
  door.closedYaw = closedDeg * cDegToRad;
  const float openYaw = openDeg * cDegToRad;
  door.minAngle = std::min(openYaw, door.closedYaw);
  door.maxAngle = std::max(openYaw, door.closedYaw);
  door.angle = door.closedYaw;
  gHouse.doors.push_back(door);
}

std::vector<Door>& DoorList() { return gHouse.doors; }

// ---------------------------------------------------------------------------------------------
// The build
// ---------------------------------------------------------------------------------------------

void BuildHouse() {
  // 1. Floor and ceiling.
  BuildGrid(0);
  PlaceProp("floorgrid", 0, 0, 0, 0, false, 0);
  BuildGrid(1);
  PlaceProp("ceilgrid", 0, 0, 0, 0, false, 0);
  gHouse.instances.back().drawBias = -6;

  // 2. Walls (the windows take scene indices 2 to 6).
  for (const house::WallRun& run : house::cWallRuns)
    BuildWallRun(run.x0, run.z0, run.x1, run.z1,
                 std::vector<WallOpening>(run.openings.begin(), run.openings.begin() + run.openingCount));

  // 3. The wall model, placed once over the whole flat.
  if (Model* plan = FindModel("plan")) {
    plan->minX = 0.0f; plan->minY = 0.0f; plan->minZ = 0.0f;
    plan->maxX = 23.2f; plan->maxY = 3.0f; plan->maxZ = 20.3f;
  }
  PlaceProp("plan", 0, 0, 0, 0, false, 0);

  // 4. Doors: their leaves are appended directly and take list indices 8 to 13.
  for (const house::DoorSetup& d : house::cDoors) PlaceDoor(d.hingeX, d.hingeZ, d.closedDeg, d.openDeg, d.leaf);

  // 5. and 7. The furniture and props, then (after the casings) the cup.
  auto place = [](const house::Placement& p) {
    const Model& model = LoadModel(p.mesh);
    if (gHouse.placementCounter != p.scene)
      LogLinef("house: %s takes scene index %d, the layout expects %d", p.mesh, gHouse.placementCounter, p.scene);
    const float x = ResolveTerm(p.x, p.xTerm, model.maxZ);
    const float z = ResolveTerm(p.z, p.zTerm, model.maxZ);
    PlaceProp(p.mesh, x, p.y, z, p.yawDeg, p.collide, p.emissive);
    const size_t index = gHouse.instances.size() - 1;
    AttachBody(index, p.body, p.mass);
    if (p.light >= 0) gHouse.instances[index].light = p.light;
    if (p.drawBias != 0) gHouse.instances[index].drawBias = p.drawBias;
  };
  const house::Placement* cup = nullptr;
  for (const house::Placement& p : house::cPlacements) {
    if (p.scene > 164) {
      cup = &p;
      continue;
    }
    place(p);
  }

  // 6. A casing at the centre of every doorway but the front door's.
  for (size_t i = 1; i < house::cDoors.size(); ++i) {
    const house::DoorSetup& d = house::cDoors[i];
    const float closed = d.closedDeg * cDegToRad;
    PlaceProp("door_casing", d.hingeX - 0.5f * std::cos(closed), 0.0f, d.hingeZ + 0.5f * std::sin(closed),
              d.closedDeg, false, 0);
  }
  if (cup) place(*cup);

  // 8. The letter-slot flap, posed each frame by the director through its matrix.
  Instance flap;
  flap.model = &LoadModel("slot_flap");
  flap.y = -100.0f;
  flap.light = -1;
  flap.sceneIndex = -1;
  flap.movable = 1;
  flap.useMatrix = 1;
  flap.rotation = YawMatrix(0.0f);
  gHouse.slotFlap = AppendInstance(flap);

  // 9. to 11. The journal's additions, the lights and the journal lamps' links.
  ApplyMapAdds();
  BuildLights(gHouse.lights);
  LinkOpalLamps();
}

void ClearHouse() {
  // The synthetic models stay cached (entries are never removed), so their geometry is emptied
  // here; a following build fills them again instead of adding a second copy.
  if (Model* plan = FindModel("plan")) {
    for (Submesh& sm : plan->submeshes) {
      sm.vertices.clear();
      sm.indices.clear();
    }
  }
  gHouse = HouseState{};
  gJournal = JournalState{};
  house::ClearSceneBoxes();
}

// ---------------------------------------------------------------------------------------------
// Lights
// ---------------------------------------------------------------------------------------------

void BuildLights(std::vector<Light>& lights) {
  lights.clear();
  for (const house::LightSetup& s : house::cLights) {
    Light l;
    l.position = s.position;
    l.range = s.range;
    l.colour = s.colour;
    l.intensity = s.intensity;
    l.direction = s.direction;
    l.outerCos = s.outerCos;
    l.innerCos = s.innerCos;
    l.extraA = s.extraA;
    l.extraB = s.extraB;
    l.enabled = s.enabled;
    l.probeExtra = s.probeExtra;
    l.dimmer = s.dimmer;
    l.flickerMode = s.flicker;
    l.flickerState = s.seed;
    l.burstLeft = 0;
    l.ticks = 0;
    lights.push_back(l);
  }
}

std::vector<Light>& LightList() { return gHouse.lights; }

namespace {

float DrawFlicker(Light& l) {
  uint32_t x = l.flickerState;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  l.flickerState = x;
  return static_cast<float>(x & 0xFFFFFFu) * (1.0f / 16777216.0f);
}

void FlickerTick(Light& l) {
  ++l.ticks;
  switch (static_cast<FlickerMode>(l.flickerMode)) {
    case FlickerMode::Steady: break;
    case FlickerMode::OutageBursts:
      if (l.burstLeft > 0) {
        const float r = DrawFlicker(l);
        --l.burstLeft;
        l.dimmer = l.burstLeft == 0 ? 1.0f : (r < 0.5f ? 0.12f : 0.75f);
      } else if (DrawFlicker(l) < 0.012f) {
        l.burstLeft = static_cast<int32_t>(DrawFlicker(l) * 7.0f) + 3;
      }
      break;
    case FlickerMode::Soft:
      if (l.ticks % 4 == 0) l.dimmer = 0.85f + 0.15f * DrawFlicker(l);
      break;
    case FlickerMode::Strong:
      if (l.ticks % 2 == 0) l.dimmer = 0.55f + 0.45f * DrawFlicker(l);
      break;
  }
}

float SmoothStep01(float x) { return x * x * (3.0f - 2.0f * x); }

}  // namespace

void TickLightFlicker(float dt, float* accumulator) {
  *accumulator += dt;
  while (*accumulator >= cFlickerTick) {
    for (Light& l : gHouse.lights) FlickerTick(l);
    *accumulator -= cFlickerTick;
  }
}

SavedDimmers LightOutWave(float t, bool skip) {
  SavedDimmers saved;
  if (t >= 4.5f || t < 0.0f || skip || gHouse.lights.size() < 12) return saved;
  constexpr std::array<float, 4> cDelays = {0.0f, 0.31f, 0.94f, 1.48f};
  for (size_t i = 0; i < saved.index.size(); ++i) {
    Light& l = gHouse.lights[static_cast<size_t>(saved.index[i])];
    saved.previous[i] = l.dimmer;
    ++saved.count;
    // Light 7 at range 2.2 is the director's close beam on the visitor; the wave leaves it be.
    if (saved.index[i] == 7 && l.range == 2.2f) continue;
    const float a = std::clamp((t - cDelays[i]) / 0.38f, 0.0f, 1.0f);
    const float b = std::clamp((t - cDelays[i] - 1.2f) / 1.8f, 0.0f, 1.0f);
    l.dimmer *= 1.0f - 0.79f * SmoothStep01(a) * (1.0f - SmoothStep01(b));
  }
  return saved;
}

// ---------------------------------------------------------------------------------------------
// Scene dump
// ---------------------------------------------------------------------------------------------

bool WriteSceneDump(const char* path) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  std::fputs("# inst <scene index> <mesh> x y z  R00 R01 R02 R10 R11 R12 R20 R21 R22  dyn emis   "
             "(world = R * p + t, p from assets/<mesh>.mdl after load fix-ups: z flipped, wardrobe x*1.4)\n",
             f);
  const ModelCache& cache = GetModelCache();
  for (size_t i = 0; i < gHouse.instances.size(); ++i) {
    const Instance& inst = gHouse.instances[i];
    if (inst.deleted) continue;
    const char* name = "?";
    for (const auto& [key, model] : cache) {
      if (&model == inst.model) {
        name = key.c_str();
        break;
      }
    }
    const std::array<float, 9> r = inst.useMatrix ? inst.rotation : YawMatrix(inst.yaw);
    std::fprintf(f, "inst %zu %s %.4f %.4f %.4f %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f %d %d\n", i, name,
                 inst.x, inst.y, inst.z, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], inst.movable,
                 inst.emissive);
  }
  for (const Light& l : gHouse.lights) {
    std::fprintf(f, "light %.3f %.3f %.3f range %.3f col %.3f %.3f %.3f i %.3f dir %.3f %.3f %.3f cos %.3f %.3f\n",
                 l.position.x, l.position.y, l.position.z, l.range, l.colour.x, l.colour.y, l.colour.z,
                 l.intensity * l.dimmer, l.direction.x, l.direction.y, l.direction.z, l.outerCos, l.innerCos);
  }
  const bool ok = std::ferror(f) == 0;
  return std::fclose(f) == 0 && ok;
}
