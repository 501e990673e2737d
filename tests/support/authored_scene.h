// A scene as the build authored it, built into a world of its own from the
// source and the generated assets. Its components' set-up runs without the
// launch scene's controller, so what they log is not the point here (the
// headless runs check the lines).
#pragma once

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/resources/resources.h"
#include "engine/services/table_localisation.h"
#include "engine/ui/image.h"
#include "engine/ui/register.h"
#include "game/register.h"
#include "game/scenes/find/game_logic_find.h"
#include "tests/support/find_play.h"
#include "tests/support/temp_dir.h"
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

// A find scene as the build authored it, with its controller and the layer
// its items lie in; SetUp fails the test when the scene lacks either.
class AuthoredFindSceneTest : public AuthoredSceneTest {
 protected:
  explicit AuthoredFindSceneTest(std::string scene) : scene_(std::move(scene)) {}
  void SetUp() override {
    AuthoredSceneTest::SetUp();
    LoadAuthored(scene_);
    GameObject* controller = world().FindIncludingInactive("GameController");
    ASSERT_NE(controller, nullptr) << scene_ << " has no GameController";
    find = controller->GetComponent<game::GameLogicFind>();
    ASSERT_NE(find, nullptr) << scene_ << " has no find controller";
    items = world().FindIncludingInactive(kFindItemsPath);
    ASSERT_NE(items, nullptr) << scene_ << " has no " << kFindItemsPath;
  }
  // The picture an object's image shows; "" without one.
  static std::string PictureOf(const GameObject* o) {
    const auto* image = o ? o->GetComponent<eng::UiImage>() : nullptr;
    return image ? image->pictureName() : std::string();
  }
  // What a player would see untranslated, as "key (language)": a task word
  // (an object name without its "_") or the article's title and text whose
  // cell is missing or empty in one of the seven languages the game ships
  // (the game would quietly show the English), or the article left in
  // English in another. Read from the table's cells, not through the
  // localisation, whose fallback to English would hide an empty cell.
  std::vector<std::string> Untranslated() const {
    const CsvDocument table =
        ParseCsv(testing_support::ReadFile(std::filesystem::path(HA_ASSET_DIR) / "Localisation" / "texts.csv"));
    if (table.records.empty()) return {"(texts.csv has no rows)"};
    const std::vector<std::string>& header = table.records.front().cells;
    const std::string article = "wiki_" + scene_ + "_text";
    std::set<std::string> keys = {"wiki_" + scene_ + "_title", article};
    for (const auto& r : find->allActiveItems) {
      std::string key = r->name();
      std::erase(key, '_');
      keys.insert(key);
    }
    std::vector<std::string> out;
    for (const std::string& key : keys) {
      const auto row = std::find_if(table.records.begin(), table.records.end(),
                                    [&](const CsvRecord& r) { return !r.cells.empty() && r.cells[0] == key; });
      for (const char* language : {"en", "de", "fr", "es", "ru", "ja", "zh-CHS"}) {
        const size_t column = static_cast<size_t>(std::find(header.begin(), header.end(), language) - header.begin());
        if (row == table.records.end() || column >= row->cells.size() || row->cells[column].empty())
          out.push_back(key + " (" + language + ")");
        else if (key == article && column != 1 && row->cells[column] == row->cells[1])
          out.push_back(key + " (" + language + ", still English)");
      }
    }
    return out;
  }

  game::GameLogicFind* find = nullptr;
  GameObject* items = nullptr;

 private:
  std::string scene_;
};

}  // namespace eng::testing
