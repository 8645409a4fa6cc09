// The .mdl loader, its fix-ups, the long-edge split, the texture table and the shelf packer, and
// the generated model set the house loads.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/log.h"
#include "world/world.h"
#include "world_test_util.h"

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------------------------
// Building .mdl bytes
// ---------------------------------------------------------------------------------------------

struct FileSub {
  uint32_t w = 1, h = 1;
  std::vector<uint8_t> texels = {10, 20, 30, 255};
  std::vector<ModelVertex> verts;
  std::vector<uint32_t> idx;
};

void PutU32(std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); }

std::string Encode(const std::vector<FileSub>& subs) {
  std::string s;
  PutU32(s, static_cast<uint32_t>(subs.size()));
  for (const FileSub& m : subs) {
    PutU32(s, m.w);
    PutU32(s, m.h);
    s.append(reinterpret_cast<const char*>(m.texels.data()), m.texels.size());
    PutU32(s, static_cast<uint32_t>(m.verts.size()));
    s.append(reinterpret_cast<const char*>(m.verts.data()), m.verts.size() * sizeof(ModelVertex));
    PutU32(s, static_cast<uint32_t>(m.idx.size()));
    s.append(reinterpret_cast<const char*>(m.idx.data()), m.idx.size() * 4);
  }
  return s;
}

ModelVertex V(float x, float y, float z, float u = 0, float v = 0, float nx = 0, float ny = 1, float nz = 0) {
  return ModelVertex{x, y, z, u, v, nx, ny, nz};
}

// A small triangle (edges below 0.4 m) in one submesh.
FileSub SmallTriangle(uint8_t shade = 10) {
  FileSub s;
  s.texels = {shade, 20, 30, 255};
  s.verts = {V(0, 0, 0), V(0.1f, 0, 0), V(0, 0.1f, 0)};
  s.idx = {0, 1, 2};
  return s;
}

std::string ReadLog() {
  std::ifstream f(cLogFileName);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Each test runs in its own empty folder with an assets/ folder, like the program's own folder.
class ModelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShutdownModels();
    old_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("qm_models_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "assets");
    fs::current_path(dir_);
  }
  void TearDown() override {
    ShutdownModels();
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  void WriteModel(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / "assets" / (name + ".mdl"), std::ios::binary) << bytes;
  }
  Model Parse(const std::string& name, const std::vector<FileSub>& subs) {
    Model m;
    std::string error;
    EXPECT_TRUE(ParseModel(name, Encode(subs), &m, &error)) << error;
    return m;
  }
  fs::path old_, dir_;
};

// ---------------------------------------------------------------------------------------------
// Cache and fix-ups
// ---------------------------------------------------------------------------------------------

TEST_F(ModelsTest, LoadModelReadsTheFileOnceAndKeepsTheAddress) {
  WriteModel("cup", Encode({SmallTriangle()}));
  Model& a = LoadModel("cup");
  fs::remove(dir_ / "assets" / "cup.mdl");  // a second read would now fail the program
  Model& b = LoadModel("cup");
  EXPECT_EQ(&a, &b);
  for (int i = 0; i < 50; ++i) LoadModel("cup");  // growth of the cache must not move it
  WriteModel("other", Encode({SmallTriangle(99)}));
  LoadModel("other");
  EXPECT_EQ(&a, FindModel("cup"));
}

