// Device-ready initialisation: everything that needs the GPU device, and everything loaded after
// it, in one fixed order, ending with the DeviceReady flag that lets frames run.
#include <cstdio>

#include "app/app.h"
#include "app/app_internal.h"
#include "audio/audio.h"
#include "platform/log.h"
#include "platform/platform.h"
#include "render/render.h"
#include "talk/talk.h"
#include "story/story.h"
#include "ui/ui.h"
#include "world/interact.h"
#include "world/world.h"

namespace {

struct StartupModule {
  int64_t counterFrequency = 0;
  int64_t frameStartCounter = 0;
};
StartupModule gStartup;

}  // namespace

int64_t FrameCounterFrequency() { return gStartup.counterFrequency; }
int64_t& FrameStartCounter() { return gStartup.frameStartCounter; }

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

  // 9. The visitor's skinned model: this build has no skin loader and ships no skin, so the game
  // runs without his figure, as it does whenever the file is missing.
  LogLine("tall_man.skn missing");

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
  rt::ProbeSceneRegistration reg = rt::RegisterProbeScene(
      GetModelCache(), instances.data(), instances.size(), AtlasImage(), Director().slotFlapInstance,
      Director().creatureInstance, {}, {});
  Director().staticMeshId = static_cast<int32_t>(reg.staticMeshId);
  SetProbeMeshes(reg.meshIds, reg.staticMeshId);
  LogLinef("RT: %zu meshes, %zu static placements", reg.meshCount, reg.staticPlacementCount);

  // The story's templates and conversation choice read the game clock.
  SetTalkClockSource([] { return Clock().hour; });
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
  SetUiHooks(ui);

  // 16. Frames may run from now on.
  DeviceReady() = 1;
}
