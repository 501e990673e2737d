// The game gallery's opener and closer, on the button that opens it (the
// map's gallery button, a location's corner button). While the gallery is
// open the game's own canvases are hidden and the scene counts no taps; a
// location's hint recharge ends at once, so the player does not come back
// to a countdown that ran on unseen. In a location game time is held as
// well (the scene's clock, its timers and stories wait), so the player
// loses no time to looking at our other games. Closing gives the canvases,
// the taps (unless the score dialog is up) and the time back, and fades
// the panel out. A game picked in the gallery opens its store page through
// the device's link opener: the gallery's entries and its close button
// call the copy on the gallery itself, which has no panel or canvases of
// its own and hands a close on to whoever opened the gallery.
//
// The gallery is offered only once the player has gone past the third
// location: before that the corner and map buttons hide themselves.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/operations.h"
#include "engine/core/routine.h"
#include "game/core/interfaces.h"

namespace game {

class NewCrossPromoManager : public eng::Component, public BackClosableDialogApi {
  HA_COMPONENT(NewCrossPromoManager)
 public:
  // Scene fields: the gallery panel, the game's canvases (each may be
  // unset) and a camera for the gallery (may be unset).
  eng::Ref<eng::GameObject> thisPanel;
  eng::Ref<eng::GameObject> dialogCanvas;
  eng::Ref<eng::GameObject> guiCanvas;
  eng::Ref<eng::GameObject> BackCanvas;
  eng::Ref<eng::GameObject> LevelCanvas;
  eng::Ref<eng::GameObject> promoCamera;

  // The last location reached before the gallery is offered.
  static constexpr int kHiddenUpToLevel = 3;
  // Drawing depths of a difference scene's main camera, gallery open and closed.
  static constexpr float kDepthUnderGallery = -1;
  static constexpr float kDepthNormal = -20;
  // Real seconds the panel fades before it goes.
  static constexpr float kFadeOutSeconds = 0.5f;

  static void DeclareFields(eng::FieldList<NewCrossPromoManager>& f);
  // "PressOpenButton", "PressCloseButton", "PressPromoButton"(package id).
  static void DeclareOperations(eng::OperationList<NewCrossPromoManager>& op);
  void Describe(nlohmann::json& entry) const override;

  void PressOpenButton();
  void PressCloseButton();
  // Opens the store page of the game `currentPromoID`.
  void PressPromoButton(std::string currentPromoID);
  // Whether the gallery panel shows, opened by this opener.
  bool isOpen() const;
  // BackClosableDialogApi: the back key closes the gallery as its close
  // button does. The gallery's own copy answers for its opener, which may
  // lie in a canvas the open has hidden.
  void CloseDialog() override { PressCloseButton(); }
  bool IsOpenForBack() const override;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SetCanvases(bool visible);
  void SetDifferenceCameraDepth(float depth);
  // Whether this opener hides any of the game's canvases (a location's).
  bool HidesTheGame() const;
  // Gives back what the open took: canvases, camera, taps and time.
  void GiveTheSceneBack();
  void ReleaseTime();
  // Fades `panel` out when it can fade, then makes it inactive.
  void FadeOut(eng::GameObject* panel);
  eng::Routine HideAfterFade(eng::Ref<eng::GameObject> panel);

  // On the gallery's own copy: the opener that showed it last.
  eng::Ref<NewCrossPromoManager> opener_;
  bool open_ = false;
  bool holdingTime_ = false;
  eng::RoutineHandle hiding_;
};

}  // namespace game
