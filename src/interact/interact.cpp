// Interaction helpers over the house, the story's want, the facts, the settings, the creature and
// the sound layer. See interact.h.
#include "interact/interact.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "audio/audio.h"
#include "creature/creature.h"
#include "story/story.h"
#include "talk/talk.h"
#include "ui/ui.h"

namespace {

// The first matching row wins, so a prefix that begins another row's prefix must come after it.
// The row count is part of the type: with a row missing, the last prefix would be null and could
// not be compared.
constexpr std::array<ItemLabelRow, 42> cItemLabels = {{
    {"sugar_jar_full", "Sugar jar"}, {"sugar_jar_low", "Sugar jar"}, {"sugar_jar_empty", "Empty jar"},
    {"sugar_mug", "Mug"},            {"ruth_cup", "Blue mug"},        {"tv_remote", "Remote"},
    {"vhs_tape", "VHS tape"},        {"cell_phone", "Phone"},         {"pills_bottle", "Pills"},
    {"pills_packet", "Pills"},       {"cigs_packet", "Cigarettes"},   {"canned_food", "Canned food"},
    {"tin_can", "Tin can"},          {"glass_bottle", "Bottle"},      {"jerrycan", "Jerrycan"},
    {"key_mp", "Key"},               {"lighter", "Lighter"},          {"matchbox", "Matches"},
    {"handheld_game", "Handheld"},   {"cassette", "Cassette"},        {"photo_frame", "Photo"},
    {"open_book", "Book"},           {"book_mp", "Book"},             {"notebook", "Notebook"},
    {"pc_mouse", "Mouse"},           {"pc_keyboard", "Keyboard"},     {"cardboard_box", "Box"},
    {"wooden_crate", "Crate"},       {"potted_cactus", "Cactus"},     {"planter_pot", "Plant"},
    {"chair", "Chair"},              {"pillow", "Pillow"},            {"plate", "Plate"},
    {"fork", "Fork"},                {"spoon", "Spoon"},              {"sponge", "Sponge"},
    {"ashtray", "Ashtray"},          {"bandage", "Bandage"},          {"meat", "Meat"},
    {"underwear", "Underwear"},      {"clock", "Clock"},              {"pipe", "Pipe"},
}};


bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// Cuts a trailing tag (" mp", " full", ...) when it ends the text or is followed by one more
// character (a digit already dropped leaves at most a space).
void CutTag(std::string& text, std::string_view tag) {
  size_t at = text.find(tag);
  if (at == std::string::npos) return;
  // lamp_on_2 arrives as "lamp on " with length 8: the tag starts at 4, 4 + 3 + 1 reaches 8, and
  // "lamp" is left. A tag deeper in the text stays.
  if (at + tag.size() + 1 >= text.size()) text.resize(at);
}

bool ReducedScares() { return GetSettings().scare_intensity != 0; }

// Where the view ray meets door `d`'s leaf plane: distance t along the ray, position s along the
// leaf from the hinge and height y; false when the ray runs along the leaf.
bool LeafHit(const Door& d, Vec3 e, float yaw, float pitch, float* t, float* s, float* y) {
  float fx = std::sin(yaw) * std::cos(pitch), fy = std::sin(pitch), fz = std::cos(yaw) * std::cos(pitch);
  // In x and z the leaf's normal is (sa, ca) and its direction from the hinge (-ca, sa). With the
  // hinge at the origin, angle 0 and an eye at (-0.5, 1.5, -1) looking along +z, t = 1, s = 0.5
  // and y = 1.5.
  float sa = std::sin(d.angle), ca = std::cos(d.angle);
  float fn = fx * sa + fz * ca;
  // Close to parallel the division would blow up. The three results stay unset then, so callers
  // must test the return value first. A leaf behind the eye still returns true, with a negative t
  // that the callers reject.
  if (std::fabs(fn) < 1e-4f) return false;
  *t = ((d.hingeX - e.x) * sa + (d.hingeZ - e.z) * ca) / fn;
  float px = e.x + fx * *t, pz = e.z + fz * *t;
  *y = e.y + fy * *t;
  *s = (px - d.hingeX) * (-ca) + (pz - d.hingeZ) * sa;
  return true;
}

bool OnLeaf(float s, float y) { return s >= 0.0f && s <= 1.0f && y >= 0.0f && y <= 2.1f; }

// Last answer of FindNamedProp, given again while there is no want.
int32_t gNamedProp = -1;
std::vector<Vec3> gSkinPositions, gSkinNormals;

}  // namespace

