// The cover-flow carousel: a row of buttons on a panel that the player drags
// sideways; the button nearest the centre stands square and full size in
// front, the others turn away about their vertical axis and shrink with
// their distance from the centre, and when the finger lets go the panel
// glides until the nearest button sits on the centre.
//
// The component sits on the carousel's scroll view, so the drag begin and
// end that the event system sends to the view reach it too (StartDrag and
// EndDrug). Its set-up waits until it has at least one button (the gallery
// fills the list a frame after the scene starts), places the buttons side by
// side and puts the panel at the start button. Before the first drag the
// panel snaps at once; from the first drag on it glides (lerpSpeed 5).
// Distances are in world units (screen pixels on an overlay canvas). The
// glide runs on real time: the game gallery holds game time behind itself.
//
// Buttons that join the list after the set-up are placed in their turn; a
// button destroyed while listed is passed over, and GoToButton with an index
// the list does not have writes one line and changes nothing.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/operations.h"
#include "engine/ui/event_handlers.h"

namespace game {

class CoverFlowScroll : public eng::Component, public eng::BeginDragHandler, public eng::EndDragHandler {
  HA_COMPONENT(CoverFlowScroll)
 public:
  // Scene fields.
  eng::Ref<eng::GameObject> scrollPanel;  // the content that moves sideways
  std::vector<eng::Ref<eng::GameObject>> buttonsArray;
  eng::Ref<eng::GameObject> center;  // its world x is the carousel's centre
  int distanceBetweenButtons = 0;    // set by the layout to the buttons' width
  int spacingBetweenButtons = 0;
  int startButtonIndex = 0;
  float maxAngle = 89;
  float angleChangeSpeed = 10;  // degrees per unit of distance, times 0.15
  float minScale = 0.4f;
  float scaleChangeSpeed = 10;  // shrink per unit of distance, times 0.001
  float lerpSpeed = 100;
  // The button the carousel snaps to (the gallery's title follows it).
  int minDistanceButtonIndex = 0;

  // The glide speed from the first drag on, and how close counts as arrived.
  static constexpr float kDragLerpSpeed = 5;
  static constexpr float kSnapDistance = 5;

  static void DeclareFields(eng::FieldList<CoverFlowScroll>& f);
  // "StartDrag", "EndDrug", "GoToButton"(int).
  static void DeclareOperations(eng::OperationList<CoverFlowScroll>& op);
  void Describe(nlohmann::json& entry) const override;

  // The player took hold of the carousel: glide from now on, snap to the nearest.
  void StartDrag();
  // The player let go.
  void EndDrug();
  // Makes `buttonIndex` the target until the next drag and draws it on top.
  void GoToButton(int buttonIndex);

  // The drag events of the scroll view this component shares an object with.
  void OnBeginDrag(eng::PointerEventData& data) override;
  void OnEndDrag(eng::PointerEventData& data) override;

  // Centre x minus button x per button (world units), from the last frame.
  const std::vector<float>& distance() const { return distance_; }
  bool dragging() const { return dragging_; }
  bool laidOut() const { return laidOut_; }

 protected:
  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  eng::Routine LayOutWhenFilled();
  // Places button i at (i * (width + spacing), 0), the width read per button.
  void PlaceButtons(size_t from);
  float CentreX() const;

  std::vector<float> distance_;
  bool laidOut_ = false;
  bool started_ = false;
  bool dragging_ = false;
  bool targetNearestButton_ = true;
  eng::RoutineHandle layout_;
};

}  // namespace game
