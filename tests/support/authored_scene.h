// A scene as the build authored it, built into a world of its own from the
// source and the generated assets. Its components' set-up runs without the
// launch scene's controller, so what they log is not the point here (the
// headless runs check the lines).
#pragma once

#include <string>

#include "engine/base/log.h"
#include "engine/resources/resources.h"
#include "engine/ui/register.h"
#include "game/register.h"
#include "game/scenes/find/game_logic_find.h"
#include "tests/support/find_play.h"
#include "tests/support/world_fixture.h"

namespace eng::testing {

class AuthoredSceneTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    RegisterEngineComponents();
    game::RegisterGameComponents();
    resources.SetRoots({HA_ASSET_DIR, HA_GENERATED_ASSET_DIR});
    Resources::SetCurrent(&resources);
  }
  void TearDown() override {
    WorldTest::TearDown();
    Resources::SetCurrent(previous);
  }
  // Loads scenes/<name> as the only scene of the build list.
  void LoadAuthored(const std::string& name) {
    LogCapture quiet;
    world().scenes().SetBuildList({{name, "scenes/" + name}});
    world().scenes().LoadSceneNow(0);
  }

  Resources resources;
  Resources* previous = Resources::Current();
};

// A find scene as the build authored it, with its find controller and the
// layer its items lie in.
class AuthoredFindSceneTest : public AuthoredSceneTest {
 protected:
  // Loads scenes/<name>; a fatal failure when it has no find controller or
  // no items layer.
  void LoadFind(const std::string& name) {
    LoadAuthored(name);
    GameObject* controller = world().FindIncludingInactive("GameController");
    ASSERT_NE(controller, nullptr) << name << " has no GameController";
    find = controller->GetComponent<game::GameLogicFind>();
    ASSERT_NE(find, nullptr) << name << " has no find controller";
    items = world().FindIncludingInactive(kFindItemsPath);
    ASSERT_NE(items, nullptr) << name << " has no items layer";
  }

  game::GameLogicFind* find = nullptr;
  GameObject* items = nullptr;
};

}  // namespace eng::testing
