// The visitor drawn by the real renderer, offscreen on the software device: the built house with
// his model, instance and lighting proxy registered as at start-up, then placed inside the front
// door leaning toward a camera in the hall. The frame differs clearly from the bare hall, no GPU
// error is logged, and a chase with the crawl dump on writes the whole skeleton inside the flat.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <span>

#include "app/app.h"
#include "app/app_internal.h"
#include "creature/creature.h"
#include "interact/interact.h"
#include "platform/platform.h"
#include "render/render.h"
#include "world/world.h"

#include "../render/gpu_test_util.h"
#include "../test_files.h"

namespace {

// A private folder that sees the program's shaders and assets (the log is written here).
std::string MakeRunFolder() {
  char pattern[] = "/tmp/qm_creature_gpu_XXXXXX";
  const char* dir = mkdtemp(pattern);
  EXPECT_NE(dir, nullptr);
  const std::filesystem::path folder = dir ? dir : "/tmp";
  for (const char* sub : {"shaders", "assets"})
    LinkOrCopyFolder(std::filesystem::path(QM_RUNTIME_DIR) / sub, folder / sub);
  EXPECT_TRUE(plat::SetCurrentDir(folder.string()));
  return folder.string();
}

std::vector<uint8_t> ReadTarget() {
  std::vector<uint8_t> pixels;
  EXPECT_TRUE(gputest::ReadTexture(GetRendererObjects().target, cTargetWidth, cTargetHeight, &pixels));
  return pixels;
}

void WritePpm(const std::string& path, const std::vector<uint8_t>& rgba) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fprintf(f, "P6\n%u %u\n255\n", cTargetWidth, cTargetHeight);
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) std::fwrite(&rgba[i], 1, 3, f);
  std::fclose(f);
}

std::string ReadText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class CreatureGpu : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new std::string(MakeRunFolder());
    InitGpu(nullptr, 0, CreateRendererObjects);
    if (!GetGpuContext().device) return;
    InitPhysics();
    LoadHouseMap("assets/house.map");
    BuildHouse();
    skinLoaded_ = LoadCreatureSkin("assets/tall_man.skn");
    if (skinLoaded_) BuildVisitorModel();
    WriteAtlasTexture(AtlasImage());
    std::vector<Vec3> proxy;
    std::vector<uint32_t> proxyIndices;
    BuildCreatureProxyMesh(true, proxy, &proxyIndices);
    const rt::ProbeSceneRegistration reg = rt::RegisterProbeScene(
        GetModelCache(), InstanceList().data(), InstanceList().size(), AtlasImage(), SlotFlapInstance(),
        Director().creatureInstance,
        std::span<const float>(reinterpret_cast<const float*>(proxy.data()), proxy.size() * 3), proxyIndices);
    SetProbeMeshes(reg.meshIds, reg.staticMeshId);
    RenderHooks hooks;
    hooks.creatureProxyPositions = PosedCreatureProxy;
    SetRenderHooks(hooks);
  }
  void SetUp() override {
    ASSERT_NE(GetGpuContext().device, nullptr) << "no device: is VK_DRIVER_FILES set (env.sh)?";
    ASSERT_TRUE(skinLoaded_);
    plat::SetCurrentDir(*folder_);
  }
  // A frame as the frame director makes one: the visitor's step, then the renderer.
  static std::vector<uint8_t> Frame(Vec3 camera, float yaw, bool shown) {
    RenderView& view = GetRenderView();
    view.x = camera.x, view.eyeY = camera.y, view.z = camera.z, view.yaw = yaw, view.pitch = 0;
    view.hour = 21.0f;
    view.visitorInstance = Director().creatureInstance;
    view.creatureShown = shown;
    view.slotFlapInstance = SlotFlapInstance();
    view.visitorModel = UpdateCreatureInstance(1.0f / 60, camera, Director().creatureInstance, shown);
    EXPECT_TRUE(RenderFrame(1.0f / 60, false, 0, 0, 0, 0, 0));
    EXPECT_TRUE(gputest::WaitForQueue());
    return ReadTarget();
  }
  static std::string* folder_;
  static bool skinLoaded_;
};
std::string* CreatureGpu::folder_ = nullptr;
bool CreatureGpu::skinLoaded_ = false;

TEST_F(CreatureGpu, DrawnInsideTheFrontDoor) {
  const Model* figure = FindModel("tall_man");
  ASSERT_NE(figure, nullptr);
  EXPECT_GE(rt::ProbeMeshId(figure), 0) << "the visitor is one more mesh of the probe scene";
  const Vec3 camera{18.0f, 1.6f, 11.2375f};
  const float yaw = 1.5707964f;  // facing +x, down the hall to the front door
  DeactivateCreature();
  std::vector<uint8_t> bare;
  for (int i = 0; i < 4; ++i) bare = Frame(camera, yaw, false);
  EXPECT_LT(InstanceList()[Director().creatureInstance].y, -10.0f) << "parked while inactive";

  PlaceCreature({22.3f, 0, 11.2375f}, {0, 1, 0}, {-1, 0, 0}, IsWalkable, 23.2f, 20.3f);
  SetCreatureMotion(0, 0);
  // His body hangs behind his eyes along the lean direction, back toward the door.
  StartCreatureLean({20.4f, 1.45f, 11.2375f}, {1, 0, 0});
  std::vector<uint8_t> shown;
  for (int i = 0; i < 6; ++i) shown = Frame(camera, yaw, true);
  WritePpm(std::string(QM_RUNTIME_DIR) + "/../creature-offscreen.ppm", shown);

  size_t changed = 0;
  for (size_t i = 0; i + 3 < shown.size(); i += 4) {
    const int d = std::abs(shown[i] - bare[i]) + std::abs(shown[i + 1] - bare[i + 1]) + std::abs(shown[i + 2] - bare[i + 2]);
    if (d > 30) ++changed;
  }
  const size_t pixels = size_t(cTargetWidth) * cTargetHeight;
  EXPECT_GT(changed, pixels / 50) << changed << " of " << pixels << " pixels changed";
  const std::string log = ReadText("quillmere.log");
  EXPECT_EQ(log.find("gpu:"), std::string::npos) << log;
}

TEST_F(CreatureGpu, ChaseWritesTheCrawlDumpInsideTheFlat) {
  const std::string dump = *folder_ + "/crawl.txt";
  PlaceCreature({22.88f, 0, 11.2375f}, {0, 1, 0}, {-1, 0, 0}, IsWalkable, 23.2f, 20.3f);
  plat::SetEnv("CRAWLDUMP", dump.c_str());
  for (int i = 0; i < 90; ++i) Frame({16.0f, 1.6f, 10.5f}, 1.5707964f, true);
  unsetenv("CRAWLDUMP");
  std::istringstream lines(ReadText(dump));
  std::string line;
  size_t count = 0, feet = 0, body = 0;
  while (std::getline(lines, line)) {
    ++count;
    if (line.rfind("FOOT ", 0) == 0) ++feet;
    float x, y, z;
    if (std::sscanf(line.c_str(), "BODY %f %f %f", &x, &y, &z) == 3) {
      ++body;
      EXPECT_TRUE(x > 0.28f && x < 22.92f && y > 0 && y < 3 && z > 0.28f && z < 20.02f) << line;
    }
  }
  EXPECT_EQ(count, creature::bones.size() + 9);
  EXPECT_EQ(feet, 8u);
  EXPECT_EQ(body, 1u);
  EXPECT_EQ(ReadText("quillmere.log").find("gpu:"), std::string::npos);
}

}  // namespace
