/*
 * Fills in the panel's texts when it starts, re-anchors its parts on a tablet, and hands over to
 * the story when the player continues. The texts come first and do not depend on the screen
 * metrics, so without those only the tablet layout is left out. The story controller is looked up
 * by object name at the moment of the press, and the panel's own active flag tells a first press
 * from a later one.
 */
#include "game/story/launch_cross_promo_manager.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/text.h"
#include "game/core/app_controller.h"
#include "game/core/language_controller.h"
#include "game/story/load_scene_animation_controller.h"

namespace game {

namespace {

void ShowText(eng::GameObject* object, const std::string& key) {
  // An unset object or one without a text element is passed over; without a language controller
  // the key itself becomes the text.
  if (!object) return;
  eng::Text* text = object->GetComponentInChildren<eng::Text>(true);
  if (!text) return;
  LanguageController* language = LanguageController::Instance();
  text->SetText(language ? language->GetString(key) : key);
}

// The object's lower (or upper) anchor moves to `to`, and it fills its anchors.
void AnchorFrom(eng::GameObject* object, eng::Vec2 to) {
  if (!object) return;
  object->rect().SetAnchorMin(to);
  object->rect().SetSizeDelta({0, 0});
}
void AnchorUpTo(eng::GameObject* object, eng::Vec2 to) {
  if (!object) return;
  object->rect().SetAnchorMax(to);
  object->rect().SetSizeDelta({0, 0});
}

}  // namespace

void LaunchCrossPromoManager::DeclareFields(eng::FieldList<LaunchCrossPromoManager>& f) {
  f.Add("topPanel", &LaunchCrossPromoManager::topPanel)
      .Add("scrollPanel", &LaunchCrossPromoManager::scrollPanel)
      .Add("thisGameText", &LaunchCrossPromoManager::thisGameText)
      .Add("continueButton", &LaunchCrossPromoManager::continueButton)
      .Add("bottomText", &LaunchCrossPromoManager::bottomText)
      .Add("bottomImage", &LaunchCrossPromoManager::bottomImage)
      .Add("scrollView", &LaunchCrossPromoManager::scrollView)
      .Add("thisGameKey", &LaunchCrossPromoManager::thisGameKey);
}

void LaunchCrossPromoManager::DeclareOperations(eng::OperationList<LaunchCrossPromoManager>& op) {
  op.Add("ContinueButton", &LaunchCrossPromoManager::ContinueButton);
}

void LaunchCrossPromoManager::Start() {
  ShowText(thisGameText.get(), thisGameKey);
  ShowText(continueButton.get(), "Continue");
  ShowText(bottomText.get(), "more_games_waiting");
  AppController* app = AppController::Instance();
  const ScreenMetricsApi* metrics = app ? app->GUIParams() : nullptr;
  if (metrics && metrics->IsTablet()) ArrangeForTablet();
}

void LaunchCrossPromoManager::ArrangeForTablet() {
  // The anchor heights come in pairs: 0.85 divides the top panel from the list, and 0.1 divides
  // the view from the bottom text and image. Change both sides of a pair together.
  AnchorFrom(topPanel.get(), {0, 0.85f});
  AnchorUpTo(scrollPanel.get(), {1, 0.85f});
  if (eng::GameObject* view = scrollView.get()) {
    if (auto* grid = view->GetComponentInChildren<eng::GridLayout>(true)) {
      // Scales the current size, so a cell 200 wide becomes 150 and a second call would make it
      // 112.5; run this once per grid.
      grid->cellSize = grid->cellSize * kTabletCellShare;
      grid->constraintCount = 2;
    }
    AnchorFrom(view, {0, 0.1f});
  }
  AnchorUpTo(bottomText.get(), {0.9f, 0.1f});
  AnchorUpTo(bottomImage.get(), {0.15f, 0.1f});
}

void LaunchCrossPromoManager::ContinueButton() {
  if (!gameObject()->activeSelf()) return;
  eng::GameObject* panel = world()->Find("AnimationPanel");
  auto* story = panel ? panel->GetComponent<LoadSceneAnimationController>() : nullptr;
  if (story)
    story->StartAllAnimations();
  else
    eng::LogDebug("LaunchCrossPromoManager on '{}': no story on \"AnimationPanel\" to start", gameObject()->Path());
  // The panel closes even when no story was found, so the player is not left behind it.
  gameObject()->SetActive(false);
}

}  // namespace game
