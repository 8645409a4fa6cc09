// House world and physics: the flat's layout, walls and doors, models and the texture atlas,
// instances and the edit journal, lights, the physics world, collision boxes and scene queries.
#pragma once

// ============================================================================================
// [SECTION] Models and the texture atlas
// ============================================================================================
// Every mesh of the house comes from "assets/<mesh>.mdl" (little-endian, no header) or is built in
// code; all textures of the game share one 4096 x 4096 RGBA atlas filled by a shelf packer.
// Main thread only, during start-up; later LoadModel calls only return cached models.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <span>
#include <vector>

/// Place of an image in the atlas: x | y << 16 | width << 32 | height << 48 (texels).
using AtlasSlot = uint64_t;
/// Side of the square atlas, texels.
inline constexpr int cAtlasSize = 4096;

/// Texel x, y, width and height of a slot.
inline int AtlasSlotX(AtlasSlot s) { return static_cast<int>(s & 0xFFFF); }
inline int AtlasSlotY(AtlasSlot s) { return static_cast<int>((s >> 16) & 0xFFFF); }
inline int AtlasSlotW(AtlasSlot s) { return static_cast<int>((s >> 32) & 0xFFFF); }
inline int AtlasSlotH(AtlasSlot s) { return static_cast<int>((s >> 48) & 0xFFFF); }
/// Packs the four 16-bit fields of a slot.
inline AtlasSlot MakeAtlasSlot(int x, int y, int w, int h) {
  return static_cast<uint64_t>(x & 0xFFFF) | static_cast<uint64_t>(y & 0xFFFF) << 16 |
         static_cast<uint64_t>(w & 0xFFFF) << 32 | static_cast<uint64_t>(h & 0xFFFF) << 48;
}

/// One vertex, in memory and in the file: position (m, model space), texel coordinates (texels of
/// the submesh's own texture once loaded; 0..1 in the file), normal.
struct ModelVertex {
  float px, py, pz;
  float u, v;
  float nx, ny, nz;
};
static_assert(sizeof(ModelVertex) == 32, "ModelVertex is the file's 32-byte record");

/// One textured part of a model: a triangle list over its own vertices.
struct Submesh {
  std::vector<ModelVertex> vertices;
  std::vector<uint32_t> indices;  ///< three per triangle, each below vertices.size()
  AtlasSlot slot = 0;             ///< the texture's place in the atlas
  uint8_t screen = 0;             ///< 1 on a screen face (monitor, television)
  uint8_t flag1 = 0;              ///< visitor parts only; 0 in the house
  uint8_t flag2 = 0;              ///< visitor parts only (eyes); 0 in the house
};

/// A cached model by mesh name. The address stays valid for the whole run.
struct Model {
  std::vector<Submesh> submeshes;  ///< in file order
  float minX = 1e9f, minY = 1e9f, minZ = 1e9f;     ///< bounding box after the load fix-ups (m)
  float maxX = -1e9f, maxY = -1e9f, maxZ = -1e9f;  ///< a model without vertices keeps these
  int32_t firstVertex = -1;  ///< renderer's upload counters: -1 until uploaded
  int32_t vertexCount = 0;
  int32_t firstIndex = 0;
  int32_t indexCount = 0;
};

/// Mesh name -> model. std::map keeps node addresses stable; entries are never removed.
using ModelCache = std::map<std::string, Model, std::less<>>;

/// The shelf packer's cursor. Used rows of the atlas: shelfY + shelfHeight.
struct AtlasShelf {
  int32_t cursorX = 0;
  int32_t shelfY = 0;
  int32_t shelfHeight = 0;
};

