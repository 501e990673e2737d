/*
 * Lays out a row of buttons once the list is filled, then on each frame measures every button's
 * distance from the centre and derives its turn, its scale and the nearest button from it. The
 * button in minDistanceButtonIndex is the target the panel moves to whenever no drag is on. That
 * index follows the nearest button, or stays where GoToButton put it until the next drag. Update
 * does nothing until the set-up routine has set laidOut_.
 */
#include "game/story/cover_flow_scroll.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/time.h"

namespace game {
namespace {

float SignOf(float v) { return v < 0 ? -1.0f : 1.0f; }  // the sign of 0 counts as +1

}  // namespace

void CoverFlowScroll::DeclareFields(eng::FieldList<CoverFlowScroll>& f) {
  f.Add("scrollPanel", &CoverFlowScroll::scrollPanel)
      .Add("buttonsArray", &CoverFlowScroll::buttonsArray)
      .Add("center", &CoverFlowScroll::center)
      .Add("distanceBetweenButtons", &CoverFlowScroll::distanceBetweenButtons)
      .Add("spacingBetweenButtons", &CoverFlowScroll::spacingBetweenButtons)
      .Add("startButtonIndex", &CoverFlowScroll::startButtonIndex)
      .Add("maxAngle", &CoverFlowScroll::maxAngle)
      .Add("angleChangeSpeed", &CoverFlowScroll::angleChangeSpeed)
      .Add("minScale", &CoverFlowScroll::minScale)
      .Add("scaleChangeSpeed", &CoverFlowScroll::scaleChangeSpeed)
      .Add("lerpSpeed", &CoverFlowScroll::lerpSpeed)
      .Add("minDistanceButtonIndex", &CoverFlowScroll::minDistanceButtonIndex);
}

void CoverFlowScroll::DeclareOperations(eng::OperationList<CoverFlowScroll>& op) {
  op.Add("StartDrag", &CoverFlowScroll::StartDrag)
      .Add("EndDrug", &CoverFlowScroll::EndDrug)
      .Add("GoToButton", &CoverFlowScroll::GoToButton);
}

void CoverFlowScroll::Describe(nlohmann::json& entry) const {
  entry["minDistanceButtonIndex"] = minDistanceButtonIndex;
  entry["dragging"] = dragging_;
}

void CoverFlowScroll::OnEnable() {
  // A panel closed before its carousel was laid out lays it out when it
  // opens again: deactivation stops the set-up routine, and Start runs once.
  if (started_ && !laidOut_ && !IsRoutineRunning(layout_)) layout_ = StartRoutine(LayOutWhenFilled());
}

void CoverFlowScroll::Start() {
  // OnEnable checks this flag, so an enable that comes before Start does not launch a set-up
  // routine of its own.
  started_ = true;
  layout_ = StartRoutine(LayOutWhenFilled());
}

eng::Routine CoverFlowScroll::LayOutWhenFilled() {
  while (buttonsArray.empty()) co_await eng::NextFrame{};
  // Has to come before the panel is placed, because it sets distanceBetweenButtons to the measured
  // width used there. Start button 2 with a width of 300 puts the panel at -600.
  PlaceButtons(0);
  if (eng::GameObject* panel = scrollPanel.get())
    panel->rect().SetAnchoredPosition({static_cast<float>(-startButtonIndex * distanceBetweenButtons), 0});
  else
    eng::LogWarning("CoverFlowScroll on '{}': scrollPanel is not set; the carousel cannot move",
                    gameObject()->Path());
  // Set even without a scrollPanel: the buttons still turn and shrink, only the glide is left out.
  laidOut_ = true;
}

// Starts at `from` so that buttons already placed are left alone. Button 3 with width 200 and
// spacing 20 lands at 660; a destroyed button keeps its gap.
void CoverFlowScroll::PlaceButtons(size_t from) {
  distance_.resize(buttonsArray.size(), 0.0f);
  for (size_t i = from; i < buttonsArray.size(); ++i) {
    eng::GameObject* button = buttonsArray[i].get();
    if (!button) continue;
    distanceBetweenButtons = static_cast<int>(button->rect().rect().width);
    button->rect().SetAnchoredPosition(
        {static_cast<float>(static_cast<int>(i) * (distanceBetweenButtons + spacingBetweenButtons)), 0});
  }
}

float CoverFlowScroll::CentreX() const {
  const eng::GameObject* c = center.get();
  return c ? c->rect().position().x : rect().position().x;
}

void CoverFlowScroll::Update() {
  if (!laidOut_ || buttonsArray.empty()) return;
  // The old size is the index of the first new button. If the list got shorter, this only trims
  // distance_ and places nothing.
  if (distance_.size() != buttonsArray.size()) PlaceButtons(distance_.size());

  const float centre = CentreX();
  float nearest = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < buttonsArray.size(); ++i) {
    eng::GameObject* button = buttonsArray[i].get();
    if (!button) continue;
    // Positive for a button left of the centre, negative for one to the right; the sign picks the
    // side it turns to.
    const float d = centre - button->rect().position().x;
    distance_[i] = d;
    nearest = std::min(nearest, std::fabs(d));
    // With a speed of 10, a button 20 units away turns 10 * 20 * 0.15 = 30 degrees. The limit of
    // 89 is reached at about 59 units.
    const float turn = std::min(std::fabs(maxAngle), angleChangeSpeed * std::fabs(d) * 0.15f);
    button->rect().SetLocalTilt(-(SignOf(d) * SignOf(maxAngle) * turn));
    // With a speed of 10, a button 30 units away is drawn at 1 - 0.3 = 0.7 of its size; from 60
    // units on, the floor of 0.4 holds.
    const float scale = std::max(minScale, 1 - scaleChangeSpeed * std::fabs(d) * 0.001f);
    button->rect().SetLocalScale({scale, scale, scale});
  }
  if (!std::isfinite(nearest)) return;  // every listed button is gone

