// Models and the texture atlas: the .mdl loader with its load fix-ups, the model cache and the
// shelf packer that fills the one 4096 x 4096 atlas.
#include "world/world.h"

#include "app/log.h"

namespace {

struct ModelsState {
  ModelCache cache;
  AtlasShelf shelf;
};
ModelsState gModels;

}  // namespace

Model* TryLoadModel(std::string_view name) { return FindModel(name); }
Model& LoadModel(std::string_view name) { return gModels.cache[std::string(name)]; }
bool ParseModel(std::string_view, std::string_view, Model*, std::string* error) {
  if (error) *error = "not implemented";
  return false;
}
ModelCache& GetModelCache() { return gModels.cache; }
Model* FindModel(std::string_view name) {
  auto it = gModels.cache.find(name);
  return it == gModels.cache.end() ? nullptr : &it->second;
}
AtlasSlot SubmeshSlot(const Model& model, size_t index) {
  return index < model.submeshes.size() ? model.submeshes[index].slot : 0;
}
AtlasSlot AtlasAlloc(int w, int h, const uint8_t*) { return MakeAtlasSlot(0, 0, w, h); }
AtlasSlot AtlasAllocCallback(int w, int h, const uint8_t* texels) { return AtlasAlloc(w, h, texels); }
AtlasSlot AtlasAllocShared(int w, int h, const uint8_t* texels) { return AtlasAlloc(w, h, texels); }
const uint8_t* AtlasImage() { return nullptr; }
const AtlasShelf& GetAtlasShelf() { return gModels.shelf; }
void ShutdownModels() { gModels = ModelsState{}; }