/// The cached model of `name`, loading "assets/<name>.mdl" on first use. Never fails back to the
/// caller: a missing, truncated or corrupt file logs why and ends the program with the fatal report
/// "missing asset assets/<name>.mdl".
Model& LoadModel(std::string_view name);
/// Non-fatal form of LoadModel: the cached model, or loads it; nullptr (and one log line saying
/// why) when the file is missing or malformed. A failed name is not cached.
Model* TryLoadModel(std::string_view name);
/// Parses the bytes of a .mdl file under mesh name `name` (which selects the fix-ups) into `out`,
/// packing its textures into the atlas. False, with the reason in `error`, when the bytes are not
/// a well-formed model; nothing is packed and `out` is untouched then.
bool ParseModel(std::string_view name, std::string_view bytes, Model* out, std::string* error);
/// The model cache; the house and the start-up code add synthetic models ("floorgrid",
/// "ceilgrid", "plan", "tall_man") to it directly.
ModelCache& GetModelCache();
/// The cached model of `name`, or nullptr. Never loads.
Model* FindModel(std::string_view name);
/// Slot of submesh `index` of `model`, or 0 (an empty slot) when the model has no such submesh.
AtlasSlot SubmeshSlot(const Model& model, size_t index);

/// Packs a w x h RGBA image (w * h * 4 bytes, top row first) into the atlas and returns its slot.
/// A full atlas, or an image wider than the atlas, ends the program with the "VRAM full" report.
AtlasSlot AtlasAlloc(int w, int h, const uint8_t* texels);
/// The same operation as a plain callback, for loaders outside the subsystem (the menu font).
AtlasSlot AtlasAllocCallback(int w, int h, const uint8_t* texels);
/// Callback type matching AtlasAllocCallback.
using AtlasAllocFn = AtlasSlot (*)(int w, int h, const uint8_t* texels);
/// The texture table: the slot of an identical image packed before (same texels and size), else
/// AtlasAlloc and remember it. Used by the model loader and for the visitor's textures.
AtlasSlot AtlasAllocShared(int w, int h, const uint8_t* texels);
/// One image of a set handed to AtlasAllocSharedAll: w x h RGBA texels, top row first.
struct AtlasTexture {
  int width = 0, height = 0;
  const uint8_t* texels = nullptr;
};
/// AtlasAllocShared for every image of a set, or for none: false, with the atlas, the packer and
/// the texture table as they were, when the set does not fit whole. For the visitor's textures,
/// whose figure is refused instead of ending the game.
bool AtlasAllocSharedAll(std::span<const AtlasTexture> textures, std::vector<AtlasSlot>* slots);
/// The atlas image: cAtlasSize * cAtlasSize texels of 4 bytes, rows of 16,384 bytes, top row first.
/// Allocated and zero-filled on first use.
const uint8_t* AtlasImage();
/// The shelf packer's state (used height = shelfY + shelfHeight).
const AtlasShelf& GetAtlasShelf();
/// Releases every model, the texture table and the atlas, and resets the packer. At exit, and
/// between tests; every Model reference becomes invalid.
void ShutdownModels();

// ============================================================================================
// [SECTION] House layout, walls, doors, instances, edit journal, lights
// ============================================================================================
// The flat is built once by BuildHouse during start-up: floor and ceiling grids, the wall runs,
// the doors, the fixed placement table, the journal's additions and the 19 lights. Every mesh
// name the build loads is listed by HouseMeshNames() (house_layout.cpp, which depends on nothing
// else), so the model generator in tools/ can link it and write exactly those files.
// The order of PlaceProp calls is part of the file format of "assets/house.map": move and del
// lines address instances by that order (the scene index).

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct Model;
struct Submesh;

/// World position or direction in metres, y up.
struct Vec3 {
  float x = 0, y = 0, z = 0;
};

/// One placed object of the house. Other subsystems keep its index in InstanceList(), never its address.
struct Instance {
  Model* model = nullptr;     ///< the cached mesh (addresses in the model cache never move)
  float x = 0, y = 0, z = 0;  ///< position, m
  float yaw = 0;              ///< rotation about y, rad
  uint8_t emissive = 0;       ///< non-zero: glows (built-in lamps 255, journal lamps 1)
  int32_t drawBias = 0;       ///< added to the renderer's depth key
  uint8_t useMatrix = 0;      ///< 1: `rotation` is used instead of yaw
  std::array<float, 9> rotation{};  ///< 3x3 rotation, row by row
  uint8_t movable = 0;        ///< 1: moves after start-up (props with a body, door leaves, slot flap)
  int32_t light = -1;         ///< linked light index, -1 none; the glow follows its dimmer
  int32_t sceneIndex = -1;    ///< place in the order of PlaceProp calls; -1 when appended directly
  uint8_t deleted = 0;        ///< 1: removed by the journal (kept in the list at y = -1000)
  uint8_t addedByJournal = 0; ///< 1: created by an "add" line
  std::string mesh;           ///< mesh name given to the placement (empty for the slot flap)
};

