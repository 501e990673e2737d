/*
 * Runs the tutorial as a chain of timed steps, with step_ holding the pending one. Update latches
 * readyToStart, which releases the preview step, and starts the hint step once the preview tab has
 * gone inactive; the hint step either shows its tab or passes on to the article step.
 * CloseTabHelper drops the pending step and fades a tab out in a routine kept in closing_, apart
 * from step_. Steps test Finished() again after their waits, because the stored progress may have
 * changed meanwhile.
 */
#include "game/scenes/hud/hint_info_manager.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/core/app_controller.h"
#include "game/core/progress.h"
#include "game/scenes/hud/game_buttons_panel.h"
#include "game/ui/panel_fade_animation_script.h"

namespace game {

void HintInfoManager::DeclareFields(eng::FieldList<HintInfoManager>& f) {
  f.Add("PhotoHintInfo", &HintInfoManager::PhotoHintInfo)
      .Add("HintInfo", &HintInfoManager::HintInfo)
      .Add("WikiInfo", &HintInfoManager::WikiInfo);
}

void HintInfoManager::DeclareOperations(eng::OperationList<HintInfoManager>& op) {
  op.Add("OpenWikiInfoPanel", &HintInfoManager::OpenWikiInfoPanel);
}

// The 1 stored by ShowPhotoHintInfo does not count as finished, so the later steps still run in
// that visit; 2 or more stops them.
bool HintInfoManager::Finished() { return pref::HintInfoPanelShown.Get() >= 2; }

void HintInfoManager::Start() {
  for (const auto* tab : {&PhotoHintInfo, &HintInfo, &WikiInfo})
    if (*tab) (*tab)->SetActive(false);
  if (pref::HintInfoPanelShown.Present()) {
    // Shown (or begun) in an earlier visit: never again.
    gameObject()->SetActive(false);
    return;
  }
  // This step waits for readyToStart, which Update sets.
  StartStep(ShowPhotoHintInfo());
}

bool HintInfoManager::SceneClear() {
  // A name that is missing walks the whole scene, too much for every frame
  // of the zoom tip: the overlays the scene holds are looked up once and
  // watched, and the names again twice a second for one that comes later.
  const double now = eng::Time::time();
  if (now >= nextLook_) {
    nextLook_ = now + kLookSeconds;
    for (const char* name : kOverlays)
      if (eng::GameObject* overlay = world()->FindIncludingInactive(name))
        if (std::none_of(overlays_.begin(), overlays_.end(), [overlay](const auto& o) { return o.get() == overlay; }))
          overlays_.emplace_back(overlay);
  }
  // An overlay that has been destroyed leaves an empty reference, which counts as not shown.
  return std::none_of(overlays_.begin(), overlays_.end(), [](const auto& o) { return o && o->activeInHierarchy(); });
}

void HintInfoManager::Update() {
  // Once set, readyToStart short-circuits the test, so the overlay search ends for good.
  if (!readyToStart && SceneClear()) readyToStart = true;
  const bool previewShown = PhotoHintInfo && PhotoHintInfo->activeSelf();
  // An inactive preview tab means either not shown yet or closed again; isPhotoHintInfoEnabled
  // tells the two apart. isHintInfoEnabled keeps later frames from restarting the step and its
  // six-second wait.
  if (isPhotoHintInfoEnabled && !isHintInfoEnabled && !previewShown && !Finished()) StartStep(ShowHintInfo());
}

void HintInfoManager::StartStep(eng::Routine step) {
  // A step that moves the tutorial on may itself be step_, so such a call stands last in its
  // routine.
  StopRoutine(step_);
  step_ = StartRoutine(std::move(step));
}

eng::Routine HintInfoManager::ShowPhotoHintInfo() {
  co_await eng::WaitUntil([this] { return readyToStart; });
  co_await eng::WaitSeconds(kStartDelay);
  if (Finished()) co_return;
  pref::HintInfoPanelShown.Set(1);
  const GameButtonsPanel* panel = GameButtonsPanel::Instance();
  // Here isPhotoHintInfoEnabled stays false, so Update does not start the hint step a second time.
  if (panel && panel->countScope != 0) {
    // The player found the preview alone: on to the hint.
    TryToShowHintInfo();
    co_return;
  }
  ShowTab(PhotoHintInfo.get());
  isPhotoHintInfoEnabled = true;
}

eng::Routine HintInfoManager::ShowHintInfo() {
  isHintInfoEnabled = true;
  co_await eng::WaitSeconds(kHintDelay);
  TryToShowHintInfo();
}

void HintInfoManager::TryToShowHintInfo() {
  if (Finished()) return;
  isHintInfoEnabled = true;
  GameButtonsPanel* panel = GameButtonsPanel::Instance();
  if (panel && panel->countHint != 0) {
    ShowWikiInfo();
    return;
  }
  ShowTab(HintInfo.get());
  // A recharging hint could not be pressed as the tab asks: end it now.
  if (panel && panel->hintTimer && panel->hintTimer->gameObject()->activeInHierarchy()) panel->EndRechargeNow();
}

void HintInfoManager::ShowWikiInfo() { StartStep(WikiInfoStep()); }

eng::Routine HintInfoManager::WikiInfoStep() {
  co_await eng::WaitSeconds(kWikiDelay);
  if (Finished()) co_return;
  ShowTab(WikiInfo.get());
}

void HintInfoManager::ShowTab(eng::GameObject* tab) {
  // Returning before IgnoreClicking matters: with no tab to close, nothing here would turn tap
  // counting on again.
  if (!tab) {
    eng::LogDebug("HintInfoManager on '{}': a tab is not set; its step shows nothing", gameObject()->Path());
    return;
  }
  AppController::IgnoreClicking(true);
  tab->SetActive(true);
  if (auto* fade = tab->GetComponentInChildren<PanelFadeAnimationScript>(true)) fade->Show();
}

// Compares the scene objects' own names, not the names of the fields that hold them.
eng::GameObject* HintInfoManager::TabNamed(const std::string& name) const {
  for (const auto* tab : {&PhotoHintInfo, &HintInfo, &WikiInfo})
    if (*tab && (*tab)->name() == name) return tab->get();
  return nullptr;
}

void HintInfoManager::CloseTabHelper(const std::string& tab, float time) {
  // The pending step is dropped before the name is looked up, so an unknown or hidden tab cancels
  // it too.
  StopRoutine(step_);
  eng::GameObject* target = TabNamed(tab);
  if (!target) {
    eng::LogDebug("HintInfoManager on '{}': no tab named '{}' to close", gameObject()->Path(), tab);
    return;
  }
  // Only a tab on screen asked for attention; one already fading goes on fading.
  if (!target->activeSelf()) return;
  // Entries whose fade-out has ended are removed first; otherwise a tab shown again could not be
  // closed a second time.
  std::erase_if(closing_, [this](const Closing& c) { return !c.tab || !IsRoutineRunning(c.routine); });
  if (std::any_of(closing_.begin(), closing_.end(), [target](const Closing& c) { return c.tab.get() == target; }))
    return;
  closing_.push_back({eng::Ref<eng::GameObject>(target), StartRoutine(CloseTab(eng::Ref<eng::GameObject>(target), time))});
}

// Holds a Ref because the tab may be destroyed during either wait, and tests it again after each.
// With waitTime 3 the fade starts after 3 seconds and the tab is hidden after 4.
eng::Routine HintInfoManager::CloseTab(eng::Ref<eng::GameObject> tab, float waitTime) {
  if (waitTime > 0) co_await eng::WaitSeconds(waitTime);
  if (!tab) co_return;
  if (auto* fade = tab->GetComponentInChildren<PanelFadeAnimationScript>(true)) fade->Hide();
  co_await eng::WaitSeconds(kFadeSeconds);
  AppController::IgnoreClicking(false);
  if (tab) tab->SetActive(false);
}

}  // namespace game
