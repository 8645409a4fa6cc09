// Fuzzes the .mdl parser: any byte string, under one of the names that select load fix-ups.
// The first byte picks the name; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "world/world.h"

namespace {
constexpr const char* cNames[] = {"chair", "doorway_1", "wardrobe_mp_1", "floor_ceiling_1",
                                  "pc_monitor_mp_1", "tv_mp_1_1", "wall_1", "window_2_single"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char* name = cNames[data[0] % (sizeof cNames / sizeof cNames[0])];
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  // A texture in this input is at most size / 4 rows tall; start a fresh atlas before it could
  // fill up (a full atlas ends the program by design).
  const AtlasShelf& shelf = GetAtlasShelf();
  if (shelf.shelfY + shelf.shelfHeight + static_cast<int>(size / 4) + 1 > cAtlasSize) ShutdownModels();
  Model model;
  std::string error;
  if (ParseModel(name, bytes, &model, &error)) {
    for (const Submesh& sm : model.submeshes) {
      if (sm.indices.size() % 3 != 0) __builtin_trap();
      for (uint32_t i : sm.indices)
        if (i >= sm.vertices.size()) __builtin_trap();
    }
  }
  return 0;
}
