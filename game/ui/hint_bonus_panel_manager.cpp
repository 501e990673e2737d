/*
 * Offers the player another game and pays a hint bonus for opening its store page. Start runs
 * Setup, which picks the first listed game that is neither followed already nor installed, settles
 * the kind of bonus and fills in the texts; without such a game it ends the dialog straight away.
 * DownloadButton uses the id and the kind chosen there, and each of its outcomes leads to End,
 * which either moves on a scene or just closes. The flag ended_ is shared by all the buttons, so
 * the dialog finishes only once.
 */
#include "game/ui/hint_bonus_panel_manager.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/services/settings.h"
#include "engine/core/world.h"
#include "engine/services/analytics.h"
#include "engine/services/device.h"
#include "engine/services/services.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/app_controller.h"
#include "game/core/location_catalogue.h"
#include "game/core/progress.h"
#include "game/scenes/hud/game_buttons_panel.h"
#include "game/story/cross_promo_manager.h"
#include "game/story/gallery_games.h"
#include "game/ui/dialog_panel_manager.h"

namespace game {
namespace {

// These sentences are themselves localisation keys: Setup passes them through LocalisedDialogText,
// which shows them as they stand while there is no language controller. Changing the wording here
// therefore changes the key that is looked up.
constexpr const char* kLastSceneText = "Have you enjoyed the game? Do not leave us! Download our new hit and have fun";
constexpr const char* kInstantHintText = "Just now! Download our new hit and get Instant Hint as a reward";
constexpr const char* kPreviewHintsText = "Just now! Download our new hit and get 10 x Preview Hints as a reward";

std::optional<std::string> Remote(const char* key) {
  AppController* app = AppController::Instance();
  return app ? app->RemoteFeatureValue(key) : std::nullopt;
}

// The ids to promote: the remote list without those already followed for a
// reward (each followed id takes out one listed occurrence).
std::vector<std::string> Candidates() {
  // Erasing keeps the order of the remote list, and Setup takes the first id that fits, so that
  // order is the priority. From A, B, A with A followed once, B, A remains. Without a remote value
  // the list is split from an empty text.
  std::vector<std::string> ids = SplitPromoIds(Remote("promo_galleryGameID").value_or(""));
  for (const std::string& done : SplitPromoIds(pref::DownloadedGamesID.Get()))
    if (auto it = std::find(ids.begin(), ids.end(), done); it != ids.end()) ids.erase(it);
  return ids;
}

}  // namespace

const char* HintBonusPanelManager::KindId(BonusKind kind) {
  switch (kind) {
    case BonusKind::InstantHint: return "InstantHint";
    case BonusKind::PreviewHints: return "PreviewHints";
    case BonusKind::None: break;
  }
  return "None";
}

void HintBonusPanelManager::DeclareFields(eng::FieldList<HintBonusPanelManager>& f) {
  f.Add("titleText", &HintBonusPanelManager::titleText)
      .Add("description1Text", &HintBonusPanelManager::description1Text)
      .Add("iconImage", &HintBonusPanelManager::iconImage)
      .Add("iconSprites", &HintBonusPanelManager::iconSprites)
      .Add("showInstantHintBonusDialog", &HintBonusPanelManager::showInstantHintBonusDialog)
      .Add("showPhotoHintBonusDialog", &HintBonusPanelManager::showPhotoHintBonusDialog);
}

void HintBonusPanelManager::DeclareOperations(eng::OperationList<HintBonusPanelManager>& op) {
  op.Add("DownloadButton", &HintBonusPanelManager::DownloadButton)
      .Add("NoButton", &HintBonusPanelManager::NoButton)
      .Add("CloseButton", &HintBonusPanelManager::CloseButton);
}

void HintBonusPanelManager::Start() { Setup(); }

std::string HintBonusPanelManager::GetCurrentGameName() const {
  const GalleryGames games = GalleryGames::FromSettings(eng::Settings::Current());
  return games.NameKeyOf(games.EntryOf(currentPromoID_.value_or("")));
}

// Writes `text` exactly as given and translates nothing, so callers look up the translation first.
// An unset object, or one without a text element, is passed over silently.
void HintBonusPanelManager::SetText(const eng::Ref<eng::GameObject>& object, const std::string& text) {
  eng::Text* t = object ? object->GetComponentInChildren<eng::Text>(true) : nullptr;
  if (t) t->SetText(text);
}

void HintBonusPanelManager::SetupPromoGraphics() {
  const GalleryGames games = GalleryGames::FromSettings(eng::Settings::Current());
  // The entry number is also the index into iconSprites, so the template must list its pictures in
  // the order of the gallery entries. With three pictures, entries 0 to 2 change the icon and
  // entry 3 leaves it alone.
  const int entry = games.EntryOf(currentPromoID_.value_or(""));
  eng::UiImage* icon = iconImage ? iconImage->GetComponent<eng::UiImage>() : nullptr;
  // An unknown game keeps the icon the template shows.
  if (icon && entry >= 0 && entry < static_cast<int>(iconSprites.size())) icon->SetPicture(iconSprites[entry]);
}

void HintBonusPanelManager::Setup() {
  eng::World* w = world();
  const eng::GameObject* endScreen = w->Find("EndScreen");
  // Has to be known before the first call of End, which may come a few lines below and chooses
  // between moving on and closing by this flag.
  isEndscreenDialog_ = endScreen && endScreen->activeInHierarchy();
  AppController::IgnoreClicking(false);

  // The first candidate not installed wins. If A and B are listed and A is installed, B is
  // promoted; if both are installed, currentPromoID_ stays empty and the dialog ends below.
  for (const std::string& id : Candidates())
    if (!IsAppInstalled(id)) {
      currentPromoID_ = id;
      break;
    }
  SetupPromoGraphics();
  if (!currentPromoID_) {
    // Nothing to offer: the dialog never stands in the player's way.
    eng::LogDebug("HintBonusPanelManager on '{}': no game left to promote; the dialog ends", gameObject()->Path());
    End();
    return;
  }

  const eng::SceneManager& scenes = w->scenes();
  // The remote values are compared as text with the scene index less one, so scene index 5 matches
  // the value "4". A missing remote value equals no number.
  const std::string levelNumber = std::to_string(scenes.activeSceneIndex() - 1);
  const bool lastScene = scenes.activeSceneIndex() == scenes.sceneCountInBuildSettings() - 1;
  // The instant hint goes first when both remote values name this level. The farewell text is used
  // only in the last scene and only when neither value matches; in other scenes without a bonus
  // the template's description stays.
  if (Remote("feature_ScenesWithHintDialog") == levelNumber)
    kind_ = BonusKind::InstantHint;
  else if (Remote("feature_ScenesWithPhotoHintDialog") == levelNumber)
    kind_ = BonusKind::PreviewHints;
  else if (lastScene)
    SetText(description1Text, LocalisedDialogText(kLastSceneText));
  SetText(titleText, GalleryGameName(GetCurrentGameName()));
  // The template's own switches come after the remote choice and override it, the instant hint
  // again before the preview hints. The description is written only once the kind is final, so a
  // bonus text also replaces the farewell text set above.
  if (showInstantHintBonusDialog)
    kind_ = BonusKind::InstantHint;
  else if (showPhotoHintBonusDialog)
    kind_ = BonusKind::PreviewHints;
  if (kind_ == BonusKind::InstantHint) SetText(description1Text, LocalisedDialogText(kInstantHintText));
  if (kind_ == BonusKind::PreviewHints) SetText(description1Text, LocalisedDialogText(kPreviewHintsText));
  eng::Services::analytics().LogEvent("OpenNewCrossPromo", {{eng::kParameterLevelName, scenes.activeSceneName()},
                                                            {eng::kParameterLevel, scenes.activeSceneIndex()},
                                                            {"BonusType", std::string(KindId(kind_))},
                                                            {"GameID", *currentPromoID_}});
}

void HintBonusPanelManager::DownloadButton() {
  if (ended_) return;
  AppController* app = AppController::Instance();
  if (!eng::Services::device().InternetReachable()) {
    eng::LogError("HintBonusPanelManager : no internet connection; nothing is granted");
    if (app) app->DisplayDialog("Error", "No Internet connection!");
    End();
    return;
  }
  // Without a promoted game the link is empty, and the check below then leaves the method before
  // *currentPromoID_ is read.
  const std::string link = currentPromoID_ ? PromoStoreLink(*currentPromoID_) : std::string();
  eng::LogDebug("Open rate url: {}", link);
  // The reward is for a store page the player saw: a link that did not
  // open grants nothing and leaves the game to be offered again.
  if (link.empty() || !eng::Services::device().OpenLink(link)) {
    eng::LogDebug("HintBonusPanelManager on '{}': the store page did not open; nothing is granted",
                  gameObject()->Path());
    End();
    return;
  }
  eng::Services::analytics().LogEvent("ClickInNewPromo", {{"GameID", *currentPromoID_}});
  auto record = [&] {
    // The ids are kept as one comma-separated text, which Candidates splits again. With "A"
    // stored, following B gives "A,B"; with nothing stored the id is written alone, so no leading
    // comma appears.
    const std::string old = pref::DownloadedGamesID.Get();
    pref::DownloadedGamesID.Set(pref::DownloadedGamesID.Present() ? old + "," + *currentPromoID_ : *currentPromoID_);
  };
  // Only a granted bonus is recorded. With BonusKind::None, or without the controller, the store
  // page opens but the game remains a candidate for a later dialog.
  if (kind_ == BonusKind::InstantHint && app) {
    // Ends a recharge that is showing on the panel now. The lasting feature below is granted
    // whether or not a panel or an active timer is found.
    if (GameButtonsPanel* panel = world()->FindObjectOfType<GameButtonsPanel>())
      if (panel->hintTimer && panel->hintTimer->gameObject()->activeInHierarchy()) panel->EndRechargeNow();
    app->lumoPlayer().SetFeatureFastHint(true);
    record();
  } else if (kind_ == BonusKind::PreviewHints && app) {
    record();
    // Adds to what the player still has: 3 preview hints become 13.
    app->lumoPlayer().SetFeaturePreviewHint(app->lumoPlayer().FeaturePreviewHint() + kPreviewHintsGranted);
  }
  End();
}

void HintBonusPanelManager::End() {
  if (isEndscreenDialog_)
    NoButton();
  else
    CloseButton();
}

void HintBonusPanelManager::NoButton() {
  if (ended_) return;
  ended_ = true;
  eng::LogDebug("KESTRIM GameButtonsPanel : Next");
  AppController::IgnoreClicking(false);
  // Without the controller there is no move to the next scene; the dialog is still destroyed.
  if (AppController* app = AppController::Instance())
    app->MoveToLevel(world()->scenes().activeSceneIndex() + 1, false);
  world()->Destroy(gameObject());
}

void HintBonusPanelManager::CloseButton() {
  if (ended_) return;
  ended_ = true;
  eng::LogDebug("KESTRIM GameButtonsPanel : Next");
  AppController::IgnoreClicking(false);
  eng::SceneManager& scenes = world()->scenes();
  // In the last scene there is nothing further to play, so closing leads to the main menu. With 12
  // scenes in the build this is index 11; in earlier scenes the current one simply goes on.
  if (scenes.activeSceneIndex() == scenes.sceneCountInBuildSettings() - 1 && !loadSceneInProgress_) {
    loadSceneInProgress_ = true;
    scenes.LoadSceneAsync(SceneListLayout::kMainMenu.value);
  }
  world()->Destroy(gameObject());
}

}  // namespace game
