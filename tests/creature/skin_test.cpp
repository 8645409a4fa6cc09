// The skin loader, the generated parts and textures, and the skinning: the generated skin as the
// game loads it, a table of malformed files, and the skinning's rest-pose identity.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "creature/creature.h"
#include "creature_test_util.h"
#include "platform/platform.h"

using namespace ctest;
using creature::bones;
using creature::meshParts;
using creature::tubePartIndex;

namespace {

// The refused skins write their reasons to the log: keep it in a folder of this program's own.
class PrivateFolder : public ::testing::Environment {
 public:
  void SetUp() override {
    char pattern[] = "/tmp/qm_creature_tests_XXXXXX";
    if (const char* dir = mkdtemp(pattern)) plat::SetCurrentDir(dir);
  }
};
const auto* const gPrivateFolder = ::testing::AddGlobalTestEnvironment(new PrivateFolder);

class GeneratedSkin : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCreature();
    ASSERT_TRUE(LoadCreatureSkin(GeneratedSkinPath()));
  }
};

int32_t Bone(const char* name) {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return static_cast<int32_t>(i);
  return -1;
}

TEST_F(GeneratedSkin, HasTheFigureTheGameNeeds) {
  EXPECT_EQ(bones.size(), 38u);
  for (const char* name : {"pelvis", "spine", "chest", "neck", "head", "jaw", "eye.L", "eye.R", "lid.L", "lid.R",
                           "hair1", "upperarm.L", "forearm.R", "hand.L", "thigh.R", "shin.L", "foot.R",
                           "backA1.L", "backA3.R", "backB2.L", "backB3.R"})
    EXPECT_GE(Bone(name), 0) << name;
  for (size_t i = 0; i < bones.size(); ++i) {
    const CreatureBone& b = bones[i];
    EXPECT_LT(b.parent, static_cast<int32_t>(i)) << b.name;
    // Orthonormal rest frames, row 1 from head to tail.
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        float d = 0;
        for (int k = 0; k < 3; ++k) d += b.restFrame[r * 3 + k] * b.restFrame[c * 3 + k];
        EXPECT_NEAR(d, r == c ? 1.0f : 0.0f, 1e-5f) << b.name;
      }
    const Vec3 axis = SubV(b.restTail, b.restHead);
    EXPECT_NEAR(DotV(axis, {b.restFrame[3], b.restFrame[4], b.restFrame[5]}), b.length, 1e-5f) << b.name;
  }
  // Lids and jaw turn about model +x.
  for (const char* name : {"lid.L", "lid.R", "jaw"}) EXPECT_NEAR(bones[Bone(name)].restFrame[0], 1.0f, 1e-6f);
  // Long limbs: the two upper bones of every chain reach at least 1.5 m.
  for (const char* pair : {"upperarm|forearm", "thigh|shin", "backA1|backA2", "backB1|backB2"})
    for (const char* sfx : {".L", ".R"}) {
      const std::string p = pair, a = p.substr(0, p.find('|')) + sfx, b = p.substr(p.find('|') + 1) + sfx;
      EXPECT_GE(bones[Bone(a.c_str())].length + bones[Bone(b.c_str())].length, 1.5f) << a;
    }
  // About 3.2 m in the file, scaled by 1.2.
  EXPECT_NEAR(bones[Bone("head")].restTail.y, 3.2f * 1.2f, 0.05f);
}

