// Placement scenes: the player carries things to their places instead of
// finding them. Each carried thing is a TransformKeys element; each place is
// a drop target, a key place (PlaceKeysController, one key at most, a lock
// that opens for the key it waits for) or the ingredient place
// (PlaceIngridientsController, which also runs the scene: task text, clock,
// fires, the count of ingredients and the win).
//
// One route for a drop: the element decides on its release where it goes
// (a place it is over and that takes it, else home); places only say what
// they take and hear when an element arrives or leaves. While an element is
// pressed its canvas group stops catching rays, so the place under the
// pointer gets the pointer's enter and exit and tells the element.
//
// Once an ingredient has reached the pot, or a key its own lock, it is
// used up: it never moves again, so nothing is counted twice.
//
// A fault found late (a key without a home, a lock that names no key, more
// ingredients asked for than the scene holds) writes one debug line and
// the scene stays winnable.
#pragma once

#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/operations.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/ui/event_handlers.h"
#include "game/core/interfaces.h"

namespace eng {
class AudioSource;
class CanvasGroup;
class Text;
}  // namespace eng

namespace game {

class TransformKeys;

// What every place shares: it tells the element pressed last that the
// pointer is over it, and answers the element's verbs.
class DropPlace : public eng::Component, public eng::PointerEnterHandler, public eng::PointerExitHandler {
 public:
  // The place the pointer entered or left last.
  static DropPlace* Instance() { return instance_.get(); }

  // Whether `element` may go into this place now.
  virtual bool Accepts(const TransformKeys& element) const = 0;
  // `element` was released over this place and starts its flight here.
  virtual void Take(TransformKeys& /*element*/) {}
  // `element` has landed in this place.
  virtual void Arrived(TransformKeys& /*element*/) {}
  // `element`, which sat or was flying here, leaves for elsewhere.
  virtual void Left(TransformKeys& /*element*/) {}

  void OnPointerEnter(eng::PointerEventData& data) override;
  void OnPointerExit(eng::PointerEventData& data) override;

 protected:
  void OnDestroy() override;

 private:
  static inline eng::Ref<DropPlace> instance_;
};

class TransformKeys : public eng::Component, public eng::PointerDownHandler, public eng::PointerUpHandler {
  HA_COMPONENT(TransformKeys)
 public:
  // Scene fields: "ui", "startPosKey", "ingredient".
  static void DeclareFields(eng::FieldList<TransformKeys>& f);

  // The element being dragged or pressed last; nullptr before any press.
  static TransformKeys* Instance() { return instance_.get(); }

  // --- Set in the scene.
  eng::Ref<eng::GameObject> ui;  // the home the element returns into
  eng::Vec3 startPosKey;         // where the last flight home aimed (world units): the home's centre
  bool ingredient = false;       // goes into the ingredient place; otherwise a key for key places

  // --- State.
  bool checkPress = false;                      // being dragged
  bool isTargetable = true;                     // may be picked up; false while it flies
  bool settled = false;                         // used up in its place for good
  eng::Ref<eng::GameObject> mouseOverPosition;  // the place under the pointer, set by the places
  eng::Ref<eng::GameObject> myCurrentPlace;     // the place the element sits in or flies to

  // World units a flight covers in one frame at most.
  static constexpr float kFlightStep = 30;

  void OnPointerDown(eng::PointerEventData& data) override;
  void OnPointerUp(eng::PointerEventData& data) override;

  // Sends the element home (also a key displaced from its place).
  void BackToStart();
  // Whether the element is at home and not moving.
  bool AtHome() const;

  // "home", "place", "flying", "dragging", "settled", "ingredient" for the dump.
  void Describe(nlohmann::json& entry) const override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool hasFocus) override;

 private:
  // Flies into `target` (a place, or home when `home`), above everything.
  eng::Routine MoveToStart(eng::Ref<eng::GameObject> target, bool home);
  void StartFlight(eng::GameObject* target, bool home);
  // Ends a drag without a drop: the element goes home.
  void CancelDrag();
  void SetCatchesRays(bool on);
  // Moves the element to the top of its canvas, keeping its size and place.
  void Lift();
  // The topmost object of the element's canvas, where it flies and is dragged.
  eng::GameObject* TopLayer() const;

