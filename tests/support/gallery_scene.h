// The game gallery's builder and title in a small scene: a controller object
// (the application controller, whose remote value the test sets, and screen
// metrics that say phone or tablet), the build settings' two tables of three
// made-up games, a text table, and the map's level list of the same name as
// the gallery's carousel, placed first so that a lookup by name alone would
// take it.
#pragma once

#include <optional>
#include <string>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/services/services.h"
#include "engine/services/settings.h"
#include "engine/services/table_localisation.h"
#include "engine/ui/register.h"
#include "game/core/app_controller.h"
#include "game/core/interfaces.h"
#include "game/register.h"
#include "tests/support/memory_assets.h"
#include "tests/support/world_fixture.h"

namespace testing_support {

class GalleryMetrics : public eng::Component, public game::ScreenMetricsApi {
  HA_COMPONENT(GalleryMetrics)
 public:
  bool tablet = false;
  static void DeclareFields(eng::FieldList<GalleryMetrics>& f) { f.Add("tablet", &GalleryMetrics::tablet); }
  bool IsTablet() const override { return tablet; }
  void Recheck() override {}
  float PhoneInitialZoom() const override { return kDefaultPhoneInitialZoom; }
};

constexpr const char* kGallerySettings = R"({"packageId": "com.maker.self",
  "galleryEntries": ["com.maker.one", "com.maker.two", "com.maker.three"],
  "galleryNames": ["name_one", "name_two", "name_three"]})";

constexpr const char* kGalleryTexts =
    "key,en\n"
    "name_one,First Game\n"
    "name_two,Second Game\n"
    "name_three,Third Game\n";

// `gallery` goes under the canvas, after the map's level list.
inline std::string GalleryScene(const std::string& gallery, bool tablet = false) {
  return std::string(R"(<scene>
  <object name="Controller">
    <component type="AppController"/>
    <component type="GalleryMetrics" tablet=")") +
         (tablet ? "true" : "false") + R"("/>
  </object>
  <object name="Canvas">
    <component type="Canvas" renderMode="overlay"/>
    <object name="Map">
      <object name="SelectLevelScrollView">
        <component type="CoverFlowScroll" scrollPanel="./Levels" buttonsArray="./Levels/L1; ./Levels/L2"/>
        <object name="Levels" size="2000 100"><object name="L1"/><object name="L2"/></object>
      </object>
    </object>
    )" + gallery + R"(
  </object>
</scene>)";
}

// The gallery panel with a carousel of the three games' entries and its title.
constexpr const char* kCarouselGallery = R"(<object name="Gallery">
      <object name="Title" size="600 60"><component type="Text"/><component type="NewCrossPromoTopTextChanger"/></object>
      <object name="SelectLevelScrollView" size="1000 300">
        <component type="CoverFlowScroll" scrollPanel="./Content" center="./Center" spacingBetweenButtons="20"/>
        <component type="SetupGalleryManager" galleryGames="./Content/one; ./Content/two; ./Content/three"/>
        <object name="Center" size="0 0"/>
        <object name="Content" size="6000 300">
          <object name="one" size="300 300" active="false"/>
          <object name="two" size="300 300" active="false"/>
          <object name="three" size="300 300" active="false"/>
        </object>
      </object>
    </object>)";

class GalleryTest : public eng::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    eng::RegisterEngineComponents();
    game::RegisterGameComponents();
    eng::ComponentRegistry::Get().Register<GalleryMetrics>();
    eng::LogCapture quiet;
    settings.LoadFromText(kGallerySettings, "settings.json");
    eng::Settings::SetCurrent(&settings);
    table.LoadTable(kGalleryTexts, "texts.csv");
    eng::Services::SetLocalisation(&table);
    game::AppController::remoteValueForTests = [this](const std::string& key) -> std::optional<std::string> {
      if (key == "promo_galleryGameID") return remote;
      return std::nullopt;
    };
    log.Clear();  // a case of a table starts afresh
  }
  void TearDown() override {
    WorldTest::TearDown();
    game::AppController::remoteValueForTests = nullptr;
    eng::Settings::SetCurrent(nullptr);
    eng::Services::Reset();
  }
  // Opens the scene with the gallery and runs `frames` frames, keeping the log.
  void Open(const std::string& gallery, bool tablet = false, int frames = 3) {
    assets.LoadScene(world(), GalleryScene(gallery, tablet));
    Frames(frames);
  }

  std::optional<std::string> remote = "com.maker.one,com.maker.two,com.maker.three,";
  eng::Settings settings;
  eng::TableLocalisation table;
  eng::testing::MemoryAssets assets;
  eng::LogCapture log;
};

}  // namespace testing_support
