// A small difference scene served from memory, loaded after the find
// scenes' launch scene (the application controller and a sound stand-in):
// two pictures side by side on one 1280 x 720 canvas, "Level/Left" and
// "Level/Right", each with its layer "Differences" (tagged "Items") of
// 60 x 60 objects, the counter, the score displays, the black screen and
// the end screen, and the controller with its timer.
//
// Pairs are named p0, p1, ...: pair i stands at the same place of both
// pictures, in a grid of 5 columns by 4 rows. The scene loads as "arctic",
// whose level asks for 6 differences.
#pragma once

#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/scenes/kinds/difference_timer.h"
#include "game/scenes/kinds/game_logic_difference.h"
#include "tests/support/find_scene.h"

namespace game::testing {

inline constexpr int kArcticIndex = 4;       // the build index the scene loads at
inline constexpr int kArcticDifferences = 6;  // what its level asks for

class DifferenceSceneTest : public FindSceneTest {
 protected:
  void SetUp() override {
    FindSceneTest::SetUp();
    files["templates/circle"] = R"(<template><object name="FoundCircle"><component type="Image" raycastTarget="false"/></object></template>)";
    files["templates/oval"] = R"(<template><object name="HintOval"><component type="Image" raycastTarget="false"/></object></template>)";
  }

  // Pair i's lower-left corner in its picture.
  static eng::Vec2 Place(int i) { return {40.0f + 120.0f * static_cast<float>(i % 5), 160.0f + 130.0f * static_cast<float>(i / 5)}; }
  // The objects of `names`, one per name, in the left or the right picture.
  static std::string Objects(const std::vector<int>& pairs, bool right, const std::string& extra = "") {
    std::string out;
    for (int i : pairs) {
      const eng::Vec2 at = Place(i);
      out += fmt::format(R"(<object name="p{}" anchors="0 0 0 0" pivot="0 0" pos="{} {}" size="60 60">
          <component type="Image"/>
          <component type="Button" interactable="false" onClick="PickDifferenceItem.{}"/>
          <component type="PickDifferenceItem" scorePopup=""/></object>)",
                         i, at.x, at.y, right ? "PickDiffRight" : "PickDiffLeft");
    }
    return out + extra;
  }
  // "Level/Right/Differences/p0;..." for a list field.
  static std::string Paths(const std::string& side, const std::vector<int>& pairs) {
    std::string out;
    for (int i : pairs) out += fmt::format("{}Level/{}/Differences/p{}", out.empty() ? "" : ";", side, i);
    return out;
  }
  // The scene with the pairs `pairs` in both pictures (`extraRight` more
  // objects in the right one only) and the prepared sets of right objects.
  static std::string DifferenceScene(const std::vector<int>& pairs, const std::vector<std::vector<int>>& sets,
                                     const std::string& extraRight = "", const std::string& extraSet1 = "") {
    std::string setFields;
    const char* names[3] = {"firstElements", "secondElements", "thirdElements"};
    for (size_t s = 0; s < sets.size() && s < 3; ++s) {
      std::string value = Paths("Right", sets[s]);
      if (s == 0 && !extraSet1.empty()) value += (value.empty() ? "" : ";") + extraSet1;
      setFields += fmt::format(R"( {}="{}")", names[s], value);
    }
    return fmt::format(R"(<scene>
      <object name="Main Camera" tag="MainCamera"><component type="Camera"/></object>
      <object name="Level" anchors="0 0 0 0" pivot="0 0" size="1280 720">
        <component type="Canvas"/>
        <object name="Left" tag="LeftBackground" anchors="0 0 0 0" pivot="0 0" size="640 720">
          <component type="Image"/>
          <object name="Differences" tag="Items" anchors="0 0 1 1" size="0 0">{}</object>
        </object>
        <object name="Right" tag="RightBackground" anchors="0 0 0 0" pivot="0 0" pos="640 0" size="640 720">
          <component type="Image"/>
          <object name="Differences" tag="Items" anchors="0 0 1 1" size="0 0">{}</object>
        </object>
      </object>
      <object name="Hud" anchors="0 0 0 0" pivot="0 0" size="1280 720">
        <component type="Canvas" sortingOrder="1"/>
        <object name="Counter"><component type="Text" raycastTarget="false"/></object>
        <object name="ScoreBox" active="false"><object name="Value"><component type="Text" raycastTarget="false"/></object></object>
        <object name="Multi"><component type="Text" raycastTarget="false"/></object>
        <object name="Black" active="false"/>
        <object name="Dialog" active="false"/>
      </object>
      <object name="GameController">
        <component type="GameLogicDifference" countDifferences="Hud/Counter" endScreen="Hud/Dialog"
                   cycle="templates/circle" oval="templates/oval" levelLeft="{}" levelRight="{}"{}/>
        <component type="DifferenceTimer" score="Hud/ScoreBox/Value" multi="Hud/Multi" black="Hud/Black"/>
      </object>
    </scene>)",
                       Objects(pairs, false), Objects(pairs, true, extraRight), Paths("Left", pairs),
                       Paths("Right", pairs), setFields);
  }
  // Loads a difference scene as arctic and runs its first frame.
  void OpenDifference(const std::string& xml) {
    files["scenes/" + std::to_string(kArcticIndex)] = xml;
    ASSERT_TRUE(world().scenes().LoadSceneNow(kArcticIndex));
    Step();
    ASSERT_NE(difference(), nullptr);
  }

  GameLogicDifference* difference() { return GameLogicDifference::Instance(); }
  DifferenceTimer* timer() { return DifferenceTimer::Instance(); }
  eng::GameObject* object(const std::string& side, int pair) {
    return world().FindIncludingInactive(fmt::format("Level/{}/Differences/p{}", side, pair));
  }
  // The screen centre of pair i in a picture.
  static eng::Vec2 Centre(int pair, bool right) {
    const eng::Vec2 at = Place(pair);
    return {at.x + 30 + (right ? 640.0f : 0.0f), at.y + 30};
  }
  bool Tappable(const std::string& side, int pair) {
    const auto* button = object(side, pair) ? object(side, pair)->GetComponent<eng::Button>() : nullptr;
    return button && button->interactable;
  }
  std::string Text(const std::string& path) {
    eng::GameObject* o = world().FindIncludingInactive(path);
    const auto* text = o ? o->GetComponent<eng::Text>() : nullptr;
    return text ? text->text() : "<none>";
  }
  // The pair numbers of a selected list ("p3" is 3; gone entries -1).
  static std::vector<int> Pairs(const ItemList& list) {
    std::vector<int> out;
    for (const auto& o : list) out.push_back(o ? std::stoi(o->name().substr(1)) : -1);
    return out;
  }
  // The warning and error lines that hold `needle`.
  std::vector<std::string> Warnings(const std::string& needle) {
    std::vector<std::string> out;
    for (const auto& line : log.lines())
      if (line.level >= eng::LogLevel::Warning && line.text.find(needle) != std::string::npos) out.push_back(line.text);
    return out;
  }
  // from .. to-1.
  static std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i < to; ++i) out.push_back(i);
    return out;
  }
};

}  // namespace game::testing