  eng::CanvasGroup* cvsGrp = nullptr;  // the element's own canvas group
  int pointerId_ = 0;                  // the pointer that drags it
  eng::Ref<const eng::Camera> camera_;  // the camera of that press; empty for overlay
  unsigned flight_ = 0;                // the running flight; a new flight ends the old one
  static inline eng::Ref<TransformKeys> instance_;
};

// A key place: holds one key at most; a second key sends the first home.
// When the key it waits for (`waitID`, the key's object name) lands, the
// lock opens for good: `unlocks` are shown, `locked` hidden.
class PlaceKeysController : public DropPlace {
  HA_COMPONENT(PlaceKeysController)
 public:
  // Scene fields: "waitID", "unlocks", "locked".
  static void DeclareFields(eng::FieldList<PlaceKeysController>& f);

  std::string waitID;                           // the name of the key that opens this place
  ItemList unlocks;                             // shown when it opens (what the lock held)
  ItemList locked;                              // shown until it opens (the closed lock)
  eng::Ref<eng::GameObject> keyAtThePlace;      // the key now here (or flying here)
  bool opened = false;                          // its key has landed

  bool Accepts(const TransformKeys& element) const override;
  void Take(TransformKeys& element) override;
  void Arrived(TransformKeys& element) override;
  void Left(TransformKeys& element) override;

  // "holds", "needs", "open" for the dump.
  void Describe(nlohmann::json& entry) const override;

 protected:
  void Start() override;
};

// The ingredient place and the scene it runs.
class PlaceIngridientsController : public DropPlace,
                                   public eng::SingleInstance<PlaceIngridientsController> {
  HA_COMPONENT(PlaceIngridientsController)
 public:
  // The running ingredient scene (not the place entered last).
  static PlaceIngridientsController* Running() { return eng::SingleInstance<PlaceIngridientsController>::Instance(); }
  // Scene fields: the references and settings below.
  static void DeclareFields(eng::FieldList<PlaceIngridientsController>& f);
  // "AddItemAndCheckEndGame".
  static void DeclareOperations(eng::OperationList<PlaceIngridientsController>& op);

  // --- Set in the scene.
  int itemsCount = 0;                    // ingredients needed to win
  eng::Ref<eng::GameObject> endScreen;   // the score dialog, inactive until the end
  eng::Ref<eng::GameObject> textPanel;   // the task text, with a TextPanelWorker
  eng::Ref<eng::Text> time;              // the clock, "mm:ss"
  ItemList smallFire;                    // two per ingredient, in the order they arrive
  ItemList bigFire;                      // lit for the win

  // --- State.
  int itemsAtPlace = 0;                     // ingredients placed so far
  eng::Ref<eng::GameObject> keyAtThePlace;  // the element flying here last
  bool endGame = false;                     // won; the clock stops
  float sec = 0;                            // the clock: seconds within the minute ...
  int min = 0;                              // ... and minutes

  // Seconds a pair of small fires burns; seconds from the win to the dialog.
  static constexpr float kSmallFireSeconds = 2.0f, kWinDelay = 3.0f;

  bool Accepts(const TransformKeys& element) const override;
  void Take(TransformKeys& element) override;
  void Arrived(TransformKeys& element) override;
  void Left(TransformKeys& element) override;

  // Counts one placed ingredient: a pair of small fires, or the win.
  void AddItemAndCheckEndGame();
  // The clock in seconds.
  float ElapsedSeconds() const { return sec + 60.0f * static_cast<float>(min); }

  // "placed", "needed", "left", "won" for the dump.
  void Describe(nlohmann::json& entry) const override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  eng::Routine SmallFire(float wait);
  eng::Routine Win();
  std::string SceneName() const;
};

}  // namespace game