TEST_F(GeneratedSkin, PartsAfterLoading) {
  ASSERT_GE(tubePartIndex, 0);
  EXPECT_EQ(tubePartIndex, static_cast<int32_t>(meshParts.size()) - 1);
  const CreatureMeshPart& tube = meshParts[tubePartIndex];
  EXPECT_EQ(tube.positions.size(), 5468u);
  EXPECT_EQ(tube.indices.size(), 9504u * 3);
  EXPECT_TRUE(tube.generatedTexture);
  int eyes = 0;
  for (const CreatureMeshPart& p : meshParts) {
    ASSERT_FALSE(p.positions.empty());
    const std::string& first = bones[p.joints[0]].name;
    if (&p != &tube) EXPECT_NE(first.substr(0, 4), "back") << "back-limb parts are dropped";
    EXPECT_EQ(p.texels.size(), size_t(p.texWidth) * p.texHeight * 4);
    EXPECT_LE(p.texWidth, 1024u);
    for (uint32_t i : p.indices) ASSERT_LT(i, p.positions.size());
    if (p.eyePart) {
      ++eyes;
      EXPECT_EQ(p.texWidth, 128u);
      // The planar mapping lands on both the pupil and the iris (wrapping like the renderer).
      bool pupil = false, iris = false;
      for (size_t v = 0; v < p.positions.size(); ++v) {
        auto wrap = [](float c) { return int(std::floor((c - std::floor(c)) * 128)) & 127; };
        const uint8_t* t = &p.texels[(size_t(wrap(p.texCoords[v * 2 + 1])) * 128 + wrap(p.texCoords[v * 2])) * 4];
        pupil = pupil || (t[0] == 8 && t[1] == 8 && t[2] == 8);
        iris = iris || (t[0] != 8 && t[0] != 154);
      }
      EXPECT_TRUE(pupil);
      EXPECT_TRUE(iris);
    }
  }
  EXPECT_EQ(eyes, 2);
  // 12 vertices and 20 triangles per bone, except eyes, lids, hair and jaw.
  std::vector<Vec3> pos;
  std::vector<uint32_t> idx;
  BuildCreatureProxyMesh(true, pos, &idx);
  EXPECT_EQ(pos.size(), (38u - 9u) * 12u);
  EXPECT_EQ(idx.size(), (38u - 9u) * 60u);
  std::vector<Vec3> noIndex;
  BuildCreatureProxyMesh(true, noIndex, nullptr);
  EXPECT_EQ(0, std::memcmp(pos.data(), noIndex.data(), pos.size() * sizeof(Vec3)));
}

// Golden hashes of the computed textures and the tube part: they must not change by accident.
TEST_F(GeneratedSkin, GeneratedDataIsStable) {
  const std::vector<uint8_t> limb = BuildLimbTexture();
  CreatureMeshPart eye;
  BuildEyeTexture(eye);
  const CreatureMeshPart& tube = meshParts[tubePartIndex];
  EXPECT_EQ(Fnv(limb.data(), limb.size()), 4332573440552927447ull) << "limb texture";
  EXPECT_EQ(Fnv(eye.texels.data(), eye.texels.size()), 5893332138568002426ull) << "eye texture";
  uint64_t h = Fnv(tube.positions.data(), tube.positions.size() * sizeof(Vec3));
  h = Fnv(tube.indices.data(), tube.indices.size() * 4, h);
#ifndef _WIN32
  // The tube's rings come from the C library's sin and cos, whose last bits differ on Windows.
  EXPECT_EQ(h, 903237409546092400ull) << "tube part";
#endif
  EXPECT_EQ(limb, tube.texels);
  // White of the eye, and the pupil at the iris centre.
  EXPECT_EQ(eye.texels[0], 154);
  EXPECT_EQ(eye.texels[1], 134);
  EXPECT_EQ(eye.texels[2], 117);
  const uint8_t* centre = &eye.texels[(31 * 128 + 63) * 4];
  EXPECT_EQ(centre[0], 8);
}

TEST_F(GeneratedSkin, RestPoseSkinsToBindPositions) {
  for (CreatureBone& b : bones) {
    std::memcpy(b.worldFrame, b.restFrame, sizeof b.worldFrame);
    b.worldHead = b.restHead;
  }
  std::vector<Vec3> pos, nrm;
  for (size_t p = 0; p < meshParts.size(); ++p) {
    SkinCreaturePart(static_cast<int32_t>(p), pos, nrm);
    ASSERT_EQ(pos.size(), meshParts[p].positions.size());
    // The tube part ripples by at most 5 mm.
    const float tol = static_cast<int32_t>(p) == tubePartIndex ? 0.0051f : 1e-4f;
    for (size_t v = 0; v < pos.size(); ++v)
      ASSERT_LT(Len(SubV(pos[v], meshParts[p].positions[v])), tol) << "part " << p << " vertex " << v;
  }
}

