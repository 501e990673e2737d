// The hint tutorial of the first location ("HintInfoPanel"): once the
// scene is clear of stories and the zoom tip, three tabs in turn point at
// the preview button, the hint button and the menu's article, each waiting
// until the player has used what it points at. The button panel grants the
// use (the preview free, the hint's recharge cut to three seconds) and
// closes the tab; opening the article ends the tutorial for good.
//
// It runs once per install: "HintInfoPanelShown" is stored as 1 before the
// first tab shows, so leaving the scene halfway does not start it again,
// and any stored value hides the tutorial when the scene starts. A step the
// player already took in this scene (a preview, a hint) is skipped.
//
// While a tab asks for attention, taps on the picture are not counted as
// wrong. The tutorial owns its routines: the pending step (at most one) and
// each tab's fade-out. Closing a tab drops the pending step, never another
// tab's fade-out, which would leave that tab on screen for good.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/operations.h"
#include "engine/core/routine.h"
#include "game/core/interfaces.h"

namespace game {

class HintInfoManager : public eng::Component, public HintTutorialApi, public TutorialTipsApi {
  HA_COMPONENT(HintInfoManager)
 public:
  // The tabs: the preview's ("PhotoHintPanel"), the hint's ("HintPanel")
  // and the article's ("WikiInfoPanel"). Each shows and fades through a
  // PanelFadeAnimationScript at or below it.
  eng::Ref<eng::GameObject> PhotoHintInfo, HintInfo, WikiInfo;

  // The preview tab was shown; the hint step has started; the scene is
  // clear (no story overlay, no zoom tip) and stays so for the tutorial.
  bool isPhotoHintInfoEnabled = false;
  bool isHintInfoEnabled = false;
  bool readyToStart = false;

  // Seconds: from a clear scene to the preview tab, from the preview to the
  // hint tab, from the hint to the article tab, and a tab's fade-out.
  static constexpr float kStartDelay = 2;
  static constexpr float kHintDelay = 6;
  static constexpr float kWikiDelay = 2;
  static constexpr float kFadeSeconds = 1;

  // Scene fields PhotoHintInfo, HintInfo, WikiInfo.
  static void DeclareFields(eng::FieldList<HintInfoManager>& f);
  // "OpenWikiInfoPanel".
  static void DeclareOperations(eng::OperationList<HintInfoManager>& op);

  // Closes the tab named `tab` after `time` seconds (0: at once) and drops
  // the pending step. A tab that is not on screen is left alone.
  void CloseTabHelper(const std::string& tab, float time) override;
  // Starts the article step: its tab shows kWikiDelay seconds later.
  void ShowWikiInfo() override;
  void OpenWikiInfoPanel() { ShowWikiInfo(); }
  // The hint step: its tab, or the article step when a hint was used in
  // this scene already. A recharge under way ends, so the hint can be
  // pressed at once.
  void TryToShowHintInfo();

 protected:
  void Start() override;
  void Update() override;

 private:
  eng::Routine ShowPhotoHintInfo();
  eng::Routine ShowHintInfo();
  eng::Routine WikiInfoStep();
  eng::Routine CloseTab(eng::Ref<eng::GameObject> tab, float waitTime);
  // Replaces the pending step by `step`.
  void StartStep(eng::Routine step);
  // Shows `tab` growing in; taps on the picture stop counting.
  void ShowTab(eng::GameObject* tab);
  // The tab of this name among the three, or nullptr.
  eng::GameObject* TabNamed(const std::string& name) const;
  // The article was opened: nothing is left to show.
  static bool Finished();
  // No story overlay and no zoom tip is on screen.
  bool SceneClear();

  // The overlays the tutorial waits for, by name, and how often the names
  // are looked up again (seconds of game time).
  static constexpr const char* kOverlays[] = {"PresceneScriptCanvas", "ZoomInfoPanel"};
  static constexpr double kLookSeconds = 0.5;
  std::vector<eng::Ref<eng::GameObject>> overlays_;
  double nextLook_ = 0;

  eng::RoutineHandle step_;
  struct Closing {
    eng::Ref<eng::GameObject> tab;
    eng::RoutineHandle routine;
  };
  std::vector<Closing> closing_;
};

}  // namespace game
