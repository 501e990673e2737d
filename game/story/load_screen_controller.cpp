#include "game/story/load_screen_controller.h"

#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/services/localisation.h"
#include "engine/services/services.h"
#include "engine/ui/animator.h"
#include "engine/ui/text.h"
#include "game/core/app_controller.h"
#include "game/core/language_controller.h"
#include "game/core/location_catalogue.h"

namespace game {

void LoadScreenController::DeclareFields(eng::FieldList<LoadScreenController>& f) {
  f.Add("image", &LoadScreenController::image).Add("storyText", &LoadScreenController::storyText);
}

void LoadScreenController::Describe(nlohmann::json& entry) const {
  entry["leadsTo"] = target_;
  entry["toMenu"] = toMenu_;
  entry["readyToSkip"] = readyToSkip;
  entry["moved"] = moved_;
}

void LoadScreenController::Awake() {
  StartRoutine(AutoAdvance());
  StartRoutine(EnableSkipAfterDelay());
  ChooseWay();
  ShowStory();
}

void LoadScreenController::ChooseWay() {
  const eng::SceneManager& scenes = world()->scenes();
  const int count = scenes.sceneCountInBuildSettings();
  const int here = scenes.activeSceneIndex();
  AppController* app = AppController::Instance();
  const int asked = app ? app->LevelToLoad() : -1;
  const int last = count - 1;
  // After the final location the move names this screen itself; an index
  // at or past the end of the list could never be opened and would leave
  // the player on this screen for good, so it ends the journey too.
  if (app && (asked == here || asked >= last)) {
    target_ = SceneListLayout::kMainMenu.value;
    toMenu_ = true;
    storyKey_ = "common_message_end";
    return;
  }
  target_ = asked;
  if (asked < SceneListLayout::kFirstLocation.value) {
    // The screen was opened without a move to a location: the start of the
    // journey is the one story that always fits.
    target_ = SceneListLayout::kFirstLocation.value;
    eng::LogWarning(
        "LoadScreenController on '{}': {}; it tells the first location's story and opens it directly",
        gameObject()->Path(),
        app ? fmt::format("LevelToLoad {} names no location", asked)
            : std::string("no application controller (the screen was opened without the launch scene)"));
  }
  storyKey_ = fmt::format("Level{}text", SceneListLayout::PlaceOf(BuildIndex(target_)));
}

void LoadScreenController::ShowStory() {
  eng::Text* text = storyText ? storyText->GetComponent<eng::Text>() : nullptr;
  textScript = text;
  if (!text) {
    eng::LogWarning("LoadScreenController on '{}': {}; the story '{}' is not shown", gameObject()->Path(),
                    storyText ? fmt::format("storyText '{}' has no text element", storyText->Path())
                              : std::string("storyText is not set"),
                    storyKey_);
    return;
  }
  if (LanguageController* language = LanguageController::Instance()) {
    text->SetText(language->GetString(storyKey_));
    return;
  }
  // Without the language controller the texts are the table's English
  // ones; a key the table lacks keeps the scene's own text, never the key.
  std::string translated = eng::Services::localisation().GetText(storyKey_);
  if (!translated.empty()) text->SetText(std::move(translated));
}

void LoadScreenController::Update() {
  if (!eng::Input::GetMouseButtonDown(eng::kMouseLeft) || !readyToSkip || press) return;
  press = true;
  PlayClick();
  StopAllRoutines();
  auto* animator = image ? image->GetComponent<eng::Animator>() : nullptr;
  if (animator) animator->SetTrigger(kHideTrigger);
  else eng::LogWarning("LoadScreenController on '{}': the newspaper has no animator to hide it", gameObject()->Path());
  // The move comes at once; the newspaper goes away while the next scene
  // loads, and nothing moves a second time.
  Leave(/*byTap=*/true);
}

void LoadScreenController::PlayClick() {
  auto* click = gameObject()->GetComponent<eng::AudioSource>();
  if (!click) {
    eng::LogWarning("LoadScreenController on '{}': no sound source for the click", gameObject()->Path());
    return;
  }
  if (AppController* app = AppController::Instance()) click->SetVolume(app->SoundVolume());
  click->Play();
}

void LoadScreenController::Leave(bool byTap) {
  if (moved_) return;
  moved_ = true;
  eng::SceneManager& scenes = world()->scenes();
  if (!toMenu_) {
    scenes.LoadScene(target_);
    return;
  }
  AppController* app = AppController::Instance();
  if (byTap && app) {
    app->MoveToLevel(SceneListLayout::kMainMenu.value, false);
    return;
  }
  scenes.LoadScene("MainMenu");
}

eng::Routine LoadScreenController::EnableSkipAfterDelay() {
  co_await eng::WaitSeconds(kSkipDelay);
  readyToSkip = true;
}

eng::Routine LoadScreenController::AutoAdvance() {
  co_await eng::WaitSeconds(kAutoAdvance);
  Leave(/*byTap=*/false);
}

}  // namespace game