  // Skipped after GoToButton, which would otherwise lose its target to whichever button is nearest
  // on the way.
  if (targetNearestButton_) {
    for (size_t i = 0; i < buttonsArray.size(); ++i) {
      eng::GameObject* button = buttonsArray[i].get();
      // The exact comparison works because `nearest` was taken from these same stored distances.
      if (!button || std::fabs(distance_[i]) != nearest) continue;
      button->SetAsLastSibling();
      minDistanceButtonIndex = static_cast<int>(i);  // on ties the later one wins
    }
  }

  eng::GameObject* panel = scrollPanel.get();
  if (dragging_ || !panel || minDistanceButtonIndex < 0 ||
      minDistanceButtonIndex >= static_cast<int>(buttonsArray.size()))
    return;
  eng::GameObject* target = buttonsArray[static_cast<size_t>(minDistanceButtonIndex)].get();
  if (!target) return;
  // Moving the panel by the opposite of the button's own offset brings that button to the panel's
  // zero point: a button at 660 gives -660. The fraction is cut off.
  const float goal = -static_cast<float>(static_cast<int>(target->rect().anchoredPosition().x));
  const eng::Vec2 at = panel->rect().anchoredPosition();
  // The clamp makes a high speed a jump: 100 at 0.016 s gives 1.6, cut to 1, the whole way. At 5
  // the panel covers 0.08 of the remaining distance in such a frame.
  float x = eng::Lerp(at.x, goal, eng::Clamp01(eng::Time::unscaledDeltaTime() * lerpSpeed));
  // Covering a fraction of the rest each frame never quite arrives, so the last few units are
  // taken at once.
  if (std::fabs(goal - x) < kSnapDistance) x = goal;
  panel->rect().SetAnchoredPosition({x, at.y});
}

void CoverFlowScroll::StartDrag() {
  // Overwrites the scene's value for good; nothing here sets it back after the drag.
  lerpSpeed = kDragLerpSpeed;
  dragging_ = true;
  targetNearestButton_ = true;
}

void CoverFlowScroll::EndDrug() { dragging_ = false; }

void CoverFlowScroll::GoToButton(int buttonIndex) {
  if (buttonIndex < 0 || buttonIndex >= static_cast<int>(buttonsArray.size())) {
    eng::LogWarning("CoverFlowScroll on '{}': GoToButton({}) names no button of the {} listed; the carousel stays",
                    gameObject()->Path(), buttonIndex, buttonsArray.size());
    return;
  }
  // Only the target changes here; the panel moves in Update, and not before a drag in progress
  // ends.
  targetNearestButton_ = false;
  minDistanceButtonIndex = buttonIndex;
  // Raised in ascending order, so the chosen button ends up last and is drawn over the ones before
  // it as well as those after.
  for (int i = 0; i <= buttonIndex; ++i)
    if (eng::GameObject* button = buttonsArray[static_cast<size_t>(i)].get()) button->SetAsLastSibling();
}

void CoverFlowScroll::OnBeginDrag(eng::PointerEventData& /*data*/) { StartDrag(); }
void CoverFlowScroll::OnEndDrag(eng::PointerEventData& /*data*/) { EndDrug(); }

}  // namespace game
