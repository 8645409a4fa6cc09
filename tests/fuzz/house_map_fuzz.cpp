// Fuzz target: arbitrary bytes as the house edit journal, then a few placements that the edits
// address, so the edit table's entries are applied as well as read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "world/world.h"

namespace {

void PutModel(const char* name) {
  Model& m = GetModelCache()[name];
  m.minX = -0.5f; m.minY = 0.0f; m.minZ = -0.5f;
  m.maxX = 0.5f; m.maxY = 1.0f; m.maxZ = 0.5f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ClearHouse();
  PutModel("bed_1");
  PutModel("opal_lamp");
  ParseHouseMap(std::string_view(reinterpret_cast<const char*>(data), size));
  for (int i = 0; i < 4; ++i) PlaceProp(i % 2 ? "opal_lamp" : "bed_1", 1.0f, 0.0f, 1.0f, 0.0f, true, 0);
  for (const MapAdd& add : MapAddList()) {
    if (add.mesh.find('/') != std::string::npos || add.mesh.find("..") != std::string::npos) __builtin_trap();
  }
  return 0;
}
