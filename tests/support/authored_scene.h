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

}  // namespace eng::testing