TEST(SkinLoader, WeightsAreNotRenormalised) {
  SkinWriter w;
  w.Magic();
  w.U32(1);
  w.Bone("root", -1, {0, 0, 0}, {0, 1, 0});
  w.U32(1);
  w.Texture(1, 1);
  w.U32(2);
  w.Vertex({1, 1, 1}, 0, 0.5f);
  w.Vertex({1, 1, 1}, 0, 0.0f);
  w.U32(0);
  ResetCreature();
  ASSERT_TRUE(LoadBytes(w.bytes));
  std::memcpy(bones[0].worldFrame, bones[0].restFrame, sizeof bones[0].worldFrame);
  bones[0].worldHead = bones[0].restHead;
  std::vector<Vec3> pos, nrm;
  SkinCreaturePart(0, pos, nrm);
  EXPECT_NEAR(pos[0].x, 0.6f, 1e-6f);  // half of the scaled 1.2
  EXPECT_EQ(pos[1].x, 0.0f);           // no positive weight: the origin
  EXPECT_EQ(nrm[1].y, 1.0f);
}

// Every malformed file is refused with emptied lists; the good ones load.
TEST(SkinLoader, MalformedFiles) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool loads;
  };
  std::vector<Case> cases;
  auto skin = [](auto edit) {
    SkinWriter w;
    edit(w);
    return w.bytes;
  };
  const std::vector<uint8_t> good = SmallSkin({"pelvis", "spine"});
  cases.push_back({"a good small skin", good, true});
  cases.push_back({"empty skin", skin([](SkinWriter& w) { w.Magic(); w.U32(0); w.U32(0); }), true});
  std::vector<uint8_t> extra = good;
  extra.insert(extra.end(), {1, 2, 3});
  cases.push_back({"bytes after the last part", extra, true});
  cases.push_back({"wrong magic", skin([](SkinWriter& w) { w.Raw("SKN2", 4); w.U32(0); w.U32(0); }), false});
  cases.push_back({"ends before the bone count", skin([](SkinWriter& w) { w.Magic(); }), false});
  cases.push_back({"last part one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1), false});
  cases.push_back({"bone count past the end", skin([](SkinWriter& w) { w.Magic(); w.U32(0x7fffffff); }), false});
  cases.push_back({"part count past the end", skin([](SkinWriter& w) { w.Magic(); w.U32(0); w.U32(0xffffffff); }), false});
  cases.push_back({"parent is a later bone", skin([](SkinWriter& w) {
    w.Magic(); w.U32(2);
    w.Bone("a", 1, {0, 0, 0}, {0, 1, 0});
    w.Bone("b", 0, {0, 1, 0}, {0, 2, 0});
    w.U32(0);
  }), false});
  cases.push_back({"parent is itself", skin([](SkinWriter& w) {
    w.Magic(); w.U32(1); w.Bone("a", 0, {0, 0, 0}, {0, 1, 0}); w.U32(0);
  }), false});
  cases.push_back({"zero-length bone", skin([](SkinWriter& w) {
    w.Magic(); w.U32(1); w.Bone("a", -1, {0, 1, 0}, {0, 1, 0}); w.U32(0);
  }), false});
  cases.push_back({"non-finite bone", skin([](SkinWriter& w) {
    w.Magic(); w.U32(1); w.Bone("a", -1, {0, NAN, 0}, {0, 1, 0}); w.U32(0);
  }), false});
  auto onePart = [](uint16_t tw, uint16_t th, Vec3 p, uint8_t joint, uint32_t index, uint32_t indexCount) {
    SkinWriter w;
    w.Magic();
    w.U32(1);
    w.Bone("a", -1, {0, 0, 0}, {0, 1, 0});
    w.U32(1);
    w.U16(tw);
    w.U16(th);
    w.bytes.resize(w.bytes.size() + size_t(tw) * th * 4);
    w.U32(3);
    for (int k = 0; k < 3; ++k) w.Vertex(p, joint);
    w.U32(indexCount);
    for (uint32_t k = 0; k < indexCount; ++k) w.U32(k == 1 ? index : 0);
    return w.bytes;
  };
  cases.push_back({"vertex count past the end", skin([](SkinWriter& w) {
    w.Magic(); w.U32(1); w.Bone("a", -1, {0, 0, 0}, {0, 1, 0}); w.U32(1); w.Texture(1, 1); w.U32(0x40000000);
  }), false});
  cases.push_back({"index count past the end", skin([](SkinWriter& w) {
    w.Magic(); w.U32(1); w.Bone("a", -1, {0, 0, 0}, {0, 1, 0}); w.U32(1); w.Texture(1, 1); w.U32(0); w.U32(0xffffffff);
  }), false});
  cases.push_back({"texture past the end", skin([](SkinWriter& w) {
    w.Magic(); w.U32(0); w.U32(1); w.U16(1000); w.U16(1000);
  }), false});
  cases.push_back({"joint past the last bone", onePart(1, 1, {0, 0, 0}, 1, 1, 3), false});
  cases.push_back({"triangle index past the last vertex", onePart(1, 1, {0, 0, 0}, 0, 3, 3), false});
  cases.push_back({"non-finite vertex", onePart(1, 1, {INFINITY, 0, 0}, 0, 1, 3), false});
  cases.push_back({"texture over 1024 a side", onePart(1025, 1, {0, 0, 0}, 0, 1, 3), false});
  cases.push_back({"incomplete last triangle is dropped", onePart(1, 1, {0, 0, 0}, 0, 1, 5), true});
  cases.push_back({"a 0 x 0 texture", onePart(0, 0, {0, 0, 0}, 0, 1, 3), true});
  // Joints are bytes: a 257th bone could carry no vertex, and every turn walks the later bones.
  auto chain = [](uint32_t n) {
    SkinWriter w;
    w.Magic();
    w.U32(n);
    for (uint32_t i = 0; i < n; ++i)
      w.Bone(("hair" + std::to_string(i)).c_str(), static_cast<int32_t>(i) - 1, {0, 0.01f * i, 0}, {0, 0.01f * (i + 1), 0});
    w.U32(0);
    return w.bytes;
  };
  cases.push_back({"256 bones in a chain", chain(256), true});
  cases.push_back({"257 bones", chain(257), false});
  for (const Case& c : cases) {
    ResetCreature();
    ASSERT_TRUE(LoadBytes(good));
    EXPECT_EQ(LoadBytes(c.bytes), c.loads) << c.what;
    if (!c.loads) {
      EXPECT_TRUE(bones.empty()) << c.what;
      EXPECT_TRUE(meshParts.empty()) << c.what;
      EXPECT_EQ(tubePartIndex, -1) << c.what;
    }
    for (const CreatureMeshPart& p : meshParts) EXPECT_EQ(p.indices.size() % 3, 0u) << c.what;
  }
  // An empty skin gives the renderer and the probes nothing to draw, and the update does nothing.
  ASSERT_TRUE(LoadBytes(skin([](SkinWriter& w) { w.Magic(); w.U32(0); w.U32(0); })));
  EXPECT_TRUE(GetCreatureMeshParts().empty());
  EXPECT_EQ(tubePartIndex, -1);
  std::vector<Vec3> pos{{1, 1, 1}};
  BuildCreatureProxyMesh(false, pos, nullptr);
  EXPECT_TRUE(pos.empty());
  PlaceCreature({1, 0, 1}, {0, 1, 0}, {1, 0, 0}, RoomWalkable, cRoomW, cRoomD);
  const float clock = creature::state.clock;
  UpdateCreature(0.016f, {2, 1.6f, 2}, RoomRayCast, nullptr);
  EXPECT_EQ(creature::state.clock, clock);
}

TEST(SkinLoader, MissingFileLeavesTheSkinAsItWas) {
  ResetCreature();
  ASSERT_TRUE(LoadBytes(SmallSkin({"pelvis", "spine"})));
  EXPECT_FALSE(LoadCreatureSkin("/nonexistent/tall_man.skn"));
  EXPECT_EQ(bones.size(), 2u);
}

TEST(SkinLoader, NamesAndPartSelection) {
  SkinWriter w;
  w.Magic();
  w.U32(3);
  char longName[33];
  std::memset(longName, 'n', 32);
  longName[32] = 0;
  w.Bone(longName, -1, {0, 0, 0}, {0, 1, 0});
  w.Bone("backA1.L", 0, {0, 1, 0}, {0, 2, 0});
  w.Bone("eye.L", 0, {0, 1, 0}, {0, 1, 1});
  w.U32(3);
  // All on back limbs: dropped. One vertex elsewhere: kept whole. First vertex on an eye: eye part.
  const uint8_t firstJoints[3][3] = {{1, 1, 1}, {1, 0, 1}, {2, 0, 0}};
  for (const auto& joints : firstJoints) {
    w.Texture(2, 2);
    w.U32(3);
    for (uint8_t j : joints) w.Vertex({0.5f, 0.5f, 0}, j);
    w.U32(0);
  }
  ResetCreature();
  ASSERT_TRUE(LoadBytes(w.bytes));
  EXPECT_EQ(bones[0].name, std::string(31, 'n'));
  ASSERT_EQ(meshParts.size(), 3u);  // the back bone's tube comes last
  EXPECT_EQ(tubePartIndex, 2);
  EXPECT_EQ(meshParts[0].positions.size(), 3u);
  EXPECT_FALSE(meshParts[0].eyePart);
  EXPECT_TRUE(meshParts[1].eyePart);
  EXPECT_EQ(meshParts[1].texWidth, 128u);
  EXPECT_NEAR(meshParts[1].texCoords[0], 0.47f * 0.6f + 0.5f, 1e-6f);
}

// Arm thinning pulls a vertex toward the bone's axis by 52 % where its weight is 1.
TEST(SkinLoader, ArmThinning) {
  struct Case {
    const char* bone;
    float t;       // along the bone
    float moved;   // share of the offset removed
  };
  const Case cases[] = {{"forearm.L", 0.5f, 0.52f}, {"forearm.L", 0.84f, 0.26f}, {"forearm.L", 0.97f, 0.0f},
                        {"upperarm.R", 0.5f, 0.52f}, {"upperarm.R", 1.0f / 12, 0.26f}, {"upperarm.R", 0.0f, 0.0f},
                        {"thigh.L", 0.5f, 0.0f}};
  for (const Case& c : cases) {
    SkinWriter w;
    w.Magic();
    w.U32(1);
    w.Bone(c.bone, -1, {0, 0, 0}, {0, 1, 0});
    w.U32(1);
    w.Texture(1, 1);
    w.U32(1);
    w.Vertex({0.1f, c.t, 0}, 0);
    w.U32(0);
    ResetCreature();
    ASSERT_TRUE(LoadBytes(w.bytes));
    // The tube part is appended for arm bones; the file's own part is first.
    EXPECT_NEAR(meshParts[0].positions[0].x, 0.12f * (1 - c.moved), 1e-5f) << c.bone << " t " << c.t;
    EXPECT_NEAR(meshParts[0].positions[0].y, 1.2f * c.t, 1e-5f) << c.bone;
  }
}

TEST(TubePart, CountsAndSides) {
  struct Case {
    std::vector<const char*> names;
    size_t vertices;
  };
  const Case cases[] = {
      {{"forearm.L", "x"}, 308},
      {{"backA4.L", "backC1.L"}, 0},
      {{"chest", "upperarm.L", "x"}, 308},                        // no backA1.L: no left strands
      {{"chest", "upperarm.R", "backA1.R"}, 308 + 308 + 3 * 90},  // right strands, two tubes
  };
  for (const Case& c : cases) {
    ResetCreature();
    ASSERT_TRUE(LoadBytes(SmallSkin(c.names)));
    const size_t got = tubePartIndex < 0 ? 0 : meshParts[tubePartIndex].positions.size();
    EXPECT_EQ(got, c.vertices) << c.names[0];
    if (tubePartIndex >= 0) {
      const CreatureMeshPart& t = meshParts[tubePartIndex];
      EXPECT_EQ(t.indices.size() / 3, c.vertices == 308 ? 540u : 2 * 540u + 3 * 144u);
    }
  }
}

TEST(TubePart, CapsCloseTheTube) {
  CreatureBone b;
  b.restHead = {0, 0, 0};
  b.restTail = {0, 1, 0};
  b.length = 1;
  const float R = 0.105f;
  // Ring i = -3 sits at t = -R / L: the radius is 0.02 of its unclamped value.
  const Vec3 cap = LimbSurfacePoint(b, LimbKind::Forearm, -R, 0);
  const Vec3 open = LimbSurfacePoint(b, LimbKind::Forearm, 0, 0);
  EXPECT_NEAR(std::fabs(cap.x), std::fabs(open.x) * 0.02f, 1e-4f);
}

}  // namespace
