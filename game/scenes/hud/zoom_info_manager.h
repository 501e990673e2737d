// The zoom tip of the first location ("ZoomInfoPanel"): a small card that
// tells a new player, on its first page, that the picture zooms (the mouse
// wheel on the desktop, a pinch on touch screens) and, on its second, that
// the picture is a panorama that scrolls round. It turns its pages and
// closes by itself; the next and close buttons, and on the first page the
// wheel, only hurry it on.
//
// Whether it shows at all is the application controller's choice: on the
// first visit it switches wrong-tap counting off as the scene loads, and
// on later visits it hides the tip. While the card is up, taps on the
// picture are not counted as wrong; closing it counts them again.
//
// The tip owns its routines: the page timers and the fade-out. A story
// told inside the scene may ask it to start over once the story is done
// (SetWaitBeforeSetup), which it does at its next frame.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/operations.h"
#include "engine/core/routine.h"
#include "game/core/interfaces.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace game {

class PanelFadeAnimationScript;

class ZoomInfoManager : public eng::Component, public ZoomTipApi {
  HA_COMPONENT(ZoomInfoManager)
 public:
  // The gesture pictures (resource paths): for a mouse wheel, and for touch.
  std::string wheelZoom, touchZoom;
  // Start the tip over at the next frame.
  bool waitBeforeSetup = false;
  // The first page may be turned by the mouse wheel.
  bool readyToClose = false;
  // The gesture picture of the first page and the scrolling picture of the second.
  eng::Ref<eng::GameObject> zoomImage;
  eng::Ref<eng::GameObject> scrollImage;
  // The tip's line.
  eng::Ref<eng::Text> zoomText;
  eng::Ref<eng::Button> nextButton, closeButton;

  // Seconds: the first page waits before it asks for attention, then until
  // it may be turned, then until it turns itself; the second page waits
  // before it may be closed, then until it closes itself; the fade-out.
  static constexpr float kAttentionDelay = 1;
  static constexpr float kTurnableDelay = 1.5f;
  static constexpr float kFirstPageRest = 4;
  static constexpr float kClosableDelay = 0.5f;
  static constexpr float kSecondPageRest = 4;
  static constexpr float kFadeSeconds = 1;

  // The localisation keys of the two pages.
  static constexpr const char* kZoomKey = "You can zoom in";
  static constexpr const char* kPanoramaKey = "This is a 360 panorama, you can scroll it";

  // Scene fields: the pictures, the objects and buttons, waitBeforeSetup.
  static void DeclareFields(eng::FieldList<ZoomInfoManager>& f);
  // "NextButton" and "CloseButton", for the two buttons.
  static void DeclareOperations(eng::OperationList<ZoomInfoManager>& op);

  // Opens the first page (growing in) and starts its timer.
  void SetupInfoPanel();
  // Turns to the second page and starts its timer.
  void NextButton();
  // Fades the tip out; a second later taps count again and the tip is hidden.
  void CloseButton();

  // ZoomTipApi.
  void SetWaitBeforeSetup(bool wait) override { waitBeforeSetup = wait; }

 protected:
  void Start() override { SetupInfoPanel(); }
  void Update() override;

 private:
  eng::Routine ReadyToNext();
  eng::Routine ReadyToClose();
  eng::Routine ClosePanelAfterSecond();
  PanelFadeAnimationScript* Fade() const;
  static void SetInteractable(eng::Button* button, bool interactable);
};

}  // namespace game
