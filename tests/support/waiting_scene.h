// A scene controller that only waits for the items a test or benchmark
// lists: what the tap catcher and the items ask of a running scene, with
// none of a find scene's set-up, clock or word panel.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "game/core/interfaces.h"

namespace game::testing {

class WaitingScene : public eng::Component, public HiddenItemsSceneApi {
  HA_COMPONENT(WaitingScene)
 public:
  ItemList activeItems;  // what the scene waits for, in its order

  const ItemList& WaitedItems() const override { return activeItems; }
  TextPanelWorker* TaskPanel() const override { return nullptr; }
  bool ShowsSilhouettes() const override { return false; }
  void ItemFound(const eng::GameObject*) override {}
  void ClearWrongTaps() override {}
  bool TaskCleared() override { return false; }
  eng::GameObject* ItemSlot(int) const override { return nullptr; }
  std::string PreviewPicture(const std::string&) const override { return ""; }
};

}  // namespace game::testing
