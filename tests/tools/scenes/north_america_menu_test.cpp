// The first location's menu as a player meets it, on every screen: the
// left of the panel (menu button, item picture, task word) leaves the
// rightmost 500 units to the counters and hints, the task word reads at
// least as large as the counters' labels, the menu slides up to half the
// panel's height with every entry above the panel and readable, the sound
// switch answers, the article opens and the back key closes it, and the
// map entry lands on the map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/game_driver.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace {

using eng::testing::FindObject;

constexpr const char* kMenu = "HUD/ScrollMenuHolder/ScrollMenu";
constexpr const char* kEntries[] = {"Wiki", "MusicButton", "SoundButton", "TimeJump", "Map"};

struct Box {
  float x = 0, y = 0, w = 0, h = 0;  // screen pixels from the top-left
  float right() const { return x + w; }
  float bottom() const { return y + h; }
};

Box RectOf(const nlohmann::json& dump, const std::string& path) {
  const nlohmann::json* o = FindObject(dump, path);
  if (!o) {
    ADD_FAILURE() << "the dump has no " << path;
    return {};
  }
  const auto& r = (*o)["rect"];
  return {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
}

bool Active(const nlohmann::json& dump, const std::string& path) {
  const nlohmann::json* o = FindObject(dump, path);
  return o && (*o)["active"].get<bool>();
}

float Number(const nlohmann::json& dump, const char* key) {
  for (const auto& o : dump["objects"])
    if (o.contains(key)) return o[key].get<float>();
  return 0;
}

// The drawn size of the text at `path`, 0 when it was never drawn.
float TextPx(const nlohmann::json& dump, const std::string& path) {
  const nlohmann::json* o = FindObject(dump, path);
  return o && o->contains("textPx") ? (*o)["textPx"].get<float>() : 0;
}

// The texts below `prefix` that are drawn smaller than 2.5 mm at the
// measured density, as "path: N px".
std::vector<std::string> SmallTextsBelow(const nlohmann::json& dump, const std::string& prefix) {
  const float wanted = 2.5f / 25.4f * Number(dump, "dpi");
  std::vector<std::string> small;
  for (const auto& o : dump["objects"]) {
    const std::string path = o["path"];
    if (path.rfind(prefix, 0) != 0 || !o["active"].get<bool>() || o.value("text", std::string()).empty()) continue;
    const float px = o.value("textPx", 0.0f);
    if (px < wanted - 0.01f) small.push_back(path + ": " + std::to_string(px) + " px");
  }
  return small;
}

class NorthAmericaMenu : public ::testing::TestWithParam<const char*> {};

TEST_P(NorthAmericaMenu, OpensReadsSwitchesShowsTheArticleAndLeadsToTheMap) {
  const std::string device = GetParam();
  const bool touch = device != "desktop";
  testing_support::TempDir data;
  eng::testing::GameDriver game("--fresh --fps 20 --scene northAmerica --device " + device + " --data-dir '" +
                                data.path().string() + "'");
  game.Send("wait 1");
  nlohmann::json dump = game.Dump();
  ASSERT_FALSE(dump.is_discarded());

  // The left of the panel.
  const Box panel = RectOf(dump, "HUD/GuiPanel");
  const float unit = panel.h / 110;  // pixels per HUD unit
  const Box button = RectOf(dump, "HUD/GuiPanel/MenuButton");
  const Box item = RectOf(dump, "HUD/GuiPanel/ItemFrame");
  const Box words = RectOf(dump, "HUD/GuiPanel/TextPanel");
  EXPECT_GE(button.x, panel.x);
  EXPECT_GE(item.x, button.right()) << "the item picture comes after the menu button";
  EXPECT_GE(words.x, item.right()) << "the task word comes after the item picture";
  EXPECT_LE(words.right(), panel.right() - 500 * unit + 0.5f)
      << "the task word must leave 500 units (" << 500 * unit << " px) to the right; it ends at " << words.right()
      << " of " << panel.right();
  float word = 0;
  for (const auto& o : dump["objects"])
    if (o["path"].get<std::string>().rfind("HUD/GuiPanel/TextPanel/", 0) == 0 && o.contains("textPx") &&
        !o.value("text", std::string()).empty())
      word = std::max(word, o["textPx"].get<float>());
  ASSERT_GT(word, 0) << "a task word is drawn";
  for (const char* label : {"HUD/GuiPanel/Scope/Label", "HUD/GuiPanel/ItemsLeft/Label"})
    EXPECT_GE(word, TextPx(dump, label)) << "the task word is drawn at " << word << " px, " << label << " at "
                                         << TextPx(dump, label);

  // The menu.
  ASSERT_TRUE(game.TapObject("HUD/GuiPanel/MenuButton"));
  game.Send("wait 0.6");
  dump = game.Dump();
  const float screenHeight = dump["screen"]["height"];
  const Box menu = RectOf(dump, kMenu);
  EXPECT_NEAR(menu.bottom(), screenHeight - Number(dump, "mainPanelHeight") / 2, 0.5f)
      << "the menu stands open half the panel's height above the bottom";
  for (const char* entry : kEntries) {
    const std::string path = std::string(kMenu) + "/Frame/" + entry;
    SCOPED_TRACE(path);
    ASSERT_TRUE(Active(dump, path)) << "the entry shows";
    EXPECT_TRUE((*FindObject(dump, path)).value("interactable", false));
    EXPECT_LE(RectOf(dump, path).bottom(), panel.y) << "the entry clears the panel";
    EXPECT_FALSE((*FindObject(dump, path + "/Label")).value("text", std::string()).empty()) << "it has a label";
    EXPECT_TRUE(FindObject(dump, path + "/Symbol")) << "and a symbol";
  }
  if (touch) {
    const std::vector<std::string> small = SmallTextsBelow(dump, kMenu);
    EXPECT_TRUE(small.empty()) << "menu texts under 2.5 mm: " << small.size() << ", the first "
                               << (small.empty() ? "" : small[0]);
  }

  // The sound switch, off and on again.
  const std::string sound = std::string(kMenu) + "/Frame/SoundButton";
  ASSERT_TRUE(game.TapObject(sound));
  game.Send("wait 0.2");
  dump = game.Dump();
  EXPECT_EQ(dump["prefs"].value("SoundVolume", -1.0f), 0) << "sounds off";
  EXPECT_TRUE(Active(dump, sound + "/Symbol/Off")) << "the switch shows it";
  ASSERT_TRUE(game.TapObject(sound));
  game.Send("wait 0.2");
  dump = game.Dump();
  EXPECT_EQ(dump["prefs"].value("SoundVolume", -1.0f), 1) << "sounds on again";
  EXPECT_FALSE(Active(dump, sound + "/Symbol/Off"));

  // The article, closed by the back key.
  ASSERT_TRUE(game.TapObject(std::string(kMenu) + "/Frame/Wiki"));
  game.Send("wait 0.7");
  dump = game.Dump();
  ASSERT_TRUE(Active(dump, "DialogCanvas/Wiki")) << "the article opens";
  EXPECT_FALSE((*FindObject(dump, "DialogCanvas/Wiki/Panel/Body")).value("text", std::string()).empty());
  const Box body = RectOf(dump, "DialogCanvas/Wiki/Panel/Body");
  const Box close = RectOf(dump, "DialogCanvas/Wiki/Panel/Close");
  EXPECT_LE(body.bottom(), close.y) << "the text stands above the close button";
  EXPECT_GE(body.y, 0);
  EXPECT_LE(close.bottom(), screenHeight) << "the close button is on the screen";
  if (touch) {
    const std::vector<std::string> small = SmallTextsBelow(dump, "DialogCanvas/Wiki");
    EXPECT_TRUE(small.empty()) << "article texts under 2.5 mm: " << small.size() << ", the first "
                               << (small.empty() ? "" : small[0]);
  }
  game.Send("key Escape");
  game.Send("wait 0.7");
  dump = game.Dump();
  EXPECT_FALSE(Active(dump, "DialogCanvas/Wiki")) << "the back key closed the article";
  EXPECT_EQ(dump["scene"]["name"], "northAmerica") << "and stayed in the scene";

  // The map.
  ASSERT_TRUE(game.TapObject("HUD/GuiPanel/MenuButton"));
  game.Send("wait 0.6");
  game.Dump();
  ASSERT_TRUE(game.TapObject(std::string(kMenu) + "/Frame/Map"));
  game.Send("wait 2");
  dump = game.Dump();
  EXPECT_EQ(dump["scene"]["name"], "MainMenu");
  EXPECT_EQ(game.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, NorthAmericaMenu, ::testing::Values("desktop", "phone", "tablet"));

}  // namespace
