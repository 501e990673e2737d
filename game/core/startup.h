// What the game opens first.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace eng {
class Application;
}

namespace game {

// The launch scene, whose controller object lives for the whole run; with
// --scene NAME|INDEX, NAME opens right after the controller has started, as
// if the player had moved there. A scene file path ("scenes/demo") opens
// alone. False, with an error line, when NAME is not a scene.
bool OpenFirstScene(eng::Application& app);

// What every dump of the running game must show (the monkey checks it):
// one application controller, on an object at the root. A description of
// the fault, or empty.
std::string ControllerFault(const nlohmann::json& dump);

}  // namespace game
