// Plays a find scene through the real executable as a person would: looks
// at the dump, drags the picture until the current task's item is in view,
// taps its centre, and goes on until every item of the play is found.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/game_driver.h"
#include "tests/support/run_game.h"
#include "tests/support/scene_checks.h"
#include "tests/support/temp_dir.h"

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

// The `n`th entry (from 0) of the dump at `path`: like items share a path.
inline const nlohmann::json* NthObject(const nlohmann::json& dump, const std::string& path, int n) {
  for (const auto& o : dump["objects"])
    if (o["path"] == path && n-- == 0) return &o;
  return nullptr;
}

// Which of the objects at `path` (from 0) is the first the task waits for.
inline int WaitedNth(const nlohmann::json& dump, const std::string& path) {
  int n = 0;
  for (const auto& o : dump["objects"]) {
    if (o["path"] != path) continue;
    if (o["active"].get<bool>() && o.value("interactable", false)) return n;
    ++n;
  }
  return 0;
}

// Drags the picture until the `n`th object at `path` stands in the middle
// of the screen, above the button panel, when it is far from there; the
// dump after.
inline nlohmann::json BringIntoView(GameDriver& game, const nlohmann::json& dump, const std::string& path, int n = 0) {
  const float width = dump["screen"]["width"], height = dump["screen"]["height"];
  const auto& r = (*NthObject(dump, path, n))["rect"];
  const float cx = r[0].get<float>() + r[2].get<float>() / 2, cy = r[1].get<float>() + r[3].get<float>() / 2;
  const float tx = width / 2, ty = height * 0.4f;
  if (std::abs(cx - tx) <= width * 0.3f && std::abs(cy - ty) <= height * 0.25f) return dump;
  game.Send("drag " + std::to_string(tx) + " " + std::to_string(ty) + " " + std::to_string(2 * tx - cx) + " " +
            std::to_string(2 * ty - cy) + " 1");
  game.Send("wait 1.5");
  return game.Dump();
}

// Goes through the first visit's tips of the first location as a new
// player does: turns and closes the zoom tip, then uses what each tab of
// the hint tutorial points at (the preview, closing its overlay; the hint;
// the menu's article, closing it again) until no tip is left. Returns the
// tips seen in order ("zoom" and the tabs' names), none on a later visit;
// fails the test when a tip is still up after `maxSeconds`. `onTip`, when
// given, sees each tip's name and a dump once it has grown in.
inline std::vector<std::string> PassFirstPlayTips(
    GameDriver& game, double maxSeconds = 60,
    const std::function<void(const std::string&, const nlohmann::json&)>& onTip = {}) {
  const std::string zoomTip = "HUD/ZoomInfoPanel", tips = "HUD/HintInfoPanel";
  const std::vector<std::pair<std::string, std::string>> tabs = {{"PhotoHintPanel", "HUD/GuiPanel/Preview"},
                                                                 {"HintPanel", "HUD/GuiPanel/Hint"},
                                                                 {"WikiInfoPanel", "HUD/GuiPanel/MenuButton"}};
  const auto active = [&game](const std::string& path) {
    const nlohmann::json* o = FindObject(game.last(), path);
    return o && (*o)["active"].get<bool>();
  };
  const auto tapAndWait = [&game](const std::string& path, double seconds) {
    game.Dump();
    const bool tapped = game.TapObject(path);
    EXPECT_TRUE(tapped) << path << " should be on screen to tap";
    game.Send("wait " + std::to_string(seconds));
    return tapped;
  };
  std::vector<std::string> seen;
  std::set<std::string> used;
  constexpr double kStep = 0.25;
  const auto see = [&](const std::string& tip) {
    seen.push_back(tip);
    if (!onTip) return;
    game.Send("wait 0.6");  // the grow takes ten fixed steps
    onTip(tip, game.Dump());
  };
  for (double t = 0; t <= maxSeconds; t += kStep) {
    const nlohmann::json dump = game.Dump();
    if (dump.is_discarded()) {
      ADD_FAILURE() << "the game ended among the tips, after " << Joined(seen);
      return seen;
    }
    const bool zoom = active(zoomTip);
    if (zoom && used.insert("zoom").second) see("zoom");
    for (const char* page : {"Next", "Close"}) {
      const nlohmann::json* button = FindObject(dump, zoomTip + "/Card/" + page);
      if (zoom && button && (*button)["active"].get<bool>() && button->value("interactable", false) &&
          used.insert(page).second)
        tapAndWait(zoomTip + "/Card/" + page, kStep);
    }
    bool tabUp = false;
    for (const auto& [tab, button] : tabs) {
      if (!active(tips + "/" + tab)) continue;
      tabUp = true;
      if (!used.insert(tab).second) continue;
      see(tab);
      tapAndWait(button, 1);
      if (tab == "PhotoHintPanel") {
        game.Dump();
        if (active("HUD/photoHintBG")) tapAndWait("HUD/photoHintBG", kStep);
      } else if (tab == "WikiInfoPanel") {
        tapAndWait("HUD/ScrollMenuHolder/ScrollMenu/Frame/Wiki", 1);
        tapAndWait("DialogCanvas/Wiki/Panel/Close", 1);
      }
    }
    const bool done = dump["prefs"].value("HintInfoPanelShown", 0) >= 2 || !active(tips);
    if (!zoom && !tabUp && done) return seen;
    game.Send("wait " + std::to_string(kStep));
  }
  ADD_FAILURE() << "the first-play tips are still up after " << maxSeconds << " s; seen:" << Joined(seen);
  return seen;
}

