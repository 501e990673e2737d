// The menu half of the in-scene button panel: the pop-up menu, the
// panel's dialogs (the article about the place), the way back to the map,
// and the back key inside a scene.
//
// The menu hangs in a holder, its parent, behind the panel. Its Animator
// slides it between its closed place and its open one, the holder's own
// place; the set-up puts the holder half the panel's height above the
// screen's bottom, so that the menu stands open exactly at needPos. Whether
// the menu is open is read from where it stands, not from what was last
// asked: a menu that something else moved away (a promotion that hides the
// panel) does not count as open. While it moves (half a second) presses on
// the menu button are ignored, so a double tap cannot open and close it in
// one go.
//
// Dialogs open and close through their PanelFadeAnimationScript, and while
// one is open taps on the picture are not counted as wrong taps. A dialog
// is hidden half a second after its close, once its fade has run; opening
// it again meanwhile cancels that hiding.
#include "game/scenes/hud/game_buttons_panel.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/services/analytics.h"
#include "engine/services/services.h"
#include "engine/ui/animator.h"
#include "game/core/app_controller.h"
#include "game/core/location_catalogue.h"
#include "game/core/progress.h"
#include "game/scenes/find/end_game.h"
#include "game/scenes/find/gui_parameters.h"
#include "game/ui/panel_fade_animation_script.h"
#include "game/ui/panel_resizers.h"

