// house_dump [FOLDER]: builds the house the way the game's start-up does, from FOLDER (default:
// this program's own folder, where the build puts assets/), and writes the scene dump to the
// path named by SCENEDUMP. Prints one summary line. Exit code 1 when the dump cannot be written.
#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "world/world.h"

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : plat::FolderOf(plat::ModuleFilePath());
  if (!plat::SetCurrentDir(folder)) {
    std::fprintf(stderr, "house_dump: cannot enter %s\n", folder.c_str());
    return 1;
  }
  InitPhysics();
  LoadHouseMap("assets/house.map");
  BuildHouse();
  int status = 0;
  const char* path = plat::GetEnv("SCENEDUMP");
  if (path && *path && !WriteSceneDump(path)) {
    std::fprintf(stderr, "house_dump: cannot write %s\n", path);
    status = 1;
  }
  std::printf("%zu instances, %zu lights, %zu props, %zu blockers, %zu occluders\n", InstanceList().size(),
              LightList().size(), DynamicProps().size(), BlockerBoxes().size(), OccluderBoxes().size());
  ClearHouse();
  ShutdownPhysics();
  ShutdownModels();
  return status;
}