// Expects the store's record of a quick win of the location at build index
// `build`: its `completions`, three stars, and the next location open.
inline void ExpectQuickWinRecorded(const nlohmann::json& prefs, int build, int completions = 1) {
  EXPECT_EQ(prefs.value("FindGame" + std::to_string(build), 0), completions) << "the location's completions";
  EXPECT_EQ(prefs.value("Stars_L" + std::to_string(build), 0), 3) << "played in seconds: three stars stored";
  EXPECT_EQ(prefs.value("MaxPlayedLevel", 0), build + 1) << "the next location is open";
}

// Finds every item of the play (fails the test where a tap does not find
// its item) and waits for the score dialog; returns how many were found.
inline int PlayFindScene(GameDriver& game) {
  nlohmann::json dump = game.Dump();
  const int toFind = ItemsLeft(dump);
  EXPECT_GT(toFind, 0) << "the scene asks for items";
  int found = 0;
  for (int guard = 0; guard < 2 * toFind && found < toFind; ++guard) {
    const std::vector<std::string> waited = WaitedItems(dump);
    if (waited.empty()) {
      ADD_FAILURE() << "a task is on the panel with nothing to find, after " << found << " found";
      return found;
    }
    // Like items share a path, and a task may ask for a later one of them.
    const std::string item = waited.front();
    const int nth = WaitedNth(dump, item);
    dump = BringIntoView(game, dump, item, nth);
    const nlohmann::json* target = NthObject(dump, item, nth);
    if (!target) {
      ADD_FAILURE() << item << " is not in the dump";
      return found;
    }
    const auto& r = (*target)["rect"];
    game.Send("tap " + std::to_string(r[0].get<float>() + r[2].get<float>() / 2) + " " +
              std::to_string(r[1].get<float>() + r[3].get<float>() / 2));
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

// What a won play of the location at `buildIndex` leaves, read from its
// last dump: the score dialog up with three stars (the play took seconds),
// its texts readable when `touch` (a phone), the completion counted and the
// next location open. Then its "Next" leaves the scene.
inline void ExpectWonWithThreeStarsAndMoveOn(GameDriver& game, const nlohmann::json& dump, const std::string& scene,
                                             int buildIndex, bool touch) {
  const nlohmann::json* dialog = FindObject(dump, "HUD/ScoreDialog");
  ASSERT_TRUE(dialog && (*dialog)["active"].get<bool>()) << "the score dialog is up";
  EXPECT_EQ((*FindObject(dump, "HUD/ScoreDialog/Panel/Stars"))["picture"], "Images/UI/star_three")
      << "played in seconds: three stars";
  if (touch) {
    const TextSizes sizes = SmallTexts(dump);
    EXPECT_TRUE(sizes.small.empty()) << "in the score dialog:" << Joined(sizes.small);
  }
  ExpectQuickWinRecorded(dump["prefs"], buildIndex);
  ASSERT_TRUE(TapPassingPromotion(game, "HUD/ScoreDialog/Panel/Next"));
  EXPECT_NE(game.Dump()["scene"]["name"], scene) << "Next leaves the scene";
}

// Plays the first play of the location `scene` (build index `buildIndex`)
// fresh on `device` by tapping: expects `asked` items found, each of its
// gallery `animals` (picture names) recorded for the gallery, and the won
// play of ExpectWonWithThreeStarsAndMoveOn (its texts checked on a touch
// screen).
inline void ExpectFirstPlayWon(const std::string& scene, const std::string& device, int buildIndex, int asked,
                               const std::vector<std::string>& animals) {
  testing_support::TempDir data;
  GameDriver game("--fresh --fps 20 --scene " + scene + " --device " + device + " --data-dir '" + data.path().string() +
                  "'");
  game.Send("wait 1");
  ASSERT_FALSE(game.Dump().is_discarded()) << "the game should answer with a dump";
  EXPECT_EQ(PlayFindScene(game), asked);
  const nlohmann::json dump = game.last();
  for (const std::string& animal : animals)
    EXPECT_EQ(dump["prefs"].value(animal + "_item", 0), 1) << animal << " is recorded for the gallery";
  ExpectWonWithThreeStarsAndMoveOn(game, dump, scene, buildIndex, device != "desktop");
  EXPECT_EQ(game.Finish(), 0);
}

// The pair controller's entry in the dump ("GameController": its points,
// multiplier, bar fill, remembered item and whether every pair is found).
inline const nlohmann::json* PairState(const nlohmann::json& dump) { return FindObject(dump, "GameController"); }

// Plays a find-pair scene from the dump alone: takes two available items
// that show one picture, brings each into view and taps it, and goes on
// until every pair is found; then waits for the score dialog. Returns the
// pairs found (fails the test where two taps do not score a pair).
inline int PlayPairScene(GameDriver& game) {
  nlohmann::json dump = game.Dump();
  int found = 0;
  for (int guard = 0; guard < 40; ++guard) {
    const nlohmann::json* state = PairState(dump);
    if (!state || !state->contains("points")) {
      ADD_FAILURE() << "the dump shows no pair controller";
      return found;
    }
    if ((*state)["pairsComplete"].get<bool>()) break;
    // The available items by picture, each as its path and its place among
    // the entries of that path (the items of a pair share their name).
    std::map<std::string, std::vector<std::pair<std::string, int>>> byPicture;
    std::map<std::string, int> seen;
    const std::string prefix = std::string(kFindItemsPath) + "/";
    for (const auto& o : dump["objects"]) {
      const std::string path = o["path"];
      if (path.rfind(prefix, 0) != 0 || path.find('/', prefix.size()) != std::string::npos) continue;
      const int n = seen[path]++;
      if (o["active"].get<bool>() && o.value("interactable", false)) byPicture[o["picture"]].push_back({path, n});
    }
    std::vector<std::pair<std::string, int>> twins;
    for (const auto& [picture, items] : byPicture)
      if (items.size() >= 2) {
        twins = {items[0], items[1]};
        break;
      }
    if (twins.empty()) {
      ADD_FAILURE() << "a task is on the panel without two items of one picture, after " << found << " pairs";
      return found;
    }
    const int before = (*state)["points"];
    for (const auto& [path, n] : twins) {
      dump = BringIntoView(game, dump, path, n);
      const auto& r = (*NthObject(dump, path, n))["rect"];
      game.Send("tap " + std::to_string(r[0].get<float>() + r[2].get<float>() / 2) + " " +
                std::to_string(r[1].get<float>() + r[3].get<float>() / 2));
      game.Send("wait 0.3");
      dump = game.Dump();
    }
    game.Send("wait 1.5");
    dump = game.Dump();
    if ((*PairState(dump))["points"].get<int>() <= before) {
      ADD_FAILURE() << "tapping the two " << twins[0].first << " should have scored a pair";
      return found;
    }
    ++found;
  }
  game.Send("wait 4");  // the dialog opens three seconds after the last pair
  game.Dump();
  return found;
}

}  // namespace eng::testing
