// Shared between the house's own files (house.cpp, house_layout.cpp, scene_query.cpp) only:
// the fixed layout tables and the box lists' writers.
#pragma once

#include <array>
#include <cstdint>

#include "world/world.h"

namespace house {

/// Which wall-flush offset a layout coordinate carries: D = 0.13 + d and L = 0.059 + d, with d
/// the placed model's bounding-box max z after loading.
enum class Term : uint8_t { None, PlusD, MinusD, PlusL, MinusL };
/// The body a placement gets after it is placed.
enum class Body : uint8_t { None, Box, Hull };

/// One row of the built-in placement table (positions m, yaw degrees).
struct Placement {
  int32_t scene;  ///< the scene index this row must receive (checked by the build)
  const char* mesh;
  float x;
  Term xTerm;
  float y;
  float z;
  Term zTerm;
  float yawDeg;
  bool collide;
  uint8_t emissive;
  Body body;
  float mass;     ///< kg, for Body::Box and Body::Hull
  int32_t light;  ///< light link, -1 none
  int32_t drawBias;
};

/// One wall run in plan units with up to four openings.
struct WallRun {
  float x0, z0, x1, z1;
  int32_t openingCount;
  std::array<WallOpening, 4> openings;
};

/// One door: hinge (m), closed and open yaw (degrees), leaf mesh.
struct DoorSetup {
  float hingeX, hingeZ;
  float closedDeg, openDeg;
  const char* leaf;
};

/// One light as authored; burstLeft and ticks start at 0.
struct LightSetup {
  Vec3 position;
  float range;
  Vec3 colour;
  float intensity;
  Vec3 direction;
  float outerCos, innerCos, extraA, extraB;
  uint8_t enabled;
  float probeExtra, dimmer;
  int32_t flicker;
  uint32_t seed;
};

inline constexpr int cPlacementCount = 158;  ///< scene indices 8..164 and ruth_cup (170)
inline constexpr int cWallRunCount = 19;
inline constexpr int cDoorCount = 6;
inline constexpr int cLightCount = 19;

extern const std::array<Placement, cPlacementCount> cPlacements;
extern const std::array<WallRun, cWallRunCount> cWallRuns;
extern const std::array<DoorSetup, cDoorCount> cDoors;
extern const std::array<LightSetup, cLightCount> cLights;

/// Meshes loaded besides the placement table: the grid's and the walls' textures, the windows,
/// the door leaves and casings and the letter-slot flap.
inline constexpr std::array<const char*, 8> cExtraMeshes = {
    "floor_ceiling_1", "wall_1",      "window_2_single", "front_leaf",
    "door_mp_1_loose", "locked_leaf", "door_casing",     "slot_flap"};

/// Writers of the box lists (scene_query.cpp).
void PushBlocker(const BlockerBox& box);
void PushOccluder(const OccluderBox& box);
void ClearSceneBoxes();

}  // namespace house
