// A small find scene served from memory, loaded after a launch scene with
// the application controller and a sound stand-in: a main camera, the picture with its hidden items, the
// word panel and its task template, and the find controller, for the tests
// of the find scene's controller, items and word panel.
//
// Items are written with Item(name, picture, x, y): a 40 x 40 image at
// (x, y) pixels from the lower-left corner of a 1280 x 720 screen, with a
// button bound to PickItem.Pick, a canvas group and a PickItem. They start
// unavailable, as scenes make them.
#pragma once

#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/core/random.h"
#include "engine/resources/resources.h"
#include "engine/services/prefs.h"
#include "engine/services/services.h"
#include "engine/ui/register.h"
#include "game/core/app_controller.h"
#include "game/register.h"
#include "game/scenes/find/game_logic_find.h"
#include "game/scenes/find/pick_item.h"
#include "game/scenes/find/text_panel_worker.h"
#include "tests/support/memory_assets.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui_fixture.h"

namespace game::testing {

// Counts the sound cues the find scene plays.
class FakeSounds : public eng::Component, public MusicManagerApi {
  HA_COMPONENT(FakeSounds)
 public:
  std::vector<std::string> played;
  eng::AudioSource* BackgroundSource() override { return nullptr; }
  eng::AudioSource* MenuSource() override { return nullptr; }
  void fadeIn(eng::AudioSource*, float, float) override {}
  void fadeOut(eng::AudioSource*, float, float) override {}
  void PlayPenalty() override { played.push_back("penalty"); }
  void PlayFound() override { played.push_back("found"); }
  void PlayClick() override { played.push_back("click"); }
  void PlayHint() override { played.push_back("hint"); }
  void PlayMenuButton() override { played.push_back("menu"); }
};

// One hidden item for FindSceneTest::FindScene.
// `pickFields` go on the PickItem, `children` inside the item.
inline std::string Item(const std::string& name, const std::string& picture, float x, float y,
                        const std::string& pickFields = "", const std::string& children = "") {
  return fmt::format(R"(<object name="{}" anchors="0 0 0 0" pivot="0 0" pos="{} {}" size="40 40">
        <component type="Image" picture="Images/Items/{}"/>
        <component type="Button" interactable="false" onClick="PickItem.Pick"/>
        <component type="CanvasGroup" blocksRaycasts="false" ignoreParentGroups="true"/>
        <component type="PickItem" {}/>{}
      </object>)",
                     name, x, y, picture, pickFields, children);
}

// A map file naming the fixture's find scenes, served while it lives:
// the gallery finds an animal's location through it.
struct MapOfTheFindScenes {
  MapOfTheFindScenes() {
    testing_support::WriteFile(dir / "Images/Map/gamemap.xml",
                               R"(<map><location name="northAmerica"/><location name="southAmerica"/>
                                  <location name="arctic"/><location name="europeWest"/></map>)");
    resources.SetRoots({dir.path().string()});
    eng::Resources::SetCurrent(&resources);
  }
  ~MapOfTheFindScenes() { eng::Resources::SetCurrent(nullptr); }
  testing_support::TempDir dir;
  eng::Resources resources;
};

