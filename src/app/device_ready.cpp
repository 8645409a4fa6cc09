// Device-ready initialisation: everything that needs the GPU device, and everything loaded after
// it, in one fixed order, ending with the DeviceReady flag that lets frames run.
#include <cstdio>
#include <string>
#include <span>
#include <vector>

#include "app/app.h"
#include "app/app_internal.h"
#include "creature/creature.h"
#include "audio/audio.h"
#include "interact/interact.h"
#include "platform/log.h"
#include "platform/platform.h"
#include "render/render.h"
#include "talk/talk.h"
#include "story/story.h"
#include "ui/ui.h"
#include "world/world.h"

namespace {

struct StartupModule {
  int64_t counterFrequency = 0;
  int64_t frameStartCounter = 0;
};
StartupModule gStartup;

}  // namespace

// The model "tall_man", one submesh per skin part with its texture in the shared atlas, and its
// instance parked below the floor until the visitor is placed. Textures the atlas cannot hold
// refuse the figure, and the game runs without him.
void BuildVisitorModel() {
  const std::vector<CreatureMeshPart>& parts = GetCreatureMeshParts();
  std::vector<AtlasTexture> textures;
  for (const CreatureMeshPart& part : parts)
    textures.push_back({static_cast<int>(part.texWidth), static_cast<int>(part.texHeight), part.texels.data()});
  std::vector<AtlasSlot> slots;
  if (!AtlasAllocSharedAll(textures, &slots)) {
    LogLine("tall_man.skn refused: its textures do not fit the atlas");
    DiscardCreatureSkin();
    return;
  }
  Model& model = GetModelCache()["tall_man"];
  model.submeshes.clear();
  for (size_t k = 0; k < parts.size(); ++k) {
    const CreatureMeshPart& part = parts[k];
    Submesh sub;
    sub.slot = slots[k];
    const float w = static_cast<float>(AtlasSlotW(sub.slot)), h = static_cast<float>(AtlasSlotH(sub.slot));
    sub.vertices.resize(part.positions.size());
    for (size_t v = 0; v < part.positions.size(); ++v) {
      const Vec3 p = part.positions[v], n = part.normals[v];
      sub.vertices[v] = {p.x, p.y, p.z, part.texCoords[v * 2] * w, part.texCoords[v * 2 + 1] * h, n.x, n.y, n.z};
    }
    // The skin winds its triangles the other way round from the house.
    sub.indices.reserve(part.indices.size());
    for (size_t i = 0; i + 2 < part.indices.size(); i += 3)
      sub.indices.insert(sub.indices.end(), {part.indices[i], part.indices[i + 2], part.indices[i + 1]});
    sub.screen = 0;
    sub.flag1 = part.generatedTexture ? 1 : 0;
    sub.flag2 = part.eyePart ? 1 : 0;
    model.submeshes.push_back(std::move(sub));
  }
  model.minX = -1, model.minY = 0, model.minZ = -1;
  model.maxX = 1, model.maxY = 3, model.maxZ = 1;
  Instance inst;
  inst.model = &model;
  inst.x = 0, inst.y = -50, inst.z = 0;
  inst.movable = 1;
  Director().creatureInstance = static_cast<int32_t>(AppendInstance(inst));
}

// The visitor's posed proxy for the probe lighting, x, y, z per vertex.
void PosedCreatureProxy(std::vector<float>& positions) {
  static std::vector<Vec3> posed;
  BuildCreatureProxyMesh(false, posed, nullptr);
  positions.resize(posed.size() * 3);
  for (size_t i = 0; i < posed.size(); ++i) {
    positions[i * 3] = posed[i].x;
    positions[i * 3 + 1] = posed[i].y;
    positions[i * 3 + 2] = posed[i].z;
  }
}

int64_t FrameCounterFrequency() { return gStartup.counterFrequency; }
int64_t& FrameStartCounter() { return gStartup.frameStartCounter; }

void InstallGameHooks() {
  // The visitor's reply rules beyond the scripts' own branches.
  InstallReplyFamilies();
  // The story asks the house which objects are clues and records the ones found.
  StoryHooks hooks;
  hooks.clueKind = ClueKind;
  hooks.markClueFound = MarkClueFound;
  hooks.drawConversationHistory = DrawConversationHistory;
  SetStoryHooks(hooks);
  // The HUD names the held item and asks whether one is held.
  UiHooks ui;
  ui.itemLabel = [](const char* mesh) { return ItemLabel(mesh ? mesh : ""); };
  ui.isHolding = IsHolding;
  ui.clueRows = ClueRows;
  ui.isClueFound = [](int32_t row) { return IsClueFound(row); };
  // The HUDDUMP trace also says where the player stands, what the prompt is, the night, the last
  // visit's outcome and whether the visitor waits for an answer, so tests can steer the game.
  ui.appendHudDumpLines = [](std::string& out) {
    const PlayerPose& p = Pose();
    char line[256];
    std::snprintf(line, sizeof line, "pose %.1f %.1f %.1f yaw %.2f pitch %.2f\n", p.x, p.eyeHeight, p.z, p.yaw,
                  p.pitch);
    out += line;
    out += "prompt " + Prompt().text + "\n";
    out += "night " + std::to_string(Director().night) + "\n";
    out += "outcome " + LastVisitOutcome() + "\n";
    out += std::string("awaiting ") + (IsAwaitingReply() ? "1" : "0") + "\n";
    // What the game has taken of the input and how far it has run, so a test can tell a key
    // that never arrived from one that did nothing, and wait on the game's pace.
    const InputState& in = Input();
    const FramePace& pace = GetFramePace();
    std::snprintf(line, sizeof line, "keys %u\nbuttons %u\nfocus %d\nframes %llu\nclock %.2f\n", in.keyPresses,
                  in.buttonPresses, in.focused ? 1 : 0, static_cast<unsigned long long>(pace.frames), pace.clock);
    out += line;
  };
  SetUiHooks(ui);
}

