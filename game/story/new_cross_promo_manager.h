// The game gallery's opener and closer, on the button that opens it (the
// map's gallery button, a location's corner button). While the gallery is
// open the game's own canvases are hidden and the scene counts no taps; a
// location's hint recharge ends at once, so the player does not come back
// to a countdown that ran on unseen. Closing gives the canvases back, and
// taps count again unless the score dialog is up. A game picked in the
// gallery opens its store page through the device's link opener: the
// gallery's entries call the copy on the gallery itself, which has no
// panel or canvases of its own.
//
// The gallery is offered only once the player has gone past the third
// location: before that the corner and map buttons hide themselves.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/operations.h"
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

  static void DeclareFields(eng::FieldList<NewCrossPromoManager>& f);
  // "PressOpenButton", "PressCloseButton", "PressPromoButton"(package id).
  static void DeclareOperations(eng::OperationList<NewCrossPromoManager>& op);
  void Describe(nlohmann::json& entry) const override;

  void PressOpenButton();
  void PressCloseButton();
  // Opens the store page of the game `currentPromoID`.
  void PressPromoButton(std::string currentPromoID);
  // Whether the gallery panel shows.
  bool isOpen() const;
  // BackClosableDialogApi: the back key closes the gallery as its close
  // button does.
  void CloseDialog() override { PressCloseButton(); }
  bool IsOpenForBack() const override { return isOpen(); }

 protected:
  void Start() override;

 private:
  void SetCanvases(bool visible);
  void SetDifferenceCameraDepth(float depth);
};

}  // namespace game