class FindSceneTest : public eng::testing::UiTest {
 protected:
  // The scene list: the find scenes load at 2 .. 5 under location names.
  void SetUp() override {
    UiTest::SetUp();
    eng::RegisterEngineComponents();
    RegisterGameComponents();
    eng::ComponentRegistry::Get().Register<FakeSounds>();
    eng::Services::SetPrefs(&store);
    eng::Random::Seed(11);
    world().scenes().SetBuildList({{"Launch", "scenes/0"},
                                   {"MainMenu", "scenes/1"},
                                   {"northAmerica", "scenes/2"},
                                   {"southAmerica", "scenes/3"},
                                   {"arctic", "scenes/4"},
                                   {"europeWest", "scenes/5"}});
    files["templates/task"] = R"(<template>
      <object name="Task" size="120 40">
        <component type="Button" interactable="true" onClick="TaskObjectScript.TaskTextPressed"/>
        <component type="TaskObjectScript" TextObject="Task/Word" ButtonObject="Task" HighlightObject="Task/Glow"
                   ImageObject="Task/Silhouette" SmallImageObject="Task/Small"/>
        <object name="Word"><component type="Text" fontSize="20"/></object>
        <object name="Glow"><component type="Image"/></object>
        <object name="Silhouette"><component type="Image"/></object>
        <object name="Small"><component type="Image"/></object>
      </object></template>)";
    // The launch scene: the application controller and the sounds, kept for
    // every later scene.
    files["scenes/0"] = R"(<scene>
      <object name="Managers"><component type="FakeSounds"/><component type="AppController"/></object>
    </scene>)";
    ASSERT_TRUE(world().scenes().LoadSceneNow(0));
    Step();
    ASSERT_NE(app(), nullptr);
  }
  void TearDown() override {
    UiTest::TearDown();
    eng::Services::Reset();
  }

  // A find scene holding `items` under "Picture/Items", with `fields` added
  // to the find controller (allActiveItems and the lists name items by
  // "Level/Picture/Items/<name>", see Paths).
  static std::string FindScene(const std::string& items, const std::string& fields) {
    return SceneWith(items,
                     R"(<object name="ItemsLeft"><component type="Text" raycastTarget="false"/></object>
        <object name="Score"><component type="Text" raycastTarget="false"/></object>)",
                     fmt::format(R"(<component type="GameLogicFind" TextPanel="Hud/TextPanel" itemsLeftText="Hud/ItemsLeft"
                   score="Hud/Score" black="Hud/Black" {}/>)",
                                 fields));
  }
  // The scene of `items` with `hud` added to the HUD (beside its word panel
  // "Hud/TextPanel" and penalty screen "Hud/Black") and `controller` the
  // components of "GameController".
  static std::string SceneWith(const std::string& items, const std::string& hud, const std::string& controller) {
    return fmt::format(R"(<scene>
      <object name="Main Camera" tag="MainCamera"><component type="Camera"/></object>
      <object name="Level" anchors="0 0 0 0" pivot="0 0" size="1280 720">
        <component type="Canvas"/>
        <object name="Picture" anchors="0 0 1 1" size="0 0">
          <object name="Items" anchors="0 0 1 1" size="0 0">{}</object>
        </object>
      </object>
      <object name="Hud" anchors="0 0 0 0" pivot="0 0" size="1280 720">
        <component type="Canvas" sortingOrder="1"/>
        <object name="TextPanel" anchors="0 0 0 0" pivot="0.5 0" pos="640 0" size="600 80">
          <component type="Text" enabled="false"/>
          <component type="TextPanelWorker" TextTemplate="templates/task"/>
        </object>
        {}
        <object name="Black" active="false"/>
      </object>
      <object name="GameController">{}</object>
    </scene>)",
                       items, hud, controller);
  }
  // "Level/Picture/Items/a;Level/Picture/Items/b" for a list field.
  static std::string Paths(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ";") + std::string("Level/Picture/Items/") + n;
    return out;
  }

  // Loads `xml` as the scene at `buildIndex` and runs its first frame.
  void Open(int buildIndex, const std::string& xml) {
    files["scenes/" + std::to_string(buildIndex)] = xml;
    ASSERT_TRUE(world().scenes().LoadSceneNow(buildIndex));
    Step();
    ASSERT_NE(find(), nullptr);
  }
  // Runs frames of 1/60 s, with fresh input each, for `seconds`.
  void Wait(double seconds) {
    const int n = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < n; ++i) Step();
  }

  // The children of "Items", in scene order.
  ItemList Children() {
    ItemList out;
    eng::GameObject* items = world().FindIncludingInactive("Level/Picture/Items");
    for (size_t i = 0; items && i < items->childCount(); ++i) out.push_back(items->GetChild(i));
    return out;
  }
  // A tap that misses every item.
  void WrongTap(eng::Vec2 p = {640, 400}) { Tap(p); }

  GameLogicFind* find() { return GameLogicFind::Instance(); }
  TextPanelWorker* panel() { return world().Find("Hud/TextPanel")->GetComponent<TextPanelWorker>(); }
  AppController* app() { return AppController::Instance(); }
  FakeSounds* sounds() { return world().Find("Managers")->GetComponent<FakeSounds>(); }
  eng::GameObject* item(const std::string& name) { return world().FindIncludingInactive("Level/Picture/Items/" + name); }
  PickItem* pick(const std::string& name) {
    eng::GameObject* o = item(name);
    return o ? o->GetComponent<PickItem>() : nullptr;
  }
  // The object names of a list, gone entries as "-".
  static std::vector<std::string> Names(const ItemList& list) {
    std::vector<std::string> out;
    for (const auto& r : list) out.push_back(r ? r->name() : "-");
    return out;
  }

  eng::LogCapture log;  // the scene's many debug lines, checked where they matter
  eng::testing::MemoryAssets assets;
  std::map<std::string, std::string>& files = assets.files;
  eng::MemoryPreferenceStore store;
};

}  // namespace game::testing