void OnDeviceReady() {
  // 1. The window's real size in pixels (a maximised window is larger than the request).
  int w = 0, h = 0;
  GetWindowPixelSize(&w, &h);
  CurrentWindowSize() = WindowSize{w, h};

  // 2. The renderer's objects with the probe lighting; missing shaders are fatal inside.
  CreateRendererObjects();
  SetOverlayCapacity(cOverlayCapacity);  // the "overlay" buffer exists from here on

  // 3–4. The physics world and the house; a missing model or a full atlas is fatal inside.
  if (!InitPhysics()) LogLine("physics world failed");
  if (plat::PathExists("assets/house.map")) LoadHouseMap("assets/house.map");
  BuildHouse();
  Director().slotFlapInstance = static_cast<int32_t>(SlotFlapInstance());

  // 5. The optional scene dump; an unwritable path only means no dump.
  if (const char* dump = plat::GetEnv("SCENEDUMP"); dump && *dump) WriteSceneDump(dump);

  // 6. Pointer icons, packed into the same atlas as everything else.
  for (int i = 0; i < 3; ++i) {
    uint8_t texels[16 * 16 * 4];
    BuildPointerIcon(i, texels);
    Icons().slots[i] = AtlasAlloc(16, 16, texels);
  }

  // 7. Settings and the menus; the menu font goes into the same atlas.
  LoadSettingsAndMenus(AtlasAllocCallback);
  if (const char* dump = plat::GetEnv("HUDDUMP"); dump && *dump) SetHudDumpPath(dump);

  // 8. Look tuning, with the per-user "debug.ini".
  LoadTweaks(GetLookTweakTable(), cLookTweakCount, true);

  // 9. The visitor's skinned model; without it the game runs without his figure.
  if (LoadCreatureSkin("assets/tall_man.skn")) {
    BuildVisitorModel();
  } else {
    LogLine("tall_man.skn missing");
  }

  // 10. Everything the game draws is in the atlas by now; later placements never reach the GPU.
  WriteAtlasTexture(AtlasImage());

  // 11. Audio; without a device the game runs silent. Each door gets its sound emitter, the
  // open limit being whichever end angle is not the closed one.
  InitAudio();
  SetOcclusionQuery(CountOccluders);
  const std::vector<Door>& doors = DoorList();
  for (size_t i = 0; i < doors.size(); ++i) {
    const Door& d = doors[i];
    const float openLimit = d.closedYaw == d.minAngle ? d.maxAngle : d.minAngle;
    SetupDoorSound(static_cast<int32_t>(i), d.hingeX, d.hingeZ, d.closedYaw, openLimit, i == 0);
  }

  // 12–13. The pose behind the title screen, and the frame clock.
  Pose() = cTitlePose;
  gStartup.counterFrequency = plat::PerfFrequency();
  gStartup.frameStartCounter = plat::PerfCounter();
  GetRenderCounters().frameStartCounter = gStartup.frameStartCounter;

  // 14–15. The probe-lighting scene.
  const std::vector<Instance>& instances = InstanceList();
  // The visitor takes part through his rest-pose proxy, one tube per bone.
  std::vector<Vec3> proxy;
  std::vector<uint32_t> proxyIndices;
  BuildCreatureProxyMesh(true, proxy, &proxyIndices);
  const std::span<const float> proxyFloats(reinterpret_cast<const float*>(proxy.data()), proxy.size() * 3);
  rt::ProbeSceneRegistration reg = rt::RegisterProbeScene(
      GetModelCache(), instances.data(), instances.size(), AtlasImage(), Director().slotFlapInstance,
      Director().creatureInstance, proxyFloats, proxyIndices);
  Director().staticMeshId = static_cast<int32_t>(reg.staticMeshId);
  SetProbeMeshes(reg.meshIds, reg.staticMeshId);
  LogLinef("RT: %zu meshes, %zu static placements", reg.meshCount, reg.staticPlacementCount);

  // The story's templates and conversation choice read the game clock.
  SetTalkClockSource([] { return Clock().hour; });
  InstallGameHooks();

  // 16. Frames may run from now on.
  DeviceReady() = 1;
}
