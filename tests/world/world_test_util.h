// Helpers for the house tests: synthetic models placed straight into the model cache, so the
// journal, placement, wall and query code can be tested without model files.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "world/world.h"
#include "../test_files.h"

namespace worldtest {

// Every house list and the model cache emptied.
inline void ResetAll() {
  ClearHouse();
  ShutdownModels();
}

// An axis-aligned box with its six faces as triangles (outward normals), optionally with a
// texture slot on its one submesh.
inline Model& PutBoxModel(const std::string& name, Vec3 lo, Vec3 hi, AtlasSlot slot = 0) {
  Model& m = GetModelCache()[name];
  m = Model{};
  Submesh sm;
  sm.slot = slot;
  auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    const uint32_t k = static_cast<uint32_t>(sm.vertices.size());
    for (const Vec3& p : {a, b, c, d}) sm.vertices.push_back({p.x, p.y, p.z, 0, 0, n.x, n.y, n.z});
    sm.indices.insert(sm.indices.end(), {k, k + 1, k + 2, k, k + 2, k + 3});
  };
  quad({lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {0, 1, 0});
  quad({lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, lo.y, lo.z}, {0, -1, 0});
  quad({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, {0, 0, -1});
  quad({lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, {0, 0, 1});
  quad({lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}, {-1, 0, 0});
  quad({hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, {1, 0, 0});
  m.submeshes.push_back(sm);
  m.minX = lo.x; m.minY = lo.y; m.minZ = lo.z;
  m.maxX = hi.x; m.maxY = hi.y; m.maxZ = hi.z;
  return m;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

}  // namespace worldtest
