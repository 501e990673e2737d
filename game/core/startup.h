// What the game opens first.
#pragma once

namespace eng {
class Application;
}

namespace game {

// The launch scene, whose controller object lives for the whole run; with
// --scene NAME|INDEX, NAME opens right after the controller has started, as
// if the player had moved there. A scene file path ("scenes/demo") opens
// alone. False, with an error line, when NAME is not a scene.
bool OpenFirstScene(eng::Application& app);

}  // namespace game
