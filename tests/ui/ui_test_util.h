// Shared fixtures of the screens tests: a private per-user folder, the menus loaded with the
// font at a known atlas place, frames of menu input, and decoded and rasterised goldens.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../../tools/hud_raster.h"
#include "../../tools/png_write.h"
#include "platform/platform.h"
#include "ui/ui.h"

namespace uitest {

inline constexpr uint16_t cFontX = 512, cFontY = 256;

inline AtlasSlot FakeAlloc(int w, int h, const uint8_t*) {
  return AtlasSlot(cFontX) | AtlasSlot(cFontY) << 16 | AtlasSlot(w) << 32 | AtlasSlot(h) << 48;
}

inline std::string ReadText(const std::string& path) {
  std::string s;
  plat::ReadWholeFile(path, &s);
  return s;
}

/// Each test gets its own LOCALAPPDATA, fresh menus and a clean command line.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = (std::filesystem::temp_directory_path() /
            ("qm-ui-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" + std::to_string(getpid())))
               .string();
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    plat::SetEnv("LOCALAPPDATA", root.c_str());
    SetCommandLineText("quillmere");
    SetOverlayCapacity(cOverlayCapacity);
    LoadSettingsAndMenus(FakeAlloc);
    Hud() = HudInputs{};
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  std::string SettingsFile() const { return root + "/Quillmere/settings.ini"; }
  std::string root;
};

/// One frame of menu input: `set` edits a cleared MenuInput.
template <class F>
void Frame(F set, float dt = 1.0f / 60) {
  MenuInput in;
  set(in);
  UpdateMenus(dt, in);
}
inline void Idle(float dt = 1.0f / 60) { UpdateMenus(dt, MenuInput{}); }
inline void Up() { Frame([](MenuInput& m) { m.up = 1; }); }
inline void Down() { Frame([](MenuInput& m) { m.down = 1; }); }
inline void Left() { Frame([](MenuInput& m) { m.left = 1; }); }
inline void Right() { Frame([](MenuInput& m) { m.right = 1; }); }
inline void Enter() { Frame([](MenuInput& m) { m.confirm = 1; }); }
inline void Escape() { Frame([](MenuInput& m) { m.escape = 1; }); }
inline void Click(float x, float y) {
  Frame([=](MenuInput& m) {
    m.pointerMoved = 1;
    m.leftClick = 1;
    m.pointerX = x;
    m.pointerY = y;
  });
}

inline ScreenKind Top() { return Menus().stack.back().kind; }
inline int32_t Cursor() { return Menus().stack.back().cursor; }

/// The composed overlay as text.
inline std::string ComposedText() {
  ComposeHud();
  return DecodeOverlay(OverlayVertexList(), cFontX, cFontY);
}

/// The overlay drawn by `draw` through the composer's callback, as text.
template <class F>
std::string DrawnText(F draw) {
  OverlayVertexList().clear();
  draw();
  return DecodeOverlay(OverlayVertexList(), cFontX, cFontY);
}

/// Compares `actual` with tests/ui/golden/<name>; on a difference writes the actual text beside
/// the test program (<name>.actual) for review.
inline void ExpectGolden(const std::string& name, const std::string& actual, bool showText = true) {
  const std::string path = std::string(QM_SOURCE_DIR) + "/tests/ui/golden/" + name;
  const std::string expected = ReadText(path);
  if (expected != actual) {
    const std::string out = std::filesystem::current_path().string() + "/" + name + ".actual";
    std::ofstream(out, std::ios::binary) << actual;
    ADD_FAILURE() << "differs from " << path << " (actual: " << out << ")\n" << (showText ? actual : "");
  }
}

/// The composed overlay rasterised to a 426 × 240 PNG and compared byte for byte with its golden.
inline void ExpectImageGolden(const std::string& name) {
  static uint8_t font[128 * 128 * 4];
  BuildMenuFontImage(font);
  const std::vector<uint8_t> img = hudraster::Rasterise(OverlayVertexList(), font, cFontX, cFontY);
  const std::vector<uint8_t> png = png::Encode(img.data(), hudraster::cWidth, hudraster::cHeight);
  ExpectGolden(name, std::string(png.begin(), png.end()), false);
}

}  // namespace uitest
