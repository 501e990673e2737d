/*
 * Chooses the scene a run begins with and checks a JSON dump for the controller that the launch
 * scene brings. A scene from the list is reached by way of scene 0, so that its controller exists
 * first; a file path skips that step.
 */
#include "game/core/startup.h"

#include <algorithm>
#include <vector>

#include <fmt/ranges.h>

#include "engine/app/application.h"
#include "engine/base/log.h"
#include "engine/core/world.h"

#include <nlohmann/json.hpp>

namespace game {

bool OpenFirstScene(eng::Application& app) {
  const std::string& wanted = app.options().scene;
  if (wanted.find('/') != std::string::npos) return app.OpenScene(wanted);
  eng::SceneManager& scenes = app.world().scenes();
  const int index = wanted.empty() ? 0 : scenes.ListedIndexOf(wanted);
  if (index < 0) {
    eng::LogError("no scene '{}' in the scene list ({} scenes)", wanted, scenes.sceneCountInBuildSettings());
    return false;
  }
  // Opened even when another scene is wanted; if it fails, no further load is requested.
  if (!app.OpenScene("0")) return false;
  // The controller marks its object to survive loads when the launch scene
  // starts, in the first frame; this load happens at that frame's end.
  if (index != 0) scenes.LoadScene(index);
  return true;
}

std::string ControllerFault(const nlohmann::json& dump) {
  std::vector<std::string> paths;
  for (const auto& o : dump.value("objects", nlohmann::json::array())) {
    const auto& components = o.value("components", nlohmann::json::array());
    if (std::find(components.begin(), components.end(), "AppController") != components.end())
      paths.push_back(o.value("path", "?"));
  }
  // No controller is a fault just as two are, and passing this test guarantees that front() below
  // has an element.
  if (paths.size() != 1)
    return fmt::format("{} application controllers ({}), not one", paths.size(), fmt::join(paths, ", "));
  if (paths.front().find('/') != std::string::npos)
    return fmt::format("the application controller is on '{}', not on an object at the root", paths.front());
  return {};
}

}  // namespace game
