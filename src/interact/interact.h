// Interaction helpers: which door leaf the player looks at, which prop the visitor asks for, what
// an item is called on screen, the clues and whether they were found, offers at the front door,
// blows on the front door, and the visitor's figure in the instance list.
//
// These sit above the house: they read the story's want, the facts and the settings and call the
// creature and the sound layer, so they have a folder and a library (qm_interact) of their own,
// above every subsystem and below the shell only, and qm_world depends on nothing above it. What
// they need of the frame director's state comes in through arguments. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "world/clues.h"
#include "world/world.h"

// ---- Items --------------------------------------------------------------------------------

/// One row of the item label table: a mesh-name prefix and its label.
struct ItemLabelRow {
  const char* prefix;
  const char* label;
};
/// The 42 rows, searched in order.
const std::array<ItemLabelRow, 42>& ItemLabels();
/// The label shown in prompts and on the HUD ("Blue mug"); built from the name when no prefix
/// matches (wall_clock_1 -> "Wall clock"); "" for "".
std::string ItemLabel(std::string_view meshName);

// ---- Doors --------------------------------------------------------------------------------

/// The first entrance-side door (hinge x above 22) whose leaf the view ray meets within
/// 0 < t < 1.7 m; -1 when none.
int32_t AimedFrontDoor(Vec3 eye, float yaw, float pitch);
/// The nearest swinging door leaf the view ray meets within 0 < t <= 1.7 m (a later door wins a
/// tie); door 2 is a candidate whatever its limits with `includeLocked`. -1 when none.
int32_t PickDoor(Vec3 eye, float yaw, float pitch, bool includeLocked);

/// What a blow on the front door does to the camera shake (the frame director's fields).
struct CameraShake {
  float timer = 9;      ///< seconds since the shake started
  float sign = 1;       ///< flipped by each start
  float amplitude = 0;  ///< 0 at reduced scare intensity
};
/// One blow on the front door: restarts the shake (none when scares are reduced) and plays the
/// strike, its pitch alternating with the shake's sign.
void DoorStrike(int32_t variant, float strength, CameraShake& shake);

// ---- Offers and the visitor's want --------------------------------------------------------

/// The offer fields a new offer at the front door sets.
struct OfferStart {
  int32_t offeredProp = -1;
  float offerReactionTimer = 0;
  uint8_t offerReversed = 0;
  uint8_t offerKeepsake = 0;
};
/// True for the items the visitor may keep (tv_remote*, spoon*, matchbox*, cell_phone*,
/// photo_frame*, and exactly ruth_cup).
bool IsKeepsake(std::string_view meshName);
/// The player offers prop `prop` (mesh name `meshName`) at the front door.
OfferStart BeginOffer(int32_t prop, std::string_view meshName);
/// The prop the visitor asks for: the held one when it matches, else the last match; with no
/// want, the previous answer (-1 before any).
int32_t FindNamedProp();
/// Forgets the previous answer of FindNamedProp (a new house or test).
void ResetNamedProp();

// ---- The visitor's figure ------------------------------------------------------------------

/// Puts the visitor outside the front door, leaning at it.
void PlaceCreatureAtFrontDoor();
/// Once a frame: parks the figure's instance below the floor while he is not active; otherwise
/// updates him toward `target`, draws him above the rest while `shown`, and re-skins every part.
/// Returns the figure's model for the renderer (nullptr when there is none or he is parked).
const Model* UpdateCreatureInstance(float dt, Vec3 target, int32_t creatureInstance, bool shown);
/// The creature's crawl-sound callback.
void PlayCrawlSound(Vec3 position, bool hook, float strength, float pitchBias);