/// One edit of the journal for one scene index ("move" or "del").
struct MapEdit {
  std::string mesh;
  float x = 0, y = 0, z = 0;
  float yawDeg = 0;
  uint8_t deleted = 0;
};

/// One accepted "add" line of the journal.
struct MapAdd {
  std::string mesh;
  float x = 0, y = 0, z = 0;
  float yawDeg = 0;
  float mass = 0;  ///< kg; > 0 gives a dynamic box body, <= 0 a static prop with collision
};

/// What a wall opening builds.
enum class OpeningKind : int32_t { Doorway = 0, Window = 2 };

/// One opening of a wall run: centre along the run (plan units of 1.45 m), width (m), kind
/// (an OpeningKind value; any other value leaves the opening empty).
struct WallOpening {
  float position = 0;
  float width = 0;
  int32_t kind = 0;
};

/// One hinged door leaf. Angles in rad; drive 0 idle, > 0 opening, < 0 closing (the frame director
/// integrates angle, speed and drive; a door with minAngle == maxAngle never swings).
struct Door {
  uint64_t instance = 0;  ///< index of the leaf's Instance
  float hingeX = 0, hingeZ = 0;
  float closedYaw = 0;
  float minAngle = 0, maxAngle = 0;
  float angle = 0;
  float speed = 0;  ///< rad/s
  int32_t drive = 0;
};

/// Light flicker behaviour.
enum class FlickerMode : int32_t { Steady = 0, OutageBursts = 1, Soft = 2, Strong = 3 };

/// One light of the house. The renderer uses colour x intensity x dimmer.
struct Light {
  Vec3 position;            ///< m
  float range = 0;          ///< m
  Vec3 colour;              ///< linear RGB
  float intensity = 0;
  Vec3 direction;           ///< cone axis (consumers normalise it)
  float outerCos = -2;      ///< cone edge cosine; -2 with innerCos -2 means no cone
  float innerCos = -2;
  float extraA = 0;
  float extraB = 0;
  uint8_t enabled = 0;      ///< read by the probe lighting only
  float probeExtra = 0;
  float dimmer = 1;         ///< live brightness factor
  int32_t flickerMode = 0;  ///< a FlickerMode value
  uint32_t flickerState = 0;  ///< xorshift32 state
  int32_t burstLeft = 0;    ///< ticks left in an outage burst
  int32_t ticks = 0;        ///< flicker ticks seen
};

/// The lights the light-out wave changed this frame and their dimmers before it; the frame
/// director puts them back after the frame is drawn.
struct SavedDimmers {
  std::array<int32_t, 4> index{6, 7, 11, 8};
  std::array<float, 4> previous{};
  int32_t count = 0;  ///< 0 or 4
};

/// Every mesh name the house build loads from "assets/<name>.mdl", sorted, each once.
/// Needs nothing at run time: tools link it to generate the model files.
std::vector<std::string_view> HouseMeshNames();

/// Builds the whole flat, once, after the physics world exists and the journal was read.
/// A missing model or a full atlas ends the program (model loader); nothing else can fail.
/// Expects the physics world's ceiling slab to cover the whole flat (x 0..23.2, z 0..20.3).
void BuildHouse();
/// Empties every list the house build fills (instances, doors, boxes, lights, journal, counter).
/// For tools and tests that build more than once in one process; the game never calls it.
void ClearHouse();

