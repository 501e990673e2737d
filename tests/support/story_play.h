// Taps through a story screen as a player does, through the real
// executable: looks at the story panel in the dump and taps the middle of
// the screen whenever the screen takes taps, until the game has moved on.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/game_driver.h"
#include "tests/support/run_game.h"

namespace eng::testing {

inline constexpr const char* kStoryPanelPath = "StoryCanvas/AnimationPanel";

// Plays the story on the screen until scene `next` is active; false when
// it is not reached within `maxSeconds` of game time (or the game ended).
// A promotion dialog on the way is closed; with `stopAt` set, the story
// ends as soon as the active object at that path shows (true).
inline bool PassStory(GameDriver& game, const std::string& next, float maxSeconds = 120,
                      const std::string& stopAt = "") {
  constexpr float kStep = 0.25f;
  for (float t = 0; t <= maxSeconds; t += kStep) {
    nlohmann::json d = game.Dump();
    if (d.is_discarded()) return false;
    if (d["scene"]["name"] == next) return true;
    if (const nlohmann::json* o = stopAt.empty() ? nullptr : FindObject(d, stopAt); o && (*o)["active"].get<bool>())
      return true;
    if (!ClosePromotionDialog(game).empty()) continue;
    const nlohmann::json* panel = FindObject(d, kStoryPanelPath);
    if (panel && panel->contains("story")) {
      const nlohmann::json& story = (*panel)["story"];
      if (story.value("skippable", false) && !story.value("loading", false)) {
        const int x = d["screen"]["width"].get<int>() / 2, y = d["screen"]["height"].get<int>() / 2;
        game.Send("tap " + std::to_string(x) + " " + std::to_string(y));
      }
    }
    game.Send("wait " + std::to_string(kStep));
  }
  return false;
}

}  // namespace eng::testing