namespace game {
namespace {

void PlayMenuSound() {
  if (AppController* app = AppController::Instance())
    if (MusicManagerApi* audio = app->AudioManager()) audio->PlayMenuButton();
}

PanelFadeAnimationScript* FadeOf(eng::GameObject& dialog, const char* operation) {
  auto* fade = dialog.GetComponent<PanelFadeAnimationScript>();
  if (!fade)
    eng::LogDebug("KESTRIM GameButtonsPanel : {} '{}' has no PanelFadeAnimationScript; it shows and hides at once",
                  operation, dialog.Path());
  return fade;
}

// The menu's holder, which set-up places; nullptr when the menu hangs
// straight from its canvas (whose place the canvas decides).
eng::GameObject* HolderOf(eng::GameObject& menu) {
  eng::GameObject* holder = menu.parent();
  return holder && !holder->rect().drivenByCanvas() ? holder : nullptr;
}

}  // namespace

void GameButtonsPanel::DeclareMenuFields(eng::FieldList<GameButtonsPanel>& f) {
  f.Add("scrollMenu", &GameButtonsPanel::scrollMenu);
}

void GameButtonsPanel::DeclareMenuOperations(eng::OperationList<GameButtonsPanel>& op) {
  op.Add("Menu", &GameButtonsPanel::Menu)
      .Add("MenuOpenOrClose", &GameButtonsPanel::MenuOpenOrClose)
      .Add("OpenPanel", &GameButtonsPanel::OpenPanelAt)
      .Add("BackButton", &GameButtonsPanel::BackButtonAt);
}

// ------------------------------------------------------------ the menu

void GameButtonsPanel::SetUpMenu() {
  eng::GameObject* menu = scrollMenu.get();
  if (!menu) {
    eng::LogDebug("KESTRIM GameButtonsPanel : no scrollMenu on '{}'; the menu never counts as open",
                  gameObject()->Path());
    return;
  }
  startPos = menu->rect().position();
  // The holder's place is its resizer's, which keeps it at the panel's
  // middle through screen changes; a scene that gave the holder none gets
  // one. The menu stands open at the holder's own place.
  if (eng::GameObject* holder = HolderOf(*menu)) {
    auto* resizer = holder->GetComponent<PopupMenuPanelResizer>();
    if (!resizer) resizer = holder->AddComponent<PopupMenuPanelResizer>();
    resizer->InitPopupMenuPanelResizer();
    startPos = menu->rect().position();
    const eng::Vec3 at = holder->rect().position();
    needPos = {at.x, at.y, 0};
  } else {
    // Without the screen metrics (a scene tried on its own) the panel's
    // height is the panel's own.
    const GUIParameters* metrics = world()->FindObjectOfType<GUIParameters>(true);
    const float panelHeight = metrics ? metrics->MainPanelHeight() : rect().size().y * rect().lossyScale().y;
    needPos = {startPos.x, panelHeight * 0.5f, 0};
  }
  hasMenuPositions = true;
}

void GameButtonsPanel::Menu() {
  PlayMenuSound();
  removeWordsHighlightingIfNeeded();
  MenuOpenOrClose();
}

void GameButtonsPanel::MenuOpenOrClose() {
  if (moveScrollBar) {
    eng::LogDebug("KESTRIM GameButtonsPanel : MenuOpenOrClose ignored, the menu is still moving");
    return;
  }
  moveScrollBar = true;
  const char* trigger = pressMission ? "menuClose" : "menuOpen";
  pressMission = !pressMission;
  if (eng::GameObject* menu = scrollMenu.get()) {
    if (auto* animator = menu->GetComponent<eng::Animator>())
      animator->SetTrigger(trigger);
    else
      eng::LogDebug("KESTRIM GameButtonsPanel : the menu '{}' has no Animator; it does not move", menu->Path());
  }
  StopRoutine(moveRoutine_);
  moveRoutine_ = StartRoutine(MoveScrollBar(pressMission ? needPos : startPos));
  if (!moveRoutine_) moveScrollBar = false;  // an inactive panel: nothing would ever clear it
}

eng::Routine GameButtonsPanel::MoveScrollBar(eng::Vec3 /*toPosition: the Animator moves the menu*/) {
  co_await eng::WaitSeconds(kMenuMoveSeconds);
  moveScrollBar = false;
  co_await eng::NextFrame();
}

bool GameButtonsPanel::MenuStandsOpen() {
  eng::GameObject* menu = scrollMenu.get();
  if (!menu || !hasMenuPositions || moveScrollBar) return false;
  // The open place is wherever the holder's resizer placed the holder
  // for the current screen.
  if (eng::GameObject* holder = HolderOf(*menu)) {
    const eng::Vec3 at = holder->rect().position();
    needPos = {at.x, at.y, needPos.z};
  }
  return eng::Vec3::Distance(menu->rect().position(), needPos) < kOpenTolerance;
}

void GameButtonsPanel::FitOpenDialog() {
  dialogScreen_ = ScreenShape::Current();
  if (eng::GameObject* dialog = OpenPanelDialog())
    if (const eng::GameObject* content = dialog->Find("Panel")) FitDialogOnScreen(*dialog, *content);
}

void GameButtonsPanel::closeMenuIfNeeded() {
  if (MenuStandsOpen()) MenuOpenOrClose();
}

// ------------------------------------------------------------- dialogs

eng::GameObject* GameButtonsPanel::DialogAt(const std::string& path, const char* operation) const {
  eng::GameObject* dialog = world()->FindIncludingInactive(path);
  if (!dialog) eng::LogDebug("KESTRIM GameButtonsPanel : {} finds no dialog '{}'", operation, path);
  return dialog;
}

eng::GameObject* GameButtonsPanel::OpenPanelDialog() const {
  for (auto it = openDialogs_.rbegin(); it != openDialogs_.rend(); ++it)
    if (eng::GameObject* dialog = it->get(); dialog && dialog->activeInHierarchy()) return dialog;
  return nullptr;
}

void GameButtonsPanel::OpenPanel(eng::GameObject* OpenGO) {
  PlayMenuSound();
  if (!OpenGO) return;
  AppController::IgnoreClicking(true);
  // A close still under way would hide the dialog just opened again.
  std::erase_if(closing_, [&](const Closing& c) {
    if (c.dialog.get() != OpenGO) return false;
    StopRoutine(c.routine);
    return true;
  });
  std::erase_if(openDialogs_, [&](const eng::Ref<eng::GameObject>& d) { return !d || d.get() == OpenGO; });
  openDialogs_.emplace_back(OpenGO);
  // The menu entry has done its work; the dialog covers the menu.
  closeMenuIfNeeded();
  OpenGO->SetActive(true);
  FitOpenDialog();

  if (OpenGO->name() == "Wiki" && pref::HintInfoPanelShown.Get() <= 1 && world()->Find("HintInfoPanel")) {
    // The first scene's tutorial waited for the player to open the article.
    if (auto* tips = world()->FindObjectOfType<TutorialTipsApi>()) tips->CloseTabHelper("WikiInfoPanel", 0);
    pref::HintInfoPanelShown.Set(2);
    eng::Services::analytics().LogTutorialComplete();
  }
  if (PanelFadeAnimationScript* fade = FadeOf(*OpenGO, "OpenPanel")) {
    fade->resetPanel = true;
    fade->openPanel = true;
  }
}

void GameButtonsPanel::BackButton(eng::GameObject* dialog) {
  AppController::IgnoreClicking(false);
  PlayMenuSound();
  if (!dialog) return;
  std::erase_if(openDialogs_, [&](const eng::Ref<eng::GameObject>& d) { return !d || d.get() == dialog; });
  if (std::any_of(closing_.begin(), closing_.end(), [&](const Closing& c) { return c.dialog.get() == dialog; }))
    return;  // already fading out
  if (PanelFadeAnimationScript* fade = FadeOf(*dialog, "BackButton")) fade->hidePanel = true;
  closing_.push_back({eng::Ref<eng::GameObject>(dialog), {}});
  closing_.back().routine = StartRoutine(CloseDialog(eng::Ref<eng::GameObject>(dialog)));
}

eng::Routine GameButtonsPanel::CloseDialog(eng::Ref<eng::GameObject> dialog) {
  co_await eng::WaitSeconds(kDialogCloseSeconds);
  std::erase_if(closing_, [&](const Closing& c) { return !c.dialog || c.dialog.get() == dialog.get(); });
  if (eng::GameObject* d = dialog.get()) d->SetActive(false);
}

// ------------------------------------------------------ leaving, back key

void GameButtonsPanel::LeaveForMap() {
  GameButtonsPanel* panel = Instance();
  if (eng::GameObject* busy = panel ? panel->activityIndicatorObject.get() : nullptr) busy->SetActive(true);
  eng::Services::analytics().LogEvent("LoadMenuBeforeEndLevel");
  PlayMenuSound();
  AppController* app = AppController::Instance();
  if (!app) {
    eng::LogWarning("GameButtonsPanel : LeaveForMap has no AppController to move to the map");
    return;
  }
  app->MoveToLevel(SceneListLayout::kMainMenu.value, false);
}

void GameButtonsPanel::HandleAndroidBackButtonPress(bool mayLeave) {
  if (!mayLeave) {
    // A dialog above the scene took this press (and made its sound); the
    // scene only tidies up.
    closeMenuIfNeeded();
    removeWordsHighlightingIfNeeded();
    return;
  }
  if (eng::GameObject* dialog = OpenPanelDialog()) {
    BackButton(dialog);  // plays the menu sound
    return;
  }
  const bool scoreShown = world()->FindObjectOfType<EndScreenPanelApi>() != nullptr;
  if (scoreShown) {
    MenuButtonClickAfterLevelEnd();
    return;
  }
  const EndGame* end = world()->FindObjectOfType<EndGame>();
  if (end && end->stop) {
    // Leaving before the score dialog opens would lose this play's stars.
    eng::LogDebug("KESTRIM GameButtonsPanel : back key ignored, the scene's end is being booked");
    return;
  }
  if (MenuStandsOpen() || moveScrollBar) {
    PlayMenuSound();
    closeMenuIfNeeded();  // a menu still moving stays: the press is spent on it
    removeWordsHighlightingIfNeeded();
    return;
  }
  removeWordsHighlightingIfNeeded();
  LeaveForMap();
}

void GameButtonsPanel::OnApplicationQuit() {
  eng::LogDebug("***** GameButtonPanel:OnApplicationQuit");
  StopAllRoutines();
  closing_.clear();
}

}  // namespace game
