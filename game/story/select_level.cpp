/*
 * Decides from the player's progress whether a numbered map button is open, shows that state, and
 * turns a tap into a scene move. Start reads N from the object's name, sets the closed flag and,
 * on an open button, fills the badge. Update polls only while the button is closed, and
 * OpenSelectedLevel reads the same flag to choose between message and move. Counts, stars and the
 * move use N + 1, not N.
 */
#include "game/story/select_level.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/app_controller.h"

namespace game {
namespace {

// N from "Level" + N + "Button"; 0 for any other name.
int LevelNumberFromName(std::string_view name) {
  constexpr std::string_view kPrefix = "Level", kSuffix = "Button";
  // A name that passes both tests has at least 11 characters, as the two parts cannot overlap, so
  // the subtraction below cannot wrap. LevelButton itself leaves no digits and ends as 0.
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return 0;
  std::string_view digits = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  int n = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // The whole middle part must be a number that fits an int: Level3xButton, Level0Button and
  // Level-2Button give 0, while Level07Button gives 7.
  if (error != std::errc() || end != digits.data() + digits.size() || n < 1) return 0;
  return n;
}

void SetActiveIfSet(eng::GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace

void SelectLevel::DeclareFields(eng::FieldList<SelectLevel>& f) {
  f.Add("whiteBackground", &SelectLevel::whiteBackground)
      .Add("lockImage", &SelectLevel::lockImage)
      .Add("countText", &SelectLevel::countText)
      .Add("activityIndicator", &SelectLevel::activityIndicator)
      .Add("starsImage", &SelectLevel::starsImage);
}

void SelectLevel::DeclareOperations(eng::OperationList<SelectLevel>& op) {
  op.Add("OpenSelectedLevel", &SelectLevel::OpenSelectedLevel);
}

void SelectLevel::Describe(nlohmann::json& entry) const {
  entry["levelNumber"] = currentLevelNumber_;
  entry["closed"] = levelIsClosed_;
}

std::string SelectLevel::BadgeText(int maxPlayedItems, int playedItems) {
  // Tested first, because -1 would otherwise go through the subtraction and come out as 0.
  if (maxPlayedItems == -1) return "?";
  return std::to_string(std::max(0, maxPlayedItems - playedItems));
}

std::string SelectLevel::StarsPicture(int stars) {
  if (stars <= 0) return {};
  if (stars == 1) return "Images/UI/star_one";
  if (stars == 2) return "Images/UI/star_two";
  return "Images/UI/star_three";
}

void SelectLevel::Start() {
  currentLevelNumber_ = LevelNumberFromName(gameObject()->name());
  if (currentLevelNumber_ == 0)
    eng::LogDebug("LUMO SelectLevel : '{}' is not named Level<N>Button; the button stays closed",
                  gameObject()->Path());
  AppController* app = AppController::Instance();
  if (!app) eng::LogDebug("LUMO SelectLevel : no application controller; only the first location opens");
  const int n = currentLevelNumber_;
  // With a highest played index of 4, N = 3 is open (3 >= 4 fails) and N = 4 is closed. The
  // fallback of 1 leaves N = 1 open, since 1 + 1 > 2 fails, and closes N = 2.
  const int maxPlayed = app ? app->MaxPlayedLevel() : 1;
  const int lastPlayed = app ? app->LastPlayedGameLevel() : 1;
  // The first location is always open; location N + 1 once a scene of that
  // index or higher has been played.
  ShowClosed(n == 0 || (n >= maxPlayed && n + 1 > 2));
  // Without the n != 0 test an unnumbered button would match a last played index of 1, the
  // fallback value.
  SetActiveIfSet(whiteBackground.get(), n != 0 && lastPlayed == n + 1);
  if (!levelIsClosed_) FillBadge();
}

void SelectLevel::Update() {
  // An unnumbered button stays closed even under OpenAllLevels, as it has no scene to open.
  if (!levelIsClosed_ || currentLevelNumber_ == 0) return;
  if (AppController* app = AppController::Instance(); app && app->OpenAllLevels) ShowClosed(false);
}

// After construction the flag changes only here, which keeps the lock image in step with it.
void SelectLevel::ShowClosed(bool closed) {
  levelIsClosed_ = closed;
  SetActiveIfSet(lockImage.get(), closed);
}

void SelectLevel::FillBadge() {
  const int level = currentLevelNumber_ + 1;
  const int maxItems = AppController::GetMaxPlayedItemsCountForLevel(level);
  const int played = AppController::GetPlayedItemsCountForLevel(level);
  eng::LogDebug("LUMO SelectLevel : {} maxPlayedItems = {} playedItems = {}", gameObject()->name(), maxItems,
                played);
  if (maxItems != -1 && played > maxItems)
    eng::LogDebug("LUMO SelectLevel : {} has {} items played of {}; the badge shows 0", gameObject()->name(), played,
                  maxItems);
  if (eng::GameObject* count = countText.get()) {
    if (eng::GameObject* badge = count->parent()) badge->SetActive(true);
    if (auto* text = count->GetComponent<eng::Text>())
      text->SetText(BadgeText(maxItems, played));
    else
      eng::LogDebug("LUMO SelectLevel : '{}' has no text element for the badge", count->Path());
  }
  if (eng::UiImage* stars = starsImage.get()) {
    const std::string picture = StarsPicture(AppController::GetStarsForLevel(level));
    stars->gameObject()->SetActive(!picture.empty());
    if (!picture.empty()) stars->SetPicture(picture);
  }
}

void SelectLevel::OpenSelectedLevel() {
  AppController* app = AppController::Instance();
  if (!app) {
    eng::LogDebug("LUMO SelectLevel : OnPushSelected - no application controller");
    return;
  }
  // Played before the closed check, so a locked button clicks too.
  if (MusicManagerApi* audio = app->AudioManager()) audio->PlayMenuButton();
  if (levelIsClosed_) {
    eng::LogDebug("LUMO SelectLevel : OnPushSelected - level is closed");
    app->DisplayDialog("level_locked", "step_by_step_msg");
    return;
  }
  eng::LogDebug("LUMO SelectLevel : OnPushSelected");
  // A tap while another move runs would be ignored by the controller: no
  // second spinner promising a move that will not come.
  if (!app->loadSceneInProgress) SetActiveIfSet(activityIndicator.get(), true);
  StopAllRoutines();
  // N is at least 1 here, because an unnumbered button returned above as closed; button 3 asks for
  // index 4.
  app->MoveToLevel(currentLevelNumber_ + 1, false);
}

}  // namespace game