TEST_F(ModelsTest, FlipsZScalesTexelCoordinatesAndBoundsTheFixedPositions) {
  FileSub s;
  s.w = 4, s.h = 2;
  s.texels.assign(4 * 2 * 4, 7);
  s.verts = {V(0.1f, 0.0f, 0.2f, 0.5f, 1.0f, 0, 0, 1), V(-0.1f, 0.3f, -0.05f, 1.0f, 0.5f), V(0, 0.1f, 0.1f)};
  s.idx = {0, 1, 2};
  Model m = Parse("crate", {s});
  ASSERT_EQ(m.submeshes.size(), 1u);
  const ModelVertex& v0 = m.submeshes[0].vertices[0];
  EXPECT_FLOAT_EQ(v0.pz, -0.2f);
  EXPECT_FLOAT_EQ(v0.nz, -1.0f);
  EXPECT_FLOAT_EQ(v0.u, 2.0f);  // 0.5 of 4 texels
  EXPECT_FLOAT_EQ(v0.v, 2.0f);  // 1.0 of 2 texels
  EXPECT_FLOAT_EQ(m.minX, -0.1f);
  EXPECT_FLOAT_EQ(m.maxX, 0.1f);
  EXPECT_FLOAT_EQ(m.minY, 0.0f);
  EXPECT_FLOAT_EQ(m.maxY, 0.3f);
  EXPECT_FLOAT_EQ(m.minZ, -0.2f);
  EXPECT_FLOAT_EQ(m.maxZ, 0.05f);
  EXPECT_EQ(m.firstVertex, -1);
  EXPECT_EQ(AtlasSlotW(m.submeshes[0].slot), 4);
  EXPECT_EQ(AtlasSlotH(m.submeshes[0].slot), 2);
}

TEST_F(ModelsTest, NameSpecificFixUps) {
  struct Case {
    const char* name;
    float scaleX;       // applied to x by the loader
    size_t submeshes;   // of five in the file
  };
  const Case cases[] = {
      {"wardrobe_mp_1", 1.4f, 5}, {"wardrobe", 1.4f, 5},  {"old_wardrobe", 1.0f, 5},
      {"doorway_1", 1.0f, 3},     {"doorway_2", 1.0f, 5}, {"chair_mp_1", 1.0f, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShutdownModels();
    std::vector<FileSub> subs;
    for (int i = 0; i < 5; ++i) {
      FileSub s = SmallTriangle(static_cast<uint8_t>(i));
      s.verts[1].px = 0.2f + 0.01f * i;  // the widest submesh is the last
      subs.push_back(s);
    }
    Model m = Parse(c.name, subs);
    ASSERT_EQ(m.submeshes.size(), c.submeshes);
    EXPECT_FLOAT_EQ(m.submeshes[0].vertices[1].px, 0.2f * c.scaleX);
    // The bounds come from the kept submeshes only, after scaling.
    EXPECT_FLOAT_EQ(m.maxX, (0.2f + 0.01f * (c.submeshes - 1)) * c.scaleX);
  }
}

TEST_F(ModelsTest, FloorCeilingKeepsOnlyHorizontalFaces) {
  FileSub s;
  s.verts = {V(0, 0, 0, 0, 0, 0, 1, 0),     V(0.1f, 0, 0, 0, 0, 0, 1, 0), V(0, 0, 0.1f, 0, 0, 0, 1, 0),
             V(0, 0, 0, 0, 0, 1, 0, 0),     V(0, 0.1f, 0, 0, 0, 1, 0, 0), V(0, 0, 0.1f, 0, 0, 1, 0, 0),
             V(0, 3, 0, 0, 0, 0, -1, 0),    V(0.1f, 3, 0, 0, 0, 0, -1, 0), V(0, 3, 0.1f, 0, 0, 0, -1, 0)};
  s.idx = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 1};  // floor, wall, ceiling, and a stray pair
  Model m = Parse("floor_ceiling_1", {s, s});
  ASSERT_EQ(m.submeshes.size(), 2u);
  EXPECT_EQ(m.submeshes[0].indices, (std::vector<uint32_t>{6, 7, 8, 0, 1, 2}))
      << "kept triangles in the order the split leaves them";

  // Another name keeps the vertical face; fewer than three indices yield an empty list.
  EXPECT_EQ(Parse("floor_ceiling_2", {s}).submeshes[0].indices.size(), 9u);
  FileSub tiny = s;
  tiny.idx = {0, 1};
  EXPECT_TRUE(Parse("floor_ceiling_1", {tiny}).submeshes[0].indices.empty());
}