// ---- Items --------------------------------------------------------------------------------

const std::array<ItemLabelRow, 42>& ItemLabels() { return cItemLabels; }

std::string ItemLabel(std::string_view name) {
  for (const ItemLabelRow& row : cItemLabels)
    if (StartsWith(name, row.prefix)) return row.label;
  std::string text;
  for (char c : name) {
    if (c == '_') {
      if (!text.empty() && text.back() != ' ') text.push_back(' ');
    } else if (!std::isdigit(static_cast<unsigned char>(c))) {
      text.push_back(c);
    }
  }
  // The order lets tags peel off in turn: radio_on_mp loses " mp" first, and only then is " on"
  // near enough to the end to be cut.
  if (text.size() > 2) CutTag(text, " mp");
  if (text.size() > 4) CutTag(text, " full");
  if (text.size() >= 3) CutTag(text, " on");
  if (text.size() > 3) CutTag(text, " off");
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

// ---- Doors --------------------------------------------------------------------------------

int32_t AimedFrontDoor(Vec3 eye, float yaw, float pitch) {
  const std::vector<Door>& doors = DoorList();
  for (size_t i = 0; i < doors.size(); ++i) {
    if (doors[i].hingeX <= 22.0f) continue;
    float t, s, y;
    // Takes the first hit in list order, not the nearest. LeafHit has to come first in the test,
    // since t, s and y are unset when it fails.
    if (LeafHit(doors[i], eye, yaw, pitch, &t, &s, &y) && t > 0.0f && t < 1.7f && OnLeaf(s, y))
      return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t PickDoor(Vec3 eye, float yaw, float pitch, bool includeLocked) {
  const std::vector<Door>& doors = DoorList();
  int32_t best = -1;
  float bestT = 0.0f;
  for (size_t i = 0; i < doors.size(); ++i) {
    const Door& d = doors[i];
    bool swings = d.minAngle != d.maxAngle;
    // Equal limits mean the door cannot move, so it is passed over, except door 2 on request.
    if (!swings && !(includeLocked && i == 2)) continue;
    float t, s, y;
    if (!LeafHit(d, eye, yaw, pitch, &t, &s, &y) || !(t > 0.0f && t <= 1.7f) || !OnLeaf(s, y)) continue;
    if (best < 0 || t <= bestT) {
      best = static_cast<int32_t>(i);
      bestT = t;
    }
  }
  return best;
}

void DoorStrike(int32_t variant, float strength, CameraShake& shake) {
  const bool reduced = ReducedScares();
  shake.timer = 0.0f;
  shake.amplitude = reduced ? 0.0f : strength;
  const bool wasNegative = shake.sign < 0.0f;
  shake.sign = -shake.sign;
  // The last argument is true on every second blow: from the initial sign of 1 the first flip
  // gives -1 and passes false, the next gives 1 and passes true. The strength is handed on in full
  // beside the reduced flag; only the shake is zeroed here.
  PlayDoorStrike(variant, strength, reduced, wasNegative && shake.sign > 0.0f);
}

// ---- Offers and the visitor's want --------------------------------------------------------

bool IsKeepsake(std::string_view name) {
  for (std::string_view p : {"tv_remote", "spoon", "matchbox", "cell_phone", "photo_frame"})
    if (StartsWith(name, p)) return true;
  return name == "ruth_cup";
}

OfferStart BeginOffer(int32_t prop, std::string_view meshName) {
  // The timer and the reversed flag start at 0 through the defaults, so the result carries nothing
  // over from an earlier offer.
  OfferStart o;
  o.offeredProp = prop;
  o.offerKeepsake = IsKeepsake(meshName) ? 1 : 0;
  return o;
}

int32_t FindNamedProp() {
  std::string want = CurrentWant();
  if (want.empty()) return gNamedProp;
  // Cleared first, so a want that no prop matches gives -1 and not an old index.
  gNamedProp = -1;
  const int32_t held = HeldPropIndex();
  const int32_t count = DynamicPropCount();
  for (int32_t i = 0; i < count; ++i) {
    const Instance* inst = GetInstance(DynamicPropInstance(i));
    if (!inst || inst->mesh != want) continue;
    gNamedProp = i;
    // The held prop ends the search; otherwise later matches overwrite earlier ones. With matches
    // 3, 5 and 8 the answer is 5 while 5 is held and 8 when none of them is.
    if (i == held) break;
  }
  return gNamedProp;
}

void ResetNamedProp() { gNamedProp = -1; }

// ---- The visitor's figure ------------------------------------------------------------------

void PlaceCreatureAtFrontDoor() {
  PlaceCreature({23.8f, 0.0f, 11.2375f}, {0.0f, 1.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, IsWalkable, 23.2f, 20.3f);
  SetCreatureMotion(0.0f, 0.0f);
  StartCreatureLean({23.5f, 1.282f, 11.2375f}, {1.0f, 0.0f, 0.0f});
}

const Model* UpdateCreatureInstance(float dt, Vec3 target, int32_t creatureInstance, bool shown) {
  if (creatureInstance < 0) return nullptr;
  Instance* inst = GetInstance(creatureInstance);
  if (!inst) return nullptr;
  if (!IsCreatureActive()) {
    inst->y = -50.0f;
    return nullptr;
  }
  UpdateCreature(dt, target, SceneRayCast, PlayCrawlSound);
  inst->drawBias = shown ? 1600 : 0;
  inst->x = inst->y = inst->z = 0.0f;  // the skinned vertices are in world space
  Model* model = inst->model;
  if (!model) return nullptr;
  float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
  for (size_t i = 0; i < model->submeshes.size(); ++i) {
    // Submesh i is filled from skin part i, so both lists must keep the same order.
    SkinCreaturePart(static_cast<int32_t>(i), gSkinPositions, gSkinNormals);
    std::vector<ModelVertex>& verts = model->submeshes[i].vertices;
    // A skin that does not fit the model (empty, or another vertex count) is copied only as far
    // as both lists go.
    size_t n = std::min({verts.size(), gSkinPositions.size(), gSkinNormals.size()});
    for (size_t j = 0; j < n; ++j) {
      ModelVertex& v = verts[j];
      const Vec3& p = gSkinPositions[j];
      const Vec3& q = gSkinNormals[j];
      v.px = p.x, v.py = p.y, v.pz = p.z;
      v.nx = q.x, v.ny = q.y, v.nz = q.z;
      lo[0] = std::min(lo[0], p.x), lo[1] = std::min(lo[1], p.y), lo[2] = std::min(lo[2], p.z);
      hi[0] = std::max(hi[0], p.x), hi[1] = std::max(hi[1], p.y), hi[2] = std::max(hi[2], p.z);
    }
  }
  // The vertices are in world space, so the bounds move with the figure and have to be set anew
  // each frame.
  model->minX = lo[0], model->minY = lo[1], model->minZ = lo[2];
  model->maxX = hi[0], model->maxY = hi[1], model->maxZ = hi[2];
  return model;
}

void PlayCrawlSound(Vec3 p, bool hook, float strength, float bias) {
  const float factor = ReducedScares() ? 0.43f : 1.0f;
  // A palm at strength 1 plays at 0.73, or about 0.31 with reduced scares. The sine of z below
  // shifts the pitch by up to 0.055 from place to place, so repeated steps do not sound identical.
  const float volume = (hook ? 0.39f : 0.73f) * strength * factor;
  const float pitch = 1.0f + 0.075f * bias + 0.055f * std::sin(5.3f * p.z);
  PlaySoundAt(hook ? "crawl_hook" : "crawl_palm", p, volume, pitch, 3.0f);
}
