// A world with a headless renderer, a resource cache over a temporary
// picture folder (plus tests/data/ui and the game's generated assets for
// the font) and an overlay canvas covering the small screen.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/core/screen.h"
#include "engine/gfx/image.h"
#include "engine/platform/headless_platform.h"
#include "engine/resources/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_renderer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace eng::testing {

constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1},
    kBlack{0, 0, 0, 1};

inline std::string Str(Color c) {
  return fmt::format("({:.3f} {:.3f} {:.3f} {:.3f})", c.r, c.g, c.b, c.a);
}

inline bool Close(Color got, Color want, float tol = 3.0f / 255) {
  return std::fabs(got.r - want.r) <= tol && std::fabs(got.g - want.g) <= tol &&
         std::fabs(got.b - want.b) <= tol && std::fabs(got.a - want.a) <= tol;
}

inline ::testing::AssertionResult Near(Color got, Color want, float tol = 3.0f / 255) {
  if (Close(got, want, tol)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected " << Str(want) << ", got " << Str(got);
}

// The box around the pixels of `shot` that differ from `background`
// (screen pixels, y up); empty when none do.
inline Rect LitBox(const eng::Image& shot, Color background = kBlack) {
  int x0 = shot.width, y0 = shot.height, x1 = -1, y1 = -1;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (!Close(shot.At(x, y), background, 8.0f / 255)) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return {};
  return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
          static_cast<float>(y1 - y0 + 1)};
}

class UiDrawTest : public WorldTest {
 protected:
  static constexpr int kW = 200, kH = 150;

  void SetUp() override {
    WorldTest::SetUp();
    PlatformConfig config;
    config.width = kW;
    config.height = kH;
    ASSERT_TRUE(platform.Init(config));
    Screen::Set(kW, kH, 160);
    res.SetRoots({dir.path().string(), HA_TEST_DATA_DIR "/ui", HA_GENERATED_ASSET_DIR});
    res.SetRenderer(&platform.renderer());
    Resources::SetCurrent(&res);
    canvasObject = world().CreateObject("Canvas");
    canvas = canvasObject->AddComponent<Canvas>();
  }
  void TearDown() override {
    world_.reset();
    Text::ResetSharedRenderer();
    Resources::SetCurrent(nullptr);
    Screen::Set(1280, 720, 96);
  }

  // An object whose rectangle is `r` in the parent's space measured from
  // the parent's lower-left corner (the canvas: layout units from the
  // lower-left of the screen).
  GameObject* Element(const std::string& name, Rect r, GameObject* parent = nullptr) {
    GameObject* o = world().CreateObject(name, parent ? parent : canvasObject);
    RectTransform& rt = o->rect();
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, 0});
    rt.SetAnchoredPosition({r.x, r.y});
    rt.SetSizeDelta({r.width, r.height});
    return o;
  }
  // Writes a PNG picture at resource path `name` in the temporary root.
  void Picture(const std::string& name, const eng::Image& image) {
    ASSERT_TRUE(SavePng(image, (dir / (name + ".png")).string()));
  }
  // Writes a text file (a border sidecar, an SVG) in the temporary root.
  void File(const std::string& name, const std::string& text) {
    std::filesystem::create_directories((dir / name).parent_path());
    testing_support::WriteFile(dir / name, text);
  }
  // Draws the world as a frame would and reads the screen back.
  eng::Image Shot() {
    UiRenderer::DrawWorld(platform.renderer());
    return platform.renderer().ReadPixels();
  }

  testing_support::TempDir dir;
  HeadlessPlatform platform;
  Resources res;
  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
};

}  // namespace eng::testing