/// Reads the edit journal (normally "assets/house.map") into the edit table and the add list.
/// A missing file means no edits and is not reported; bad lines are skipped with a log line.
void LoadHouseMap(const std::string& path);
/// The same reading over text already in memory (whole lines split at '\n'; a line longer than
/// 399 bytes is one bad line, unless it is a comment).
void ParseHouseMap(std::string_view text);
/// The journal's move/del entries by scene index, filled by LoadHouseMap.
const std::map<int32_t, MapEdit>& MapEditTable();
/// The journal's accepted add lines in file order.
const std::vector<MapAdd>& MapAddList();

/// Places one instance through the journal: takes the next scene index, applies a matching
/// move/del entry and adds furniture collision when asked. yawDeg in degrees. Build time only.
void PlaceProp(const char* name, float x, float y, float z, float yawDeg, bool collide, uint8_t emissive);
/// The instance list (read by the renderer, the probe lighting, the director, the physics).
const std::vector<Instance>& InstanceList();
/// One instance for writing (pose copies, the slot flap, the visitor); nullptr when out of range.
Instance* GetInstance(int64_t index);
/// Appends an instance directly (scene index stays as given, normally -1); returns its index.
int64_t AppendInstance(const Instance& instance);
/// Index of the letter-slot flap's instance, -1 before the house is built.
int64_t SlotFlapInstance();

/// Builds one axis-aligned wall run (plan units, x0 <= x1, z0 <= z1) with its openings into the
/// synthetic model "plan", with the boxes of every wall piece. Build time only.
void BuildWallRun(float x0, float z0, float x1, float z1, std::vector<WallOpening> openings);
/// One straight wall piece from `from` to `to` (m along the run) at `line` (x of a run along z,
/// z of a run along x), from `bottom` up to 3 m. Build time only.
void AddWallSegment(bool alongZ, float line, float from, float to, float bottom, bool thin,
                    bool capStart, bool capEnd);
/// Appends one quad (corners p0..p3, u/v in 0..1 texture units scaled by the submesh's slot size),
/// wound so that its front faces along `normal`.
void EmitQuad(Submesh& submesh, const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3,
              const Vec3& normal, float uA, float vA, float uB, float vB);
/// Appends a door leaf instance (hinge in m, yaws in degrees) and its Door record.
void PlaceDoor(float hingeX, float hingeZ, float closedDeg, float openDeg, const char* leafMesh);
/// The doors in placement order: 0 front, 1 bedroom, 2 the locked room, 3..5 inner doors.
std::vector<Door>& DoorList();

/// Clears `lights` and appends the house's 19 lights.
void BuildLights(std::vector<Light>& lights);
/// The house's lights (19 after BuildHouse). The director, the wave and flicker write dimmers in place.
std::vector<Light>& LightList();
/// Runs the 1/30 s flicker ticks that fit in `*accumulator` + dt (s) over LightList().
void TickLightFlicker(float dt, float* accumulator);
/// Dims the wave's lights (6, 7, 11, 8) for wave time t (s) and returns what to restore after the
/// frame. Nothing changes when t < 0, t >= 4.5, `skip` or fewer than 12 lights.
SavedDimmers LightOutWave(float t, bool skip);

/// Writes the scene dump (instances that are not deleted, then lights) to `path`.
/// False when the file cannot be written (start-up goes on without it).
bool WriteSceneDump(const char* path);


// ============================================================================================
// [SECTION] Physics world
// ============================================================================================
// The flat's rigid bodies in one Jolt world: walls and furniture as static boxes, the ground and
// ceiling slabs, the player's kinematic capsule and the loose props. Fixed 1/120 s steps; contact
// callbacks only record events, which are applied after each step. Main thread only.

/// Object layers (the library's 16-bit object layer). Layer 3 exists in the collision table but
/// no body uses it.
enum class PhysicsLayer : uint16_t { Static = 0, Prop = 1, Held = 2, Player = 4 };
/// Number of object layers, the unused layer 3 included.
inline constexpr int cPhysicsLayerCount = 5;
/// One fixed physics step, seconds.
inline constexpr float cPhysicsStep = 1.0f / 120.0f;

