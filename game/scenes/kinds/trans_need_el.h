// Carrying an item from the repository to its target.
//
// A carried item (TransNeedEl) rests in its repository slot. Once carrying
// is allowed (CarryingAllowed) a press picks it up: it is drawn above
// everything and keeps the spot of the finger it was grabbed at. Dropped
// close to the target (KeyElController), the item the target waits for
// stays there and the scene may end; any other drop, a drag that leaves the
// window, or a drag cut off by focus loss flies the item home to its slot.
//
// The target shows the picture of the item it wants once carrying starts.
// When no carried item can ever serve it (its id reached no slot), it says
// so in one debug line and lets the scene end, so a faulty level stays
// winnable.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/operations.h"
#include "engine/ui/event_handlers.h"

namespace game {

class RepositoryCatcher;

class TransNeedEl : public eng::Component,
                    public eng::SingleInstance<TransNeedEl>,
                    public eng::PointerDownHandler,
                    public eng::PointerUpHandler {
  HA_COMPONENT(TransNeedEl)
 public:
  // Scene fields "index", "repoID".
  static void DeclareFields(eng::FieldList<TransNeedEl>& f);

  int index = 0;       // the slot the item returns into
  std::string repoID;  // "" while its slot is empty
  bool checkPos = false;    // a drop away from the target flies home; set at start
  bool checkPress = false;  // pressed: follows the pointer while carrying is allowed
  eng::Ref<eng::GameObject> gameController;
  eng::Ref<RepositoryCatcher> repositoryCatcher;

  // A drop closer than this to the target's centre (world units) reaches it.
  static constexpr float kReach = 70;
  // Largest step of the flight home per frame (world units).
  static constexpr float kFlightStep = 30;

  // Picks the item up at screen point `pointer` (pixels, y up).
  void Press(eng::Vec2 pointer);
  // Moves the item with the pointer, keeping the grab offset.
  void Check(eng::Vec2 pointer);
  // Drops the item at the pointer `pointer` (screen pixels); outside the
  // window the drop always flies home.
  void Release(eng::Vec2 pointer);
  // Flies the item home into slot `slot`.
  eng::Routine ItemBackToUI(int slot);
  // Whether the item is flying home now.
  bool flying() const { return IsRoutineRunning(flight_); }
  // Whether it rests at the target, served.
  bool delivered() const { return delivered_; }

  void OnPointerDown(eng::PointerEventData& data) override;
  void OnPointerUp(eng::PointerEventData& data) override;
  // "repoID", "draggable", "pressed", "flying", "delivered".
  void Describe(nlohmann::json& entry) const override;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool hasFocus) override;

 private:
  // Flies home unless already on the way.
  void SendHome();
  eng::Vec3 grabOffset_;  // item minus pointer at the press, world units
  bool delivered_ = false;
  eng::RoutineHandle flight_;
};

class KeyElController : public eng::Component,
                        public eng::SingleInstance<KeyElController>,
                        public eng::PointerEnterHandler,
                        public eng::PointerExitHandler {
  HA_COMPONENT(KeyElController)
 public:
  // Scene fields "waitID", "wanted".
  static void DeclareFields(eng::FieldList<KeyElController>& f);
  // "ElementEnter", "ElementExit".
  static void DeclareOperations(eng::OperationList<KeyElController>& op);

  std::string waitID;               // the repository id the target accepts
  eng::Ref<eng::GameObject> wanted;  // image showing the awaited item, hidden until carrying starts
  bool enter = false;  // the last drop came close, or the pointer is over the target

  void ElementEnter() { enter = true; }
  void ElementExit() { enter = false; }
  // `item` was dropped on the target with the awaited id: it rests on the
  // target's centre and the scene may end.
  void Accept(TransNeedEl& item);
  bool served() const { return served_; }

  void OnPointerEnter(eng::PointerEventData&) override { ElementEnter(); }
  void OnPointerExit(eng::PointerEventData&) override { ElementExit(); }
  // "waitID", "waiting" (carrying has started and the target is not served), "served".
  void Describe(nlohmann::json& entry) const override;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Lets the scene's end go ahead.
  void AllowEnd();
  bool served_ = false;
  bool started_ = false;  // carrying has started: `wanted` shows
};

}  // namespace game
