// Plays a difference scene through the real executable as a person would:
// looks at the dump, drags the right picture until a difference still to
// find stands in the middle of its half (the left one follows), taps it,
// and goes on until the controller counts none left.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/game_driver.h"
#include "tests/support/run_game.h"

namespace eng::testing {

inline constexpr const char* kRightDifferencesPath = "LevelCanvas/LevelCanvasRight/Scroll View/Viewport/LevelPanel/Differences";
inline constexpr const char* kLeftDifferencesPath = "LevelCanvas/LevelCanvasLeft/Scroll View/Viewport/LevelPanel/Differences";

// The differences still to find in one picture: active, tappable objects of its layer.
inline std::vector<std::string> WaitedDifferences(const nlohmann::json& dump, const std::string& layer = kRightDifferencesPath) {
  std::vector<std::string> paths;
  const std::string prefix = layer + "/";
  for (const auto& o : dump["objects"]) {
    const std::string path = o["path"];
    if (path.rfind(prefix, 0) != 0 || path.find('/', prefix.size()) != std::string::npos) continue;
    if (o["active"].get<bool>() && o.value("interactable", false)) paths.push_back(path);
  }
  return paths;
}

// What the difference controller counts still to find; -1 without one.
inline int DifferencesLeft(const nlohmann::json& dump) {
  const nlohmann::json* controller = FindObject(dump, "GameController");
  return controller ? controller->value("differencesLeft", -1) : -1;
}

// Finds every difference of the play (fails the test where a tap does not
// find one); returns how many were found.
inline int PlayDifferenceScene(GameDriver& game) {
  nlohmann::json dump = game.Dump();
  const float width = dump["screen"]["width"], height = dump["screen"]["height"];
  const int toFind = DifferencesLeft(dump);
  EXPECT_GT(toFind, 0) << "the scene asks for differences";
  int found = 0;
  for (int guard = 0; guard < 2 * toFind && found < toFind; ++guard) {
    const std::vector<std::string> waited = WaitedDifferences(dump);
    if (waited.empty()) {
      ADD_FAILURE() << "differences are counted with none to tap, after " << found << " found";
      return found;
    }
    const std::string target = waited.front();
    const auto& r = (*FindObject(dump, target))["rect"];
    const float cx = r[0].get<float>() + r[2].get<float>() / 2, cy = r[1].get<float>() + r[3].get<float>() / 2;
    const float tx = width * 0.75f, ty = height * 0.5f;
    if (std::abs(cx - tx) > width * 0.15f || std::abs(cy - ty) > height * 0.25f) {
      game.Send("drag " + std::to_string(tx) + " " + std::to_string(ty) + " " + std::to_string(2 * tx - cx) + " " +
                std::to_string(2 * ty - cy) + " 1");
      game.Send("wait 1.5");
      dump = game.Dump();
    }
    if (!game.TapObject(target)) {
      ADD_FAILURE() << target << " is not in the dump";
      return found;
    }
    game.Send("wait 0.5");
    dump = game.Dump();
    if (DifferencesLeft(dump) != toFind - found - 1) {
      ADD_FAILURE() << "tapping " << target << " should have found it";
      return found;
    }
    ++found;
  }
  game.Send("wait 1");
  game.Dump();
  return found;
}

}  // namespace eng::testing