/// One dynamic prop body; its index in DynamicProps() is the prop index used everywhere.
struct DynamicProp {
  uint32_t body = 0xFFFFFFFFu;  ///< the library's body ID; invalid when the body limit was hit
  int32_t instance = -1;        ///< index of the house Instance the body moves
  float mass = 0.0f;            ///< kg, as passed at creation
  uint8_t layerSwitched = 0;    ///< set while the body is (or was left) on the Held layer
  float startX = 0.0f, startY = 0.0f, startZ = 0.0f;  ///< body position after the push-out (m)
  float startQx = 0.0f, startQy = 0.0f, startQz = 0.0f, startQw = 1.0f;  ///< start rotation
};

/// Creates the world with the two slabs and the player capsule. True; does nothing (true) when
/// the world already exists. Call before the house is built.
bool InitPhysics();
/// Tears the world down (props, hold state, system, allocators, registered types). Safe without a
/// world or after a failed InitPhysics.
void ShutdownPhysics();
/// True between InitPhysics and ShutdownPhysics.
bool HasPhysicsWorld();
/// Adds a static box on the Static layer between two corners (m, world axes); half extents at
/// least 0.005 m. No result: a box beyond the body limit is simply missing.
void AddStaticBox(float minX, float minY, float minZ, float maxX, float maxY, float maxZ);
/// A dynamic box prop: the box between the model-space corners (half extents at least 0.01 m),
/// placed at (x, y, z) turned by `yaw` (rad) about y, lifted out of anything it was placed in.
/// Returns the prop index; -1 without a world.
int AddBoxPropBody(int instance, float x, float y, float z, float yaw, float minX, float minY,
                   float minZ, float maxX, float maxY, float maxZ, float mass);
/// A dynamic convex-hull prop from consecutive x, y, z model-space points (a trailing partial
/// triple is ignored); falls back to the points' bounding box when no hull can be built.
/// Returns the prop index; -1 without a world.
int AddHullBody(int instance, float x, float y, float z, float yaw, const std::vector<float>& points,
                float mass);
/// Advances the world by one fixed step of cPhysicsStep with 2 collision steps: optimises the
/// broad phase once after static boxes were added, clears the trigger list before the update and
/// applies the recorded contact events (player triggers, impacts) after it. No-op without a world.
void StepPhysicsFixed();
/// The dynamic props in creation order (empty without a world).
const std::vector<DynamicProp>& DynamicProps();
/// The player capsule's body ID (0xFFFFFFFF without a world).
uint32_t PlayerBodyId();

// ---- Props in play: stepping, holding, throwing, impacts and picking ----------------------

/// The frame director's hold controls for one frame.
struct HoldInput {
  uint8_t grab = 0;          ///< try to pick up what the view ray meets this frame
  uint8_t hold = 0;          ///< the hold control is down
  uint8_t rotate = 0;        ///< the turn control is down (mouse motion turns the prop)
  uint8_t throwPressed = 0;  ///< throw this frame
  float wheel = 0;           ///< wheel steps of the frame
  float dx = 0, dy = 0;      ///< pointer motion of the frame
};

/// What the pick ray met: kind 0 nothing, 1 a prop (prop index set), 3 any other body.
struct PickHit {
  int32_t kind = 0;
  int32_t prop = -1;
  float distance = 0;       ///< m from the eye
  float x = 0, y = 0, z = 0;
};

/// The strongest prop impact since the last TakeImpact; prop -1 and zeros when none.
struct ImpactEvent {
  int32_t prop = -1;
  float x = 0, y = 0, z = 0;  ///< the prop's centre of mass (m)
  float mass = 0;             ///< kg
  float speed = 0;            ///< m/s along the contact normal
  uint8_t thrown = 0;         ///< first impact within 2 s of being thrown
};

