// House build: layout, walls and doors, instances and the edit journal, lights, collision boxes
// and the scene queries. (Stub bodies; the build lands next.)
#include "world/world.h"

std::vector<std::string_view> HouseMeshNames() { return {}; }
void BuildHouse() {}
void ClearHouse() {}
void LoadHouseMap(const std::string&) {}
void ParseHouseMap(std::string_view) {}
namespace {
std::map<int32_t, MapEdit> gEdits;
std::vector<MapAdd> gAdds;
std::vector<Instance> gInstances;
std::vector<Door> gDoors;
std::vector<Light> gLights;
std::vector<BlockerBox> gBlockers;
std::vector<OccluderBox> gOccluders;
}  // namespace
const std::map<int32_t, MapEdit>& MapEditTable() { return gEdits; }
const std::vector<MapAdd>& MapAddList() { return gAdds; }
void PlaceProp(const char*, float, float, float, float, bool, uint8_t) {}
const std::vector<Instance>& InstanceList() { return gInstances; }
Instance* GetInstance(int64_t) { return nullptr; }
int64_t AppendInstance(const Instance& instance) { gInstances.push_back(instance); return (int64_t)gInstances.size() - 1; }
int64_t SlotFlapInstance() { return -1; }
void BuildWallRun(float, float, float, float, std::vector<WallOpening>) {}
void AddWallSegment(bool, float, float, float, float, bool, bool, bool) {}
void EmitQuad(Submesh&, const Vec3&, const Vec3&, const Vec3&, const Vec3&, const Vec3&, float, float, float, float) {}
void PlaceDoor(float, float, float, float, const char*) {}
std::vector<Door>& DoorList() { return gDoors; }
void BuildLights(std::vector<Light>& lights) { lights.clear(); }
std::vector<Light>& LightList() { return gLights; }
void TickLightFlicker(float, float*) {}
SavedDimmers LightOutWave(float, bool) { return {}; }
bool WriteSceneDump(const char*) { return false; }
const std::vector<BlockerBox>& BlockerBoxes() { return gBlockers; }
const std::vector<OccluderBox>& OccluderBoxes() { return gOccluders; }
void AddPropCollision(const Model&, float, float, float, float) {}
bool IsBlocked(float, float, float) { return false; }
bool IsWalkable(float, float) { return true; }
RayHit& SceneRayCast(RayHit& out, Vec3, Vec3, float maxDistance) { out = RayHit{}; out.distance = maxDistance; return out; }
int32_t CountOccluders(Vec3, Vec3, ma_sound*, float) { return 0; }
