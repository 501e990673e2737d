// The map as the shipped scene wires it, in small: the launch scene's
// controller with the shipped message dialog and a music manager that
// counts its clicks and volume updates, and a map whose location buttons
// each have their lock, glow, badge, stars and spinner, a panel with its
// fade, a sound and a music switch with their "off" marks, and the menu's
// own button object. Built on the game's scene list of empty stand-ins.
#pragma once

#include <fmt/format.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/services/settings.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/story/menu_buttons.h"
#include "game/story/select_level.h"
#include "tests/support/screen_list.h"

namespace testing_support {

// Counts the menu clicks and the volume updates.
class MapMusic : public eng::Component, public game::MusicManagerApi {
  HA_COMPONENT(MapMusic)
 public:
  int clicks = 0;
  int volumeUpdates = 0;
  eng::AudioSource* BackgroundSource() override { return nullptr; }
  eng::AudioSource* MenuSource() override { return nullptr; }
  void fadeIn(eng::AudioSource*, float, float) override {}
  void fadeOut(eng::AudioSource*, float, float) override {}
  void PlayMenuButton() override { ++clicks; }
  void UpdateVolumes() override { ++volumeUpdates; }
};

// One location button as the shipped map has it.
inline std::string MapButton(int n) {
  const std::string p = fmt::format("Map/Row/Level{}Button", n);
  return fmt::format(R"(
      <object name="Level{0}Button">
        <component type="SelectLevel" whiteBackground="{1}/Glow" lockImage="{1}/Lock" countText="{1}/Badge/Count"
                   activityIndicator="{1}/Busy" starsImage="{1}/Stars"/>
        <object name="Glow" active="false"/>
        <object name="Region"><component type="Image" picture="Images/Map/region_{0}"/></object>
        <object name="Stars" active="false"><component type="Image"/></object>
        <object name="Badge" active="false">
          <object name="Count"><component type="Text" text=""/></object>
        </object>
        <object name="Lock"/>
        <object name="Busy" active="false"/>
      </object>)",
                     n, p);
}

class MapSceneTest : public ScreenListTest {
 protected:
  static constexpr int kLocations = 13;

  void SetUp() override {
    ScreenListTest::SetUp();
    eng::ComponentRegistry::Get().Register<MapMusic>();
    // Tables of cases set the fixture up afresh for each case.
    device.openedLinks.clear();
    device.openLinkResult = true;
    device.quitRequests = 0;
    {
      eng::LogCapture quiet;
      table.LoadTable(std::string(kTexts) +
                          "level_locked,Location locked,Ort gesperrt\n"
                          "step_by_step_msg,Finish the one before,Erst den davor\n"
                          "alert_ok,OK,OK\n",
                      "texts.csv");
    }
    files["scenes/Launch"] = R"(<scene>
      <object name="Managers">
        <component type="AppController" DialogTemplate="templates/message_dialog" hintBonusPanelTemplate="templates/bonus"/>
        <component type="LanguageController"/>
        <component type="MapMusic"/>
      </object></scene>)";
    files["templates/message_dialog"] = ShippedAsset("templates/message_dialog.xml");
    std::string buttons;
    for (int n = 1; n <= kLocations; ++n) buttons += MapButton(n);
    files["scenes/MainMenu"] = R"(<scene>
      <object name="EventSystem"><component type="EventSystem"/></object>
      <object name="Map">
        <object name="Menu"><component type="MenuButtons"/></object>
        <object name="SoundButton">
          <component type="MenuButtons"/><component type="VolumeSetter" OffGO="./Off"/>
          <object name="Off"/>
        </object>
        <object name="MusicButton">
          <component type="MenuButtons"/><component type="VolumeSetter" OffGO="./Off"/>
          <object name="Off"/>
        </object>
        <object name="Options" active="false">
          <component type="PanelFadeAnimationScript"/>
          <object name="Content"/>
        </object>
        <object name="Row">)" + buttons + R"(</object>
      </object>
      <object name="DialogCanvas"/>
    </scene>)";
  }
  void TearDown() override {
    eng::Settings::SetCurrent(nullptr);
    game::AppController::remoteValueForTests = nullptr;
    ScreenListTest::TearDown();
  }

  // Opens the map from the launch scene, with whatever the store holds.
  void OpenMap() {
    Launch();
    app()->MoveToLevel(1, false);
    FinishMove();
    Frames(1);
    ASSERT_EQ(Active(), "MainMenu");
  }
  game::SelectLevel* Button(int n) {
    eng::GameObject* o = world().Find(fmt::format("Map/Row/Level{}Button", n));
    return o ? o->GetComponent<game::SelectLevel>() : nullptr;
  }
  bool Shown(int n, const std::string& part) {
    eng::GameObject* o = world().FindIncludingInactive(fmt::format("Map/Row/Level{}Button/{}", n, part));
    return o && o->activeSelf();
  }
  std::string Badge(int n) {
    return world().FindIncludingInactive(fmt::format("Map/Row/Level{}Button/Badge/Count", n))
        ->GetComponent<eng::Text>()
        ->text();
  }
  game::MenuButtons* Menu(const std::string& object = "Menu") {
    return world().Find("Map/" + object)->GetComponent<game::MenuButtons>();
  }
  // The lines the test's log holds that contain `needle`.
  size_t LinesWith(const std::string& needle) {
    size_t n = 0;
    for (const auto& line : log.lines()) n += line.text.find(needle) != std::string::npos;
    return n;
  }
  MapMusic* music() { return world().FindObjectOfType<MapMusic>(); }
  // The message dialog's title and text, or empty when none shows.
  std::pair<std::string, std::string> Message() {
    eng::GameObject* dialog = world().Find("DialogCanvas/Dialog");
    if (!dialog) return {};
    auto text = [&](const char* path) { return dialog->Find(path)->GetComponent<eng::Text>()->text(); };
    return {text("Panel/Title"), text("Panel/Info")};
  }
  // Installs settings made from `json` for the rest of the test.
  void UseSettings(const std::string& json) {
    settings = eng::Settings();
    settings.LoadFromText(json, "settings.json");
    eng::Settings::SetCurrent(&settings);
  }

  eng::Settings settings;
};

}  // namespace testing_support