/// The frame's physics: the player's capsule moves toward (x, 0.85, z) over fixed 1/120 s steps
/// (at most 8, the time kept below 1/15 s), the held prop follows its spring, the player pushes
/// props aside, and released props return to the prop layer once clear of the player.
/// No-op without a world.
void StepPhysics(float dt, float x, float z);
/// The hold controller, once a frame before StepPhysics: pick up, carry, turn, drop, throw.
/// The eye in metres, yaw and pitch in radians. No-op without a world.
void UpdateHold(float dt, Vec3 eye, float yaw, float pitch, const HoldInput& input);
/// Lets go of the held prop (speeds limited to 3 with `clamp`); nothing when none is held.
void ReleaseHeld(bool clamp);
/// ReleaseHeld(true).
void DropHeldProp();
bool IsHolding();
/// The held prop, -1 when none.
int32_t HeldPropIndex();
/// IsHolding() && flag.
bool IsHoldingAnd(bool flag);
/// Walking-speed factor while carrying: 1 up to 5 kg, 0.5 from 30 kg; 1 when nothing is held.
float CarrySpeedFactor();
/// The hold controller's distance, break distance and current target (for tests and the HUD).
float HoldDistance();
float HoldBreakDistance();
Vec3 HoldTarget();
/// Casts the view ray of `length` m from the eye against everything but the player.
PickHit PickRay(Vec3 eye, float yaw, float pitch, float length);
/// The strongest impact since the last call, and clears it.
ImpactEvent TakeImpact();
/// Every prop back at its start pose, at rest and in the world; the held prop is let go.
void ResetDynamicProps();
/// Takes prop `i` out of the world (the story took it away); nothing when already out.
void ParkProp(int32_t i);
/// Puts one parked prop back at its start pose; nothing when it is in the world.
void RestoreProp(int32_t i);
/// True while prop `i` is parked (out of the world).
bool IsPropParked(int32_t i);
/// The body's position (m) and rotation as a row-major 3x3 (the Instance layout).
void GetPropPose(int32_t i, float* x, float* y, float* z, float rotation[9]);
int32_t DynamicPropCount();
/// Instance index of prop `i` (0 <= i < DynamicPropCount()).
int32_t DynamicPropInstance(int32_t i);

// ============================================================================================
// [SECTION] Collision boxes, walk tests, scene rays and occlusion
// ============================================================================================
// Two box lists filled during the house build and never changed after: walk blockers (the floor
// footprint and the height of its top surface) and occluders (boxes that stop scene rays and
// muffle sounds). The queries test these lists, the floor and ceiling planes and the door leaves;
// none of them touches the physics world.

struct ma_sound;

/// A walk blocker: footprint on the floor (m) and the height of its highest walkable surface.
struct BlockerBox {
  float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
  float top = 0;
};

/// A box that blocks scene rays and sound (m).
struct OccluderBox {
  float minX = 0, minY = 0, minZ = 0, maxX = 0, maxY = 0, maxZ = 0;
};

/// Result of SceneRayCast. A cleared RayHit is all zero.
struct RayHit {
  uint8_t hit = 0;      ///< 1 when something was hit
  Vec3 point;           ///< m
  Vec3 normal;          ///< unit, pointing back toward the ray's origin side
  float distance = 0;   ///< in units of the direction vector; the maximum distance on a miss
};

/// The walk blockers in the order they were added (read directly by the frame director).
const std::vector<BlockerBox>& BlockerBoxes();
/// The occluders in the order they were added.
const std::vector<OccluderBox>& OccluderBoxes();

/// Turns a placed piece of furniture (yaw in rad) into a blocker, an occluder and a static
/// physics box. Build time only.
void AddPropCollision(const Model& model, float x, float y, float z, float yaw);
/// Walk test: true when a body of radius 0.28 m with its feet at footY (m) may not stand at (x, z).
bool IsBlocked(float x, float z, float footY);
/// !IsBlocked(x, z, 0): the creature's walk test.
bool IsWalkable(float x, float z);
/// Casts a ray against the floor, the ceiling plane y = 3 and the occluders; fills and returns `out`.
RayHit& SceneRayCast(RayHit& out, Vec3 origin, Vec3 direction, float maxDistance);
/// Number of occluders the segment listener..source passes through (0 clear, 1 partly, 2+ fully
/// occluded); boxes holding either end are not counted. `sound` and dt are unused.
int32_t CountOccluders(Vec3 listener, Vec3 source, ma_sound* sound, float dt);
