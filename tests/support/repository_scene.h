// A find scene with a repository of three locked slots on the HUD and a
// target ("Hud/Door", centred at 900, 400, waiting for "key"), for the tests
// of the carried items. Carried items start inactive in their slots; the
// hidden items "key", "coin" and "map" carry repository ids, "cup" none.
#pragma once

#include <string>

#include <fmt/format.h>

#include "game/scenes/find/end_game.h"
#include "game/scenes/kinds/repository_catcher.h"
#include "game/scenes/kinds/trans_need_el.h"
#include "tests/support/find_scene.h"

namespace game::testing {

class RepositorySceneTest : public FindSceneTest {
 protected:
  // The panel with `slots` slots (each 90 x 90, 100 apart from x = 100,
  // y = 100) and the target waiting for `waitID`; `hud` is added to the HUD.
  static std::string RepositoryScene(int slots = 3, const std::string& waitID = "key", const std::string& hud = "") {
    std::string children, slotPaths, itemPaths, lockPaths;
    for (int i = 0; i < slots; ++i) {
      const std::string slot = fmt::format("Hud/RepositoryPanel/Slot{}", i);
      children += fmt::format(R"(<object name="Slot{0}" anchors="0 0 0 0" pivot="0.5 0.5" pos="{1} 45" size="90 90">
          <object name="Item{0}" anchors="0 0 1 1" size="0 0" active="false">
            <component type="Image"/><component type="TransNeedEl" index="{0}"/>
          </object>
          <object name="Lock" anchors="0 0 1 1" size="0 0"><component type="Image" color="1 1 1 1" raycastTarget="false"/></object>
        </object>)",
                              i, 45 + 100 * i);
      const char* sep = i ? ";" : "";
      slotPaths += sep + slot;
      itemPaths += fmt::format("{}{}/Item{}", sep, slot, i);
      lockPaths += fmt::format("{}{}/Lock", sep, slot);
    }
    const std::string items = Item("key", "key", 20, 600, R"(repoID="key")") +
                              Item("coin", "coin", 80, 600, R"(repoID="coin")") +
                              Item("map", "map", 140, 600, R"(repoID="map")") + Item("cup", "cup", 200, 600);
    const std::string panel = fmt::format(
        R"(<object name="RepositoryPanel" anchors="0 0 0 0" pivot="0 0" pos="100 100" size="300 90">
          <component type="RepositoryCatcher" repoSlots="{}" repoItems="{}" locks="{}" slots="{}"/>{}
        </object>
        <object name="Door" anchors="0 0 0 0" pivot="0.5 0.5" pos="900 400" size="100 100">
          <component type="Image"/><component type="KeyElController" waitID="{}" wanted="Hud/Door/Wanted"/>
          <object name="Wanted" anchors="0 0 1 1" size="0 0"><component type="Image" raycastTarget="false"/></object>
        </object>{})",
        slotPaths, itemPaths, lockPaths, slotPaths, children, waitID, hud);
    return SceneWith(items, panel + R"(<object name="ItemsLeft"><component type="Text"/></object>)",
                     R"(<component type="GameLogicFind" TextPanel="Hud/TextPanel" itemsLeftText="Hud/ItemsLeft"
                   black="Hud/Black"/><component type="EndGame"/>)");
  }
  void OpenRepository(const std::string& xml = RepositoryScene()) { Open(5, xml); }

  RepositoryCatcher* repository() {
    return world().Find("Hud/RepositoryPanel")->GetComponent<RepositoryCatcher>();
  }
  eng::GameObject* slot(int i) { return world().FindIncludingInactive(fmt::format("Hud/RepositoryPanel/Slot{}", i)); }
  // The carried item of slot `i` (wherever it is now).
  TransNeedEl* carried(int i) {
    eng::GameObject* o = repository()->repoItems.at(static_cast<size_t>(i)).get();
    return o ? o->GetComponent<TransNeedEl>() : nullptr;
  }
  KeyElController* door() { return world().Find("Hud/Door")->GetComponent<KeyElController>(); }
  EndGame* end() { return world().Find("GameController")->GetComponent<EndGame>(); }
  // Fills the slots with `ids` in order and lets carrying start.
  void FillAndAllowCarrying(const std::vector<std::string>& ids) {
    for (const auto& id : ids) repository()->AddItemToRepository(id);
    find()->isNullItems = true;
    Step();
  }
  static eng::Vec2 Centre(eng::GameObject* o) {
    const eng::Vec3 p = o->rect().position();
    return {p.x, p.y};
  }
};

}  // namespace game::testing
