// The visitor's model from his skin: every part's texture goes into the shared atlas, or, when
// the atlas cannot hold them all, the figure is refused with one log line and the game runs
// without him (the house's textures and the atlas stay as they were).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app.h"
#include "creature/creature.h"
#include "platform/log.h"
#include "platform/platform.h"
#include "world/world.h"

#include "../creature/creature_test_util.h"

namespace {

std::vector<std::string>& Log() {
  static std::vector<std::string> lines;
  return lines;
}

// One bone and `count` parts, each a triangle with a 1024 x 1024 texture; `distinct` of them
// differ, the rest repeat the last of those.
std::vector<uint8_t> SkinWithTextures(int count, int distinct) {
  ctest::SkinWriter w;
  w.Magic();
  w.U32(1);
  w.Bone("pelvis", -1, {0, 0, 0}, {0, 0.5f, 0});
  w.U32(static_cast<uint32_t>(count));
  for (int i = 0; i < count; ++i) {
    w.U16(1024);
    w.U16(1024);
    w.bytes.resize(w.bytes.size() + size_t(1024) * 1024 * 4, static_cast<uint8_t>(std::min(i, distinct - 1) + 1));
    w.U32(3);
    for (int k = 0; k < 3; ++k) w.Vertex({0.1f * k, 0.1f, 0}, 0);
    w.U32(3);
    for (uint32_t k = 0; k < 3; ++k) w.U32(k);
  }
  return w.bytes;
}

TEST(VisitorModel, TexturesTheAtlasCannotHoldRefuseTheFigure) {
  struct Case {
    const char* what;
    int parts, distinct;
    bool built;
  };
  const Case cases[] = {
      {"four textures fill the rows left", 4, 4, true},
      {"a fifth does not fit", 5, 5, false},
      {"thirteen parts of one texture", 13, 1, true},
  };
  // The refusal also goes to the log file: keep it out of the program's folder.
  ASSERT_TRUE(plat::SetCurrentDir(::testing::TempDir()));
  SetLogEcho([](const char* line) { Log().emplace_back(line); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log().clear();
    ClearHouse();
    ShutdownModels();
    Director().creatureInstance = -1;
    // The house's textures take all but the last 1024 rows.
    std::vector<uint8_t> house(size_t(4096) * 3072 * 4, 9);
    AtlasAlloc(4096, 3072, house.data());
    const AtlasShelf before = GetAtlasShelf();
    ASSERT_TRUE(ctest::LoadBytes(SkinWithTextures(c.parts, c.distinct)));
    BuildVisitorModel();
    if (c.built) {
      EXPECT_TRUE(Log().empty());
      EXPECT_GE(Director().creatureInstance, 0);
      ASSERT_NE(FindModel("tall_man"), nullptr);
      EXPECT_EQ(FindModel("tall_man")->submeshes.size(), static_cast<size_t>(c.parts));
      EXPECT_EQ(GetCreatureMeshParts().size(), static_cast<size_t>(c.parts));
      continue;
    }
    EXPECT_EQ(Log(), std::vector<std::string>{"tall_man.skn refused: its textures do not fit the atlas"});
    EXPECT_EQ(Director().creatureInstance, -1);
    EXPECT_EQ(FindModel("tall_man"), nullptr);
    EXPECT_TRUE(GetCreatureMeshParts().empty());
    EXPECT_TRUE(creature::bones.empty());
    EXPECT_EQ(creature::tubePartIndex, -1);
    EXPECT_EQ(GetAtlasShelf().shelfY, before.shelfY);
    EXPECT_EQ(GetAtlasShelf().cursorX, before.cursorX);
    EXPECT_EQ(GetAtlasShelf().shelfHeight, before.shelfHeight);
  }
  SetLogEcho(nullptr);
  ClearHouse();
  ShutdownModels();
}

}  // namespace
