// Plays a find scene through the real executable as a person would: looks
// at the dump, drags the picture until the current task's item is in view,
// taps its centre, and goes on until every item of the play is found.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/game_driver.h"
#include "tests/support/run_game.h"

namespace eng::testing {

inline constexpr const char* kFindItemsPath = "LevelCanvas/Scroll View/Viewport/LevelPanel/Items";
inline constexpr const char* kItemsLeftPath = "HUD/GuiPanel/ItemsLeft/Count";

// The items of the current task: active, interactable items of the picture.
inline std::vector<std::string> WaitedItems(const nlohmann::json& dump) {
  std::vector<std::string> paths;
  const std::string prefix = std::string(kFindItemsPath) + "/";
  for (const auto& o : dump["objects"]) {
    const std::string path = o["path"];
    if (path.rfind(prefix, 0) != 0 || path.find('/', prefix.size()) != std::string::npos) continue;
    if (o["active"].get<bool>() && o.value("interactable", false)) paths.push_back(path);
  }
  return paths;
}

// The number the items-left text shows; -1 without one.
inline int ItemsLeft(const nlohmann::json& dump) {
  const nlohmann::json* left = FindObject(dump, kItemsLeftPath);
  if (!left || !left->contains("text")) return -1;
  return std::stoi((*left)["text"].get<std::string>());
}

// Finds every item of the play (fails the test where a tap does not find
// its item) and waits for the score dialog; returns how many were found.
inline int PlayFindScene(GameDriver& game) {
  nlohmann::json dump = game.Dump();
  const float width = dump["screen"]["width"], height = dump["screen"]["height"];
  const int toFind = ItemsLeft(dump);
  EXPECT_GT(toFind, 0) << "the scene asks for items";
  int found = 0;
  for (int guard = 0; guard < 2 * toFind && found < toFind; ++guard) {
    const std::vector<std::string> waited = WaitedItems(dump);
    if (waited.empty()) {
      ADD_FAILURE() << "a task is on the panel with nothing to find, after " << found << " found";
      return found;
    }
    const std::string item = waited.front();
    // Bring the item to the middle of the screen, above the button panel.
    const auto& r = (*FindObject(dump, item))["rect"];
    const float cx = r[0].get<float>() + r[2].get<float>() / 2, cy = r[1].get<float>() + r[3].get<float>() / 2;
    const float tx = width / 2, ty = height * 0.4f;
    if (std::abs(cx - tx) > width * 0.3f || std::abs(cy - ty) > height * 0.25f) {
      game.Send("drag " + std::to_string(tx) + " " + std::to_string(ty) + " " + std::to_string(2 * tx - cx) + " " +
                std::to_string(2 * ty - cy) + " 1");
      game.Send("wait 1.5");
      dump = game.Dump();
    }
    if (!game.TapObject(item)) {
      ADD_FAILURE() << item << " is not in the dump";
      return found;
    }
    game.Send("wait 1.5");
    dump = game.Dump();
    if (ItemsLeft(dump) != toFind - found - 1) {
      ADD_FAILURE() << "tapping " << item << " should have found it";
      return found;
    }
    ++found;
  }
  game.Send("wait 4");  // the dialog opens three seconds after the last find
  game.Dump();
  return found;
}

}  // namespace eng::testing
