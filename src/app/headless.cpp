// The device-ready start-up without a GPU device, in the same order, for the headless runner and
// the director's benchmarks.
#include "app/app.h"
#include "creature/creature.h"
#include "platform/log.h"
#include "platform/platform.h"
#include "talk/talk.h"
#include "ui/ui.h"
#include "world/world.h"

void StartHeadless() {
  InitPhysics();
  if (plat::PathExists("assets/house.map")) LoadHouseMap("assets/house.map");
  BuildHouse();
  Director().slotFlapInstance = static_cast<int32_t>(SlotFlapInstance());
  LoadSettingsAndMenus(AtlasAllocCallback);
  if (LoadCreatureSkin("assets/tall_man.skn"))
    BuildVisitorModel();
  else
    LogLine("tall_man.skn missing");
  Pose() = cTitlePose;
  SetTalkClockSource([] { return Clock().hour; });
  InstallGameHooks();
  DeviceReady() = 1;
}