TEST_F(ModelsTest, ScreenFacesOnlyOnTheExactNamesAndSubmeshes) {
  struct Case {
    const char* name;
    int screenSub;
    float u, v;  // of a vertex at (0.096, 0.38425) / (0.0915, 0.3945)
  };
  const Case cases[] = {
      {"pc_monitor_mp_1", 2, 0.5f, 0.5f},
      {"tv_mp_1_1", 1, 0.5f, 0.5f},
      {"tv_mp_1_2", -1, 0, 0},
      {"pc_monitor_mp_10", -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShutdownModels();
    bool monitor = std::string(c.name).rfind("pc_monitor", 0) == 0;
    std::vector<FileSub> subs(3, SmallTriangle());
    for (FileSub& s : subs) s.verts[0] = monitor ? V(0.096f, 0.38425f, 0, 0.25f, 0.25f) : V(0.0915f, 0.3945f, 0, 0.25f, 0.25f);
    Model m = Parse(c.name, subs);
    for (int i = 0; i < 3; ++i) {
      const Submesh& sm = m.submeshes[i];
      EXPECT_EQ(sm.screen, i == c.screenSub ? 1 : 0) << "submesh " << i;
      if (i == c.screenSub) {
        EXPECT_NEAR(sm.vertices[0].u, c.u, 1e-4);  // 0..1 units, not texels
        EXPECT_NEAR(sm.vertices[0].v, c.v, 1e-4);
      } else {
        EXPECT_FLOAT_EQ(sm.vertices[0].u, 0.25f);  // texels of a 1 x 1 texture
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Long-edge split
// ---------------------------------------------------------------------------------------------

// Every output triangle references a real vertex and has no edge above the limit; the split keeps
// the total area.
void ExpectSplitWithin(const Submesh& sm, float limit, double area) {
  ASSERT_EQ(sm.indices.size() % 3, 0u);
  double sum = 0;
  for (size_t t = 0; t < sm.indices.size(); t += 3) {
    const ModelVertex* p[3];
    for (int k = 0; k < 3; ++k) {
      ASSERT_LT(sm.indices[t + k], sm.vertices.size());
      p[k] = &sm.vertices[sm.indices[t + k]];
    }
    for (int k = 0; k < 3; ++k) {
      const ModelVertex& a = *p[k];
      const ModelVertex& b = *p[(k + 1) % 3];
      float d2 = (a.px - b.px) * (a.px - b.px) + (a.py - b.py) * (a.py - b.py) + (a.pz - b.pz) * (a.pz - b.pz);
      EXPECT_LE(d2, limit * limit * 1.0001f);
    }
    double ux = p[1]->px - p[0]->px, uy = p[1]->py - p[0]->py, uz = p[1]->pz - p[0]->pz;
    double vx = p[2]->px - p[0]->px, vy = p[2]->py - p[0]->py, vz = p[2]->pz - p[0]->pz;
    double cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
    sum += 0.5 * std::sqrt(cx * cx + cy * cy + cz * cz);
  }
  EXPECT_NEAR(sum, area, 1e-4 * area);
}

TEST_F(ModelsTest, LongEdgesAreSplitToTheLimitOfTheName) {
  // The triangle (0, 0, 0), (a, 0, 0), (a / 2, b, 0): its longest edge is a when b is small.
  struct Case {
    const char* name;
    float a, b;
    float limit;       // expected limit
    size_t triangles;  // expected count when known (0: just within the limit)
  };
  const Case cases[] = {
      {"chair", 0.4f, 0.1f, 0.4f, 1},             // longest edge exactly the limit stays whole
      {"chair", 0.41f, 0.1f, 0.4f, 2},            // one cut through the long edge
      {"chair", 2.0f, 1.0f, 0.4f, 0},
      {"wall_1", 1.0f, 0.3f, 1.0f, 1},            // the wall family allows 1 m
      {"wall_1", 1.01f, 0.3f, 1.0f, 2},
      {"doorway_7", 3.0f, 2.0f, 1.0f, 0},
      {"window_2_single", 3.0f, 1.0f, 1.0f, 0},
      {"side_doorway_a", 3.0f, 1.0f, 1.0f, 0},
      {"walls", 0.7f, 0.1f, 0.4f, 0},             // "wall_" needs the underscore
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.a));
    ShutdownModels();
    FileSub s;
    s.verts = {V(0, 0, 0, 0, 0, 0, 0, 1), V(c.a, 0, 0, 1, 0, 0, 0, 1), V(c.a / 2, c.b, 0, 0, 1, 0, 0, 1)};
    s.idx = {0, 1, 2};
    Model m = Parse(c.name, {s});
    const Submesh& sm = m.submeshes[0];
    if (c.triangles) {
      EXPECT_EQ(sm.indices.size(), 3 * c.triangles);
    }
    ExpectSplitWithin(sm, c.limit, 0.5 * c.a * c.b);
    // New vertices carry averaged normals, renormalised.
    for (const ModelVertex& v : sm.vertices) EXPECT_NEAR(std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 1.0f, 1e-5);
  }
}

TEST_F(ModelsTest, DenseWallPiecesAreNotSplit) {
  for (size_t count : {597u, 600u, 603u}) {
    SCOPED_TRACE(count);
    ShutdownModels();
    FileSub s;
    s.verts = {V(0, 0, 0), V(3, 0, 0), V(0, 3, 0)};
    for (size_t i = 0; i < count; ++i) s.idx.push_back(static_cast<uint32_t>(i % 3));
    Model m = Parse("wall_1", {s});
    if (count < 600)
      EXPECT_GT(m.submeshes[0].indices.size(), count);
    else
      EXPECT_EQ(m.submeshes[0].indices.size(), count);
  }
}

// An index count that is not a multiple of three used to shift every triangle after the stray
// indices by one or two places, so the split produced garbage triangles.
TEST_F(ModelsTest, IncompleteTrailingTriangleIsDroppedBeforeSplitting) {
  for (int extra : {1, 2}) {
    SCOPED_TRACE(extra);
    ShutdownModels();
    FileSub s;
    s.verts = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), V(5, 5, 5)};
    s.idx = {0, 1, 2};
    for (int i = 0; i < extra; ++i) s.idx.push_back(3);
    Model m = Parse("chair", {s});
    const Submesh& sm = m.submeshes[0];
    ExpectSplitWithin(sm, 0.4f, 0.5);
    for (uint32_t i : sm.indices) EXPECT_NE(i, 3u) << "the stray vertex must not be used";
  }
}

// ---------------------------------------------------------------------------------------------
// Bad files
// ---------------------------------------------------------------------------------------------

TEST_F(ModelsTest, MalformedFilesAreRejectedWithAReason) {
  FileSub good = SmallTriangle();
  std::string valid = Encode({good, good});
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;  // part of the error text
  };
  auto patchU32 = [&](size_t at, uint32_t v) {
    std::string b = valid;
    std::memcpy(&b[at], &v, 4);
    return b;
  };
  // Offsets in `valid`: 0 count; 4 w; 8 h; 12 texels; 16 vertex count; 20 vertices; 116 index
  // count; 120 indices.
  FileSub nan = good;
  nan.verts[1].py = std::nanf("");
  FileSub far = good;
  far.verts[2].px = 1e6f;
  FileSub square = good;  // 2 x 2 texels: the cut lands inside them
  square.w = square.h = 2;
  square.texels.assign(16, 5);
  FileSub bigTex = good;
  bigTex.w = 4097;
  bigTex.texels.assign(4097 * 4, 0);
  // A few KB that would split into millions of triangles: 20 submeshes of three triangles with
  // edges of 200 m, each cut down to edges of 0.4 m.
  FileSub vast;
  vast.w = vast.h = 0;
  vast.texels.clear();
  vast.verts = {V(-100, 0, -100), V(100, 0, -100), V(-100, 0, 100), V(100, 0, 100), V(-100, 1, -100), V(100, 1, 100)};
  vast.idx = {0, 1, 2, 1, 3, 2, 4, 5, 2};
  const std::vector<FileSub> vastFile(20, vast);
  const Case cases[] = {
      {"more submeshes than any model needs", Encode(std::vector<FileSub>(65, good)), "65 submeshes, more than 64"},
      {"long triangles past the index budget", Encode(vastFile), "more than 262144 indices once its long edges are split"},
      {"empty", "", "too short"},
      {"submesh count past the end", patchU32(0, 1000000), "submesh count"},
      {"texture past the end", patchU32(4, 4096), "does not fit"},
      {"texture wider than the atlas", Encode({bigTex}), "larger than the atlas"},
      {"texture with height but no width", patchU32(4, 0).replace(8, 4, std::string("\x00\x10\x00\x00", 4)), "one direction only"},
      {"vertex count past the end", patchU32(16, 50), "vertex count"},
      {"index count past the end", patchU32(116, 4000), "index count"},
      {"index out of range", patchU32(120 + 4, 3), "out of range"},
      {"not finite", Encode({nan}), "not finite"},
      {"far away", Encode({far}), "too far"},
      {"cut in the texels", Encode({square}).substr(0, 20), "texture of 16 bytes does not fit"},
      {"cut in the vertices", valid.substr(0, 60), "vertex count"},
      {"cut in the indices", valid.substr(0, 126), "index count"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model m;
    m.minX = 42;
    std::string error;
    EXPECT_FALSE(ParseModel("chair", c.bytes, &m, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(m.minX, 42) << "the output is untouched";
  }
  EXPECT_EQ(GetAtlasShelf().cursorX, 0) << "a rejected file packs nothing";
}

TEST_F(ModelsTest, EveryTruncationOfAValidFileIsRejected) {
  std::string valid = Encode({SmallTriangle(1), SmallTriangle(2)});
  for (size_t n = 0; n < valid.size(); ++n) {
    Model m;
    std::string error;
    EXPECT_FALSE(ParseModel("chair", valid.substr(0, n), &m, &error)) << n << " bytes";
  }
  Model m;
  std::string error;
  EXPECT_TRUE(ParseModel("chair", valid + "trailing", &m, &error)) << error;
}

TEST_F(ModelsTest, TryLoadModelReportsAndDoesNotCacheFailures) {
  WriteModel("broken", std::string("\x05\x00\x00\x00", 4));
  EXPECT_EQ(TryLoadModel("broken"), nullptr);
  EXPECT_EQ(TryLoadModel("absent"), nullptr);
  EXPECT_EQ(FindModel("broken"), nullptr);
  std::string log = ReadLog();
  EXPECT_NE(log.find("model assets/broken.mdl rejected: submesh count 5 does not fit the file"), std::string::npos) << log;
  EXPECT_NE(log.find("missing asset assets/absent.mdl"), std::string::npos) << log;
  // Once the file is mended the model loads.
  WriteModel("broken", Encode({SmallTriangle()}));
  EXPECT_NE(TryLoadModel("broken"), nullptr);
}

using ModelsDeathTest = ModelsTest;

// Without a display the fatal report's message box returns at once instead of waiting for a click.
void WithoutDisplay() {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
}

TEST_F(ModelsDeathTest, ARequiredModelThatIsMissingOrCorruptEndsTheProgram) {
#ifdef _WIN32
  GTEST_SKIP() << "a death test there runs in a new process, whose log sits in a folder of its own";
#endif
  WriteModel("corrupt", Encode({SmallTriangle()}).substr(0, 30));
  EXPECT_EXIT((WithoutDisplay(), LoadModel("nowhere")), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT((WithoutDisplay(), LoadModel("corrupt")), ::testing::ExitedWithCode(1),
              "model assets/corrupt.mdl rejected: ");
  std::string log = ReadLog();
  EXPECT_NE(log.find("missing asset assets/nowhere.mdl\n"), std::string::npos) << log;
  // A corrupt model's report says why it was refused, once, and does not call it missing.
  const size_t rejected = log.find("model assets/corrupt.mdl rejected: ");
  EXPECT_NE(rejected, std::string::npos) << log;
  EXPECT_EQ(log.find("model assets/corrupt.mdl rejected: ", rejected + 1), std::string::npos) << log;
  EXPECT_EQ(log.find("missing asset assets/corrupt.mdl"), std::string::npos) << log;
}

// ---------------------------------------------------------------------------------------------
// Atlas
// ---------------------------------------------------------------------------------------------

TEST_F(ModelsTest, IdenticalTexturesShareOneSlot) {
  FileSub red = SmallTriangle(200), red2 = SmallTriangle(200), blue = SmallTriangle(50);
  Model a = Parse("chair", {red, blue, red2});
  Model b = Parse("table", {red});
  EXPECT_EQ(a.submeshes[0].slot, a.submeshes[2].slot);
  EXPECT_EQ(a.submeshes[0].slot, b.submeshes[0].slot);
  EXPECT_NE(a.submeshes[0].slot, a.submeshes[1].slot);
  // The same bytes in another shape are another texture.
  std::vector<uint8_t> px(8, 9);
  AtlasSlot wide = AtlasAllocShared(2, 1, px.data());
  AtlasSlot tall = AtlasAllocShared(1, 2, px.data());
  EXPECT_NE(wide, tall);
  EXPECT_EQ(wide, AtlasAllocShared(2, 1, px.data()));
}

TEST_F(ModelsTest, ShelfPackingCopiesRowsAndOpensShelves) {
  std::vector<uint8_t> img(3 * 2 * 4);
  for (size_t i = 0; i < img.size(); ++i) img[i] = static_cast<uint8_t>(i + 1);
  AtlasSlot s0 = AtlasAlloc(3, 2, img.data());
  EXPECT_EQ(s0, MakeAtlasSlot(0, 0, 3, 2));
  const uint8_t* atlas = AtlasImage();
  EXPECT_EQ(0, std::memcmp(atlas, img.data(), 12));                                 // row 0
  EXPECT_EQ(0, std::memcmp(atlas + size_t(cAtlasSize) * 4, img.data() + 12, 12));  // row 1
  EXPECT_EQ(atlas[12], 0) << "nothing beside the image";

  EXPECT_EQ(AtlasAlloc(0, 0, nullptr), MakeAtlasSlot(3, 0, 0, 0)) << "0 x 0 at the cursor";
  std::vector<uint8_t> strip(size_t(4093) * 4 * 5, 1);
  EXPECT_EQ(AtlasAlloc(4093, 5, strip.data()), MakeAtlasSlot(3, 0, 4093, 5)) << "x + w = 4096 stays";
  EXPECT_EQ(AtlasAlloc(1, 1, img.data()), MakeAtlasSlot(0, 5, 1, 1)) << "x + w = 4097 opens a shelf";
  EXPECT_EQ(GetAtlasShelf().shelfY, 5);
  // A request that ends exactly at row 4096 fits.
  std::vector<uint8_t> rest(size_t(4091) * 4, 3);
  EXPECT_EQ(AtlasAlloc(1, 4091, rest.data()), MakeAtlasSlot(1, 5, 1, 4091));
  EXPECT_EQ(GetAtlasShelf().shelfY + GetAtlasShelf().shelfHeight, 4096);
  EXPECT_EQ(AtlasImage()[(size_t(4095) * cAtlasSize + 1) * 4], 3);
}

// A set of textures goes in whole or not at all; one that does not fit leaves the atlas as it was.
TEST_F(ModelsTest, ATextureSetIsPackedWholeOrNotAtAll) {
  struct Tex {
    int w, h;
    uint8_t fill;  // 0 with a 0 x 0 size: no texels at all
  };
  struct Case {
    const char* what;
    std::vector<Tex> set;
    bool fits;
  };
  // e is packed before the set, with the house.
  const Tex a{1024, 1024, 1}, b{1024, 1024, 2}, c{1024, 1024, 3}, d{1024, 1024, 4}, e{1024, 1024, 5},
      f{1024, 1024, 6};
  const Case cases[] = {
      {"four of 1024 fill the last rows", {a, b, c, d}, true},
      {"a fifth would need a shelf past the bottom", {a, b, c, d, f}, false},
      {"repeats within the set are packed once", std::vector<Tex>(13, a), true},
      {"the one already in the table costs nothing", {e, a, b, c, d}, true},
      {"0 x 0 textures take no room", {{0, 0, 0}, a, {0, 0, 0}, b, c, d}, true},
      {"wider than the atlas", {{4097, 1, 7}}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ShutdownModels();
    std::vector<uint8_t> eTexels(size_t(1024) * 1024 * 4, 5);
    const AtlasSlot eSlot = AtlasAllocShared(1024, 1024, eTexels.data());  // packed with the house
    // The house beside it and below: one shelf of 1024 rows is left, from row 3072.
    std::vector<uint8_t> house(size_t(4096) * 2048 * 4, 9);
    AtlasAlloc(3072, 1024, house.data());
    AtlasAlloc(4096, 2048, house.data());
    const AtlasShelf before = GetAtlasShelf();
    std::vector<std::vector<uint8_t>> texels;
    std::vector<AtlasTexture> set;
    for (const Tex& t : k.set) texels.emplace_back(size_t(t.w) * t.h * 4, t.fill);
    for (size_t i = 0; i < k.set.size(); ++i)
      set.push_back({k.set[i].w, k.set[i].h, texels[i].empty() ? nullptr : texels[i].data()});
    std::vector<AtlasSlot> slots;
    EXPECT_EQ(AtlasAllocSharedAll(set, &slots), k.fits);
    if (!k.fits) {
      EXPECT_TRUE(slots.empty());
      const AtlasShelf& after = GetAtlasShelf();
      EXPECT_EQ(after.cursorX, before.cursorX);
      EXPECT_EQ(after.shelfY, before.shelfY);
      EXPECT_EQ(after.shelfHeight, before.shelfHeight);
      continue;
    }
    ASSERT_EQ(slots.size(), set.size());
    for (size_t i = 0; i < set.size(); ++i) {
      EXPECT_EQ(AtlasSlotW(slots[i]), k.set[i].w);
      EXPECT_EQ(slots[i], AtlasAllocShared(set[i].width, set[i].height, set[i].texels)) << "in the table";
      if (k.set[i].fill == 5) {
        EXPECT_EQ(slots[i], eSlot);
      } else if (k.set[i].w > 0) {
        EXPECT_EQ(AtlasSlotY(slots[i]), 3072);
      }
    }
  }
}

TEST_F(ModelsDeathTest, AFullAtlasEndsTheProgramWithVramFull) {
#ifdef _WIN32
  GTEST_SKIP() << "a death test there runs in a new process, without the atlas the test filled first";
#endif
  std::vector<uint8_t> tall(size_t(4096) * 4, 1);
  AtlasAlloc(1, 4096, tall.data());  // the first shelf is the whole height
  std::vector<uint8_t> wide(size_t(4096) * 4, 1);
  EXPECT_EXIT((WithoutDisplay(), AtlasAlloc(4096, 1, wide.data())), ::testing::ExitedWithCode(1), "");
  std::vector<uint8_t> huge(size_t(4100) * 4, 1);
  ShutdownModels();
  EXPECT_EXIT((WithoutDisplay(), AtlasAlloc(4100, 1, huge.data())), ::testing::ExitedWithCode(1), "");
  std::string log = ReadLog();
  EXPECT_NE(log.find("VRAM full: 4096x1 at shelf x0 y4096 h0\nVRAM full\n"), std::string::npos) << log;
  EXPECT_NE(log.find("VRAM full: 4100x1 at shelf x0 y0 h0\nVRAM full\n"), std::string::npos) << log;
}

// ---------------------------------------------------------------------------------------------
// The generated model set
// ---------------------------------------------------------------------------------------------

class GeneratedModelsTest : public ModelsTest {
 protected:
  void SetUp() override {
    ModelsTest::SetUp();
    fs::remove(dir_ / "assets");
    LinkOrCopyFolder(fs::path(QM_RUNTIME_DIR) / "assets", dir_ / "assets");
  }
};

TEST_F(GeneratedModelsTest, EveryHouseMeshLoadsWithValidGeometry) {
  std::vector<std::string_view> names = HouseMeshNames();
  EXPECT_GT(names.size(), 110u);
  for (std::string_view name : names) {
    SCOPED_TRACE(name);
    Model* m = TryLoadModel(name);
    ASSERT_NE(m, nullptr);
    ASSERT_FALSE(m->submeshes.empty());
    for (const Submesh& sm : m->submeshes) {
      EXPECT_FALSE(sm.indices.empty());
      EXPECT_EQ(sm.indices.size() % 3, 0u);
      for (uint32_t i : sm.indices) ASSERT_LT(i, sm.vertices.size());
      EXPECT_GT(AtlasSlotW(sm.slot), 0);
    }
    EXPECT_LT(m->minY, m->maxY + 1e-6f);
  }
  // Room left below the house textures for the pointer icons, the 128 x 128 menu font and the
  // visitor's textures.
  const AtlasShelf& shelf = GetAtlasShelf();
  EXPECT_LT(shelf.shelfY + shelf.shelfHeight, 1024);
  // Then the three 16 x 16 pointer icons, the menu font and room for the visitor's skin; a full
  // atlas would end the program here.
  std::vector<uint8_t> icon(16 * 16 * 4, 255), font(128 * 128 * 4, 255), skin(512 * 512 * 4, 128);
  for (int i = 0; i < 3; ++i) AtlasAlloc(16, 16, icon.data());
  AtlasAlloc(128, 128, font.data());
  for (int i = 0; i < 4; ++i) AtlasAlloc(512, 512, skin.data());
  EXPECT_LE(shelf.shelfY + shelf.shelfHeight, cAtlasSize);
}

TEST_F(GeneratedModelsTest, StructureTheHouseAndRendererRelyOn) {
  EXPECT_GE(LoadModel("floor_ceiling_1").submeshes.size(), 2u);
  EXPECT_GE(LoadModel("wall_1").submeshes.size(), 3u);
  EXPECT_GE(LoadModel("window_2_single").submeshes.size(), 4u);
  EXPECT_EQ(LoadModel("pc_monitor_mp_1").submeshes.at(2).screen, 1);
  EXPECT_EQ(LoadModel("tv_mp_1_1").submeshes.at(1).screen, 1);
  EXPECT_EQ(LoadModel("doorway_1").submeshes.size(), 3u);
  // The floor piece keeps its horizontal faces only.
  for (const Submesh& sm : LoadModel("floor_ceiling_1").submeshes)
    for (uint32_t i : sm.indices) EXPECT_GT(std::fabs(sm.vertices[i].ny), 0.5f);

  // Door leaves turn about their origin, the hinge: 1 m along -x, 2.1 m tall.
  for (const char* leaf : {"front_leaf", "door_mp_1_loose", "locked_leaf"}) {
    SCOPED_TRACE(leaf);
    const Model& m = LoadModel(leaf);
    EXPECT_NEAR(m.minX, -1.0f, 1e-4);
    EXPECT_NEAR(m.minY, 0.0f, 1e-4);
    EXPECT_NEAR(m.maxY, 2.1f, 1e-4);
    EXPECT_LT(m.maxX, 0.06f);  // the handle may stand a little off the leaf
    EXPECT_LT(m.maxZ - m.minZ, 0.2f);
  }

  // Tops on which the layout stands props.
  struct Support {
    const char* name;
    float top;
  };
  const Support supports[] = {
      {"table_large_3", 0.91f},   {"tv_table_4", 0.97f},    {"tv_table_4_1", 0.97f},
      {"coffee_table_1", 0.66f},  {"bedside_table_1", 0.64f}, {"table_large_2_2", 0.96f},
      {"dinner_table_1_1", 0.86f}, {"cardboard_box_2", 0.73f}, {"kitchen_sink", 0.9f},
      {"bed_5_2", 0.6f},  // the open book lies on it: its headboard must not stand higher
  };
  for (const Support& s : supports) EXPECT_NEAR(LoadModel(s.name).maxY, s.top, 0.005f) << s.name;

  // The footstep carpet test reads these as half sizes of rugs centred on their origin.
  for (const char* rug : {"carpet_mp_1", "flat_runner"}) {
    const Model& m = LoadModel(rug);
    EXPECT_NEAR(m.minX, -m.maxX, 1e-4) << rug;
    EXPECT_NEAR(m.minZ, -m.maxZ, 1e-4) << rug;
    EXPECT_LT(m.maxY, 0.02f) << rug;
  }
  // The wardrobes are widened by the loader.
  EXPECT_NEAR(LoadModel("wardrobe_mp_1").maxX, 1.4f * 0.93f / 2, 1e-3);
}

}  // namespace
